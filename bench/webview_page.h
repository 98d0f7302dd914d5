#pragma once

// The real web view for the click benchmarks (run under a display, e.g. xvfb-run): a window, the
// runtime over it showing one root, and the time from a script that clicks in the page to the
// page's confirmation that it applied the update the click caused.

#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/runtime.h"
#include "framework/shell.h"

namespace vorla::bench {

class WebviewPage {
public:
    // Mounts root, shows the window and waits for the first page.
    explicit WebviewPage(framework::Node root)
        : window_(framework::WindowConfig{
              .title = "bench", .maximized = true, .head_style = "", .assets = {}, .automation = false}),
          host_(window_),
          runtime_(host_, loop_) {
        window_.on_event([this](const framework::PageEvent& event) {
            if (event.kind == framework::PageEvent::Kind::Applied) applied_ = std::max(applied_, event.generation);
            runtime_.dispatch(event);
        });
        runtime_.mount(std::move(root));
        window_.present();
        wait_applied(0);
    }

    framework::Runtime& runtime() { return runtime_; }
    framework::Shell& window() { return window_; }
    std::uint64_t sent() const { return host_.sent; }

    // Runs the loop until an update sent after `before` is sent and confirmed.
    void wait_applied(std::uint64_t before) {
        while (host_.sent == before || applied_ < host_.sent) g_main_context_iteration(nullptr, TRUE);
    }
    // Runs the loop for the given time (timers, pauses, loads).
    void run_for(gint64 us) {
        const gint64 end = g_get_monotonic_time() + us;
        while (g_get_monotonic_time() < end) g_main_context_iteration(nullptr, FALSE);
    }
    // Runs the script in the page and waits for the update it causes; its microseconds.
    double timed(const std::string& script) {
        const std::uint64_t before = host_.sent;
        const gint64 start = g_get_monotonic_time();
        window_.eval(script);
        wait_applied(before);
        return static_cast<double>(g_get_monotonic_time() - start);
    }
    // Follows an internal path and waits for its page.
    void open(std::string path) {
        const std::uint64_t before = host_.sent;
        runtime_.history().push(std::move(path));
        wait_applied(before);
    }

private:
    // Passes updates to the window and remembers the last one sent.
    struct Counting final : framework::PageHost {
        explicit Counting(framework::Shell& s) : shell(s) {}
        void show(const framework::PageUpdate& u) override {
            sent = u.generation;
            shell.show(u);
        }
        framework::Shell& shell;
        std::uint64_t sent = 0;
    };

    framework::Shell window_;
    Counting host_;
    framework::GLibLoop loop_;
    framework::Runtime runtime_;
    std::uint64_t applied_ = 0;
};

// The 95th percentile of the samples as the measured value, and the median beside it.
inline void report_p95(benchmark::State& state, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    state.counters["measured_us"] = samples[static_cast<std::size_t>(0.95 * static_cast<double>(samples.size() - 1))];
    state.counters["p50_us"] = samples[samples.size() / 2];
}

}  // namespace vorla::bench
