/*
 * Checks how tasks sleep, join, end and die with the component or scope that owns them, and how a
 * resource replaces a run. The first tests move the driver's virtual clock with advance() or
 * settle() and compare the lines in g_log, where Guard records the end of a task's frame. The GLib
 * tests run a task on the real main loop, and the last test compares the live counts before and
 * after.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include "framework/runtime.h"
#include "framework/testing/driver.h"

namespace vorla::framework {
namespace {

using testing::Driver;

std::vector<std::string> g_log;

// Lives in a task's coroutine frame, so its line appears whether the task ran to its end or was
// destroyed while asleep.
struct Guard {
    std::string name;
    ~Guard() { g_log.push_back(name + " destroyed"); }
};

Task<int> after(std::uint64_t ms, int value) {
    co_await sleep(ms);
    g_log.push_back("done " + std::to_string(value));
    co_return value;
}

// Parameters are taken by value so that they live in the coroutine frame; a reference might not
// stay valid across the sleep.
Task<void> sleeper(std::string name, std::uint64_t ms, Signal<std::string> out) {
    Guard g{name};
    co_await sleep(ms);
    g_log.push_back(name + " woke");
    out.set(name);
}

// The three sleeps run at the same time, so the first join takes 300 ms, and the results keep the
// order of the vector, 3, 1, 2, not that of waking. The second join gives 7 and 8 likewise, hence
// "312/78".
Task<void> joiner(Signal<std::string> out) {
    std::vector<Task<int>> tasks;
    tasks.push_back(after(300, 3));
    tasks.push_back(after(100, 1));
    tasks.push_back(after(200, 2));
    auto all = co_await join_all(std::move(tasks));
    auto [a, b] = co_await join(after(10, 7), after(5, 8));
    std::string s;
    for (int x : all) s += std::to_string(x);
    out.set(s + "/" + std::to_string(a) + std::to_string(b));
}

struct TaskProps {
    int which = 0;
    bool operator==(const TaskProps&) const = default;
};

Node Spawner(const TaskProps& p) {
    auto out = use_signal(std::string("-"));
    // Starts one task per instance: the task's own write renders the component again, yet no
    // second task begins.
    use_spawn([&] { return p.which == 0 ? sleeper("sleeper", 1000, out) : joiner(out); });
    return span({}, out.read());
}

Signal<bool>* g_shown = nullptr;
Node MaybeSpawner() { return g_shown->read() ? component(Spawner, TaskProps{0}) : empty(); }

TEST(TaskTest, SleepsOnTheVirtualClockAndJoinsInOrder) {
    g_log.clear();
    Driver d;
    d.mount(component(Spawner, TaskProps{1}));
    // At 299 the tasks of 100 and 200 ms are done. The second join starts at 300 and takes 10
    // more, so the text comes at 310.
    d.advance(299);
    EXPECT_EQ(d.html(), "<span>-</span>");
    EXPECT_EQ(g_log, (std::vector<std::string>{"done 1", "done 2"}));
    d.advance(1);
    d.advance(10);
    EXPECT_EQ(d.html(), "<span>312/78</span>");
    EXPECT_FALSE(d.loop().has_timers());
}

// Unmounted at 500 of 1000 ms: the frame is destroyed without a "woke" line, and settling
// afterwards adds nothing because the timer went with it.
TEST(TaskTest, ATaskDiesWithItsComponentAndItsTimerIsCancelled) {
    g_log.clear();
    Signal<bool> shown(true);
    g_shown = &shown;
    Driver d;
    d.mount(component(MaybeSpawner));
    d.advance(500);
    EXPECT_TRUE(d.loop().has_timers());
    shown.set(false);
    d.run_until_idle();
    EXPECT_EQ(g_log, (std::vector<std::string>{"sleeper destroyed"}));
    EXPECT_FALSE(d.loop().has_timers());
    d.settle();
    EXPECT_EQ(g_log, (std::vector<std::string>{"sleeper destroyed"}));
}

TEST(TaskTest, ATaskThatEndsIsFreedAndItsWritesRender) {
    g_log.clear();
    Signal<bool> shown(true);
    g_shown = &shown;
    Driver d;
    d.mount(component(MaybeSpawner));
    d.settle();
    EXPECT_EQ(g_log, (std::vector<std::string>{"sleeper woke", "sleeper destroyed"}));
    EXPECT_EQ(d.html(), "<span>sleeper</span>");
}

// --- task scopes -------------------------------------------------------------------------------

// A pause started by a form's submit, the form remounted meanwhile (a new field after a review),
// as the lesson's answer form is: the pause belongs to the series above the form.
struct PauseFormProps {
    TaskScope series_tasks;
    Signal<std::string> out;
    bool into_series = true;
    bool operator==(const PauseFormProps&) const = default;
};

Node PauseForm(const PauseFormProps& p) {
    return form({.on_submit = [p](const FormValues&) {
                    if (p.into_series) p.series_tasks.spawn(sleeper("pause", 900, p.out));
                    else spawn(sleeper("pause", 900, p.out));  // a task of the form itself
                }},
                button({.attrs = {{"type", "submit"}}}, "Valider"));
}

struct SeriesProps {
    bool into_series = true;
    bool operator==(const SeriesProps&) const = default;
};

TaskScope g_gone_scope;

Node PauseSeries(const SeriesProps& p) {
    auto tasks = use_task_scope();
    g_gone_scope = tasks;
    auto out = use_signal(std::string("-"));
    // Used as the form's key, so that a click on "encore" unmounts the form and mounts a new one
    // while the series stays.
    auto round = use_signal(0);
    return div({}, span({}, out.read()),
               component(PauseForm, PauseFormProps{tasks, out, p.into_series}, std::to_string(round.read())),
               button({.attrs = {{"type", "button"}}, .on_click = [round] { round.set(round.peek() + 1); }}, "encore"));
}

// The pause needs 900 ms and the form is replaced at 300. In the series' scope it wakes at 300 +
// 600; as a task of the form it is destroyed at 300 and out keeps its dash.
TEST(TaskScopeTest, ATaskSpawnedIntoAScopeOutlivesTheComponentWhoseHandlerStartedIt) {
    for (bool into_series : {true, false}) {
        g_log.clear();
        Driver d;
        d.mount(component(PauseSeries, SeriesProps{into_series}));
        d.click_text("Valider");
        d.advance(300);
        d.click_text("encore");  // the form goes, a new one comes
        d.advance(600);
        EXPECT_EQ(d.find("span").text, into_series ? "pause" : "-") << into_series;
        EXPECT_EQ(g_log.front(), into_series ? "pause woke" : "pause destroyed") << into_series;
    }
}

Node MaybePauseSeries() { return g_shown->read() ? component(PauseSeries, SeriesProps{}) : empty(); }

TEST(TaskScopeTest, TheScopesTasksGoWithItsComponentAndALaterSpawnIntoItIsDropped) {
    g_log.clear();
    Signal<bool> shown(true);
    g_shown = &shown;
    Driver d;
    d.mount(component(MaybePauseSeries));
    d.click_text("Valider");
    d.advance(300);
    shown.set(false);
    d.run_until_idle();
    EXPECT_EQ(g_log, (std::vector<std::string>{"pause destroyed"}));
    EXPECT_FALSE(d.loop().has_timers());
    Signal<std::string> out(std::string("-"));
    // Neither scope has a live component. Their guards log nothing, not even a "destroyed" line,
    // so the bodies of these tasks never began.
    g_gone_scope.spawn(sleeper("late", 10, out));
    TaskScope().spawn(sleeper("empty", 10, out));
    d.settle();
    EXPECT_EQ(out.peek(), "-");
    EXPECT_EQ(g_log, (std::vector<std::string>{"pause destroyed"}));
}

// --- resources ---------------------------------------------------------------------------------

Task<std::string> fetch(std::string key, std::uint64_t ms) {
    co_await sleep(ms);
    g_log.push_back("fetched " + key);
    co_return "data " + key;
}

Signal<std::string>* g_key = nullptr;

Node Loader() {
    auto key = *g_key;
    // The key is read inside the resource's function, not in the render, so a new key starts a new
    // run by itself.
    auto res = use_resource([key] { return fetch(key.read(), 100); });
    const auto& v = res.value();
    g_log.push_back("render " + v.value_or("none") + (res.pending() ? " pending" : ""));
    return span({}, v.value_or("none"));
}

// The run for "b" would end after 100 ms, but "c" replaces it at 50 and ends at 150. At 110 the
// page still shows "data a", and 40 more bring "data c". One pending render is logged, since the
// resource was already pending when "c" came.
TEST(ResourceTest, ARunReplacedMidWayWritesNothingAndTheLastValueStays) {
    g_log.clear();
    Signal<std::string> key(std::string("a"));
    g_key = &key;
    Driver d;
    d.mount(component(Loader));
    d.advance(100);
    EXPECT_EQ(d.html(), "<span>data a</span>");
    g_log.clear();
    key.set("b");
    d.advance(50);
    key.set("c");  // replaces the run for b halfway
    d.advance(60);
    EXPECT_EQ(d.html(), "<span>data a</span>");
    d.advance(40);
    EXPECT_EQ(d.html(), "<span>data c</span>");
    EXPECT_EQ(g_log, (std::vector<std::string>{"render data a pending", "fetched c", "render data c"}));
}

}  // namespace
}  // namespace vorla::framework

// --- the real GLib main loop -------------------------------------------------------------------

namespace vorla::framework {
namespace {

struct RecordingHost : PageHost {
    void show(const PageUpdate& u) override {
        for (const auto& patch : u.patches) pages.push_back(std::to_string(patch.component) + ":" + patch.html);
    }
    std::vector<std::string> pages;
};

GMainLoop* g_main = nullptr;

struct SleeperProps {
    bool quit = true;  // the loop ends as the sleeper wakes
    bool operator==(const SleeperProps&) const = default;
};

Task<void> wake(Signal<std::string> out, bool quit) {
    co_await sleep(5);
    out.set("awake");
    if (quit) g_main_loop_quit(g_main);
}

Node GLibSleeper(const SleeperProps& p) {
    auto out = use_signal(std::string("asleep"));
    // The effect reads no signal, so it runs once and the render after waking does not spawn
    // another sleeper.
    use_effect([out, quit = p.quit] { spawn(wake(out, quit)); });
    return span({}, out.read());
}

TEST(GLibLoopTest, TasksAndReRendersRunOnTheMainLoop) {
    RecordingHost host;
    GLibLoop loop;
    g_main = g_main_loop_new(nullptr, FALSE);
    {
        // The inner block ends the runtime while the host, the loop and g_main still exist.
        Runtime rt(host, loop);
        rt.mount(component(GLibSleeper, SleeperProps{}));
        g_main_loop_run(g_main);
        // The quit may come before the render of "awake" has gone out, so sources that are ready
        // still run here, without blocking.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
    g_main_loop_unref(g_main);
    // The whole first page, then only the component that changed.
    EXPECT_EQ(host.pages, (std::vector<std::string>{"0:<!--[1--><span>asleep</span><!--]1-->", "1:<span>awake</span>"}));
}

// Painting that never catches up, as a window's on a slow machine, at GTK's own redraw priority
// (G_PRIORITY_HIGH_IDLE + 20): always ready, a millisecond each time.
gboolean paint(gpointer) {
    g_usleep(1000);
    return G_SOURCE_CONTINUE;
}

// In GLib a lower number goes first, and a source that is always ready starves those ranked behind
// it. The re-render must therefore rank ahead of the painting, or "awake" would be missing from
// the copy taken at 200 ms, long after the 5 ms sleep.
TEST(GLibLoopTest, AReRenderGoesOutAheadOfTheWindowsPaintingAndOfATimerDueLater) {
    RecordingHost host;
    GLibLoop loop;
    g_main = g_main_loop_new(nullptr, FALSE);
    const guint painting = g_idle_add_full(G_PRIORITY_HIGH_IDLE + 20, paint, nullptr, nullptr);
    std::vector<std::string> at_timer;
    {
        Runtime rt(host, loop);
        rt.mount(component(GLibSleeper, SleeperProps{.quit = false}));
        // As the pause after an answer: the state written before it is shown before it ends.
        loop.start_timer(200, [&] {
            at_timer = host.pages;
            g_main_loop_quit(g_main);
        });
        g_main_loop_run(g_main);
    }
    // The source asks to continue at each call, so it would stay on the default context after this
    // test.
    g_source_remove(painting);
    g_main_loop_unref(g_main);
    EXPECT_EQ(at_timer, (std::vector<std::string>{"0:<!--[1--><span>asleep</span><!--]1-->", "1:<span>awake</span>"}));
}

// What a long run must not leave behind is counted: components mounted and tasks not ended,
// back to what they were once a task ends, and once its component is unmounted mid-task.
Node Sleepy() {
    const auto out = use_signal(std::string());
    use_spawn([out] { return sleeper("s", 100, out); });
    return p({}, out.read());
}
Node SleepyOrNot() {
    const auto shown = use_signal(true);
    return div({}, button({.on_click = [shown] { shown.set(false); }}, "fermer"),
               shown.read() ? component(Sleepy) : Node{});
}

TEST(LiveCounts, ComponentsAndTasksAreCountedUntilTheyGo) {
    // The counts are not tied to one driver, so the test compares with what it finds rather than
    // with zero.
    const std::size_t instances = live_instances(), tasks = live_tasks();
    {
        Driver d;
        d.mount(component(SleepyOrNot));
        const std::size_t mounted = live_instances();
        EXPECT_GT(mounted, instances);
        EXPECT_EQ(live_tasks() - tasks, 1u);
        d.advance(100);  // the task ends
        EXPECT_EQ(live_tasks(), tasks);
        d.click_text("fermer");
        EXPECT_EQ(live_instances(), mounted - 1);
    }
    EXPECT_EQ(live_instances(), instances);
    {
        Driver d;
        d.mount(component(SleepyOrNot));
        const std::size_t mounted = live_instances();
        d.click_text("fermer");  // unmounted with its task asleep
        // Unmounting is enough to end the task: the clock has not moved.
        EXPECT_EQ(live_tasks(), tasks);
        EXPECT_EQ(live_instances(), mounted - 1);
    }
    EXPECT_EQ(live_instances(), instances);
    g_log.clear();
}

}  // namespace
}  // namespace vorla::framework
