// Click to patched page in the real web view (run under a display, e.g. xvfb-run): a click in the
// page travels through the bridge to the runtime, the components that changed render, their patch
// goes back, and the time stops when the page has painted it (and, in a row of its own, when the
// page confirms it applied it). The goals hold for the 95th percentile, on screens of about 200 and
// 2,000 elements built as screens are: rows as keyed components, a selection and a counter
// changing per click. The "whole" variant re-renders one component holding the whole screen, for
// comparison (no goal).
//
// The floor, in turns with the program's clicks in the same view: the same click, and the same
// change of the page (the selection moved, the counter counted) made by a script in the page that
// keeps the click from the bridge (webview.h).

#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/runtime.h"
#include "webview.h"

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

void run(benchmark::State& state, Node (*page)()) {
    Screen screen;
    screen.rows = static_cast<int>(state.range(0));
    g_screen = &screen;
    vorla::bench::WebviewPage window(component(page));
    const auto whole = window.runtime().whole_page().patches.at(0).html;
    // Goals on a quiet machine: within 1.5 times the floor, and under 16 ms to the confirmation for
    // the large screen.
    const bool goals = page == Page;
    vorla::bench::actions_beside_floor(
        state, window, [](int) { return std::string("document.getElementById('b').click()"); }, {},
        goals && state.range(0) >= 400 ? 16000 : 0, false, goals ? 1.5 : 0);
    state.counters["elements"] = static_cast<double>(elements_in(whole));
    g_screen = nullptr;
}

void BM_ClickToPatchedPage(benchmark::State& state) { run(state, Page); }
void BM_ClickToPatchedWholePage(benchmark::State& state) { run(state, WholePage); }

// 40 rows: about 200 elements; 400 rows: about 2,000.
BENCHMARK(BM_ClickToPatchedPage)->Name("webview/click_to_patched_p95")->Arg(40)->Arg(400)->Iterations(300)->UseManualTime();
BENCHMARK(BM_ClickToPatchedWholePage)->Name("webview/click_whole_screen_p95")->Arg(40)->Arg(400)->Iterations(150)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return vorla::bench::webview_main(argc, argv); }
