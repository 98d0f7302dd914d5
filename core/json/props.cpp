/*
 * Reads typed members out of JSON values, walks arrays of mixed elements and builds small JSON
 * values. The typed lookups go through prop and treat a missing member and one of another type
 * alike, as nothing. The next_ functions share next_item, which moves the caller's cursor past the
 * element it returns, so repeated calls give the matching elements in order and then nothing.
 * Texts come back as views of the strings held in the JSON, which must outlive them.
 */
#include "core/json/props.h"

#include <cmath>

namespace vorla {

const json::Value* prop(const json::Value& value, std::string_view key) { return value.find(key); }

std::optional<std::string_view> prop_str(const json::Value& value, std::string_view key) {
    const json::Value* v = prop(value, key);
    if (!v || !v->as_string()) return std::nullopt;
    return std::string_view(*v->as_string());
}

std::optional<double> prop_f64(const json::Value& value, std::string_view key) {
    const json::Value* v = prop(value, key);
    // Left unset on purpose of the check below: it is read only once as_f64 has reported success.
    double out;
    if (!v || !v->as_f64(out)) return std::nullopt;
    return out;
}

std::optional<bool> prop_bool(const json::Value& value, std::string_view key) {
    const json::Value* v = prop(value, key);
    if (!v || !v->as_bool()) return std::nullopt;
    return *v->as_bool();
}

namespace {

// The pick turns an element into an optional, and an empty one means "skip it". Over ["a", 3, "b"]
// the string pick gives "a", then "b", then nothing.
template <class Pick>
auto next_item(ArrayCursor& c, Pick pick) -> decltype(pick(std::declval<const json::Value&>())) {
    if (!c.items) return std::nullopt;
    while (c.pos < c.items->size()) {
        // The position moves on before the result is tested, so a refused element is not looked at
        // again by the next call.
        auto got = pick((*c.items)[c.pos++]);
        if (got) return got;
    }
    return std::nullopt;
}

std::optional<std::string_view> member_text(const json::Value& v, std::string_view key) { return prop_str(v, key); }

}  // namespace

std::optional<std::string_view> next_str_item(ArrayCursor& c) {
    return next_item(c, [](const json::Value& v) -> std::optional<std::string_view> {
        if (const std::string* s = v.as_string()) return std::string_view(*s);
        return std::nullopt;
    });
}

std::optional<double> next_f64_item(ArrayCursor& c) {
    return next_item(c, [](const json::Value& v) -> std::optional<double> {
        double out;
        if (v.as_f64(out)) return out;
        return std::nullopt;
    });
}

std::optional<std::int64_t> next_i64_item(ArrayCursor& c) {
    return next_item(c, [](const json::Value& v) -> std::optional<std::int64_t> {
        std::int64_t out;
        if (v.as_i64(out)) return out;
        return std::nullopt;
    });
}

std::optional<std::string_view> next_label_prop(ArrayCursor& c) {
    return next_item(c, [](const json::Value& v) { return member_text(v, "label"); });
}

std::optional<std::string_view> next_title_prop(ArrayCursor& c) {
    return next_item(c, [](const json::Value& v) { return member_text(v, "title"); });
}

std::optional<std::string_view> next_text_prop(ArrayCursor& c) {
    return next_item(c, [](const json::Value& v) { return member_text(v, "text"); });
}

json::Value json_string(std::string_view text) { return json::Value(text); }

json::Value strings_to_json(const std::vector<std::string>& list) {
    json::Array items;
    items.reserve(list.size());
    for (const std::string& s : list) items.emplace_back(s);
    return json::Value(std::move(items));
}

json::Value to_json_value(const json::Value& value) { return value; }

json::Value json_number(double x) {
    // JSON has no notation for NaN or the infinities.
    if (!std::isfinite(x)) return json::Value();
    // The bound also keeps the cast within the range of long long. So 3.0 becomes the integer 3
    // and -0.0 the integer 0, while 2.5 and 1e15 stay floats.
    if (std::trunc(x) == x && std::fabs(x) < 1e15) return json::Value(static_cast<long long>(x));
    return json::Value(x);
}

json::Value json_number_tenth() { return json::Value(0.1); }

}  // namespace vorla
