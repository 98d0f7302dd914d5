#pragma once

// The figure values that generated questions carry: props objects and lists, and the figures
// that several question sources draw alike.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "core/json/value.h"

namespace vorla {

// An object of these members (in key order, as every object is).
json::Value props(std::initializer_list<std::pair<std::string_view, json::Value>> members);
// A list of whole numbers.
json::Value ints(std::initializer_list<std::int64_t> values);

// The written operation "a op b" in columns, its result left to find.
json::Value column_operation(std::int64_t a, std::int64_t b, std::string_view op);
// `rows` rows of `cols` counters, each row in a box when boxed.
json::Value token_rows(std::int64_t cols, std::int64_t rows, bool boxed);
// An angle drawn without its degrees beside the vertex (an empty label).
json::Value unlabelled_angle(std::int64_t degrees);
// The props of a FractionDisc of `parts` parts, `filled` of them coloured.
json::Value fraction_disc_props(std::int64_t filled, std::int64_t parts);
// A figure whose only prop is its `kind`, with no caption.
json::Value kind_figure(std::string_view primitive, std::string_view kind);
// The MeasuredShape of a rectangle, or of a square (no height), with no caption.
json::Value measured_shape(std::int64_t width, std::optional<std::int64_t> height);

}  // namespace vorla
