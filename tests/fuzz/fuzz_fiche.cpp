// A lesson sheet's Markdown through the sheet view, beside two figures already drawn (drawing them
// is the figure targets' work): the view's page texts are valid UTF-8, as the Markdown is (the
// content reader takes nothing else).
//
// The Markdown library is the system's build, which traces no coverage: the pairs of successive
// tags in the sheet's HTML stand in for it, as extra counters that libFuzzer reads (whether a pair
// is there, not how often).
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/page_texts.h"
#include "web/ui/fiche.h"

using namespace vorla;

namespace {

__attribute__((section("__libfuzzer_extra_counters"))) std::uint8_t tag_pairs[1 << 10];

VORLA_FUZZ_UNTRACED void count_tag_pairs(std::string_view html) {
    std::size_t previous = 0;
    for (std::size_t i = html.find('<'); i != std::string_view::npos; i = html.find('<', i + 1)) {
        std::size_t tag = 0;
        for (std::size_t k = i + 1; k < html.size() && k < i + 12 && html[k] != '>' && html[k] != ' '; ++k)
            tag = tag * 131 + static_cast<unsigned char>(html[k]);
        tag_pairs[(previous * 8191 + tag) % std::size(tag_pairs)] = 1;
        previous = tag;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view markdown = fuzz::text(data, size);
    if (!testing::valid_utf8(markdown)) return -1;
    static const std::vector<VisuelContent> figures = {
        {VisuelBody{VisuelBody::Markup{"<svg viewBox=\"0 0 1 1\"></svg>"}}, "Figure"},
        {VisuelBody{VisuelBody::Image{"/a.png", "a"}}, std::nullopt},
    };
    FicheViewProps props{std::string(markdown), size % 2 ? figures : std::vector<VisuelContent>{}};
    fuzz::each_page_text(FicheView(props), [](std::string_view t) {
        fuzz::check(testing::valid_utf8(t));
        count_tag_pairs(t);
    });
    return 0;
}
