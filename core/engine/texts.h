#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorla {

// Unicode scalar values in a UTF-8 text.
std::size_t char_count(std::string_view text);

// Greedy word wrap on single spaces; a word longer than max_chars stands alone on its line.
std::vector<std::string> wrap_words(std::optional<std::string_view> text, std::size_t max_chars);

// The conjugated form without its subject pronoun: "j'aime" -> "aime", "nous chantons" -> "chantons".
std::string strip_pronoun(std::string_view form);

// Walks the digits of a decimal text from the units upward.
struct DigitCursor {
    std::string_view text;
    std::size_t remaining;  // characters not yet read, counted from the start
    explicit DigitCursor(std::string_view t) : text(t), remaining(t.size()) {}
};
// The next digit value, or nothing at the end (or at a character that is not a digit).
std::optional<int> next_digit(DigitCursor& cursor);

std::vector<std::string> repeat_string(std::string_view text, std::size_t n);

// The next text of the list (from pos on) that differs from `text`; pos moves past it.
std::optional<std::string_view> next_text_other_than(const std::vector<std::string>& list, std::size_t& pos,
                                                     std::string_view text);
// Over pairs: compares and yields the second text of each pair.
std::optional<std::string_view> next_text_other_than(const std::vector<std::pair<std::string, std::string>>& list,
                                                     std::size_t& pos, std::string_view text);

std::vector<std::string> clone_strings(const std::vector<std::string>& list);

// The text with its first character upper-cased by the full Unicode mapping ("écluse" -> "Écluse",
// "ß" -> "SS"); the rest unchanged.
std::string upper_first(std::string_view text);

}  // namespace vorla
