// A chart spec as JSON: one well-formed svg element of 420 × 220 in valid UTF-8, whose size stays bounded by
// its data (a few elements for each point, with the point's escaped texts).
#include "core/json/props.h"
#include "core/json/record.h"
#include "tests/fuzz/fuzz_support.h"
#include "web/ui/chart.h"

using namespace vorla;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::text(data, size);
    auto spec = json::parse(text);
    if (!spec) return -1;
    auto svg = render_chart(*spec);
    if (!svg) return 0;
    fuzz::check(svg->starts_with("<svg viewBox=\"0 0 420 220\" ") && fuzz::one_element(*svg));
    fuzz::check(testing::valid_utf8(*svg));
    const std::size_t points = prop(*spec, "data")->as_array()->size();
    fuzz::check(svg->size() <= 1024 + points * (1024 + 5 * text.size()));
    return 0;
}
