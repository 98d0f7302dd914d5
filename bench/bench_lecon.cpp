// The lesson screen in the headless driver: opening it with its sheet (the render of the whole
// screen and the writing of its page), and one answer to its feedback (the answer step, the
// question view's render and its patch). Render time only: the driver's page holds the update
// back while the time runs and applies it after, so its own parsing is left out.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "framework/testing/driver.h"
#include "lesson_screen.h"

namespace {

using namespace vorla::framework;
using Clock = std::chrono::steady_clock;

constexpr const char* kLesson = "/classe/cm1/maths/lecon/CM1M-08";   // sheet with table, list and figure
constexpr const char* kChoices = "/classe/cp/maths/lecon/CPM-03";    // a bank lesson: choices only

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void goal(benchmark::State& state, double us) {
    state.counters["goal"] = us;
    state.counters["goal_is_max"] = 1;
    state.counters["goal_measure"] = 0;
}

void BM_OpenLessonWithSheet(benchmark::State& state) {
    lesson_bench::sample_contexts();
    for (auto _ : state) {
        testing::Driver d;
        d.mount(component(lesson_bench::Root, lesson_bench::RootProps{}));
        // A link event renders the lesson screen and writes its update, as one dispatch.
        d.set_lag(1);
        const auto start = Clock::now();
        d.runtime().dispatch(PageEvent{.kind = PageEvent::Kind::Link, .href = kLesson});
        d.loop().run_until_idle();
        state.SetIterationTime(seconds_since(start));
        d.set_lag(0);
        d.catch_up();
        if (!d.has_text("L'aire du rectangle")) state.SkipWithError("the lesson did not open");
    }
    goal(state, 2000);
}
BENCHMARK(BM_OpenLessonWithSheet)->Name("lecon/open_with_sheet")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

// The first choice button of the question in view.
std::string first_choice(const testing::Driver& d) {
    for (const testing::Found& b : d.find_all("div.flex-wrap button")) return b.click_handler;
    return {};
}

void BM_AnswerToFeedback(benchmark::State& state) {
    lesson_bench::sample_contexts();
    testing::Driver d;
    d.mount(component(lesson_bench::Root, lesson_bench::RootProps{}));
    d.follow(kChoices);
    d.click_text("Commencer la leçon");
    for (auto _ : state) {
        const std::string handler = first_choice(d);
        d.set_lag(1);
        const auto start = Clock::now();
        d.runtime().dispatch(PageEvent{.kind = PageEvent::Kind::Click, .handler = handler});
        d.loop().run_until_idle();
        state.SetIterationTime(seconds_since(start));
        d.set_lag(0);
        d.catch_up();
        if (d.find("p[aria-live=polite]").text.empty()) state.SkipWithError("no feedback");
        d.advance(900);
        if (d.has_text("Leçon terminée")) {
            d.click_text("Revoir la leçon");
            d.click_text("Commencer la leçon");
        }
    }
    goal(state, 2000);
}
BENCHMARK(BM_AnswerToFeedback)->Name("lecon/answer_to_feedback")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
