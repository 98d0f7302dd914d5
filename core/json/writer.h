#pragma once

#include <string>
#include <string_view>

#include "core/json/value.h"

namespace vorla::json {

// Compact JSON: no white space, object members in byte order of their keys.
std::string write(const Value& value);
void write_to(std::string& out, const Value& value);
// A JSON string with the escapes JSON requires and no others.
void write_string(std::string& out, std::string_view text);
// A float as JSON writes it: shortest round-trip digits, ".0" on whole values, an exponent
// for very large or small magnitudes; non-finite values are written as null.
void write_float(std::string& out, double x);

}  // namespace vorla::json
