// Click to patched page in the real web view (run under a display, e.g. xvfb-run): a click in the
// page travels through the bridge to C++, a new render goes back and is morphed into the page.
// The goal holds for the 95th percentile.

#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/shell.h"

using namespace vorla::framework;

namespace {

Shell* shell = nullptr;
std::uint64_t generation = 0;
std::uint64_t patched = 0;
int clicks = 0;

// A screen-sized page: a header, a list of cards and a few fields, the counter changing per click.
PageUpdate render() {
    PageUpdate update;
    update.generation = ++generation;
    std::string& html = update.html;
    html = "<header class=\"flex gap-3\"><h1>Séries</h1><button id=\"b\" data-on-click=\"h1\">Suivant " +
           std::to_string(clicks) + "</button></header><main><ul>";
    for (int i = 0; i < 120; ++i) {
        const bool on = (i + clicks) % 7 == 0;
        html += "<li class=\"card " + std::string(on ? "ring-2 bg-or" : "bg-card") + "\"><a href=\"/classe/cm1/maths/lecon/" +
                std::to_string(i) + "\">Leçon " + std::to_string(i) + "</a><span>" +
                std::to_string((i * 31 + clicks) % 20) + " / 20</span></li>";
    }
    html += "</ul><form data-on-submit=\"h2\"><input name=\"r\" data-on-input=\"h3\"></form>"
            "<div data-raw=\"fig\"></div></main>";
    update.raw.push_back({"fig", "<svg viewBox=\"0 0 10 10\"><circle cx=\"5\" cy=\"5\" r=\"4\"/></svg>"});
    return update;
}

void wait_patched(std::uint64_t target) {
    while (patched < target) g_main_context_iteration(nullptr, TRUE);
}

void BM_ClickToPatchedPage(benchmark::State& state) {
    std::vector<double> samples;
    for (auto _ : state) {
        const auto target = generation + 1;
        const auto start = g_get_monotonic_time();
        shell->eval("document.getElementById('b').click()");
        wait_patched(target);
        const double us = static_cast<double>(g_get_monotonic_time() - start);
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    std::sort(samples.begin(), samples.end());
    const auto at = static_cast<std::size_t>(0.95 * static_cast<double>(samples.size() - 1));
    state.counters["measured_us"] = samples[at];
    state.counters["goal"] = 16000;
    state.counters["goal_is_max"] = 1;
}
BENCHMARK(BM_ClickToPatchedPage)->Name("webview/click_to_patched_p95")->Iterations(400)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Shell window(WindowConfig{.title = "bench", .maximized = true, .head_style = "", .assets = {}, .automation = false});
    shell = &window;
    window.on_patched([](std::uint64_t g) { patched = g; });
    window.on_event([](const PageEvent& event) {
        if (event.kind != PageEvent::Kind::Click) return;
        ++clicks;
        shell->show(render());
    });
    window.show(render());
    window.present();
    wait_patched(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
