// The lesson widgets on their own: the three chart kinds drawn from a spec, and a lesson sheet of
// about 3 KB with two figures shown through the headless driver (conversion and page included).

#include <benchmark/benchmark.h>

#include <string>

#include "core/json/record.h"
#include "framework/testing/driver.h"
#include "web/ui/chart.h"
#include "web/ui/fiche.h"

namespace {

using namespace vorla;

// Builds a twelve-point spec by joining JSON text. The kind and both key names go in unescaped, so
// they must hold no quotes or backslashes.
json::Value spec_of(const std::string& kind, const char* label, const char* value) {
    std::string text = R"({"kind":")" + kind + R"(","unit":"km","data":[)";
    for (int i = 0; i < 12; ++i) {
        // Commas go before every point but the first, so the array has no trailing comma.
        if (i > 0) text += ',';
        // Values run from 3.5 to 13.5 in a scattered but repeatable order: i = 1 gives 3 + 7 =
        // 10.5, i = 2 gives 3 + 14 % 11 = 6.5.
        text += std::string(R"({")") + label + R"(":"Mois )" + std::to_string(i) + R"(",")" + value +
                R"(":)" + std::to_string(3 + (i * 7) % 11) + ".5}";
    }
    // The result is dereferenced unchecked, so the text built above must stay valid JSON.
    return *json::parse(text + "]}");
}

// The spec is parsed before the loop, so only the drawing is timed.
void BM_Chart(benchmark::State& state, std::string kind, const char* label, const char* value) {
    const json::Value spec = spec_of(kind, label, value);
    for (auto _ : state) {
        auto svg = render_chart(spec);
        benchmark::DoNotOptimize(svg->data());
    }
}
BENCHMARK_CAPTURE(BM_Chart, bar12, std::string("bar"), "label", "value")->Unit(benchmark::kMicrosecond);
// The line spec names its point keys x and y, where the bar and pie specs use label and value.
BENCHMARK_CAPTURE(BM_Chart, line12, std::string("line"), "x", "y")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Chart, pie12, std::string("pie"), "label", "value")->Unit(benchmark::kMicrosecond);

std::string sheet_text() {
    std::string md = "# Les fractions\n\nUne **fraction** partage une unité en parts ~~inégales~~ égales.\n\n";
    md += "| Fraction | Parts | Prises |\n|:--|:-:|--:|\n";
    for (int i = 1; i <= 12; ++i) md += "| " + std::to_string(i) + "/12 | 12 | " + std::to_string(i) + " |\n";
    md += "\n## À retenir\n\n";
    for (int i = 0; i < 10; ++i) md += "- [x] Le dénominateur dit en combien de parts on partage l'unité.\n";
    md += "\n<div class=\"encadre\">Le numérateur compte les parts prises.</div>\n\n";
    // Single newlines keep these eight sentences in one Markdown paragraph.
    for (int i = 0; i < 8; ++i) md += "On lit 3/4 « trois quarts » : *trois* parts sur *quatre*.\n";
    return md;
}

void BM_FicheViewShown(benchmark::State& state) {
    // Built once outside the loop, so drawing the bar figure is not timed.
    const FicheViewProps props{
        sheet_text(),
        {VisuelContent{VisuelBody{VisuelBody::Markup{*render_chart(spec_of("bar", "label", "value"))}}, "Ventes"},
         VisuelContent{VisuelBody{VisuelBody::Image{"/fractions.png", "Une tarte"}}, std::nullopt}}};
    for (auto _ : state) {
        // A new driver each iteration makes every mount a first render; its construction and
        // destruction count in the time.
        framework::testing::Driver d;
        d.mount(framework::component(FicheView, props));
        benchmark::DoNotOptimize(d.html().data());
    }
    // Counts bytes, not characters: an accented letter in UTF-8 adds two.
    state.counters["markdown_bytes"] = static_cast<double>(props.markdown.size());
}
BENCHMARK(BM_FicheViewShown)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
