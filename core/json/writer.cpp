/*
 * Turns a Value into JSON text by appending to a string the caller owns, whose earlier content is
 * kept. write starts an empty string and calls write_to, which picks the form by kind and calls
 * itself for array items and object members. Strings and member keys go through write_string and
 * floats through write_float, so recursion is as deep as the value is nested.
 */
#include "core/json/writer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/engine/numbers.h"

namespace vorla::json {

void write_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    // Start of the bytes not yet copied: plain stretches are appended in one go when an escape or
    // the end is reached.
    std::size_t run = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        const char* esc = nullptr;
        switch (c) {
        case '"': esc = "\\\""; break;
        case '\\': esc = "\\\\"; break;
        case '\b': esc = "\\b"; break;
        case '\f': esc = "\\f"; break;
        case '\n': esc = "\\n"; break;
        case '\r': esc = "\\r"; break;
        case '\t': esc = "\\t"; break;
        default:
            // Continues the for loop, leaving the byte in the pending run; bytes from 0x80 up pass
            // through unchanged.
            if (c >= 0x20) continue;
        }
        out.append(text, run, k - run);
        run = k + 1;
        if (esc) {
            out += esc;
        } else {
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    // When the last byte was escaped, run equals the size and this appends nothing.
    out.append(text, run, std::string_view::npos);
    out.push_back('"');
}

void write_float(std::string& out, double x) {
    if (!std::isfinite(x)) {
        out += "null";
        return;
    }
    // Negative zero also equals 0, so signbit is what keeps its sign.
    if (x == 0) {
        out += std::signbit(x) ? "-0.0" : "0.0";
        return;
    }
    const ShortestDigits d = shortest_digits(x);
    if (d.negative) out.push_back('-');
    const std::string_view digits(d.digits, static_cast<std::size_t>(d.count));
    const long length = d.count;
    const long kk = static_cast<long>(d.exp) + 1;  // 10^(kk-1) <= |x| < 10^kk
    // Zeros needed after the digits to reach the units place; negative when some digits are
    // fractional. 1500 has digits 15 and kk 4, so k is 2 and the text is 1500.0.
    const long k = kk - length;
    if (0 <= k && kk <= 16) {
        out += digits;
        out.append(static_cast<std::size_t>(k), '0');
        out += ".0";
    } else if (0 < kk && kk <= 16) {
        // Here k is negative, so at least one digit follows the point: 125 with kk 2 gives 12.5.
        out.append(digits, 0, static_cast<std::size_t>(kk));
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(kk), std::string::npos);
    } else if (-5 < kk && kk <= 0) {
        // Digits 12 with kk -3 give 0.00012.
        out += "0.";
        out.append(static_cast<std::size_t>(-kk), '0');
        out += digits;
    } else {
        // 1e16 has kk 17 and lands here, as does 1e-6 with kk -5; a single digit gets no point.
        out.push_back(digits[0]);
        if (length > 1) {
            out.push_back('.');
            out.append(digits, 1, std::string::npos);
        }
        out.push_back('e');
        out += std::to_string(kk - 1);
    }
}

void write_to(std::string& out, const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Null: out += "null"; return;
    case Value::Kind::Bool: out += *value.as_bool() ? "true" : "false"; return;
    case Value::Kind::UInt: out += std::to_string(*value.as_uint()); return;
    case Value::Kind::Int: out += std::to_string(*value.as_negative()); return;
    case Value::Kind::Float: write_float(out, *value.as_float()); return;
    case Value::Kind::String: write_string(out, *value.as_string()); return;
    case Value::Kind::Array: {
        out.push_back('[');
        bool first = true;
        for (const Value& item : *value.as_array()) {
            if (!first) out.push_back(',');
            first = false;
            write_to(out, item);
        }
        out.push_back(']');
        return;
    }
    case Value::Kind::Object: {
        out.push_back('{');
        bool first = true;
        for (const auto& [key, member] : *value.as_object()) {
            if (!first) out.push_back(',');
            first = false;
            write_string(out, key);
            out.push_back(':');
            write_to(out, member);
        }
        out.push_back('}');
        return;
    }
    }
}

std::string write(const Value& value) {
    std::string out;
    write_to(out, value);
    return out;
}

}  // namespace vorla::json
