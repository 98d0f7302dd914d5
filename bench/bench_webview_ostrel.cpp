// The assistant's dialog in the real web view (run under a display, e.g. xvfb-run), with the page
// head and the avatar, over a conversation of 200 messages sent through the page:
// - a key typed in the question field, 100 ms after the last one: the input travels through the
//   bridge, the ticket and the dialog render, the patch goes back, and the time stops when the page
//   confirms it applied it;
// - a click on the closed ticket until the frame showing the dialog is painted, timed in the page
//   (from the click to a task queued by the next animation frame, which runs after its paint).
// The goals hold for the 95th percentile.

#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/runtime.h"
#include "framework/shell.h"
#include "lesson_screen.h"
#include "web/style/page_head.h"
#include "webview_window_config.h"

using namespace vorla::framework;

namespace {

constexpr int kQuestions = 100;  // with their answers, 200 messages
// Between two keys of a quick typist, and between closing the dialog and opening it again: the
// page has painted what the last action changed.
constexpr gint64 kBetweenKeysUs = 100 * 1000;

// The window with the ticket on the hall and a conversation of 200 messages, the dialog open.
struct Chat {
    std::string reported;  // what the page's timing script reported, in milliseconds
    webview_bench::WebviewPage page{WindowConfig{.title = "bench",
                                                 .maximized = true,
                                                 .head_style = std::string(vorla::page_head_style()),
                                                 .assets = std::filesystem::path(VORLA_BUILD_DIR) / "web" / "assets",
                                                 .automation = false},
                                    [this](const PageEvent& event) {
                                        if (event.handler != "bench") return false;
                                        reported = event.value;
                                        return true;
                                    }};

    Chat() {
        lesson_bench::sample_contexts();
        page.mount(component(lesson_bench::Root, lesson_bench::RootProps{}));
        // The start replaces "/" with the hall.
        while (page.runtime.history().peek_path() != "/hall" || page.applied < page.host.sent)
            g_main_context_iteration(nullptr, TRUE);
        page.act("document.querySelector('button[aria-expanded][aria-label$=Ostrel]').click()");
        for (int i = 0; i < kQuestions; ++i) {
            page.act("{ const f = document.querySelector('input[aria-label=\"Ta question à Ostrel\"]');"
                     "f.value = 'Pourquoi la question numéro " + std::to_string(i) + " se calcule-t-elle ainsi ?';"
                     "f.dispatchEvent(new Event('input', {bubbles: true})); f.form.requestSubmit(); }");
            // The answer, then the next question.
            while (messages() < static_cast<std::size_t>(2 * (i + 1)) || page.applied < page.host.sent)
                g_main_context_iteration(nullptr, TRUE);
        }
        // Focusing changes nothing the program hears of.
        page.window.eval("document.querySelector('input[aria-label=\"Ta question à Ostrel\"]').focus()");
    }
    std::size_t messages() {
        std::size_t n = 0;
        for (const auto& patch : page.runtime.whole_page().patches)
            for (auto at = patch.html.find("rounded-2xl rounded-b"); at != std::string::npos;
                 at = patch.html.find("rounded-2xl rounded-b", at + 1))
                ++n;
        return n;
    }
};

void p95(benchmark::State& state, std::vector<double> samples, double goal) {
    std::sort(samples.begin(), samples.end());
    state.counters["measured_us"] = samples[static_cast<std::size_t>(0.95 * static_cast<double>(samples.size() - 1))];
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["goal"] = goal;
    state.counters["goal_is_max"] = 1;
}

void BM_KeyToPatchedPage(benchmark::State& state) {
    Chat chat;
    state.counters["messages"] = static_cast<double>(chat.messages());
    std::vector<double> samples;
    int typed = 0;
    for (auto _ : state) {
        // Each key adds a letter, as typing a question does; the field is emptied now and then.
        const std::string key = std::string(1, static_cast<char>('a' + typed % 26));
        const std::string script = ++typed % 40 == 0 ? "f.value = '';" : "f.value += '" + key + "';";
        const std::uint64_t before = chat.page.host.sent;
        const auto start = g_get_monotonic_time();
        chat.page.window.eval("{ const f = document.activeElement; " + script +
                              " f.dispatchEvent(new InputEvent('input', {bubbles: true, data: '" + key + "'})); }");
        chat.page.wait_applied(before);
        const double us = static_cast<double>(g_get_monotonic_time() - start);
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
        chat.page.run_for(kBetweenKeysUs);
    }
    p95(state, std::move(samples), 16000);
}
BENCHMARK(BM_KeyToPatchedPage)->Name("webview/ostrel_key_to_patched_p95_200_messages")->Iterations(200)->UseManualTime();

// Reports, in milliseconds from the click: the frame painted, the dialog in the page, the frame
// that shows it begun.
constexpr const char* kOpenAndTime =
    "(() => {"
    "  const t0 = performance.now();"
    "  const shown = () => document.querySelector('[role=dialog]');"
    "  const watch = new MutationObserver(() => {"
    "    if (!shown()) return;"
    "    watch.disconnect();"
    "    const patched = performance.now() - t0;"
    "    requestAnimationFrame(() => {"
    "      const frame = performance.now() - t0;"
    "      setTimeout(() => window.webkit.messageHandlers.vorla.postMessage({kind: 'input', handler: 'bench',"
    "        value: [performance.now() - t0, patched, frame].join(' ')}), 0);"
    "    });"
    "  });"
    "  watch.observe(document.getElementById('app'), {childList: true, subtree: true});"
    "  document.querySelector('button[aria-expanded][aria-label$=Ostrel]').click();"
    "})()";

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_OpenToPainted(benchmark::State& state) {
    Chat chat;
    state.counters["messages"] = static_cast<double>(chat.messages());
    std::vector<double> samples, patched, frame;
    for (auto _ : state) {
        chat.page.act("document.querySelector('button[aria-expanded][aria-label$=Ostrel]').click()");  // closed
        chat.page.run_for(kBetweenKeysUs);
        chat.reported.clear();
        chat.page.window.eval(kOpenAndTime);
        while (chat.reported.empty()) g_main_context_iteration(nullptr, TRUE);
        double painted_ms = 0, patched_ms = 0, frame_ms = 0;
        std::sscanf(chat.reported.c_str(), "%lf %lf %lf", &painted_ms, &patched_ms, &frame_ms);
        samples.push_back(painted_ms * 1000);
        patched.push_back(patched_ms * 1000);
        frame.push_back(frame_ms * 1000);
        state.SetIterationTime(painted_ms / 1e3);
        chat.page.wait_applied(0);
    }
    state.counters["patched_p50_us"] = median(patched);
    state.counters["frame_p50_us"] = median(frame);
    p95(state, std::move(samples), 50000);
}
BENCHMARK(BM_OpenToPainted)->Name("webview/ostrel_open_to_painted_p95_200_messages")->Iterations(60)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
