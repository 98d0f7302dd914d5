// Series, the title matcher and knowledge-test lesson lists over the sample content.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/engine/title_match.h"
#include "tests/core/content_files.h"

using namespace vorla;

namespace {

// Times build_series, family_for_title and lessons_with_questions over one registry, built on
// first use and shared by the benchmarks here. For the first two, a list of items is made outside
// the clock, time_each runs every item on each iteration and keeps its median, and one figure is
// set beside a goal. The per-group benchmarks are registered by a static initialiser, so the
// content is loaded before main begins; a registry that fails to build throws there and ends the
// process.
const ContentRegistry& sample() {
    static const ContentRegistry registry = [] {
        auto built = build_registry(testing::content_files());
        if (!built) throw std::runtime_error(built.error());
        // *built refers into the result object and is no local of its own, so without the move the
        // whole registry would be copied.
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
    // A lesson counts as served when build_series gives a result for seed 1; the series itself is
    // dropped.
    for (const auto& [group, lessons] : sample().lessons_by_group)
        for (const Lesson& l : lessons)
            if (build_series(sample(), group, l.title, 1)) out.push_back({group, l.title});
    return out;
}

// Tries the bank by key, then the coded titles by linear search. A group absent from one of them
// just fails that half, which is why each end check stands before the dereference.
bool listed(const ContentRegistry& reg, const std::string& group, const std::string& title) {
    const auto banked = reg.bank_refs.find(group);
    if (banked != reg.bank_refs.end() && banked->second.count(title)) return true;
    const auto coded = reg.coded_titles.find(group);
    return coded != reg.coded_titles.end() &&
           std::find(coded->second.begin(), coded->second.end(), title) != coded->second.end();
}

// The lessons served by the title families: neither banked nor coded for their group.
std::vector<GroupLesson> family_lessons() {
    std::vector<GroupLesson> out;
    for (const GroupLesson& l : served_lessons())
        if (!listed(sample(), l.group, l.title) && match_title(l.title)) out.push_back(l);
    return out;
}

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values: {4, 1, 3, 2} picks index 2 of the sorted order, so 3. The list must hold at least one
// value.
double median(std::vector<double> s) {
    std::nth_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(s.size() / 2), s.end());
    return s[s.size() / 2];
}

// Each item's median time over the iterations, and the slowest item.
struct Timings {
    // Microseconds, in the order of the items given to time_each.
    std::vector<double> per_item;
    // Index into per_item; on a tie the earlier item stays.
    std::size_t slowest = 0;
};

// Times call(i, iteration) for every item i separately, on every iteration.
template <class Call>
Timings time_each(benchmark::State& state, std::size_t items, Call call) {
    std::vector<std::vector<double>> samples(items);
    std::uint32_t iteration = 0;
    // One iteration is a pass over all items, so the library's own time is that of a whole pass;
    // the figures per item come only from samples.
    for (auto _ : state) {
        for (std::size_t i = 0; i < items; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            call(i, iteration);
            const auto t1 = std::chrono::steady_clock::now();
            samples[i].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        // Raised after the pass, so the items of one pass share a number and the next pass gets a
        // new one.
        ++iteration;
    }
    Timings t;
    for (std::size_t i = 0; i < items; ++i) {
        t.per_item.push_back(median(samples[i]));
        // per_item grows in step with i and slowest never exceeds i, so both entries exist when
        // they are compared.
        if (t.per_item[i] > t.per_item[t.slowest]) t.slowest = i;
    }
    return t;
}

void set_goal(benchmark::State& state, double measured_us, double goal_us) {
    state.counters["measured_us"] = measured_us;
    state.counters["goal"] = goal_us;
    state.counters["goal_is_max"] = 1;
    state.counters["goal_measure"] = 0;
}

// Chooses which figure is held to a goal; BM_BuildSeries reports both either way.
enum class Statistic { median, slowest };

// Each lesson's series timed apart (a new seed every iteration); the median over the lessons of
// their median times, or the slowest lesson's.
void BM_BuildSeries(benchmark::State& state, std::vector<GroupLesson> (*select)(), Statistic statistic) {
    const ContentRegistry& reg = sample();
    // Selecting already builds a series for every lesson of the content, so it has to stay ahead
    // of the timed loop.
    const std::vector<GroupLesson> lessons = select();
    const Timings t = time_each(state, lessons.size(), [&](std::size_t i, std::uint32_t iteration) {
        // Unsigned arithmetic wraps, so any iteration number gives a valid seed: 0 gives 12345, 1
        // gives 1103527590. All lessons of a pass get the same seed.
        auto s = build_series(reg, lessons[i].group, lessons[i].title, iteration * 1103515245u + 12345u);
        benchmark::DoNotOptimize(s);
    });
    // Indexing by t.slowest here and below needs a selection of at least one lesson.
    state.SetLabel("slowest: " + lessons[t.slowest].group + " " + lessons[t.slowest].title);
    state.counters["lessons"] = static_cast<double>(lessons.size());
    state.counters["median_us"] = median(t.per_item);
    state.counters["slowest_us"] = t.per_item[t.slowest];
    if (statistic == Statistic::median)
        set_goal(state, median(t.per_item), 20);
    else
        set_goal(state, t.per_item[t.slowest], 200);
}
BENCHMARK_CAPTURE(BM_BuildSeries, AllLessons, served_lessons, Statistic::median)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(BM_BuildSeries, AllLessonsSlowest, served_lessons, Statistic::slowest)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(BM_BuildSeries, FamilyLessons, family_lessons, Statistic::median)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(BM_BuildSeries, FamilyLessonsSlowest, family_lessons, Statistic::slowest)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// family_for_title over every title of the content, each timed apart; the slowest title's median.
void BM_FamilyForTitle(benchmark::State& state) {
    // A title that stands in several groups is listed, and timed, once for each.
    std::vector<std::string> titles;
    for (const auto& [group, lessons] : sample().lessons_by_group)
        for (const Lesson& l : lessons) titles.push_back(l.title);
    const Timings t = time_each(state, titles.size(), [&](std::size_t i, std::uint32_t) {
        auto g = family_for_title(titles[i]);
        benchmark::DoNotOptimize(g);
    });
    state.SetLabel("slowest: " + titles[t.slowest]);
    state.counters["titles"] = static_cast<double>(titles.size());
    state.counters["median_us"] = median(t.per_item);
    set_goal(state, t.per_item[t.slowest], 5);
}
BENCHMARK(BM_FamilyForTitle)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_LessonsWithQuestions(benchmark::State& state, std::string group) {
    const ContentRegistry& reg = sample();
    for (auto _ : state) {
        auto lessons = lessons_with_questions(reg, group);
        benchmark::DoNotOptimize(lessons);
    }
    // at() throws on an unknown group; the names come from the keys of this same map at
    // registration. The figure counts all lessons of the group, with or without questions.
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
        // The strict comparison keeps the first group met when two are equally large.
        if (lessons.size() > largest_n) largest = group, largest_n = lessons.size();
        const std::size_t served = lessons_with_questions(sample(), group).size();
        if (served > served_n) most_served = group, served_n = served;
    }
    for (const std::string& g : {largest, most_served})
        benchmark::RegisterBenchmark(("BM_LessonsWithQuestions/" + g).c_str(), BM_LessonsWithQuestions, g)
            ->Unit(benchmark::kMicrosecond);
    // The value itself is of no use: initialising the variable is what runs the registration
    // before main, where the benchmarks must already be known.
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
