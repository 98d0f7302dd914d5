// One answer of a knowledge test in the real web view (run under a display, e.g. xvfb-run): a click
// on a choice of the question in view (or on "Je ne sais pas" for a typed question) travels
// through the bridge, the answer is stored, the run renders its next question (or, after the last,
// the attempt is recorded and the board renders), the patch goes back, and the time stops when the
// page confirms it applied it. The goal holds for the 95th percentile. Tests of the largest subject
// of content/ (15 questions each) follow one another.

#include <benchmark/benchmark.h>

#include <vector>

#include "lesson_screen.h"
#include "webview_window.h"

namespace {

using namespace vorla::framework;
using screen_bench::click_text;

constexpr const char* kAnswer =
    "(document.querySelector('div.flex-wrap button') ||"
    " [...document.querySelectorAll('button')].find(b => b.textContent.trim() === 'Je ne sais pas')).click()";

void BM_TestAnswerClickToPatchedPage(benchmark::State& state) {
    lesson_bench::sample_contexts();
    screen_bench::PageWindow page(component(lesson_bench::Root, lesson_bench::RootProps{}));
    page.runtime().history().push("/classe/6e/maths");
    page.wait_applied(page.sent());
    page.click(click_text("Test de connaissances"));

    std::vector<double> samples;
    for (auto _ : state) {
        const double us = page.click(kAnswer);
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
        page.run_for(100 * 1000);  // a pupil reads the next question
        if (page.shown("Résultat du test")) {
            page.click(click_text("Revenir au programme"));
            page.click(click_text("Test de connaissances"));
        }
    }
    screen_bench::report_p95(state, std::move(samples), 16000);
}
BENCHMARK(BM_TestAnswerClickToPatchedPage)->Name("webview/test_answer_to_patched_p95")->Iterations(60)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
