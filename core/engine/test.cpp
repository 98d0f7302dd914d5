/*
 * Finds the lessons of a group that can yield a series, and turns a list of lessons into a test.
 * The builder shuffles the lessons, takes the first question of one freshly seeded series per
 * lesson, then shuffles the questions. A single Rng feeds both shuffles and the series seeds, so
 * adding or moving a draw changes what follows for the same seed.
 */
#include "core/engine/test.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/engine/dispatcher.h"
#include "core/engine/numbers.h"

namespace vorla {

namespace {

constexpr std::size_t MIN_QUESTIONS = 4;
constexpr std::size_t MAX_LESSONS = 15;

template <class T>
void shuffle(std::vector<T>& items, Rng& rng) {
    for (std::size_t i = items.size(); i-- > 1;) {
        const double x = rng.next_f64() * static_cast<double>(i + 1);
        // The product can round up to i + 1; min keeps the index on an item not yet placed.
        const std::size_t j = std::min(i, saturate_floor<std::size_t>(x));
        std::swap(items[i], items[j]);
    }
}

}  // namespace

std::vector<Lesson> lessons_with_questions(const ContentRegistry& registry, std::string_view group_id) {
    std::vector<Lesson> kept;
    auto group = registry.lessons_by_group.find(group_id);
    if (group == registry.lessons_by_group.end()) return kept;
    // A trial series with the fixed seed 1 decides; an unknown group gives an empty list.
    for (const Lesson& lesson : group->second)
        if (build_series(registry, group_id, lesson.title, 1)) kept.push_back(lesson);
    return kept;
}

std::vector<Lesson> lessons_with_questions_among(const ContentRegistry& registry, std::string_view group_id,
                                                 const std::vector<std::string>& codes) {
    std::vector<Lesson> kept = lessons_with_questions(registry, group_id);
    std::erase_if(kept, [&](const Lesson& l) { return std::find(codes.begin(), codes.end(), l.code) == codes.end(); });
    return kept;
}

std::optional<std::vector<TestQuestion>> build_knowledge_test(const ContentRegistry& registry,
                                                              std::string_view group_id, std::vector<Lesson> lessons,
                                                              std::uint32_t seed) {
    if (lessons.size() < MIN_QUESTIONS) return std::nullopt;
    Rng rng(seed);
    shuffle(lessons, rng);
    // Cutting after the shuffle makes the 15 kept a random sample rather than the first of the
    // curriculum.
    if (lessons.size() > MAX_LESSONS) lessons.resize(MAX_LESSONS);
    std::vector<TestQuestion> test;
    for (Lesson& lesson : lessons) {
        const double x = std::floor(rng.next_f64() * 2147483647.0);
        const auto s = static_cast<std::uint32_t>(std::clamp(x, 0.0, 4294967295.0));
        std::optional<Series> series = build_series(registry, group_id, lesson.title, s);
        // The seed is already drawn, so a skipped lesson still uses up one draw. Skips can bring
        // the test under 4 questions, hence the second check below.
        if (!series || series->empty()) continue;
        test.push_back(TestQuestion{std::move(series->front()), std::move(lesson.code)});
    }
    if (test.size() < MIN_QUESTIONS) return std::nullopt;
    shuffle(test, rng);
    return test;
}

}  // namespace vorla
