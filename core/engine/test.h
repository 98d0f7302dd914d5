#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/content/registry.h"
#include "core/engine/question.h"

namespace vorla {

// The group's lessons, in curriculum order, that have a series.
std::vector<Lesson> lessons_with_questions(const ContentRegistry& registry, std::string_view group_id);
// Those of them whose code is among the given codes, in curriculum order.
std::vector<Lesson> lessons_with_questions_among(const ContentRegistry& registry, std::string_view group_id,
                                                 const std::vector<std::string>& codes);

// One question for each of up to 15 lessons drawn at random, in random order; none with fewer
// than 4 questions.
std::optional<std::vector<TestQuestion>> build_knowledge_test(const ContentRegistry& registry,
                                                              std::string_view group_id, std::vector<Lesson> lessons,
                                                              std::uint32_t seed);

}  // namespace vorla
