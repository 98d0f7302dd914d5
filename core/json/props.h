#pragma once

// Looking up figure props and walking JSON arrays; absent whenever the value has another shape.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.h"

namespace vorla {

const json::Value* prop(const json::Value& value, std::string_view key);
std::optional<std::string_view> prop_str(const json::Value& value, std::string_view key);
std::optional<double> prop_f64(const json::Value& value, std::string_view key);
std::optional<bool> prop_bool(const json::Value& value, std::string_view key);

// A position in a JSON array (an empty walk when the value is not an array).
struct ArrayCursor {
    const json::Array* items = nullptr;
    std::size_t pos = 0;
    explicit ArrayCursor(const json::Value& value) : items(value.as_array()) {}
    explicit ArrayCursor(const json::Value* value) : items(value ? value->as_array() : nullptr) {}
};

std::optional<std::string_view> next_str_item(ArrayCursor& c);
std::optional<double> next_f64_item(ArrayCursor& c);
// Integers fitting 64 signed bits; floats (even whole ones) are skipped.
std::optional<std::int64_t> next_i64_item(ArrayCursor& c);
// The "label" ("title", "text") text of the next element object that holds one.
std::optional<std::string_view> next_label_prop(ArrayCursor& c);
std::optional<std::string_view> next_title_prop(ArrayCursor& c);
std::optional<std::string_view> next_text_prop(ArrayCursor& c);

json::Value json_string(std::string_view text);
json::Value strings_to_json(const std::vector<std::string>& list);
json::Value to_json_value(const json::Value& value);
// Whole values below 1e15 in magnitude as integers, others as floats, non-finite as null.
json::Value json_number(double x);
json::Value json_number_tenth();

}  // namespace vorla
