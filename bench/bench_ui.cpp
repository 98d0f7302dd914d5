// One click through the headless driver on a screen of about 200 elements: the handler runs, the
// screen re-renders and its HTML is written.

#include <benchmark/benchmark.h>

#include <string>

#include "framework/runtime.h"
#include "framework/testing/driver.h"

namespace {

using namespace vorla::framework;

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
        const std::string& html = d.html();
        const std::size_t at = html.find("data-on-click=\"") + 15;
        PageEvent click{.kind = PageEvent::Kind::Click, .handler = html.substr(at, html.find('"', at) - at)};
        d.fire(click);
        benchmark::DoNotOptimize(d.html().data());
    }
    state.counters["elements"] = static_cast<double>(elements / 2);
    state.counters["goal"] = 1000;
    state.counters["goal_is_max"] = 1;
    state.counters["goal_measure"] = 0;
}
BENCHMARK(BM_ClickRerender)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
