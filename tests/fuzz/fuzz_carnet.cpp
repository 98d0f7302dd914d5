// Any text as the notebook's state file: a notebook (with nothing but white space after it) or one
// error text. A notebook read is written
// back as valid UTF-8 that reads as the same notebook, and merged into itself it only sorts each
// item's attempts by their "at" texts.
#include <algorithm>

#include "tests/fuzz/fuzz_support.h"
#include "web/carnet/carnet.h"

using namespace vorla;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto carnet = fuzz::check_document(parse_carnet, fuzz::text(data, size));
    if (!carnet) return 0;
    std::string written = write_carnet(*carnet);
    fuzz::check(testing::valid_utf8(written));
    auto again = parse_carnet(written);
    fuzz::check(again && *again == *carnet);

    Carnet merged = *carnet;
    merge_carnet(merged, *carnet);
    for (auto& [key, list] : carnet->attempts)
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    fuzz::check(merged == *carnet);
    return 0;
}
