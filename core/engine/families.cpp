#include "core/engine/families.h"

namespace vorla {

// No family is recognised yet: titles outside the code tables have no series.
std::optional<Generator> family_for_title(std::string_view) { return std::nullopt; }

}  // namespace vorla
