// The lesson screen in the headless driver: opening it with its sheet (the render of the whole
// screen and the writing of its page), and one answer to its feedback (the answer step, the
// question view's render and its patch); the assistant's dialog over 200 messages opened, and a
// key typed in it. Render time only: the driver's page holds the update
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

// The hall with the assistant's dialog open over a conversation of 200 messages.
struct Chat {
    testing::Driver d;
    Chat() {
        lesson_bench::sample_contexts();
        d.mount(component(lesson_bench::Root, lesson_bench::RootProps{}));
        d.settle();
        d.click(d.find("button[aria-expanded][title]"));
        for (int i = 0; i < 100; ++i) {
            d.input(field(), "Pourquoi la question numéro " + std::to_string(i) + " se calcule-t-elle ainsi ?");
            d.press_enter(field());
            d.settle();
        }
    }
    testing::Found field() const { return d.find("input[aria-label=Ta question à Ostrel]"); }
    double messages() const { return static_cast<double>(d.find_all("[role=dialog] div.rounded-2xl").size()); }
};

// The closed ticket clicked: the dialog with its 200 messages renders.
void BM_OstrelOpen(benchmark::State& state) {
    Chat chat;
    testing::Driver& d = chat.d;
    for (auto _ : state) {
        d.click(d.find("[role=dialog] button[aria-label=Fermer Ostrel]"));
        state.SetIterationTime(screen_bench::timed_dispatch(
            d, PageEvent{.kind = PageEvent::Kind::Click, .handler = d.find("button[aria-expanded][title]").click_handler}));
        if (d.find_all("[role=dialog]").empty()) state.SkipWithError("the dialog did not open");
    }
    state.counters["messages"] = chat.messages();
    screen_bench::goal_at_most(state, 2000);
}
BENCHMARK(BM_OstrelOpen)->Name("ostrel/open_200_messages")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(100);

// A key typed in the question field: the ticket and the dialog render.
void BM_OstrelKey(benchmark::State& state) {
    Chat chat;
    testing::Driver& d = chat.d;
    std::string question;
    for (auto _ : state) {
        question = question.size() >= 40 ? "" : question + static_cast<char>('a' + question.size() % 26);
        state.SetIterationTime(screen_bench::timed_dispatch(
            d, PageEvent{.kind = PageEvent::Kind::Input, .handler = chat.field().input_handler, .value = question}));
    }
    state.counters["messages"] = chat.messages();
    screen_bench::goal_at_most(state, 2000);
}
BENCHMARK(BM_OstrelKey)->Name("ostrel/key_200_messages")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
