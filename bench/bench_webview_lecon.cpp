// One answer in the real web view (run under a display, e.g. xvfb-run): a click on a choice of the
// lesson screen's question view travels through the bridge, the answer is judged, the question
// view renders its feedback, the patch goes back, and the time stops when the page confirms it
// applied it. The goal holds for the 95th percentile. Between answers the 900 ms pause runs on
// the program's own timer, outside the measure.

#include <benchmark/benchmark.h>

#include <vector>

#include "lesson_screen.h"
#include "webview_window.h"

namespace {

using namespace vorla::framework;
using screen_bench::click_text;

void BM_AnswerClickToPatchedPage(benchmark::State& state) {
    lesson_bench::sample_contexts();
    screen_bench::PageWindow page(component(lesson_bench::Root, lesson_bench::RootProps{}));
    page.runtime().history().push("/classe/cp/maths/lecon/CPM-03");
    page.wait_applied(page.sent());
    page.click(click_text("Commencer la leçon"));

    std::vector<double> samples;
    for (auto _ : state) {
        const double us = page.click("document.querySelector('div.flex-wrap button').click()");
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
        page.run_for(1000 * 1000);  // the pause and the next question
        if (page.shown("Leçon terminée")) {
            page.click(click_text("Revoir la leçon"));
            page.click(click_text("Commencer la leçon"));
        }
    }
    screen_bench::report_p95(state, std::move(samples), 16000);
}
BENCHMARK(BM_AnswerClickToPatchedPage)->Name("webview/lecon_answer_to_patched_p95")->Iterations(40)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
