#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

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

}  // namespace vorla
