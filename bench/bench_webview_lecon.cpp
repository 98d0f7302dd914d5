// One answer in the real web view (run under a display, e.g. xvfb-run): a click on a choice of the
// lesson screen's question view travels through the bridge, the answer is judged, the question
// view renders its feedback, the patch goes back, and the time stops when the page confirms it
// applied it. The goal holds for the 95th percentile. Between answers the 900 ms pause runs on
// the program's own timer, outside the measure.

#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/runtime.h"
#include "framework/shell.h"
#include "lesson_screen.h"
#include "webview_page.h"

using namespace vorla::framework;

namespace {

constexpr const char* kClickText =
    "for (const b of document.querySelectorAll('button'))"
    "  if (b.textContent.trim() === %s) { b.click(); break; }";

std::string click_text(const std::string& text) {
    std::string script = kClickText;
    return script.replace(script.find("%s"), 2, "'" + text + "'");
}

void BM_AnswerClickToPatchedPage(benchmark::State& state) {
    lesson_bench::sample_contexts();
    webview_bench::WebviewPage page(
        WindowConfig{.title = "bench", .maximized = true, .head_style = "", .assets = {}, .automation = false});
    page.mount(component(lesson_bench::Root, lesson_bench::RootProps{}));
    const auto recap_shown = [&] {
        for (const auto& patch : page.runtime.whole_page().patches)
            if (patch.html.find("Leçon terminée") != std::string::npos) return true;
        return false;
    };
    page.runtime.history().push("/classe/cp/maths/lecon/CPM-03");
    page.wait_applied(page.host.sent);
    page.act(click_text("Commencer la leçon"));

    std::vector<double> samples;
    for (auto _ : state) {
        const auto before = page.host.sent;
        const auto start = g_get_monotonic_time();
        page.window.eval("document.querySelector('div.flex-wrap button').click()");
        page.wait_applied(before);
        const double us = static_cast<double>(g_get_monotonic_time() - start);
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
        page.run_for(1000 * 1000);  // the pause and the next question
        if (recap_shown()) {
            page.act(click_text("Revoir la leçon"));
            page.act(click_text("Commencer la leçon"));
        }
    }
    std::sort(samples.begin(), samples.end());
    state.counters["measured_us"] = samples[static_cast<std::size_t>(0.95 * static_cast<double>(samples.size() - 1))];
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["goal"] = 16000;
    state.counters["goal_is_max"] = 1;
}
BENCHMARK(BM_AnswerClickToPatchedPage)->Name("webview/lecon_answer_to_patched_p95")->Iterations(40)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
