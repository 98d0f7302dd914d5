// A lesson sheet: when the input starts with "[", its first line is the sheet's figures as JSON;
// the rest is the sheet's Markdown. The sheet view's page texts are valid UTF-8, as its Markdown is
// (the content reader takes nothing else).
#include <vector>

#include "core/content/reading.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/page_texts.h"
#include "web/ui/fiche.h"

using namespace vorla;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view markdown = fuzz::text(data, size);
    std::vector<FicheFigure> records;
    if (markdown.starts_with('[')) {
        auto [line, rest] = fuzz::first_line(markdown);
        auto read = json::read_document<std::vector<FicheFigure>>(line);
        if (!read) return -1;
        records = std::move(*read);
        markdown = rest;
    }
    if (!testing::valid_utf8(markdown)) return -1;
    FicheViewProps props{std::string(markdown), {}};
    for (const VisuelContent& figure : sheet_figures(records)) props.figures.push_back(figure);
    fuzz::each_page_text(FicheView(props), [](std::string_view t) { fuzz::check(testing::valid_utf8(t)); });
    return 0;
}
