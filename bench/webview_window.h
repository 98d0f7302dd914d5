#pragma once

// A screen in the real window for the web-view benchmarks (run under a display, e.g. xvfb-run):
// updates pass to the window, the page's confirmations are counted, and a script's click is timed
// to the moment the page confirms it applied the update the click caused.

#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime.h"
#include "framework/shell.h"

namespace screen_bench {

class PageWindow {
public:
    explicit PageWindow(vorla::framework::Node root)
        : window_(vorla::framework::WindowConfig{.title = "bench", .maximized = true, .head_style = "", .assets = {},
                                                 .automation = false}),
          host_(window_), runtime_(host_, loop_) {
        window_.on_event([this](const vorla::framework::PageEvent& event) {
            if (event.kind == vorla::framework::PageEvent::Kind::Applied) applied_ = std::max(applied_, event.generation);
            runtime_.dispatch(event);
        });
        runtime_.mount(std::move(root));
        window_.present();
        wait_applied(0);
    }

    vorla::framework::Runtime& runtime() { return runtime_; }
    std::uint64_t sent() const { return host_.sent; }
    // Runs the loop until an update after `before` was sent and the page applied every one sent.
    void wait_applied(std::uint64_t before) {
        while (host_.sent == before || applied_ < host_.sent) g_main_context_iteration(nullptr, TRUE);
    }
    void run_for(gint64 us) {
        const gint64 end = g_get_monotonic_time() + us;
        while (g_get_monotonic_time() < end) g_main_context_iteration(nullptr, FALSE);
    }
    // Runs the script (a click) in the page and waits for the update it causes: its microseconds.
    double click(const std::string& script) {
        const auto before = host_.sent;
        const auto start = g_get_monotonic_time();
        window_.eval(script);
        wait_applied(before);
        return static_cast<double>(g_get_monotonic_time() - start);
    }
    // Whether the page as the program last rendered it holds the text.
    bool shown(std::string_view text) const {
        for (const auto& patch : runtime_.whole_page().patches)
            if (patch.html.find(text) != std::string::npos) return true;
        return false;
    }

private:
    struct Counting final : vorla::framework::PageHost {
        explicit Counting(vorla::framework::Shell& s) : shell(s) {}
        void show(const vorla::framework::PageUpdate& u) override {
            sent = u.generation;
            shell.show(u);
        }
        vorla::framework::Shell& shell;
        std::uint64_t sent = 0;
    };
    vorla::framework::Shell window_;
    Counting host_;
    vorla::framework::GLibLoop loop_;
    vorla::framework::Runtime runtime_;
    std::uint64_t applied_ = 0;
};

// A script clicking the first button whose text is `text`.
inline std::string click_text(const std::string& text) {
    return "for (const b of document.querySelectorAll('button'))"
           "  if (b.textContent.trim() === '" + text + "') { b.click(); break; }";
}

// The 95th percentile as the measure (goal: at most `goal_us`), and the median beside it.
inline void report_p95(benchmark::State& state, std::vector<double> samples, double goal_us) {
    std::sort(samples.begin(), samples.end());
    state.counters["measured_us"] = samples[static_cast<std::size_t>(0.95 * static_cast<double>(samples.size() - 1))];
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["goal"] = goal_us;
    state.counters["goal_is_max"] = 1;
}

}  // namespace screen_bench
