#include "core/engine/family_generators.h"

namespace vorla::families {

namespace {
// Placeholder until the family is written.
Generator stub() {
    return [](Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; };
}
}  // namespace

Generator divide_by(std::int64_t /*divisor*/) { return stub(); }
Generator odd_and_even() { return stub(); }
Generator count_collection(std::int64_t /*max*/) { return stub(); }
Generator nearest_ten() { return stub(); }
Generator estimate_sums() { return stub(); }
Generator estimate_differences() { return stub(); }
Generator estimate_products() { return stub(); }
Generator tens_add_subtract(std::int64_t /*step*/, bool /*mixed*/, bool /*subtract*/) { return stub(); }
Generator ten_more_ten_less(std::int64_t /*step*/) { return stub(); }
Generator column_addition(std::uint32_t /*digits*/, CarryMode /*carry*/) { return stub(); }
Generator column_subtraction(CarryMode /*carry*/) { return stub(); }
Generator column_addition_gap() { return stub(); }
Generator add_subtract_digits(bool /*several_digits*/, bool /*subtract*/) { return stub(); }
Generator repeated_addition(std::int64_t /*max*/) { return stub(); }
Generator multiplication_meaning() { return stub(); }
Generator add_subtract_meaning() { return stub(); }
Generator addition_meaning() { return stub(); }
Generator subtraction_meaning() { return stub(); }
Generator sum_decompositions(std::int64_t /*max*/) { return stub(); }
Generator missing_term(std::int64_t /*max*/, bool /*subtract*/, bool /*add*/) { return stub(); }
Generator add_and_subtract(std::int64_t /*max*/) { return stub(); }
Generator addition_up_to(std::int64_t /*max*/) { return stub(); }
Generator subtraction_up_to(std::int64_t /*max*/) { return stub(); }
Generator length_conversion() { return stub(); }
Generator mass_conversion() { return stub(); }
Generator volume_conversion() { return stub(); }
Generator addition_properties() { return stub(); }
Generator multiplication_properties() { return stub(); }
Generator difference_decompositions(std::int64_t /*max*/) { return stub(); }
Generator result_decompositions(std::int64_t /*max*/) { return stub(); }
Generator two_digit_subtraction(bool /*one_digit*/, bool /*carry*/) { return stub(); }
Generator multiplication_gaps(bool /*up_to_five*/) { return stub(); }
Generator equal_groups(bool /*sharing*/) { return stub(); }
Generator prime_or_composite() { return stub(); }
Generator digit_value() { return stub(); }
Generator column_multiplication(std::int64_t /*digits*/) { return stub(); }
Generator four_operations() { return stub(); }
Generator division_sense() { return stub(); }
Generator perimeter() { return stub(); }
Generator compare_lengths() { return stub(); }
Generator compare_masses() { return stub(); }
Generator picture_sequences() { return stub(); }
Generator thermometer_reading() { return stub(); }
Generator grid_position() { return stub(); }
Generator solid_names() { return stub(); }
Generator polygon_sides() { return stub(); }
std::vector<std::string> choices_from_others(std::span<const std::string_view>, std::string_view answer, Rng&) {
    return {std::string(answer)};
}

}  // namespace vorla::families
