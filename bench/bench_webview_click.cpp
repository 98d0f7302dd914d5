// Click to patched page in the real web view (run under a display, e.g. xvfb-run): a click in the
// page travels through the bridge to the runtime, the components that changed render, their patch
// goes back, and the time stops when the page confirms it applied it. The goal holds for the 95th
// percentile, on screens of about 200 and 2,000 elements built as screens are: rows as keyed
// components, a selection and a counter changing per click. The "whole" variant re-renders one
// component holding the whole screen, for comparison (no goal).

#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/runtime.h"
#include "framework/shell.h"
#include "webview_page.h"

using namespace vorla::framework;

namespace {

struct Screen {
    int rows = 40;
    Signal<int> selected{0};
    Signal<int> clicks{0};
};
Screen* g_screen = nullptr;

struct RowProps {
    int index = 0;
    bool on = false;
    bool operator==(const RowProps&) const = default;
};

Node Row(const RowProps& r) {
    return li({.cls = r.on ? "card ring-2 bg-or" : "card bg-card"},
              Link("/classe/cm1/maths/lecon/" + std::to_string(r.index), {}, "Leçon " + std::to_string(r.index)),
              span({.cls = "text-sm"}, std::to_string((r.index * 31) % 20) + " / 20"),
              button({.attrs = {{"type", "button"}}, .on_click = [i = r.index] { g_screen->selected.set(i); }}, "Choisir"));
}

Node Header() {
    return element("header", {.cls = "flex gap-3"},
                   {h1({}, "Séries"), button({.id = "b", .on_click = [] {
                                                  g_screen->clicks.set(g_screen->clicks.peek() + 1);
                                                  g_screen->selected.set((g_screen->selected.peek() + 7) % g_screen->rows);
                                              }},
                                             "Suivant " + std::to_string(g_screen->clicks.read()))});
}

Node List() {
    std::vector<Node> rows;
    const int selected = g_screen->selected.read();
    for (int i = 0; i < g_screen->rows; ++i) rows.push_back(component(Row, RowProps{i, i == selected}, std::to_string(i)));
    return ul({.cls = "flex flex-col gap-2"}, fragment(std::move(rows)));
}

Node Page() {
    return element("main", {},
                   {component(Header), component(List),
                    form({.on_submit = [](const FormValues&) {}}, input({.attrs = {{"name", "r"}}, .on_input = [](const std::string&) {}})),
                    raw_html("div", {}, "<svg viewBox=\"0 0 10 10\"><circle cx=\"5\" cy=\"5\" r=\"4\"/></svg>")});
}

// The same screen as one component: every click renders and sends all of it.
Node WholePage() {
    const int selected = g_screen->selected.read();
    std::vector<Node> rows;
    for (int i = 0; i < g_screen->rows; ++i) rows.push_back(Row(RowProps{i, i == selected}));
    return element("main", {},
                   {element("header", {.cls = "flex gap-3"},
                            {h1({}, "Séries"), button({.id = "b", .on_click = [] {
                                                           g_screen->clicks.set(g_screen->clicks.peek() + 1);
                                                           g_screen->selected.set((g_screen->selected.peek() + 7) % g_screen->rows);
                                                       }},
                                                      "Suivant " + std::to_string(g_screen->clicks.read()))}),
                    ul({.cls = "flex flex-col gap-2"}, fragment(std::move(rows)))});
}

// Opening tags of renderer markup.
std::size_t elements_in(const std::string& html) {
    std::size_t n = 0;
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1))
        if (at + 1 < html.size() && html[at + 1] != '/' && html[at + 1] != '!') ++n;
    return n;
}

using webview_bench::Counting;

void run(benchmark::State& state, Node (*page)()) {
    Screen screen;
    screen.rows = static_cast<int>(state.range(0));
    g_screen = &screen;
    Shell window(WindowConfig{.title = "bench", .maximized = true, .head_style = "", .assets = {}, .automation = false});
    Counting host(window);
    GLibLoop loop;
    Runtime runtime(host, loop);
    std::uint64_t applied = 0;
    window.on_event([&](const PageEvent& event) {
        if (event.kind == PageEvent::Kind::Applied) applied = std::max(applied, event.generation);
        runtime.dispatch(event);
    });
    runtime.mount(component(page));
    window.present();
    const auto wait_applied = [&](std::uint64_t before) {
        while (host.sent == before || applied < host.sent) g_main_context_iteration(nullptr, TRUE);
    };
    wait_applied(0);
    const auto whole = runtime.whole_page().patches.at(0).html;
    std::vector<double> samples;
    for (auto _ : state) {
        const auto before = host.sent;
        const auto start = g_get_monotonic_time();
        window.eval("document.getElementById('b').click()");
        wait_applied(before);
        const double us = static_cast<double>(g_get_monotonic_time() - start);
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    std::sort(samples.begin(), samples.end());
    state.counters["measured_us"] = samples[static_cast<std::size_t>(0.95 * static_cast<double>(samples.size() - 1))];
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["elements"] = static_cast<double>(elements_in(whole));
    g_screen = nullptr;
}

void BM_ClickToPatchedPage(benchmark::State& state) {
    run(state, Page);
    state.counters["goal"] = 16000;
    state.counters["goal_is_max"] = 1;
}
void BM_ClickToPatchedWholePage(benchmark::State& state) { run(state, WholePage); }

// 40 rows: about 200 elements; 400 rows: about 2,000.
BENCHMARK(BM_ClickToPatchedPage)->Name("webview/click_to_patched_p95")->Arg(40)->Arg(400)->Iterations(300)->UseManualTime();
BENCHMARK(BM_ClickToPatchedWholePage)->Name("webview/click_whole_screen_p95")->Arg(40)->Arg(400)->Iterations(150)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
