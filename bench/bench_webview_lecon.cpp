// One answer in the real web view (run under a display, e.g. xvfb-run): a click on a choice of the
// lesson screen's question view travels through the bridge, the answer is judged, the question
// view renders its feedback, the patch goes back, and the time stops when the page confirms it
// applied it. The goal holds for the 95th percentile. Between answers the 900 ms pause runs on
// the program's own timer, outside the measure.

#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/runtime.h"
#include "framework/shell.h"
#include "lesson_screen.h"

using namespace vorla::framework;

namespace {

struct Counting final : PageHost {
    explicit Counting(Shell& s) : shell(s) {}
    void show(const PageUpdate& u) override {
        sent = u.generation;
        shell.show(u);
    }
    Shell& shell;
    std::uint64_t sent = 0;
};

constexpr const char* kClickText =
    "for (const b of document.querySelectorAll('button'))"
    "  if (b.textContent.trim() === %s) { b.click(); break; }";

std::string click_text(const std::string& text) {
    std::string script = kClickText;
    return script.replace(script.find("%s"), 2, "'" + text + "'");
}

void BM_AnswerClickToPatchedPage(benchmark::State& state) {
    lesson_bench::sample_contexts();
    Shell window(WindowConfig{.title = "bench", .maximized = true, .head_style = "", .assets = {}, .automation = false});
    Counting host(window);
    GLibLoop loop;
    Runtime runtime(host, loop);
    std::uint64_t applied = 0;
    window.on_event([&](const PageEvent& event) {
        if (event.kind == PageEvent::Kind::Applied) applied = std::max(applied, event.generation);
        runtime.dispatch(event);
    });
    runtime.mount(component(lesson_bench::Root, lesson_bench::RootProps{}));
    window.present();
    const auto wait_applied = [&](std::uint64_t before) {
        while (host.sent == before || applied < host.sent) g_main_context_iteration(nullptr, TRUE);
    };
    const auto run_for = [&](gint64 us) {
        const gint64 end = g_get_monotonic_time() + us;
        while (g_get_monotonic_time() < end) g_main_context_iteration(nullptr, FALSE);
    };
    const auto recap_shown = [&] {
        for (const auto& patch : runtime.whole_page().patches)
            if (patch.html.find("Leçon terminée") != std::string::npos) return true;
        return false;
    };
    wait_applied(0);
    runtime.history().push("/classe/cp/maths/lecon/CPM-03");
    wait_applied(host.sent);
    auto before = host.sent;
    window.eval(click_text("Commencer la leçon"));
    wait_applied(before);

    std::vector<double> samples;
    for (auto _ : state) {
        before = host.sent;
        const auto start = g_get_monotonic_time();
        window.eval("document.querySelector('div.flex-wrap button').click()");
        wait_applied(before);
        const double us = static_cast<double>(g_get_monotonic_time() - start);
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
        run_for(1000 * 1000);  // the pause and the next question
        if (recap_shown()) {
            before = host.sent;
            window.eval(click_text("Revoir la leçon"));
            wait_applied(before);
            before = host.sent;
            window.eval(click_text("Commencer la leçon"));
            wait_applied(before);
        }
    }
    std::sort(samples.begin(), samples.end());
    state.counters["measured_us"] = samples[static_cast<std::size_t>(0.95 * static_cast<double>(samples.size() - 1))];
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["goal"] = 16000;
    state.counters["goal_is_max"] = 1;
}
BENCHMARK(BM_AnswerClickToPatchedPage)->Name("webview/lecon_answer_to_patched_p95")->Iterations(40)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
