#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorla::json {

class Value;
using Array = std::vector<Value>;
// Members stay in byte order of their keys; std::string compares bytes as unsigned char.
using Object = std::map<std::string, Value, std::less<>>;

// A generic JSON value. Non-negative integers, negative integers and floats are kept apart:
// the figure renderer reads integer lists differently from float props.
class Value {
public:
    enum class Kind { Null, Bool, UInt, Int, Float, String, Array, Object };

    Value() : data_(nullptr) {}
    Value(std::nullptr_t) : data_(nullptr) {}
    Value(bool b) : data_(b) {}
    Value(int n) { set_signed(n); }
    Value(long n) { set_signed(n); }
    Value(long long n) { set_signed(n); }
    Value(unsigned n) : data_(static_cast<std::uint64_t>(n)) {}
    Value(unsigned long n) : data_(static_cast<std::uint64_t>(n)) {}
    Value(unsigned long long n) : data_(static_cast<std::uint64_t>(n)) {}
    // A float value, even when whole: 3.0 stays a float.
    Value(double f) : data_(f) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Object o) : data_(std::move(o)) {}

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_number() const { return kind() == Kind::UInt || kind() == Kind::Int || kind() == Kind::Float; }
    bool is_integer() const { return kind() == Kind::UInt || kind() == Kind::Int; }

    const bool* as_bool() const { return std::get_if<bool>(&data_); }
    const std::uint64_t* as_uint() const { return std::get_if<std::uint64_t>(&data_); }
    // Only negative integers are held here; see as_i64 for any integer in range.
    const std::int64_t* as_negative() const { return std::get_if<std::int64_t>(&data_); }
    const double* as_float() const { return std::get_if<double>(&data_); }
    const std::string* as_string() const { return std::get_if<std::string>(&data_); }
    const Array* as_array() const { return std::get_if<Array>(&data_); }
    const Object* as_object() const { return std::get_if<Object>(&data_); }
    Array* as_array() { return std::get_if<Array>(&data_); }
    Object* as_object() { return std::get_if<Object>(&data_); }

    // Any number as the nearest float.
    bool as_f64(double& out) const;
    // An integer that fits a signed 64-bit integer; floats never qualify.
    bool as_i64(std::int64_t& out) const;

    // The member of an object with exactly this key, or null when absent or not an object.
    const Value* find(std::string_view key) const;

    bool operator==(const Value&) const = default;

private:
    void set_signed(long long n) {
        if (n >= 0) data_ = static_cast<std::uint64_t>(n);
        else data_ = static_cast<std::int64_t>(n);
    }

    std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> data_;
};

// Makes the value for a signed integer: non-negative ones are held as unsigned.
inline Value integer(std::int64_t n) { return Value(n); }

}  // namespace vorla::json
