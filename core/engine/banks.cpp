/*
 * Finds the facts of a lesson in the loaded registry and turns a usable one into a question. A
 * group and title pass through the bank references to a file, an export name and a lesson, which
 * open the nested bank maps in that order; a miss at any level gives a null pointer. The pointers
 * handed out point into the registry, so they are valid only while its banks stand unchanged. A
 * draw counts the usable facts first, then takes one by an index below that count.
 */
#include "core/engine/banks.h"

#include <algorithm>

namespace vorla {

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

const BankFacts* banked_lesson(const ContentRegistry& registry, std::string_view group_id, std::string_view title) {
    auto group = registry.bank_refs.find(group_id);
    if (group == registry.bank_refs.end()) return nullptr;
    auto ref = group->second.find(title);
    if (ref == group->second.end()) return nullptr;
    return bank_facts(registry, ref->second.file, ref->second.export_name, ref->second.lesson);
}

bool fact_is_usable(const Fact& fact) {
    return std::find(fact.choices.begin(), fact.choices.end(), fact.answer) != fact.choices.end();
}

std::size_t usable_fact_count(const BankFacts& facts) {
    return static_cast<std::size_t>(std::count_if(facts.begin(), facts.end(), fact_is_usable));
}

const Fact& usable_fact(const BankFacts& facts, std::size_t k) {
    // The usable test stands first, so k falls only on usable facts: with usable, unusable, usable
    // and k = 1, the third is returned.
    for (const Fact& f : facts)
        if (fact_is_usable(f) && k-- == 0) return f;
    return facts.back();  // not reached for k below usable_fact_count
}

Question fact_question(const Fact& fact) {
    // The texts are copied into strings the question owns.
    return Question{std::string(fact.prompt), std::string(fact.answer),
                    std::vector<std::string>(fact.choices.begin(), fact.choices.end()), std::nullopt, true};
}

std::optional<Question> bank_fact_question(const BankFacts& facts, Rng& rng) {
    const std::size_t n = usable_fact_count(facts);
    // This return comes before the draw, so the rng does not move, and usable_fact never meets an
    // empty list, on which back() is undefined.
    if (n == 0) return std::nullopt;
    return fact_question(usable_fact(facts, random_index(rng, n)));
}

}  // namespace vorla
