// The subject page and the knowledge test in the headless driver: opening the page of a subject
// (the render of the listing with every availability check, and the writing of its page), the
// click on "Test de connaissances" to the first question, one answer to the next question, and
// the engine calls that the checks and the draw make, also over a group of 10,000 lessons. Render
// time only: the driver's page holds the update back while the time runs and applies it after.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "framework/testing/driver.h"
#include "headless_timing.h"
#include "lesson_screen.h"

namespace {

using namespace vorla::framework;
using Files = std::vector<std::pair<std::string, std::string>>;

// The largest subject of content/: 45 lessons in 6 chapters.
constexpr const char* kLargest = "/classe/6e/maths";

// "B12" (written so that g++ 12 sees no overlap in it).
std::string numbered(std::string prefix, std::size_t n) { return prefix.append(std::to_string(n)); }

// content/ with the lessons of one group replaced: `count` lessons cycling through the group's own
// titles (so that each is served as in the sample content), in chapters of `per_chapter`.
Files with_group(const std::string& group, std::size_t count, std::size_t per_chapter) {
    Files files = lesson_bench::content_files();
    for (auto& [name, text] : files) {
        if (name != "curriculum.json") continue;
        nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);
        const nlohmann::ordered_json titles = doc["lessons"][group];
        nlohmann::ordered_json lessons = nlohmann::ordered_json::array();
        nlohmann::ordered_json chapters = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < count; ++i) {
            nlohmann::ordered_json lesson{{"code", numbered("B", i)},
                                          {"title", titles[i % titles.size()]["title"]}};
            lessons.push_back(lesson);
            if (i % per_chapter == 0)
                chapters.push_back({{"code", numbered("C", i / per_chapter)},
                                    {"title", numbered("Chapitre ", i / per_chapter)},
                                    {"lessons", nlohmann::ordered_json::array()}});
            chapters.back()["lessons"].push_back(lesson);
        }
        doc["lessons"][group] = lessons;
        nlohmann::ordered_json domains = nlohmann::ordered_json::array();
        for (std::size_t c = 0; c < chapters.size(); c += 10) {
            nlohmann::ordered_json domain{{"title", numbered("Domaine ", c / 10)},
                                          {"chapters", nlohmann::ordered_json::array()}};
            for (std::size_t k = c; k < chapters.size() && k < c + 10; ++k) domain["chapters"].push_back(chapters[k]);
            domains.push_back(domain);
        }
        doc["curricula"][group] = domains;
        text = doc.dump();
    }
    return files;
}

// A link event renders the subject page and writes its update, as one dispatch.
void open_subject(benchmark::State& state, lesson_bench::Contexts* contexts, const char* path, const char* heading) {
    for (auto _ : state) {
        testing::Driver d;
        d.mount(component(lesson_bench::Root, lesson_bench::RootProps{contexts}));
        state.SetIterationTime(screen_bench::timed_dispatch(d, PageEvent{.kind = PageEvent::Kind::Link, .href = path}));
        if (!d.has_text(heading) || !d.find_text("Test de connaissances")) state.SkipWithError("the subject did not open");
    }
}

void BM_OpenLargestContentSubject(benchmark::State& state) {
    open_subject(state, &lesson_bench::sample_contexts(), kLargest, "Mathématiques — les 45 leçons");
    screen_bench::goal_at_most(state, 5000);
}
BENCHMARK(BM_OpenLargestContentSubject)->Name("subject/open_largest_content_subject")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(100);

void BM_OpenSubjectOf300Lessons(benchmark::State& state) {
    static lesson_bench::Contexts* contexts = lesson_bench::contexts_of(with_group("6e/maths", 300, 10));
    open_subject(state, contexts, kLargest, "Mathématiques — les 300 leçons");
}
BENCHMARK(BM_OpenSubjectOf300Lessons)->Name("subject/open_300_lessons_30_chapters")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(10);

// Bad input: every one of the 101 checks runs over the whole group of 10,000 lessons.
void BM_OpenSubjectOf10000Lessons(benchmark::State& state) {
    static lesson_bench::Contexts* contexts = lesson_bench::contexts_of(with_group("6e/maths", 10'000, 100));
    open_subject(state, contexts, kLargest, "Mathématiques — les 10000 leçons");
}
BENCHMARK(BM_OpenSubjectOf10000Lessons)->Name("subject/open_10000_lessons_100_chapters")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The click on "Test de connaissances" of a subject of 20 lessons with questions: the draw of
// its test and the first question rendered.
void BM_StartSubjectTestOf20Lessons(benchmark::State& state) {
    static lesson_bench::Contexts* contexts = lesson_bench::contexts_of(with_group("cm1/maths", 20, 10));
    testing::Driver d;
    d.mount(component(lesson_bench::Root, lesson_bench::RootProps{contexts}));
    d.follow("/classe/cm1/maths");
    for (auto _ : state) {
        const std::string handler = d.find_text("Test de connaissances")->click_handler;
        state.SetIterationTime(screen_bench::timed_dispatch(d, PageEvent{.kind = PageEvent::Kind::Click, .handler = handler}));
        if (!d.find_text("Arrêter le test")) state.SkipWithError("no test");
        d.click_text("Arrêter le test");
        d.advance(1);  // another seed for the next draw
    }
    screen_bench::goal_at_most(state, 2000);
}
BENCHMARK(BM_StartSubjectTestOf20Lessons)->Name("subject/start_subject_test_20_lessons")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

// One answer ("Je ne sais pas") to the next question in view, over the largest subject's tests.
void BM_TestAnswerToNextQuestion(benchmark::State& state) {
    testing::Driver d;
    d.mount(component(lesson_bench::Root, lesson_bench::RootProps{}));
    d.follow(kLargest);
    for (auto _ : state) {
        if (!d.find_text("Je ne sais pas")) {
            if (d.find_text("Revenir au programme")) d.click_text("Revenir au programme");
            d.click_text("Test de connaissances");
        }
        const std::string handler = d.find_text("Je ne sais pas")->click_handler;
        state.SetIterationTime(screen_bench::timed_dispatch(d, PageEvent{.kind = PageEvent::Kind::Click, .handler = handler}));
    }
    screen_bench::goal_at_most(state, 2000);
}
BENCHMARK(BM_TestAnswerToNextQuestion)->Name("subject/test_answer_to_next_question")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

// ---- The engine calls of the checks and the draw ------------------------------------------------

const vorla::ContentRegistry& registry_of(lesson_bench::Contexts& c) { return *c.registry.peek().doc(); }
lesson_bench::Contexts& ten_thousand() {
    static lesson_bench::Contexts* contexts = lesson_bench::contexts_of(with_group("6e/maths", 10'000, 100));
    return *contexts;
}

void BM_CheckLargestContentSubject(benchmark::State& state) {
    const vorla::ContentRegistry& reg = registry_of(lesson_bench::sample_contexts());
    for (auto _ : state) benchmark::DoNotOptimize(vorla::lessons_with_questions(reg, "6e/maths"));
}
BENCHMARK(BM_CheckLargestContentSubject)->Name("subject/availability_check_45_lessons")->Unit(benchmark::kMicrosecond);

void BM_CheckTenThousandLessons(benchmark::State& state) {
    const vorla::ContentRegistry& reg = registry_of(ten_thousand());
    for (auto _ : state) benchmark::DoNotOptimize(vorla::lessons_with_questions(reg, "6e/maths"));
}
BENCHMARK(BM_CheckTenThousandLessons)->Name("subject/availability_check_10000_lessons")->Unit(benchmark::kMicrosecond);

void BM_ChapterCheckTenThousandLessons(benchmark::State& state) {
    const vorla::ContentRegistry& reg = registry_of(ten_thousand());
    std::vector<std::string> codes;
    for (int i = 0; i < 100; ++i) codes.push_back(numbered("B", i));
    for (auto _ : state) benchmark::DoNotOptimize(vorla::lessons_with_questions_among(reg, "6e/maths", codes));
}
BENCHMARK(BM_ChapterCheckTenThousandLessons)->Name("subject/chapter_check_100_of_10000_lessons")->Unit(benchmark::kMicrosecond);

void BM_DrawTenThousandLessons(benchmark::State& state) {
    const vorla::ContentRegistry& reg = registry_of(ten_thousand());
    const std::vector<vorla::Lesson> lessons = vorla::lessons_with_questions(reg, "6e/maths");
    std::uint32_t seed = 1;
    for (auto _ : state) benchmark::DoNotOptimize(vorla::build_knowledge_test(reg, "6e/maths", lessons, seed++));
}
BENCHMARK(BM_DrawTenThousandLessons)->Name("subject/test_draw_10000_lessons")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
