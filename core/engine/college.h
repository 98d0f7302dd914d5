#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/engine/question.h"
#include "core/engine/rng.h"

namespace vorla {

using CollegeGenerator = Question (*)(Rng&);

struct CollegeLesson {
    std::string_view group_id;
    std::string_view title;
    CollegeGenerator generator;
};

// The collège and lycée lessons served by a generator of their own, in lookup order.
extern const std::array<CollegeLesson, 92> COLLEGE_LESSONS;

// The generator of the first row with this group and title, or none.
std::optional<CollegeGenerator> college_generator(std::string_view group_id, std::string_view title);

}  // namespace vorla
