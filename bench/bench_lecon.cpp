// The lesson screen in the headless driver: opening it with its sheet (the render of the whole
// screen and the writing of its page), and one answer to its feedback (the answer step, the
// question view's render and its patch). Render time only: the driver's page holds the update
// back while the time runs and applies it after, so its own parsing is left out.

#include <benchmark/benchmark.h>

#include <string>

#include "framework/testing/driver.h"
#include "headless_timing.h"
#include "lesson_screen.h"

namespace {

using namespace vorla::framework;

constexpr const char* kLesson = "/classe/cm1/maths/lecon/CM1M-08";   // sheet with table, list and figure
constexpr const char* kChoices = "/classe/cp/maths/lecon/CPM-03";    // a bank lesson: choices only

void BM_OpenLessonWithSheet(benchmark::State& state) {
    lesson_bench::sample_contexts();
    for (auto _ : state) {
        testing::Driver d;
        d.mount(component(lesson_bench::Root, lesson_bench::RootProps{}));
        // A link event renders the lesson screen and writes its update, as one dispatch.
        state.SetIterationTime(screen_bench::timed_dispatch(d, PageEvent{.kind = PageEvent::Kind::Link, .href = kLesson}));
        if (!d.has_text("L'aire du rectangle")) state.SkipWithError("the lesson did not open");
    }
    screen_bench::goal_at_most(state, 2000);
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
        state.SetIterationTime(
            screen_bench::timed_dispatch(d, PageEvent{.kind = PageEvent::Kind::Click, .handler = first_choice(d)}));
        if (d.find("p[aria-live=polite]").text.empty()) state.SkipWithError("no feedback");
        d.advance(900);
        if (d.has_text("Leçon terminée")) {
            d.click_text("Revoir la leçon");
            d.click_text("Commencer la leçon");
        }
    }
    screen_bench::goal_at_most(state, 2000);
}
BENCHMARK(BM_AnswerToFeedback)->Name("lecon/answer_to_feedback")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
