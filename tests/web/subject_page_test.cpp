// The subject page through the router: its waiting, failure and redirects, its listing with the
// done marks and counts, and when its test buttons show.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "subject_fixture.h"
#include "web/screens/curriculum/curriculum.h"

namespace vorla {
namespace {

using framework::testing::Found;
using vorla::testing::SubjectHarness;

struct SubjectPageTest : ::testing::Test, SubjectHarness {};

std::vector<std::string> texts(const std::vector<Found>& found) {
    std::vector<std::string> out;
    for (const Found& f : found) out.push_back(f.text);
    return out;
}

TEST_F(SubjectPageTest, WaitsForTheProgrammeAndShowsItsFailure) {
    // Nothing has been loaded yet, so the page can only wait.
    open("/classe/cm1/maths");
    EXPECT_TRUE(d.has_text("Chargement — le programme…"));
    curriculum.set(LoadState<CurriculumDoc>::failed("curriculum.json: HTTP 500"));
    d.run_until_idle();
    EXPECT_TRUE(d.has_text("Le contenu n'a pas pu être chargé."));
    EXPECT_TRUE(d.has_text("curriculum.json: HTTP 500"));
    // A failure leaves the address alone: without a curriculum the keys cannot be judged, so
    // nothing redirects.
    EXPECT_EQ(d.path(), "/classe/cm1/maths");
}

TEST_F(SubjectPageTest, KeysThatNameNothingAreReplacedByTheNearestPage) {
    struct Case {
        const char* path;
        const char* lands;
    };
    // An unknown level leads to the hall, an unknown subject to its level's page. Keys match by
    // exact case, so Maths is as unknown as inconnue.
    for (const Case& c : std::vector<Case>{{"/classe/cm9/maths", "/hall"},
                                           {"/classe/cm1/inconnue", "/classe/cm1"},
                                           {"/classe/cm1/Maths", "/classe/cm1"}}) {
        SubjectHarness t;
        t.load_curriculum(t.files.at("curriculum.json"));  // the exercises may still be loading
        t.open(c.path);
        EXPECT_EQ(t.d.path(), c.lands) << c.path;
        // The wrong address must be gone from the history, not merely left behind, or Back would
        // return to it and redirect again.
        const auto& entries = t.d.runtime().history().entries();
        EXPECT_EQ(std::count(entries.begin(), entries.end(), std::string(c.path)), 0) << c.path;
    }
}

TEST_F(SubjectPageTest, TheListingShowsDomainsChaptersAndLessonsWithTheirDoneMarks) {
    load(files);
    Carnet c;
    // The test key names no row and must not raise the count to 4.
    c.done = {"cm1/maths/lesson/A1", "cm1/maths/lesson/A3", "cm1/maths/test/all"};
    carnet.set(c);
    open("/classe/cm1/maths");
    const Found back = *d.find_text("Classe de CM1");
    EXPECT_EQ(back.href, "/classe/cm1");
    // A1 is listed twice and counts twice: 3 of 8 rows done.
    EXPECT_EQ(d.find("h1").text, "Mathématiques — les 8 leçons");
    EXPECT_TRUE(d.find_text("3/8")->has_class("text-or"));
    // 3 of 8 is 37.5 %, shown rounded to 38.
    EXPECT_EQ(d.find("header div.bg-or").attr("style"), "width: 38%");
    EXPECT_TRUE(d.find("header div.h-2").has_class("bg-white/20"));
    EXPECT_EQ(texts(d.find_all("h2")), (std::vector<std::string>{"Nombres", "Mesures"}));
    EXPECT_EQ(texts(d.find_all("h3")),
              (std::vector<std::string>{"N1 · Quatre leçons", "N2 · Avec un doublon", "M1 · Mesurer"}));
    std::vector<std::string> rows;
    // An element's text joins its parts without a space, hence A1Tables for the code A1 and the
    // title Tables.
    for (const Found& a : d.find_all("article a")) rows.push_back(a.href + " " + a.text);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "/classe/cm1/maths/lecon/A1 A1Tables", "/classe/cm1/maths/lecon/A2 A2Doubles",
                        "/classe/cm1/maths/lecon/A3 A3Moitiés", "/classe/cm1/maths/lecon/A4 A4Dizaines",
                        "/classe/cm1/maths/lecon/A5 A5Centaines", "/classe/cm1/maths/lecon/A6 A6Histoire du zéro",
                        "/classe/cm1/maths/lecon/A1 A1Tables", "/classe/cm1/maths/lecon/A7 A7Longueurs"}));
    // Done rows: a gold mark with a check and a dimmed title; the others an empty ring.
    const std::vector<Found> marks = d.find_all("article a span.size-5");
    // Checked with ASSERT because the loop below indexes done by the same i and would run past its
    // 8 values.
    ASSERT_EQ(marks.size(), 8u);
    // The trues at 0, 2 and 6 are A1, A3 and A1 again under N2.
    const std::vector<bool> done{true, false, true, false, false, false, true, false};
    const std::vector<Found> titles = d.find_all("article a span.flex-1");
    for (std::size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(marks[i].has_class("bg-or"), done[i]) << i;
        EXPECT_EQ(marks[i].has_class("border-muted-foreground/40"), !done[i]) << i;
        EXPECT_EQ(titles[i].has_class("text-muted-foreground"), done[i]) << i;
    }
    EXPECT_EQ(d.find_all("article a span.size-5 svg").size(), 3u);
    // A row opens its lesson; Back returns to the listing.
    d.click(d.find_all("article a")[1]);
    EXPECT_EQ(d.path(), "/classe/cm1/maths/lecon/A2");
    d.back();
    EXPECT_EQ(d.find("h1").text, "Mathématiques — les 8 leçons");
}

TEST_F(SubjectPageTest, ALessonMarkedDoneElsewhereShowsAtOnce) {
    load(files);
    open("/classe/cm1/maths");
    EXPECT_TRUE(d.find_text("0/8"));
    // The notebook changes while the page is open; running until idle is enough for it to show,
    // with no reopening.
    carnet.with_mut([](Carnet& c) { c.done.push_back("cm1/maths/lesson/A7"); });
    d.run_until_idle();
    EXPECT_TRUE(d.find_text("1/8"));
    // 1 of 8 is 12.5 %, and the half goes up to 13, where rounding to even would give 12.
    EXPECT_EQ(d.find("header div.bg-or").attr("style"), "width: 13%");
    EXPECT_TRUE(d.find_all("article a span.size-5").back().has_class("bg-or"));
}

// Which test buttons show: 4 lessons with questions in the group or chapter are needed, and a
// ready registry.
TEST_F(SubjectPageTest, TestButtonsShowForFourLessonsWithQuestionsOnceTheExercisesAreReady) {
    struct Case {
        const char* path;
        const char* registry;  // "ready", "loading", "failed"
        bool header;
        std::vector<std::string> chapters;  // the cards whose "Test" shows
    };
    // C4 sits right at the limit and C1, with one lesson, below it. The last two rows use the
    // content that passes in the first, so the registry's state alone takes the buttons away.
    for (const Case& c : std::vector<Case>{
             {"/classe/cm1/maths", "ready", true, {"N1 · Quatre leçons"}},  // N2: A5 and A1 only
             {"/classe/cm1/francais", "ready", false, {}},                   // 3 lessons
             {"/classe/cm1/lecture", "ready", true, {"C4 · Quatre", "C5 · Cinq", "C10 · Dix"}},
             {"/classe/cm1/maths", "loading", false, {}},
             {"/classe/cm1/maths", "failed", false, {}},
         }) {
        SubjectHarness t;
        t.load_curriculum(t.files.at("curriculum.json"));
        // "loading" matches neither branch and leaves the registry as the harness made it.
        if (std::string(c.registry) == "ready") t.load_registry(t.files);
        if (std::string(c.registry) == "failed")
            t.registry.set(LoadState<ContentRegistry>::failed("lessons.json: HTTP 404 Not Found"));
        t.open(c.path);
        EXPECT_EQ(t.d.find_text("Test de connaissances").has_value(), c.header) << c.path << " " << c.registry;
        // A card's text begins with its header: the label, then "Test" when its button shows.
        std::vector<std::string> buttons;
        // Cards and labels are paired by position, which relies on one h3 per article.
        const std::vector<Found> cards = t.d.find_all("article");
        const std::vector<Found> labels = t.d.find_all("article h3");
        for (std::size_t i = 0; i < cards.size(); ++i)
            if (cards[i].text.starts_with(labels[i].text + "Test")) buttons.push_back(labels[i].text);
        EXPECT_EQ(buttons, c.chapters) << c.path << " " << c.registry;
        // Counted apart from the text match, so that a Test button standing elsewhere in a card is
        // noticed as well.
        EXPECT_EQ(t.chapter_buttons().size(), c.chapters.size()) << c.path << " " << c.registry;
    }
    // The buttons appear when the exercises become ready.
    SubjectHarness t;
    t.load_curriculum(t.files.at("curriculum.json"));
    // The page opens before the registry is there, so the same page has to gain its buttons
    // without being opened again.
    t.open("/classe/cm1/maths");
    EXPECT_FALSE(t.d.find_text("Test de connaissances"));
    t.load_registry(t.files);
    t.d.run_until_idle();
    EXPECT_TRUE(t.d.find_text("Test de connaissances"));
    EXPECT_EQ(t.chapter_buttons().size(), 1u);
}

TEST_F(SubjectPageTest, ASubjectWithoutCurriculumEntryStillOffersTheSubjectTest) {
    load(files);
    open("/classe/cm1/histoire");
    // The heading counts rows of the curriculum, and histoire has none, though it has four lessons
    // with questions.
    EXPECT_EQ(d.find("h1").text, "Histoire — les 0 leçons");
    EXPECT_TRUE(d.find_text("0/0"));
    // No rows must give a width of 0 rather than the result of dividing 0 by 0.
    EXPECT_EQ(d.find("header div.bg-or").attr("style"), "width: 0%");
    EXPECT_TRUE(d.find_all("section").empty());
    ASSERT_TRUE(d.find_text("Test de connaissances"));
    d.click_text("Test de connaissances");
    // The test is drawn from H1 to H4 themselves, which need no chapter to be found.
    EXPECT_EQ(counter(), "1 / 4");
    EXPECT_TRUE(d.has_text("Histoire — toute la matière"));
}

}  // namespace
}  // namespace vorla
