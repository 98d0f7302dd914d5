#pragma once

// The icon drawings, generated at build time from the pinned icon package: per name, the child
// elements of its 24 × 24 svg.

#include <span>
#include <string_view>

namespace vorla {

struct IconAttr {
    std::string_view name, value;
};
struct IconElement {
    std::string_view tag;
    std::span<const IconAttr> attrs;
};
struct IconDrawing {
    std::string_view name;
    std::span<const IconElement> elements;
};

// The 26 drawings, in lookup order.
std::span<const IconDrawing> icon_drawings();

}  // namespace vorla
