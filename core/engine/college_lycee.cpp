#include "core/engine/college_generators.h"

namespace vorla::college {

// Placeholders until the generators are written.
Question irregular_preterite_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question present_simple_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question remarkable_identity_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question affine_function_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question concentration_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question solar_power_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question efficiency_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question carbon_footprint_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question energy_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }

}  // namespace vorla::college
