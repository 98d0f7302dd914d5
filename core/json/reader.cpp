/*
 * Reads JSON text front to back and turns it into single typed values, a Value tree, or a Content
 * tree that keeps the members as they were written. The readers skip whitespace, peek at the next
 * byte and hand over to parse_number or parse_str. Errors are thrown as ReadError with a byte
 * index, which message_of turns into a line and column. Strings with escapes are decoded into the
 * shared scratch_, so a returned view must be copied before the next kept string is read. Unwanted
 * values are checked for syntax and passed over by skip_value.
 */
#include "core/json/reader.h"

#include <charconv>
#include <cstring>
#include <initializer_list>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>

#include "core/engine/numbers.h"
#include "core/json/writer.h"

namespace vorla::json {

// Thrown with index 0 and a false flag, as no position is known here; Reader::error passes its own
// index and true. invalid_type_here calls fix on such an error before letting it go on.
void fail(std::string message) { throw ReadError{std::move(message), 0, false}; }

namespace {

// A message made of these pieces.
[[noreturn]] void fail_with(std::initializer_list<std::string_view> pieces) {
    // The pieces are joined into an owned string before the throw, so callers may pass views of
    // temporaries, such as the result of std::to_string, that end with the call.
    std::string m;
    for (std::string_view piece : pieces) m += piece;
    fail(std::move(m));
}

}  // namespace

void fail_invalid_type(std::string_view unexpected, std::string_view expected) {
    fail_with({"invalid type: ", unexpected, ", expected ", expected});
}

void fail_invalid_value(std::string_view unexpected, std::string_view expected) {
    fail_with({"invalid value: ", unexpected, ", expected ", expected});
}

void fail_invalid_length(std::size_t count, std::string_view expected) {
    fail_with({"invalid length ", std::to_string(count), ", expected ", expected});
}

void fail_missing_field(std::string_view key) { fail_with({"missing field `", key, "`"}); }

void fail_duplicate_field(std::string_view key) { fail_with({"duplicate field `", key, "`"}); }

std::string describe_string(std::string_view s) {
    std::string out = "string ";
    write_string(out, s);
    return out;
}

std::string describe(const Content& c) {
    switch (c.kind) {
    case Content::Kind::Null: return "null";
    case Content::Kind::Bool: return c.boolean ? "boolean `true`" : "boolean `false`";
    case Content::Kind::UInt: return "integer `" + std::to_string(c.uint) + "`";
    case Content::Kind::Int: return "integer `" + std::to_string(c.sint) + "`";
    case Content::Kind::Float: return "floating point `" + float_message_text(c.real) + "`";
    case Content::Kind::String: return describe_string(c.text);
    case Content::Kind::Seq: return "sequence";
    case Content::Kind::Map: return "map";
    }
    // Each listed kind returns above, so this answers only for a value outside the enumerators.
    return "null";
}

// The index is the number of bytes taken so far, so an error raised after taking a byte points at
// that byte once read as a one-based column.
void Reader::error(std::string_view message) const { throw ReadError{std::string(message), i_, true}; }

// For a byte that was peeked but not taken: one is added so that the column names that byte,
// capped at the end of the text.
void Reader::peek_error(std::string_view message) const {
    throw ReadError{std::string(message), std::min(s_.size(), i_ + 1), true};
}

std::string Reader::message_of(const ReadError& e) const {
    std::size_t idx = std::min(e.index, s_.size());
    std::string_view before = s_.substr(0, idx);
    std::size_t nl = before.rfind('\n');
    std::size_t line_start = nl == std::string_view::npos ? 0 : nl + 1;
    std::size_t line = 1;
    for (std::size_t k = 0; k < line_start; ++k)
        if (s_[k] == '\n') ++line;
    return e.message + " at line " + std::to_string(line) + " column " + std::to_string(idx - line_start);
}

// The caller has taken the first letter. Each byte is taken before it is compared, so a mismatch
// is reported at the wrong letter itself.
void Reader::parse_ident(std::string_view rest) {
    for (char expected : rest) {
        if (i_ >= s_.size()) error(msg::eof_value);
        if (s_[i_++] != expected) error(msg::expected_ident);
    }
}

namespace {

// Takes an int so that it also accepts the negative end mark of parse_whitespace, which is no
// digit.
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

// Reads a number whose sign (if any) was taken; `start` is where its text begins.
Reader::Number Reader::parse_number(bool positive, std::size_t start) {
    // The integer digits are gathered in sig on the way. Once the number proves to be a float, sig
    // is dropped and float_value reads the whole text again from `start`.
    const std::size_t n = s_.size();
    if (i_ >= n) error(msg::eof_value);
    unsigned char c = static_cast<unsigned char>(s_[i_++]);
    std::uint64_t sig = 0;
    bool overflow = false;
    bool nonzero = false;
    if (c == '0') {
        // A zero stands alone before a point or exponent: 01 is refused at the 1.
        if (i_ < n && is_digit(s_[i_])) peek_error(msg::invalid_number);
    } else if (c >= '1' && c <= '9') {
        sig = c - '0';
        nonzero = true;
        constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
        while (i_ < n && is_digit(s_[i_])) {
            unsigned d = static_cast<unsigned>(s_[i_] - '0');
            // Tested before multiplying, so sig never wraps: 18446744073709551615 still fits, and
            // one more sets overflow. The remaining digits are taken all the same, to reach the
            // end of the number.
            if (!overflow && (sig > max / 10 || (sig == max / 10 && d > max % 10))) overflow = true;
            if (!overflow) sig = sig * 10 + d;
            ++i_;
        }
    } else {
        error(msg::invalid_number);
    }

    // An integer too large for 64 bits is read as a float instead of being refused.
    bool is_float = overflow;
    if (i_ < n && s_[i_] == '.') {
        ++i_;
        bool any = false;
        while (i_ < n && is_digit(s_[i_])) {
            // Remembers a nonzero digit anywhere in the mantissa, because 0.00 with a huge
            // exponent is still zero and not out of range.
            if (s_[i_] != '0') nonzero = true;
            ++i_;
            any = true;
        }
        // At least one digit must follow the point; "1." at the end of the text is reported as an
        // early end, "1.x" as an invalid number.
        if (!any) peek_error(i_ >= n ? msg::eof_value : msg::invalid_number);
        is_float = true;
    }
    if (i_ < n && (s_[i_] == 'e' || s_[i_] == 'E')) {
        ++i_;
        bool positive_exp = true;
        if (i_ < n && (s_[i_] == '+' || s_[i_] == '-')) positive_exp = s_[i_++] == '+';
        if (i_ >= n) error(msg::eof_value);
        if (!is_digit(s_[i_++])) error(msg::invalid_number);
        std::int32_t exp = s_[i_ - 1] - '0';
        constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
        while (i_ < n && is_digit(s_[i_])) {
            std::int32_t d = s_[i_++] - '0';
            // Tested before multiplying, as signed overflow is undefined: 2147483647 is still
            // gathered, 2147483648 goes into this branch.
            if (exp > max / 10 || (exp == max / 10 && d > max % 10)) {
                // An exponent past 32 bits: infinity is refused, anything smaller is zero.
                if (nonzero && positive_exp) error(msg::number_out_of_range);
                while (i_ < n && is_digit(s_[i_])) ++i_;
                // The digits left over were taken first, so the reader stands after the number.
                // float_value is not asked, since the result is already known.
                return Number{Number::Kind::Float, 0, 0, positive ? 0.0 : -0.0};
            }
            exp = exp * 10 + d;
        }
        is_float = true;
    }

    if (!is_float) {
        if (positive) return Number{Number::Kind::UInt, sig, 0, 0};
        // Negated in unsigned arithmetic, which wraps without trouble: 5 becomes -5, and 2^63
        // becomes the lowest signed value. For 2^63 + 1 the result comes out positive and for 0 it
        // stays 0, which is how the next line spots both cases.
        std::int64_t neg = static_cast<std::int64_t>(0 - sig);
        // -0 and magnitudes past the signed range become floats.
        if (neg >= 0) return Number{Number::Kind::Float, 0, 0, -static_cast<double>(sig)};
        return Number{Number::Kind::Int, 0, neg, 0};
    }
    return Number{Number::Kind::Float, 0, 0, float_value(start, positive, nonzero)};
}

double Reader::float_value(std::size_t start, bool positive, bool) {
    // The text includes the minus sign, which from_chars accepts. parse_number has already checked
    // the syntax, so a failure here can only concern the range.
    std::string_view text = s_.substr(start, i_ - start);
    double value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec == std::errc()) return value;
    // Out of range: overflow or underflow, told apart by the decimal exponent of the first
    // significant digit (value = 0.d... x 10^e10).
    std::size_t k = positive ? 0 : 1;
    // int_len counts the digits before the point, and first is the index of the first nonzero
    // digit among all digits, the point not counted.
    long int_len = 0;
    long first = -1;
    long pos = 0;
    bool in_fraction = false;
    for (; k < text.size() && text[k] != 'e' && text[k] != 'E'; ++k) {
        if (text[k] == '.') {
            in_fraction = true;
            continue;
        }
        if (!in_fraction) ++int_len;
        if (first < 0 && text[k] != '0') first = pos;
        ++pos;
    }
    // For 123e400 this gives 3 - 0 = 3, and 3 + 400 is an overflow. For 0.001e-400 it gives 1 - 3
    // = -2, and -2 - 400 is an underflow.
    long e10 = first < 0 ? 0 : int_len - first;
    long exp = 0;
    if (k < text.size()) {
        std::int64_t parsed = 0;
        std::string_view digits = text.substr(k + 1);
        bool neg = false;
        // The integer from_chars refuses a plus sign, so the sign is taken off by hand. The
        // exponent fits, since parse_number let no more than 32 bits through.
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
            neg = digits[0] == '-';
            digits.remove_prefix(1);
        }
        std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
        exp = static_cast<long>(neg ? -parsed : parsed);
    }
    // Only values out of double's range get here, so the sign of the sum is enough to tell too
    // large from too small; too small becomes a zero that keeps its sign.
    if (e10 + exp > 0) error(msg::number_out_of_range);
    return positive ? 0.0 : -0.0;
}

// Only parse_str calls it, once or twice per string: inlined, it costs no call.
[[gnu::always_inline]] inline void Reader::skip_to_escape() {
    // Moves i_ to the next quote, backslash or byte below 0x20, or to the end of the text. On the
    // way it notes what the passed bytes need: utf8_unchecked_ asks for the full check,
    // utf8_invalid_ is already a refusal. The flags are only set here; parse_str clears them at
    // the start of a string.
    const char* p = s_.data() + i_;
    const char* end = s_.data() + s_.size();
    // Multiplying this by a byte value repeats that byte in all eight places.
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    std::uint64_t seen = 0;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1F);
    // Signed compares: continuation bytes 0x80-0xBF lie below 0xC0, leads 0xC2-0xDF between.
    const __m128i cont_end = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i lead_before = _mm_set1_epi8(static_cast<char>(0xC1));
    const __m128i lead_end = _mm_set1_epi8(static_cast<char>(0xE0));
    unsigned carry = 0;  // the last chunk ended with a lead byte
    // Only whole chunks are loaded, so nothing past the end is read; the shorter loops below take
    // the rest.
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // SSE2 has no unsigned byte comparison, so control bytes are found by the minimum: min(v,
        // 0x1F) equals v just for bytes up to 0x1F.
        __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                       _mm_cmpeq_epi8(_mm_min_epu8(v, control), v));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special));
        // The number of plain bytes before the first stop. The zero mask is handled apart because
        // __builtin_ctz is undefined for it.
        unsigned len = mask ? static_cast<unsigned>(__builtin_ctz(mask)) : 16;
        // Bits for the bytes before the stop; those after it belong to a later run or lie outside
        // the string. With no stop this is 0xFFFF.
        unsigned within = (1u << len) - 1;
        unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v)) & within;
        // A pending carry matters even in a chunk of pure ASCII, where the lead byte before it
        // would lack its continuation. Once the full check is due, this quick one is dropped.
        if ((high | carry) && !utf8_unchecked_) {
            // Text made only of two-byte sequences (accented Latin letters) is checked here;
            // anything else is left to the full check once the string is complete.
            unsigned cont = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, cont_end))) & within;
            unsigned lead = static_cast<unsigned>(_mm_movemask_epi8(
                                _mm_and_si128(_mm_cmpgt_epi8(v, lead_before), _mm_cmplt_epi8(v, lead_end)))) &
                            within;
            if ((lead | cont) != high) {
                utf8_unchecked_ = true;
                carry = 0;
            } else {
                // Every lead byte demands a continuation in the next place, and no continuation
                // may stand elsewhere. For the bytes 61 C3 A9 62 the lead mask is 0010, shifted to
                // 0100, which equals the continuation mask.
                unsigned expected = (lead << 1) | carry;
                if ((expected & within) != cont) utf8_invalid_ = true;
                // A lead in the last counted place puts its demand at bit len, just outside the
                // run; it is passed on to the next chunk or judged at the stop.
                carry = (expected >> len) & 1;
            }
        }
        if (mask) {
            // A quote, backslash or control byte directly after a lead byte leaves the sequence
            // incomplete.
            if (carry) utf8_invalid_ = true;
            i_ = static_cast<std::size_t>(p + len - s_.data());
            return;
        }
        p += 16;
    }
    // The continuation would lie in the remaining bytes, which the loops below do not pair up, so
    // the question goes to the full check.
    if (carry) utf8_unchecked_ = true;
#endif
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        // The exclusive or turns each matching byte into zero, so finding a quote or a backslash
        // becomes finding a zero byte.
        std::uint64_t q = w ^ (ones * '"');
        std::uint64_t b = w ^ (ones * '\\');
        // Flags quotes, backslashes and bytes below 0x20; the lowest flag is exact (a borrow
        // only reaches the bytes above a true match).
        std::uint64_t t = (((q - ones) & ~q) | ((b - ones) & ~b) | ((w - ones * 0x20) & ~w)) & highs;
        if (t) {
            // The lowest set bit is taken as the earliest byte in memory, which relies on
            // little-endian order. Dividing the bit number by 8 gives the byte.
            unsigned k = static_cast<unsigned>(__builtin_ctzll(t)) >> 3;
            // Only the bytes before the stop count towards seen. The guard is needed because k = 0
            // would shift by 64, which is undefined.
            if (k) seen |= w & (~0ULL >> (64 - 8 * k));
            p += k;
            if (seen & highs) utf8_unchecked_ = true;
            i_ = static_cast<std::size_t>(p - s_.data());
            return;
        }
        seen |= w;
        p += 8;
    }
    // Fewer than eight bytes are left, so they are tested one at a time.
    while (p < end) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20) break;
        seen |= c;
        ++p;
    }
    if (seen & highs) utf8_unchecked_ = true;
    i_ = static_cast<std::size_t>(p - s_.data());
}

namespace {

// The -1 for any other byte is what decode_hex_escape tests for.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits the code point into six-bit groups, lowest last: U+00E9 becomes C3 A9 and U+20AC becomes
// E2 82 AC. Surrogates are not tested here, as parse_escape has refused or combined them
// beforehand.
void push_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Alternates between running over ASCII, eight bytes at a time where possible, and checking one
// longer sequence.
bool valid_utf8(std::string_view s) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
    const unsigned char* end = p + s.size();
    for (;;) {
        while (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            std::uint64_t high = w & 0x8080808080808080ULL;
            if (high) {
                // Jumps straight to the first byte with its high bit set.
                p += static_cast<unsigned>(__builtin_ctzll(high)) >> 3;
                break;
            }
            p += 8;
        }
        while (p < end && *p < 0x80) ++p;
        if (p == end) return true;
        unsigned char c = *p;
        std::ptrdiff_t left = end - p;
        // Looks ahead without a bounds check, so each use comes after the test of `left`.
        auto cont = [&](int k) { return (p[k] & 0xC0) == 0x80; };
        // C0 and C1 could only start overlong forms, so they fall through to the refusal at the
        // end, as do stray continuation bytes and anything from F5 up.
        if (c >= 0xC2 && c <= 0xDF) {
            if (left < 2 || !cont(1)) return false;
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (left < 3 || !cont(1) || !cont(2)) return false;
            if (c == 0xE0 && p[1] < 0xA0) return false;  // overlong
            if (c == 0xED && p[1] > 0x9F) return false;  // surrogates
            p += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (left < 4 || !cont(1) || !cont(2) || !cont(3)) return false;
            if (c == 0xF0 && p[1] < 0x90) return false;  // overlong
            if (c == 0xF4 && p[1] > 0x8F) return false;  // above U+10FFFF
            p += 4;
        } else {
            return false;
        }
    }
}

}  // namespace

std::uint16_t Reader::decode_hex_escape() {
    if (s_.size() - i_ < 4) {
        // The reader moves to the end first, so the error is reported where the text stops and not
        // at the start of the digits.
        i_ = s_.size();
        error(msg::eof_string);
    }
    // All four bytes are taken before they are looked at, so a bad digit is reported at the end of
    // the group, wherever it stands in it.
    i_ += 4;
    std::uint16_t n = 0;
    for (std::size_t k = i_ - 4; k < i_; ++k) {
        int v = hex_value(s_[k]);
        if (v < 0) error(msg::invalid_escape);
        n = static_cast<std::uint16_t>((n << 4) | v);
    }
    return n;
}

// The backslash was taken by the caller. Writes the decoded character, or the character of a whole
// surrogate pair, to the end of out.
void Reader::parse_escape(std::string& out) {
    if (i_ >= s_.size()) error(msg::eof_string);
    char c = s_[i_++];
    switch (c) {
    case '"': out.push_back('"'); return;
    case '\\': out.push_back('\\'); return;
    case '/': out.push_back('/'); return;
    case 'b': out.push_back('\b'); return;
    case 'f': out.push_back('\f'); return;
    case 'n': out.push_back('\n'); return;
    case 'r': out.push_back('\r'); return;
    case 't': out.push_back('\t'); return;
    case 'u': break;
    default: error(msg::invalid_escape);
    }
    std::uint16_t n1 = decode_hex_escape();
    // A low surrogate has meaning only after a high one, so it cannot come first.
    if (n1 >= 0xDC00 && n1 <= 0xDFFF) error(msg::lone_surrogate);
    if (n1 < 0xD800 || n1 > 0xDBFF) {
        push_utf8(out, n1);
        return;
    }
    for (char expected : {'\\', 'u'}) {
        if (i_ >= s_.size()) error(msg::eof_string);
        if (s_[i_++] != expected) error(msg::unexpected_end_of_hex);
    }
    std::uint16_t n2 = decode_hex_escape();
    if (n2 < 0xDC00 || n2 > 0xDFFF) error(msg::lone_surrogate);
    // Each half gives ten bits. For D83D DE00 these are 0x3D and 0x200, joined to 0xF600; adding
    // 0x10000 gives U+1F600.
    push_utf8(out, ((static_cast<std::uint32_t>(n1 - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000);
}

// The counterpart of parse_escape for skipped strings: the letter and the four hex digits are
// checked, but as nothing is decoded, surrogates are not paired up.
void Reader::ignore_escape() {
    if (i_ >= s_.size()) error(msg::eof_string);
    switch (s_[i_++]) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't': return;
    case 'u': decode_hex_escape(); return;
    default: error(msg::invalid_escape);
    }
}

// The opening quote was taken. keep = false skips the string (no UTF-8 check, as nothing is kept).
std::string_view Reader::parse_str(bool keep) {
    // Marks the start of the plain run not yet copied. A string without escapes is returned as a
    // view of the input itself; otherwise the runs and decoded characters collect in scratch_.
    std::size_t start = i_;
    bool copied = false;
    utf8_unchecked_ = false;
    utf8_invalid_ = false;
    if (keep) scratch_.clear();
    for (;;) {
        skip_to_escape();
        // The scan found no closing quote before the end of the text.
        if (i_ == s_.size()) error(msg::eof_string);
        char c = s_[i_];
        if (c == '"') {
            if (!keep) {
                ++i_;
                return {};
            }
            std::string_view result;
            if (!copied) {
                result = s_.substr(start, i_ - start);
            } else {
                scratch_.append(s_.substr(start, i_ - start));
                result = scratch_;
            }
            ++i_;
            // Checked on the finished text, since the flags cover all its runs. The closing quote
            // has been taken by then, so the error is reported there.
            if (utf8_invalid_ || (utf8_unchecked_ && !valid_utf8(result))) error(msg::invalid_code_point);
            return result;
        }
        if (c == '\\') {
            if (keep) {
                // The run before the backslash goes in first, to keep the order of the text; this
                // also happens when that run is empty.
                scratch_.append(s_.substr(start, i_ - start));
                copied = true;
                ++i_;
                parse_escape(scratch_);
            } else {
                ++i_;
                ignore_escape();
            }
            // The next run begins after the escape, whose own bytes must not be copied.
            start = i_;
            continue;
        }
        // A control character: a kept string reports the position after it, a skipped one before.
        if (keep) ++i_;
        error(msg::control_character);
    }
}

// Follows the grammar of parse_number from the first digit, any minus having been taken. No value
// is computed, so no range applies: 1e999 passes here, while parse_number refuses it.
void Reader::ignore_number() {
    const std::size_t n = s_.size();
    char c = i_ < n ? s_[i_++] : '\0';
    if (c == '0') {
        if (i_ < n && is_digit(s_[i_])) peek_error(msg::invalid_number);
    } else if (c >= '1' && c <= '9') {
        while (i_ < n && is_digit(s_[i_])) ++i_;
    } else {
        error(msg::invalid_number);
    }
    if (i_ < n && s_[i_] == '.') {
        ++i_;
        bool any = false;
        while (i_ < n && is_digit(s_[i_])) ++i_, any = true;
        if (!any) peek_error(msg::invalid_number);
    }
    if (i_ < n && (s_[i_] == 'e' || s_[i_] == 'E')) {
        ++i_;
        if (i_ < n && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
        char d = i_ < n ? s_[i_++] : '\0';
        if (!is_digit(d)) error(msg::invalid_number);
        while (i_ < n && is_digit(s_[i_])) ++i_;
    }
}

// Iterative: skipped values may nest without limit and are not counted.
void Reader::skip_value() {
    // The open brackets around the current value, one byte each, outermost first. They replace
    // recursion, so deep nesting uses heap memory and not the call stack.
    std::string stack;
    for (;;) {
        int c = parse_whitespace();
        if (c < 0) peek_error(msg::eof_value);
        // Stays 0 for a scalar; a bracket here means that a container has just been opened.
        char frame = 0;
        switch (c) {
        case 'n': eat(); parse_ident("ull"); break;
        case 't': eat(); parse_ident("rue"); break;
        case 'f': eat(); parse_ident("alse"); break;
        case '-': eat(); ignore_number(); break;
        case '"': eat(); parse_str(false); break;
        case '[':
        case '{':
            eat();
            frame = static_cast<char>(c);
            break;
        default:
            if (is_digit(c)) {
                ignore_number();
                break;
            }
            peek_error(msg::expected_value);
        }
        bool accept_comma;
        if (frame) {
            // Right after an opening bracket a comma is wrong, while a closing bracket or a first
            // element is fine. After a finished value it is the comma or the closing bracket that
            // must follow.
            accept_comma = false;
        } else if (!stack.empty()) {
            accept_comma = true;
            frame = stack.back();
            stack.pop_back();
        } else {
            // A scalar with nothing open around it was the whole value.
            return;
        }
        // Closes as many containers as end here: in [[1]] both brackets after the 1 are taken by
        // this loop, and the second finds the stack empty and ends the skip.
        for (;;) {
            int d = parse_whitespace();
            if (d == ',' && accept_comma) {
                eat();
                break;
            }
            if ((d == ']' && frame == '[') || (d == '}' && frame == '{')) {
                eat();
                if (stack.empty()) return;
                frame = stack.back();
                stack.pop_back();
                accept_comma = true;
                continue;
            }
            if (d < 0) peek_error(frame == '[' ? msg::eof_list : msg::eof_object);
            if (accept_comma) peek_error(frame == '[' ? msg::expected_list_comma : msg::expected_object_comma);
            // The first element of a container just opened; the byte is left for the code that
            // reads it.
            break;
        }
        // Each value in an object has a key and a colon before it, whether it comes first or after
        // a comma.
        if (frame == '{') {
            int d = parse_whitespace();
            if (d == '"') eat();
            else peek_error(d < 0 ? msg::eof_object : msg::key_must_be_string);
            parse_str(false);
            d = parse_whitespace();
            if (d == ':') eat();
            else peek_error(d < 0 ? msg::eof_object : msg::expected_colon);
        }
        // Goes back on the stack while its next value is read. A closing bracket straight after a
        // comma is thus taken for a value or key and refused.
        stack.push_back(frame);
    }
}

// The number at the reader, whose first byte c was peeked; anything else is refused as not
// being `expected` (or as no value at all when nothing in particular is expected).
Reader::Number Reader::number_at(int c, std::string_view expected) {
    if (c == '-') {
        // Noted before the minus is taken, because float_value needs the sign in its text.
        std::size_t start = i_;
        eat();
        return parse_number(false, start);
    }
    if (!is_digit(c)) {
        if (expected.empty()) peek_error(msg::expected_value);
        invalid_type_here(expected);
    }
    return parse_number(true, i_);
}

std::string Reader::describe_number(const Number& n) {
    switch (n.kind) {
    case Number::Kind::UInt: return "integer `" + std::to_string(n.u) + "`";
    case Number::Kind::Int: return "integer `" + std::to_string(n.i) + "`";
    case Number::Kind::Float: break;
    }
    return "floating point `" + float_message_text(n.f) + "`";
}

// Takes the wrong scalar whole, so that the message can quote it and the position lies behind it.
// An array or object is only named, not entered, and a scalar that is itself malformed raises its
// own syntax error instead. Never returns.
void Reader::invalid_type_here(std::string_view expected) {
    int c = i_ < s_.size() ? static_cast<unsigned char>(s_[i_]) : 0;
    std::string unexpected;
    switch (c) {
    case 'n': eat(); parse_ident("ull"); unexpected = "null"; break;
    case 't': eat(); parse_ident("rue"); unexpected = "boolean `true`"; break;
    case 'f': eat(); parse_ident("alse"); unexpected = "boolean `false`"; break;
    case '-': {
        std::size_t start = i_;
        eat();
        unexpected = describe_number(parse_number(false, start));
        break;
    }
    case '"': eat(); unexpected = describe_string(parse_str(true)); break;
    case '[': unexpected = "sequence"; break;
    case '{': unexpected = "map"; break;
    default:
        if (!is_digit(c)) peek_error(msg::expected_value);
        unexpected = describe_number(parse_number(true, i_));
    }
    // fail_invalid_type knows no position, so the error is caught by reference, handed to fix and
    // thrown on as the same object.
    try {
        fail_invalid_type(unexpected, expected);
    } catch (ReadError& e) {
        fix(e);
        throw;
    }
}

std::string_view Reader::read_str() {
    int c = parse_whitespace();
    if (c < 0) peek_error(msg::eof_value);
    if (c != '"') invalid_type_here("a string");
    eat();
    return parse_str(true);
}

std::int64_t Reader::read_i64() {
    int c = parse_whitespace();
    if (c < 0) peek_error(msg::eof_value);
    Number n = number_at(c, "i64");
    switch (n.kind) {
    case Number::Kind::Int: return n.i;
    case Number::Kind::UInt:
        // UInt holds every integer without a minus sign, so only the upper limit needs a test:
        // 9223372036854775807 passes and the next integer is an invalid value.
        if (n.u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(n.u);
        error("invalid value: " + describe_number(n) + ", expected i64");
    case Number::Kind::Float: break;
    }
    // Floats are a wrong type even when whole, as with 1.0; so is -0, which parse_number makes a
    // float.
    error("invalid type: " + describe_number(n) + ", expected i64");
}

std::uint32_t Reader::read_u32() {
    int c = parse_whitespace();
    if (c < 0) peek_error(msg::eof_value);
    Number n = number_at(c, "u32");
    // A negative integer fails here as an invalid value, being of the right type but out of range,
    // while a float is an invalid type.
    if (n.kind == Number::Kind::UInt && n.u <= std::numeric_limits<std::uint32_t>::max())
        return static_cast<std::uint32_t>(n.u);
    if (n.kind == Number::Kind::Float) error("invalid type: " + describe_number(n) + ", expected u32");
    error("invalid value: " + describe_number(n) + ", expected u32");
}

double Reader::read_f64() {
    int c = parse_whitespace();
    if (c < 0) peek_error(msg::eof_value);
    Number n = number_at(c, "f64");
    switch (n.kind) {
    // Integers above 2^53 may be rounded to the nearest double.
    case Number::Kind::UInt: return static_cast<double>(n.u);
    case Number::Kind::Int: return static_cast<double>(n.i);
    case Number::Kind::Float: break;
    }
    return n.f;
}

bool Reader::read_bool() {
    int c = parse_whitespace();
    if (c < 0) peek_error(msg::eof_value);
    if (c == 't') {
        eat();
        parse_ident("rue");
        return true;
    }
    if (c == 'f') {
        eat();
        parse_ident("alse");
        return false;
    }
    invalid_type_here("a boolean");
}

bool Reader::read_null() {
    // On false the next value has not been taken, so the caller can go on to read it. An n commits
    // to null: any other word starting with it is an error.
    if (parse_whitespace() != 'n') return false;
    eat();
    parse_ident("ull");
    return true;
}

// Returns the place of the text in names, so the order of that list is part of the contract with
// the caller.
std::size_t Reader::read_variant(std::span<const std::string_view> names) {
    int c = parse_whitespace();
    if (c < 0) peek_error(msg::eof_value);
    if (c != '"') invalid_type_here("variant identifier");
    eat();
    std::string_view s = parse_str(true);
    for (std::size_t k = 0; k < names.size(); ++k)
        if (s == names[k]) return k;
    // With the names a and b the message ends in "expected `a` or `b`", with three in "expected
    // one of `a`, `b`, `c`".
    std::string m = "unknown variant `";
    m += s;
    m += "`, expected ";
    auto name = [&](std::size_t k) {
        m += '`';
        m += names[k];
        m += '`';
    };
    if (names.size() == 1) {
        name(0);
    } else if (names.size() == 2) {
        name(0);
        m += " or ";
        name(1);
    } else {
        m += "one of ";
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (k) m += ", ";
            name(k);
        }
    }
    error(m);
}

// To be called after the outermost value: only whitespace may be left.
void Reader::finish() {
    if (parse_whitespace() >= 0) peek_error(msg::trailing_characters);
}

Value Reader::read_value() {
    int c = parse_whitespace();
    if (c < 0) peek_error(msg::eof_value);
    return value_body(c);
}

// The byte c was peeked, not taken. Words and strings take it here; numbers, arrays and objects
// leave it for the code they call.
Value Reader::value_body(int c) {
    switch (c) {
    case 'n': eat(); parse_ident("ull"); return Value();
    case 't': eat(); parse_ident("rue"); return Value(true);
    case 'f': eat(); parse_ident("alse"); return Value(false);
    case '"': eat(); return Value(std::string(parse_str(true)));
    case '[': {
        Array items;
        within(true, [&] {
            Seq seq(*this);
            while (seq.has_next()) items.push_back(read_value());
        });
        return Value(std::move(items));
    }
    case '{': {
        Object members;
        within(false, [&] {
            Map map(*this);
            while (auto key = map.next_key()) {
                // The key must be copied before the value is read: it may be a view of scratch_,
                // which the next kept string clears.
                std::string k(*key);
                map.colon();
                Value v = read_value();
                // The last of several equal keys wins: {"a":1,"a":2} gives a the value 2.
                members.insert_or_assign(std::move(k), std::move(v));
            }
        });
        return Value(std::move(members));
    }
    default: break;
    }
    // With nothing in particular expected, any other byte is refused as not being a value.
    Number n = number_at(c, "");
    switch (n.kind) {
    case Number::Kind::UInt: return Value(n.u);
    case Number::Kind::Int: return Value(static_cast<long long>(n.i));
    case Number::Kind::Float: break;
    }
    return Value(n.f);
}

Content Reader::read_content() {
    int c = parse_whitespace();
    if (c < 0) peek_error(msg::eof_value);
    return content_body(c);
}

// Walks like value_body but only tags what it finds, so that a later step can decide on the type.
Content Reader::content_body(int c) {
    Content out;
    switch (c) {
    case 'n': eat(); parse_ident("ull"); return out;
    case 't':
    case 'f':
        eat();
        parse_ident(c == 't' ? "rue" : "alse");
        out.kind = Content::Kind::Bool;
        out.boolean = c == 't';
        return out;
    case '"':
        eat();
        out.kind = Content::Kind::String;
        out.text = std::string(parse_str(true));
        return out;
    case '[':
        out.kind = Content::Kind::Seq;
        within(true, [&] {
            Seq seq(*this);
            while (seq.has_next()) out.items.push_back(read_content());
        });
        return out;
    case '{':
        out.kind = Content::Kind::Map;
        within(false, [&] {
            Map map(*this);
            while (auto key = map.next_key()) {
                std::string k(*key);
                map.colon();
                Content v = read_content();
                // Appended, not merged: members keep their order in the text, and repeated keys
                // all stay.
                out.members.push_back(ContentMember{std::move(k), std::move(v)});
            }
        });
        return out;
    default: break;
    }
    Number n = number_at(c, "");
    switch (n.kind) {
    case Number::Kind::UInt: out.kind = Content::Kind::UInt, out.uint = n.u; break;
    case Number::Kind::Int: out.kind = Content::Kind::Int, out.sint = n.i; break;
    case Number::Kind::Float: out.kind = Content::Kind::Float, out.real = n.f; break;
    }
    return out;
}

// A Content no longer knows where it stood in the text, so this and the conversions below report
// through the fail functions, without a position.
std::string content_string(const Content& c) {
    if (c.kind != Content::Kind::String) fail_invalid_type(describe(c), "a string");
    return c.text;
}

std::optional<std::string> content_opt_string(const Content& c) {
    // Only null counts as absent; any other kind that is not a string is still refused.
    if (c.kind == Content::Kind::Null) return std::nullopt;
    return content_string(c);
}

std::uint32_t content_u32(const Content& c) {
    switch (c.kind) {
    case Content::Kind::UInt:
        if (c.uint <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(c.uint);
        fail_invalid_value(describe(c), "u32");
    // The reader makes an Int only for negative numbers, so none fits; it is the value that is
    // refused, not the type.
    case Content::Kind::Int: fail_invalid_value(describe(c), "u32");
    default: fail_invalid_type(describe(c), "u32");
    }
}

// Strings and keys are moved out of c at every level, so it must not be used afterwards.
Value content_value(Content&& c) {
    switch (c.kind) {
    case Content::Kind::Null: return Value();
    case Content::Kind::Bool: return Value(c.boolean);
    case Content::Kind::UInt: return Value(c.uint);
    case Content::Kind::Int: return Value(static_cast<long long>(c.sint));
    case Content::Kind::Float: return Value(c.real);
    case Content::Kind::String: return Value(std::move(c.text));
    case Content::Kind::Seq: {
        Array items;
        items.reserve(c.items.size());
        for (Content& item : c.items) items.push_back(content_value(std::move(item)));
        return Value(std::move(items));
    }
    case Content::Kind::Map: {
        Object members;
        // As in value_body, the last of several equal keys wins, here because the members are
        // visited in text order.
        for (auto& [k, v] : c.members) members.insert_or_assign(std::move(k), content_value(std::move(v)));
        return Value(std::move(members));
    }
    }
    return Value();
}

}  // namespace vorla::json
