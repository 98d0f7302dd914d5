#pragma once

// Program start to a painted screen, beside its floor (run under a display, e.g. xvfb-run). Each
// sample pair starts two fresh processes, in turns one first and then the other: the floor, a
// minimal WebKitGTK program painting one line with the window settings of the program
// (webview_floor.c), and this benchmark program again as the program: what the program does
// before its window (registration over the registry stand-in, the logger), the window with the
// page head, and the root component with the content in the disk cache and the server down. Both
// report on a pipe once the page has painted what is awaited (on_painted), and the time runs from
// before the process starts to that report. The program's report also tells where its time went:
// from the start to main, to registered, to the window made, to the page loaded (the document and
// the bridge's script), to the first update the page confirmed, and to the paint.

#include <benchmark/benchmark.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "content_cache.h"
#include "framework/rendering.h"
#include "framework/runtime.h"
#include "framework/shell.h"
#include "web/app/app.h"
#include "web/main/logging.h"
#include "web/main/startup.h"
#include "web/style/page_head.h"
#include "webview.h"

namespace vorla::bench {

// What one start of the program shows: with or without the page head, and which screens.
enum class Head { Whole, Bare };

// The program's start in the child process; `selector` is the element whose paint ends it.
[[noreturn]] inline void program_child(int fd, long long start, Head head, const std::string& selector,
                                       const ScreenTable& screens) {
    const double at_main = us_since(start);
    if (startup::prepare(std::nullopt, startup::real_system()) != startup::Start::Window) _exit(1);
    startup::setup_logging(std::nullopt);
    const double at_registered = us_since(start);
    framework::Shell shell(framework::WindowConfig{.title = std::string(startup::kTitle),
                                                   .maximized = true,
                                                   .head_style = head == Head::Whole ? std::string(page_head_style()) : "",
                                                   .assets = framework::assets_beside_executable(),
                                                   .automation = false});
    const double at_window = us_since(start);
    end_with_the_page(window_view());
    double at_page = 0, at_first_update = 0;
    struct Loaded {
        double* at;
        long long start;
    } loaded{&at_page, start};
    g_signal_connect(window_view(), "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                         auto* l = static_cast<Loaded*>(data);
                         if (event == WEBKIT_LOAD_FINISHED && *l->at == 0) *l->at = us_since(l->start);
                     }),
                     &loaded);
    on_painted(window_view(), selector, [&] {
        std::string line;
        // Whole microseconds: the window's locale may write a decimal comma.
        for (double t : {at_main, at_registered, at_window, at_page, at_first_update, us_since(start)})
            line += std::to_string(static_cast<long long>(t)) + " ";
        line += "\n";
        (void)!write(fd, line.data(), line.size());
        _exit(0);
    });
    framework::GLibLoop loop;
    framework::Runtime runtime(shell, loop);
    shell.on_event([&](const framework::PageEvent& event) {
        if (event.kind == framework::PageEvent::Kind::Applied && at_first_update == 0) at_first_update = us_since(start);
        runtime.dispatch(event);
    });
    runtime.mount(framework::component(AppWith, AppProps{platform::fetch_content, screens}));
    shell.run();
    _exit(1);
}

// The child's arguments after the program's name: --child FD START whole|bare first|content. The
// first screen is the program's own (waiting for the content), painted once any element is there;
// the content screen is a hall that lists the classes once the content is read.
inline bool is_child(int argc, char** argv) { return argc == 6 && std::strcmp(argv[1], "--child") == 0; }
[[noreturn]] inline void run_child(char** argv) {
    const Head head = std::strcmp(argv[4], "whole") == 0 ? Head::Whole : Head::Bare;
    ScreenTable screens = app_screens();
    const bool content = std::strcmp(argv[5], "content") == 0;
    if (content) screens.hall = ContentHall;
    program_child(std::atoi(argv[2]), std::atoll(argv[3]), head, content ? "#contenu-pret" : "#app > *", screens);
}

struct StartVariant {
    Head head = Head::Whole;
    std::string screen;                 // the child's name of what it shows
    const char* rendering = nullptr;    // VORLA_GL for both processes, or the benchmark's own
    bool goal = true;                   // the program's own start (not a comparison)
};

// Samples pairs of starts, the floor's and the program's, and states the goal of the program's own
// start: within 1.1 times the floor. Counters: the medians of both, the program's phases (microseconds from
// the start) and the floor's (to main, GTK started, view made).
inline void start_pairs(benchmark::State& state, const StartVariant& variant) {
    CachedContent cached;
    // The benchmark's own environment chooses the mode unless the variant names one.
    std::optional<vorla::testing::EnvVar> rendering;
    if (variant.rendering) rendering.emplace(framework::kRenderingOverride, variant.rendering);
    const framework::Rendering mode = framework::rendering_for_this_process();
    const char* floor_mode = mode == framework::Rendering::Software      ? "software"
                             : mode == framework::Rendering::CpuPainting ? "cpu"
                                                                         : "default";
    const std::vector<std::string> floor = {VORLA_FLOOR_PROGRAM, "{fd}", "{start}", floor_mode};
    const std::vector<std::string> ours = {self_path(), "--child", "{fd}", "{start}",
                                           variant.head == Head::Whole ? "whole" : "bare", variant.screen};
    std::vector<double> ours_us, floor_us;
    std::vector<std::vector<double>> phases(6), floor_phases(3);
    int turn = 0;
    for (auto _ : state) {
        std::optional<Sample> f, o;
        // In turns, so that neither always starts on a machine the other has just warmed.
        if (turn++ % 2 == 0) {
            f = start_sample(floor);
            o = start_sample(ours);
        } else {
            o = start_sample(ours);
            f = start_sample(floor);
        }
        if (!f || f->report.size() != 4 || !o || o->report.size() != 6) {
            state.SkipWithError("a start painted nothing within 30 s, or ended first (it says why above)");
            break;
        }
        ours_us.push_back(o->us);
        floor_us.push_back(f->us);
        for (std::size_t i = 0; i < phases.size(); ++i) phases[i].push_back(o->report[i]);
        for (std::size_t i = 0; i < floor_phases.size(); ++i) floor_phases[i].push_back(f->report[i]);
        state.SetIterationTime(o->us / 1e6);
    }
    if (ours_us.empty()) return;
    state.counters["measured_us"] = median(ours_us);
    state.counters["floor_us"] = median(floor_us);
    if (variant.goal) state.counters["goal_ratio"] = 1.1;
    state.counters["max_us"] = *std::max_element(ours_us.begin(), ours_us.end());
    const char* names[] = {"main_us", "registered_us", "window_us", "page_us", "first_update_us", "painted_us"};
    for (std::size_t i = 0; i < phases.size(); ++i) state.counters[names[i]] = median(phases[i]);
    const char* floor_names[] = {"floor_main_us", "floor_gtk_us", "floor_view_us"};
    for (std::size_t i = 0; i < floor_phases.size(); ++i) state.counters[floor_names[i]] = median(floor_phases[i]);
    state.counters["software"] = mode == framework::Rendering::Software ? 1 : 0;
    state.counters["cpu_painting"] = mode == framework::Rendering::CpuPainting ? 1 : 0;
    state.counters["page_head_bytes"] = static_cast<double>(variant.head == Head::Whole ? page_head_style().size() : 0);
}

// The main of a start benchmark program: the child's start when asked for, else the benchmarks.
inline int start_main(int argc, char** argv) {
    if (is_child(argc, argv)) run_child(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace vorla::bench
