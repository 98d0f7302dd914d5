// Any text through the JSON reader, and nothing else: a value or one error text.
#include "core/json/record.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vorla;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::check_outcome(json::parse(fuzz::text(data, size)));
    return 0;
}
