#pragma once

#include <optional>
#include <string_view>

#include "core/engine/question.h"
#include "core/engine/rng.h"

namespace vorla {

using CollegeGenerator = Question (*)(Rng&);

// The generator of the collège table row with this group and title, or none.
std::optional<CollegeGenerator> college_generator(std::string_view group_id, std::string_view title);

}  // namespace vorla
