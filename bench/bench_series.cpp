// Series and knowledge-test lesson lists over the sample content.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/core.h"
#include "tests/core/content_files.h"

using namespace vorla;

namespace {

const ContentRegistry& sample() {
    static const ContentRegistry registry = [] {
        auto built = build_registry(testing::content_files());
        if (!built) throw std::runtime_error(built.error());
        return std::move(*built);
    }();
    return registry;
}

struct GroupLesson {
    std::string group;
    std::string title;
};

// Every lesson of the content that has a series.
std::vector<GroupLesson> served_lessons() {
    std::vector<GroupLesson> out;
    for (const auto& [group, lessons] : sample().lessons_by_group)
        for (const Lesson& l : lessons)
            if (build_series(sample(), group, l.title, 1)) out.push_back({group, l.title});
    return out;
}

// Times each lesson's series separately, over the loop's iterations; gives each lesson's median
// time and the index of the slowest.
std::vector<double> per_lesson_medians(benchmark::State& state, const std::vector<GroupLesson>& lessons,
                                       std::size_t& slowest) {
    const ContentRegistry& reg = sample();
    std::vector<std::vector<double>> samples(lessons.size());
    std::uint32_t seed = 1;
    for (auto _ : state) {
        for (std::size_t i = 0; i < lessons.size(); ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            auto s = build_series(reg, lessons[i].group, lessons[i].title, seed);
            benchmark::DoNotOptimize(s);
            const auto t1 = std::chrono::steady_clock::now();
            samples[i].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        seed = seed * 1103515245u + 12345u;
    }
    std::vector<double> per_lesson;
    slowest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        auto& s = samples[i];
        std::nth_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(s.size() / 2), s.end());
        per_lesson.push_back(s[s.size() / 2]);
        if (per_lesson[i] > per_lesson[slowest]) slowest = i;
    }
    return per_lesson;
}

// The median over the lessons of each lesson's median time (goal 20 us), or with `slowest_goal`
// the slowest lesson's median (goal 200 us).
void report_series_times(benchmark::State& state, const std::vector<GroupLesson>& lessons, bool slowest_goal) {
    std::size_t slowest = 0;
    std::vector<double> per_lesson = per_lesson_medians(state, lessons, slowest);
    state.SetLabel("slowest: " + lessons[slowest].group + " " + lessons[slowest].title);
    std::sort(per_lesson.begin(), per_lesson.end());
    state.counters["lessons"] = static_cast<double>(lessons.size());
    state.counters["median_us"] = per_lesson[per_lesson.size() / 2];
    state.counters["slowest_us"] = per_lesson.back();
    state.counters["measured_us"] = slowest_goal ? per_lesson.back() : per_lesson[per_lesson.size() / 2];
    state.counters["goal"] = slowest_goal ? 200 : 20;
    state.counters["goal_is_max"] = 1;
    state.counters["goal_measure"] = 0;
}

// Every lesson of the content that has a series.
void BM_BuildSeries(benchmark::State& state) { report_series_times(state, served_lessons(), false); }

// The collège and lycée lessons of the code table, as the content lists them.
std::vector<GroupLesson> college_lessons() {
    std::vector<GroupLesson> out;
    for (const CollegeLesson& row : COLLEGE_LESSONS) out.push_back({std::string(row.group_id), std::string(row.title)});
    return out;
}
void BM_BuildCollegeSeries(benchmark::State& state) { report_series_times(state, college_lessons(), false); }
void BM_BuildCollegeSeriesSlowest(benchmark::State& state) { report_series_times(state, college_lessons(), true); }
BENCHMARK(BM_BuildCollegeSeries)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BuildCollegeSeriesSlowest)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BuildSeries)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_LessonsWithQuestions(benchmark::State& state, std::string group) {
    const ContentRegistry& reg = sample();
    for (auto _ : state) {
        auto lessons = lessons_with_questions(reg, group);
        benchmark::DoNotOptimize(lessons);
    }
    state.counters["lessons"] = static_cast<double>(reg.lessons_by_group.at(group).size());
    state.counters["goal"] = 2000;
    state.counters["goal_is_max"] = 1;
    state.counters["goal_measure"] = 0;
}

// The group with the most lessons, and the one with the most lessons that have a series.
[[maybe_unused]] const bool registered = [] {
    std::string largest, most_served;
    std::size_t largest_n = 0, served_n = 0;
    for (const auto& [group, lessons] : sample().lessons_by_group) {
        if (lessons.size() > largest_n) largest = group, largest_n = lessons.size();
        const std::size_t served = lessons_with_questions(sample(), group).size();
        if (served > served_n) most_served = group, served_n = served;
    }
    for (const std::string& g : {largest, most_served})
        benchmark::RegisterBenchmark(("BM_LessonsWithQuestions/" + g).c_str(), BM_LessonsWithQuestions, g)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
