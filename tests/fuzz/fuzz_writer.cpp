// The writer against the reader: what the writer gives back for a value reads as the same value, a
// value takes nothing after it but white space, and a string of plain bytes is taken exactly when
// its bytes are UTF-8.
#include <string>

#include "core/json/record.h"
#include "core/json/writer.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vorla;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::text(data, size);
    if (auto value = fuzz::check_document(json::parse, text)) {
        std::string written = json::write(*value);
        fuzz::check(testing::valid_utf8(written));
        auto again = json::parse(written);
        fuzz::check(again && *again == *value);
        return 0;
    }
    for (unsigned char c : text)
        if (c == '"' || c == '\\' || c < 0x20) return 0;
    std::string quoted = "\"" + std::string(text) + "\"";
    fuzz::check(json::parse(quoted).has_value() == testing::valid_utf8(text));
    return 0;
}
