// Program start to the first page in the real web view (run under a display, e.g. xvfb-run).
// Each iteration starts a fresh process of this program that does what the program does before
// its window (registration over the registry stand-in, the logger), opens the window with the
// routed shell, and reports through a pipe when the page confirms that it shows the first update.
// The time runs from the fork to that report. The "bare" variant opens the same window with an
// empty page head: the difference is the page head's share.

#include <benchmark/benchmark.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/runtime.h"
#include "framework/shell.h"
#include "web/main/logging.h"
#include "web/main/startup.h"
#include "web/screens/screens.h"
#include "web/style/page_head.h"

using namespace vorla;

namespace {

using Clock = std::chrono::steady_clock;

// Microseconds from the parent's fork (a steady-clock reading passed down) to now.
long long since(long long fork_ns) {
    return (std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count() - fork_ns) / 1000;
}

// The child: the program's start, reporting on fd when its main began, when the registration and
// logger were done, when the window object existed, and when the page showed its first update.
[[noreturn]] void child(bool with_head, int fd, long long fork_ns) {
    const long long at_main = since(fork_ns);
    startup::prepare(std::nullopt, startup::real_system());
    startup::setup_logging(std::nullopt);
    const long long at_prepared = since(fork_ns);
    framework::Shell shell(framework::WindowConfig{.title = std::string(startup::kTitle),
                                                   .maximized = true,
                                                   .head_style = with_head ? std::string(page_head_style()) : "",
                                                   .assets = {},
                                                   .automation = false});
    const long long at_shell = since(fork_ns);
    framework::GLibLoop loop;
    framework::Runtime runtime(shell, loop);
    shell.on_event([&](const framework::PageEvent& event) {
        if (event.kind == framework::PageEvent::Kind::Applied) {
            const std::string report = std::to_string(at_main) + " " + std::to_string(at_prepared) + " " +
                                       std::to_string(at_shell) + " " + std::to_string(since(fork_ns)) + "\n";
            (void)!write(fd, report.data(), report.size());
            _exit(0);
        }
        runtime.dispatch(event);
    });
    runtime.mount(routed_root());
    shell.run();
    _exit(1);
}

std::string self_path() {
    std::string buffer(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return buffer;
}

void run(benchmark::State& state, bool with_head) {
    std::string home = (std::filesystem::temp_directory_path() / "vorla-bench-XXXXXX").string();
    if (mkdtemp(home.data()) == nullptr) state.SkipWithError("no temporary folder");
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) setenv(name, home.c_str(), 1);
    const std::string exe = self_path();
    std::vector<double> samples;
    std::vector<std::array<double, 4>> phases;
    for (auto _ : state) {
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0) state.SkipWithError("pipe");
        const auto start = Clock::now();
        const std::string start_ns = std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count());
        const pid_t pid = fork();
        if (pid == 0) {
            close(pipe_fds[0]);
            const std::string fd = std::to_string(pipe_fds[1]);
            execl(exe.c_str(), exe.c_str(), "--child", with_head ? "head" : "bare", fd.c_str(), start_ns.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipe_fds[1]);
        pollfd p{pipe_fds[0], POLLIN, 0};
        const bool shown = poll(&p, 1, 30000) == 1 && (p.revents & POLLIN) != 0;
        char text[128] = {};
        const bool reported = shown && read(pipe_fds[0], text, sizeof text - 1) > 0;
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        std::array<double, 4> phase{};
        if (reported) std::sscanf(text, "%lf %lf %lf %lf", &phase[0], &phase[1], &phase[2], &phase[3]);
        phases.push_back(phase);
        close(pipe_fds[0]);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (!reported) {
            state.SkipWithError("the child showed no page");
            break;
        }
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    std::filesystem::remove_all(home);
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["measured_us"] = samples[samples.size() / 2];
    state.counters["min_us"] = samples.front();
    state.counters["max_us"] = samples.back();
    // The phases of the median start: in main, registered with its logger, window made, page shown.
    const auto median_of = [&](std::size_t i) {
        std::vector<double> v;
        for (const auto& ph : phases) v.push_back(ph[i]);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["main_us"] = median_of(0);
    state.counters["registered_us"] = median_of(1);
    state.counters["window_us"] = median_of(2);
    state.counters["page_us"] = median_of(3);
    state.counters["page_head_bytes"] = static_cast<double>(with_head ? page_head_style().size() : 0);
}

void BM_StartToFirstPage(benchmark::State& state) {
    run(state, true);
    state.counters["goal"] = 500000;
    state.counters["goal_is_max"] = 1;
}
void BM_StartToFirstPageWithoutHead(benchmark::State& state) { run(state, false); }

BENCHMARK(BM_StartToFirstPage)->Name("webview/start_to_first_page_median")->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstPageWithoutHead)->Name("webview/start_to_first_page_no_head_median")->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0)
        child(std::strcmp(argv[2], "head") == 0, std::atoi(argv[3]), std::atoll(argv[4]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
