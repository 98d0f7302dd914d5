// Program start to its first painted screen, beside the floor of a minimal program painting one
// line (program_start.h): in the rendering VORLA_GL chooses (the defaults when unset), in the
// software mode for comparison, and without the page head (the difference is the page head's share).

#include "program_start.h"

using vorla::bench::Head;
using vorla::bench::start_pairs;
using vorla::bench::StartVariant;

BENCHMARK_CAPTURE(start_pairs, machine, StartVariant{Head::Whole, "first", nullptr})
    ->Name("webview/start_to_first_paint_median")->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(start_pairs, software, StartVariant{Head::Whole, "first", "software", false})
    ->Name("webview/start_to_first_paint_software_median")->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(start_pairs, bare, StartVariant{Head::Bare, "first", nullptr, false})
    ->Name("webview/start_to_first_paint_no_head_median")->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return vorla::bench::start_main(argc, argv); }
