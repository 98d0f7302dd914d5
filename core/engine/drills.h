#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "core/content/registry.h"
#include "core/engine/dispatcher.h"

namespace vorla {

inline constexpr std::array<std::string_view, 6> PRONOUNS = {"je", "tu", "il", "nous", "vous", "ils"};

// One conjugation lesson: its verbs all drilled in one tense.
struct DrillLesson {
    std::string_view group_id;
    std::string_view title;
    std::string_view tense_label;
    std::string_view tense_key;
    std::array<std::string_view, 6> verbs;  // infinitives as keyed in the conjugations
    std::size_t verb_count;
    std::span<const std::string_view> infinitives() const { return {verbs.data(), verb_count}; }
};

extern const std::array<DrillLesson, 36> DRILL_LESSONS;

// The first drill row of this group and title, or null.
const DrillLesson* find_drill(std::string_view group_id, std::string_view title);

// The row's generator; none when a verb of the row is missing from the conjugations.
std::optional<LessonGenerator> drill_generator(const ContentRegistry& registry, const DrillLesson& row);

}  // namespace vorla
