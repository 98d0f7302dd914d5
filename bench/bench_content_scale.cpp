// The content at 1x (content/) and at 10x (tools/scale_content.py, written by the build), to see
// how the cost grows with it: the reading of the whole content (the curriculum view, the registry,
// the texts to recite) and each screen opened in the headless driver on the largest items, which
// the 10x set holds as content/ does, beside nine renamed copies. Render time only: the driver's
// page holds the update back while the time runs and applies it after.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../tests/core/content_files.h"
#include "core/core.h"
#include "framework/runtime.h"
#include "framework/testing/driver.h"
#include "headless_timing.h"
#include "own_folders.h"
#include "web/app/contexts.h"
#include "web/screens/screens.h"

namespace {

using namespace vorla;
using namespace vorla::framework;
using Files = std::vector<std::pair<std::string, std::string>>;
using Clock = std::chrono::steady_clock;
using Driver = vorla::framework::testing::Driver;

// The files of one scale, "lessons.json" first as the registry loader hands them on.
Files files_of(int scale) {
    Files files = vorla::testing::content_files(scale == 1 ? std::string(VORLA_SOURCE_DIR) + "/content"
                                                           : std::string(VORLA_SCALED_CONTENT));
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i].first == "lessons.json") std::swap(files[0], files[i]);
    return files;
}

std::string text_of(const Files& files, const std::string& name) {
    for (const auto& [n, text] : files)
        if (n == name) return text;
    return {};
}

struct Scaled {
    std::string recitations;
    std::shared_ptr<const CurriculumDoc> curriculum;
    std::shared_ptr<const ContentRegistry> registry;
};

const Scaled& scaled(int scale) {
    static bench::OwnFolders folders;  // the notebook's saves
    static std::map<int, Scaled> read;
    auto it = read.find(scale);
    if (it != read.end()) return it->second;
    Files files = files_of(scale);
    Scaled s{text_of(files, "recitations.json"),
             std::make_shared<const CurriculumDoc>(*read_curriculum_view(text_of(files, "curriculum.json"))),
             std::make_shared<const ContentRegistry>(*build_registry(std::move(files)))};
    return read.emplace(scale, std::move(s)).first->second;
}

Task<platform::FetchResult> serve_texts(int scale, std::string name) {
    if (name == "recitations.json") co_return scaled(scale).recitations;
    co_return std::unexpected(name + ": missing");
}

struct RootProps {
    int scale = 1;
    bool operator==(const RootProps&) const = default;
};

// The program's root without its loaders: the content signals set ready with the scale's content.
Node Root(const RootProps& props) {
    const int scale = props.scale;
    const ProgramContexts contexts = provide_program_contexts(ContextSources{
        .fetch = {},
        .screen_fetch = [scale](std::string name) { return serve_texts(scale, std::move(name)); },
        .notebook = [] { return Carnet{}; }});
    const Scaled& s = scaled(scale);
    use_effect([contexts, &s] {
        contexts.contenu.curriculum.set(LoadState<CurriculumDoc>{LoadState<CurriculumDoc>::Ready{s.curriculum}});
        contexts.contenu.registry.set(LoadState<ContentRegistry>{LoadState<ContentRegistry>::Ready{s.registry}});
    });
    return routed_root(app_screens());
}

// The largest items of content/, held by both scales: the class of most lessons, the subject of
// most lessons (45), the largest sheet (a lesson served by its title's family), the longest text.
constexpr const char* kClass = "/classe/6e";
constexpr const char* kSubject = "/classe/6e/maths";
constexpr const char* kLesson = "/classe/cp/maths/lecon/CPM-06";
constexpr const char* kText = "/classe/cm2/recitation/le-loup-et-l-agneau";

void BM_ReadContent(benchmark::State& state) {
    const Files files = files_of(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (const auto& [name, text] : files) bytes += text.size();
    const std::string curriculum = text_of(files, "curriculum.json");
    const std::string texts = text_of(files, "recitations.json");
    for (auto _ : state) {
        Files copy = files;
        const auto start = Clock::now();
        auto view = read_curriculum_view(curriculum);
        auto reg = build_registry(std::move(copy));
        auto recitations = parse_textes_doc(texts);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!view || !reg || !recitations) state.SkipWithError("the content did not read");
        benchmark::DoNotOptimize(reg);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ReadContent)->Name("scale/read_content")->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1.0);

// The file of the texts to recite alone: the class page and the recitation screen read it each
// time they open.
void BM_ReadTexts(benchmark::State& state) {
    const std::string texts = text_of(files_of(static_cast<int>(state.range(0))), "recitations.json");
    for (auto _ : state) {
        auto doc = parse_textes_doc(texts);
        if (!doc) state.SkipWithError("the texts did not read");
        benchmark::DoNotOptimize(doc);
    }
    state.counters["bytes"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_ReadTexts)->Name("scale/read_texts_to_recite")->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

PageEvent link(std::string href) { return PageEvent{.kind = PageEvent::Kind::Link, .href = std::move(href)}; }

// One page event from `from` (followed first), its render and update timed, then the check.
template <class Check>
void open_screen(benchmark::State& state, const char* from, const std::string& to, Check shown, double goal_us = 2000) {
    const int scale = static_cast<int>(state.range(0));
    scaled(scale);
    for (auto _ : state) {
        Driver d;
        d.mount(component(Root, RootProps{scale}));
        if (from) d.follow(from);
        d.run_until_idle();
        state.SetIterationTime(screen_bench::timed_dispatch(d, link(to)));
        if (!shown(d)) state.SkipWithError("the screen did not show");
    }
    screen_bench::goal_at_most(state, goal_us);
}

// A click on the button of the text, from the page at `path`, timed to its update.
template <class Check>
void click_on(benchmark::State& state, const char* path, const char* button, Check shown) {
    const int scale = static_cast<int>(state.range(0));
    scaled(scale);
    for (auto _ : state) {
        Driver d;
        d.mount(component(Root, RootProps{scale}));
        d.follow(path);
        d.run_until_idle();
        const std::string handler = d.find_text(button)->click_handler;
        state.SetIterationTime(
            screen_bench::timed_dispatch(d, PageEvent{.kind = PageEvent::Kind::Click, .handler = handler}));
        if (!shown(d)) state.SkipWithError("the screen did not show");
    }
    screen_bench::goal_at_most(state, 2000);
}

void BM_Hall(benchmark::State& state) {
    open_screen(state, kClass, "/hall", [](Driver& d) { return d.has_text("Quatre écoles sous un même toit"); });
}
void BM_Class(benchmark::State& state) {
    open_screen(state, nullptr, kClass, [](Driver& d) { return d.find("h1").text == "Classe de 6e"; });
}
void BM_Subject(benchmark::State& state) {
    open_screen(state, nullptr, kSubject,
                [](Driver& d) { return d.find("h1").text == "Mathématiques — les 45 leçons"; }, 5000);
}
void BM_LessonWithSheet(benchmark::State& state) {
    open_screen(state, kSubject, kLesson, [](Driver& d) { return d.has_text("7 et 3 font 10"); });
}
void BM_LessonQuestion(benchmark::State& state) {
    click_on(state, kLesson, "Commencer la leçon", [](Driver& d) { return d.has_text("Question 1 / 10"); });
}
void BM_TestStart(benchmark::State& state) {
    click_on(state, kSubject, "Test de connaissances", [](Driver& d) { return d.find_text("Arrêter le test").has_value(); });
}
void BM_Recitation(benchmark::State& state) {
    open_screen(state, "/classe/cm2", kText, [](Driver& d) { return d.has_text("Je le cache"); });
}

#define SCREEN(fn, name) \
    BENCHMARK(fn)->Name(name)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200)
SCREEN(BM_Hall, "scale/hall_open");
SCREEN(BM_Class, "scale/class_open_largest");
SCREEN(BM_Subject, "scale/subject_open_largest");
SCREEN(BM_LessonWithSheet, "scale/lesson_open_largest_sheet");
SCREEN(BM_LessonQuestion, "scale/lesson_first_question");
SCREEN(BM_TestStart, "scale/test_start_largest_subject");
SCREEN(BM_Recitation, "scale/recitation_open_longest_text");

}  // namespace

BENCHMARK_MAIN();
