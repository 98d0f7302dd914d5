#pragma once

// The C++ side of the page bridge: what is sent to the page script. Free of any window or
// web-view type so it can be tested alone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/page.h"

namespace vorla::framework::bridge {

// The page script: the bridge, with its morph of component ranges.
std::string_view page_script();

// A JavaScript string literal holding `text` (UTF-8), safe to place anywhere in a script.
std::string js_string(std::string_view text);

// Text escaped for HTML text and double-quoted attribute values.
std::string escape_html(std::string_view text);

// The script that patches the page to `update` and then runs the update's scripts in order.
// `seen` is the number of the last page message heard before the update was rendered: input
// the page sent after it is not in the update, and the page keeps it.
std::string apply_script(const PageUpdate& update, std::uint64_t seen);

// The script that moves the keyboard's focus to the element of that id once the update it goes
// with is applied, without scrolling (nothing when no element of the program has that id); and
// the id such a script names, for a page that is not the web view's.
std::string focus_script(std::string_view id);
std::optional<std::string> focus_script_target(std::string_view script);

// The script that gives the focus to the page's main heading (its first h1), scrolling it into view
// where it lies out of the window: for a screen that changes its whole layout in place.
std::string_view heading_script();
// The script that tells the page the pupil's last input was a pointer's (the mouse's back button,
// which the window takes before the page sees it): the focus the next screen gets shows no ring.
std::string_view pointer_script();
// The script that scrolls the page to its top.
std::string_view scroll_to_top_script();

// The number a page message carries, when it is one the page script can have given (a whole
// number from 1 up); anything else tells nothing of what the page has sent.
std::optional<std::uint64_t> message_number(double seq);

}  // namespace vorla::framework::bridge
