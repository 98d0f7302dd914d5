#pragma once

// The content's question banks: the facts of a banked lesson and the questions made of them.

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/content/records.h"
#include "core/content/registry.h"
#include "core/engine/question.h"
#include "core/engine/rng.h"

namespace vorla {

// Where a lesson's facts stand: banks[file][export_name][lesson].
struct BankKey {
    std::string_view file;
    std::string_view export_name;
};

// banks[file][export_name][lesson], or none when a key is missing (an empty list is found).
const BankFacts* bank_facts(const ContentRegistry& registry, std::string_view file,
                            std::string_view export_name, std::string_view lesson);
// The facts that the bank references of the group give the title, or none.
const BankFacts* banked_lesson(const ContentRegistry& registry, std::string_view group_id, std::string_view title);

// A fact can be asked only when its choices offer its answer.
bool fact_is_usable(const Fact& fact);
// The number of usable facts, and the k-th of them.
std::size_t usable_fact_count(const BankFacts& facts);
const Fact& usable_fact(const BankFacts& facts, std::size_t k);

// The question of a bank fact: its prompt, answer and choices as stored, no figure.
Question fact_question(const Fact& fact);
// The question of one usable fact drawn among them (one step); none when no fact is usable.
std::optional<Question> bank_fact_question(const BankFacts& facts, Rng& rng);

}  // namespace vorla
