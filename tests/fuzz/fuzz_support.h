#pragma once

// What every fuzz target shares: the input as text, its first line cut off, and the one way an
// oracle reports a fault (a trap, so that libFuzzer keeps the input).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>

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

}  // namespace vorla::fuzz
