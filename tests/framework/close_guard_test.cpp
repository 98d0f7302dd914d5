#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/runtime.h"
#include "framework/signal.h"
#include "framework/testing/driver.h"

namespace vorla::framework {
namespace {

using testing::Driver;

enum class Try { Saves, Fails, Throws };

std::vector<std::string> g_asked;
std::map<std::string, Try> g_try;  // how each saver's last try goes (saves when absent)

struct SaverProps {
    std::string name;
    int round = 1;
    bool operator==(const SaverProps&) const = default;
};

// Each try is counted in the component's own state, as a save's outcome would be.
Node Saver(const SaverProps& props) {
    auto tries = use_signal(0);
    use_close_guard([name = props.name, round = props.round, tries] {
        g_asked.push_back(name + (round > 1 ? std::to_string(round) : ""));
        tries.set(tries.peek() + 1);
        if (g_try[name] == Try::Throws) throw std::runtime_error("the disk went away");
        return g_try[name] == Try::Saves;
    });
    return p({}, props.name + " " + std::to_string(tries.read()));
}

// Savers by name; "Sans B" removes the second, "Suite" renders them all for the next round.
Node Savers() {
    auto names = use_signal(std::vector<std::string>{"A", "B", "C"});
    auto round = use_signal(1);
    std::vector<Node> shown;
    for (const auto& name : names.read()) shown.push_back(component(Saver, SaverProps{name, round.read()}, name));
    return div({}, fragment(std::move(shown)),
               button({.id = "sans-b", .on_click = [names] { names.set({"A", "C"}); }}, "Sans B"),
               button({.id = "suite", .on_click = [round] { round.set(round.peek() + 1); }}, "Suite"));
}

struct CloseGuardTest : ::testing::Test {
    CloseGuardTest() {
        g_asked.clear();
        g_try.clear();
    }
    Driver d;
};

TEST_F(CloseGuardTest, WithoutAGuardTheWindowMayClose) {
    d.mount(div({}, "rien"));
    EXPECT_TRUE(d.may_close());
}

TEST_F(CloseGuardTest, EveryGuardMakesItsTryInOrderAndTheWindowMayCloseOnlyWhenAllSaved) {
    for (const std::size_t lag : {0u, 2u}) {
        SCOPED_TRACE("page lag " + std::to_string(lag));
        g_asked.clear();
        g_try.clear();
        Driver d;
        d.set_lag(lag);
        d.mount(component(Savers));
        g_try["B"] = Try::Fails;
        EXPECT_FALSE(d.may_close());
        EXPECT_EQ(g_asked, (std::vector<std::string>{"A", "B", "C"}));  // C still tries after B said no
        g_try["B"] = Try::Saves;
        EXPECT_TRUE(d.may_close());
        d.catch_up();
        // Each guard ran as its component's own handler: its writes rendered it.
        EXPECT_EQ(d.text(), "A 2B 2C 2Sans BSuite");
    }
}

TEST_F(CloseGuardTest, AGuardIsAskedOnlyWhileItsComponentIsMountedAndAsItLastRendered) {
    d.mount(component(Savers));
    g_try["B"] = Try::Fails;
    d.click("#sans-b");
    EXPECT_TRUE(d.may_close());
    EXPECT_EQ(g_asked, (std::vector<std::string>{"A", "C"}));
    g_asked.clear();
    d.click("#suite");
    EXPECT_TRUE(d.may_close());
    EXPECT_EQ(g_asked, (std::vector<std::string>{"A2", "C2"}));
}

TEST_F(CloseGuardTest, AGuardThatThrowsSaysNotSavedAndIsReported) {
    d.mount(component(Savers));
    g_try["A"] = Try::Throws;
    EXPECT_FALSE(d.may_close());
    EXPECT_EQ(g_asked, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(d.reports(), (std::vector<std::string>{"a close guard failed: the disk went away"}));
}

// ---- Work recorded before the guards -------------------------------------------------------------

// What the workers recorded, shown by Ledger.
Signal<std::string> g_ledger{std::string()};

struct WorkerProps {
    std::string name;
    bool operator==(const WorkerProps&) const = default;
};

// Holds work until it is recorded into the ledger, once.
Node Worker(const WorkerProps& props) {
    auto held = use_signal(true);
    use_pending_work([name = props.name, held] {
        if (!held.peek()) return;
        held.set(false);
        g_ledger.set(g_ledger.peek() + name);
        // What it wrote is there at once, as a save after it would find it.
        g_asked.push_back("record " + name + " (" + g_ledger.peek() + ")");
        if (g_try[name] == Try::Throws) throw std::runtime_error("no room");
    });
    return p({}, props.name + (held.read() ? " waits" : " recorded"));
}

Node Ledger() { return p({.id = "ledger"}, g_ledger.read()); }

// Guards and workers registered in turn; "Sans W1" removes the first worker.
Node Workplace() {
    auto first = use_signal(true);
    std::vector<Node> shown;
    shown.push_back(component(Saver, SaverProps{"A"}, "A"));
    if (first.read()) shown.push_back(component(Worker, WorkerProps{"W1"}, "W1"));
    shown.push_back(component(Saver, SaverProps{"B"}, "B"));
    shown.push_back(component(Worker, WorkerProps{"W2"}, "W2"));
    return div({}, fragment(std::move(shown)), component(Ledger),
               button({.id = "sans-w1", .on_click = [first] { first.set(false); }}, "Sans W1"));
}

struct PendingWorkTest : CloseGuardTest {
    PendingWorkTest() { g_ledger.set(""); }
};

TEST_F(PendingWorkTest, IsRecordedBeforeAnyGuardIsAskedEachInTheOrderTheyRegistered) {
    for (const std::size_t lag : {0u, 2u}) {
        SCOPED_TRACE("page lag " + std::to_string(lag));
        g_asked.clear();
        g_ledger.set("");
        Driver d;
        d.set_lag(lag);
        d.mount(component(Workplace));
        EXPECT_TRUE(d.may_close());
        EXPECT_EQ(g_asked, (std::vector<std::string>{"record W1 (W1)", "record W2 (W1W2)", "A", "B"}));
        d.catch_up();
        EXPECT_EQ(d.find("#ledger").text, "W1W2");
        // Each worker records once: the next request finds nothing to record.
        g_asked.clear();
        EXPECT_TRUE(d.may_close());
        EXPECT_EQ(g_asked, (std::vector<std::string>{"A", "B"}));
    }
}

TEST_F(PendingWorkTest, IsRecordedAsItsComponentGoesWhileTheProgramRunsAndDroppedWhenTheRuntimeEnds) {
    {
        Driver d;
        d.mount(component(Workplace));
        d.click("#sans-w1");
        // After the render that removed it, so that what it wrote is applied and shown.
        EXPECT_EQ(g_asked, (std::vector<std::string>{"record W1 (W1)"}));
        EXPECT_EQ(d.find("#ledger").text, "W1");
        g_asked.clear();
        EXPECT_TRUE(d.may_close());
        EXPECT_EQ(g_asked, (std::vector<std::string>{"record W2 (W1W2)", "A", "B"}));
    }
    g_asked.clear();
    {
        Driver d;
        d.mount(component(Workplace));
    }
    // No close request came: the work went with the runtime.
    EXPECT_TRUE(g_asked.empty());
}

TEST_F(PendingWorkTest, WorkThatThrowsIsReportedAndSaysNotSavedWhileTheGuardsStillTry) {
    d.mount(component(Workplace));
    g_try["W1"] = Try::Throws;
    EXPECT_FALSE(d.may_close());
    EXPECT_EQ(g_asked, (std::vector<std::string>{"record W1 (W1)", "record W2 (W1W2)", "A", "B"}));
    EXPECT_EQ(d.reports(), (std::vector<std::string>{"pending work failed: no room"}));
}

// ---- What the guards read -------------------------------------------------------------------------

// Its last try writes what it then reads; "Écrit" is a save made later.
Node Stored() {
    auto written = use_signal(false);
    use_close_guard([written] {
        written.set(written.peek());
        return written.read();
    });
    return div({}, button({.id = "ecrit", .on_click = [written] { written.set(true); }}, "Écrit"),
               button({.id = "efface", .on_click = [written] { written.set(false); }}, "Effacé"));
}

TEST_F(CloseGuardTest, TheWatcherIsToldOnceWhatAGuardReadChangesAfterItAnswered) {
    int told = 0;
    d.runtime().watch_close([&told] { ++told; });
    d.mount(component(Stored));
    EXPECT_FALSE(d.may_close());
    EXPECT_EQ(told, 0);  // its own try's write does not count
    d.click("#ecrit");
    EXPECT_EQ(told, 1);
    d.click("#efface");
    EXPECT_EQ(told, 1);  // told once until asked again
    EXPECT_FALSE(d.may_close());
    d.click("#ecrit");
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(d.may_close());
    d.click("#efface");
    EXPECT_EQ(told, 3);
}

}  // namespace
}  // namespace vorla::framework
