#pragma once

// Bar, line and pie charts of lesson sheets and figure values, drawn from their JSON spec as one
// SVG text of 420 × 220.

#include <optional>
#include <string>

#include "core/json/value.h"

namespace vorla {

// The chart's markup, or nothing when the spec cannot be drawn (the caller then shows no figure).
std::optional<std::string> render_chart(const json::Value& spec);

}  // namespace vorla
