#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/content/records.h"
#include "core/content/registry.h"
#include "core/engine/question.h"
#include "core/engine/rng.h"

namespace vorla {

// A title family: one question per call, never none.
using Generator = std::function<Question(Rng&)>;
// A lesson's question source inside one series; none ends the whole series as none.
using LessonGenerator = std::function<std::optional<Question>(Rng&)>;

// The questions of one lesson, chosen by its title; none when no source serves it. The same
// arguments always give the same series.
std::optional<Series> build_series(const ContentRegistry& registry, std::string_view group_id,
                                   std::string_view title, std::uint32_t seed);

// banks[file][export_name][lesson], or none when a key is missing (an empty list is found).
const BankFacts* bank_facts(const ContentRegistry& registry, std::string_view file,
                                    std::string_view export_name, std::string_view lesson);

// A fact can be asked only when its choices offer its answer.
bool fact_is_usable(const Fact& fact);
// The number of usable facts, and the k-th of them.
std::size_t usable_fact_count(const BankFacts& facts);
const Fact& usable_fact(const BankFacts& facts, std::size_t k);

// The question of a bank fact: its prompt, answer and choices as stored, no figure.
Question fact_question(const Fact& fact);

}  // namespace vorla
