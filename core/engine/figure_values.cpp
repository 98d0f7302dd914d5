/*
 * Builds the JSON values that generated questions carry as figures. Small helpers turn C++ numbers
 * and pairs into objects and lists, and the figure helpers feed those to figure_json, which adds
 * the wrapper; fraction_disc_props stops at the bare props, so its caller must wrap them.
 */
#include "core/engine/figure_values.h"

#include <string>

#include "core/engine/question.h"

namespace vorla {

json::Value props(std::initializer_list<std::pair<std::string_view, json::Value>> members) {
    json::Object o;
    // Elements of an initializer_list are const, so each value is copied into the object, not
    // moved.
    for (const auto& [k, v] : members) o.emplace(std::string(k), v);
    return json::Value(std::move(o));
}

json::Value ints(std::initializer_list<std::int64_t> values) {
    json::Array a;
    for (std::int64_t v : values) a.push_back(json::integer(v));
    return json::Value(std::move(a));
}

json::Value column_operation(std::int64_t a, std::int64_t b, std::string_view op) {
    return figure_json("ColumnOperation", props({{"a", json::integer(a)}, {"b", json::integer(b)}, {"operator", op}}));
}

json::Value token_rows(std::int64_t cols, std::int64_t rows, bool boxed) {
    json::Object o;
    // An unboxed figure has no "boxed" member at all, rather than one set to false.
    if (boxed) o.emplace("boxed", true);
    o.emplace("cols", json::integer(cols));
    o.emplace("rows", json::integer(rows));
    return figure_json("TokenGroups", json::Value(std::move(o)));
}

json::Value unlabelled_angle(std::int64_t degrees) {
    return figure_json("Angle", props({{"degrees", json::integer(degrees)}, {"label", ""}}));
}

json::Value fraction_disc_props(std::int64_t filled, std::int64_t parts) {
    return props({{"filled", json::integer(filled)}, {"parts", json::integer(parts)}});
}

json::Value kind_figure(std::string_view primitive, std::string_view kind) {
    return figure_json(primitive, props({{"kind", kind}}));
}

json::Value measured_shape(std::int64_t width, std::optional<std::int64_t> height) {
    json::Object o;
    // A missing height is what marks a square, so no "height" member is written for it.
    if (height) o.emplace("height", json::integer(*height));
    o.emplace("width", json::integer(width));
    return figure_json("MeasuredShape", json::Value(std::move(o)));
}

}  // namespace vorla
