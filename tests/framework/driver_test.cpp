// The headless driver does for the pupil what the page does: focus, Enter, disabled buttons and
// the later clicks of a pointer's double click.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/runtime.h"
#include "framework/testing/driver.h"

namespace vorla::framework {
namespace {

using testing::Driver;

std::vector<std::string> g_sent;

struct FieldProps {
    std::string label;
    bool operator==(const FieldProps&) const = default;
};

// An answer form as the screens make it: an autofocus field and a default button disabled while
// the field is blank.
Node AnswerField(const FieldProps& p) {
    auto value = use_signal(std::string());
    Attrs button_attrs{.attrs = {{"type", "submit"}, {"name", "action"}, {"value", "valider"}}};
    if (value.read().empty()) button_attrs.attrs.emplace_back("disabled", "");
    return form({.on_submit =
                     [](const FormValues& values) {
                         std::string line = "submit";
                         for (const auto& [name, v] : values) line += " " + name + "=" + v;
                         g_sent.push_back(line);
                     }},
                input({.attrs = {{"type", "text"}, {"name", "reponse"}, {"aria-label", p.label}, {"autofocus", ""}},
                       .on_input = [value](const std::string& v) { value.set(v); }}),
                input({.attrs = {{"type", "checkbox"}, {"name", "aide"}}}),
                button(std::move(button_attrs), span({}, "Valider")));
}

Node Screen() {
    auto hidden = use_signal(false);
    auto round = use_signal(0);
    return div({}, div({.cls = hidden.read() ? "hidden" : "flex"},
                       component(AnswerField, FieldProps{"Votre réponse"}, std::to_string(round.read()))),
               input({.attrs = {{"type", "text"}, {"aria-label", "Recherche"}}}),
               button({.on_click = [hidden] { hidden.set(!hidden.peek()); }}, "cacher"),
               button({.on_click = [round] { round.set(round.peek() + 1); }}, "nouveau"));
}

std::string focused_label(const Driver& d) {
    auto f = d.focused();
    return f ? f->attr("aria-label").value_or("?") : "none";
}

TEST(DriverTest, ANewlyShownAutofocusFieldTakesTheFocusAndAHiddenOrRemovedOneLosesIt) {
    Driver d;
    d.mount(component(Screen));
    EXPECT_EQ(focused_label(d), "Votre réponse");
    d.input(d.find("input[aria-label=Votre réponse]"), "7");
    EXPECT_EQ(focused_label(d), "Votre réponse") << "a render keeps it";
    d.click_text("cacher");
    EXPECT_EQ(focused_label(d), "none");
    d.click_text("cacher");
    EXPECT_EQ(focused_label(d), "none") << "the same field shown again is not focused again";
    d.click_text("nouveau");
    EXPECT_EQ(focused_label(d), "Votre réponse") << "a new field is";
}

TEST(DriverTest, EnterPostsTheFormAsThePageDoesAndADisabledButtonSendsNothing) {
    g_sent.clear();
    Driver d;
    d.mount(component(Screen));
    const auto field = d.find("input[aria-label=Votre réponse]");
    // Blank: the button is disabled; a click on it or on its label sends nothing, Enter still does.
    EXPECT_FALSE(d.click(d.find("button[type=submit]")));
    EXPECT_FALSE(d.click_text("Valider"));
    EXPECT_TRUE(g_sent.empty());
    EXPECT_TRUE(d.press_enter(field));
    EXPECT_EQ(g_sent, (std::vector<std::string>{"submit reponse="}));
    // Enabled: the button stands as the submitter.
    d.input(field, "7");
    EXPECT_TRUE(d.press_enter(d.find("input[aria-label=Votre réponse]")));
    EXPECT_EQ(g_sent.back(), "submit reponse= action=valider");
    EXPECT_TRUE(d.click(d.find("button[type=submit]")));
    EXPECT_EQ(g_sent.size(), 3u);
    // Enter outside a form, or in a field that is not text, sends nothing.
    EXPECT_FALSE(d.press_enter(d.find("input[aria-label=Recherche]")));
    EXPECT_FALSE(d.press_enter(d.find("input[type=checkbox]")));
    EXPECT_EQ(g_sent.size(), 3u);
}

// ---- A pointer's double click ----------------------------------------------------------------

int g_quiet_clicks = 0;

// A toggle, a button that changes nothing shown, and a link to a page with a button where the
// link was: the road of a double click through a toggle, a no-op and a page change.
Node Clicks() {
    auto open = use_signal(false);
    auto pressed = use_signal(0);
    if (use_navigator().path() == "/suite")
        return div({}, button({.on_click = [pressed] { pressed.set(pressed.peek() + 1); }},
                              "Appuyé " + std::to_string(pressed.read())));
    return div({}, button({.on_click = [open] { open.set(!open.peek()); }}, open.read() ? "Fermer" : "Ouvrir"),
               button({.on_click = [] { ++g_quiet_clicks; }}, "Rien"), Link("/suite", {}, "Suite"));
}

// What a sequence of clicks leaves: the toggle's text, the quiet clicks heard, the path and the
// button of the next page.
std::string after(Driver& d) {
    const auto shown = d.find_text("Appuyé");
    return (shown ? shown->text : d.find("button").text) + " | " + std::to_string(g_quiet_clicks) + " | " + d.path();
}

TEST(DriverTest, ALaterClickOfADoubleClickActsOnlyOnThePageItsFirstClickWasMadeOn) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> clicks;  // the text under the pointer, and detail
        std::size_t lag;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"a toggle double-clicked toggles once", {{"Ouvrir", 1}, {"Fermer", 2}}, 0, "Fermer | 0 | /"},
        {"and triple-clicked too", {{"Ouvrir", 1}, {"Fermer", 2}, {"Fermer", 3}}, 0, "Fermer | 0 | /"},
        {"two single clicks act twice", {{"Ouvrir", 1}, {"Fermer", 1}}, 0, "Ouvrir | 0 | /"},
        {"two key activations act twice", {{"Ouvrir", 0}, {"Fermer", 0}}, 0, "Ouvrir | 0 | /"},
        {"a key, then a later click of an older sequence", {{"Rien", 1}, {"Ouvrir", 0}, {"Fermer", 2}}, 0,
         "Fermer | 1 | /"},
        {"a control that changes nothing hears every click", {{"Rien", 1}, {"Rien", 2}, {"Rien", 3}}, 0,
         "Ouvrir | 3 | /"},
        {"a link never reaches what the next page shows under the pointer", {{"Suite", 1}, {"Appuyé 0", 2}}, 0,
         "Appuyé 0 | 0 | /suite"},
        {"but a new click there does", {{"Suite", 1}, {"Appuyé 0", 2}, {"Appuyé 0", 1}}, 0, "Appuyé 1 | 0 | /suite"},
        // The page has not shown the change yet: the second click reaches the handler it names,
        // and only the screen's own state can tell it was meant for what came before.
        {"a page that lags shows nothing new between the clicks", {{"Ouvrir", 1}, {"Ouvrir", 2}}, 1,
         "Ouvrir | 0 | /"},
    };
    for (const Case& c : cases) {
        g_quiet_clicks = 0;
        Driver d;
        d.mount(component(Clicks));
        d.set_lag(c.lag);
        for (const auto& [text, detail] : c.clicks) {
            const auto el = d.find_text(text);
            ASSERT_TRUE(el) << c.what << ": " << text;
            d.click(*el, detail);
        }
        d.set_lag(0);
        d.catch_up();
        EXPECT_EQ(after(d), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace vorla::framework
