#pragma once

#include <optional>
#include <string_view>

#include "core/engine/dispatcher.h"

namespace vorla {

// The question family that a lesson title names, or none. The group plays no part.
std::optional<Generator> family_for_title(std::string_view title);

}  // namespace vorla
