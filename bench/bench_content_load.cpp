// Content from the disk cache with the server down: the root component's two loaders, from the
// first render to both content signals Ready, on the GLib loop with the platform's fetch; and the
// registry build inside it, over the same files.

#include <benchmark/benchmark.h>
#include <glib.h>

#include <chrono>

#include "../tests/core/content_files.h"
#include "content_cache.h"
#include "core/core.h"
#include "framework/testing/driver.h"
#include "web/app/app.h"

using namespace vorla;

namespace {

// Each run mounts the root on a new loop, host and runtime; the cached content is set up once,
// before the first run.
void BM_ContentFromCacheToReady(benchmark::State& state) {
    bench::CachedContent cached;
    for (auto _ : state) {
        framework::GLibLoop loop;
        framework::testing::HeadlessHost host;
        auto runtime = std::make_unique<framework::Runtime>(host, loop);
        // The event is posted to the loop rather than dispatched inside the host's call, and
        // captured by copy because the reference may be gone when the task runs.
        host.report = [&](const framework::PageEvent& e) { loop.post([&, e] { runtime->dispatch(e); }); };
        ScreenTable screens = app_screens();
        screens.hall = bench::ContentHall;
        const auto start = std::chrono::steady_clock::now();
        runtime->mount(framework::component(AppWith, AppProps{platform::fetch_content, screens}));
        while (host.page.html().find("contenu-pret") == std::string::npos) {
            if (host.page.html().find("Le contenu n'a pas pu") != std::string::npos) {
                state.SkipWithError("the content did not load");
                break;
            }
            // TRUE makes the call sleep until the default GLib context has something to dispatch,
            // so the wait does not spin; the page is searched again after each turn, within the
            // time measured.
            g_main_context_iteration(nullptr, TRUE);
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Torn down once the time is taken, while the host and the loop it was built on still
        // exist.
        runtime.reset();
    }
    state.counters["goal"] = 100'000;
}

void BM_RegistryBuildOfTheContent(benchmark::State& state) {
    const auto files = vorla::testing::content_files();
    for (auto _ : state) {
        // The build consumes its files, so each run needs its own copy, made before the clock
        // starts.
        auto copy = files;
        const auto start = std::chrono::steady_clock::now();
        auto reg = build_registry(std::move(copy));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!reg) state.SkipWithError(reg.error().c_str());
        benchmark::DoNotOptimize(reg);
    }
    state.counters["goal"] = 10'000;
}

}  // namespace

BENCHMARK(BM_ContentFromCacheToReady)->Name("content/cache_to_ready")->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_RegistryBuildOfTheContent)->Name("content/registry_build")->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1.0);
BENCHMARK_MAIN();
