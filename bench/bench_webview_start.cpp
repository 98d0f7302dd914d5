// Program start to its first painted screen, beside the floor of a minimal program painting one
// line (program_start.h): with the rendering this machine gets, with the defaults of GTK and the
// web view, and without the page head (the difference is the page head's share).

#include "program_start.h"

namespace {

using vorla::bench::Head;
using vorla::bench::StartVariant;

void BM_Start(benchmark::State& state, StartVariant variant) { vorla::bench::start_pairs(state, variant); }

BENCHMARK_CAPTURE(BM_Start, machine, StartVariant{Head::Whole, "first", nullptr})
    ->Name("webview/start_to_first_paint_median")->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Start, defaults, StartVariant{Head::Whole, "first", "gpu"})
    ->Name("webview/start_to_first_paint_gl_defaults_median")->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Start, bare, StartVariant{Head::Bare, "first", nullptr, false})
    ->Name("webview/start_to_first_paint_no_head_median")->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (vorla::bench::is_child(argc, argv)) vorla::bench::run_child(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
