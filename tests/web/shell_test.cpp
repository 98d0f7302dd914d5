#include <gtest/gtest.h>

#include "framework/runtime.h"
#include "framework/testing/driver.h"
#include "web/screens/screens.h"

namespace vorla {
namespace {

using namespace framework;
using framework::testing::Driver;

// Stand-in screens with state of their own, to see which instance the outlet keeps.
Node counted(std::string label) {
    // read() in the text makes the screen render again when the count changes; the handler needs
    // only the present value and uses peek().
    auto clicks = use_signal(0);
    return section({.on_click = [clicks] { clicks.set(clicks.peek() + 1); }},
                   label + " " + std::to_string(clicks.read()));
}
Node TestHall() { return counted("hall"); }
Node TestClasse(const ClasseProps& p) { return counted("classe " + p.level); }
Node TestLecon(const LeconProps& p) { return counted("lecon " + p.level + "/" + p.subject + "/" + p.code); }
Node TestAssistant() { return aside({}, "ostrel"); }

ScreenTable test_screens() {
    ScreenTable t = default_screens();
    t.hall = TestHall;
    t.classe = TestClasse;
    t.lecon = TestLecon;
    t.assistant = TestAssistant;
    return t;
}

struct ShellTest : ::testing::Test {
    ShellTest() { d.mount(routed_root(test_screens())); }
    Driver d;
};

TEST_F(ShellTest, StartsOnTheHallWithoutAnEntryForTheRoot) {
    EXPECT_EQ(d.path(), "/hall");
    // The root path is replaced by the hall, not kept under it, so there is one entry and back()
    // has nowhere to go.
    EXPECT_EQ(d.runtime().history().entries(), (std::vector<std::string>{"/hall"}));
    EXPECT_FALSE(d.runtime().history().back());
    // The screen comes first, the assistant after it, with no element of the shell around them.
    EXPECT_EQ(d.html(), "<section data-on-click=\"" + d.find("section").click_handler +
                            "\">hall 0</section><aside>ostrel</aside>");
}

TEST_F(ShellTest, UnknownPathsReplaceThemselvesWithTheHall) {
    for (std::string path : {"/classe", "/nulle/part", "/hall//"}) {
        d.follow(path);
        EXPECT_EQ(d.path(), "/hall") << path;
        EXPECT_EQ(d.find("section").text, "hall 0");
    }
    // One entry from the mount and one for each followed path make four. Had the hall been pushed
    // over an unknown path, that path would still be listed.
    EXPECT_EQ(d.runtime().history().entries(), (std::vector<std::string>{"/hall", "/hall", "/hall", "/hall"}));
}

TEST_F(ShellTest, AScreenKeepsItsStateAcrossRoutesOfItsVariantOnly) {
    d.follow("/classe/cm1/maths/lecon/a");
    d.click("section");
    EXPECT_EQ(d.find("section").text, "lecon cm1/maths/a 1");
    d.follow("/classe/cm1/maths/lecon/b");
    EXPECT_EQ(d.find("section").text, "lecon cm1/maths/b 1");  // same screen, new props
    d.follow("/classe/cm1");
    EXPECT_EQ(d.find("section").text, "classe cm1 0");
    d.click("section");
    d.follow("/classe/ce2");
    EXPECT_EQ(d.find("section").text, "classe ce2 1");
    // back() only tells whether there was an entry to return to; the screen changes once the loop
    // has run. The first step goes from ce2 to cm1 within one variant, so the count stays 1. The
    // second returns to the lecon that showed 1 when it was left, and it starts again at 0.
    EXPECT_TRUE(d.runtime().history().back());
    d.run_until_idle();
    EXPECT_EQ(d.find("section").text, "classe cm1 1");
    EXPECT_TRUE(d.runtime().history().back());
    d.run_until_idle();
    EXPECT_EQ(d.find("section").text, "lecon cm1/maths/b 0");  // another variant: a new screen
}

TEST(SmallScreensTest, PanneAndPatience) {
    Driver d;
    // An empty reason still draws its paragraph, so the layout of the failure screen does not
    // depend on the text.
    d.mount(fragment({component(Panne, PanneProps{""}), component(Patience, PatienceProps{"les exercices"})}));
    EXPECT_EQ(d.html(),
              "<div class=\"mx-auto flex w-full max-w-2xl flex-col items-center gap-3 px-6 py-24 text-center\">"
              "<p class=\"font-semibold\">Le contenu n'a pas pu être chargé.</p>"
              "<p class=\"text-muted-foreground text-sm\"></p>"
              "<a class=\"text-sm underline underline-offset-4\" href=\"/hall\">Réessayer</a></div>"
              "<div class=\"mx-auto flex w-full max-w-4xl flex-col items-center gap-3 px-6 py-24\" aria-busy=\"true\">"
              "<p class=\"text-muted-foreground text-sm\">Chargement — les exercices…</p></div>");
}

// Content that failed once stays failed: every screen that needs it shows the failure screen.
Node FailedHall() { return component(Panne, PanneProps{"curriculum.json: boom"}); }
Node FailedClasse(const ClasseProps&) { return component(Panne, PanneProps{"lessons.json: missing"}); }

TEST(RetryTest, TheRetryLinkPushesTheHallWhichShowsTheFailureAgain) {
    ScreenTable t = test_screens();
    t.hall = FailedHall;
    t.classe = FailedClasse;
    Driver d;
    d.mount(routed_root(t));
    d.follow("/classe/cm1");
    EXPECT_EQ(d.find("p.text-muted-foreground").text, "lessons.json: missing");
    d.click_text("Réessayer");
    EXPECT_EQ(d.path(), "/hall");
    // The link adds a third entry instead of stepping back to the first, so the failed classe
    // stays in the history.
    EXPECT_EQ(d.runtime().history().entries(), (std::vector<std::string>{"/hall", "/classe/cm1", "/hall"}));
    EXPECT_EQ(d.find("p.text-muted-foreground").text, "curriculum.json: boom");
    EXPECT_EQ(d.find("aside").text, "ostrel");
}

}  // namespace
}  // namespace vorla
