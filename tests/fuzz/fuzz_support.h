#pragma once

// What every fuzz target shares: the input as text, its first line cut off, and the one way an
// oracle reports a fault (a trap, so that libFuzzer keeps the input).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/fuzz/utf8_check.h"

namespace vorla::fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The text before the first newline and the text after it (empty when there is none).
inline std::pair<std::string_view, std::string_view> first_line(std::string_view in) {
    std::size_t newline = in.find('\n');
    if (newline == std::string_view::npos) return {in, {}};
    return {in.substr(0, newline), in.substr(newline + 1)};
}

inline void check(bool holds) {
    if (!holds) __builtin_trap();
}

// A reader's outcome: its value, or one error text that is never empty and, like every text the
// program shows, UTF-8.
template <class T>
void check_outcome(const std::expected<T, std::string>& outcome) {
    if (!outcome) check(!outcome.error().empty() && testing::valid_utf8(outcome.error()));
}

// A whole-document reader: its outcome, and for a document read, white space after it changes
// nothing while anything else after it is an error.
template <class Read>
auto check_document(Read read, std::string_view text) {
    auto doc = read(text);
    check_outcome(doc);
    if (doc) {
        std::string more(text);
        more += " \n\t\r";
        auto spaced = read(more);
        check(spaced && *spaced == *doc);
        more += '0';
        check(!read(more));
    }
    return doc;
}

// The oracles' own loops are not the product's: they trace no coverage.
#define VORLA_FUZZ_UNTRACED __attribute__((no_sanitize("coverage")))

namespace detail {

VORLA_FUZZ_UNTRACED inline bool name_char(char c, bool first) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    return letter || (!first && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
}

// A name at `i`, taken; empty when there is none.
VORLA_FUZZ_UNTRACED inline std::string_view take_name(std::string_view s, std::size_t& i) {
    std::size_t start = i;
    while (i < s.size() && name_char(s[i], i == start)) ++i;
    return s.substr(start, i - start);
}

// A character reference at `i` (at its "&"), taken; false when there is none.
VORLA_FUZZ_UNTRACED inline bool take_reference(std::string_view s, std::size_t& i) {
    std::size_t j = i + 1, digits;
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    auto is_hex = [&](char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    if (j < s.size() && s[j] == '#') {
        bool hex = ++j < s.size() && s[j] == 'x';
        if (hex) ++j;
        digits = j;
        while (j < s.size() && (hex ? is_hex(s[j]) : is_digit(s[j]))) ++j;
    } else {
        digits = j;
        while (j < s.size() && name_char(s[j], false)) ++j;
    }
    if (j == digits || j >= s.size() || s[j] != ';') return false;
    i = j + 1;
    return true;
}

}  // namespace detail

// Whether the text is one element of well-formed markup: tags nest and match, attribute values
// are quoted and hold neither "<" nor a quote, text holds no "<", and every "&" starts a
// character reference.
VORLA_FUZZ_UNTRACED inline bool one_element(std::string_view s) {
    std::vector<std::string_view> open;
    std::size_t i = 0;
    bool started = false;
    while (i < s.size()) {
        if (started && open.empty()) return false;  // something after the root element
        if (s[i] == '&') {
            if (open.empty() || !detail::take_reference(s, i)) return false;
        } else if (s[i] != '<') {
            if (open.empty()) return false;
            ++i;
        } else if (i + 1 < s.size() && s[i + 1] == '/') {
            i += 2;
            std::string_view name = detail::take_name(s, i);
            if (open.empty() || name != open.back() || i >= s.size() || s[i] != '>') return false;
            open.pop_back();
            ++i;
        } else {
            ++i;
            std::string_view name = detail::take_name(s, i);
            if (name.empty()) return false;
            started = true;
            while (i < s.size() && s[i] == ' ') {
                ++i;
                if (detail::take_name(s, i).empty() || i + 1 >= s.size() || s[i] != '=' || s[i + 1] != '"') return false;
                i += 2;
                while (i < s.size() && s[i] != '"') {
                    if (s[i] == '<') return false;
                    if (s[i] == '&') {
                        if (!detail::take_reference(s, i)) return false;
                    } else {
                        ++i;
                    }
                }
                if (i >= s.size()) return false;
                ++i;
            }
            if (s.substr(i).starts_with("/>")) {
                i += 2;
            } else if (i < s.size() && s[i] == '>') {
                open.push_back(name);
                ++i;
            } else {
                return false;
            }
        }
    }
    return started && open.empty();
}

}  // namespace vorla::fuzz
