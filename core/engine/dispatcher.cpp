/*
 * Picks the one source that serves a lesson and draws a series of at most ten questions with
 * distinct prompts from it. build_series asks for a fact bank first, then a coded title, then a
 * title family. The first source that claims the lesson decides, even when it yields none. One
 * Rng, seeded once, feeds every draw, so adding or reordering draws changes the series a seed
 * gives.
 */
#include "core/engine/dispatcher.h"

#include <algorithm>

#include "core/engine/banks.h"
#include "core/engine/college.h"
#include "core/engine/drills.h"
#include "core/engine/families.h"
#include "core/engine/figure_lessons.h"

namespace vorla {

namespace {

constexpr std::size_t MAX_QUESTIONS = 10;
// Ends the loop when a source has fewer than ten distinct prompts: a bank of four usable facts
// stops after 60 draws with at most four questions.
constexpr std::size_t MAX_DRAWS = 60;

bool has_prompt(const Series& series, std::string_view prompt) {
    return std::any_of(series.begin(), series.end(), [&](const Question& q) { return q.prompt == prompt; });
}

// The loop of generated_series, kept apart: a drawn fact whose prompt the series holds already is
// dropped before its question is built, which most draws of a small bank are (through
// generated_series, bank series took 40 % longer).
std::optional<Series> bank_series(const BankFacts& facts, Rng& rng) {
    const std::size_t n = usable_fact_count(facts);
    // An empty bank gives none, not an empty series.
    if (n == 0) return std::nullopt;
    Series series;
    for (std::size_t draws = 0; draws < MAX_DRAWS && series.size() < MAX_QUESTIONS; ++draws) {
        const Fact& fact = usable_fact(facts, random_index(rng, n));
        if (!has_prompt(series, fact.prompt)) series.push_back(fact_question(fact));
    }
    return series;
}

std::optional<Series> generated_series(const LessonGenerator& generator, Rng& rng) {
    Series series;
    for (std::size_t calls = 0; calls < MAX_DRAWS && series.size() < MAX_QUESTIONS; ++calls) {
        std::optional<Question> q = generator(rng);
        if (!q) return std::nullopt;
        if (!has_prompt(series, q->prompt)) series.push_back(std::move(*q));
    }
    return series;
}

bool is_coded(const ContentRegistry& registry, std::string_view group_id, std::string_view title) {
    auto group = registry.coded_titles.find(group_id);
    if (group == registry.coded_titles.end()) return false;
    return std::find(group->second.begin(), group->second.end(), title) != group->second.end();
}

// The code table or special lesson that serves a coded title, tried in table order.
std::optional<LessonGenerator> coded_generator(const ContentRegistry& registry, std::string_view group_id,
                                               std::string_view title) {
    if (const DrillLesson* drill = find_drill(group_id, title)) return drill_generator(registry, *drill);
    // The closure holds its own copy of the generator because the local optional is gone once this
    // function returns.
    if (std::optional<CollegeGenerator> college = college_generator(group_id, title))
        return LessonGenerator([g = *college](Rng& rng) -> std::optional<Question> { return g(rng); });
    return figure_lesson_generator(registry, group_id, title);
}

}  // namespace

std::optional<Series> build_series(const ContentRegistry& registry, std::string_view group_id,
                                   std::string_view title, std::uint32_t seed) {
    Rng rng(seed);
    if (const BankFacts* facts = banked_lesson(registry, group_id, title)) return bank_series(*facts, rng);
    if (is_coded(registry, group_id, title)) {
        std::optional<LessonGenerator> generator = coded_generator(registry, group_id, title);
        if (!generator) return std::nullopt;
        return generated_series(*generator, rng);
    }
    std::optional<Generator> family = family_for_title(title);
    if (!family) return std::nullopt;
    // Capturing family by reference is enough here, since generated_series makes its last call
    // before family goes out of scope.
    return generated_series([&family](Rng& r) -> std::optional<Question> { return (*family)(r); }, rng);
}

}  // namespace vorla
