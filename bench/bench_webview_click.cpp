// Click to patched page in the real web view (run under a display, e.g. xvfb-run): a click in the
// page travels through the bridge to the runtime, the components that changed render, their patch
// goes back, and the time stops when the page confirms it applied it. The goal holds for the 95th
// percentile, on screens of about 200 and 2,000 elements built as screens are: rows as keyed
// components, a selection and a counter changing per click. The "whole" variant re-renders one
// component holding the whole screen, for comparison (no goal).
//
// The floor, in turns with the program's clicks in the same view: the same click, and the same
// change of the page (the selection moved, the counter counted) made by a script in the page that
// keeps the click from the bridge, reporting when it is done. The page is put back as it was
// afterwards, outside the measure, for the program's next click.

#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/runtime.h"
#include "framework/shell.h"
#include "webview_support.h"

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

// Passes updates to the window and remembers the last one sent.
struct Counting final : PageHost {
    explicit Counting(Shell& s) : shell(s) {}
    void show(const PageUpdate& u) override {
        sent = u.generation;
        shell.show(u);
    }
    Shell& shell;
    std::uint64_t sent = 0;
};

// The floor's script: armed with the program's selection and count before a click, it makes the
// change the program's next render makes, straight in the page, then reports; undo() puts the page
// back and reports.
constexpr const char* kFloorScript = R"(
window.__floor = (() => {
  const list = () => document.querySelector('ul').children;
  const button = () => document.getElementById('b');
  const report = () => window.webkit.messageHandlers.bench.postMessage(0);
  let armed = null, undo = null;
  document.addEventListener('click', (event) => {
    if (!armed || event.target.id !== 'b') return;
    event.stopImmediatePropagation();
    const { selected, next, clicks } = armed;
    armed = null;
    const rows = list(), old = rows[selected], fresh = rows[next], b = button();
    const before = [old.className, fresh.className, b.textContent];
    old.className = 'card bg-card';
    fresh.className = 'card ring-2 bg-or';
    b.textContent = 'Suivant ' + (clicks + 1);
    undo = () => {
      [old.className, fresh.className, b.textContent] = before;
    };
    report();
  }, true);
  return {
    arm: (selected, next, clicks) => { armed = { selected, next, clicks }; },
    undo: () => { undo(); report(); },
  };
})();
)";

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
    int reports = 0;
    vorla::bench::on_message(vorla::bench::window_view(), [&] { ++reports; });
    runtime.mount(component(page));
    window.present();
    const auto wait_applied = [&](std::uint64_t before) {
        while (host.sent == before || applied < host.sent) g_main_context_iteration(nullptr, TRUE);
    };
    const auto wait_report = [&](int before) {
        while (reports == before) g_main_context_iteration(nullptr, TRUE);
    };
    wait_applied(0);
    window.eval(kFloorScript);
    const auto whole = runtime.whole_page().patches.at(0).html;
    std::vector<double> samples, floor;
    for (auto _ : state) {
        const auto before = host.sent;
        auto start = g_get_monotonic_time();
        window.eval("document.getElementById('b').click()");
        wait_applied(before);
        const double us = static_cast<double>(g_get_monotonic_time() - start);
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);

        const int selected = screen.selected.peek();
        window.eval("window.__floor.arm(" + std::to_string(selected) + "," + std::to_string((selected + 7) % screen.rows) +
                    "," + std::to_string(screen.clicks.peek()) + ")");
        int heard = reports;
        start = g_get_monotonic_time();
        window.eval("document.getElementById('b').click()");
        wait_report(heard);
        floor.push_back(static_cast<double>(g_get_monotonic_time() - start));
        heard = reports;
        window.eval("window.__floor.undo()");
        wait_report(heard);
    }
    state.counters["measured_us"] = vorla::bench::percentile(samples, 0.95);
    state.counters["p50_us"] = vorla::bench::percentile(samples, 0.5);
    state.counters["floor_us"] = vorla::bench::percentile(floor, 0.95);
    state.counters["floor_p50_us"] = vorla::bench::percentile(floor, 0.5);
    state.counters["elements"] = static_cast<double>(elements_in(whole));
    g_screen = nullptr;
}

void BM_ClickToPatchedPage(benchmark::State& state) {
    run(state, Page);
    state.counters["goal_ratio"] = 1.5;
    // On a quiet machine, for the large screen.
    if (state.range(0) >= 400) {
        state.counters["goal"] = 16000;
        state.counters["goal_is_max"] = 1;
    }
}
void BM_ClickToPatchedWholePage(benchmark::State& state) { run(state, WholePage); }

// 40 rows: about 200 elements; 400 rows: about 2,000.
BENCHMARK(BM_ClickToPatchedPage)->Name("webview/click_to_patched_p95")->Arg(40)->Arg(400)->Iterations(300)->UseManualTime();
BENCHMARK(BM_ClickToPatchedWholePage)->Name("webview/click_whole_screen_p95")->Arg(40)->Arg(400)->Iterations(150)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    vorla::bench::OwnFolders folders;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
