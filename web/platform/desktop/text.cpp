/*
 * Checks, repairs and trims byte strings as UTF-8, with ICU's macros doing the decoding.
 * first_invalid is the scanner that both the check and the repair rest on: the check asks whether
 * it reaches the end, the repair restarts it behind each broken sequence. Trimming decodes for
 * itself from both ends and returns a view into the caller's bytes, which must outlive it.
 */
#include "web/platform/desktop/text.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace vorla::platform {

namespace {
// Offset of the first invalid sequence, or the size when there is none.
std::size_t first_invalid(std::string_view bytes, std::size_t from) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int64_t>(bytes.size());
    std::int64_t i = static_cast<std::int64_t>(from);
    while (i < length) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        // U8_NEXT moves i past the sequence even when it is broken, so its beginning is kept for
        // the result.
        const std::int64_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) return static_cast<std::size_t>(start);
    }
    return bytes.size();
}
}  // namespace

bool valid_utf8(std::string_view bytes) { return first_invalid(bytes, 0) == bytes.size(); }

std::string lossy_utf8(std::string_view bytes) {
    std::size_t bad = first_invalid(bytes, 0);
    if (bad == bytes.size()) return std::string(bytes);
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int64_t>(bytes.size());
    std::string out;
    out.reserve(bytes.size() + 16);
    std::size_t done = 0;
    // "a\xFF" "b" appends "a", then U+FFFD, and resumes at index 2. U8_NEXT consumes at least one
    // byte, so each round gets further.
    while (bad < bytes.size()) {
        out.append(bytes.substr(done, bad - done));
        // U8_NEXT skips exactly the maximal broken beginning of the sequence.
        std::int64_t i = static_cast<std::int64_t>(bad);
        UChar32 c;
        U8_NEXT(s, i, length, c);
        out += "\xEF\xBF\xBD";
        done = static_cast<std::size_t>(i);
        bad = first_invalid(bytes, done);
    }
    out.append(bytes.substr(done));
    return out;
}

}  // namespace vorla::platform

#include <unicode/uchar.h>

namespace vorla::platform {

std::string_view trim_white(std::string_view text) {
    // The indexes below are 32-bit; a longer text comes back untrimmed.
    if (text.size() > 0x7fffffff) return text;
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    std::int32_t begin = 0, end = static_cast<std::int32_t>(text.size());
    while (begin < end) {
        std::int32_t i = begin;
        UChar32 c;
        U8_NEXT(s, i, end, c);
        // A broken sequence counts as text and ends the trimming, so no invalid byte is dropped.
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = i;
    }
    while (end > begin) {
        std::int32_t i = end;
        UChar32 c;
        // begin is the lower bound, so stepping back never reads bytes already trimmed at the
        // front.
        U8_PREV(s, begin, i, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = i;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

}  // namespace vorla::platform
