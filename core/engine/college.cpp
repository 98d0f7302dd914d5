#include "core/engine/college.h"

namespace vorla {

// The collège table is not filled yet: those lessons have no series.
std::optional<CollegeGenerator> college_generator(std::string_view, std::string_view) { return std::nullopt; }

}  // namespace vorla
