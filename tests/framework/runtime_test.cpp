/*
 * Checks the runtime's rendering rules on small components: escaping, handlers, state kept across
 * renders, contexts, effects and hook order. A test mounts a component in a Driver, acts on the
 * page or writes a signal, then reads the HTML, the log or the error reports. After a direct write
 * to a signal a test calls run_until_idle() before it reads the result, while the driver's click,
 * input and fire run the loop themselves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/runtime.h"
#include "framework/testing/driver.h"

namespace vorla::framework {
namespace {

using testing::Driver;

// Logs shared by the test components; reset by each fixture.
std::vector<std::string> g_log;

struct Fixture : ::testing::Test {
    Fixture() { g_log.clear(); }
    Driver d;
};

// --- rendering, escaping, raw inserts, handlers ---------------------------------------------------

Node Counter() {
    auto count = use_signal(0);
    // The read() in the render ties the component to the signal, so that a write renders it again;
    // the handler needs just the current value and takes it with peek().
    return button({.cls = "rounded-md px-3 py-2", .on_click = [count] { count.set(count.peek() + 1); }},
                  std::to_string(count.read()));
}

using RenderTest = Fixture;

TEST_F(RenderTest, ClickReRendersOnTheNextIdleTurnAndOldHandlerIdsAreDropped) {
    d.mount(component(Counter));
    const auto first = d.find("button");
    EXPECT_EQ(first.text, "0");
    // Sent to the runtime itself because the driver's click and fire also run the loop, which
    // would hide the state between the event and the render.
    d.runtime().dispatch(PageEvent{.kind = PageEvent::Kind::Click, .handler = first.click_handler});
    EXPECT_EQ(d.find("button").text, "0");  // nothing before the idle turn
    d.run_until_idle();
    const auto second = d.find("button");
    EXPECT_EQ(second.text, "1");
    EXPECT_NE(second.click_handler, first.click_handler);
    // No lag is set here, so the older id is ignored; a page made to lag still reaches its older
    // handler, as LatestTest relies on.
    d.fire(PageEvent{.kind = PageEvent::Kind::Click, .handler = first.click_handler});  // older render
    d.fire(PageEvent{.kind = PageEvent::Kind::Click, .handler = "h999999"});          // never existed
    EXPECT_EQ(d.find("button").text, "1");
    d.click(d.find("button"));
    EXPECT_EQ(d.html(), "<button class=\"rounded-md px-3 py-2\" data-on-click=\"" + d.find("button").click_handler +
                            "\">2</button>");
}

struct Hostile {
    std::string text;
    bool operator==(const Hostile&) const = default;
};

Node Escaping(const Hostile& h) {
    // The same text goes into two attributes and the content, since the two places escape
    // differently. The first raw insert is unclosed: inside the page's HTML it would swallow what
    // follows.
    return fragment({div({.id = h.text, .attrs = {{"title", h.text}}}, h.text),
                     raw_html("div", {.cls = "figure"}, "<svg><b>broken"), raw_html("span", {}, "<i>2</i>")});
}

TEST_F(RenderTest, TextAndAttributesAreEscapedAndRawInsertsGoAside) {
    const std::string h_text = "<a href=\"x\">'&'</a>";
    d.mount(component(Escaping, Hostile{h_text}));
    // Quotes and apostrophes are escaped in attributes but left as they are in text. An element
    // with raw content stays empty in the HTML and carries the key under which the host holds that
    // content.
    EXPECT_EQ(d.html(),
              "<div id=\"&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;\" "
              "title=\"&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;\">&lt;a href=\"x\"&gt;'&amp;'&lt;/a&gt;</div>"
              "<div class=\"figure\" data-raw=\"1.0\"></div><span data-raw=\"1.1\"></span>");
    // Named by their owner (component 1) and their place among its inserts.
    EXPECT_EQ(d.host().page.raws(), (std::map<std::string, std::string>{{"1.0", "<svg><b>broken"}, {"1.1", "<i>2</i>"}}));
    EXPECT_EQ(d.find("div[title]").text, h_text);  // the driver sees the unescaped text
    EXPECT_EQ(d.find("div[title]").attr("id"), h_text);
}

Node Fields() {
    auto value = use_signal(std::string("x"));
    auto sent = use_signal(std::string());
    return form({.on_submit = [sent](const FormValues& f) { sent.set(f.at(0).first + "=" + f.at(0).second); }},
                input({.attrs = {{"name", "answer"}, {"value", value.read()}},
                       .on_input = [value](const std::string& v) { value.set(v); }}),
                input({.attrs = {{"name", "cleared"}, {"value", ""}}, .force_value = true}),
                button({.attrs = {{"type", "submit"}}}, "Valider"), p({}, sent.read()));
}

TEST_F(RenderTest, InputAndSubmitReachTheirHandlersAndForcedFieldsAreMarked) {
    d.mount(component(Fields));
    // The typed text goes through on_input into the signal and comes back as the value attribute
    // of the next render.
    d.input(d.find("input[name=answer]"), "42");
    EXPECT_EQ(d.find("input[name=answer]").attr("value"), "42");
    d.click_text("Valider");  // a submit button submits its form
    EXPECT_EQ(d.find("form p").text, "answer=42");
    EXPECT_FALSE(d.find("input[name=answer]").attr("data-force-value"));
    EXPECT_NE(d.html().find("name=\"cleared\" value=\"\" data-force-value=\"\""), std::string::npos);
}

TEST_F(RenderTest, SelectorsFindByTagIdClassAndAttribute) {
    d.mount(fragment({div({.id = "a", .cls = "box big"}, span({.attrs = {{"data-k", "1"}}}, "un")),
                      div({.cls = "box"}, span({.attrs = {{"data-k", "2"}}}, "deux"))}));
    EXPECT_EQ(d.find_all("div").size(), 2u);
    EXPECT_EQ(d.find_all(".box").size(), 2u);
    EXPECT_EQ(d.find_all("div.box.big").size(), 1u);
    EXPECT_EQ(d.find("#a span").text, "un");
    EXPECT_EQ(d.find("[data-k=2]").text, "deux");
    EXPECT_EQ(d.find_all("[data-k]").size(), 2u);
    // An element with data-k=2 exists, but under the other box, so the descendant search comes
    // back empty; find() would throw instead.
    EXPECT_TRUE(d.find_all(".big [data-k=2]").empty());
    EXPECT_EQ(d.find_text("deux")->tag, "span");
    EXPECT_THROW(d.find("section"), std::runtime_error);
}

// --- props, positions, keys --------------------------------------------------------------------

struct Label {
    std::string text;
    bool operator==(const Label&) const = default;
};

// Logs its renders, which is how the test tells a skipped child from one that rendered to the same
// HTML. The number after the colon is state of the instance, not part of the props.
Node Child(const Label& l) {
    g_log.push_back("child " + l.text);
    auto own = use_signal(0);
    return span({.on_click = [own] { own.set(own.peek() + 1); }}, l.text + ":" + std::to_string(own.read()));
}

struct ParentState {
    Signal<int> unrelated{0};
    Signal<std::string> label{std::string("a")};
    Signal<bool> swap{false};
};
ParentState* g_parent = nullptr;

Node Parent() {
    auto& s = *g_parent;
    // The value is thrown away: reading it is what makes a write to unrelated render the parent
    // while the children's props stay equal.
    s.unrelated.read();
    std::vector<Node> items;
    items.push_back(component(Child, Label{"k1"}, "one"));
    items.push_back(component(Child, Label{"k2"}, "two"));
    if (s.swap.read()) std::swap(items[0], items[1]);
    return div({}, component(Child, Label{s.label.read()}), fragment(std::move(items)));
}

using ReconcileTest = Fixture;

// A click gives a:1, and the new label then shows b:1, so new props reach the same instance. After
// the swap k1 keeps its 1 in the last place and k2 still has 0.
TEST_F(ReconcileTest, ChildrenWithEqualPropsAreNotReRenderedAndKeepState) {
    ParentState s;
    g_parent = &s;
    d.mount(component(Parent));
    EXPECT_EQ(g_log, (std::vector<std::string>{"child a", "child k1", "child k2"}));
    d.click(d.find_all("span")[0]);
    EXPECT_EQ(d.find_all("span")[0].text, "a:1");
    g_log.clear();
    s.unrelated.set(1);
    d.run_until_idle();
    EXPECT_TRUE(g_log.empty());  // the parent rendered, no child did
    s.label.set("b");
    d.run_until_idle();
    EXPECT_EQ(g_log, (std::vector<std::string>{"child b"}));
    EXPECT_EQ(d.find_all("span")[0].text, "b:1");  // same instance, new props
    // Keyed children follow their key when they move.
    d.click(d.find_all("span")[1]);
    EXPECT_EQ(d.find_all("span")[1].text, "k1:1");
    s.swap.set(true);
    d.run_until_idle();
    EXPECT_EQ(d.find_all("span")[1].text, "k2:0");
    EXPECT_EQ(d.find_all("span")[2].text, "k1:1");
}

// --- contexts ------------------------------------------------------------------------------------

struct Theme {
    std::string name;
};

Node ThemeReader() { return span({}, use_context<Theme>().name); }

Node ThemeProvider() {
    provide_context(Theme{"sombre"});
    return div({}, use_context<Theme>().name, component(ThemeReader));
}

// The second driver has a tree of its own without a provider. Its render fails, which leaves the
// page empty and adds a report instead of throwing out of mount.
TEST(ContextTest, SeenByTheProviderAndBelowButNotBeside) {
    Driver d;
    d.mount(component(ThemeProvider));
    EXPECT_EQ(d.html(), "<div>sombre<span>sombre</span></div>");
    Driver other;
    other.mount(component(ThemeReader));
    EXPECT_EQ(other.html(), "");
    ASSERT_EQ(other.reports().size(), 1u);
    EXPECT_THAT(other.reports()[0], ::testing::HasSubstr("no context provided"));
}

// --- effects, drop hooks, writes during render ----------------------------------------------------

struct Shared {
    Signal<int> watched{0};
    Signal<bool> shown{true};
};
Shared* g_shared = nullptr;

// The copied signal shares its state with the one in g_shared, so the test's writes reach the
// effect. The render itself does not read watched; the effect does.
Node Watcher() {
    auto watched = g_shared->watched;
    // Returns the cleanup, which runs before the next run and at unmount, there ahead of the drop
    // hook. It captures v by value, so it names the value its own run saw.
    use_effect([watched]() -> std::function<void()> {
        const int v = watched.read();
        g_log.push_back("run " + std::to_string(v));
        return [v] { g_log.push_back("cleanup " + std::to_string(v)); };
    });
    use_drop([] { g_log.push_back("drop"); });
    return span({}, "w");
}

Node Host() { return g_shared->shown.read() ? component(Watcher) : empty(); }

using EffectTest = Fixture;

TEST_F(EffectTest, RunsAfterRenderReRunsOnWhatItReadAndCleansUpAtUnmount) {
    Shared s;
    g_shared = &s;
    d.mount(component(Host));
    EXPECT_EQ(g_log, (std::vector<std::string>{"run 0"}));
    s.watched.set(1);
    d.run_until_idle();
    s.watched.set(2);
    d.run_until_idle();
    EXPECT_EQ(g_log, (std::vector<std::string>{"run 0", "cleanup 0", "run 1", "cleanup 1", "run 2"}));
    g_log.clear();
    s.shown.set(false);
    d.run_until_idle();
    EXPECT_EQ(g_log, (std::vector<std::string>{"cleanup 2", "drop"}));
    EXPECT_EQ(d.html(), "");
    g_log.clear();
    s.watched.set(3);  // an unmounted effect never runs again
    d.run_until_idle();
    EXPECT_TRUE(g_log.empty());
}

Node WritesDuringRender() {
    auto n = use_signal(0);
    const int seen = n.read();
    g_log.push_back("render " + std::to_string(seen));
    // The bound ends the chain: without it each render would ask for another and the loop would
    // never go idle.
    if (seen < 2) {
        n.set(seen + 1);
        g_log.push_back("peek " + std::to_string(n.peek()));  // not applied yet
    }
    return span({}, std::to_string(seen));
}

TEST_F(EffectTest, WritesDuringARenderApplyAfterItAndRenderOnTheNextIdleTurn) {
    // Mounted through the runtime so that the first render can be checked before the loop turns.
    d.runtime().mount(component(WritesDuringRender));
    EXPECT_EQ(g_log, (std::vector<std::string>{"render 0", "peek 0"}));
    EXPECT_EQ(d.html(), "<span>0</span>");
    d.loop().run_until_idle();
    EXPECT_EQ(g_log, (std::vector<std::string>{"render 0", "peek 0", "render 1", "peek 1", "render 2"}));
    EXPECT_EQ(d.html(), "<span>2</span>");
    EXPECT_EQ(d.host().shows, 3u);
}

// The first render stops after one hook; later ones add a string and a number. The number is a
// double until the text is "mauvais", then an int, which puts another type at the third position.
Node LateHooks() {
    auto ready = use_signal(false);
    if (!ready.read()) return button({.on_click = [ready] { ready.set(true); }}, "attendre");
    auto later = use_signal(std::string("plus tard"));
    if (later.peek() == "mauvais") use_signal(1);
    else use_signal(2.5);
    return button({.on_click = [later] { later.set("mauvais"); }}, later.read());
}

// --- the latest render's values for handlers ----------------------------------------------------

struct LabelProps {
    std::string label;
    bool operator==(const LabelProps&) const = default;
};

// latest is a holder that later renders bring up to date, rendered a plain copy frozen with the
// handler; the log line shows both.
Node Labelled(const LabelProps& p) {
    const auto latest = use_latest(p.label);
    const std::string rendered = p.label;
    return button({.on_click = [latest, rendered] { g_log.push_back(rendered + " -> " + *latest); }}, p.label);
}

Signal<std::string>* g_label = nullptr;
Node LabelParent() { return component(Labelled, LabelProps{g_label->read()}); }

using LatestTest = Fixture;

// The page lags, so the click carries the id from the render of "a". That older handler has its
// own copy, "a", but reads "b" through latest.
TEST_F(LatestTest, AHandlerOfAnOlderRenderReadsTheLatestRendersValue) {
    Signal<std::string> label(std::string("a"));
    g_label = &label;
    d.mount(component(LabelParent));
    d.set_lag(2);
    const auto first = d.find("button");
    label.set("b");
    d.run_until_idle();
    d.click(first);  // the page still shows the render of "a"
    EXPECT_EQ(g_log, (std::vector<std::string>{"a -> b"}));
}

TEST(HookOrderTest, LaterHooksMayStartLateButAPositionNeverChangesType) {
    Driver d;
    d.mount(component(LateHooks));
    d.click("button");
    EXPECT_EQ(d.find("button").text, "plus tard");
    d.click("button");
    EXPECT_EQ(d.find("button").text, "plus tard") << "the failed render keeps the previous output";
    ASSERT_EQ(d.reports().size(), 1u);
    EXPECT_THAT(d.reports()[0], ::testing::HasSubstr("hooks in another order"));
}

}  // namespace
}  // namespace vorla::framework
