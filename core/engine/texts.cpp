/*
 * Text helpers for questions and drawings, working on UTF-8 bytes without splitting characters:
 * counting, wrapping, pronoun removal, digit reading and case mapping. Case mapping goes through
 * ICU, with a shortcut for plain ASCII and for texts too long for its 32-bit lengths. LowerText
 * also records the edits ICU reports, so that a match found in the lower case can be cut out of
 * the original.
 */
#include "core/engine/texts.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/edits.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace vorla {

std::size_t char_count(std::string_view text) {
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are passed over, so "é" (C3 A9) counts once,
    // by its first byte.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::vector<std::string> wrap_words(std::optional<std::string_view> maybe_text, std::size_t max_chars) {
    std::vector<std::string> lines;
    if (!maybe_text) return lines;
    std::string_view text = *maybe_text;
    std::string line;
    std::size_t start = 0;
    while (true) {
        std::size_t space = text.find(' ', start);
        std::string_view piece = text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start);
        std::string candidate;
        if (line.empty()) {
            candidate = std::string(piece);
        } else {
            candidate = line;
            candidate.push_back(' ');
            candidate += piece;
        }
        // With max_chars 8, "le petit chat" gives "le petit" (exactly 8), then "chat". The test
        // for an empty line lets an overlong word start a line without pushing a blank one before
        // it.
        if (char_count(candidate) > max_chars && !line.empty()) {
            lines.push_back(std::move(line));
            line = std::string(piece);
        } else {
            line = std::move(candidate);
        }
        // Tested after the piece is placed, because the last word has no space behind it.
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

namespace {

bool pronoun_letters(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            ++i;
        } else if (s.compare(i, 2, "\xC3\x87") == 0 || s.compare(i, 2, "\xC3\xA7") == 0) {  // Ç, ç
            // Both letters take two bytes. A lone C3 at the end compares as a shorter text, so it
            // is refused.
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string strip_pronoun(std::string_view form) {
    std::size_t apostrophe = form.find('\'');
    // What precedes the apostrophe must be letters alone: in "nous l'aimons" the space rules it
    // out, and the cut falls at the space to give "l'aimons".
    if (apostrophe != std::string_view::npos && apostrophe > 0 && pronoun_letters(form.substr(0, apostrophe)))
        return std::string(form.substr(apostrophe + 1));
    std::size_t space = form.find(' ');
    // A form whose first space is its last character is returned whole rather than as an empty
    // text.
    if (space != std::string_view::npos && space + 1 < form.size()) return std::string(form.substr(space + 1));
    return std::string(form);
}

std::optional<int> next_digit(DigitCursor& cursor) {
    if (cursor.remaining == 0) return std::nullopt;
    char c = cursor.text[cursor.remaining - 1];
    if (c < '0' || c > '9') {
        // Zeroing the count ends the walk for good: "3,5" yields 5, then nothing on this and later
        // calls, and the 3 is not reached.
        cursor.remaining = 0;
        return std::nullopt;
    }
    --cursor.remaining;
    return c - '0';
}

std::vector<std::string> repeat_string(std::string_view text, std::size_t n) {
    return std::vector<std::string>(n, std::string(text));
}

std::optional<std::string_view> next_text_other_than(const std::vector<std::string>& list, std::size_t& pos,
                                                     std::string_view text) {
    while (pos < list.size()) {
        // pos moves before the comparison, so skipped and returned texts are both consumed. The
        // view returned points into the list, which must outlive it.
        const std::string& item = list[pos++];
        if (item != text) return item;
    }
    return std::nullopt;
}

std::optional<std::string_view> next_text_other_than(const std::vector<std::pair<std::string, std::string>>& list,
                                                     std::size_t& pos, std::string_view text) {
    while (pos < list.size()) {
        const std::string& item = list[pos++].second;
        if (item != text) return item;
    }
    return std::nullopt;
}

std::vector<std::string> clone_strings(const std::vector<std::string>& list) { return list; }

std::string upper_first(std::string_view text) {
    if (text.empty()) return {};
    std::int32_t end = 0;
    UChar32 c = 0;
    U8_NEXT(text.data(), end, static_cast<std::int32_t>(text.size()), c);
    if (c < 0) return std::string(text);  // not a whole UTF-8 character: leave it be
    std::string out;
    // The root locale keeps the result independent of the machine's language; mapping a string
    // rather than a code point lets one character become several.
    icu::UnicodeString(c).toUpper(icu::Locale::getRoot()).toUTF8String(out);
    out.append(text.substr(static_cast<std::size_t>(end)));
    return out;
}

namespace {

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void fold_ascii(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

bool valid_utf8(std::string_view text) {
    const auto length = static_cast<std::int32_t>(text.size());
    // U8_NEXT moves at least one byte even on a malformed sequence, so the loop ends.
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        if (c < 0) return false;
    }
    return true;
}

// The lower case of a text of at most INT32_MAX bytes into `out` (ICU takes 32-bit lengths),
// with its edits when asked for; false when ICU fails.
bool lower_into(std::string& out, std::string_view text, icu::Edits* edits) {
    UErrorCode status = U_ZERO_ERROR;
    icu::StringByteSink<std::string> sink(&out);
    // The empty locale name is the root locale, and options 0 copies unchanged text to the sink
    // too, so `out` receives the whole text.
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())), sink,
                              edits, status);
    return U_SUCCESS(status);
}

}  // namespace

std::string lower_case(std::string_view text) {
    // Plain ASCII: the full mapping only folds A-Z, byte for byte.
    if (text.size() > static_cast<std::size_t>(INT32_MAX) || is_ascii(text)) {
        // A text beyond INT32_MAX bytes also comes here, and its accented capitals stay as they
        // are.
        std::string out(text);
        fold_ascii(out);
        return out;
    }
    // Declared outside the block because `text` is pointed at it and is read until the end.
    std::string valid;
    if (!valid_utf8(text)) {
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
            .toUTF8String(valid);
        text = valid;
    }
    std::string out;
    if (!lower_into(out, text, nullptr)) return std::string(text);
    return out;
}

LowerText::LowerText(std::string_view original) : original_size_(original.size()) {
    if (original.size() > static_cast<std::size_t>(INT32_MAX) || is_ascii(original)) {
        text_.assign(original);
        // Folding keeps each byte in its place, so spans_ can stay empty and positions carry over
        // unchanged.
        fold_ascii(text_);
        return;
    }
    icu::Edits edits;
    if (!lower_into(text_, original, &edits)) {
        text_.assign(original);
        return;
    }
    if (!edits.hasChanges()) return;
    UErrorCode status = U_ZERO_ERROR;
    // The fine iterator keeps neighbouring changed characters apart, so a position leads back to
    // one character and not to a whole run of them.
    icu::Edits::Iterator it = edits.getFineIterator();
    while (it.next(status)) {
        spans_.push_back({static_cast<std::size_t>(it.sourceIndex()), static_cast<std::size_t>(it.oldLength()),
                          static_cast<std::size_t>(it.destinationIndex()), static_cast<std::size_t>(it.newLength()),
                          it.hasChange() != 0});
    }
}

std::size_t LowerText::start_of(std::size_t at) const {
    if (spans_.empty()) return std::min(at, original_size_);
    for (const Span& s : spans_) {
        // In "aİb", lowered to 5 bytes, byte 2 lies inside the changed span and gives 1, where "İ"
        // starts; byte 4 gives 3, the "b".
        if (at >= s.dst + s.dst_len) continue;
        return s.changed ? s.src : s.src + (at - s.dst);
    }
    return original_size_;
}

std::size_t LowerText::end_of(std::size_t at) const {
    if (spans_.empty()) return std::min(at, original_size_);
    for (const Span& s : spans_) {
        // Position 0 has no byte before it and maps to the start. Elsewhere a position on a border
        // belongs to the span that ends there: in "aİb", 4 gives 3, just after "İ".
        if (at <= s.dst) return s.src;
        if (at > s.dst + s.dst_len) continue;
        return s.changed ? s.src + s.src_len : s.src + (at - s.dst);
    }
    return original_size_;
}

}  // namespace vorla
