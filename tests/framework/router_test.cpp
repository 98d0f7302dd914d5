#include <gtest/gtest.h>

#include "framework/runtime.h"
#include "framework/testing/driver.h"

namespace vorla::framework {
namespace {

using testing::Driver;

Node Page() {
    auto nav = use_navigator();
    return div({}, p({}, nav.path()),
               Link("/b", {.cls = "underline"}, "b"),
               button({.on_click = [nav] { nav.replace("/r"); }}, "remplacer"),
               button({.on_click = [] { run_script("window.scrollTo(0, 0);"); }}, "haut"));
}

TEST(RouterTest, LinksPushReplaceAndBackMoveThroughTheHistory) {
    Driver d;
    d.mount(component(Page));
    EXPECT_EQ(d.find("p").text, "/");
    EXPECT_EQ(d.find("a").attr("href"), "/b");
    d.click("a");  // the page reports the link, the runtime pushes it
    EXPECT_EQ(d.find("p").text, "/b");
    d.click_text("remplacer");
    EXPECT_EQ(d.runtime().history().entries(), (std::vector<std::string>{"/", "/r"}));
    EXPECT_TRUE(d.runtime().history().back());
    d.run_until_idle();
    EXPECT_EQ(d.find("p").text, "/");
    EXPECT_FALSE(d.runtime().history().back());
    d.follow("/c");  // pushing drops the entries after the current one
    EXPECT_EQ(d.runtime().history().entries(), (std::vector<std::string>{"/", "/c"}));
    for (std::string outside : {"https://exemple.fr/", "//exemple.fr/x", "javascript:alert(1)", ""}) d.follow(outside);
    EXPECT_EQ(d.runtime().history().entries(), (std::vector<std::string>{"/", "/c"}));
}

TEST(RouterTest, ALinkFollowedTwiceFromALaggingPageMakesOneEntry) {
    Driver d;
    d.mount(component(Page));
    d.set_lag(2);
    const auto link = d.find("a");
    d.click(link);
    d.click(link);  // the page still shows the link
    d.catch_up();
    EXPECT_EQ(d.runtime().history().entries(), (std::vector<std::string>{"/", "/b"}));
    d.back();
    EXPECT_EQ(d.path(), "/");
}

// A link with a click handler of its own: the handler runs as the link is followed, before the
// path is pushed, also when the link leads to the path already shown; from a lagging page the
// handler of the page the pupil saw is called.
struct Followed {
    std::vector<std::string> seen;  // the path each call of the handler saw
};
Followed* g_followed = nullptr;
Node LinkWithHandler() {
    auto nav = use_navigator();
    const auto count = use_signal(0);
    const std::string path = nav.path();
    return div({}, p({}, path + " " + std::to_string(count.read())),
               Link("/ici", {.on_click = [nav, count] {
                                 g_followed->seen.push_back(nav.path());
                                 count.set(count.peek() + 1);
                             }},
                    span({}, "suivre")),
               Link("/ailleurs", {}, "ailleurs"));
}

TEST(RouterTest, ALinksOwnClickHandlerRunsAsItIsFollowedEvenToThePathShown) {
    Followed followed;
    g_followed = &followed;
    Driver d;
    d.mount(component(LinkWithHandler));
    d.click_text("suivre");  // the text inside the link reaches the link
    EXPECT_EQ(d.find("p").text, "/ici 1");
    d.click_text("suivre");  // the same path again: no entry, the handler still runs
    EXPECT_EQ(d.find("p").text, "/ici 2");
    EXPECT_EQ(followed.seen, (std::vector<std::string>{"/", "/ici"}));
    EXPECT_EQ(d.runtime().history().entries(), (std::vector<std::string>{"/", "/ici"}));
    d.set_lag(2);
    const auto link = d.find_text("suivre");
    d.click_text("ailleurs");
    d.click(*link);  // the page still shows the link of the first page
    d.catch_up();
    EXPECT_EQ(followed.seen.size(), 3u);
    EXPECT_EQ(d.path(), "/ici");
    EXPECT_EQ(d.find("p").text, "/ici 3");
    g_followed = nullptr;
}

TEST(RouterTest, ScriptsGoOutWithTheNextPageEvenWhenNothingChanged) {
    Driver d;
    d.mount(component(Page));
    const auto shows = d.host().shows;
    d.click_text("haut");
    EXPECT_EQ(d.host().shows, shows + 1);
    EXPECT_EQ(d.host().scripts, (std::vector<std::string>{"window.scrollTo(0, 0);"}));
    d.click_text("haut");
    EXPECT_EQ(d.host().scripts, (std::vector<std::string>{"window.scrollTo(0, 0);", "window.scrollTo(0, 0);"}))
        << "each asked once, none again";
}

// ---- Between two screens -------------------------------------------------------------------------

// Screens of a small program: the first lists links under its heading (one of them only while
// `far` holds; none of them while `other` does), "/plein" fills after it shows, the others are a
// heading and a link back.
Signal<bool>* g_far = nullptr;
Signal<bool>* g_other = nullptr;
Signal<bool>* g_without_a = nullptr;  // the list without its link "a" (its link "retour" goes to /a too)

Task<int> filled_later() {
    co_await sleep(500);
    co_return 1;
}

Node Filling() {
    const auto filled = use_resource([] { return filled_later(); });
    if (!filled.value()) return div({.attrs = {{"aria-busy", "true"}}}, "Chargement");
    return div({}, h1({.attrs = {{"tabindex", "-1"}}}, "Plein"), Link("/a", {.id = "plus-bas"}, "plus bas"));
}

Node Screens() {
    auto nav = use_navigator();
    const std::string& path = nav.path();
    const auto title = [](const char* text) { return h1({.attrs = {{"tabindex", "-1"}}}, text); };
    if (path == "/") {
        if (g_other->read()) return div({}, title("Liste"), Link("/autre", {}, "autre"));
        const bool far = g_far->read();
        return div({}, Link("/a", {}, "retour"), title("Liste"), g_without_a->read() ? empty() : Link("/a", {}, "a"),
                   button({.id = "vers-b", .on_click = [nav] { nav.push("/b"); }}, "b"),
                   far ? Link("/loin", {}, "loin") : empty(), Link("/plein", {}, "plein"));
    }
    if (path == "/plein") return component(Filling);
    if (path == "/champ")
        return div({}, title("Champ"), input({.attrs = {{"aria-label", "Réponse"}, {"autofocus", ""}}}));
    return div({}, Link("/", {}, "liste"), title(path.c_str()),
               button({.on_click = [nav] { nav.replace("/remplace"); }}, "remplacer"));
}

struct ScreensTest : ::testing::Test {
    explicit ScreensTest(Node (*root)() = Screens) {
        g_far = &far;
        g_other = &other;
        g_without_a = &without_a;
        d.mount(component(root));
    }
    ~ScreensTest() override {
        g_far = nullptr;
        g_other = nullptr;
        g_without_a = nullptr;
    }
    // The focused element's text, or "nothing".
    std::string focused() const {
        const auto f = d.focused();
        return f ? f->tag + ":" + f->text : "nothing";
    }
    // Waits for the page the pupil sees to be the latest.
    void shown() { d.catch_up(); }
    // The pupil scrolls to y and presses Enter on control, which leads to another screen.
    void leave_by(const testing::Found& control, double y) {
        d.scroll(y);
        ASSERT_TRUE(d.press_key(control));
        shown();
    }
    void come_back() {
        d.back();
        shown();
    }
    // Where the page is scrolled, and what has the focus.
    std::pair<double, std::string> place() const { return {d.scroll_y(), focused()}; }

    Signal<bool> far{true};
    Signal<bool> other{false};  // the list shows other content, none of what it had
    Signal<bool> without_a{false};
    Driver d;
};

// The screens beside a dialog that lives across them, as an assistant's does.
Node ScreensBesideADialog() {
    return div({}, component(Screens),
               div({.attrs = {{"role", "dialog"}, {"aria-label", "Aide"}}},
                   input({.attrs = {{"aria-label", "Question"}}, .on_input = [](const std::string&) {}})));
}

TEST_F(ScreensTest, ANewScreenOpensAtItsTopWithTheFocusOnItsHeadingAndBackBringsTheOldOneAsItWasLeft) {
    using Place = std::pair<double, std::string>;
    for (const std::size_t lag : {0u, 2u}) {
        SCOPED_TRACE(lag);
        d.follow("/");
        shown();
        d.set_lag(lag);
        // Followed by a link: the link's target finds it again, and which of its links it was.
        leave_by(*d.find_text("a"), 420);
        EXPECT_EQ(d.path(), "/a");
        EXPECT_EQ(place(), (Place{0, "h1:/a"}));
        d.scroll(90);
        come_back();
        EXPECT_EQ(place(), (Place{420, "a:a"}));
        // Left from a button: its id finds it. A replace is a new screen too; Back goes to the
        // entry before it.
        leave_by(d.find("#vers-b"), 300);
        EXPECT_EQ(place(), (Place{0, "h1:/b"}));
        leave_by(*d.find_text("remplacer"), 50);
        EXPECT_EQ(d.path(), "/remplace");
        EXPECT_EQ(place(), (Place{0, "h1:/remplace"}));
        come_back();
        EXPECT_EQ(place(), (Place{300, "button:b"}));
        // The screen comes back without what the pupil came through: while what he saw is still on
        // it, its scroll and its heading, never a look-alike of the control left (the other link to
        // /a, named otherwise); with nothing of it, its top and its heading.
        for (auto [through, y, changed, to, expected] :
             {std::tuple{"loin", 700.0, &far, false, Place{700, "h1:Liste"}},
              std::tuple{"a", 420.0, &without_a, true, Place{420, "h1:Liste"}},
              std::tuple{"loin", 700.0, &other, true, Place{0, "h1:Liste"}}}) {
            SCOPED_TRACE(through);
            leave_by(*d.find_text(through), y);
            changed->set(to);
            come_back();
            EXPECT_EQ(place(), expected);
            changed->set(!to);
            d.run_until_idle();
            shown();
        }
        // Left with the focus on nothing: its scroll back, the focus on its heading.
        d.host().page.press_focus(nullptr);  // a press beside every control
        d.scroll(260);
        d.follow("/b");
        shown();
        come_back();
        EXPECT_EQ(place(), (Place{260, "h1:Liste"}));
        d.set_lag(0);
    }
}

struct ScreensBesideADialogTest : ScreensTest {
    ScreensBesideADialogTest() : ScreensTest(ScreensBesideADialog) {}
};

TEST_F(ScreensBesideADialogTest, ADialogThatOutlivesTheScreenKeepsTheFocusThroughEveryChange) {
    for (const std::size_t lag : {0u, 2u}) {
        SCOPED_TRACE(lag);
        d.follow("/");
        shown();
        d.set_lag(lag);
        const testing::Found field = d.find("input[aria-label=Question]");
        ASSERT_TRUE(d.focus(field));
        d.input(field, "abc");
        // A new screen with a heading, one that gives its own field the focus as it shows, and Back.
        for (const char* to : {"/b", "/champ"}) {
            d.follow(to);
            shown();
            EXPECT_EQ(d.path(), to);
            EXPECT_EQ(focused(), "input:") << to;
            EXPECT_EQ(d.focused()->node, field.node) << to;
        }
        come_back();
        EXPECT_EQ(d.path(), "/b");
        EXPECT_EQ(d.focused()->node, field.node);
        d.set_lag(0);
    }
}

TEST_F(ScreensTest, AScreenThatFillsAfterItShowsGetsItsPlaceBackOnceItIsWhole) {
    for (const bool pupil_moves : {false, true}) {
        SCOPED_TRACE(pupil_moves);
        d.follow("/plein");
        d.advance(500);
        ASSERT_TRUE(d.find_text("plus bas"));
        d.scroll(1200);
        ASSERT_TRUE(d.press_key(*d.find_text("plus bas")));
        EXPECT_EQ(focused(), "h1:/a");
        d.back();  // the screen fills again, from its start
        ASSERT_FALSE(d.find_text("plus bas"));
        EXPECT_EQ(focused(), "nothing") << "no control of the screen left is kept";
        if (pupil_moves) d.scroll(10);
        d.advance(499);
        EXPECT_FALSE(d.find_text("plus bas"));
        d.advance(1);
        EXPECT_EQ(d.scroll_y(), pupil_moves ? 10 : 1200) << "its place once whole, unless the pupil scrolled";
        EXPECT_EQ(focused(), "a:plus bas");
    }
}

}  // namespace
}  // namespace vorla::framework
