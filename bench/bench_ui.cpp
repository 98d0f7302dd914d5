// One click through the headless driver on a screen of about 200 elements: the handler runs, the
// screen re-renders, its patch is written and applied to the driver's page model. And the cost of
// one changed text in a tree of 20,000 elements: the one component that changed renders and its
// patch is written.

#include <benchmark/benchmark.h>

#include <string>

#include "framework/runtime.h"
#include "framework/testing/driver.h"

namespace {

using namespace vorla::framework;

// Measures two kinds of update: a whole screen rendered again after a click, and one row changed
// in a large keyed tree. The first goes through the headless driver, which fires the handler found
// in its own page. The second drives a Runtime directly, with a virtual loop and a host that only
// records what it is shown; the benchmark then reports each update as applied. BigRow finds its
// signals through g_cells, which has to be set before the tree is mounted.
Node Screen() {
    auto clicks = use_signal(0);
    auto selected = use_signal(-1);
    std::vector<Node> rows;
    rows.reserve(40);
    for (int i = 0; i < 40; ++i) {
        rows.push_back(li({.cls = i == selected.read() ? "flex items-center gap-2 bg-muted" : "flex items-center gap-2"},
                          span({.cls = "text-sm"}, "Leçon " + std::to_string(i) + " & co"),
                          strong({}, std::to_string(clicks.read() + i)),
                          a({.cls = "underline", .attrs = {{"href", "/classe/cm1/maths/lecon/" + std::to_string(i)}}},
                            "Ouvrir"),
                          button({.cls = "rounded-md px-3 py-2", .attrs = {{"type", "button"}},
                                  .on_click = [clicks, selected, i] {
                                      // Every row shows clicks plus its own index, so one click
                                      // changes all 40 numbers: after the first, row 0 shows 1 and
                                      // row 39 shows 40.
                                      clicks.set(clicks.peek() + 1);
                                      selected.set(i);
                                  }},
                                 "Choisir")));
    }
    return div({.cls = "mx-auto flex w-full max-w-4xl flex-col gap-3"}, h1({}, "Classe"), ul({}, std::move(rows)));
}

void BM_ClickRerender(benchmark::State& state) {
    testing::Driver d;
    d.mount(component(Screen));
    std::size_t elements = 0;
    for (char c : d.html()) elements += c == '<';
    for (auto _ : state) {
        state.PauseTiming();  // finding the button on the page is the test's part, not the click's
        const std::string html = d.page_html();
        // 15 is the length of the search text, so at lands on the handler's first character. The
        // first match is the button of row 0, looked up afresh in the current page before each
        // click.
        const std::size_t at = html.find("data-on-click=\"") + 15;
        PageEvent click{.kind = PageEvent::Kind::Click, .handler = html.substr(at, html.find('"', at) - at)};
        state.ResumeTiming();
        d.fire(click);
    }
    // The count took opening and closing tags alike, hence the half. Screen itself makes 203
    // elements: 40 rows of 5, and the div, h1 and ul around them.
    state.counters["elements"] = static_cast<double>(elements / 2);
    state.counters["goal"] = 1000;
    state.counters["goal_is_max"] = 1;
    state.counters["goal_measure"] = 0;
}
BENCHMARK(BM_ClickRerender)->Unit(benchmark::kMicrosecond);

// 1,000 rows of 20 elements, each row its own keyed component reading its own signal.
std::vector<Signal<int>>* g_cells = nullptr;

struct RowProps {
    int index = 0;
    bool operator==(const RowProps&) const = default;
};

Node BigRow(const RowProps& r) {
    const int v = (*g_cells)[static_cast<std::size_t>(r.index)].read();
    std::vector<Node> cells;
    for (int c = 0; c < 18; ++c) cells.push_back(span({.cls = "px-1"}, std::to_string(r.index * 18 + c)));
    // The li, the strong and 18 spans make 20 elements a row, so 1,000 rows and the ul come to
    // 20,001.
    return li({.cls = "flex"}, strong({}, "valeur " + std::to_string(v)), fragment(std::move(cells)));
}

Node BigTree() {
    std::vector<Node> rows;
    for (int i = 0; i < 1000; ++i) rows.push_back(component(BigRow, RowProps{i}, std::to_string(i)));
    return ul({}, fragment(std::move(rows)));
}

// Confirms nothing itself: it keeps the generation for the benchmark loop to send back, and adds
// up the size of the first patch of each update. An update without patches adds 0.
struct ConfirmingHost final : PageHost {
    void show(const PageUpdate& u) override {
        bytes += u.patches.empty() ? 0 : u.patches[0].html.size();
        last = u.generation;
    }
    std::uint64_t last = 0;
    std::size_t bytes = 0;
};

void BM_OneTextIn20000Elements(benchmark::State& state) {
    // One signal for each row of BigTree; the two counts must agree, since BigRow indexes without
    // a check.
    std::vector<Signal<int>> cells(1000);
    g_cells = &cells;
    ConfirmingHost host;
    VirtualLoop loop;
    Runtime runtime(host, loop);
    runtime.mount(component(BigTree));
    const auto whole = runtime.whole_page().patches.at(0).html;
    std::size_t elements = 0;
    // Counts opening tags only, passing over closing tags and markup that starts with an
    // exclamation mark, so no halving is needed here.
    for (std::size_t at = whole.find('<'); at != std::string::npos; at = whole.find('<', at + 1))
        if (whole[at + 1] != '/' && whole[at + 1] != '!') ++elements;
    int n = 0;
    for (auto _ : state) {
        // 37 and 1000 share no factor, so all 1,000 rows are visited before one comes round again:
        // 0, 37, 74 and so on, with n = 28 landing on row 36.
        cells[static_cast<std::size_t>(n * 37 % 1000)].set(n);
        loop.run_until_idle();
        runtime.dispatch(PageEvent{.kind = PageEvent::Kind::Applied, .generation = host.last});
        ++n;
    }
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["patch_bytes"] = static_cast<double>(host.bytes) / static_cast<double>(n);
    state.counters["goal"] = 100;
    state.counters["goal_is_max"] = 1;
    // cells ends with this function, so the global pointer is cleared before it can dangle.
    g_cells = nullptr;
}
BENCHMARK(BM_OneTextIn20000Elements)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
