#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace vorla {

// Loops driven by numbers from content and titles (figure props and lists, redraws of a number
// already taken) stop after this many repetitions.
inline constexpr std::int64_t max_repeats = 10000;

// The shortest round-trip decimal digits of a finite non-zero float: |x| = 0.d1d2... x 10^(exp + 1),
// that is d1.d2... x 10^exp.
struct ShortestDigits {
    bool negative = false;
    char digits[24] = {};
    int count = 0;
    int exp = 0;
};
ShortestDigits shortest_digits(double x);

// Decimal digits of an integer, "-" before a negative one.
std::string format_int(std::int64_t n);
// "n/d" as given, not reduced.
std::string fraction_text(std::int64_t n, std::int64_t d);

// 10 to the power e, for e held to 0 … 18: the powers a signed 64-bit integer holds.
std::int64_t power_of_ten(std::int64_t e);

// Figure and answer numbers: whole values below 1e15 as integers, any other value in its
// shortest round-trip digits laid out positionally (never an exponent); "NaN", "inf", "-inf".
std::string format_number(double x);
// The same text appended to `out` (figures write hundreds of numbers).
void append_number(std::string& out, double x);

// Rounded to six decimals (halves toward +inf) and written with a decimal comma.
std::string format_decimal_fr(double x);

// Timeline years: "52 av. J.-C." for -52.
std::string format_year(double x);

// A float as the reader's messages show it: format_number with ".0" when it has no point.
std::string float_message_text(double x);

// Every occurrence of one character (a whole UTF-8 sequence) replaced by a text.
std::string replace_char(std::string_view text, std::string_view character, std::string_view replacement);

// Estimated width char_count * font_size * ratio, and the character count as a float.
std::pair<double, double> text_width(double ratio, std::string_view text, double font_size);

inline bool float_less(double a, double b) { return a < b; }

// Float to integer, floored first; NaN gives 0 and out-of-range values the nearest bound.
template <class I>
I saturate_floor(double x) {
    if (x != x) return 0;
    double f = x < 0 ? __builtin_floor(x) : __builtin_trunc(x);
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    // max()+1 is a power of two and exact as a double.
    constexpr double hi_excl = static_cast<double>(std::numeric_limits<I>::max() / 2 + 1) * 2.0;
    if (f < lo) return std::numeric_limits<I>::min();
    if (f >= hi_excl) return std::numeric_limits<I>::max();
    return static_cast<I>(f);
}

}  // namespace vorla
