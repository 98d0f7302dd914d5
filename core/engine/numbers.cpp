/*
 * Turns numbers into the text shown in questions, answers and figures. append_number is the
 * centre: it picks a layout by the size of the value, and format_number, format_decimal_fr,
 * format_year and float_message_text adjust its result. The rest are integer helpers, a character
 * replacer and a text width estimate.
 */
#include "core/engine/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/engine/texts.h"

namespace vorla {

std::string format_int(std::int64_t n) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, res.ptr);
}

std::string fraction_text(std::int64_t n, std::int64_t d) { return format_int(n) + "/" + format_int(d); }

std::int64_t power_of_ten(std::int64_t e) {
    std::int64_t p = 1;
    // The clamp keeps the product inside 64 bits: e = -3 gives 1, and e = 25 gives 10^18, since
    // 10^19 would overflow.
    for (std::int64_t i = std::clamp<std::int64_t>(e, 0, 18); i > 0; --i) p *= 10;
    return p;
}

// Splits the scientific text of x into its parts: -1.5e-07 gives negative, digits "15", count 2
// and exp -7. A double needs at most 17 significant digits, so they fit in the array.
ShortestDigits shortest_digits(double x) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    ShortestDigits d;
    const char* p = buf;
    d.negative = *p == '-';
    if (d.negative) ++p;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.') d.digits[d.count++] = *p;
    ++p;  // 'e'
    // from_chars rejects a leading plus sign, so it has to be skipped or the exponent would stay
    // 0.
    if (p < res.ptr && *p == '+') ++p;
    std::from_chars(p, res.ptr, d.exp);
    return d;
}

namespace {

// Shortest round-trip digits of a finite non-zero x, laid out without exponent. Figures write
// hundreds of numbers each: no temporary texts here.
void append_positional(std::string& out, double x) {
    const ShortestDigits d = shortest_digits(x);
    const long n = d.count;
    // The digits 15 with exp -7 give point = -6, so "0." and six zeros come before them:
    // 0.00000015. A point at or beyond the last digit pads with zeros instead, so 1e21 becomes 1
    // and 21 zeros.
    const long point = static_cast<long>(d.exp) + 1;  // digits before the decimal point
    out.reserve(out.size() + static_cast<std::size_t>(2 + n + (point < 0 ? -point : point)));
    if (d.negative) out.push_back('-');
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out.append(d.digits, static_cast<std::size_t>(n));
    } else if (point >= n) {
        out.append(d.digits, static_cast<std::size_t>(n));
        out.append(static_cast<std::size_t>(point - n), '0');
    } else {
        out.append(d.digits, static_cast<std::size_t>(point));
        out.push_back('.');
        out.append(d.digits + point, static_cast<std::size_t>(n - point));
    }
}

}  // namespace

void append_number(std::string& out, double x) {
    // Zero of either sign is written "0" here, before the branches that need a non-zero value.
    if (x == 0) {
        out += '0';
    } else if (std::isnan(x)) {
        out += "NaN";
    } else if (std::isinf(x)) {
        // The 1e15 bound keeps the cast to a 64-bit integer in range and exact.
        out += x > 0 ? "inf" : "-inf";
    } else if (std::trunc(x) == x && std::fabs(x) < 1e15) {
        char buf[24];
        auto res = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(x));
        out.append(buf, res.ptr);
    } else if (std::fabs(x) >= 1e-4 && std::fabs(x) < 1e15) {
        // In this range the shortest fixed form is the same text, straight from the library.
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
        out.append(buf, res.ptr);
    } else {
        append_positional(out, x);
    }
}

std::string format_number(double x) {
    std::string out;
    append_number(out, x);
    return out;
}

std::string format_decimal_fr(double x) {
    // Adding a half before the floor rounds to the nearest millionth: 2.0000005 or so moves up,
    // while 1/3 becomes 0,333333.
    double y = std::floor(x * 1000000.0 + 0.5) / 1000000.0;
    std::string s = format_number(y);
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

std::string format_year(double x) {
    if (x < 0) return format_number(-x) + " av. J.-C.";
    if (x == 0) return "0";
    return format_number(x);
}

std::string float_message_text(double x) {
    // format_number drops the sign of a negative zero, so it is handled first.
    if (x == 0 && std::signbit(x)) return "-0.0";
    std::string s = format_number(x);
    if (std::isfinite(x) && s.find('.') == std::string::npos) s += ".0";
    return s;
}

std::string replace_char(std::string_view text, std::string_view character, std::string_view replacement) {
    // An empty pattern would match everywhere without advancing i, and the loop would never end.
    if (character.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, character.size(), character) == 0) {
            out += replacement;
            i += character.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

std::pair<double, double> text_width(double ratio, std::string_view text, double font_size) {
    double count = static_cast<double>(char_count(text));
    return {count * font_size * ratio, count};
}

}  // namespace vorla
