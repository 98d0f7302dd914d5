// Program start to a painted screen of content read from the disk cache (the server down),
// beside the floor of a minimal program painting one line (program_start.h): with the rendering
// this machine gets and with the defaults of GTK and the web view.

#include "program_start.h"

namespace {

using vorla::bench::Head;
using vorla::bench::StartVariant;

void BM_Content(benchmark::State& state, StartVariant variant) { vorla::bench::start_pairs(state, variant); }

BENCHMARK_CAPTURE(BM_Content, machine, StartVariant{Head::Whole, "content", nullptr})
    ->Name("webview/start_to_painted_content_median")->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Content, defaults, StartVariant{Head::Whole, "content", "gpu"})
    ->Name("webview/start_to_painted_content_gl_defaults_median")->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (vorla::bench::is_child(argc, argv)) vorla::bench::run_child(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
