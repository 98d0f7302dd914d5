// A question's figure value as JSON, through figure_from_json and the figure view: nothing, or a
// figure whose page texts are valid UTF-8 (the value was read as UTF-8).
#include "core/json/record.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/page_texts.h"
#include "web/ui/visuel.h"

using namespace vorla;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto figure = json::parse(fuzz::text(data, size));
    if (!figure) return -1;
    auto content = figure_from_json(&*figure);
    if (!content) return 0;
    fuzz::each_page_text(Visuel(VisuelProps{std::move(*content), std::nullopt}),
                         [](std::string_view t) { fuzz::check(testing::valid_utf8(t)); });
    return 0;
}
