#pragma once

// The small widgets every screen uses: the progress bar and the line icons.

#include <cstdint>
#include <optional>
#include <string>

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

}  // namespace vorla
