// Program start in the real web view (run under a display, e.g. xvfb-run) with the content in the
// disk cache and the server down: from starting the process to the page confirming that it shows
// a screen of content. Each sample is a fresh process: this program run again with --start-once,
// which starts as the program does (registration, logging, window, root component) with a hall
// that lists the classes once the content is read, and prints one line when the page shows it:
// "shown", then its own milliseconds from main to the window made, to the first page applied and
// to the content screen applied (counters of where the time goes).

#include <benchmark/benchmark.h>
#include <poll.h>
#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "content_cache.h"
#include "framework/shell.h"
#include "web/app/app.h"
#include "web/main/logging.h"
#include "web/main/startup.h"
#include "web/style/page_head.h"

extern char** environ;

using namespace vorla;

namespace {

// Passes updates to the window and remembers the first one that carries the content screen.
struct Watching final : framework::PageHost {
    explicit Watching(framework::Shell& s) : shell(s) {}
    void show(const framework::PageUpdate& u) override {
        for (const auto& p : u.patches)
            if (content == 0 && p.html.find("contenu-pret") != std::string::npos) content = u.generation;
        shell.show(u);
    }
    framework::Shell& shell;
    std::uint64_t content = 0;
};

int start_once() {
    const auto t0 = std::chrono::steady_clock::now();
    const auto since = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(); };
    if (startup::prepare(std::nullopt, startup::real_system()) != startup::Start::Window) return 1;
    startup::setup_logging(std::nullopt);
    framework::Shell window(framework::WindowConfig{.title = std::string(startup::kTitle),
                                                    .maximized = true,
                                                    .head_style = std::string(page_head_style()),
                                                    .assets = framework::assets_beside_executable(),
                                                    .automation = false});
    const double window_ms = since();
    double first_page_ms = 0;
    Watching host(window);
    framework::GLibLoop loop;
    framework::Runtime runtime(host, loop);
    std::uint64_t applied = 0;
    window.on_event([&](const framework::PageEvent& e) {
        if (e.kind == framework::PageEvent::Kind::Applied) {
            applied = std::max(applied, e.generation);
            if (first_page_ms == 0) first_page_ms = since();
        }
        runtime.dispatch(e);
    });
    ScreenTable screens = app_screens();
    screens.hall = bench::ContentHall;
    runtime.mount(framework::component(AppWith, AppProps{platform::fetch_content, screens}));
    window.present();
    while (host.content == 0 || applied < host.content) g_main_context_iteration(nullptr, TRUE);
    std::printf("shown %.1f %.1f %.1f\n", window_ms, first_page_ms, since());
    std::fflush(stdout);
    return 0;
}

void BM_StartToContentScreen(benchmark::State& state) {
    bench::CachedContent cached;
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    std::vector<double> samples, window, first_page;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) state.SkipWithError("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>("--start-once"), nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        const bool spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ) == 0;
        close(out[1]);
        char line[128] = {};
        double w = 0, f = 0, c = 0;
        // A child that never shows its screen ends the benchmark after 30 s instead of holding it.
        pollfd ready{out[0], POLLIN, 0};
        const bool shown = spawned && poll(&ready, 1, 30000) == 1 && read(out[0], line, sizeof line - 1) > 0 &&
                           std::sscanf(line, "shown %lf %lf %lf", &w, &f, &c) == 3;
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        close(out[0]);
        if (spawned) {  // pid 0 would signal the benchmark's own process group
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        posix_spawn_file_actions_destroy(&actions);
        if (!shown) {
            state.SkipWithError("the content screen was not shown");
            break;
        }
        samples.push_back(s * 1e6);
        window.push_back(w * 1e3);
        first_page.push_back(f * 1e3);
        state.SetIterationTime(s);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["measured_us"] = median(samples);
    state.counters["max_us"] = *std::max_element(samples.begin(), samples.end());
    state.counters["window_made_us"] = median(window);
    state.counters["first_page_us"] = median(first_page);
    state.counters["goal"] = 500'000;
}

}  // namespace

BENCHMARK(BM_StartToContentScreen)->Name("webview/start_to_content_screen_median")->Iterations(15)->UseManualTime();

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--start-once") return start_once();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
