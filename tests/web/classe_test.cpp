// The class page through the router: its redirect, its banner with the classes of its school, the
// counts it reads in the notebook, the teacher's card, the subjects' cards and the recitation cards.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "class_content.h"
#include "screen_fixture.h"
#include "web/screens/classe/classe.h"

namespace vorla {
namespace {

using framework::testing::Found;
using testing::GroupSpec;
using testing::LevelSpec;
using testing::ScreenHarness;
using testing::SubjectSpec;
using testing::TexteSpec;

// Three primary classes and a collège class alone in its school. CM1: maths with a note, whose
// lesson M-01 is listed under two chapters; français without icon or note; histoire with an icon
// outside the table and no curriculum entry. 6e: one subject without lessons.
std::string class_curriculum() {
    // CM1 lists four maths lessons (M-01 twice) and one in français, hence the 5 in its counts.
    // The 6e stands between CM1 and CM2, so the banner has to pick classes by stage and not by
    // their place in the list. Histoire leaves out its last members and gets the default notions
    // n1 and n2 and activity a1.
    return testing::curriculum_json(
        {
            LevelSpec{"cp", "CP", "primaire", {SubjectSpec{"maths", "Maths", {"o"}}}},
            LevelSpec{"cm1",
                      "CM1",
                      "primaire",
                      {SubjectSpec{"maths", "Mathématiques", {"o1", "o2"}, "Dix minutes par jour.", "Calculator", {"n1"},
                                   {"a1", "a2"}},
                       SubjectSpec{"francais", "Français", {"f1"}, std::nullopt, std::nullopt, {}, {}},
                       SubjectSpec{"histoire", "Histoire", {}, std::nullopt, "home"}},
                      "Mme A",
                      "maîtresse",
                      "https://images.example/cm1.png"},
            LevelSpec{"6e", "6e", "college", {SubjectSpec{"maths", "Maths", {"o"}}}, "M. Roux", "professeur"},
            LevelSpec{"cm2", "CM2", "primaire", {SubjectSpec{"maths", "Maths"}}},
        },
        {GroupSpec{"cm1/maths", {{"C1", {"M-01", "M-02"}}, {"C2", {"M-03", "M-01"}}}},
         GroupSpec{"cm1/francais", {{"G1", {"F-01"}}}}, GroupSpec{"cm2/maths", {{"C1", {"X-01"}}}}});
}

// The curriculum is loaded in the constructor, so a test can open a page at once. A test that
// needs another state sets it before calling open.
struct ClassHarness : ScreenHarness {
    ClassHarness() { load_curriculum(class_curriculum()); }
    // Looked up again on each call, so that a test reads the card as it stands after a click.
    Found teacher_card() { return d.find("button[aria-pressed]"); }
    std::vector<Found> headers() { return d.find_all("main button[aria-expanded]"); }
    // The button's text also holds the count pill, so only its start is compared, and the first
    // match wins. A missing subject throws, which fails the test at once.
    Found header(const std::string& title) {
        for (const Found& h : headers())
            if (h.text.starts_with(title)) return h;
        throw std::runtime_error("no subject " + title);
    }
    // The fill of every progress bar, in page order ("width: 40%").
    std::vector<std::string> bars() {
        // A bar without a style adds an empty string, so it still counts in the comparison.
        std::vector<std::string> out;
        for (const Found& f : d.find_all("div.bg-or")) out.push_back(f.attr("style").value_or(""));
        return out;
    }
    // Replaces the whole list of finished work instead of adding to it, then lets the page settle,
    // so that the next lookup sees the new counts.
    void done(std::vector<std::string> keys) {
        carnet.set(Carnet{std::move(keys), {}});
        d.run_until_idle();
    }
};

// Takes the harness as a base, so tests call open, d and served directly, and each test starts
// with a new one.
struct ClasseTest : ::testing::Test, ClassHarness {};

TEST(ClasseGate, WaitsForTheProgrammeAndLeavesForTheHallWithoutAnEntryForAnUnknownClass) {
    ClassHarness h;
    // Puts the curriculum back to its initial, not yet loaded state, before the page is opened.
    h.curriculum.set(LoadState<CurriculumDoc>{});
    h.open("/classe/cm1");
    EXPECT_EQ(h.d.find("p").text, "Chargement — le programme…");  // the whole screen: no page yet
    EXPECT_TRUE(h.d.find_all("main").empty());
    h.curriculum.set(LoadState<CurriculumDoc>::failed("curriculum.json: HTTP 500"));
    h.d.run_until_idle();
    EXPECT_TRUE(h.d.has_text("curriculum.json: HTTP 500"));
    // An unknown key, a known key in the wrong case and an empty key are all treated alike. Each
    // gets a new harness, so the history compared below holds only its own visit.
    for (const char* path : {"/classe/cm9", "/classe/CM1", "/classe/"}) {
        ClassHarness t;
        t.open(path);
        EXPECT_EQ(t.d.path(), "/hall") << path;
        // The wrong address was replaced: going back does not return to it.
        EXPECT_EQ(t.d.runtime().history().entries(), (std::vector<std::string>{"/hall", "/hall"})) << path;
        EXPECT_TRUE(t.d.has_text("Les écoles")) << path;
    }
}

TEST_F(ClasseTest, TheBannerShowsTheClassItsTeacherAndTheClassesOfItsSchool) {
    // Each link is flattened into one string. Its class list is compared in full, because that is
    // what tells the current class (white) from the others (glass).
    struct Case {
        const char* path;
        std::vector<std::string> links;  // the banner's links: text, target, white or not
    };
    const char* white = "rounded-full bg-white px-3 py-1.5 text-nuit text-sm hover:bg-white/90";
    const char* glass = "rounded-full border border-white/25 bg-white/10 px-3 py-1.5 text-sm text-white "
                        "backdrop-blur-sm hover:bg-white/20";
    const Case cases[] = {
        {"/classe/cm1",
         {"Les écoles /hall", std::string("CP /classe/cp ") + glass, std::string("CM1 /classe/cm1 ") + white,
          std::string("CM2 /classe/cm2 ") + glass}},
        {"/classe/6e", {"Les écoles /hall", std::string("6e /classe/6e ") + white}},
    };
    for (const Case& c : cases) {
        open(c.path);
        std::vector<std::string> links;
        // The link to the hall is listed without its classes, so its look isn't checked here.
        for (const Found& a : d.find_all("section a"))
            links.push_back(a.text + " " + a.href + (a.text == "Les écoles" ? "" : " " + a.attr("class").value_or("")));
        EXPECT_EQ(links, c.links) << c.path;
    }
    // The loop ended on the 6e page, so CM1 has to be opened again.
    open("/classe/cm1");
    EXPECT_EQ(d.find("h1").text, "Classe de CM1");
    EXPECT_TRUE(d.has_text("Cycle 3 · 9-10 ans — votre maîtresse : Mme A"));
    EXPECT_EQ(d.find("section p strong").text, "Mme A");
    const Found picture = d.find("section img");
    EXPECT_EQ(picture.attr("src"), "https://images.example/cm1.png");
    // The empty alt marks the picture as decoration, which screen readers skip.
    EXPECT_EQ(picture.attr("alt"), "");
    EXPECT_TRUE(d.has_text("Programmes officiels de l'Éducation nationale — les missions se cochent au rythme de "
                           "l'enfant."));
}

TEST_F(ClasseTest, TheCountsFollowTheNotebookAndALessonListedTwiceCountsTwice) {
    struct Case {
        std::vector<std::string> done;
        std::string banner;                  // "{}/{} leçons" of the banner
        std::vector<std::string> subjects;   // each subject's pill
        std::vector<std::string> bars;       // banner, then each subject, then none (the card's front)
        std::vector<bool> gold;              // each subject's tile
    };
    // The cp key is for another class, so the second case finishes only M-01; listed twice, it
    // gives 2 of 4 (50%) and 2 of 5 (40%). In the third, three keys cover all four listings: 4 of
    // 5 is 80%. The last one adds test and recitation keys, which change no count, and lists the
    // lessons in another order. Histoire has no lessons: its bar stays at 0% and its tile never
    // turns gold, although nothing is left to do.
    const Case cases[] = {
        {{}, "0/5 leçons", {"0/4 leçons", "0/1 leçons", "0/0 leçons"},
         {"width: 0%", "width: 0%", "width: 0%", "width: 0%"}, {false, false, false}},
        {{"cm1/maths/lesson/M-01", "cp/maths/lesson/M-02"}, "2/5 leçons", {"2/4 leçons", "0/1 leçons", "0/0 leçons"},
         {"width: 40%", "width: 50%", "width: 0%", "width: 0%"}, {false, false, false}},
        {{"cm1/maths/lesson/M-01", "cm1/maths/lesson/M-02", "cm1/maths/lesson/M-03"}, "4/5 leçons",
         {"4/4 leçons", "0/1 leçons", "0/0 leçons"}, {"width: 80%", "width: 100%", "width: 0%", "width: 0%"},
         {true, false, false}},
        {{"cm1/francais/lesson/F-01", "cm1/maths/lesson/M-03", "cm1/maths/lesson/M-02", "cm1/maths/lesson/M-01",
          "cm1/francais/test/all", "cm1/francais/recitation/F-01"},
         "5/5 leçons", {"4/4 leçons", "1/1 leçons", "0/0 leçons"},
         {"width: 100%", "width: 100%", "width: 100%", "width: 0%"}, {true, true, false}},
    };
    // Opened only once: the cases change the notebook under a page that is already showing.
    open("/classe/cm1");
    for (const Case& c : cases) {
        done(c.done);
        EXPECT_TRUE(d.find_text(c.banner)) << c.banner;
        std::vector<std::string> pills;
        std::vector<bool> gold;
        for (const Found& pill : d.find_all("button[aria-expanded] span.rounded-full")) pills.push_back(pill.text);
        // Compares the whole class list, so a tile that mixed both looks would not count as gold.
        for (const Found& tile : d.find_all("button[aria-expanded] span.size-10"))
            gold.push_back(tile.attr("class") == "grid size-10 flex-none place-items-center rounded-xl bg-or/20 "
                                                 "text-or-sombre-survol");
        EXPECT_EQ(pills, c.subjects) << c.banner;
        EXPECT_EQ(bars(), c.bars) << c.banner;
        EXPECT_EQ(gold, c.gold) << c.banner;
        // The back of the teacher's card gives the same figures as the banner.
        d.click(teacher_card());
        // Takes the figure before the space, so "2/5 leçons" is looked for as "Missions faites
        // 2/5".
        const std::string back = teacher_card().text;
        EXPECT_NE(back.find("Missions faites " + c.banner.substr(0, c.banner.find(' '))), std::string::npos) << back;
        // Turned back so that the next round reads its bars with the front showing, as the
        // expected lists assume.
        d.click(teacher_card());
    }
    // Still in the state of the last case, where maths and français are gold, so histoire is the
    // tile whose plain look is checked.
    for (const Found& tile : d.find_all("button[aria-expanded] span.size-10")) {
        if (!tile.has_class("bg-or/20")) {
            EXPECT_EQ(tile.attr("class"), "grid size-10 flex-none place-items-center rounded-xl bg-nuit/10 text-nuit "
                                          "dark:bg-ciel/10 dark:text-ciel");
        }
    }
}

TEST_F(ClasseTest, TheTeachersCardTurnsOverAndBack) {
    open("/classe/cm1");
    // Runs once with a page that is up to date and once with one that lags behind. Each round ends
    // with the front showing, which the next one relies on.
    for (std::size_t lag : {0u, 2u}) {
        d.set_lag(lag);
        EXPECT_EQ(teacher_card().attr("aria-pressed"), "false");
        EXPECT_EQ(teacher_card().text,
                  " Mme A maîtresse de CM1 CM1 Cycle 3 · 9-10 ans Cliquer pour retourner la carte");
        d.click(teacher_card());
        // With a lag, the page shows the change only after catching up, so the card must not be
        // read before this.
        d.catch_up();
        EXPECT_EQ(teacher_card().attr("aria-pressed"), "true");
        EXPECT_EQ(teacher_card().text, "Mme A La classe en chiffres Matières 3 Missions faites 0/5 Cycle Cycle 3 · 9-10 ans");
        d.click(teacher_card());
        d.catch_up();
        EXPECT_EQ(teacher_card().attr("aria-pressed"), "false");
    }
}

// A double click on a slow page: the second press goes before the page shows what the first one
// changed, and reaches the handler of the page it was made on. Each toggle turns once.
TEST_F(ClasseTest, ATogglesSecondClickFromAPageThatHasNotShownTheFirstOneTurnsItOnce) {
    open("/classe/cm1");
    d.set_lag(5);
    // Both are found before any click, so every press below is made on the page as it was at the
    // start.
    const Found card = teacher_card(), maths = header("Mathématiques");
    for (const Found& toggle : {card, maths}) {
        d.click(toggle);
        d.click(toggle, 2);
    }
    d.set_lag(0);
    d.catch_up();
    // Flipping the current value on each press would end at "false" again; "true" shows that the
    // second press didn't undo the first.
    EXPECT_EQ(teacher_card().attr("aria-pressed"), "true");
    EXPECT_EQ(header("Mathématiques").attr("aria-expanded"), "true");
}

TEST_F(ClasseTest, ASubjectOpensAloneWithItsNoteObjectivesNotionsActivitiesAndLessons) {
    open("/classe/cm1");
    // Lists the state of every subject in page order. A missing attribute shows as "?", so it
    // can't pass for "false".
    const auto expanded = [&] {
        std::vector<std::string> out;
        for (const Found& h : headers()) out.push_back(h.attr("aria-expanded").value_or("?"));
        return out;
    };
    EXPECT_EQ(expanded(), (std::vector<std::string>{"false", "false", "false"}));
    EXPECT_FALSE(d.has_text("Ce qu'on vise cette année"));
    struct Case {
        const char* subject;
        std::vector<std::string> open;
        std::string details;  // note, headings and items in page order, then the link
        std::optional<std::string> link;
    };
    // The order matters: each click must open its subject and close the one opened before.
    // Français keeps its headings for notions and activities although both lists are empty.
    // Histoire has no curriculum entry and so no link, and the 4 in the maths link counts M-01
    // twice.
    const Case cases[] = {
        {"Mathématiques", {"true", "false", "false"},
         "Dix minutes par jour.Ce qu'on vise cette annéeo1o2Notions travailléesn1Activités à la maisona1a2"
         "Ouvrir les 4 leçons",
         "/classe/cm1/maths"},
        {"Français", {"false", "true", "false"},
         "Ce qu'on vise cette annéef1Notions travailléesActivités à la maisonOuvrir les 1 leçons",
         "/classe/cm1/francais"},
        {"Histoire", {"false", "false", "true"},
         "Ce qu'on vise cette annéeNotions travailléesn1n2Activités à la maisona1", std::nullopt},
    };
    for (const Case& c : cases) {
        d.click(header(c.subject));
        EXPECT_EQ(expanded(), c.open) << c.subject;
        // The chevron of the open card alone turns.
        std::vector<bool> turned;
        for (const Found& svg : d.find_all("button[aria-expanded] svg.transition-transform"))
            turned.push_back(svg.has_class("rotate-180"));
        std::vector<bool> want;
        for (const std::string& o : c.open) want.push_back(o == "true");
        EXPECT_EQ(turned, want) << c.subject;
        // Only open subjects have such a block, so details left open on another card would be
        // added to the text and fail the comparison.
        std::string shown;
        for (const Found& el : d.find_all("article div.border-t")) shown += el.text;
        EXPECT_EQ(shown, c.details) << c.subject;
        const auto link = d.find_text("Ouvrir les ");
        EXPECT_EQ(link ? std::optional(link->href) : std::nullopt, c.link) << c.subject;
        // Follows the link to prove where it leads, then goes back, since the next case needs the
        // class page.
        if (link) {
            d.click(*link);
            EXPECT_EQ(d.path(), *c.link);
            d.back();
        }
    }
    // Histoire is still open from the last case, which had no link to follow, so this click closes
    // it and leaves none open.
    d.click(header("Histoire"));
    EXPECT_EQ(expanded(), (std::vector<std::string>{"false", "false", "false"}));
    // Icons: the subject's own, the open book without one, an empty drawing for a name outside the table.
    std::vector<bool> drawn;
    const std::string html = d.html();
    for (std::size_t at = html.find("<article"); at != std::string::npos; at = html.find("<article", at + 1)) {
        const std::size_t svg = html.find("<svg", at);
        // The first svg after each article's start is the subject's icon. If the closing tag comes
        // right after its opening tag, the drawing is empty.
        drawn.push_back(html.compare(html.find('>', svg) + 1, 6, "</svg>") != 0);
    }
    EXPECT_EQ(drawn, (std::vector<bool>{true, true, false}));
}

TEST_F(ClasseTest, AClassWithoutLessonsShowsNoughtsAndNoWayToLessons) {
    // A class with no lessons has a total of 0, which must give a width of 0% and not a division
    // by zero. The two bars are those of the banner and of its one subject.
    open("/classe/6e");
    EXPECT_TRUE(d.find_text("0/0 leçons"));
    EXPECT_EQ(bars(), (std::vector<std::string>{"width: 0%", "width: 0%"}));
    d.click(header("Maths"));
    EXPECT_FALSE(d.find_text("Ouvrir les "));
    d.click(teacher_card());
    EXPECT_EQ(teacher_card().text, "M. Roux La classe en chiffres Matières 1 Missions faites 0/0 Cycle Cycle 3 · 9-10 ans");
}

TEST_F(ClasseTest, AnotherClassOpensWithItsCardsAfresh) {
    open("/classe/cm1");
    d.click(teacher_card());
    d.click(header("Mathématiques"));
    // Moves on through the banner, from one class page to another. Both classes have a subject
    // with the key maths, so an open state carried over by key would show up here.
    d.click(*d.find_text("CM2"));
    EXPECT_EQ(d.path(), "/classe/cm2");
    EXPECT_EQ(d.find("h1").text, "Classe de CM2");
    EXPECT_EQ(teacher_card().attr("aria-pressed"), "false");
    EXPECT_EQ(header("Maths").attr("aria-expanded"), "false");
}

TEST_F(ClasseTest, TheRecitationCardsListTheClassesTextsOnce) {
    // The text for ce2 sits among those for cm1 and must be left out, with the others kept in file
    // order. One title contains markup, which has to appear as plain text. The text without a
    // passages member counts as 0 passages.
    served.files["recitations.json"] = testing::textes_json({
        TexteSpec{"a", "Le Corbeau", "La Fontaine", "cm1", std::vector<std::string>{"p1", "p2", "p3"}},
        TexteSpec{"d", "La Cigale", "La Fontaine", "ce2", std::vector<std::string>{"p1"}},
        TexteSpec{"b", "<i>Le Chat</i>", "Apollinaire", "cm1", std::vector<std::string>{"p1"}},
        TexteSpec{"c", "Sans passages", "Anonyme", "cm1", std::nullopt},
    });
    // Set before opening, because the file is requested when the page loads. Until the 500 have
    // passed, the page stands without the cards.
    served.delays["recitations.json"] = 500;
    open("/classe/cm1");
    EXPECT_FALSE(d.has_text("Récitation — "));
    d.advance(500);
    std::vector<std::string> cards;
    // Filters by address, since the page has other links too.
    for (const Found& a : d.find_all("main a"))
        if (a.href.find("/recitation/") != std::string::npos) cards.push_back(a.href + " " + a.text);
    EXPECT_EQ(cards, (std::vector<std::string>{
                         "/classe/cm1/recitation/a Récitation — Le Corbeau La Fontaine · 3 passages, à apprendre par cœur",
                         "/classe/cm1/recitation/b Récitation — <i>Le Chat</i> Apollinaire · 1 passages, à apprendre par cœur",
                         "/classe/cm1/recitation/c Récitation — Sans passages Anonyme · 0 passages, à apprendre par cœur"}));
    // An i element would mean that the title had been read as HTML.
    EXPECT_TRUE(d.find_all("main i").empty());
    EXPECT_EQ(served.counts["recitations.json"], 1);
    // The notebook changing renders the page again, not the cards' loading.
    done({"cm1/maths/lesson/M-01"});
    EXPECT_EQ(served.counts["recitations.json"], 1);
    EXPECT_TRUE(d.has_text("Récitation — Le Corbeau"));

    // The empty string stands for no file served at all, the other for one whose text lacks most
    // of its members. In both cases the cards are left out, while the rest of the page still
    // appears.
    for (const char* file : {"", "{\"texts\":[{\"key\":\"a\"}]}"}) {
        ClassHarness t;
        if (*file) t.served.files["recitations.json"] = file;
        t.open("/classe/cm1");
        EXPECT_FALSE(t.d.has_text("Récitation — ")) << file;
        EXPECT_TRUE(t.d.has_text("Classe de CM1")) << file;
    }
}

// Two lessons in each of 500 subjects make 1000. The codes L1 and L2 are the same everywhere, so
// lessons must be counted per subject and not by distinct code.
TEST(ClasseLarge, AClassOfFiveHundredSubjectsCountsThemAll) {
    ClassHarness h;
    std::vector<SubjectSpec> subjects;
    std::vector<GroupSpec> groups;
    for (int i = 0; i < 500; ++i) {
        subjects.push_back(SubjectSpec{"s" + std::to_string(i), "Matière " + std::to_string(i), {"o"}});
        // The group has to match the level's key and the subject's key, or the subject would have
        // no lessons.
        groups.push_back(GroupSpec{"big/s" + std::to_string(i), {{"C", {"L1", "L2"}}}});
    }
    // Replaces the curriculum that the harness loaded in its constructor, before the page is
    // opened.
    h.load_curriculum(testing::curriculum_json({LevelSpec{"big", "Grande", "primaire", subjects}}, groups));
    h.open("/classe/big");
    EXPECT_EQ(h.headers().size(), 500u);
    EXPECT_TRUE(h.d.find_text("0/1000 leçons"));
    h.d.click(h.teacher_card());
    EXPECT_NE(h.teacher_card().text.find("Matières 500 Missions faites 0/1000"), std::string::npos);
}

}  // namespace
}  // namespace vorla
