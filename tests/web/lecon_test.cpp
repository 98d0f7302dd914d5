// The lesson screen through the router: its redirects, its page, and whole series answered in the
// headless page, also a page that lags behind the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/core.h"
#include "screen_fixture.h"
#include "web/screens/answer.h"
#include "web/screens/lecon/lecon.h"

namespace vorla {
namespace {

using framework::testing::Found;
using vorla::testing::ParisTime;
using vorla::testing::ScreenHarness;
using vorla::testing::facts;
using vorla::testing::lesson_ref;
using vorla::testing::level;
using vorla::testing::subject;

// Two levels; cm1/maths has two chapters (two bank lessons, then a lesson without exercises and a
// third bank lesson), cm1/francais one bank lesson, 5e/maths a collège lesson with typed decimal answers.
std::map<std::string, std::string> lesson_files() {
    // The base files come from the shared minimal set; the entries below are added to it or
    // replace what it holds under the same name.
    std::map<std::string, std::string> files = testing::minimal_files();
    // The order of lessons here is the order the neighbour links follow: M-01 and M-02 in chapter
    // N1, then M-03 and M-04 in N2. M-01 therefore has no previous lesson and M-04 no next one,
    // which several tests rely on.
    files["curriculum.json"] =
        R"({"levels":[)" +
        level("cm1", "CM1", subject("maths", "Mathématiques") + "," + subject("francais", "Français")) + "," +
        level("5e", "5e", subject("maths", "Mathématiques")) + R"(],"lessons":{},"curricula":{"cm1/maths":[)"
        R"({"title":"Nombres","chapters":[{"code":"N1","title":"Les grands nombres","lessons":[)" +
        lesson_ref("M-01", "Les tables") + "," + lesson_ref("M-02", "Écrire les nombres") +
        R"(]},{"code":"N2","title":"Mesures","lessons":[)" + lesson_ref("M-03", "Histoire du mètre") + "," +
        lesson_ref("M-04", "Les longueurs") + R"(]}]}],"cm1/francais":[{"title":"Grammaire","chapters":[)"
        R"({"code":"G1","title":"Le verbe","lessons":[)" +
        lesson_ref("F-01", "Le verbe") + R"(]}]}],"5e/maths":[{"title":"Données","chapters":[)"
        R"({"code":"D1","title":"Proportionnalité","lessons":[)" +
        lesson_ref("D1-01", "Les échelles") + R"(]}]}]}})";
    // Titles, not codes, tie a lesson to its exercises. "Histoire du mètre" (M-03) has no entry,
    // which makes it the lesson without exercises. The titles must match the curriculum byte for
    // byte.
    files["lessons.json"] =
        R"({"cm1/maths":{"Les tables":{"file":"b.json","export":"E","lesson":"tables"},)"
        R"("Écrire les nombres":{"file":"b.json","export":"E","lesson":"ecrire"},)"
        R"("Les longueurs":{"file":"b.json","export":"E","lesson":"longueurs"}},)"
        R"("cm1/francais":{"Le verbe":{"file":"b.json","export":"E","lesson":"verbe"}}})";
    // The counts set the length of each series the tests expect: 4 questions for "Les tables", 2
    // for "Les longueurs". Changing one shifts the labels, notes and seconds asserted further
    // down.
    files["b.json"] = R"({"E":{"tables":)" + facts(4, "Tables") + R"(,"ecrire":)" + facts(3, "Écrire") +
                      R"(,"longueurs":)" + facts(2, "Longueurs") + R"(,"verbe":)" + facts(2, "Verbe") + "}}";
    // "Les échelles" has no entry in lessons.json; it gets its exercises through this list, and
    // its questions are answered in a typed field instead of by choice buttons.
    files["coded-registry.json"] = R"({"5e/maths":["Les échelles"]})";
    // Only M-01 has a sheet. Its markdown holds one example of each feature the page test looks
    // for: a centred column, struck text, a ticked task and a figure with a caption.
    files["fiches.json"] =
        R"({"cm1/maths":{"M-01":{"markdown":"# Les tables\n\n| a | b |\n|:-:|---|\n| 1 | 2 |\n\n~~faux~~\n\n- [x] fait\n",)"
        R"("figures":[{"kind":"svg","primitive":"FractionDisc","props":{"parts":4,"filled":1},"caption":"Un quart"}]}}})";
    return files;
}

// A harness with the lesson files at hand but nothing loaded yet. Tests call load(files) or load
// the parts one by one, so that they can also look at the screen before its data arrives.
struct LessonHarness : ScreenHarness {
    LessonHarness() { files = lesson_files(); }

    // The series the screen asks for at the clock's present time.
    Series series_now(const std::string& group, const std::string& title) {
        // The seed is the clock's present time reduced modulo 2147483647, so this gives the
        // screen's own series only if no time passes between this call and the start of the
        // series. Both dereferences need a loaded registry and a lesson that has exercises.
        const auto* reg = registry.peek().doc();
        return *build_series(*reg, group, title, static_cast<std::uint32_t>(now() % 2147483647u));
    }
    void start() { d.click_text("Commencer la leçon"); }
    // The verdict on the last answer, read from the live region. It is an empty string while the
    // current question is unanswered, which is how the tests see that a click had no effect.
    std::string outcome() { return d.find("p[aria-live=polite]").text; }
    std::string label() {
        // Gives an empty string when no question is on screen, so that a comparison fails with a
        // readable message instead of dereferencing nothing.
        auto el = d.find_text("Question ");
        return el ? el->text : "";
    }
    std::map<std::string, std::string> files;
    // Keeps the local time zone on Paris for the life of the harness; the expected hours depend on
    // it, such as 13:05 UTC shown as 14:05 in December.
    ParisTime paris;
};

// Inheriting the harness lets the test bodies use its members directly. Tests that loop over cases
// build a LessonHarness per case instead, so that no history, notebook or clock carries over.
struct LeconTest : ::testing::Test, LessonHarness {};

// ---- Checks and redirects ------------------------------------------------------------------------

TEST_F(LeconTest, AddressesThatNameNothingAreReplacedByTheNearestPage) {
    struct Case {
        const char* path;
        const char* lands;
    };
    // The redirects need only the curriculum: each address must land on the same page whether the
    // exercises have arrived or not.
    for (bool exercises_loaded : {true, false}) {
        for (const Case& c : std::vector<Case>{
                 {"/classe/cm9/maths/lecon/M-01", "/hall"},
                 {"/classe/cm1/histoire/lecon/M-01", "/classe/cm1"},
                 {"/classe/cm1/maths/lecon/M-99", "/classe/cm1/maths"},
                 {"/classe/cm1/maths/lecon/F-01", "/classe/cm1/maths"},  // a lesson of another subject
                 {"/classe/cm1/Maths/lecon/M-01", "/classe/cm1"},        // keys compare exactly
             }) {
            // A new harness per address keeps the history down to this one visit, so the checks on
            // its entries cannot be met or spoiled by an earlier case.
            LessonHarness t;
            t.load_curriculum(t.files.at("curriculum.json"));
            if (exercises_loaded) t.load_registry(t.files);
            t.open(c.path);
            // The landing page is the deepest level that still exists: an unknown level goes to
            // the hall, an unknown subject to its level, an unknown lesson to its subject.
            EXPECT_EQ(t.d.path(), c.lands) << c.path;
            // The wrong address was replaced: going back does not return to it.
            EXPECT_EQ(t.d.runtime().history().entries().back(), c.lands) << c.path;
            // Looks through the whole history, not just its end: a redirect that pushed a new
            // entry would also end on the right page but would leave the wrong address behind it.
            EXPECT_EQ(std::count(t.d.runtime().history().entries().begin(), t.d.runtime().history().entries().end(),
                                 std::string(c.path)),
                      0)
                << c.path;
        }
    }
}

TEST_F(LeconTest, WaitsForTheProgrammeThenForTheExercisesAndShowsFailures) {
    // Nothing is loaded yet. The screen waits for the curriculum first and names the exercises
    // only once the curriculum is there, so the order of the steps below matters.
    open("/classe/cm1/maths/lecon/M-01");
    EXPECT_TRUE(d.has_text("Chargement — le programme…"));
    load_curriculum(files.at("curriculum.json"));
    d.run_until_idle();
    EXPECT_TRUE(d.has_text("Chargement — les exercices…"));
    // A failed load is set by hand with its own message, which must reach the page next to the
    // general sentence.
    registry.set(LoadState<ContentRegistry>::failed("fiches.json: HTTP 500"));
    d.run_until_idle();
    EXPECT_TRUE(d.has_text("Le contenu n'a pas pu être chargé."));
    EXPECT_TRUE(d.has_text("fiches.json: HTTP 500"));
    // A failure is not a wrong address: the pupil stays on the lesson's own path and is not
    // redirected.
    EXPECT_EQ(d.path(), "/classe/cm1/maths/lecon/M-01");
}

// ---- The page ------------------------------------------------------------------------------------

TEST_F(LeconTest, ThePagePlacesTheLessonInItsSubject) {
    load(files);
    open("/classe/cm1/maths/lecon/M-01");
    const Found crumbs = d.find("nav[aria-label=Fil d'Ariane]");
    // The text of an element is that of its children run together without spaces, hence
    // "Hall›CM1". The same holds for the link and chip texts in the other tests.
    EXPECT_EQ(crumbs.text, "Hall›CM1›Mathématiques›Les tables");
    std::vector<std::string> hrefs;
    for (const Found& a : d.find_all("nav a")) hrefs.push_back(a.href);
    // Three links for four crumbs: the current lesson is plain text marked with aria-current,
    // checked on the next line.
    EXPECT_EQ(hrefs, (std::vector<std::string>{"/hall", "/classe/cm1", "/classe/cm1/maths"}));
    EXPECT_EQ(d.find("nav span[aria-current=page]").text, "Les tables");
    EXPECT_EQ(d.find("h1").text, "Les tables");
    EXPECT_TRUE(d.has_text("Chapitre N1 — Les grands nombres · leçon M-01"));
    // The sheet keeps its table alignment, struck text, task list and figure.
    std::string html;
    // The rendered sheet is inserted as raw HTML and is not visible as page elements. Collecting
    // it from both tags keeps the test independent of which of them carries it.
    for (const char* tag : {"article", "div"})
        for (const Found& el : d.find_all(tag))
            if (el.raw) html += *el.raw;
    EXPECT_NE(html.find("style=\"text-align: center\""), std::string::npos);
    EXPECT_NE(html.find("<del>faux</del>"), std::string::npos);
    EXPECT_NE(html.find("type=\"checkbox\""), std::string::npos);
    EXPECT_NE(html.find("disabled"), std::string::npos);
    EXPECT_TRUE(d.has_text("Un quart"));
    EXPECT_TRUE(d.has_text("Dix questions — les erreurs et le temps sont comptés, et terminer allume l'étoile."));
    EXPECT_TRUE(d.find_text("Commencer la leçon"));
    EXPECT_TRUE(d.has_text("Maîtriser : les tables."));
    EXPECT_TRUE(d.has_text("Aucune tentative pour l'instant."));
    // Zero takes the singular here; the notebook test below checks the plural with "2 faites".
    EXPECT_TRUE(d.has_text("0 faite dans le chapitre"));
    // First lesson: an empty place on the left, the next lesson on the right.
    EXPECT_FALSE(d.find_text("Leçon précédente"));
    // The chapter track also links to lessons, so links are gathered in page order and only the
    // last one, the right-hand neighbour, is compared.
    std::vector<std::string> lesson_links;
    for (const Found& a : d.find_all("a"))
        if (a.href.find("/lecon/") != std::string::npos) lesson_links.push_back(a.href + " " + a.text);
    EXPECT_EQ(lesson_links.back(), "/classe/cm1/maths/lecon/M-02 SuivanteLeçon suivante");
}

TEST_F(LeconTest, NeighboursRunAcrossChaptersAndTheLastLessonLeadsBackToTheSubject) {
    load(files);
    open("/classe/cm1/maths/lecon/M-02");
    std::vector<std::string> links;
    // The search is case-sensitive: "Leçon" with a capital picks out the neighbour links, and
    // "Retour" would reveal a wrong link back to the subject from a lesson in the middle.
    for (const Found& a : d.find_all("a"))
        if (a.text.find("Leçon") != std::string::npos || a.text.find("Retour") != std::string::npos)
            links.push_back(a.href + " " + a.text);
    EXPECT_EQ(links, (std::vector<std::string>{"/classe/cm1/maths/lecon/M-01 PrécédenteLeçon précédente",
                                               "/classe/cm1/maths/lecon/M-03 SuivanteLeçon suivante"}));
    // M-04 closes the last chapter, so its right-hand place leads back to the subject page. The
    // ASSERT guards the dereference that follows.
    d.follow("/classe/cm1/maths/lecon/M-04");
    ASSERT_TRUE(d.find_text("Retour aux leçons"));
    EXPECT_EQ(d.find_text("Retour aux leçons")->href, "/classe/cm1/maths");
    // A lesson without exercises and without a sheet.
    d.follow("/classe/cm1/maths/lecon/M-03");
    EXPECT_TRUE(d.has_text(
        "Les exercices de cette leçon arrivent — elle sera validée par le prochain test qui la couvre."));
    EXPECT_FALSE(d.find_text("Commencer la leçon"));
    EXPECT_FALSE(d.has_text("La leçon"));
    EXPECT_TRUE(d.has_text("Maîtriser : histoire du mètre."));
}

TEST_F(LeconTest, TheChapterTrackAndFilePanelReadTheNotebook) {
    load(files);
    Carnet c;
    // Notebook keys join the group, the word "lesson" and the code. The done set and the attempts
    // are separate records under the same key, and the page reads both.
    c.done = {"cm1/maths/lesson/M-01", "cm1/maths/lesson/M-02"};
    // 3 errors in 10 give 14/20 and 70 %, 1 error in 10 gives 18/20 and 90 %. The chip must show
    // the better score, 90 %, while the lines below list both attempts.
    c.attempts["cm1/maths/lesson/M-01"] = {{"2026-12-14T13:05:09.000Z", 3, 10, 40},
                                           {"2026-12-14T15:00:00.000Z", 1, 10, 30}};
    // A total of zero stands for an attempt without questions. It must not lead to a division by
    // zero, nor count as a score of 0 %.
    c.attempts["cm1/maths/lesson/M-02"] = {{"2026-12-14T13:05:09.000Z", 0, 0, std::nullopt}};

    carnet.set(c);
    open("/classe/cm1/maths/lecon/M-01");
    EXPECT_TRUE(d.find_text("Refaire la leçon"));
    const auto chips = d.find_all("a[aria-current]");
    // Two chips, not four: the track shows the lessons of the current chapter only, here N1. The
    // size is asserted before the chips are indexed.
    ASSERT_EQ(chips.size(), 2u);
    // The code "M-01" directly followed by "90%". The open lesson carries "step" and the gold
    // border; the other chip says "false".
    EXPECT_EQ(chips[0].text, "M-0190%");
    EXPECT_EQ(chips[0].attr("aria-current"), "step");
    EXPECT_EQ(chips[0].attr("title"), "Les tables");
    EXPECT_TRUE(chips[0].has_class("border-or"));
    EXPECT_EQ(chips[1].text, "M-02—");  // an attempt without questions gives no score
    EXPECT_EQ(chips[1].attr("aria-current"), "false");
    EXPECT_TRUE(chips[1].has_class("bg-or/5"));
    EXPECT_TRUE(d.find_text("90%")->has_class("text-or-sombre-survol"));
    EXPECT_TRUE(d.has_text("2 faites dans le chapitre"));
    // 13:05 UTC in December is one hour later in Paris.
    EXPECT_TRUE(d.has_text("14 déc., 14:05"));
    EXPECT_TRUE(d.has_text("14/20"));
    EXPECT_TRUE(d.has_text("18/20"));
    EXPECT_TRUE(d.find_text("3 erreurs")->has_class("text-red-600"));
    EXPECT_TRUE(d.find_text("1 erreur")->has_class("text-red-600"));
    // Numbers no series writes: the lines stay within their bounds.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // Extreme counts as a damaged notebook might hold them. Errors below zero count as none, so
    // the first two lines give 20/20 and a best score of 100 %; errors above the total count as
    // all wrong, so the third gives 0/20. The dates cannot be parsed and are shown as they stand.
    c.attempts["cm1/maths/lesson/M-02"] = {{"hier", kMin, kMax, 1}, {"avant-hier", -5, 4, 1}, {"jadis", kMax, 3, 1}};
    carnet.set(c);
    d.follow("/classe/cm1/maths/lecon/M-02");
    EXPECT_EQ(d.find_all("a[aria-current]")[1].text, "M-02100%");
    EXPECT_EQ(d.find_text("hier")->text, "hier");
    EXPECT_TRUE(d.has_text("0/20"));
    EXPECT_TRUE(d.find_text("sans faute"));
    for (const Found& fill : d.find_all("div.bg-or")) {
        const std::string style = *fill.attr("style");
        // The first seven characters of the style, ahead of the number, are skipped; stoi then
        // reads the digits and stops at the percent sign. A width over 100 would let the bar run
        // out of its track.
        EXPECT_LE(std::stoi(style.substr(7)), 100) << style;
    }
}

// ---- A series ------------------------------------------------------------------------------------

TEST_F(LeconTest, ASeriesRunsToItsRecapAndItsAttemptIsSaved) {
    load(files);
    open("/classe/cm1/maths/lecon/M-01");
    // Counted after opening, so that only the scroll caused by the start is measured.
    const std::size_t scrolls_before = scrolls();
    // Built before the start at the same clock time, which gives the same seed and so the same
    // questions, in the same order, as the screen.
    const Series series = series_now("cm1/maths", "Les tables");
    ASSERT_EQ(series.size(), 4u);
    start();
    EXPECT_EQ(scrolls(), scrolls_before + 1);
    // The flag is on while questions are being answered and off on the lesson page and on the
    // recap; the tests on leaving check that it is cleared there too.
    EXPECT_TRUE(hidden.peek());
    EXPECT_FALSE(d.has_text("La leçon"));  // only the questions, the header and the neighbours
    EXPECT_FALSE(d.has_text("Tentatives"));
    EXPECT_TRUE(d.find_text("Leçon suivante"));
    for (std::size_t k = 0; k < series.size(); ++k) {
        EXPECT_EQ(label(), "Question " + std::to_string(k + 1) + " / 4");
        const Question& q = series[k];
        EXPECT_TRUE(d.has_text(q.prompt));
        // Only the second question is answered wrongly, which gives the single error in the recap
        // and in the saved attempt.
        const bool right = k != 1;
        // A wrong pick is the first choice, or the second if the first happens to be the answer.
        // The choices are in seeded order, so a fixed index could hit the right one.
        const std::string pick = right ? q.answer : (q.answer == (*q.choices)[0] ? (*q.choices)[1] : (*q.choices)[0]);
        // The button is held in a variable so that both clicks go to the same element, even though
        // the first one has already changed the question's state.
        Found button = *choice(pick);
        d.click(button);
        d.click(button);  // a double click answers once
        if (right) {
            EXPECT_EQ(outcome(), "✦ Juste !");
            EXPECT_TRUE(choice(q.answer)->has_class("bg-or/30"));
            // After a right answer no choice is dimmed; dimming marks only a wrong pick, as the
            // other branch shows.
            for (const std::string& other : *q.choices) EXPECT_FALSE(choice(other)->has_class("opacity-40"));
        } else {
            EXPECT_EQ(outcome(), "La bonne réponse était " + q.answer);
            EXPECT_TRUE(choice(q.answer)->has_class("bg-or/30"));
            EXPECT_TRUE(choice(pick)->has_class("opacity-40"));
        }
        d.click(*choice(q.answer));  // nor can the pause be answered again
        // The pause lasts exactly 900 ms: after 899 the outcome is still there, and the last
        // millisecond brings the next question or, after question 4, the recap.
        d.advance(899);
        EXPECT_NE(outcome(), "");
        d.advance(1);
    }
    // Recap: 4 questions, 1 error, 15/20; 3.6 s of pauses counted as 3 s.
    EXPECT_FALSE(hidden.peek());
    EXPECT_TRUE(d.has_text("Leçon terminée"));
    EXPECT_TRUE(d.has_text("sur 4 questions"));
    // 3 right out of 4 is 15 out of 20.
    EXPECT_TRUE(d.has_text("15/20"));
    EXPECT_TRUE(d.has_text("3 s"));
    EXPECT_TRUE(d.has_text("Chapitre N1"));
    const auto attempts_now = attempts("cm1/maths/lesson/M-01");
    // An ASSERT, because the lines below index the first element.
    ASSERT_EQ(attempts_now.size(), 1u);
    EXPECT_EQ(attempts_now[0].errors, 1);
    EXPECT_EQ(attempts_now[0].total, 4);
    EXPECT_EQ(attempts_now[0].seconds, 3);
    EXPECT_TRUE(carnet.peek().done.empty());  // a series marks nothing done
    // Checks the stored text itself, not only the state in memory: field names and their order are
    // part of what the saved notebook looks like.
    EXPECT_NE(saved_notebook().find(R"("cm1/maths/lesson/M-01":[{"at":")"), std::string::npos);
    EXPECT_NE(saved_notebook().find(R"(,"errors":1,"total":4,"seconds":3}]})"), std::string::npos);
    // The recap counts this lesson in its chapter; "Revoir la leçon" shows the lesson again.
    EXPECT_TRUE(d.has_text("1 / 2"));
    d.click(*d.find_all("div[role=dialog] button").begin());
    EXPECT_FALSE(d.has_text("Leçon terminée"));
    EXPECT_TRUE(d.find_text("Commencer la leçon"));
    EXPECT_TRUE(d.has_text("15/20"));  // the attempt line
}

TEST_F(LeconTest, TheRecapLeadsToTheNextLessonAtTheTop) {
    load(files);
    open("/classe/cm1/maths/lecon/M-04");
    const Series series = series_now("cm1/maths", "Les longueurs");
    start();
    for (const Question& q : series) {
        d.click(*choice(q.answer));
        d.advance(900);
    }
    EXPECT_TRUE(d.has_text("20/20"));
    const std::size_t before = scrolls();
    // For the last lesson the recap's second button changes its label and leads to the subject
    // page instead of a next lesson.
    d.click(*choice("Retour aux leçons"));  // the last lesson of the subject
    EXPECT_EQ(d.path(), "/classe/cm1/maths");
    EXPECT_GT(scrolls(), before);
}

TEST_F(LeconTest, ReviewingKeepsTheQuestionAndItsCountsAndResumingShowsANewField) {
    load(files);
    // The one lesson with typed answers, for the field, its submit button and its focus.
    open("/classe/5e/maths/lecon/D1-01");
    Series series = series_now("5e/maths", "Les échelles");
    ASSERT_FALSE(series[0].multiple_choice);
    start();
    EXPECT_EQ(field().attr("inputmode"), "numeric");
    EXPECT_EQ(focused(), "Votre réponse");
    // Blank answers are not submitted; "Valider" stays disabled.
    d.input(field(), "   ");
    // Spaces alone count as blank. The button is disabled, so a click on it is refused, but Enter
    // in the field still reaches the program, which must ignore it by itself.
    EXPECT_TRUE(d.find("button[type=submit]").attr("disabled"));
    EXPECT_FALSE(d.click(d.find("button[type=submit]")));
    EXPECT_TRUE(d.press_enter(field()));  // the page posts Enter; the screen takes nothing
    EXPECT_EQ(outcome(), "");
    // Reading the lesson again does not end the series: the banner tells where it stands and
    // resuming returns to the same question with the same total.
    d.click_text("Revoir la leçon");
    EXPECT_EQ(focused(), "Reprendre les questions") << "the hidden question hands the focus to the banner";
    EXPECT_FALSE(hidden.peek());
    EXPECT_TRUE(d.has_text("Ta séance t'attend — question 1 sur " + std::to_string(series.size()) + "."));
    d.click_text("Reprendre les questions");
    EXPECT_TRUE(hidden.peek());
    EXPECT_EQ(label(), "Question 1 / " + std::to_string(series.size()));
    EXPECT_EQ(focused(), "Votre réponse");  // a new field, focused by the page
    // Answers are trimmed; case and accents count.
    std::string typed = "  " + series[0].answer + "  ";
    // Spaces on both sides must not turn a right answer into a wrong one.
    d.input(field(), typed);
    EXPECT_FALSE(d.find("button[type=submit]").attr("disabled"));
    d.press_enter(field());
    // The second Enter falls into the pause. Were it taken, it would count as an answer to the
    // same or the next question.
    d.press_enter(field());  // a double Enter
    EXPECT_EQ(outcome(), "✦ Juste !");
    EXPECT_TRUE(d.find("button[type=submit]").attr("disabled"));
    d.advance(900);
    EXPECT_EQ(label(), "Question 2 / " + std::to_string(series.size()));
    // The next question starts with an empty field; the previous answer must not carry over.
    EXPECT_EQ(field().attr("value"), "");
    EXPECT_EQ(focused(), "Votre réponse");
    d.click_text("Revoir la leçon");
    EXPECT_TRUE(d.has_text("Ta séance t'attend — question 2 sur " + std::to_string(series.size()) + "."));
}

TEST_F(LeconTest, ReviewingAndResumingDuringThePauseAfterATypedAnswerStillBringsTheNextQuestion) {
    load(files);
    open("/classe/5e/maths/lecon/D1-01");
    const Series series = series_now("5e/maths", "Les échelles");
    ASSERT_GE(series.size(), 2u);
    start();
    // The first pass answers question 1 on a page in step with the program, the second answers
    // question 2 on a page two steps behind. The series simply goes on between the passes.
    for (bool lagging : {false, true}) {
        // The pause of question k is on when the pupil re-reads the lesson and comes back.
        const std::size_t k = lagging ? 1 : 0;
        d.set_lag(lagging ? 2 : 0);
        answer_typed(series[k].answer);
        d.catch_up();
        EXPECT_EQ(outcome(), "✦ Juste !");
        // 300 ms before leaving for the lesson and 600 after coming back make up the 900 of the
        // pause: it keeps running while the lesson is shown, and its end must still reach the
        // question.
        d.advance(300);
        d.click_text("Revoir la leçon");
        d.catch_up();
        d.click_text("Reprendre les questions");
        d.catch_up();
        d.advance(600);
        d.catch_up();
        EXPECT_EQ(label(), "Question " + std::to_string(k + 2) + " / " + std::to_string(series.size())) << lagging;
        EXPECT_EQ(outcome(), "") << lagging;
        EXPECT_EQ(focused(), "Votre réponse") << lagging;
        // A trial character shows that the new field is linked to the submit button; it is cleared
        // again so that the next pass starts from an empty field.
        d.input(field(), "1");
        d.catch_up();
        EXPECT_FALSE(d.find("button[type=submit]").attr("disabled")) << "Valider takes the next answer";
        d.input(field(), "");
        d.catch_up();
    }
}

TEST_F(LeconTest, ADecimalAnswerWithAFrenchCommaIsRight) {
    load(files);
    // A clock whose first question expects a point-decimal answer.
    Series series;
    // Each step moves the clock by one and so changes the seed. The break leaves clock_base on the
    // value that gave a decimal first answer, so the screen opened below builds this same series.
    // The ASSERT after the loop stops the test if 2000 seeds gave none.
    for (int step = 0; step < 2000; ++step, ++clock_base) {
        series = *build_series(*registry.peek().doc(), "5e/maths", "Les échelles",
                               static_cast<std::uint32_t>(clock_base % 2147483647u));
        if (series[0].answer.find('.') != std::string::npos) break;
    }
    ASSERT_NE(series[0].answer.find('.'), std::string::npos);
    open("/classe/5e/maths/lecon/D1-01");
    start();
    std::string comma = series[0].answer;
    comma[comma.find('.')] = ',';
    d.input(d.find("input[aria-label=Votre réponse]"), comma);
    d.submit(d.find("form"));
    EXPECT_EQ(outcome(), "✦ Juste !");
    d.advance(900);
    // Appending "0x" gives a text that cannot equal the answer, whatever the question is. The
    // outcome must then show the expected answer in its own form, not as typed.
    d.input(d.find("input[aria-label=Votre réponse]"), series[1].answer + "0x");
    d.submit(d.find("form"));
    EXPECT_EQ(outcome(), "La bonne réponse était " + series[1].answer);
}

TEST(SameAnswer, CommaFormOfAPointDecimalOtherwiseBytes) {
    struct Case {
        const char* given;
        const char* expected;
        bool same;
    };
    // The comma is read as a point only in a whole plain decimal: an optional minus, digits, one
    // comma, digits. So "7,5" matches "7.5", while ",5", "7,", "1,2,3" and "3,5 cm" do not. It
    // works one way, from given to expected, and compares text, not values: "7,50" is not "7.5".
    // Trimming is left to the caller, so "7,5 " fails.
    for (const Case& c : std::vector<Case>{
             {"7,5", "7.5", true},     {"7.5", "7.5", true},     {"-0,25", "-0.25", true}, {"12", "12", true},
             {"7,50", "7.5", false},   {"7,5", "7,5", true},     {"7.5", "7,5", false},    {"7;5", "7.5", false},
             {",5", ".5", false},      {"7,", "7.", false},      {"1,2,3", "1.2.3", false}, {"7,5 ", "7.5", false},
             {"Paris", "paris", false}, {"élève", "eleve", false}, {"3,5 cm", "3.5 cm", false}, {"", "", true},
         })
        EXPECT_EQ(same_answer(c.given, c.expected), c.same) << c.given << " / " << c.expected;
}

// ---- Leaving, lagging, moving -------------------------------------------------------------------

TEST_F(LeconTest, TheRecapsNextLessonClickedTwiceBeforeTheLoopRunsOpensItOnce) {
    load(files);
    open("/classe/cm1/maths/lecon/M-01");
    const Series series = series_now("cm1/maths", "Les tables");
    start();
    for (const Question& q : series) {
        d.click(*choice(q.answer));
        d.advance(900);
    }
    // In the recap the last button goes onward and the first returns to the lesson; the tests rely
    // on this order.
    const Found next = d.find_all("div[role=dialog] button").back();
    ASSERT_EQ(next.text, "Leçon suivante");
    const std::size_t scrolls_before = scrolls();
    // Scrolls down first, as a position of 0 at the end would otherwise prove nothing.
    d.scroll(640);
    double_click(next);
    EXPECT_EQ(d.path(), "/classe/cm1/maths/lecon/M-02");
    const auto& entries = d.runtime().history().entries();
    // A second entry for the same lesson would make the pupil press Back twice to return, so the
    // history is counted as well as the path checked.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "/classe/cm1/maths/lecon/M-02"), 1);
    EXPECT_EQ(scrolls(), scrolls_before + 1) << "the click's own scroll, once";
    EXPECT_EQ(d.scroll_y(), 0) << "the next lesson at its top";
    d.back();
    EXPECT_EQ(d.path(), "/classe/cm1/maths/lecon/M-01");
}

TEST_F(LeconTest, EveryButtonOfTheScreenActsOnceOnADoubleClick) {
    load(files);
    open("/classe/cm1/maths/lecon/M-04");
    const Series series = series_now("cm1/maths", "Les longueurs");
    // The count is taken anew before each double click; exactly one more scroll afterwards means
    // the handler ran once.
    std::size_t before = scrolls();
    double_click(*d.find_text("Commencer la leçon"));
    EXPECT_EQ(scrolls(), before + 1);
    EXPECT_EQ(label(), "Question 1 / 2");
    before = scrolls();
    double_click(*d.find_text("Revoir la leçon"));
    EXPECT_EQ(scrolls(), before + 1);
    before = scrolls();
    double_click(*choice("Reprendre les questions"));
    EXPECT_EQ(scrolls(), before + 1);
    EXPECT_EQ(focused(), "Question 1 / 2") << "a question with choices takes the focus on its heading";
    // The answers still come from the series built before the start: reviewing and resuming must
    // not build a new one.
    for (const Question& q : series) {
        d.click(*choice(q.answer));
        d.advance(900);
    }
    double_click(d.find_all("div[role=dialog] button").front());  // the recap's "Revoir la leçon"
    EXPECT_FALSE(d.has_text("Leçon terminée"));
    EXPECT_TRUE(d.find_text("Commencer la leçon"));
    // The series ended once and the recap was closed by a double click; neither may add a second
    // attempt.
    EXPECT_EQ(attempts("cm1/maths/lesson/M-04").size(), 1u);
}

TEST_F(LeconTest, TheNextLessonLinkClickedTwiceFromALaggingPageOpensItOnce) {
    load(files);
    open("/classe/cm1/maths/lecon/M-01");
    d.set_lag(2);
    // The link is copied before the clicks, because with a lag the page goes on showing the old
    // one, and its second click arrives when the program has already moved on.
    const Found next = *d.find_text("Leçon suivante");
    d.click(next);
    d.click(next);  // the page still shows the first lesson
    d.catch_up();
    EXPECT_EQ(d.path(), "/classe/cm1/maths/lecon/M-02");
    // The harness starts from the hall, hence the first entry. The list is compared whole, so a
    // doubled entry anywhere would show.
    EXPECT_EQ(d.runtime().history().entries(),
              (std::vector<std::string>{"/hall", "/classe/cm1/maths/lecon/M-01", "/classe/cm1/maths/lecon/M-02"}));
    d.back();
    EXPECT_EQ(d.path(), "/classe/cm1/maths/lecon/M-01");
}

TEST_F(LeconTest, LeavingDuringTheLastPauseKeepsTheAttempt) {
    load(files);
    open("/classe/cm1/maths/lecon/M-04");
    const Series series = series_now("cm1/maths", "Les longueurs");
    start();
    d.click(*choice(series[0].answer));
    d.advance(900);
    // A wrong answer on purpose, so that the saved attempt must hold an error made in the very
    // last question.
    d.click(*choice((*series[1].choices)[0] == series[1].answer ? (*series[1].choices)[1] : (*series[1].choices)[0]));
    // Leaves 400 ms into the 900 ms pause, before the recap is due. 900 + 400 = 1300 ms have
    // passed, saved as 1 second.
    d.advance(400);
    d.follow("/hall");
    EXPECT_FALSE(hidden.peek());
    const auto saved = attempts("cm1/maths/lesson/M-04");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].errors, 1);
    EXPECT_EQ(saved[0].total, 2);
    EXPECT_EQ(saved[0].seconds, 1);
    EXPECT_NE(saved_notebook().find("cm1/maths/lesson/M-04"), std::string::npos);
    // Runs well past the end of the interrupted pause, to show that it does not record the attempt
    // a second time.
    d.advance(2000);
    EXPECT_EQ(attempts("cm1/maths/lesson/M-04").size(), 1u);  // and only once
}

// A close request in the last pause records the attempt before the notebook's last try decides:
// as the pupil made it, with the time and the seconds of the request. Written, the window may
// close at once; on a full disk it asks. The pause's end then shows the recap and records nothing
// more, and the file gets that one attempt once it can be written.
TEST_F(LeconTest, ACloseRequestInTheLastPauseRecordsTheAttemptOnceBeforeTheNotebookDecides) {
    const std::string key = "cm1/maths/lesson/M-04";
    for (const bool full_disk : {false, true}) {
        for (const std::size_t lag : {0u, 2u}) {
            SCOPED_TRACE(std::string(full_disk ? "full disk" : "disk fine") + ", page lag " + std::to_string(lag));
            LessonHarness t;
            t.load(t.files);
            t.open("/classe/cm1/maths/lecon/M-04");
            const Series series = t.series_now("cm1/maths", "Les longueurs");
            t.start();
            // The lag is set only after the start, so the question is already on the page when the
            // first choice is looked up.
            t.d.set_lag(lag);
            t.d.advance(1500);
            t.d.catch_up();
            t.d.click(*t.choice((*series[0].choices)[0] == series[0].answer ? (*series[0].choices)[1]
                                                                            : (*series[0].choices)[0]));
            t.d.advance(1450);
            t.d.catch_up();
            t.d.click(*t.choice(series[1].answer));  // the last answer, 2.95 s in: its pause runs
            t.d.advance(40);
            // The expected time stamp is taken at the moment of the close request. A stamp from
            // the answer, 40 ms earlier, or from the end of the pause would differ.
            const std::string at =
                platform::rfc3339(std::chrono::system_clock::time_point(std::chrono::milliseconds(t.now())));
            // The disk counts as full for as long as this object lives; the reset further down
            // ends that.
            std::optional<testing::FullDisk> full;
            if (full_disk) full.emplace();
            // This call does the recording and the write attempt, so it must come before the
            // checks on the notebook. It allows closing only when the notebook could be written.
            EXPECT_EQ(t.d.may_close(), !full_disk);
            // One error, two questions, 2 seconds: 1500 + 1450 + 40 = 2990 ms, rounded down. The
            // attempt is in memory even when the file could not be written.
            EXPECT_EQ(t.attempts(key), (std::vector<LessonAttempt>{{at, 1, 2, 2}}));
            if (!full_disk) {
                EXPECT_EQ(parse_carnet(t.saved_notebook()).value_or(Carnet{}).attempts[key].size(), 1u);
            }
            // The window stays (the question, then Escape): the pause ends as it would have.
            EXPECT_FALSE(t.d.has_text("Leçon terminée"));
            // 40 ms of the pause are already over, so 900 more surely end it.
            t.d.advance(900);
            t.d.catch_up();
            // The recap tells the attempt as it was recorded.
            const std::string recap = t.d.find("div[role=dialog]").text;
            // By now more than 3.8 s have passed; a recap that measured again would say 3 s. "2 s"
            // shows that it uses the recorded attempt.
            EXPECT_NE(recap.find("Temps passésur cette leçon2 s"), std::string::npos) << recap;
            EXPECT_NE(recap.find("Erreurs traquéessur 2 questions1"), std::string::npos) << recap;
            EXPECT_EQ(t.attempts(key).size(), 1u);
            EXPECT_EQ(t.d.may_close(), !full_disk);
            full.reset();
            // With the disk free again, asking to close makes another try at writing, which now
            // succeeds and puts the one attempt in the file.
            EXPECT_TRUE(t.d.may_close());
            const auto on_disk = parse_carnet(t.saved_notebook());
            ASSERT_TRUE(on_disk);
            EXPECT_EQ(on_disk->attempts.at(key), (std::vector<LessonAttempt>{{at, 1, 2, 2}}));
        }
    }
}

TEST_F(LeconTest, LeavingInTheMiddleOfASeriesRecordsNothingAndBringsTheTicketBack) {
    load(files);
    open("/classe/cm1/maths/lecon/M-01");
    const Series series = series_now("cm1/maths", "Les tables");
    start();
    d.click(*choice(series[0].answer));
    d.advance(900);
    EXPECT_TRUE(hidden.peek());
    d.follow("/hall");
    EXPECT_FALSE(hidden.peek());
    // Longer than any pause, so that a timer left over from the series would have shown itself.
    d.advance(5000);
    EXPECT_TRUE(carnet.peek().attempts.empty());
}

TEST_F(LeconTest, MovingToAnotherLessonNeverRecordsTheOldSeriesUnderTheNewOne) {
    load(files);
    open("/classe/cm1/maths/lecon/M-04");
    Series series = series_now("cm1/maths", "Les longueurs");
    start();
    d.click(*choice(series[0].answer));
    d.advance(900);
    // From here the series is complete although its recap has not appeared, so leaving must save
    // it under M-04, the lesson it belongs to.
    d.click(*choice(series[1].answer));  // the last answer; its pause runs
    d.advance(300);
    d.scroll(480);
    d.follow("/classe/cm1/maths/lecon/M-01");
    EXPECT_EQ(d.scroll_y(), 0);  // a new lesson starts at the top
    EXPECT_TRUE(d.find_text("Commencer la leçon"));
    EXPECT_FALSE(d.has_text("Leçon terminée"));
    // The old pause would end in this time, while M-01 is on screen; it must neither open a recap
    // there nor write under that lesson's key.
    d.advance(2000);
    EXPECT_EQ(attempts("cm1/maths/lesson/M-04").size(), 1u);
    EXPECT_TRUE(attempts("cm1/maths/lesson/M-01").empty());
    // A series left in the middle for a sibling lesson is simply dropped.
    series = series_now("cm1/maths", "Les tables");
    start();
    d.click(*choice(series[0].answer));
    d.advance(900);
    d.follow("/classe/cm1/maths/lecon/M-02");
    EXPECT_TRUE(d.find_text("Commencer la leçon"));
    EXPECT_FALSE(hidden.peek());
    d.advance(5000);
    EXPECT_TRUE(attempts("cm1/maths/lesson/M-01").empty());
    EXPECT_TRUE(attempts("cm1/maths/lesson/M-02").empty());
}

TEST_F(LeconTest, LateClicksFromAnEarlierQuestionsPageNeverAnswerTheNext) {
    load(files);
    open("/classe/cm1/maths/lecon/M-01");
    const Series series = series_now("cm1/maths", "Les tables");
    start();
    d.set_lag(3);
    // The page still shows question 1 while the program moves on; the pupil clicks on what it shows.
    const Found q1_right = *choice(series[0].answer);
    const Found q1_wrong = *choice((*series[0].choices)[0] == series[0].answer ? (*series[0].choices)[1]
                                                                                : (*series[0].choices)[0]);
    d.click(q1_right);
    d.advance(900);  // the program is on question 2; the page has not shown it yet
    // These clicks reach the program when question 2 is current. They must be dropped as belonging
    // to question 1, not matched by position or text to a choice of question 2.
    d.click(q1_wrong);
    d.click(q1_right);
    d.catch_up();
    d.set_lag(0);
    EXPECT_EQ(label(), "Question 2 / 4");
    EXPECT_EQ(outcome(), "");  // question 2 is still unanswered
    for (std::size_t k = 1; k < series.size(); ++k) {
        d.click(*choice(series[k].answer));
        d.advance(900);
    }
    ASSERT_EQ(attempts("cm1/maths/lesson/M-01").size(), 1u);
    // Zero errors confirms that the stale wrong click was not counted against any question.
    EXPECT_EQ(attempts("cm1/maths/lesson/M-01")[0].errors, 0);
}

TEST_F(LeconTest, TheClockSetBackGivesOneSecond) {
    load(files);
    open("/classe/cm1/maths/lecon/M-04");
    const Series series = series_now("cm1/maths", "Les longueurs");
    start();
    d.click(*choice(series[0].answer));
    d.advance(900);
    // One hour back, in milliseconds, in the middle of the series. The measured duration becomes
    // negative and is raised to the minimum of one second, in the attempt and in the recap.
    clock_base -= 3'600'000;
    d.click(*choice(series[1].answer));
    d.advance(900);
    ASSERT_EQ(attempts("cm1/maths/lesson/M-04").size(), 1u);
    EXPECT_EQ(attempts("cm1/maths/lesson/M-04")[0].seconds, 1);
    EXPECT_TRUE(d.has_text("1 s"));
}

// ---- The keyboard's focus -----------------------------------------------------------------------

TEST(LeconFocusTest, EachNewQuestionTakesTheFocusAndTheRecapHoldsItUntilItCloses) {
    for (const std::size_t lag : {0u, 2u}) {
        LessonHarness t;
        t.load(t.files);
        t.open("/classe/cm1/maths/lecon/M-01");
        const Series series = t.series_now("cm1/maths", "Les tables");
        t.d.set_lag(lag);
        // Started by key and not by mouse, since the test follows where the keyboard's focus goes
        // from there.
        ASSERT_TRUE(t.d.press_key(*t.choice("Commencer la leçon")));
        t.d.catch_up();
        const std::string n = std::to_string(series.size());
        // Page nodes are compared by address: equal text on two questions does not matter, reuse
        // of the same element does.
        std::set<const framework::testing::PageNode*> earlier;  // every choice button shown before
        for (std::size_t k = 0; k < series.size(); ++k) {
            // Its heading line, from which Tab reaches the first choice.
            EXPECT_EQ(t.focused(), "Question " + std::to_string(k + 1) + " / " + n) << lag;
            ASSERT_TRUE(series[k].choices);
            EXPECT_EQ(t.d.tab()->text, series[k].choices->front()) << lag;
            // Its choices are elements of its own, which a screen reader reads afresh.
            for (const std::string& c : *series[k].choices) {
                EXPECT_FALSE(earlier.contains(t.choice(c)->node)) << "question " << k + 1 << ": " << c;
                earlier.insert(t.choice(c)->node);
            }
            const Found pressed = *t.choice(series[k].answer);
            ASSERT_TRUE(t.d.press_key(pressed));
            t.d.catch_up();
            // The outcome shows on the same buttons: the focus stays where the key was.
            EXPECT_TRUE(t.choice(series[k].answer)->has_class("bg-or/30")) << lag;
            EXPECT_EQ(t.choice(series[k].answer)->node, pressed.node) << lag;
            // Moving the focus or rebuilding the button on an answer would lose the pupil's place,
            // so node identity is checked and not only the text.
            EXPECT_EQ(t.d.focused()->node, pressed.node) << lag;
            t.d.advance(900);
            t.d.catch_up();
        }
        ASSERT_TRUE(t.d.has_text("Leçon terminée"));
        EXPECT_EQ(t.focused(), "Les tables") << "the recap's heading";
        // Tab stays in the card and on the ticket above it; nothing behind takes a click or a key.
        std::set<std::string> met;
        // Twelve steps each way go round the three stops several times, so a way out of the card
        // in either direction would add a name to the set.
        for (const bool back : {false, true})
            for (int i = 0; i < 12; ++i) {
                t.d.tab(back);
                met.insert(t.focused());
            }
        EXPECT_EQ(met, (std::set<std::string>{"Revoir la leçon", "Leçon suivante", "Demander à Ostrel"})) << lag;
        const Found behind = t.d.find("a[href='/classe/cm1/maths/lecon/M-02']");
        // The link still exists in the page behind the recap, but a click on it must be refused.
        EXPECT_FALSE(t.d.click(behind));
        // Only its buttons close it: Escape does nothing.
        EXPECT_FALSE(t.d.press_escape(t.d.find_all("div[role=dialog] button").front()));
        t.d.catch_up();
        EXPECT_FALSE(t.d.press_key(*t.choice("Commencer la leçon")));
        EXPECT_TRUE(t.d.has_text("Leçon terminée"));
        // Closed by "Revoir la leçon": the lesson from its top, the focus on its heading.
        t.d.scroll(900);
        ASSERT_TRUE(t.d.press_key(t.d.find_all("div[role=dialog] button").front()));
        t.d.catch_up();
        EXPECT_FALSE(t.d.has_text("Leçon terminée"));
        ASSERT_TRUE(t.d.focused()) << lag;
        EXPECT_EQ(t.d.focused()->tag, "h1") << lag;
        EXPECT_EQ(t.focused(), "Les tables") << lag;
        EXPECT_EQ(t.d.scroll_y(), 0) << lag;
        EXPECT_EQ(t.d.path(), "/classe/cm1/maths/lecon/M-01");
    }
}

TEST(LeconFocusTest, TheRecapsDarkButtonGivesTheFocusToTheNextScreensHeadingAtItsTop) {
    struct Case {
        const char* lesson;
        const char* title;
        const char* lands;
    };
    // The two destinations of the button: the next lesson, and the subject page after the last
    // one.
    for (const Case& c : std::vector<Case>{{"M-01", "Les tables", "/classe/cm1/maths/lecon/M-02"},
                                           {"M-04", "Les longueurs", "/classe/cm1/maths"}}) {
        LessonHarness t;
        t.load(t.files);
        t.open(std::string("/classe/cm1/maths/lecon/") + c.lesson);
        const Series series = t.series_now("cm1/maths", c.title);
        ASSERT_TRUE(t.d.press_key(*t.choice("Commencer la leçon")));
        for (const Question& q : series) {
            ASSERT_TRUE(t.d.press_key(*t.choice(q.answer)));
            t.d.advance(900);
        }
        t.d.scroll(700);
        ASSERT_TRUE(t.d.press_key(t.d.find_all("div[role=dialog] button").back()));
        EXPECT_EQ(t.d.path(), c.lands);
        EXPECT_EQ(t.d.scroll_y(), 0) << "the new screen at its top";
        // Not a link or a button, so that a second Enter acts on nothing.
        ASSERT_TRUE(t.d.focused()) << c.lesson;
        // Compared by node, because the heading's text alone could match another element on the
        // new page.
        EXPECT_EQ(t.d.focused()->node, t.d.find("h1").node) << c.lesson << ": " << t.focused();
    }
}

// ---- Attempt lines and recap numbers ------------------------------------------------------------

TEST(AttemptRowTexts, LocalDatesAndNotes) {
    ParisTime paris;
    struct Case {
        const char* at;
        const char* shown;
    };
    // Time stamps are shown in Paris time, with the day and month moved along: 23:59:59 on 31
    // January at -01:00 is 00:59:59 UTC on 1 February, so 01:59. A leap second rolls over to the
    // next minute. Text that is not a full valid stamp, with zone or with a colon in its offset,
    // comes back unchanged, the empty string included.
    for (const Case& c : std::vector<Case>{
             {"2026-12-14T13:05:09.000Z", "14 déc., 14:05"},
             {"2026-12-14t13:05:09z", "14 déc., 14:05"},
             {"2026-12-14 13:05:09Z", "14 déc., 14:05"},
             {"2026-07-01T22:30:00Z", "2 juil., 00:30"},  // summer time, two hours ahead
             {"2026-07-01T22:30:00+02:00", "1 juil., 22:30"},
             {"2026-01-31T23:59:59.999999-01:00", "1 févr., 01:59"},
             {"2024-02-29T12:00:00Z", "29 févr., 13:00"},
             {"2026-06-30T23:59:60Z", "1 juil., 02:00"},
             {"2026-02-29T12:00:00Z", "2026-02-29T12:00:00Z"},  // no such day
             {"2026-12-14T13:05:09", "2026-12-14T13:05:09"},
             {"2026-12-14T13:05:09.Z", "2026-12-14T13:05:09.Z"},
             {"2026-12-14T24:00:00Z", "2026-12-14T24:00:00Z"},
             {"2026-12-14T13:05:09+0100", "2026-12-14T13:05:09+0100"},
             {"14/12/2026", "14/12/2026"},
             {"", ""},
         })
        EXPECT_EQ(attempt_date_text(c.at), c.shown) << c.at;

    struct Note {
        std::int64_t errors, total;
        const char* note;
        std::optional<std::int64_t> best;
    };
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // Errors are limited to between zero and the total, then both figures are rounded: 1 error in
    // 8 is 17.5, shown as 18/20, and 87.5 %, shown as 88. A total of zero or less gives the text
    // "à la main" and no score. The extreme rows matter because kMax minus kMin does not fit in 64
    // bits: the errors must be limited before they are subtracted.
    for (const Note& n : std::vector<Note>{
             {3, 10, "14/20", 70},
             {0, 10, "20/20", 100},
             {1, 8, "18/20", 88},
             {0, 0, "à la main", std::nullopt},
             {5, -3, "à la main", std::nullopt},
             {12, 10, "0/20", 0},      // more errors than questions
             {-4, 10, "20/20", 100},   // fewer than none
             {kMin, kMax, "20/20", 100},
             {kMax, kMax, "0/20", 0},
             {kMin, 1, "20/20", 100},
             {1, kMax, "20/20", 100},
         }) {
        const LessonAttempt a{"x", n.errors, n.total, std::nullopt};
        EXPECT_EQ(attempt_note_text(a), n.note) << n.errors << " of " << n.total;
        EXPECT_EQ(best_score({a}), n.best) << n.errors << " of " << n.total;
        const AttemptScore s = attempt_score(a);
        // Without questions there is no range to check; otherwise the right answers must lie
        // between zero and the total for every row, including the extreme ones.
        if (s.total > 0) {
            EXPECT_GE(s.right(), 0);
            EXPECT_LE(s.right(), s.total);
        }
    }
}

TEST(RecapNumbers, NotesAndTimes) {
    // The note is the share of right answers out of 20, rounded to the nearest whole: 1 error in 3
    // is 13.33 and gives 13, 1 in 8 is 17.5 and gives 18. More errors than questions give 0, not a
    // negative note.
    EXPECT_EQ(recap_note(3, 10), 14);
    EXPECT_EQ(recap_note(1, 3), 13);
    EXPECT_EQ(recap_note(1, 8), 18);
    EXPECT_EQ(recap_note(0, 1), 20);
    EXPECT_EQ(recap_note(2, 1), 0);
    // Minutes appear from 60 seconds on, and the seconds after them take two digits, so 60 reads
    // "1 min 00 s" while 59 stays "59 s".
    EXPECT_EQ(recap_time_text(59), "59 s");
    EXPECT_EQ(recap_time_text(60), "1 min 00 s");
    EXPECT_EQ(recap_time_text(75), "1 min 15 s");
    EXPECT_EQ(recap_time_text(600), "10 min 00 s");
}

}  // namespace
}  // namespace vorla
