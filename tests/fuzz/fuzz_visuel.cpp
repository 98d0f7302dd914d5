// The figure view: a question's figure value as JSON through figure_from_json, or, when the input
// starts with "[", a lesson sheet's figure records through sheet_figures. Nothing, or figures whose
// page texts are valid UTF-8 (the values were read as UTF-8).
#include <vector>

#include "core/content/reading.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/page_texts.h"
#include "web/ui/visuel.h"

using namespace vorla;

namespace {

void show(VisuelContent content) {
    fuzz::each_page_text(Visuel(VisuelProps{std::move(content), std::nullopt}),
                         [](std::string_view t) { fuzz::check(testing::valid_utf8(t)); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::text(data, size);
    if (text.starts_with('[')) {
        auto records = json::read_document<std::vector<FicheFigure>>(text);
        if (!records) return -1;
        std::size_t shown = 0;
        for (const VisuelContent& figure : sheet_figures(*records)) {
            show(figure);
            ++shown;
        }
        fuzz::check(shown <= records->size());
        return 0;
    }
    auto figure = json::parse(text);
    if (!figure) return -1;
    if (auto content = figure_from_json(&*figure)) show(std::move(*content));
    return 0;
}
