#pragma once

// The question families that lesson titles name: one factory per family, taking the numbers and
// flags read from the title and returning the family's Generator. Every family always gives a
// question, whatever numbers it was built with: no endless loop, no signed overflow, no division
// by zero, never a question without its right answer among the choices.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/dispatcher.h"
#include "core/json/value.h"

namespace vorla::families {

// ---- Question forms shared by the families -----------------------------------------------------

// Choices in the given order, never rotated; the answer is one of them.
Question fixed_choice_question(std::string prompt, std::string answer, std::vector<std::string> choices,
                               std::optional<json::Value> figure = std::nullopt);
// "a … b": the sign that stands between a and b, among "<", "=", ">" in this order.
Question compare_question(std::string prompt, std::int64_t a, std::int64_t b,
                          std::optional<json::Value> figure = std::nullopt);

// ---- Numbers and arithmetic --------------------------------------------------------------------

Generator single_table(std::int64_t table);
Generator chosen_tables(std::vector<std::int64_t> tables);
Generator tables_up_to(std::int64_t max_table);
Generator all_tables();
Generator division_tables();
Generator small_products();
Generator multiply_by_tens();
Generator divide_by_list(std::vector<std::int64_t> divisors);
Generator division_up_to(std::int64_t max_divisor, bool missing_term);
Generator division_meaning();
Generator add_n(std::int64_t k);
Generator subtract_n(std::int64_t k);
Generator complements_to_ten();
Generator doubles();
Generator halves();
Generator double_plus_one();
Generator double_minus_one();
Generator unit_fractions();
Generator simple_fractions();
Generator count_by(std::int64_t step);
Generator increasing_sequences();
Generator decreasing_sequences();
Generator number_sequences(std::vector<std::int64_t> steps, std::int64_t max);
Generator count_on_and_back();
Generator place_value(std::int64_t max);
Generator decompose_numbers(std::int64_t max, bool recompose);
Generator hundred_chart();
Generator number_line_reading(std::int64_t max, std::int64_t step);
Generator compare_numbers(std::int64_t max);
Generator order_numbers(std::int64_t max);
Generator compare_volumes();
// Asked only inside a mix with a fact list.
Generator ruler_reading();
Generator angle_kinds();

// Helpers of the number families that the measure families share.
json::Value sequence_question(std::int64_t a, std::int64_t b, std::int64_t c);
json::Value jump_question(std::int64_t start, std::int64_t end);
int story_pick(Rng& rng);
std::string sharing_prompt(int story, std::int64_t total, std::int64_t groups);

// ---- Measures, geometry and written operations -------------------------------------------------

enum class CarryMode { with_carries, without_carries, unset };

Generator divide_by(std::int64_t divisor);
Generator odd_and_even();
Generator count_collection(std::int64_t max);
Generator nearest_ten();
Generator estimate_sums();
Generator estimate_differences();
Generator estimate_products();
Generator tens_add_subtract(std::int64_t step, bool mixed, bool subtract);
Generator ten_more_ten_less(std::int64_t step);
Generator column_addition(std::uint32_t digits, CarryMode carry);
Generator column_subtraction(CarryMode carry);
Generator column_addition_gap();
Generator add_subtract_digits(bool several_digits, bool subtract);
Generator repeated_addition(std::int64_t max);
Generator multiplication_meaning();
Generator add_subtract_meaning();
Generator addition_meaning();
Generator subtraction_meaning();
Generator sum_decompositions(std::int64_t max);
Generator missing_term(std::int64_t max, bool subtract, bool add);
Generator add_and_subtract(std::int64_t max);
Generator addition_up_to(std::int64_t max);
Generator subtraction_up_to(std::int64_t max);
Generator length_conversion();
Generator mass_conversion();
Generator volume_conversion();
Generator addition_properties();
Generator multiplication_properties();
Generator difference_decompositions(std::int64_t max);
Generator result_decompositions(std::int64_t max);
Generator two_digit_subtraction(bool one_digit, bool carry);
Generator multiplication_gaps(bool up_to_five);
Generator equal_groups(bool sharing);
Generator prime_or_composite();
Generator digit_value();
Generator column_multiplication(std::int64_t digits);
Generator four_operations();
Generator division_sense();
Generator perimeter();
Generator compare_lengths();
Generator compare_masses();
Generator picture_sequences();
// Asked only inside a mix with a fact list.
Generator thermometer_reading();
Generator grid_position();
Generator solid_names();
Generator polygon_sides();

// Three texts: the answer and two other names of the list, rotated.
std::vector<std::string> choices_from_others(std::span<const std::string_view> names, std::string_view answer,
                                             Rng& rng);
// The `name` of every row of a table, in table order.
template <class Row, std::size_t N>
std::array<std::string_view, N> names_of(const std::array<Row, N>& table) {
    std::array<std::string_view, N> names{};
    for (std::size_t i = 0; i < N; ++i) names[i] = table[i].name;
    return names;
}

// ---- Built-in fact lists and the two combinators -----------------------------------------------

struct FactRow {
    std::string_view prompt;
    std::span<const std::string_view> choices;  // in the order shown
    std::string_view answer;                    // one of the choices
};
using FactList = std::span<const FactRow>;

extern const FactList TIME_UNIT_FACTS;
extern const FactList TRIANGLE_FACTS;
extern const FactList ANGLE_FACTS;
extern const FactList PARALLEL_LINE_FACTS;
extern const FactList CIRCLE_FACTS;
extern const FactList SYMMETRY_FACTS;
extern const FactList SOLID_FACTS;
extern const FactList SIDE_FACTS;
extern const FactList WATER_FACTS;
extern const FactList GRID_FACTS;
extern const FactList RULER_FACTS;

// One row of the list, its choices as stored.
Generator fact_list(FactList facts);
// The family's question when a first draw falls below `share`, otherwise a fact of the list.
Generator mixed_with_facts(Generator family, FactList facts, double share);

}  // namespace vorla::families
