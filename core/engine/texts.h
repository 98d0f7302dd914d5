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

// The full Unicode lower case of a text (root locale), as the title matcher and the screens use
// it; invalid UTF-8 becomes U+FFFD first.
std::string lower_case(std::string_view text);

// The same lower case of a text, with the way back from its bytes to whole characters of the
// original: "İ" (2 bytes) lowers to "i̇" (3 bytes), "ẞ" (3) to "ß" (2), so a position found in
// the lower case is not always a position of the original. Invalid UTF-8 is kept as it is.
class LowerText {
public:
    explicit LowerText(std::string_view original);

    const std::string& text() const { return text_; }

    // The byte of the original where the character whose lower case holds byte `at` begins.
    std::size_t start_of(std::size_t at) const;
    // The byte of the original after the character whose lower case holds the byte before `at`.
    std::size_t end_of(std::size_t at) const;

private:
    struct Span {
        std::size_t src, src_len, dst, dst_len;
        bool changed;
    };
    std::string text_;
    std::vector<Span> spans_;  // empty when the lower case is the original, byte for byte
    std::size_t original_size_;
};

// The text with its first character upper-cased by the full Unicode mapping ("écluse" -> "Écluse",
// "ß" -> "SS"); the rest unchanged.
std::string upper_first(std::string_view text);

}  // namespace vorla
