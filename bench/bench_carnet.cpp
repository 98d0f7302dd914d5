// What one record costs as the notebook grows: the notebook is written back whole after every
// change, under the file's lock, merged with what another window may have saved. Each run saves a
// notebook of N attempts (over three items, as the soak's road makes them) and one attempt more
// over the same notebook on disk, in a state folder of the benchmark's own; "write" is the text
// alone, without the file.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "own_folders.h"
#include "web/carnet/carnet.h"
#include "web/platform/desktop/desktop.h"

namespace {

vorla::Carnet notebook_of(long attempts) {
    vorla::Carnet c;
    const char* keys[] = {"cp/maths/lesson/CPM-03", "6e/maths/test/all", "cm1/recitation/le-corbeau-et-le-renard"};
    for (const char* key : keys) c.done.push_back(key);
    for (long k = 0; k < attempts; ++k) {
        char at[32];
        // Distinct, ordered times a millisecond apart.
        std::snprintf(at, sizeof at, "2026-01-01T%02ld:%02ld:%02ld.%03ldZ", k / 3600000 % 24, k / 60000 % 60,
                      k / 1000 % 60, k % 1000);
        c.attempts[keys[k % 3]].push_back(vorla::LessonAttempt{at, k % 4, 10, k % 90});
    }
    return c;
}

void BM_SaveCarnet(benchmark::State& state) {
    vorla::bench::OwnFolders folders;
    const vorla::Carnet c = notebook_of(state.range(0));
    const auto path = *vorla::platform::state_file_path(vorla::kCarnetKey);
    const std::string text = vorla::write_carnet(c);
    const vorla::LessonAttempt one{"2026-02-01T00:00:00.000Z", 1, 10, 42};
    for (auto _ : state) {
        // Each run records one attempt over the same notebook, on disk as in memory.
        state.PauseTiming();
        vorla::platform::write_file_atomic(path, text);
        const vorla::CarnetCtx ctx = vorla::carnet_context(vorla::StoredCarnet(c));
        ctx.carnet.with_mut([&](vorla::Carnet& n) { n.attempts["cp/maths/lesson/CPM-03"].push_back(one); });
        state.ResumeTiming();
        vorla::save_carnet(ctx);
    }
    state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SaveCarnet)->Name("carnet/save")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_WriteCarnet(benchmark::State& state) {
    const vorla::Carnet c = notebook_of(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(vorla::write_carnet(c));
}
BENCHMARK(BM_WriteCarnet)->Name("carnet/write")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
