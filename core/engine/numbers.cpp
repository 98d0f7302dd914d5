#include "core/engine/numbers.h"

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

namespace {

// Shortest round-trip digits of a finite non-zero x, laid out without exponent.
std::string positional(double x) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    std::string out;
    if (sci.front() == '-') {
        out.push_back('-');
        sci.remove_prefix(1);
    }
    std::size_t e_pos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e_pos))
        if (c != '.') digits.push_back(c);
    int exp = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());
    long point = static_cast<long>(exp) + 1;  // digits before the decimal point
    long n = static_cast<long>(digits.size());
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= n) {
        out += digits;
        out.append(static_cast<std::size_t>(point - n), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(point), std::string::npos);
    }
    return out;
}

}  // namespace

std::string format_number(double x) {
    if (x == 0) return "0";
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    if (std::trunc(x) == x && std::fabs(x) < 1e15) return format_int(static_cast<std::int64_t>(x));
    return positional(x);
}

std::string format_decimal_fr(double x) {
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
    if (x == 0 && std::signbit(x)) return "-0.0";
    std::string s = format_number(x);
    if (std::isfinite(x) && s.find('.') == std::string::npos) s += ".0";
    return s;
}

std::string replace_char(std::string_view text, std::string_view character, std::string_view replacement) {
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
