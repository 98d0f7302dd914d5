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

// The child: the program's start, reporting its first shown page on fd.
[[noreturn]] void child(bool with_head, int fd) {
    startup::prepare(std::nullopt, startup::real_system());
    startup::setup_logging(std::nullopt);
    framework::Shell shell(framework::WindowConfig{.title = std::string(startup::kTitle),
                                                   .maximized = true,
                                                   .head_style = with_head ? std::string(page_head_style()) : "",
                                                   .assets = {},
                                                   .automation = false});
    framework::GLibLoop loop;
    framework::Runtime runtime(shell, loop);
    shell.on_event([&](const framework::PageEvent& event) {
        if (event.kind == framework::PageEvent::Kind::Applied) {
            (void)!write(fd, "x", 1);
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
    for (auto _ : state) {
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0) state.SkipWithError("pipe");
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            close(pipe_fds[0]);
            const std::string fd = std::to_string(pipe_fds[1]);
            execl(exe.c_str(), exe.c_str(), "--child", with_head ? "head" : "bare", fd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipe_fds[1]);
        pollfd p{pipe_fds[0], POLLIN, 0};
        const bool shown = poll(&p, 1, 30000) == 1 && (p.revents & POLLIN) != 0;
        char byte = 0;
        const bool reported = shown && read(pipe_fds[0], &byte, 1) == 1;
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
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
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) child(std::strcmp(argv[2], "head") == 0, std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
