#include "core/engine/college_generators.h"

namespace vorla::college {

// Placeholders until the generators are written.
Question relative_numbers_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question compare_relatives_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question add_relatives_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question subtract_relatives_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question chain_relatives_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question coordinates_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question compare_fractions_5e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question add_fractions_5e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question subtract_fractions_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question multiply_fractions_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question fraction_of_quantity_5e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question evaluate_expression_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question reduce_expression_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question expand_product_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question test_equality_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question prime_number_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question power_of_ten_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question cross_product_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question apply_percentage_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question percentage_5e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question percentage_change_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question scale_5e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question speed_distance_time_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question frequency_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question mean_5e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question range_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question pie_chart_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question parallelogram_area_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question disc_area_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question circle_perimeter_5e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question prism_volume_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question cylinder_volume_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question convert_volumes_5e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question triangle_angle_sum_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question triangle_inequality_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question angle_complement_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }

}  // namespace vorla::college
