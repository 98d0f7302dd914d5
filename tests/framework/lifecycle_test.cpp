// Effects and resources that follow props, renders that throw, and what happens when components go.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/runtime.h"
#include "framework/testing/driver.h"

namespace vorla::framework {
namespace {

using testing::Driver;

std::vector<std::string> g_log;

// --- props seen by effects and resources ----------------------------------------------------------

Task<std::string> load_lesson(std::string code) {
    co_await sleep(20);
    co_return "contenu " + code;
}

struct LessonProps {
    std::string code;
    bool operator==(const LessonProps&) const = default;
};

// The resource and the effect are both keyed on props.code, so a new code starts a new load and
// swaps the effect, while an equal one leaves both alone. Until the current code's load returns,
// the paragraph shows "…".
Node Lesson(const LessonProps& props) {
    auto content = use_resource_on(props.code, [](const std::string& code) { return load_lesson(code); });
    use_effect_on(props.code, [](const std::string& code) {
        g_log.push_back("ouvre " + code);
        // The returned lambda is the cleanup and runs before the effect's next body: going from a
        // to b logs "ferme a", then "ouvre b".
        return [code] { g_log.push_back("ferme " + code); };
    });
    const auto& c = content.value();
    return div({}, h1({}, "Leçon " + props.code), p({}, c ? *c : std::string("…")));
}

Node LessonRoute() {
    auto nav = use_navigator();
    // substr(1) drops the leading slash, "/a" giving "a"; an empty path would throw. Lesson has no
    // key here, so a new path reaches the same instance as changed props.
    return component(Lesson, LessonProps{nav.path().substr(1)});
}

TEST(PropsTest, AScreenKeptAcrossTwoLessonsLoadsAndOpensTheSecond) {
    g_log.clear();
    Driver d;
    d.runtime().history().replace("/a");
    d.mount(component(LessonRoute));
    d.advance(20);
    EXPECT_EQ(d.find("p").text, "contenu a");
    d.follow("/b");
    EXPECT_EQ(d.find("h1").text, "Leçon b");
    d.advance(20);
    EXPECT_EQ(d.find("p").text, "contenu b") << "the resource followed the props";
    EXPECT_EQ(g_log, (std::vector<std::string>{"ouvre a", "ferme a", "ouvre b"}));
    // Props equal to the previous ones run nothing again.
    d.follow("/b");
    d.advance(20);
    EXPECT_EQ(g_log.size(), 3u);
}

// a's load starts at 0 and is due at 20; b's starts at 10 and is due at 30. The "…" still shown at
// 20 proves that a's result was dropped.
TEST(PropsTest, ARunStillPendingWhenThePropsChangeWritesNothing) {
    Driver d;
    d.runtime().history().replace("/a");
    d.mount(component(LessonRoute));
    d.advance(10);
    d.follow("/b");  // a's load is half-way
    d.advance(10);
    EXPECT_EQ(d.find("p").text, "…");
    d.advance(10);
    EXPECT_EQ(d.find("p").text, "contenu b");
}

// --- renders that throw ----------------------------------------------------------------------

Signal<bool>* g_broken = nullptr;

Node Child() {
    auto clicks = use_signal(0);
    return button({.on_click = [clicks] { clicks.set(clicks.peek() + 1); }}, "enfant " + std::to_string(clicks.read()));
}

// The throw stands after use_signal but before clicks.read(), so a failed render depends on
// g_broken alone. Reading clicks first would make the later parent click render again and add a
// second report.
Node Fragile() {
    auto clicks = use_signal(0);
    if (g_broken->read()) throw std::runtime_error("contenu illisible");
    return div({}, button({.on_click = [clicks] { clicks.set(clicks.peek() + 1); }}, "parent " + std::to_string(clicks.read())),
               component(Child));
}

TEST(RenderFailureTest, KeepsThePreviousOutputAndHandlersAndReportsOnce) {
    Signal<bool> broken{false};
    g_broken = &broken;
    Driver d;
    d.mount(component(Fragile));
    const std::string before = d.html();
    broken.set(true);
    d.run_until_idle();
    EXPECT_EQ(d.html(), before);
    ASSERT_EQ(d.reports().size(), 1u);
    EXPECT_THAT(d.reports()[0], ::testing::HasSubstr("contenu illisible"));
    // The child, which the failed render did not give again, is still there and answers.
    d.click_text("enfant 0");
    EXPECT_TRUE(d.has_text("enfant 1"));
    // The parent's own handler still runs (its failed render read no count, so none follows).
    d.click_text("parent 0");
    EXPECT_EQ(d.reports().size(), 1u);
    broken.set(false);
    d.run_until_idle();
    // The click made while renders failed was stored in the signal, so the first good render shows
    // 1.
    EXPECT_TRUE(d.has_text("parent 1"));
    EXPECT_TRUE(d.has_text("enfant 1"));
}

Node FailsFirst() { throw std::logic_error("jamais rendu"); }

Node Around() {
    auto clicks = use_signal(0);
    use_effect([] { throw std::runtime_error("effet cassé"); });
    return div({}, component(FailsFirst),
               button({.on_click = [clicks] {
                           // The count is set before the throw, so the test can check that the
                           // update survives a failing handler.
                           clicks.set(clicks.peek() + 1);
                           throw std::runtime_error("gestionnaire cassé");
                       }},
                      std::to_string(clicks.read())));
}

TEST(RenderFailureTest, NothingThrownInAComponentEscapesIntoTheLoop) {
    Driver d;
    EXPECT_NO_THROW(d.mount(component(Around)));
    // FailsFirst has no earlier output to keep, so it adds nothing to the div. The handler's id is
    // read back from the page rather than written out.
    EXPECT_EQ(d.html(), "<div><button data-on-click=\"" + d.find("button").click_handler + "\">0</button></div>");
    EXPECT_NO_THROW(d.click("button"));
    EXPECT_EQ(d.find("button").text, "1");
    EXPECT_THAT(d.reports(), ::testing::ElementsAre(::testing::HasSubstr("jamais rendu"), ::testing::HasSubstr("effet cassé"),
                                                    ::testing::HasSubstr("gestionnaire cassé")));
}

// --- going ------------------------------------------------------------------------------------

Task<void> save_later(std::string what) {
    co_await sleep(5);
    g_log.push_back("enregistré " + what);
}

struct NamedProps {
    std::string name;
    bool operator==(const NamedProps&) const = default;
};

Node Saver(const NamedProps& p) {
    // The name is copied because the callback runs long after the render that received p. The save
    // is spawned while the component is going, so it has to outlive it.
    use_drop([name = p.name] {
        g_log.push_back("quitte " + name);
        spawn(save_later(name));
    });
    return span({}, p.name);
}

Signal<std::vector<std::string>>* g_names = nullptr;

Node Savers() {
    std::vector<Node> out;
    // Keyed by name: when the list shrinks to a and d, those two keep their instances and their
    // drop callbacks do not run.
    for (const auto& n : g_names->read()) out.push_back(component(Saver, NamedProps{n}, n));
    return div({}, fragment(std::move(out)));
}

TEST(DropTest, ChildrenGoLastFirstAndATaskSpawnedOnLeavingRuns) {
    g_log.clear();
    Signal<std::vector<std::string>> names{std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"}};
    g_names = &names;
    Driver d;
    d.mount(component(Savers));
    names.set({"a", "d"});
    d.run_until_idle();
    // Only the leaving lines are here: run_until_idle does not advance the clock, so the saves
    // still wait on their sleep of 5.
    EXPECT_EQ(g_log, (std::vector<std::string>{"quitte h", "quitte g", "quitte f", "quitte e", "quitte c", "quitte b"}));
    g_log.clear();
    d.advance(5);
    EXPECT_EQ(g_log.size(), 6u) << "every save on leave ran";
    g_log.clear();
    names.set({});
    d.run_until_idle();
    d.advance(5);
    // The saves have equal delays, so they finish in the order they were spawned.
    EXPECT_EQ(g_log, (std::vector<std::string>{"quitte d", "quitte a", "enregistré d", "enregistré a"}));
}

}  // namespace
}  // namespace vorla::framework
