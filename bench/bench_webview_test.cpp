// One answer of a knowledge test in the real web view (run under a display, e.g. xvfb-run): a click
// on a choice of the question in view (or on "Je ne sais pas" for a typed question) travels
// through the bridge, the answer is stored, the run renders its next question (or, after the last,
// the attempt is recorded and the board renders), the patch goes back, and the time stops when the
// page confirms it applied it. The goal holds for the 95th percentile. Tests of the largest subject
// of content/ (15 questions each) follow one another.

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

std::string click_text(const std::string& text) {
    return "for (const b of document.querySelectorAll('button'))"
           "  if (b.textContent.trim() === '" + text + "') { b.click(); break; }";
}

constexpr const char* kAnswer =
    "(document.querySelector('div.flex-wrap button') ||"
    " [...document.querySelectorAll('button')].find(b => b.textContent.trim() === 'Je ne sais pas')).click()";

void BM_TestAnswerClickToPatchedPage(benchmark::State& state) {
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
    const auto shown = [&](const char* text) {
        for (const auto& patch : runtime.whole_page().patches)
            if (patch.html.find(text) != std::string::npos) return true;
        return false;
    };
    const auto click = [&](const std::string& script) {
        const auto before = host.sent;
        window.eval(script);
        wait_applied(before);
    };
    wait_applied(0);
    runtime.history().push("/classe/6e/maths");
    wait_applied(host.sent);
    click(click_text("Test de connaissances"));

    std::vector<double> samples;
    for (auto _ : state) {
        const auto before = host.sent;
        const auto start = g_get_monotonic_time();
        window.eval(kAnswer);
        wait_applied(before);
        const double us = static_cast<double>(g_get_monotonic_time() - start);
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
        run_for(100 * 1000);  // a pupil reads the next question
        if (shown("Résultat du test")) {
            click(click_text("Revenir au programme"));
            click(click_text("Test de connaissances"));
        }
    }
    std::sort(samples.begin(), samples.end());
    state.counters["measured_us"] = samples[static_cast<std::size_t>(0.95 * static_cast<double>(samples.size() - 1))];
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["goal"] = 16000;
    state.counters["goal_is_max"] = 1;
}
BENCHMARK(BM_TestAnswerClickToPatchedPage)->Name("webview/test_answer_to_patched_p95")->Iterations(60)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
