// The headless driver does for the pupil what the page does: focus (kept, handed on, held by a
// modal over an inert page), Enter, disabled buttons, and a gesture acting only on what the pupil
// was shown when it began (a press and its release, the later clicks of a double click, a held
// key's repeats).

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "framework/runtime.h"
#include "framework/testing/driver.h"
#include "tests/framework/focus_pages.h"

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

// A click of no gesture (an assistive tool's): it moves no focus.
void script_click(Driver& d, std::string_view text) {
    d.fire(PageEvent{.kind = PageEvent::Kind::Click, .handler = d.find_text(text)->click_handler});
}

TEST(DriverTest, ANewlyShownAutofocusFieldTakesTheFocusAndAHiddenOneHandsItOn) {
    Driver d;
    d.mount(component(Screen));
    EXPECT_EQ(focused_label(d), "Votre réponse");
    d.input(d.find("input[aria-label=Votre réponse]"), "7");
    EXPECT_EQ(focused_label(d), "Votre réponse") << "a render keeps it";
    script_click(d, "cacher");
    EXPECT_EQ(focused_label(d), "Recherche") << "the next field after it";
    script_click(d, "cacher");
    EXPECT_EQ(focused_label(d), "Recherche") << "the same field shown again is not focused again";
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

// ---- A press, its release and a held key ---------------------------------------------------

std::vector<std::string> g_heard;

Task<void> after(std::uint64_t ms, Signal<int> signal, int value) {
    co_await sleep(ms);
    signal.set(value);
}

// A loader of its own, which finishes at 300 ms.
Node Status() {
    auto loaded = use_signal(0);
    use_spawn([&] { return after(300, loaded, 1); });
    return p({}, loaded.read() ? "Chargé" : "Chargement");
}

// Questions behind a pause, as a lesson gives them: each answer is bound to its question, and the
// next question comes 900 ms after it. The second question's answers look like the first's, the
// third's do not. At 300 ms a status of another component changes (a loader finishing); at 600 ms
// a line of the questions' own component does, which leaves the answers as they were.
Node Questions() {
    auto k = use_signal(0);
    auto answered = use_signal(false);
    auto clock = use_signal(0);
    const TaskScope tasks = use_task_scope();
    use_spawn([&] { return after(600, clock, 1); });
    const int shown = k.read();
    std::vector<Node> answers;
    for (const char* choice : shown < 2 ? std::vector<const char*>{"Oui", "Non"} : std::vector<const char*>{"Vrai", "Faux"}) {
        answers.push_back(button({.on_click = [k, answered, tasks, shown, choice] {
                                      if (k.peek() != shown || answered.peek()) return;
                                      g_heard.push_back(std::to_string(shown + 1) + ":" + choice);
                                      answered.set(true);
                                      tasks.spawn([](Signal<int> k, Signal<bool> answered, int next) -> Task<void> {
                                          co_await sleep(900);
                                          answered.set(false);
                                          k.set(next);
                                      }(k, answered, shown + 1));
                                  }},
                                 choice));
    }
    return div({}, component(Status), p({}, clock.read() ? "1 s" : "0 s"),
               p({}, "Question " + std::to_string(shown + 1)), fragment(std::move(answers)));
}

TEST(DriverTest, AGestureActsOnlyOnWhatThePupilWasShownWhenItBegan) {
    struct Case {
        const char* what;
        const char* steps;     // press, release, click, key or held (Enter repeating) on a text; wait ms
        const char* sent;      // what the page sent of each release, click and key: + or -
        const char* expected;  // the answers heard
    };
    const std::vector<Case> cases{
        {"a press and its release answer", "press Oui, release Oui", "+", "1:Oui"},
        {"a press slid off its button does nothing", "press Oui, release Non", "-", ""},
        {"an update of another component meanwhile does not swallow the click",
         "press Oui, wait 350, release Oui", "+", "1:Oui"},
        {"nor a render of its own that leaves the answer as it was: the handler pressed acts",
         "press Oui, wait 650, release Oui", "+", "1:Oui"},
        // Pressed in the pause, released on the next question: its look-alike answer acts through
        // the handler pressed, bound to the question answered.
        {"a press outlasting its page does not answer a look-alike question",
         "click Oui, wait 200, press Non, wait 800, release Non, click Oui", "+ + +", "1:Oui 2:Oui"},
        {"nor a question whose answer under the pointer looks otherwise",
         "click Oui, wait 900, click Oui, wait 200, press Non, wait 800, release Faux, click Vrai", "+ + - +",
         "1:Oui 2:Oui 3:Vrai"},
        {"a held Enter answers once, however long it is held",
         "key Oui, held Oui, wait 950, held Oui, held Non", "+ - - -", "1:Oui"},
        {"two presses of Enter are two gestures", "key Oui, wait 950, key Non", "+ +", "1:Oui 2:Non"},
    };
    for (const Case& c : cases) {
        g_heard.clear();
        Driver d;
        d.mount(component(Questions));
        std::string sent;
        std::istringstream steps(c.steps);
        for (std::string step; std::getline(steps, step, ',');) {
            std::istringstream words(step);
            std::string verb, text;
            words >> verb >> text;
            if (verb == "wait") {
                d.advance(std::stoul(text));
                continue;
            }
            const auto el = d.find_text(text);
            ASSERT_TRUE(el) << c.what << ": " << text;
            bool went = false;
            if (verb == "press") {
                ASSERT_TRUE(d.press(*el)) << c.what;
                continue;
            }
            if (verb == "release") went = d.release(*el);
            else if (verb == "click") went = d.click(*el);
            else if (verb == "key") went = d.press_key(*el);
            else if (verb == "held") went = d.press_key(*el, true);
            else FAIL() << verb;
            sent += std::string(sent.empty() ? "" : " ") + (went ? "+" : "-");
        }
        std::string heard;
        for (const auto& h : g_heard) heard += (heard.empty() ? "" : " ") + h;
        EXPECT_EQ(sent, c.sent) << c.what;
        EXPECT_EQ(heard, c.expected) << c.what;
    }
}

// ---- The focus as the page keeps it ------------------------------------------------------------

std::string name(const std::optional<testing::Found>& f) {
    return f ? f->attr("aria-label").value_or(f->text) : "nothing";
}

std::optional<testing::Found> button_named(const Driver& d, std::string_view text) {
    for (const testing::Found& b : d.find_all("button"))
        if (b.text == text) return b;
    return std::nullopt;
}

TEST(FocusTest, AControlThatStaysKeepsTheFocusAndOneThatGoesHandsItOnFromItsPlace) {
    for (const focus_pages::FocusCase& c : focus_pages::focus_cases()) {
        for (const std::size_t lag : {0u, 1u}) {
            Driver d;
            d.mount(component(focus_pages::Case, focus_pages::CaseProps{c.name}));
            d.set_lag(lag);
            const auto pressed = button_named(d, c.pressed);
            ASSERT_TRUE(pressed) << c.name;
            ASSERT_TRUE(d.press_key(*pressed)) << c.name;
            // A page that has not shown the update yet keeps the focus where the key was pressed.
            if (lag > 0) {
                EXPECT_EQ(name(d.focused()), c.pressed) << c.name;
            }
            d.catch_up();
            EXPECT_EQ(name(d.focused()), c.then) << c.name << " lag " << lag;
            if (std::string_view(c.name) == "reste") {
                EXPECT_EQ(d.focused()->node, pressed->node) << "the very element that had it";
            }
        }
    }
}

TEST(FocusTest, TabAndShiftTabWrapAtTheEndsOfThePage) {
    Driver d;
    d.mount(component(focus_pages::ModalPage));
    std::vector<std::string> forward, backward;
    for (int i = 0; i < 6; ++i) forward.push_back(name(d.tab()));
    EXPECT_EQ(forward, (std::vector<std::string>{"Lien derrière", "Champ derrière", "Ouvrir 0", "Avis", "Ticket",
                                                 "Lien derrière"}));
    for (int i = 0; i < 2; ++i) backward.push_back(name(d.tab(true)));
    EXPECT_EQ(backward, (std::vector<std::string>{"Ticket", "Avis"}));
}

TEST(FocusTest, AModalMakesThePageBehindInertAndTabWrapsWithinWhatStaysLive) {
    Driver d;
    d.mount(component(focus_pages::ModalPage));
    EXPECT_EQ(name(d.tab()), "Lien derrière") << "without a modal Tab goes through the page";
    ASSERT_TRUE(d.press_key(*d.find_text("Ouvrir 0")));
    EXPECT_EQ(name(d.focused()), "La carte") << "the card takes the focus on its heading";
    EXPECT_TRUE(d.has_text("Entendu 1"));
    // Nothing behind takes a click, a key, an Enter or the focus; what stays above the card does.
    EXPECT_FALSE(d.click(*d.find_text("Ouvrir 0")));
    EXPECT_FALSE(d.press_key(*d.find_text("Lien derrière")));
    EXPECT_FALSE(d.press_enter(d.find("input[aria-label=Champ derrière]")));
    EXPECT_FALSE(d.focus(d.find("input[aria-label=Champ derrière]")));
    EXPECT_EQ(name(d.focused()), "La carte");
    EXPECT_TRUE(d.has_text("Entendu 1"));
    EXPECT_TRUE(d.click(*d.find_text("Avis")));
    EXPECT_TRUE(d.has_text("Entendu 2"));
    EXPECT_EQ(name(d.focused()), "Avis");
    // Tab and Shift+Tab wrap over the card and what stays above it, in the page's order.
    ASSERT_TRUE(d.focus(*d.find_text("La carte")));
    std::vector<std::string> forward, backward;
    for (int i = 0; i < 9; ++i) forward.push_back(name(d.tab()));
    EXPECT_EQ(forward, (std::vector<std::string>{"Changer derrière", "Fermer", "Avis", "Ticket", "Changer derrière",
                                                 "Fermer", "Avis", "Ticket", "Changer derrière"}));
    for (int i = 0; i < 5; ++i) backward.push_back(name(d.tab(true)));
    EXPECT_EQ(backward, (std::vector<std::string>{"Ticket", "Avis", "Fermer", "Changer derrière", "Ticket"}));
    // An update of the page behind while the card shows leaves it inert.
    ASSERT_TRUE(d.press_key(*d.find_text("Changer derrière")));
    EXPECT_TRUE(d.has_text("Ouvrir 1"));
    EXPECT_EQ(name(d.focused()), "Changer derrière");
    EXPECT_FALSE(d.click(*d.find_text("Ouvrir 1")));
    EXPECT_FALSE(d.focus(*d.find_text("Lien derrière")));
    // Closed, the card hands the focus on and the page is live again.
    ASSERT_TRUE(d.press_key(*d.find_text("Fermer")));
    EXPECT_FALSE(d.has_text("La carte"));
    EXPECT_EQ(name(d.focused()), "Avis") << "the first control after the card's place";
    EXPECT_TRUE(d.focus(*d.find_text("Lien derrière")));
    EXPECT_TRUE(d.click(*d.find_text("Ouvrir 1")));
    EXPECT_TRUE(d.has_text("Entendu 3"));
}

}  // namespace
}  // namespace vorla::framework
