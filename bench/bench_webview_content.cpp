// Program start to a painted screen of content read from the disk cache (the server down),
// beside the floor of a minimal program painting one line (program_start.h): in the rendering
// VORLA_GL chooses (the defaults when unset) and in the software mode for comparison.

#include "program_start.h"

using vorla::bench::Head;
using vorla::bench::start_pairs;
using vorla::bench::StartVariant;

BENCHMARK_CAPTURE(start_pairs, machine, StartVariant{Head::Whole, "content", nullptr})
    ->Name("webview/start_to_painted_content_median")->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(start_pairs, software, StartVariant{Head::Whole, "content", "software", false})
    ->Name("webview/start_to_painted_content_software_median")->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return vorla::bench::start_main(argc, argv); }
