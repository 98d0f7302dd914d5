/*
 * Reads numbers and object members out of a Value, and parses text by handing it to the reader. A
 * failed read returns false or null and leaves the output argument untouched.
 */
#include "core/json/value.h"

#include <limits>

namespace vorla::json {

bool Value::as_f64(double& out) const {
    switch (kind()) {
    case Kind::UInt: out = static_cast<double>(*as_uint()); return true;
    case Kind::Int: out = static_cast<double>(*as_negative()); return true;
    case Kind::Float: out = *as_float(); return true;
    default: return false;
    }
}

bool Value::as_i64(std::int64_t& out) const {
    if (const std::uint64_t* u = as_uint()) {
        // Non-negative integers are held unsigned, so 2^63 and above must be refused before the
        // cast, which would turn them negative.
        if (*u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
        out = static_cast<std::int64_t>(*u);
        return true;
    }
    if (const std::int64_t* i = as_negative()) {
        out = *i;
        return true;
    }
    return false;
}

const Value* Value::find(std::string_view key) const {
    const Object* o = as_object();
    if (!o) return nullptr;
    // The map's std::less<> compares the view directly, without building a std::string.
    auto it = o->find(key);
    return it == o->end() ? nullptr : &it->second;
}

}  // namespace vorla::json

#include "core/json/record.h"

namespace vorla::json {

std::expected<Value, std::string> parse(std::string_view text) { return read_document<Value>(text); }

std::string read_json_string(Reader& r) { return r.read_string(); }

}  // namespace vorla::json
