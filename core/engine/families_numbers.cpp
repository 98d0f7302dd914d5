#include "core/engine/family_generators.h"

namespace vorla::families {

namespace {
// Placeholder until the family is written.
Generator stub() {
    return [](Rng&) { return Question{"?", "?", std::nullopt, std::nullopt, false}; };
}
}  // namespace

Generator single_table(std::int64_t /*table*/) { return stub(); }
Generator chosen_tables(std::vector<std::int64_t> /*tables*/) { return stub(); }
Generator tables_up_to(std::int64_t /*max_table*/) { return stub(); }
Generator all_tables() { return stub(); }
Generator division_tables() { return stub(); }
Generator small_products() { return stub(); }
Generator multiply_by_tens() { return stub(); }
Generator divide_by_list(std::vector<std::int64_t> /*divisors*/) { return stub(); }
Generator division_up_to(std::int64_t /*max_divisor*/, bool /*missing_term*/) { return stub(); }
Generator division_meaning() { return stub(); }
Generator add_n(std::int64_t /*k*/) { return stub(); }
Generator subtract_n(std::int64_t /*k*/) { return stub(); }
Generator complements_to_ten() { return stub(); }
Generator doubles() { return stub(); }
Generator halves() { return stub(); }
Generator double_plus_one() { return stub(); }
Generator double_minus_one() { return stub(); }
Generator unit_fractions() { return stub(); }
Generator simple_fractions() { return stub(); }
Generator count_by(std::int64_t /*step*/) { return stub(); }
Generator increasing_sequences() { return stub(); }
Generator decreasing_sequences() { return stub(); }
Generator number_sequences(std::vector<std::int64_t> /*steps*/, std::int64_t /*max*/) { return stub(); }
Generator count_on_and_back() { return stub(); }
Generator place_value(std::int64_t /*max*/) { return stub(); }
Generator decompose_numbers(std::int64_t /*max*/, bool /*recompose*/) { return stub(); }
Generator hundred_chart() { return stub(); }
Generator number_line_reading(std::int64_t /*max*/, std::int64_t /*step*/) { return stub(); }
Generator compare_numbers(std::int64_t /*max*/) { return stub(); }
Generator order_numbers(std::int64_t /*max*/) { return stub(); }
Generator compare_volumes() { return stub(); }
Generator ruler_reading() { return stub(); }
Generator angle_kinds() { return stub(); }
json::Value sequence_question(std::int64_t, std::int64_t, std::int64_t) { return json::Value(); }
json::Value jump_question(std::int64_t, std::int64_t) { return json::Value(); }
int story_pick(Rng&) { return 0; }
std::string sharing_prompt(int, std::int64_t, std::int64_t) { return {}; }

}  // namespace vorla::families
