/*
 * Declares free functions that share one signature, Question(Rng&), grouped by the source file
 * that defines them. The generator comes in by non-const reference, so the draws a function makes
 * move the caller's generator on, and the question a call gives depends on the draws made before
 * it. Changing the number or order of draws inside one function therefore also changes the
 * questions that follow it from the same starting state. The functions take no other input, so a
 * difference in level or difficulty is a separate function and not an argument.
 */
#pragma once

// The generators of the collège and lycée lessons: plain functions of the Rng, each always giving
// one question.

#include "core/engine/question.h"
#include "core/engine/rng.h"

namespace vorla::college {

// Sixième maths (college_6e.cpp).
Question large_number_digit_question(Rng& rng);
Question decimal_digit_question(Rng& rng);
Question compare_decimals_question(Rng& rng);
Question order_decimals_question(Rng& rng);
Question bracket_decimal_question(Rng& rng);
Question rounding_question(Rng& rng);
Question graduated_half_line_question(Rng& rng);
Question add_decimals_question(Rng& rng);
Question subtract_decimals_question(Rng& rng);
Question multiply_decimals_question(Rng& rng);
Question multiply_by_power_of_ten_question(Rng& rng);
Question divide_by_power_of_ten_question(Rng& rng);
Question euclidean_division_question(Rng& rng);
Question decimal_division_question(Rng& rng);
Question operation_priority_question(Rng& rng);
Question order_of_magnitude_question(Rng& rng);
Question read_fraction_question(Rng& rng);
Question fraction_as_decimal_question(Rng& rng);
Question equal_fractions_question(Rng& rng);
Question simplify_fraction_question(Rng& rng);
// Several topics come back in the next year's group, with 6e and 5e in their names. Both groups
// share one namespace and one parameter list, so overloading cannot tell them apart and the names
// have to differ.
Question compare_fractions_6e_question(Rng& rng);
Question fraction_of_quantity_6e_question(Rng& rng);
Question add_fractions_6e_question(Rng& rng);
Question multiples_and_divisors_question(Rng& rng);
Question divisibility_question(Rng& rng);
Question parity_of_sum_question(Rng& rng);
Question proportionality_coefficient_question(Rng& rng);
Question unit_rate_question(Rng& rng);
Question percentage_6e_question(Rng& rng);
Question scale_6e_question(Rng& rng);
Question speed_question(Rng& rng);
Question mean_6e_question(Rng& rng);
Question convert_lengths_question(Rng& rng);
Question convert_masses_question(Rng& rng);
Question convert_capacities_question(Rng& rng);
Question polygon_perimeter_question(Rng& rng);
Question circle_perimeter_6e_question(Rng& rng);
Question rectangle_area_6e_question(Rng& rng);
Question triangle_height_area_question(Rng& rng);
Question convert_areas_question(Rng& rng);
Question cuboid_volume_question(Rng& rng);
Question convert_volumes_6e_question(Rng& rng);
Question convert_durations_question(Rng& rng);
Question elapsed_time_question(Rng& rng);
Question recognize_angle_question(Rng& rng);

// Cinquième maths (college_5e.cpp).
Question relative_numbers_question(Rng& rng);
Question compare_relatives_question(Rng& rng);
Question add_relatives_question(Rng& rng);
Question subtract_relatives_question(Rng& rng);
Question chain_relatives_question(Rng& rng);
Question coordinates_question(Rng& rng);
Question compare_fractions_5e_question(Rng& rng);
Question add_fractions_5e_question(Rng& rng);
Question subtract_fractions_question(Rng& rng);
Question multiply_fractions_question(Rng& rng);
Question fraction_of_quantity_5e_question(Rng& rng);
Question evaluate_expression_question(Rng& rng);
Question reduce_expression_question(Rng& rng);
Question expand_product_question(Rng& rng);
Question test_equality_question(Rng& rng);
Question prime_number_question(Rng& rng);
Question power_of_ten_question(Rng& rng);
Question cross_product_question(Rng& rng);
Question apply_percentage_question(Rng& rng);
Question percentage_5e_question(Rng& rng);
Question percentage_change_question(Rng& rng);
Question scale_5e_question(Rng& rng);
Question speed_distance_time_question(Rng& rng);
Question frequency_question(Rng& rng);
Question mean_5e_question(Rng& rng);
Question range_question(Rng& rng);
Question pie_chart_question(Rng& rng);
Question parallelogram_area_question(Rng& rng);
Question disc_area_question(Rng& rng);
Question circle_perimeter_5e_question(Rng& rng);
Question prism_volume_question(Rng& rng);
Question cylinder_volume_question(Rng& rng);
Question convert_volumes_5e_question(Rng& rng);
Question triangle_angle_sum_question(Rng& rng);
Question triangle_inequality_question(Rng& rng);
Question angle_complement_question(Rng& rng);

// English, science and lycée (college_lycee.cpp).
Question irregular_preterite_question(Rng& rng);
Question present_simple_question(Rng& rng);
// From here to the end of the group the pupil types a number; the two English questions before it
// offer a list of choices instead.
Question remarkable_identity_question(Rng& rng);
Question affine_function_question(Rng& rng);
// The quantities in the prompt are built from the answer, so the pupil's division comes out whole.
Question concentration_question(Rng& rng);
Question solar_power_question(Rng& rng);
Question efficiency_question(Rng& rng);
// The answer is in kilograms although the rate in the prompt is in grams, and it can have a
// decimal part: 100 km at 5 g per kilometre gives 0.5.
Question carbon_footprint_question(Rng& rng);
// The answer is in kilowatt-hours and can end in a half: 1500 W for 3 hours gives 4.5.
Question energy_question(Rng& rng);

}  // namespace vorla::college
