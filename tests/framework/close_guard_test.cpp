#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/runtime.h"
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

}  // namespace
}  // namespace vorla::framework
