// The recitation screen through the router: its gate and redirects, the passages declared known in
// every order with the notebook after each step, the hidden passage, and the lagging page.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "class_content.h"
#include "screen_fixture.h"
#include "web/screens/recitation/recitation.h"

namespace vorla {
namespace {

using framework::testing::Found;
using testing::LevelSpec;
using testing::ScreenHarness;
using testing::TexteSpec;

// Builds the texts the screen is served, one record for each situation tested. "corbeau" has three
// passages, "chat" has one and "vide" has none. "cigale" belongs to ce2, so the cm1 addresses must
// not find it. The key "double" stands twice in cm1 with different titles, so the heading tells
// which record opened. Only the passage titles are given here; the verses come from textes_json,
// as "Le fromage — vers 1".
std::string recitation_texts() {
    return testing::textes_json({
        TexteSpec{"cigale", "La Cigale", "La Fontaine", "ce2", std::vector<std::string>{"L'été", "La voisine"}},
        TexteSpec{"corbeau", "Le Corbeau et le Renard", "Jean de La Fontaine", "cm1",
                  std::vector<std::string>{"Le fromage", "La flatterie", "La morale"}},
        TexteSpec{"chat", "Le Chat", "Guillaume Apollinaire", "cm1", std::vector<std::string>{"Le vœu"}},
        TexteSpec{"vide", "Sans passages", "Anonyme", "cm1", std::nullopt},
        TexteSpec{"double", "Premier", "A", "cm1", std::vector<std::string>{"p"}},
        TexteSpec{"double", "Second", "B", "cm1", std::vector<std::string>{"p"}},
    });
}

// Puts the texts and a programme with two classes in place before a page opens. A test that needs
// a missing file, a delay or a loading programme changes these after construction and before
// open().
struct RecitationHarness : ScreenHarness {
    RecitationHarness() {
        served.files["recitations.json"] = recitation_texts();
        load_curriculum(testing::curriculum_json({LevelSpec{"cm1", "CM1", "primaire"}, LevelSpec{"ce2", "CE2", "primaire"}}));
    }
    // Looks the button up on the page at the time of the call, and needs it to be there because
    // the result is dereferenced. A Found kept from an earlier call stands for the older page,
    // which the lag tests rely on.
    Found know() { return *d.find_text("Je le sais"); }
    // What the page shows of the recitation, in one line.
    std::string state() {
        // Joins the heading, the counter and one mark for each chip, as in "Passage 2 — La
        // flatterie | 1/3 passages | sue vue -". The chip's state is read from its full class
        // string, so a change of styling gives " ?" and must be carried over here. The passage on
        // show reads "vue" even when it is already known, so after 3/3 the last chip is still
        // "vue".
        std::string out = d.find_text("Passage ")->text + " | " + d.find("main span.tabular-nums").text + " |";
        for (const Found& chip : d.find_all("main button[title]")) {
            const std::string cls = chip.attr("class").value_or("");
            out += cls == "h-8 rounded-full border border-or bg-or/15 px-2.5 font-medium text-xs"           ? " vue"
                   : cls == "h-8 rounded-full border border-or/50 bg-or/5 px-2.5 font-medium text-xs"       ? " sue"
                   : cls == "h-8 rounded-full border border-border bg-card px-2.5 font-medium text-muted-foreground text-xs"
                       ? " -"
                       : " ?";
        }
        if (d.has_text("✦ Tout le texte est à toi.")) out += " | à toi";
        return out;
    }
    // Sums up one text's entry in the notebook: the number of attempts, then "fait" if its key is
    // among the finished ones. The two are kept apart in the notebook, so a step that changes just
    // one of them shows up.
    std::string notebook(const std::string& key) {
        const auto& c = carnet.peek();
        const bool done = std::find(c.done.begin(), c.done.end(), key) != c.done.end();
        return std::to_string(attempts(key).size()) + (done ? " tentative(s), fait" : " tentative(s)");
    }
};

// Gives the single-page tests a harness as their own members. The table tests build a
// RecitationHarness in each turn of the loop instead, so no page or notebook carries over from one
// case to the next.
struct RecitationTest : ::testing::Test, RecitationHarness {};

// ---- The gate --------------------------------------------------------------------------------------

TEST_F(RecitationTest, WaitsForTheTextsOnlyAndNamesTheClassWhenTheProgrammeIsThere) {
    // The harness has already loaded a programme, so it is set back to its loading state. The
    // screen must then open on the texts alone.
    curriculum.set(LoadState<CurriculumDoc>{});
    // Holds the texts back for 300 ms of the driver's time, which advance(300) then lets pass.
    // Between the two only the waiting line may be shown.
    served.delays["recitations.json"] = 300;
    open("/classe/cm1/recitation/corbeau");
    EXPECT_EQ(d.find("p").text, "Chargement — la récitation…");  // the whole screen: no page yet
    EXPECT_TRUE(d.find_all("main").empty());
    d.advance(300);
    EXPECT_EQ(d.find("h1").text, "Le Corbeau et le Renard");
    // Without a programme the link falls back on the key from the address, "cm1". Once the
    // programme is there it takes the class's own name, "CM1".
    EXPECT_EQ(d.find("main a").text, "Classe de cm1");  // the programme is still loading
    EXPECT_EQ(d.find("main a").href, "/classe/cm1");
    // A programme that fails is treated like one still on its way: the text stays open and the
    // link keeps the key.
    curriculum.set(LoadState<CurriculumDoc>::failed("curriculum.json: HTTP 500"));
    d.run_until_idle();
    EXPECT_EQ(d.find("main a").text, "Classe de cm1");
    load_curriculum(testing::curriculum_json({LevelSpec{"cm1", "CM1", "primaire"}}));
    d.run_until_idle();
    EXPECT_EQ(d.find("main a").text, "Classe de CM1");
    EXPECT_TRUE(d.has_text("Récitation"));
    EXPECT_TRUE(d.has_text("Jean de La Fontaine"));
    EXPECT_TRUE(d.has_text("Dire le texte à voix haute à Ostrel arrive bientôt — en attendant, cache le passage et "
                           "récite-le pour toi."));
    d.click(d.find("main a"));
    EXPECT_EQ(d.path(), "/classe/cm1");
}

// Whatever the reason the text can't be shown, the outcome is the same: the class page opens and
// the notebook is left as it was. Only the programme and the address are needed for that page, so
// a broken texts file does not stop it.
TEST(RecitationGate, ATextThatTheClassDoesNotHaveSendsThePupilToTheClassPage) {
    struct Case {
        const char* what;
        const char* path;
        std::optional<std::string> file;
    };
    // The key and the class must both match exactly: "Corbeau" does not find "corbeau", and
    // "cigale" exists but under ce2. The last document lacks the author of its one record, so the
    // whole document is refused and the text it names is not found.
    const Case cases[] = {
        {"an unknown text", "/classe/cm1/recitation/fable", recitation_texts()},
        {"a text of another class", "/classe/cm1/recitation/cigale", recitation_texts()},
        {"a key in another case", "/classe/cm1/recitation/Corbeau", recitation_texts()},
        {"no texts file", "/classe/cm1/recitation/corbeau", std::nullopt},
        {"a file that is no texts document", "/classe/cm1/recitation/corbeau",
         std::string(R"({"texts":[{"key":"corbeau","title":"T","level":"cm1"}]})")},
    };
    // The notebook already holds the text as finished, with one attempt. Comparing against this
    // copy afterwards shows that a text gone from the file does not take its record with it.
    const Carnet before{{"cm1/francais/recitation/corbeau"},
                        {{"cm1/francais/recitation/corbeau", {LessonAttempt{"2026-01-01T00:00:00.000Z", 0, 3, {}}}}}};
    for (const Case& c : cases) {
        RecitationHarness h;
        h.carnet.set(before);
        // The constructor has already served a texts file, so the case without one has to erase
        // it.
        if (c.file) h.served.files["recitations.json"] = *c.file;
        else h.served.files.erase("recitations.json");
        h.open(c.path);
        EXPECT_EQ(h.d.path(), "/classe/cm1") << c.what;
        // The redirect replaces the address instead of adding to it: the recitation's path is
        // absent from the history. If it stayed there, going back from the class page would run
        // into the redirect again.
        EXPECT_EQ(h.d.runtime().history().entries(), (std::vector<std::string>{"/hall", "/classe/cm1"})) << c.what;
        EXPECT_EQ(h.d.find("h1").text, "Classe de CM1") << c.what;
        EXPECT_EQ(h.carnet.peek(), before) << c.what << ": nothing of the notebook is lost";
    }
}

// Both records match the key and the class, so the order in the file decides.
TEST_F(RecitationTest, OfTwoTextsWithOneKeyTheFirstOpens) {
    open("/classe/cm1/recitation/double");
    EXPECT_EQ(d.find("h1").text, "Premier");
}

// With no passages, nothing known out of nothing could pass for a finished text. The screen must
// therefore show neither counter nor end message, and leaving it must not write an attempt.
TEST_F(RecitationTest, ATextWithoutPassagesLeavesTheWayBackAndRecordsNothing) {
    open("/classe/cm1/recitation/vide");
    EXPECT_EQ(d.find("h1").text, "Sans passages");
    EXPECT_EQ(d.find("main a").text, "Classe de CM1");
    EXPECT_TRUE(d.find_all("main button").empty());
    EXPECT_FALSE(d.has_text("Tout le texte est à toi."));
    EXPECT_FALSE(d.has_text("0/0"));
    d.click(d.find("main a"));
    EXPECT_EQ(d.path(), "/classe/cm1");
    EXPECT_TRUE(carnet.peek().attempts.empty());
    EXPECT_TRUE(carnet.peek().done.empty());
}

// ---- Passages known -----------------------------------------------------------------------------

TEST(RecitationOrders, EachOrderOfPassagesAndTheNotebookAfterEachStep) {
    // One press and what must hold right after it. Checking after each step catches a wrong state
    // that a later press would cover up.
    struct Step {
        std::string action;  // "sait", or "puce N"
        std::string shown;
        // Counts only this step's scrolls. In the table a scroll comes with "sait" when it moves
        // on to another passage, and not with a chip or a press that stays on the last passage.
        std::size_t scrolls;  // scrolls to the top made by this step
        std::string notebook;
    };
    struct Case {
        const char* what;
        const char* texte;
        std::vector<Step> steps;
    };
    // "Je le sais" marks the passage on show and moves to the one right after it, known or not; on
    // the last it stays. In 3-1-2, passages 3 and 1 are known when passage 2 is declared: the
    // count goes from 2/3 to 3/3, the page moves to passage 3, and the attempt is recorded at that
    // press. Completion depends on the number known, not on reaching the end, so declaring passage
    // 3 at 2/3 records nothing. Once the text is complete, each further "sait" adds an attempt,
    // while a chip adds none.
    const Case cases[] = {
        {"1-2-3",
         "corbeau",
         {{"sait", "Passage 2 — La flatterie | 1/3 passages | sue vue -", 1, "0 tentative(s)"},
          {"sait", "Passage 3 — La morale | 2/3 passages | sue sue vue", 1, "0 tentative(s)"},
          {"sait", "Passage 3 — La morale | 3/3 passages | sue sue vue | à toi", 0, "1 tentative(s), fait"}}},
        {"3-1-2",
         "corbeau",
         {{"puce 3", "Passage 3 — La morale | 0/3 passages | - - vue", 0, "0 tentative(s)"},
          {"sait", "Passage 3 — La morale | 1/3 passages | - - vue", 0, "0 tentative(s)"},
          {"puce 1", "Passage 1 — Le fromage | 1/3 passages | vue - sue", 0, "0 tentative(s)"},
          {"sait", "Passage 2 — La flatterie | 2/3 passages | sue vue sue", 1, "0 tentative(s)"},
          {"sait", "Passage 3 — La morale | 3/3 passages | sue sue vue | à toi", 1, "1 tentative(s), fait"}}},
        {"the last passage while an earlier one is not known",
         "corbeau",
         {{"sait", "Passage 2 — La flatterie | 1/3 passages | sue vue -", 1, "0 tentative(s)"},
          {"puce 3", "Passage 3 — La morale | 1/3 passages | sue - vue", 0, "0 tentative(s)"},
          {"sait", "Passage 3 — La morale | 2/3 passages | sue - vue", 0, "0 tentative(s)"},
          {"puce 2", "Passage 2 — La flatterie | 2/3 passages | sue vue sue", 0, "0 tentative(s)"},
          {"sait", "Passage 3 — La morale | 3/3 passages | sue sue vue | à toi", 1, "1 tentative(s), fait"}}},
        {"a text of one passage",
         "chat",
         {{"sait", "Passage 1 — Le vœu | 1/1 passages | vue | à toi", 0, "1 tentative(s), fait"}}},
        {"every later press records one more attempt",
         "chat",
         {{"sait", "Passage 1 — Le vœu | 1/1 passages | vue | à toi", 0, "1 tentative(s), fait"},
          {"sait", "Passage 1 — Le vœu | 1/1 passages | vue | à toi", 0, "2 tentative(s), fait"},
          {"puce 1", "Passage 1 — Le vœu | 1/1 passages | vue | à toi", 0, "2 tentative(s), fait"},
          {"sait", "Passage 1 — Le vœu | 1/1 passages | vue | à toi", 0, "3 tentative(s), fait"}}},
    };
    for (const Case& c : cases) {
        RecitationHarness h;
        h.open(std::string("/classe/cm1/recitation/") + c.texte);
        const std::string key = std::string("cm1/francais/recitation/") + c.texte;
        EXPECT_TRUE(h.d.has_text("0/")) << c.what;
        for (const Step& step : c.steps) {
            // The harness counts scrolls from the start of the page, so the step's own share is
            // the difference from this value.
            const std::size_t before = h.scrolls();
            // For a chip, the number follows the five characters of "puce ": "puce 3" gives 3,
            // then index 2. With at(), a chip that is not on the page throws instead of reading
            // past the end.
            if (step.action == "sait") h.d.click(h.know());
            else h.d.click(h.d.find_all("main button[title]").at(std::stoul(step.action.substr(5)) - 1));
            EXPECT_EQ(h.state(), step.shown) << c.what << ", " << step.action;
            EXPECT_EQ(h.scrolls() - before, step.scrolls) << c.what << ", " << step.action;
            EXPECT_EQ(h.notebook(key), step.notebook) << c.what << ", " << step.action;
        }
        // The notebook holds the text's key once, and attempts without errors or time over every passage.
        const auto& done = h.carnet.peek().done;
        // The last case records three attempts for one text, yet its key may be listed once only.
        EXPECT_EQ(std::count(done.begin(), done.end(), key), 1) << c.what;
        // An attempt's total is the number of passages: 1 for "chat" and 3 for "corbeau".
        for (const LessonAttempt& a : h.attempts(key)) {
            EXPECT_EQ(a.errors, 0) << c.what;
            EXPECT_EQ(a.total, std::string(c.texte) == "chat" ? 1 : 3) << c.what;
            EXPECT_EQ(a.seconds, std::nullopt) << c.what;
            EXPECT_EQ(a.at, "2026-12-11T14:40:00.000Z") << c.what;
        }
        // From here the saved text is checked as well as the notebook in memory. The match needs
        // the key to come first in the "done" list, which holds because each case starts with a
        // new notebook.
        EXPECT_NE(h.saved_notebook().find("\"done\":[\"" + key + "\"]"), std::string::npos) << c.what;
        EXPECT_NE(h.saved_notebook().find("{\"at\":\"2026-12-11T14:40:00.000Z\",\"errors\":0,\"total\":"),
                  std::string::npos)
            << c.what;
        // An attempt without a time leaves the member out of the saved text altogether, rather
        // than writing it as null.
        EXPECT_EQ(h.saved_notebook().find("seconds"), std::string::npos) << c.what;
    }
}

// The end is announced: the status region is there, empty, from the first passage, and takes the
// message as the last passage is declared known.
TEST_F(RecitationTest, TheEndComesInAStatusRegionThatWasThereEmpty) {
    open("/classe/cm1/recitation/corbeau");
    // Each turn checks the region and then declares a passage. The region is thus seen empty at 0,
    // 1 and 2 known passages, and the third press fills it. A region added together with its
    // message might not be announced by a screen reader.
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(d.find_all("[role=status]").size(), 1u) << k;
        EXPECT_EQ(d.find("[role=status]").text, "") << k;
        EXPECT_EQ(d.find("[role=status]").node, d.find_all("[role=status]").front().node);
        d.click(know());
    }
    // The text of the region is read as one run, so its two sentences meet here without a space.
    EXPECT_EQ(d.find("[role=status]").text, "✦ Tout le texte est à toi.La récitation est notée dans ton carnet.");
}

TEST(RecitationFocus, EachPassageShownTakesTheFocusOnItsHeading) {
    // The same steps run on a page that keeps up and on one that lags by 2, since the focus must
    // end in the same place either way.
    for (const std::size_t lag : {0u, 2u}) {
        RecitationHarness t;
        t.open("/classe/cm1/recitation/corbeau");
        // Set after open(), so the first page is already shown before the lag begins.
        t.d.set_lag(lag);
        EXPECT_EQ(t.focused(), "Passage 1 — Le fromage");
        // Uses the keyboard because it leaves the focus on the pressed button. The screen then has
        // to move it to the new heading itself.
        ASSERT_TRUE(t.d.press_key(t.know()));
        t.d.catch_up();
        EXPECT_EQ(t.focused(), "Passage 2 — La flatterie") << lag;
        // Hidden and shown again, the passage keeps its heading: the focus stays on the button,
        // a new element for its new text, which a screen reader reads afresh.
        const Found hide = *t.d.find_text("Je le cache");
        ASSERT_TRUE(t.d.press_key(hide));
        t.d.catch_up();
        EXPECT_EQ(t.focused(), "Le revoir") << lag;
        // Comparing nodes shows that the button was replaced. The same element with a changed
        // label would also read "Le revoir" but keep its node.
        EXPECT_NE(t.d.focused()->node, hide.node) << lag;
        ASSERT_TRUE(t.d.press_key(t.d.find_all("main button[title]").back()));
        t.d.catch_up();
        EXPECT_EQ(t.focused(), "Passage 3 — La morale") << lag;
    }
}

TEST_F(RecitationTest, HidingBlursThePassageAndAChipOrTheNextPassageShowsItAgain) {
    open("/classe/cm1/recitation/corbeau");
    // Searches again at each call, so the class read is the one on the page after the latest click
    // and not one kept from before.
    const auto lines = [&] { return d.find("section div.text-lg"); };
    // The whole class string is compared, here and after hiding, so that hiding is seen to add
    // "blur-sm select-none" and change nothing else. The verses stay in the page; they are only
    // blurred and can't be selected.
    EXPECT_EQ(lines().attr("class"), "mt-4 flex flex-col gap-1.5 text-lg leading-relaxed");
    std::vector<std::string> paragraphs;
    for (const Found& p : d.find_all("section div.text-lg p")) paragraphs.push_back(p.text);
    EXPECT_EQ(paragraphs, (std::vector<std::string>{"Le fromage — vers 1", "Le fromage — vers 2"}));
    d.click_text("Je le cache");
    EXPECT_EQ(lines().attr("class"), "mt-4 flex flex-col gap-1.5 text-lg leading-relaxed blur-sm select-none");
    d.click_text("Le revoir");
    EXPECT_EQ(lines().attr("class"), "mt-4 flex flex-col gap-1.5 text-lg leading-relaxed");
    // Hidden once more, so that the chip has something to undo: opening a passage by its chip must
    // show it clear.
    d.click_text("Je le cache");
    const std::size_t before = scrolls();
    d.click(d.find_all("main button[title]").at(1));
    EXPECT_FALSE(lines().has_class("blur-sm"));
    EXPECT_TRUE(d.find_text("Je le cache"));
    EXPECT_EQ(scrolls(), before) << "a chip does not scroll";
    // The other way on from a hidden passage. Passage 2 is declared while blurred, and passage 3
    // must come up clear; only passage 2 is known, hence "- sue vue".
    d.click_text("Je le cache");
    d.click(know());
    EXPECT_EQ(state(), "Passage 3 — La morale | 1/3 passages | - sue vue");
    EXPECT_FALSE(lines().has_class("blur-sm"));
    std::vector<std::string> titles;
    // A chip shows only its number; the passage's title is in its title attribute. That attribute
    // is also what the selector "main button[title]" uses to tell chips from the other buttons.
    for (const Found& chip : d.find_all("main button[title]")) titles.push_back(chip.attr("title").value_or("") + " " + chip.text);
    EXPECT_EQ(titles, (std::vector<std::string>{"Le fromage 1", "La flatterie 2", "La morale 3"}));
}

// ---- The lagging page -----------------------------------------------------------------------------

TEST_F(RecitationTest, ASecondJeLeSaisNeverDeclaresAPassageThePupilDidNotSee) {
    open("/classe/cm1/recitation/corbeau");
    // A double click that reaches the program before it renders again.
    double_click(know());
    EXPECT_EQ(state(), "Passage 2 — La flatterie | 1/3 passages | sue vue -");
    // A page that lags: the pupil still sees passage 2 and presses twice, then once more on what
    // the page shows, a passage behind the program.
    d.set_lag(2);
    // Kept from the page that shows passage 2, so each press through it speaks for passage 2
    // however far the program has moved on. The first press makes it 2/3 and brings up passage 3;
    // the next two name a passage already known and change nothing. If a press counted for the
    // program's current passage, the second would declare passage 3 and record an attempt.
    const Found on_two = know();
    d.click(on_two);
    d.click(on_two);
    d.click(on_two);
    d.catch_up();
    d.set_lag(0);
    EXPECT_EQ(state(), "Passage 3 — La morale | 2/3 passages | sue sue vue");
    // No attempt yet: the repeated presses must not have completed the text.
    EXPECT_EQ(notebook("cm1/francais/recitation/corbeau"), "0 tentative(s)");
    // The last passage is declared only by a press on the page that shows it.
    d.click(know());
    EXPECT_EQ(state(), "Passage 3 — La morale | 3/3 passages | sue sue vue | à toi");
    EXPECT_EQ(notebook("cm1/francais/recitation/corbeau"), "1 tentative(s), fait");
}

TEST_F(RecitationTest, JeLeCacheClickedTwiceFromAPageThatHasNotShownTheFirstClickHidesOnce) {
    open("/classe/cm1/recitation/corbeau");
    d.set_lag(2);
    // The button asks for hiding, not for a change to the opposite state. Both clicks come from
    // the page where the passage was visible, so the second asks for what is already so; a plain
    // toggle would have shown the passage again.
    const Found hide = *d.find_text("Je le cache");
    d.click(hide);
    d.click(hide, 2);
    d.set_lag(0);
    d.catch_up();
    EXPECT_TRUE(d.find("section div.text-lg").has_class("blur-sm"));
    EXPECT_TRUE(d.find_text("Le revoir"));
}

TEST_F(RecitationTest, AChipAndAJeLeSaisFromAnOlderPageActOnWhatThatPageShowed) {
    open("/classe/cm1/recitation/corbeau");
    d.set_lag(2);
    // The chips and the button are taken together from the page that shows passage 1, before
    // either is pressed.
    const auto chips = d.find_all("main button[title]");
    const Found on_one = know();
    d.click(chips.at(2));  // the program shows passage 3; the page still passage 1
    d.click(on_one);       // the press was for passage 1
    d.catch_up();
    d.set_lag(0);
    // The press marks passage 1 and leads to passage 2, the one after it. Had it counted for
    // passage 3, the page would have stayed there with the third chip known.
    EXPECT_EQ(state(), "Passage 2 — La flatterie | 1/3 passages | sue vue -");
}

// ---- Content that is not what it should be -----------------------------------------------------

TEST(RecitationHostile, MarkupLongLinesAndManyPassagesAreShownAsText) {
    RecitationHarness h;
    std::string passages;
    // Ten thousand short passages, titled p0 to p9999 inside markup. The comma goes before each
    // one but the first, so the list can be placed after the long passage.
    for (int i = 0; i < 10'000; ++i)
        passages += std::string(i ? "," : "") + R"({"title":"<b>p)" + std::to_string(i) + R"(</b>","lines":["<i>l</i>"]})";
    const std::string line(100'000, 'y');
    h.served.files["recitations.json"] =
        R"({"texts":[{"key":"k","title":"<script>alert(1)</script>","author":"\"A\" & B","level":"cm1","passages":[)"
        R"({"title":"long","lines":[)" +
        testing::js(line) + "]}," + passages + "]}]}";
    h.open("/classe/cm1/recitation/k");
    EXPECT_EQ(h.d.find("h1").text, "<script>alert(1)</script>");
    EXPECT_TRUE(h.d.has_text("\"A\" & B"));
    EXPECT_TRUE(h.d.find_all("script").empty());
    EXPECT_EQ(h.d.find("section div.text-lg p").text, line);
    // The long passage comes first, so there are 10,001 chips. The last one is number 10001 and
    // carries the title p9999.
    EXPECT_EQ(h.d.find_all("main button[title]").size(), 10'001u);
    h.d.click(h.d.find_all("main button[title]").back());
    EXPECT_EQ(h.d.find_text("Passage ")->text, "Passage 10001 — <b>p9999</b>");
    EXPECT_EQ(h.d.find("section div.text-lg p").text, "<i>l</i>");
    // The title's tags were compared as text above; this makes sure they did not also become
    // elements.
    EXPECT_TRUE(h.d.find_all("main b").empty());
    h.d.click(h.know());
    // Declaring the last passage counts it alone, and the 10,000 before it stay unknown.
    EXPECT_EQ(h.d.find("main span.tabular-nums").text, "1/10001 passages");
}

}  // namespace
}  // namespace vorla
