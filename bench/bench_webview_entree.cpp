// Clicks on the class page in the real web view (run under a display, e.g. xvfb-run): the
// teacher's card turned over, a subject's header opened or closed; each click travels through the
// bridge, its card renders, the patch goes back, and the time stops when the page confirms it
// applied it. The goal holds for the 95th percentile. For the largest class of the sample
// content and for a class of 60 subjects.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "entree_screens.h"
#include "webview_page.h"

namespace {

using namespace vorla::framework;

void BM_ClassPageClick(benchmark::State& state, bool with_large, const char* click) {
    const std::string level = with_large ? "grande" : entree_bench::largest_class(*entree_bench::sample(false).curriculum);
    vorla::bench::WebviewPage page(component(entree_bench::Root, entree_bench::RootProps{with_large}));
    page.run_for(200 * 1000);
    page.open("/classe/" + level);
    page.run_for(300 * 1000);  // the recitation cards
    std::vector<double> samples;
    for (auto _ : state) {
        samples.push_back(page.timed(click));
        state.SetIterationTime(samples.back() / 1e6);
        page.run_for(250 * 1000);  // a pupil's pace: the page painted and its transitions ended
    }
    vorla::bench::report_p95(state, std::move(samples));
    state.counters["goal"] = 16000;
    state.counters["goal_is_max"] = 1;
}

constexpr const char* kTeacherCard = "document.querySelector('button[aria-pressed]').click()";
constexpr const char* kSubjectHeader = "document.querySelector('button[aria-expanded]').click()";

BENCHMARK_CAPTURE(BM_ClassPageClick, teacher_largest, false, kTeacherCard)
    ->Name("webview/classe_teacher_card_to_patched_p95")->Iterations(100)->UseManualTime();
BENCHMARK_CAPTURE(BM_ClassPageClick, subject_largest, false, kSubjectHeader)
    ->Name("webview/classe_subject_header_to_patched_p95")->Iterations(100)->UseManualTime();
BENCHMARK_CAPTURE(BM_ClassPageClick, teacher_60, true, kTeacherCard)
    ->Name("webview/classe_60_teacher_card_to_patched_p95")->Iterations(100)->UseManualTime();
BENCHMARK_CAPTURE(BM_ClassPageClick, subject_60, true, kSubjectHeader)
    ->Name("webview/classe_60_subject_header_to_patched_p95")->Iterations(100)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
