// Events reach the handler of the page the pupil acted on: handlers stay callable until the page
// confirms the update that replaced them, events of unmounted components are dropped, a page that
// confirms nothing keeps a bounded number of renders, and a failed update brings the whole page.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "framework/runtime.h"
#include "framework/testing/driver.h"

namespace vorla::framework {
namespace {

using testing::Driver;

Task<void> ticking(Signal<int> ticks) {
    for (int i = 0; i < 1000; ++i) {
        co_await sleep(10);
        ticks.set(ticks.peek() + 1);
    }
}

// A button whose screen re-renders every 10 ms, as a screen with a clock does.
Node Busy() {
    auto clicks = use_signal(0);
    auto ticks = use_signal(0);
    use_spawn([&] { return ticking(ticks); });
    return div({}, p({}, std::to_string(ticks.read())),
               button({.on_click = [clicks] { clicks.set(clicks.peek() + 1); }}, std::to_string(clicks.read())));
}

std::set<std::string> handler_ids_of(const std::string& html) {
    static const std::regex attr("data-on-(?:click|input|submit)=\"([^\"]*)\"");
    std::set<std::string> ids;
    for (std::sregex_iterator it(html.begin(), html.end(), attr), end; it != end; ++it) ids.insert((*it)[1]);
    return ids;
}

TEST(DeliveryTest, AClickOnAPageThatARenderAlreadyReplacedStillArrives) {
    Driver d;
    d.mount(component(Busy));
    d.set_lag(2);  // the page shows updates two behind the program
    for (int i = 0; i < 60; ++i) {
        d.click(d.find("button"));  // the button of the page shown, whose handler a newer render replaced
        d.advance(10);               // a tick renders again meanwhile
    }
    d.catch_up();
    EXPECT_EQ(d.find("button").text, "60");
    // Confirmed pages released what they replaced: only the live render's handlers remain.
    EXPECT_EQ(d.runtime().live_handlers(), 1u);
}

TEST(DeliveryTest, ReplacedHandlersAreReleasedOnceThePageConfirmsAndIdsAreNeverGivenAgain) {
    Driver d;
    d.mount(component(Busy));
    const auto first = d.find("button");
    std::set<std::string> seen = handler_ids_of(d.page_html());
    for (int i = 0; i < 20; ++i) {
        d.advance(10);
        for (const auto& id : handler_ids_of(d.page_html())) EXPECT_TRUE(seen.insert(id).second) << id << " given twice";
    }
    d.fire(PageEvent{.kind = PageEvent::Kind::Click, .handler = first.click_handler});
    EXPECT_EQ(d.find("button").text, "0") << "the page confirmed the update that replaced it";
    EXPECT_EQ(d.runtime().live_handlers(), 1u);
}

TEST(DeliveryTest, APageThatFallsBehindGetsNoMoreUpdatesAndItsHandlersStayCallable) {
    Driver d;
    d.mount(component(Busy));
    const auto first = d.find("button");
    const auto shows = d.host().shows;
    d.set_lag(100000);  // a page that applies nothing: 200 renders meanwhile
    d.advance(10 * 200);
    EXPECT_EQ(d.host().shows, shows + Runtime::kInFlight) << "later renders wait for the page";
    // The handlers of the page shown, of each unanswered update and of the current render.
    EXPECT_LE(d.runtime().live_handlers(), 2 + Runtime::kInFlight);
    // A click on the page it still shows arrives.
    d.fire(PageEvent{.kind = PageEvent::Kind::Click, .handler = first.click_handler});
    d.set_lag(0);
    d.catch_up();
    EXPECT_EQ(d.find("button").text, "1");
    EXPECT_EQ(d.find("p").text, "200") << "the renders that waited went out together";
    EXPECT_EQ(d.runtime().live_handlers(), 1u);
}

// Questions in turn, as the lesson screen shows them: one instance, new props for each question.
struct QuestionProps {
    int number = 0;
    Signal<std::vector<std::string>> answers;
    bool operator==(const QuestionProps&) const = default;
};

Node Question(const QuestionProps& q) {
    auto answers = q.answers;
    const int n = q.number;
    return input({.attrs = {{"name", "reponse"}, {"value", answers.read()[static_cast<std::size_t>(n)]}},
                  .on_input = [answers, n](const std::string& v) {
                      answers.with_mut([&](std::vector<std::string>& a) { a[static_cast<std::size_t>(n)] = v; });
                  }});
}

Node Quiz() {
    auto number = use_signal(1);
    auto answers = use_signal(std::vector<std::string>(3));
    return div({}, component(Question, QuestionProps{number.read(), answers}),
               button({.on_click = [number] { number.set(2); }}, "Suivante"),
               p({}, answers.read()[1] + "|" + answers.read()[2]));
}

TEST(DeliveryTest, InputGoesToTheFieldItWasTypedInWhateverTheProgramShowsSince) {
    Driver d;
    d.mount(component(Quiz));
    d.set_lag(1);
    const auto field = d.find("input");
    d.click_text("Suivante");     // the program shows question 2; the page still shows question 1
    d.input(field, "12");         // typed into question 1's field
    d.set_lag(0);
    d.catch_up();
    EXPECT_EQ(d.find("p").text, "12|");
    d.input(d.find("input"), "7");
    EXPECT_EQ(d.find("p").text, "12|7");
}

struct Flag {
    Signal<bool>* shown;
    bool operator==(const Flag&) const = default;
};

Node Leaf() {
    auto clicks = use_signal(0);
    return button({.on_click = [clicks] { clicks.set(clicks.peek() + 1); }}, "feuille");
}

Node MaybeLeaf(const Flag& f) { return f.shown->read() ? component(Leaf) : text("rien"); }

TEST(DeliveryTest, EventsOfAnUnmountedComponentAreDroppedEvenFromAPageThatStillShowsIt) {
    Signal<bool> shown{true};
    Driver d;
    d.mount(component(MaybeLeaf, Flag{&shown}));
    d.set_lag(1);
    const auto leaf = d.find("button");
    shown.set(false);
    d.run_until_idle();
    d.click(leaf);  // the page still shows it
    EXPECT_TRUE(d.reports().empty());
    d.catch_up();
    EXPECT_EQ(d.html(), "rien");
    EXPECT_EQ(d.runtime().live_handlers(), 0u);
}

struct Recording final : PageHost {
    void show(const PageUpdate& u) override { updates.push_back(u); }
    std::vector<PageUpdate> updates;
};

Node Ticker() {
    auto ticks = use_signal(0);
    return button({.on_click = [ticks] { ticks.set(ticks.peek() + 1); }}, std::to_string(ticks.read()));
}

std::string handler_of(const PageUpdate& u) { return *handler_ids_of(u.patches.at(0).html).begin(); }

struct Program {
    Recording host;
    VirtualLoop loop;
    Runtime rt{host, loop};
    Program() { rt.mount(component(Ticker)); }
    void click() {
        rt.dispatch(PageEvent{.kind = PageEvent::Kind::Click, .handler = handler_of(host.updates.back())});
        loop.run_until_idle();
    }
    void page(PageEvent::Kind kind, std::uint64_t generation = 0) {
        rt.dispatch(PageEvent{.kind = kind, .generation = generation});
        loop.run_until_idle();
    }
};

TEST(DeliveryTest, ConfirmationsAreCumulative) {
    Program p;
    ASSERT_EQ(p.host.updates.size(), 1u);
    EXPECT_TRUE(p.host.updates[0].whole);
    for (int i = 0; i < 3; ++i) p.click();
    ASSERT_EQ(p.host.updates.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_FALSE(p.host.updates[i].whole);
        EXPECT_EQ(p.host.updates[i].base, p.host.updates[i - 1].generation);
    }
    EXPECT_EQ(p.rt.live_handlers(), 4u);
    // Updates 2 and 3 were never confirmed on their own (one may have been lost): 4 says all.
    p.page(PageEvent::Kind::Applied, 4);
    EXPECT_EQ(p.rt.live_handlers(), 1u);
}

TEST(DeliveryTest, AFailedUpdateBringsTheWholePageOnceAndCannotWedgeLaterOnes) {
    Program p;
    for (int i = 0; i < 3; ++i) p.click();
    // The page could not apply 2, so it refuses 3 and 4, which build on it.
    p.page(PageEvent::Kind::Failed, 2);
    ASSERT_EQ(p.host.updates.size(), 5u);
    EXPECT_TRUE(p.host.updates[4].whole);
    p.page(PageEvent::Kind::Failed, 3);
    p.page(PageEvent::Kind::Failed, 4);
    EXPECT_EQ(p.host.updates.size(), 5u) << "failures before the whole page are old news";
    p.page(PageEvent::Kind::Applied, 5);
    EXPECT_EQ(p.rt.live_handlers(), 1u);
    p.click();
    EXPECT_FALSE(p.host.updates.back().whole);
    // A page that starts again empty gets the whole page.
    p.page(PageEvent::Kind::Reloaded);
    ASSERT_EQ(p.host.updates.size(), 7u);
    EXPECT_TRUE(p.host.updates[6].whole);
    EXPECT_EQ(p.host.updates[6].patches.at(0).html, p.rt.whole_page().patches.at(0).html);
    // A whole page that fails is not sent again in a loop, only with the next change.
    p.page(PageEvent::Kind::Failed, 7);
    EXPECT_EQ(p.host.updates.size(), 7u);
    p.click();
    ASSERT_EQ(p.host.updates.size(), 8u);
    EXPECT_TRUE(p.host.updates[7].whole);
}

TEST(DeliveryTest, TheWindowsBackGestureGoesBackInTheHistory) {
    Driver d;
    d.mount(fragment({Link("/a", {}, "a")}));
    d.follow("/a");
    d.follow("/b");
    d.back();
    EXPECT_EQ(d.path(), "/a");
    d.back();
    d.back();
    EXPECT_EQ(d.path(), "/");
}

}  // namespace
}  // namespace vorla::framework
