// Events reach the handler of the page the pupil acted on: the page link's rules on their own
// (handlers callable until the page confirms the update that replaced them, the in-flight window,
// the kept renders, whole pages after a failure), then the whole road through the runtime.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "framework/page_link.h"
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

// ---- The page link on its own ----------------------------------------------------------------

struct Recording final : PageHost {
    void show(const PageUpdate& u) override { updates.push_back(u); }
    std::vector<PageUpdate> updates;
};

// One component's button rendered again and again, each render sent as an update, as the runtime
// drives the link.
struct Linked {
    Recording page;
    int wakes = 0;
    PageLink link{page, [this] { ++wakes; }};
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<std::string> ids;  // the handler of each render, in order

    // A render replacing the previous one, which an update carried.
    const std::string& render() {
        if (!ids.empty()) link.replace({ids.back()}, true);
        ids.push_back(link.add(PageLink::Handlers{owner, [] {}, {}, {}}));
        return ids.back();
    }
    // Sends an update if the link lets one go.
    bool send() {
        if (!link.may_send()) return false;
        link.send(PageUpdate{.whole = link.wants_whole()});
        return true;
    }
    void page_says(PageEvent::Kind kind, std::uint64_t generation = 0) {
        link.answer(PageEvent{.kind = kind, .generation = generation});
    }
    std::vector<bool> callable() const {
        std::vector<bool> out;
        for (const auto& id : ids) out.push_back(link.find(id) != nullptr);
        return out;
    }
};

TEST(PageLinkTest, AReplacedHandlerStaysCallableUntilThePageConfirmsAnUpdateThatReplacedIt) {
    Linked l;
    for (int i = 0; i < 4; ++i) {
        l.render();
        ASSERT_TRUE(l.send());
    }
    ASSERT_EQ(l.page.updates.size(), 4u);
    EXPECT_TRUE(l.page.updates[0].whole);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_FALSE(l.page.updates[i].whole);
        EXPECT_EQ(l.page.updates[i].base, l.page.updates[i - 1].generation);
    }
    EXPECT_EQ(std::set<std::string>(l.ids.begin(), l.ids.end()).size(), 4u) << "ids are never given twice";
    EXPECT_EQ(l.callable(), (std::vector<bool>{true, true, true, true}));
    l.page_says(PageEvent::Kind::Applied, 2);  // the page shows the second render
    EXPECT_EQ(l.callable(), (std::vector<bool>{false, true, true, true}));
    // Update 3 was never confirmed on its own (its answer may be lost): 4 says all.
    l.page_says(PageEvent::Kind::Applied, 4);
    EXPECT_EQ(l.callable(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(l.link.live(), 1u);
}

TEST(PageLinkTest, HandlersNoUpdateCarriedAndThoseOfARemovedComponentGoAtOnce) {
    Linked l;
    l.render();
    l.send();
    const std::string never_sent = l.link.add(PageLink::Handlers{l.owner, [] {}, {}, {}});
    l.link.replace({never_sent}, false);
    EXPECT_EQ(l.link.find(never_sent), nullptr);
    l.render();  // replaces the first, which the page may still show
    l.link.drop({l.ids[0], l.ids[1]});  // the component is removed
    EXPECT_EQ(l.callable(), (std::vector<bool>{false, false}));
    l.send();
    l.page_says(PageEvent::Kind::Applied, 2);
    EXPECT_EQ(l.link.live(), 0u);
}

TEST(PageLinkTest, TheHandlerAGestureBeganOnOutlivesItsPageUntilItsClickOrTheNextGesture) {
    Linked l;
    l.render();
    l.send();
    l.link.pin(l.ids[0]);  // pressed
    l.render();
    l.send();
    l.page_says(PageEvent::Kind::Applied, 2);  // the page moved on before the release
    EXPECT_EQ(l.callable(), (std::vector<bool>{true, true}));
    l.link.unpin(l.ids[0]);  // its click came
    EXPECT_EQ(l.callable(), (std::vector<bool>{false, true}));
    // The next gesture takes the place of one whose click never came.
    l.link.pin(l.ids[1]);
    l.render();
    l.send();
    l.page_says(PageEvent::Kind::Applied, 3);
    l.link.pin(l.ids[2]);
    EXPECT_EQ(l.callable(), (std::vector<bool>{false, false, true}));
    // A removed component's handlers go, pressed or not.
    l.link.drop({l.ids[2]});
    EXPECT_EQ(l.link.live(), 0u);
    l.link.pin("h404");
    l.link.unpin("h404");
    EXPECT_EQ(l.link.live(), 0u);
}

TEST(PageLinkTest, AtMostEightUpdatesGoUnansweredAndTheAnswerWakesTheProgram) {
    Linked l;
    l.render();
    ASSERT_TRUE(l.send());  // the whole page
    std::uint64_t sent = 1;
    while (true) {
        l.render();
        if (!l.send()) break;
        ++sent;
    }
    EXPECT_EQ(sent, PageLink::kInFlight);
    EXPECT_EQ(l.wakes, 0);
    // The handlers of every update on its way and of the page shown stay callable.
    EXPECT_EQ(l.link.live(), PageLink::kInFlight + 1);
    l.page_says(PageEvent::Kind::Applied, 1);
    EXPECT_EQ(l.wakes, 1) << "the renders that waited may go";
    EXPECT_TRUE(l.send());
    EXPECT_FALSE(l.send());
    // A whole page is never held back.
    l.link.want_whole();
    EXPECT_TRUE(l.send());
    EXPECT_TRUE(l.page.updates.back().whole);
}

TEST(PageLinkTest, APageThatConfirmsNothingKeepsAtMostThirtyTwoReplacedRenders) {
    Linked l;
    for (int i = 0; i < 50; ++i) {
        l.render();
        l.link.send(PageUpdate{.whole = i == 0});  // sent whatever the window says
    }
    const auto callable = l.callable();
    EXPECT_EQ(std::count(callable.begin(), callable.end(), true), static_cast<long>(PageLink::kKeptRenders) + 1);
    EXPECT_TRUE(callable.back());
    EXPECT_FALSE(callable[50 - PageLink::kKeptRenders - 2]);
    EXPECT_TRUE(callable[50 - PageLink::kKeptRenders - 1]);
}

TEST(PageLinkTest, AFailedUpdateBringsTheWholePageOnceAndCannotWedgeLaterOnes) {
    Linked l;
    for (int i = 0; i < 4; ++i) {
        l.render();
        l.send();
    }
    // The page could not apply 2, so it refuses 3 and 4, which build on it.
    l.page_says(PageEvent::Kind::Failed, 2);
    EXPECT_EQ(l.wakes, 1);
    EXPECT_TRUE(l.link.wants_whole());
    ASSERT_TRUE(l.send());
    EXPECT_TRUE(l.page.updates.back().whole);
    l.page_says(PageEvent::Kind::Failed, 3);
    l.page_says(PageEvent::Kind::Failed, 4);
    EXPECT_EQ(l.wakes, 1) << "failures before the whole page are old news";
    EXPECT_FALSE(l.link.wants_whole());
    l.page_says(PageEvent::Kind::Applied, 5);
    EXPECT_EQ(l.link.live(), 1u);
    l.render();
    l.send();
    EXPECT_FALSE(l.page.updates.back().whole);
    // A page that starts again empty gets the whole page, whatever it left unanswered.
    l.page_says(PageEvent::Kind::Reloaded);
    EXPECT_EQ(l.wakes, 2);
    EXPECT_TRUE(l.link.wants_whole());
    ASSERT_TRUE(l.send());
    EXPECT_EQ(l.page.updates.back().generation, 7u);
    // A whole page that fails is not sent again in a loop, only with the next change.
    l.page_says(PageEvent::Kind::Failed, 7);
    EXPECT_EQ(l.wakes, 2);
    EXPECT_TRUE(l.link.wants_whole());
}

TEST(PageLinkTest, QueuedScriptsGoWithTheNextUpdateOnce) {
    Linked l;
    l.send();
    l.link.queue_script("a();");
    l.link.queue_script("b();");
    EXPECT_TRUE(l.link.has_scripts());
    l.send();
    l.send();
    EXPECT_EQ(l.page.updates[1].scripts, (std::vector<std::string>{"a();", "b();"}));
    EXPECT_TRUE(l.page.updates[2].scripts.empty());
    EXPECT_FALSE(l.link.has_scripts());
}

// ---- The whole road through the runtime ---------------------------------------------------------

// A whole page after a failure shows what the renders built meanwhile.
Node Ticker() {
    auto ticks = use_signal(0);
    return button({.on_click = [ticks] { ticks.set(ticks.peek() + 1); }}, std::to_string(ticks.read()));
}

TEST(DeliveryTest, AFailedOrReloadedPageGetsTheWholePageAsItStands) {
    Driver d;
    d.mount(component(Ticker));
    d.click("button");
    d.fire(PageEvent{.kind = PageEvent::Kind::Reloaded});
    EXPECT_EQ(d.host().failures, 0u);
    EXPECT_EQ(d.html(), "<button data-on-click=\"" + d.find("button").click_handler + "\">1</button>");
    EXPECT_EQ(d.page_html(), d.runtime().whole_page().patches.at(0).html);
    d.click("button");
    EXPECT_EQ(d.find("button").text, "2");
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
