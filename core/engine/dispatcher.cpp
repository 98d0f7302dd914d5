#include "core/engine/dispatcher.h"

#include <algorithm>

#include "core/engine/college.h"
#include "core/engine/drills.h"
#include "core/engine/families.h"
#include "core/engine/registry.h"

namespace vorla {

namespace {

constexpr std::size_t MAX_QUESTIONS = 10;
constexpr std::size_t MAX_DRAWS = 60;

bool has_prompt(const Series& series, std::string_view prompt) {
    return std::any_of(series.begin(), series.end(), [&](const Question& q) { return q.prompt == prompt; });
}

std::optional<Series> bank_series(const BankFacts& facts, Rng& rng) {
    const std::size_t n = usable_fact_count(facts);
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

const BankFacts* bank_lesson(const ContentRegistry& registry, std::string_view group_id,
                                     std::string_view title) {
    auto group = registry.bank_refs.find(group_id);
    if (group == registry.bank_refs.end()) return nullptr;
    auto ref = group->second.find(title);
    if (ref == group->second.end()) return nullptr;
    return bank_facts(registry, ref->second.file, ref->second.export_name, ref->second.lesson);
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
    if (std::optional<CollegeGenerator> college = college_generator(group_id, title))
        return LessonGenerator([g = *college](Rng& rng) -> std::optional<Question> { return g(rng); });
    return registry_generator(registry, group_id, title);
}

}  // namespace

const BankFacts* bank_facts(const ContentRegistry& registry, std::string_view file,
                                    std::string_view export_name, std::string_view lesson) {
    auto bank = registry.banks.find(file);
    if (bank == registry.banks.end()) return nullptr;
    auto exp = bank->second.find(export_name);
    if (exp == bank->second.end()) return nullptr;
    auto facts = exp->second.find(lesson);
    if (facts == exp->second.end()) return nullptr;
    return &facts->second;
}

bool fact_is_usable(const Fact& fact) {
    return std::find(fact.choices.begin(), fact.choices.end(), fact.answer) != fact.choices.end();
}

std::size_t usable_fact_count(const BankFacts& facts) {
    return static_cast<std::size_t>(std::count_if(facts.begin(), facts.end(), fact_is_usable));
}

const Fact& usable_fact(const BankFacts& facts, std::size_t k) {
    for (const Fact& f : facts)
        if (fact_is_usable(f) && k-- == 0) return f;
    return facts.back();  // not reached for k below usable_fact_count
}

Question fact_question(const Fact& fact) {
    return Question{std::string(fact.prompt), std::string(fact.answer),
                    std::vector<std::string>(fact.choices.begin(), fact.choices.end()), std::nullopt, true};
}

std::optional<Series> build_series(const ContentRegistry& registry, std::string_view group_id,
                                   std::string_view title, std::uint32_t seed) {
    Rng rng(seed);
    if (const BankFacts* facts = bank_lesson(registry, group_id, title)) return bank_series(*facts, rng);
    if (is_coded(registry, group_id, title)) {
        std::optional<LessonGenerator> generator = coded_generator(registry, group_id, title);
        if (!generator) return std::nullopt;
        return generated_series(*generator, rng);
    }
    std::optional<Generator> family = family_for_title(title);
    if (!family) return std::nullopt;
    return generated_series([&family](Rng& r) -> std::optional<Question> { return (*family)(r); }, rng);
}

}  // namespace vorla
