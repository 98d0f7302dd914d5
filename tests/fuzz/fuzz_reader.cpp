// Any text read as each content document and as a generic value: one message or a value, never
// a crash, a hang or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/content/reading.h"
#include "core/core.h"

using namespace vorla;

namespace {

// A plain byte-by-byte UTF-8 check to hold the reader's fast one against.
bool reference_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        std::uint32_t cp = len == 1 ? c : (c & (0x7F >> len));
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        static constexpr std::uint32_t min[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < min[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto v = json::parse(text)) {
        // What the writer gives back reads as the same value.
        auto again = json::parse(json::write(*v));
        if (!again || !(*again == *v)) __builtin_trap();
    }
    // A string of plain bytes is accepted exactly when its bytes are UTF-8.
    bool plain = true;
    for (unsigned char c : text)
        if (c == '"' || c == '\\' || c < 0x20) plain = false;
    if (plain) {
        std::string quoted = "\"" + std::string(text) + "\"";
        if (json::parse(quoted).has_value() != reference_utf8(text)) __builtin_trap();
    }
    (void)json::read_document<LessonsDoc>(text);
    (void)json::read_document<CodedRegistryDoc>(text);
    (void)json::read_document<ConjugationsDoc>(text);
    (void)json::read_document<Geo>(text);
    (void)json::read_document<Programme>(text);
    (void)json::read_document<FichesEngineDoc>(text);
    (void)json::read_document<FichesDoc>(text);
    (void)json::read_document<BankDoc>(text);
    return 0;
}
