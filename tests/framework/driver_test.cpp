// The headless driver does for the pupil what the page does: focus, Enter and disabled buttons.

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

}  // namespace
}  // namespace vorla::framework
