#pragma once

#include <string_view>

namespace vorla {

// The text of the page head's one style element: the embedded fonts, the family variables and the
// utility sheet, built with the program.
std::string_view page_head_style();

}  // namespace vorla
