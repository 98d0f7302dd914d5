#include "core/engine/family_generators.h"

namespace vorla::families {

Question fixed_choice_question(std::string prompt, std::string answer, std::vector<std::string> choices,
                               std::optional<json::Value> figure) {
    return Question{std::move(prompt), std::move(answer), std::move(choices), std::move(figure), true};
}

const FactList TIME_UNIT_FACTS;
const FactList TRIANGLE_FACTS;
const FactList ANGLE_FACTS;
const FactList PARALLEL_LINE_FACTS;
const FactList CIRCLE_FACTS;
const FactList SYMMETRY_FACTS;
const FactList SOLID_FACTS;
const FactList SIDE_FACTS;
const FactList WATER_FACTS;
const FactList GRID_FACTS;
const FactList RULER_FACTS;

Generator fact_list(FactList) {
    return [](Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; };
}
Generator mixed_with_facts(Generator family, FactList, double) { return family; }

}  // namespace vorla::families
