// The hall, the class page and the recitation screen in the headless driver: the render of the
// whole screen and the writing of its update, for the largest class of the sample content and for
// a class of 60 subjects. Render time only: the driver's page holds the update back while the time
// runs and applies it after, so its own parsing is left out.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "entree_screens.h"
#include "framework/testing/driver.h"

namespace {

using namespace vorla::framework;
using Clock = std::chrono::steady_clock;

void goal(benchmark::State& state, double us) {
    state.counters["goal"] = us;
    state.counters["goal_is_max"] = 1;
    state.counters["goal_measure"] = 0;
}

// Times what one page event renders and sends (the class page sends a second update when its
// texts to recite are read), then shows it.
template <class Check>
void timed(benchmark::State& state, testing::Driver& d, const PageEvent& event, Check shown) {
    d.set_lag(3);
    const auto start = Clock::now();
    d.runtime().dispatch(event);
    d.loop().run_until_idle();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    d.set_lag(0);
    d.catch_up();
    if (!shown()) state.SkipWithError("the screen did not show");
}

PageEvent link(std::string href) { return PageEvent{.kind = PageEvent::Kind::Link, .href = std::move(href)}; }

// The hall opened from a class page, with the school of the class shown first.
void BM_OpenHall(benchmark::State& state, bool with_large) {
    const std::string largest = entree_bench::largest_class(*entree_bench::sample(false).curriculum);
    for (auto _ : state) {
        testing::Driver d;
        d.mount(component(entree_bench::Root, entree_bench::RootProps{with_large}));
        d.follow("/classe/" + largest);
        timed(state, d, link("/hall"), [&] { return d.has_text("Quatre écoles sous un même toit"); });
    }
    goal(state, 2000);
}
BENCHMARK_CAPTURE(BM_OpenHall, content, false)->Name("hall/open")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);
BENCHMARK_CAPTURE(BM_OpenHall, large, true)->Name("hall/open_with_60_subject_class")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

// The school of the largest class chosen on the hall: its card and its class cards.
void BM_ChooseSchool(benchmark::State& state) {
    const auto& doc = *entree_bench::sample(false).curriculum;
    const std::string stage = vorla::find_level(doc.levels, entree_bench::largest_class(doc))->stage;
    for (auto _ : state) {
        testing::Driver d;
        d.mount(component(entree_bench::Root, entree_bench::RootProps{false}));
        std::string handler;
        for (const testing::Found& b : d.find_all("button"))
            if (b.text.starts_with(stage == "college" ? "Collège" : stage == "lycee" ? "Lycée" : "École primaire"))
                handler = b.click_handler;
        timed(state, d, PageEvent{.kind = PageEvent::Kind::Click, .handler = handler},
              [&] { return !d.find_all("section h2").empty(); });
    }
    goal(state, 2000);
}
BENCHMARK(BM_ChooseSchool)->Name("hall/choose_school_of_largest_class")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

// The class page opened from the hall, its recitation cards included.
void BM_OpenClass(benchmark::State& state, bool with_large) {
    const std::string level = with_large ? "grande" : entree_bench::largest_class(*entree_bench::sample(false).curriculum);
    for (auto _ : state) {
        testing::Driver d;
        d.mount(component(entree_bench::Root, entree_bench::RootProps{with_large}));
        timed(state, d, link("/classe/" + level), [&] { return d.has_text("Cliquer pour retourner la carte"); });
    }
    goal(state, 2000);
}
BENCHMARK_CAPTURE(BM_OpenClass, largest, false)->Name("classe/open_largest_class")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);
BENCHMARK_CAPTURE(BM_OpenClass, large, true)->Name("classe/open_60_subjects")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

// The recitation screen opened from its card on the class page, its texts read.
void BM_OpenRecitation(benchmark::State& state) {
    for (auto _ : state) {
        testing::Driver d;
        d.mount(component(entree_bench::Root, entree_bench::RootProps{false}));
        d.follow("/classe/cm1");
        timed(state, d, link("/classe/cm1/recitation/le-corbeau-et-le-renard"), [&] { return d.has_text("Je le cache"); });
    }
    goal(state, 2000);
}
BENCHMARK(BM_OpenRecitation)->Name("recitation/open_from_class_page")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
