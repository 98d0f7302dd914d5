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

}  // namespace
}  // namespace vorla::framework
