#pragma once

// The C++ side of the page bridge: what is sent to the page script, and which handlers a render
// has live. Free of any window or web-view type so it can be tested alone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "framework/page.h"

namespace vorla::framework::bridge {

// The page script: idiomorph followed by the bridge itself.
std::string_view page_script();

// A JavaScript string literal holding `text` (UTF-8), safe to place anywhere in a script.
std::string js_string(std::string_view text);

// Text escaped for HTML text and double-quoted attribute values.
std::string escape_html(std::string_view text);

// The script that patches the page to `update` and then runs the update's scripts in order.
// `seen` is the number of the last page message heard before the update was rendered.
std::string apply_script(const PageUpdate& update, std::uint64_t seen);

// The number a page message carries, when it is one the page script can have given (a whole
// number from 1 up); anything else tells nothing of what the page has sent.
std::optional<std::uint64_t> message_number(double seq);

// The handler ids that the data-on-click, data-on-input and data-on-submit attributes of a
// render name. Text and other attribute values cannot fake one: the renderer escapes "<" and ">"
// in text, and quotation marks in attribute values.
std::unordered_set<std::string> handler_ids(std::string_view html);

}  // namespace vorla::framework::bridge
