#pragma once

// The small widgets every screen uses: the progress bar, the line icons, the line that opens what
// a screen shows anew and the button that says what a press does.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/node.h"

namespace vorla {

struct ProgressBarProps {
    std::uint64_t count = 0;
    std::uint64_t max = 0;
    std::optional<std::string> cls;  // the track's classes; "bg-muted" when absent
    bool operator==(const ProgressBarProps&) const = default;
};
// A thin bar filled to count ÷ max (0 when max is 0), not clamped: the track crops a fill above 100 %.
framework::Node ProgressBar(const ProgressBarProps& props);

struct IconProps {
    std::string name;
    std::optional<std::string> cls;  // the svg's classes (size, colour)
    bool operator==(const IconProps&) const = default;
};
// A 24-unit line icon by its exact name; any other name keeps the space with an empty svg.
framework::Node Icon(const IconProps& props);
// The icon as a child of a screen's markup.
inline framework::Node icon(std::string name, std::string cls) {
    return framework::component(Icon, IconProps{std::move(name), std::move(cls)});
}

// The attributes of an element that takes the keyboard's focus from the page as it is shown, without
// a scroll: only the page's scripts can give it (tabindex -1), so that Tab goes on to the first
// control after it and Enter acts on nothing.
inline std::vector<std::pair<std::string, std::string>> takes_focus_when_shown() {
    return {{"tabindex", "-1"}, {"autofocus", ""}};
}

// The main heading of a screen (its one h1): a screen reached anew gives it the focus, and a
// screen that changes its whole layout in place gives it back (bridge::heading_script). Only the
// page gives it (tabindex -1): Tab goes on from it and Enter acts on nothing.
template <class... C>
framework::Node screen_heading(std::string cls, C&&... children) {
    return framework::h1({.cls = std::move(cls), .attrs = {{"tabindex", "-1"}}}, std::forward<C>(children)...);
}

struct FocusLineProps {
    std::string text;
    std::string cls;
    bool take_focus = false;
    bool operator==(const FocusLineProps&) const = default;
};
// A paragraph opening what a screen shows anew (a question, a passage), which may take the focus
// when it is shown (takes_focus_when_shown). Show it keyed by what it opens: each new one is a new
// element.
framework::Node FocusLine(const FocusLineProps& props);
inline framework::Node focus_line(std::string text, std::string cls, bool take_focus, std::string key) {
    return framework::component(FocusLine, FocusLineProps{std::move(text), std::move(cls), take_focus}, std::move(key));
}

struct SayingButtonProps {
    std::string text;
    std::string cls;
    framework::Callback<void()> on_click;
    bool operator==(const SayingButtonProps&) const = default;
};
// A button whose text says what a press does now (a toggle's "Je le cache", then "Le revoir"),
// keyed by its text: the web view tells a screen reader nothing when a kept button's text changes,
// so each text is an element of its own, which takes the focus in place of the one pressed. The
// props compare equal whatever the handler: one text, one action.
framework::Node SayingButton(const SayingButtonProps& props);
inline framework::Node saying_button(std::string text, std::string cls, framework::Callback<void()> on_click) {
    std::string key = text;
    return framework::component(SayingButton, SayingButtonProps{std::move(text), std::move(cls), std::move(on_click)},
                                std::move(key));
}

}  // namespace vorla
