// Any text read as each content document and as a generic value: one message or a value, never
// a crash, a hang or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/content/reading.h"
#include "core/core.h"
#include "tests/fuzz/utf8_check.h"

using namespace vorla;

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
        if (json::parse(quoted).has_value() != vorla::testing::valid_utf8(text)) __builtin_trap();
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
