#include "core/engine/college_generators.h"

namespace vorla::college {

// Placeholders until the generators are written.
Question large_number_digit_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question decimal_digit_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question compare_decimals_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question order_decimals_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question bracket_decimal_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question rounding_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question graduated_half_line_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question add_decimals_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question subtract_decimals_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question multiply_decimals_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question multiply_by_power_of_ten_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question divide_by_power_of_ten_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question euclidean_division_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question decimal_division_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question operation_priority_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question order_of_magnitude_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question read_fraction_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question fraction_as_decimal_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question equal_fractions_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question simplify_fraction_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question compare_fractions_6e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question fraction_of_quantity_6e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question add_fractions_6e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question multiples_and_divisors_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question divisibility_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question parity_of_sum_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question proportionality_coefficient_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question unit_rate_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question percentage_6e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question scale_6e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question speed_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question mean_6e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question convert_lengths_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question convert_masses_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question convert_capacities_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question polygon_perimeter_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question circle_perimeter_6e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question rectangle_area_6e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question triangle_height_area_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question convert_areas_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question cuboid_volume_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question convert_volumes_6e_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question convert_durations_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question elapsed_time_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }
Question recognize_angle_question(Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; }

}  // namespace vorla::college
