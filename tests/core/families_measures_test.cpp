/*
 * Checks the question generators of the families namespace in two ways. Exact cases run a
 * generator once from a fixed seed and compare prompt, answer, choices, figure and final Rng state
 * with literals. Property tests run many seeds and extreme parameters through a shared loop, then
 * check structure, that the prompt's equation holds, or rules specific to a family, such as
 * carries and distinct digits. Each Question depends on the generator's parameters and on the Rng
 * it receives, so a changed number or order of draws breaks the exact cases even when the question
 * still reads correctly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/core.h"
#include "core/engine/family_generators.h"
#include "equation_check.h"

using namespace vorla;
using namespace vorla::families;

namespace {

// Used as parameters as well as limits: a generator handed this value must not negate it, since
// the int64 range has no positive counterpart, nor subtract from it.
constexpr std::int64_t I64_MIN = std::numeric_limits<std::int64_t>::min();
// Adding even 1 to this overflows, so a generator that computes a bound such as max + 1 from its
// parameter has to limit the parameter first.
constexpr std::int64_t I64_MAX = std::numeric_limits<std::int64_t>::max();

// One seeded question of a family. The Rng state after it pins how many draws the family made,
// which the next question of the series depends on.
struct SeededCase {
    // Goes into the failure trace together with the seed, so it spells out the call with its
    // parameters. Nothing ties it to the generator field; keep the two in step when editing a row.
    const char* label;
    // Built once when the row is created and called once by expect_cases. The parameters are
    // already bound into it, so only the Rng is left to supply.
    Generator generator;
    std::uint32_t seed;
    // Compared byte for byte, accents and symbols included. The minus in a prompt is the character
    // −, not the ASCII hyphen.
    const char* prompt;
    // Holds text even for numbers, because typed answers and choices share this field. Negative
    // values use the ASCII hyphen, as in "-10", unlike the operator in prompts.
    const char* answer;
    const char* choices;  // JSON array in the order shown; nullptr for a typed answer
    const char* figure;   // JSON; nullptr for none
    std::uint32_t state_after;
};

// Turns the choices into one JSON string so a row can state them as a single literal. The array
// keeps the order of the vector, so the comparison fails when the same choices come in another
// order.
std::string choices_json(const std::vector<std::string>& choices) {
    json::Array a;
    for (const std::string& c : choices) a.emplace_back(c);
    return json::write(json::Value(std::move(a)));
}

// Takes the rows by const reference and runs them independently. It must return void because the
// ASSERT macros leave the function with a plain return; after such a failure the remaining rows of
// that call are not run, while a failed EXPECT lets them continue.
void expect_cases(const std::vector<SeededCase>& cases) {
    for (const SeededCase& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " seed " + std::to_string(c.seed));
        // A new Rng for each row keeps rows free of each other: they can be added, removed or
        // reordered without changing any expected value.
        Rng rng(c.seed);
        const Question q = c.generator(rng);
        EXPECT_EQ(q.prompt, c.prompt);
        EXPECT_EQ(q.answer, c.answer);
        // The flag and the list are separate members of Question, so both are checked: a null
        // choices literal demands a false flag here and an empty optional below.
        EXPECT_EQ(q.multiple_choice, c.choices != nullptr);
        if (c.choices) {
            // ASSERT rather than EXPECT, because the next line dereferences the optional. The
            // figure check below follows the same pattern.
            ASSERT_TRUE(q.choices.has_value());
            EXPECT_EQ(choices_json(*q.choices), c.choices);
        } else {
            EXPECT_FALSE(q.choices.has_value());
        }
        if (c.figure) {
            ASSERT_TRUE(q.figure.has_value());
            // Compares the serialized text, so key order counts. The expected literals list keys
            // alphabetically at each level, for example caption, kind, primitive, props.
            EXPECT_EQ(json::write(*q.figure), c.figure);
        } else {
            EXPECT_FALSE(q.figure.has_value());
        }
        // Each draw adds 0x6D2B79F5 (1831565813) to the state modulo 2^32, so the expected value
        // reveals the number of draws. From seed 1, two draws give 3663131627, and three give
        // 5494697440 - 4294967296 = 1199730144. A generator that draws once more or once less
        // fails here even if its text is unchanged.
        EXPECT_EQ(rng.state(), c.state_after);
    }
}

// What every question of these families keeps, whatever the parameters.
void expect_well_formed(const Question& q) {
    // Uses EXPECT throughout, so one bad question reports all its broken rules and the calling
    // loop goes on to the next.
    EXPECT_FALSE(q.prompt.empty());
    // Ties the flag to the optional in both directions: a list without the flag is as wrong as the
    // flag without a list.
    EXPECT_EQ(q.multiple_choice, q.choices.has_value());
    if (q.choices) {
        const std::vector<std::string>& c = *q.choices;
        EXPECT_GE(c.size(), 2u);
        EXPECT_LE(c.size(), 3u);
        // The answer must equal one of the choices exactly as text; otherwise no choice could be
        // the right one.
        EXPECT_NE(std::find(c.begin(), c.end(), q.answer), c.end()) << q.prompt << " / " << q.answer;
        // Compares each pair once, by starting j after i. Three choices give the pairs 0-1, 0-2
        // and 1-2. A duplicate would show the same option twice, and if it were the answer, two
        // options would be right.
        for (std::size_t i = 0; i < c.size(); ++i)
            for (std::size_t j = i + 1; j < c.size(); ++j) EXPECT_NE(c[i], c[j]) << q.prompt;
    } else {
        // Without choices the answer is typed, so it has to be readable as an integer. This is why
        // families that answer with words, such as "pair" or "un cube", must supply choices.
        EXPECT_TRUE(vorla::testing::wide_int(q.answer).has_value()) << q.prompt << " / " << q.answer;
    }
    if (q.figure) {
        // The caption key has to be present and hold null; a figure that omits the key fails. The
        // && keeps is_null from being called on a null pointer when the key is absent.
        EXPECT_TRUE(q.figure->find("caption") && q.figure->find("caption")->is_null());
        EXPECT_EQ(*q.figure->find("kind"), json::Value("svg"));
    }
}

// Returns the questions of one series in call order. With calls = 1 the result is the same
// question a SeededCase with that seed would describe; callers then copy element 0, because the
// vector is a temporary that dies at the end of the statement.
std::vector<Question> run(const Generator& g, std::uint32_t seed, int calls) {
    // One Rng serves the whole series, so every question after the first starts from the state its
    // predecessors left. Creating it inside the loop would return the same question each time.
    Rng rng(seed);
    std::vector<Question> qs;
    for (int i = 0; i < calls; ++i) qs.push_back(g(rng));
    return qs;
}

}  // namespace

// Covers arithmetic whose answers are all typed. Generators that mix operations appear with
// several seeds to reach different branches: four_operations yields a product at seed 1, a
// quotient at seed 4 and a sum at seed 7.
TEST(FamilyMeasures, WrittenCalculationSeeded) {
    // In repeated_addition the figure's cols is the repeated term and rows is how often it occurs:
    // 6 + 6 + 6 has cols 6 and rows 3. For gaps, the answer is the hidden operand and not the
    // result, so 10 + ? = 62 expects 52.
    expect_cases({
        {"column_addition(2, CarryMode::unset)", column_addition(2, CarryMode::unset), 1, R"(10 + 52 = ?)", R"(62)", nullptr, R"({"caption":null,"kind":"svg","primitive":"ColumnOperation","props":{"a":10,"b":52,"operator":"+"}})", 1199730144u},
        {"column_addition(3, CarryMode::with_carries)", column_addition(3, CarryMode::with_carries), 1, R"(574 + 419 = ?)", R"(993)", nullptr, R"({"caption":null,"kind":"svg","primitive":"ColumnOperation","props":{"a":574,"b":419,"operator":"+"}})", 3031295957u},
        {"column_addition(4, CarryMode::without_carries)", column_addition(4, CarryMode::without_carries), 1, R"(6643 + 1006 = ?)", R"(7649)", nullptr, R"({"caption":null,"kind":"svg","primitive":"ColumnOperation","props":{"a":6643,"b":1006,"operator":"+"}})", 3663131627u},
        {"column_subtraction(CarryMode::unset)", column_subtraction(CarryMode::unset), 1, R"(98 − 95 = ?)", R"(3)", nullptr, R"({"caption":null,"kind":"svg","primitive":"ColumnOperation","props":{"a":98,"b":95,"operator":"−"}})", 567894474u},
        {"column_subtraction(CarryMode::with_carries)", column_subtraction(CarryMode::with_carries), 1, R"(31 − 18 = ?)", R"(13)", nullptr, R"({"caption":null,"kind":"svg","primitive":"ColumnOperation","props":{"a":31,"b":18,"operator":"−"}})", 4167084903u},
        {"column_multiplication(2)", column_multiplication(2), 1, R"(66 × 2 = ?)", R"(132)", nullptr, R"({"caption":null,"kind":"svg","primitive":"ColumnOperation","props":{"a":66,"b":2,"operator":"×"}})", 3663131627u},
        {"column_multiplication(3)", column_multiplication(3), 1, R"(664 × 2 = ?)", R"(1328)", nullptr, R"({"caption":null,"kind":"svg","primitive":"ColumnOperation","props":{"a":664,"b":2,"operator":"×"}})", 3663131627u},
        {"column_addition_gap()", column_addition_gap(), 1, R"(10 + ? = 62)", R"(52)", nullptr, nullptr, 1199730144u},
        {"add_subtract_digits(false, true)", add_subtract_digits(false, true), 1, R"(7 − 1 = ?)", R"(6)", nullptr, nullptr, 3663131627u},
        {"add_subtract_digits(true, false)", add_subtract_digits(true, false), 1, R"(601 + 10 = ?)", R"(611)", nullptr, nullptr, 3663131627u},
        {"two_digit_subtraction(true, true)", two_digit_subtraction(true, true), 1, R"(70 − 1 = ?)", R"(69)", nullptr, nullptr, 3663131627u},
        {"two_digit_subtraction(false, false)", two_digit_subtraction(false, false), 1, R"(70 − 10 = ?)", R"(60)", nullptr, nullptr, 3663131627u},
        {"four_operations()", four_operations(), 1, R"(2 × 6 = ?)", R"(12)", nullptr, nullptr, 1199730144u},
        {"four_operations()", four_operations(), 4, R"(12 ÷ 4 = ?)", R"(3)", nullptr, nullptr, 1199730147u},
        {"four_operations()", four_operations(), 7, R"(14 + 84 = ?)", R"(98)", nullptr, nullptr, 1199730150u},
        {"addition_up_to(20)", addition_up_to(20), 1, R"(13 + 0 = ?)", R"(13)", nullptr, nullptr, 3663131627u},
        {"subtraction_up_to(18)", subtraction_up_to(18), 1, R"(12 − 0 = ?)", R"(12)", nullptr, nullptr, 3663131627u},
        {"add_and_subtract(20)", add_and_subtract(20), 1, R"(1 − 1 = ?)", R"(0)", nullptr, nullptr, 1199730144u},
        {"add_and_subtract(20)", add_and_subtract(20), 7, R"(1 + 19 = ?)", R"(20)", nullptr, nullptr, 1199730150u},
        {"missing_term(20, true, true)", missing_term(20, true, true), 1, R"(1 + ? = 2)", R"(1)", nullptr, nullptr, 1199730144u},
        {"missing_term(20, true, true)", missing_term(20, true, true), 7, R"(3 − ? = 0)", R"(3)", nullptr, nullptr, 1199730150u},
        {"missing_term(20, true, false)", missing_term(20, true, false), 1, R"(13 − ? = 12)", R"(1)", nullptr, nullptr, 3663131627u},
        {"sum_decompositions(10)", sum_decompositions(10), 1, R"(1 + ? = 8)", R"(7)", nullptr, nullptr, 3663131627u},
        {"difference_decompositions(10)", difference_decompositions(10), 1, R"(7 − ? = 6)", R"(1)", nullptr, nullptr, 3663131627u},
        {"result_decompositions(20)", result_decompositions(20), 1, R"(2 − ? = 0)", R"(2)", nullptr, nullptr, 1199730144u},
        {"result_decompositions(20)", result_decompositions(20), 7, R"(3 + ? = 3)", R"(0)", nullptr, nullptr, 1199730150u},
        {"ten_more_ten_less(100)", ten_more_ten_less(100), 1, R"(601 + 100 = ?)", R"(701)", nullptr, nullptr, 3663131627u},
        {"ten_more_ten_less(100)", ten_more_ten_less(100), 5, R"(651 − 100 = ?)", R"(551)", nullptr, nullptr, 3663131631u},
        {"tens_add_subtract(10, true, false)", tens_add_subtract(10, true, false), 1, R"(10 + 50 = ?)", R"(60)", nullptr, nullptr, 1199730144u},
        {"tens_add_subtract(10, true, false)", tens_add_subtract(10, true, false), 7, R"(10 − 10 = ?)", R"(0)", nullptr, nullptr, 1199730150u},
        {"tens_add_subtract(100, false, true)", tens_add_subtract(100, false, true), 1, R"(600 − 100 = ?)", R"(500)", nullptr, nullptr, 3663131627u},
        {"divide_by(7)", divide_by(7), 1, R"(49 ÷ 7 = ?)", R"(7)", nullptr, nullptr, 1831565814u},
        {"multiplication_gaps(true)", multiplication_gaps(true), 1, R"(4 × ? = 8)", R"(2)", nullptr, nullptr, 3663131627u},
        {"multiplication_gaps(false)", multiplication_gaps(false), 1, R"(7 × ? = 14)", R"(2)", nullptr, nullptr, 3663131627u},
        {"multiplication_properties()", multiplication_properties(), 1, R"(7 × 2 = 2 × ?)", R"(7)", nullptr, nullptr, 3663131627u},
        {"addition_properties()", addition_properties(), 1, R"(7 + 2 = 2 + ?)", R"(7)", nullptr, nullptr, 3663131627u},
        {"digit_value()", digit_value(), 1, R"(Dans 6159, que vaut le chiffre 9 ?)", R"(9)", nullptr, nullptr, 567894474u},
        {"repeated_addition(25)", repeated_addition(25), 1, R"(6 + 6 + 6 = ?)", R"(18)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"boxed":true,"cols":6,"rows":3}})", 3663131627u},
        {"repeated_addition(25)", repeated_addition(25), 5, R"(6 + 6 + 6 + 6 = ?)", R"(24)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"boxed":true,"cols":6,"rows":4}})", 3663131631u},
        {"repeated_addition(25)", repeated_addition(25), 9, R"(3 + 3 + 3 + 3 + 3 = ?)", R"(15)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"boxed":true,"cols":3,"rows":5}})", 3663131635u},
    });
}

// Pins the order of the choices too. The families with fixed choices show them in one order
// whatever the answer, for example "<", "=", ">", while the estimates list theirs in ascending
// order.
TEST(FamilyMeasures, FixedChoicesAndEstimationsSeeded) {
    // Estimates round the operands before calculating. 7 × 28 becomes 7 × 30 = 210, whereas
    // rounding the exact product 196 would give 200. The wrong choices lie one step to each side:
    // 20 for sums and differences, and ten times the first factor for products, here 140 and 280.
    // The balance figure has tilt "even" whichever sign is right, so the picture does not give
    // away the answer.
    expect_cases({
        {"odd_and_even()", odd_and_even(), 1, R"(63 est…)", R"(impair)", R"(["pair","impair"])", nullptr, 1831565814u},
        {"odd_and_even()", odd_and_even(), 2, R"(74 est…)", R"(pair)", R"(["pair","impair"])", nullptr, 1831565815u},
        {"odd_and_even()", odd_and_even(), 7, R"(2 est…)", R"(pair)", R"(["pair","impair"])", R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"groups":[1,1]}})", 1831565820u},
        {"prime_or_composite()", prime_or_composite(), 1, R"(4 est un nombre…)", R"(composé)", R"(["premier","composé"])", nullptr, 3663131627u},
        {"prime_or_composite()", prime_or_composite(), 7, R"(2 est un nombre…)", R"(premier)", R"(["premier","composé"])", nullptr, 3663131633u},
        {"compare_masses()", compare_masses(), 1, R"(4 kg … 215 g)", R"(>)", R"(["<","=",">"])", R"({"caption":null,"kind":"svg","primitive":"Balance","props":{"left":"4 kg","right":"215 g","tilt":"even"}})", 3663131627u},
        {"compare_masses()", compare_masses(), 5, R"(4 kg … 4682 g)", R"(<)", R"(["<","=",">"])", R"({"caption":null,"kind":"svg","primitive":"Balance","props":{"left":"4 kg","right":"4682 g","tilt":"even"}})", 3663131631u},
        {"compare_lengths()", compare_lengths(), 1, R"(1 m … 189 cm)", R"(<)", R"(["<","=",">"])", nullptr, 1199730144u},
        {"compare_lengths()", compare_lengths(), 4, R"(1 m … 85 cm)", R"(>)", R"(["<","=",">"])", nullptr, 1199730147u},
        {"compare_lengths()", compare_lengths(), 7, R"(15 cm … 35 cm)", R"(<)", R"(["<","=",">"])", nullptr, 1199730150u},
        {"estimate_sums()", estimate_sums(), 1, R"(Environ combien : 71 + 39 ? (à la dizaine près))", R"(110)", R"(["90","110","130"])", nullptr, 3031295957u},
        {"estimate_sums()", estimate_sums(), 2, R"(Environ combien : 72 + 28 ? (à la dizaine près))", R"(100)", R"(["80","100","120"])", nullptr, 3031295958u},
        {"estimate_sums()", estimate_sums(), 7, R"(Environ combien : 21 + 58 ? (à la dizaine près))", R"(80)", R"(["60","80","100"])", nullptr, 3031295963u},
        {"estimate_differences()", estimate_differences(), 1, R"(Environ combien : 81 − 39 ? (à la dizaine près))", R"(40)", R"(["20","40","60"])", nullptr, 3031295957u},
        {"estimate_differences()", estimate_differences(), 2, R"(Environ combien : 82 − 28 ? (à la dizaine près))", R"(50)", R"(["30","50","70"])", nullptr, 3031295958u},
        {"estimate_differences()", estimate_differences(), 3, R"(Environ combien : 81 − 21 ? (à la dizaine près))", R"(60)", R"(["40","60","80"])", nullptr, 3031295959u},
        {"estimate_products()", estimate_products(), 1, R"(Environ combien : 7 × 28 ? (à la dizaine près))", R"(210)", R"(["140","210","280"])", nullptr, 1199730144u},
        {"estimate_products()", estimate_products(), 2, R"(Environ combien : 7 × 42 ? (à la dizaine près))", R"(280)", R"(["210","280","350"])", nullptr, 1199730145u},
        {"estimate_products()", estimate_products(), 3, R"(Environ combien : 7 × 22 ? (à la dizaine près))", R"(140)", R"(["70","140","210"])", nullptr, 1199730146u},
        {"nearest_ten()", nearest_ten(), 1, R"(63 est proche de… (dizaine))", R"(60)", nullptr, nullptr, 1199730144u},
    });
}

// The rows of one family use seeds that reach different units, shapes or pattern lengths, since a
// single seed shows just one branch. Conversions go both ways: 6 kg asks for 6000, and 7000 g asks
// for 7.
TEST(FamilyMeasures, MeasuresShapesGridAndPatternsSeeded) {
    // A square is drawn with width alone, a rectangle with height and width; 2 by 3 gives 2 × (2 +
    // 3) = 10. In grid figures col and row count from 1, so D1 is col 4, row 1. A pattern strip
    // ends with an empty item at index unknownAt, the place of the asked symbol.
    expect_cases({
        {"length_conversion()", length_conversion(), 1, R"(1 cm = ? mm)", R"(10)", nullptr, nullptr, 3663131627u},
        {"length_conversion()", length_conversion(), 2, R"(3 km = ? m)", R"(3000)", nullptr, nullptr, 3663131628u},
        {"length_conversion()", length_conversion(), 7, R"(1 m = ? cm)", R"(100)", nullptr, nullptr, 3663131633u},
        {"mass_conversion()", mass_conversion(), 1, R"(6 kg = ? g)", R"(6000)", nullptr, nullptr, 3663131627u},
        {"mass_conversion()", mass_conversion(), 5, R"(7000 g = ? kg)", R"(7)", nullptr, nullptr, 3663131631u},
        {"volume_conversion()", volume_conversion(), 1, R"(6 L = ? cL)", R"(600)", nullptr, nullptr, 3663131627u},
        {"volume_conversion()", volume_conversion(), 5, R"(7 L = ? dL)", R"(70)", nullptr, nullptr, 3663131631u},
        {"perimeter()", perimeter(), 1, R"(Quel est le périmètre de ce rectangle ? (en cm))", R"(10)", nullptr, R"({"caption":null,"kind":"svg","primitive":"MeasuredShape","props":{"height":2,"width":3}})", 1199730144u},
        {"perimeter()", perimeter(), 7, R"(Quel est le périmètre de ce carré ? (en cm))", R"(8)", nullptr, R"({"caption":null,"kind":"svg","primitive":"MeasuredShape","props":{"width":2}})", 3663131633u},
        {"thermometer_reading()", thermometer_reading(), 1, R"(Quelle température indique le thermomètre ? (en °C))", R"(20)", nullptr, R"({"caption":null,"kind":"svg","primitive":"Thermometer","props":{"celsius":20,"unknown":true}})", 1831565814u},
        {"solid_names()", solid_names(), 1, R"(Quel solide est-ce ?)", R"(un cône)", R"(["un cube","un pavé droit","un cône"])", R"({"caption":null,"kind":"svg","primitive":"Solid","props":{"kind":"cone"}})", 1199730144u},
        {"solid_names()", solid_names(), 2, R"(Quel solide est-ce ?)", R"(une boule)", R"(["une boule","un pavé droit","un cylindre"])", R"({"caption":null,"kind":"svg","primitive":"Solid","props":{"kind":"sphere"}})", 1199730145u},
        {"solid_names()", solid_names(), 4, R"(Quel solide est-ce ?)", R"(une pyramide)", R"(["une pyramide","un pavé droit","un cylindre"])", R"({"caption":null,"kind":"svg","primitive":"Solid","props":{"kind":"pyramid"}})", 1199730147u},
        {"polygon_sides()", polygon_sides(), 1, R"(Quelle est cette figure ?)", R"(un pentagone)", R"(["un hexagone","un pentagone","un cercle"])", R"({"caption":null,"kind":"svg","primitive":"Polygon","props":{"kind":"pentagon"}})", 3031295957u},
        {"polygon_sides()", polygon_sides(), 2, R"(Quelle est cette figure ?)", R"(un hexagone)", R"(["un rectangle","un triangle","un hexagone"])", R"({"caption":null,"kind":"svg","primitive":"Polygon","props":{"kind":"hexagon"}})", 3031295958u},
        {"polygon_sides()", polygon_sides(), 4, R"(Quelle est cette figure ?)", R"(un losange)", R"(["un losange","un rectangle","un triangle"])", R"({"caption":null,"kind":"svg","primitive":"Polygon","props":{"kind":"rhombus"}})", 3031295960u},
        {"grid_position()", grid_position(), 1, R"(Quelle est la case du jeton ?)", R"(D1)", R"(["D2","E1","D1"])", R"({"caption":null,"kind":"svg","primitive":"SquaredGrid","props":{"cols":5,"marks":[{"col":4,"row":1}],"rows":4}})", 1199730144u},
        {"grid_position()", grid_position(), 2, R"(Quelle est la case du jeton ?)", R"(D2)", R"(["D2","D3","E2"])", R"({"caption":null,"kind":"svg","primitive":"SquaredGrid","props":{"cols":5,"marks":[{"col":4,"row":2}],"rows":4}})", 1199730145u},
        {"grid_position()", grid_position(), 4, R"(Quelle est la case du jeton ?)", R"(E2)", R"(["E2","E3","A2"])", R"({"caption":null,"kind":"svg","primitive":"SquaredGrid","props":{"cols":5,"marks":[{"col":5,"row":2}],"rows":4}})", 1199730147u},
        {"picture_sequences()", picture_sequences(), 1, R"(Quel motif vient ensuite ?)", R"(♣)", R"(["♥","♣"])", R"({"caption":null,"kind":"svg","primitive":"PatternStrip","props":{"items":["♥","♥","♣","♥","♥","♣","♥","♥",""],"unknownAt":8}})", 3663131627u},
        {"picture_sequences()", picture_sequences(), 4, R"(Quel motif vient ensuite ?)", R"(✕)", R"(["◯","✕"])", R"({"caption":null,"kind":"svg","primitive":"PatternStrip","props":{"items":["◯","◯","✕","◯","◯","✕","◯","◯",""],"unknownAt":8}})", 3663131630u},
        {"picture_sequences()", picture_sequences(), 5, R"(Quel motif vient ensuite ?)", R"(♥)", R"(["♥","♣"])", R"({"caption":null,"kind":"svg","primitive":"PatternStrip","props":{"items":["♣","♥","♣","♥","♣",""],"unknownAt":5}})", 1199730148u},
        {"count_collection(12)", count_collection(12), 1, R"(Combien y en a-t-il ?)", R"(2)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"cols":2,"rows":1,"token":"🐟"}})", 3663131627u},
    });
}

// compare_lengths at a = 99 makes two draws only; column_addition with one digit can never carry
// and falls back after sixty attempts of two draws.
TEST(FamilyMeasures, EdgeCasesSeeded) {
    // These seeds reach results that ordinary ones rarely show: an exact 3 kg = 3000 g, a negative
    // temperature, a wrong choice of -20 next to the answer 0, and the corner E4. The parameter 5
    // of repeated_addition still yields 2 + 2 + 2 = 6, so it is no strict ceiling on the sum. In
    // the last row, 120 draws add 744565464 modulo 2^32, and seed 1 makes that 744565465; the pair
    // 58 + 27 is the fallback.
    expect_cases({
        {"compare_lengths()", compare_lengths(), 79, R"(99 cm … 98 cm)", R"(>)", R"(["<","=",">"])", nullptr, 3663131705u},
        {"compare_masses()", compare_masses(), 43175, R"(3 kg … 3000 g)", R"(=)", R"(["<","=",">"])", R"({"caption":null,"kind":"svg","primitive":"Balance","props":{"left":"3 kg","right":"3000 g","tilt":"even"}})", 3663174801u},
        {"estimate_differences()", estimate_differences(), 1350, R"(Environ combien : 51 − 49 ? (à la dizaine près))", R"(0)", R"(["-20","0","20"])", nullptr, 3031297306u},
        {"count_collection(12)", count_collection(12), 5, R"(Combien y en a-t-il ?)", R"(10)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"cols":5,"rows":2,"token":"🐟"}})", 3663131631u},
        {"count_collection(12)", count_collection(12), 28, R"(Combien y en a-t-il ?)", R"(9)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"cols":9,"rows":1,"token":"🔵"}})", 3663131654u},
        {"thermometer_reading()", thermometer_reading(), 7, R"(Quelle température indique le thermomètre ? (en °C))", R"(-10)", nullptr, R"({"caption":null,"kind":"svg","primitive":"Thermometer","props":{"celsius":-10,"unknown":true}})", 1831565820u},
        {"grid_position()", grid_position(), 30, R"(Quelle est la case du jeton ?)", R"(E4)", R"(["E1","A4","E4"])", R"({"caption":null,"kind":"svg","primitive":"SquaredGrid","props":{"cols":5,"marks":[{"col":5,"row":4}],"rows":4}})", 1199730173u},
        {"polygon_sides()", polygon_sides(), 6, R"(Quelle est cette figure ?)", R"(un cercle)", R"(["un carré","un rectangle","un cercle"])", R"({"caption":null,"kind":"svg","primitive":"Polygon","props":{"kind":"circle"}})", 1199730149u},
        {"repeated_addition(5)", repeated_addition(5), 1, R"(2 + 2 + 2 = ?)", R"(6)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"boxed":true,"cols":2,"rows":3}})", 3663131627u},
        {"column_addition(1, CarryMode::with_carries)", column_addition(1, CarryMode::with_carries), 1, R"(58 + 27 = ?)", R"(85)", nullptr, R"({"caption":null,"kind":"svg","primitive":"ColumnOperation","props":{"a":58,"b":27,"operator":"+"}})", 744565465u},
    });
}

// Builds a list of 170 labelled generators first and then runs them all through one loop. A new
// arithmetic family needs only another add call to get both the structure check and the equation
// check.
TEST(FamilyMeasures, ArithmeticPromptsHoldForAnyParameters) {
    std::vector<std::pair<std::string, Generator>> families;
    // Stores the label beside the generator because generators cannot be told apart once they
    // share the Generator type; the label is what a failure message prints.
    const auto add = [&](std::string label, Generator g) { families.emplace_back(std::move(label), std::move(g)); };
    // Mixes limits, negatives, zero and very small maxima, where a random range can turn out empty
    // or reversed. Every value must still give a true equation, so the generators have to adjust
    // an unusable parameter instead of failing.
    for (std::int64_t m : {I64_MIN, std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, std::int64_t{2},
                           std::int64_t{3}, std::int64_t{5}, std::int64_t{20}, I64_MAX}) {
        const std::string n = std::to_string(m);
        add("addition_up_to " + n, addition_up_to(m));
        add("subtraction_up_to " + n, subtraction_up_to(m));
        add("add_and_subtract " + n, add_and_subtract(m));
        add("sum_decompositions " + n, sum_decompositions(m));
        add("difference_decompositions " + n, difference_decompositions(m));
        add("result_decompositions " + n, result_decompositions(m));
        add("repeated_addition " + n, repeated_addition(m));
        add("missing_term both " + n, missing_term(m, true, true));
        add("missing_term subtract " + n, missing_term(m, true, false));
        add("missing_term add " + n, missing_term(m, false, true));
    }
    // The boolean arguments select the operation: true, false mixes both, false, true subtracts,
    // and false, false adds. The step itself may be zero, negative or at a limit, where adding it
    // to a drawn number could overflow.
    for (std::int64_t t : {I64_MIN, std::int64_t{-10}, std::int64_t{0}, std::int64_t{10}, std::int64_t{100}, I64_MAX}) {
        const std::string n = std::to_string(t);
        add("ten_more_ten_less " + n, ten_more_ten_less(t));
        add("tens_add_subtract mixed " + n, tens_add_subtract(t, true, false));
        add("tens_add_subtract subtract " + n, tens_add_subtract(t, false, true));
        add("tens_add_subtract add " + n, tens_add_subtract(t, false, false));
    }
    // Zero must not reach the prompt as a divisor. With 10^18, a quotient of 10 would need a
    // dividend of 10^19, beyond the int64 maximum of about 9.22 × 10^18, so the dividend cannot
    // simply be formed from any small quotient.
    for (std::int64_t d : {I64_MIN, std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, std::int64_t{7},
                           std::int64_t{1000000000000000000}, I64_MAX})
        add("divide_by " + std::to_string(d), divide_by(d));
    // 18 and 19 lie around the int64 limit: two numbers of 18 digits add up to less than 2 ×
    // 10^18, but the largest number of 19 digits does not fit at all. Zero digits and the uint32
    // maximum test the ends of the parameter type, and each count runs with every carry mode.
    for (std::uint32_t d : {0u, 1u, 2u, 3u, 4u, 5u, 18u, 19u, std::numeric_limits<std::uint32_t>::max()})
        for (CarryMode mode : {CarryMode::unset, CarryMode::with_carries, CarryMode::without_carries})
            add("column_addition " + std::to_string(d), column_addition(d, mode));
    for (CarryMode mode : {CarryMode::unset, CarryMode::with_carries, CarryMode::without_carries})
        add("column_subtraction", column_subtraction(mode));
    for (std::int64_t d : {I64_MIN, std::int64_t{0}, std::int64_t{2}, std::int64_t{3}, I64_MAX})
        add("column_multiplication " + std::to_string(d), column_multiplication(d));
    // Both families take two flags, so the nested loops cover all four combinations, including a
    // small subtrahend with and without a borrow.
    for (bool a : {false, true})
        for (bool b : {false, true}) {
            add("add_subtract_digits", add_subtract_digits(a, b));
            add("two_digit_subtraction", two_digit_subtraction(a, b));
        }
    for (bool five : {false, true}) add("multiplication_gaps", multiplication_gaps(five));
    add("column_addition_gap", column_addition_gap());
    add("four_operations", four_operations());
    add("multiplication_properties", multiplication_properties());
    add("addition_properties", addition_properties());

    // Each generator gives 60 series of 8 questions, 480 in all. The multiplication wraps modulo
    // 2^32, which is defined for unsigned values, and because the factor is odd the 60 seeds stay
    // distinct: 1 gives 2654435761 and 2 gives 1013904226. The later questions of a series also
    // test states that no small seed starts from.
    for (const auto& [label, g] : families)
        for (std::uint32_t seed = 0; seed < 60; ++seed)
            for (const Question& q : run(g, seed * 2654435761u, 8)) {
                expect_well_formed(q);
                // The generator's own answer is put back into its prompt and the equation is
                // judged separately, so an error in the generator's arithmetic shows up. Only the
                // result holds passes; a prompt that equation_of cannot judge as true fails as
                // well.
                EXPECT_EQ(vorla::testing::equation_of(q.prompt, q.answer), vorla::testing::Equation::holds) << label << ": " << q.prompt << " / " << q.answer;
            }
}

// A divisor of zero is replaced by one, so every question reads as n ÷ 1 with n itself as the
// answer, for example 4 ÷ 1 = ? with the answer 4.
TEST(FamilyMeasures, DivisorZeroIsNeverAsked) {
    for (const Question& q : run(divide_by(0), 3, 50)) {
        // The space after the zero limits the search to a divisor that is exactly 0, as it would
        // stand before the equals sign.
        EXPECT_EQ(q.prompt.find("\u00f7 0 "), std::string::npos) << q.prompt;
        EXPECT_EQ(q.prompt, q.answer + " \u00f7 1 = ?");
    }
}

// Holds the families whose prompts are sentences, comparisons or conversions, which are not
// checked as equations here; only the structural rules apply. The one parameter among them, that
// of count_collection, is tried at both int64 limits, at zero and at an ordinary 12.
TEST(FamilyMeasures, OtherFamiliesAreWellFormedForAnyParameters) {
    std::vector<Generator> families = {
        odd_and_even(),         prime_or_composite(),   compare_masses(),       compare_lengths(),
        estimate_sums(),        estimate_differences(), estimate_products(),    nearest_ten(),
        length_conversion(),    mass_conversion(),      volume_conversion(),    perimeter(),
        thermometer_reading(),  solid_names(),          polygon_sides(),        grid_position(),
        picture_sequences(),    digit_value(),          count_collection(I64_MIN), count_collection(0),
        count_collection(12),   count_collection(I64_MAX),
    };
    // 200 seeds with 5 questions each, over 22 generators, make 22000 questions. Binding q to the
    // elements of the returned vector is fine, since the range-based loop keeps that temporary
    // alive until it ends.
    for (const Generator& g : families)
        for (std::uint32_t seed = 0; seed < 200; ++seed)
            for (const Question& q : run(g, seed * 2654435761u, 5)) expect_well_formed(q);
}

// Compares the carry that was asked for with the carry found in the operands. The check runs in
// both directions, so a generator that ignores the mode fails whichever kind of pair it happens to
// produce.
TEST(FamilyMeasures, CarryWishesAreKept) {
    // Reads the operands from the figure instead of parsing the prompt, so it works only for
    // families that draw a column operation with a and b in props. as_i64 reports success through
    // its return value and writes the number into its argument.
    const auto operands = [](const Question& q) {
        std::int64_t a = 0, b = 0;
        EXPECT_TRUE(q.figure->find("props")->find("a")->as_i64(a));
        EXPECT_TRUE(q.figure->find("props")->find("b")->as_i64(b));
        return std::pair{a, b};
    };
    // Looks at each column's own digits and ignores a carry coming in from the right. That is
    // enough to tell whether any carry occurs, because the first one must start in a column whose
    // digits reach ten by themselves. 58 + 27 has 8 + 7 = 15, so true; 32 + 45 has 7 and 7, so
    // false.
    const auto has_carry = [](std::int64_t a, std::int64_t b) {
        // Runs until both numbers are used up, so operands of different length work: the shorter
        // one contributes zeros. The parameters are copies and can be divided down freely.
        for (; a > 0 || b > 0; a /= 10, b /= 10)
            if (a % 10 + b % 10 >= 10) return true;
        return false;
    };
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        for (bool carry : {false, true}) {
            const CarryMode mode = carry ? CarryMode::with_carries : CarryMode::without_carries;
            for (std::uint32_t digits : {2u, 3u, 4u}) {
                const auto [a, b] = operands(run(column_addition(digits, mode), seed, 1)[0]);
                // Applies to the fallback pairs as well: 58 + 27 is the one with a carry and 32 +
                // 45 the one without, so even a generator that gives up its attempts keeps the
                // wish.
                EXPECT_EQ(has_carry(a, b), carry) << a << " + " << b;
                // The fallback pairs have two digits whatever was asked.
                const bool fallback = (a == 58 && b == 27) || (a == 32 && b == 45);
                // Outside the fallback, the sum must have as many digits as the operands, so the
                // leftmost column never produces a carry. 574 + 419 = 993 stays at three digits,
                // although its units do carry.
                if (!fallback) {
                    EXPECT_EQ(std::to_string(a).size(), digits);
                    EXPECT_EQ(std::to_string(b).size(), digits);
                    EXPECT_EQ(std::to_string(a + b).size(), digits);
                }
            }
            // For a subtraction the mode means a borrow, needed when the units digit on top is
            // smaller: 31 − 18 has 1 < 8. Comparing the units is enough here, as the tens have
            // nothing to their right but the units.
            const auto [m, s] = operands(run(column_subtraction(mode), seed, 1)[0]);
            EXPECT_EQ(m % 10 < s % 10, carry) << m << " - " << s;
            for (bool one_digit : {false, true}) {
                // This family has no figure, so its operands have to be parsed from the prompt.
                // The first flag asks for a one-digit subtrahend, the second for a borrow.
                const Question q = run(two_digit_subtraction(one_digit, carry), seed, 1)[0];
                // The minus sign U+2212 takes three bytes in UTF-8, so the separator with its two
                // spaces is five bytes long. That is the 5 skipped below; with an ASCII hyphen it
                // would be 3.
                const std::size_t sep = q.prompt.find(" \u2212 ");
                const std::int64_t tm = std::stoll(q.prompt.substr(0, sep));
                // stoll stops at the first character that is not part of the number, so the
                // trailing " = ?" needs no trimming.
                const std::int64_t ts = std::stoll(q.prompt.substr(sep + 5));
                EXPECT_EQ(tm % 10 < ts % 10, carry) << q.prompt;
                EXPECT_EQ(ts < 10, one_digit) << q.prompt;
            }
        }
    }
}

// Distinct digits matter because the question names a digit and not a position: in a number like
// 6169, asking for the 6 would have two right answers. A zero is worth nothing wherever it stands.
TEST(FamilyMeasures, DigitsOfDigitValueAreDistinctAndNotZero) {
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
        const Question q = run(digit_value(), seed, 1)[0];
        // "Dans " takes five bytes, and the number is the four after it. The asked digit sits
        // third from the end, before the space and the question mark.
        const std::string number = q.prompt.substr(5, 4);
        const char digit = q.prompt[q.prompt.size() - 3];
        // Rebuilds the prompt from the two slices and stops the test on a mismatch, since every
        // check below relies on those offsets being right.
        ASSERT_EQ(q.prompt, "Dans " + number + ", que vaut le chiffre " + digit + " ?");
        EXPECT_EQ(number.find('0'), std::string::npos) << number;
        // Searches for each digit again to the right of its own position. For the last digit the
        // search starts at the end of the string and finds nothing.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(number.find(number[i], i + 1), std::string::npos) << number;
        // Gives the single position of the digit, counted from the left, which is unambiguous only
        // because the digits are distinct. Position 1 in 6159 holds the 1 and leaves 3 - 1 = 2
        // zeros, so its value is 100; position 3 holds the 9 and adds none.
        const std::size_t place = number.find(digit);
        EXPECT_EQ(q.answer, std::string(1, digit) + std::string(3 - place, '0'));
    }
}

// Derives the expected answer from the figure, or from the answer's own neighbours, so text and
// drawing cannot drift apart unnoticed. Three unrelated families share the loop over 500 seeds.
TEST(FamilyMeasures, PatternsGridAndParityFollowTheirFigures) {
    for (std::uint32_t seed = 0; seed < 500; ++seed) {
        const Question p = run(picture_sequences(), seed, 1)[0];
        // A reference into p, as is items below, so p has to be a copied Question and not a
        // reference into the temporary vector returned by run.
        const json::Value& props = *p.figure->find("props");
        const json::Array& items = *props.find("items")->as_array();
        std::int64_t at = 0;
        ASSERT_TRUE(props.find("unknownAt")->as_i64(at));
        // The gap must be the last item, so the strip holds exactly the items shown plus one. It
        // is an ASSERT because the lines below index into items according to this length.
        ASSERT_EQ(items.size(), static_cast<std::size_t>(at) + 1);
        EXPECT_EQ(items.back(), json::Value(""));
        // A, A, B over eight items asks for B; an alternation of five asks for its second symbol.
        EXPECT_EQ(json::Value(p.answer), at == 8 ? items[2] : items[1]);
        // The two symbols of a pattern have to differ; with equal ones the strip would be constant
        // and both choices would look the same. The second symbol first appears at index 2 in A,
        // A, B and at index 1 in an alternation.
        EXPECT_NE(items[0], items[at == 8 ? 2 : 1]);

        const Question g = run(grid_position(), seed, 1)[0];
        const std::vector<std::string>& c = *g.choices;
        const std::string col(1, g.answer[0]), row(1, g.answer[1]);
        // Columns run from A to E and wrap around, so the neighbour of E is A. Rows do the same
        // from 4 to 1. For E4 the expected neighbours are therefore A4 and E1, both inside the
        // grid, where a plain increment would name a square that does not exist.
        const std::string next_col(1, col == "E" ? 'A' : static_cast<char>(col[0] + 1));
        const std::string next_row(1, row == "4" ? '1' : static_cast<char>(row[0] + 1));
        // The wrong choices are the square one column on and the square one row on, so each shares
        // a letter or a digit with the answer: D1 comes with E1 and D2. Only membership is tested,
        // because the order of the choices varies.
        EXPECT_NE(std::find(c.begin(), c.end(), next_col + row), c.end()) << g.answer;
        EXPECT_NE(std::find(c.begin(), c.end(), col + next_row), c.end()) << g.answer;

        const Question o = run(odd_and_even(), seed, 1)[0];
        // The prompt begins with the number and stoll ignores the rest, so "63 est…" gives 63.
        const std::int64_t n = std::stoll(o.prompt);
        // Tokens are drawn up to 12 and not beyond, and the comparison enforces both sides: a
        // figure missing at 12 fails just like one present at 13.
        EXPECT_EQ(o.figure.has_value(), n <= 12) << o.prompt;
        if (o.figure) {
            const json::Array& groups = *o.figure->find("props")->find("groups")->as_array();
            std::int64_t a = 0, b = 0;
            ASSERT_TRUE(groups.at(0).as_i64(a) && groups.at(1).as_i64(b));
            // The split into two groups must account for every token, as with 2 drawn as groups 1
            // and 1. How the tokens are divided between the groups is not checked here.
            EXPECT_EQ(a + b, n);
        }
    }
}

// Passes lists that are shorter than needed or that already contain the answer. The result holds
// the answer once and at most two other entries, and shrinks rather than repeating an entry.
TEST(FamilyMeasures, ChoicesFromShortListsNeverRepeat) {
    // The views refer to string literals, which live for the whole program, so nothing has to keep
    // the text alive while the lists are in use.
    const std::vector<std::string_view> one = {"a"}, two = {"a", "b"}, three = {"x", "y", "z"};
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        // The same Rng serves all three calls below, and the state check at the end counts their
        // draws together: three calls of two draws make six steps.
        Rng rng(seed);
        EXPECT_EQ(choices_from_others(one, "a", rng), std::vector<std::string>{"a"});
        std::vector<std::string> c = choices_from_others(two, "a", rng);
        // Sorting takes the order out of the comparison, since the position of the answer depends
        // on the seed. The one-element case above needs no sort.
        std::sort(c.begin(), c.end());
        EXPECT_EQ(c, (std::vector<std::string>{"a", "b"}));
        // "w" is not in the list, so it has to be added to two of the three entries. Which two are
        // taken varies, hence only the size and the presence of "w" are checked.
        c = choices_from_others(three, "w", rng);
        std::sort(c.begin(), c.end());
        EXPECT_EQ(c.size(), 3u);
        // binary_search needs sorted input, which the sort above provides; removing that sort
        // would make this check unreliable.
        EXPECT_TRUE(std::binary_search(c.begin(), c.end(), "w"));
        // Two draws in every case, even with nothing to choose from.
        EXPECT_EQ(rng.state(), static_cast<std::uint32_t>(seed + 6u * 0x6D2B79F5u));
    }
}

// These prompts come from the shared story draw and sharing prompt of the number families.
TEST(FamilyStories, WordProblemsSeeded) {
    // Addition figures show the two amounts as groups, while subtraction shows the starting amount
    // as one group with the removed tokens in crossed: 11 birds with 1 crossed leave 10. For
    // multiplication, rows is the number of containers and cols their content, so 4 boxes of 2
    // give rows 4 and cols 2. add_subtract_meaning uses four draws where the single-operation
    // stories use three, and division_sense has no figure.
    expect_cases({
        {"addition_meaning()", addition_meaning(), 1, R"(Il y a 7 pommes dans le panier et 1 sur la table. Combien de pommes en tout ?)", R"(8)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"groups":[7,1]}})", 1199730144u},
        {"addition_meaning()", addition_meaning(), 2, R"(Tu as 7 billes. On t'en donne 3. Combien de billes as-tu ?)", R"(10)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"groups":[7,3]}})", 1199730145u},
        {"addition_meaning()", addition_meaning(), 7, R"(2 enfants jouent. 1 enfants arrivent. Combien d'enfants maintenant ?)", R"(3)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"groups":[2,1]}})", 1199730150u},
        {"subtraction_meaning()", subtraction_meaning(), 1, R"(Il y a 11 oiseaux sur le fil. 1 s'envolent. Combien en reste-t-il ?)", R"(10)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"crossed":1,"groups":[11]}})", 1199730144u},
        {"subtraction_meaning()", subtraction_meaning(), 2, R"(Tu as 13 bonbons. Tu en manges 4. Combien en reste-t-il ?)", R"(9)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"crossed":4,"groups":[13]}})", 1199730145u},
        {"subtraction_meaning()", subtraction_meaning(), 7, R"(Un livre a 5 pages. Tu en as lu 1. Combien de pages restent ?)", R"(4)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"crossed":1,"groups":[5]}})", 1199730150u},
        {"add_subtract_meaning()", add_subtract_meaning(), 1, R"(Un livre a 11 pages. Tu en as lu 1. Combien de pages restent ?)", R"(10)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"crossed":1,"groups":[11]}})", 3031295957u},
        {"add_subtract_meaning()", add_subtract_meaning(), 2, R"(Il y a 12 pommes dans le panier et 3 sur la table. Combien de pommes en tout ?)", R"(15)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"groups":[12,3]}})", 3031295958u},
        {"add_subtract_meaning()", add_subtract_meaning(), 3, R"(Tu as 12 billes. On t'en donne 1. Combien de billes as-tu ?)", R"(13)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"groups":[12,1]}})", 3031295959u},
        {"multiplication_meaning()", multiplication_meaning(), 1, R"(4 boîtes avec 2 crayons chacune. Combien de crayons en tout ?)", R"(8)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"boxed":true,"cols":2,"rows":4}})", 1199730144u},
        {"multiplication_meaning()", multiplication_meaning(), 2, R"(4 paquets de 3 gâteaux. Combien de gâteaux en tout ?)", R"(12)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"boxed":true,"cols":3,"rows":4}})", 1199730145u},
        {"multiplication_meaning()", multiplication_meaning(), 7, R"(2 vases avec 2 fleurs chacun. Combien de fleurs en tout ?)", R"(4)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"boxed":true,"cols":2,"rows":2}})", 1199730150u},
        {"equal_groups(true)", equal_groups(true), 1, R"(8 œufs à ranger dans des boîtes de 4. Combien de boîtes ?)", R"(2)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"boxed":true,"cols":2,"rows":4}})", 1199730144u},
        {"equal_groups(true)", equal_groups(true), 2, R"(On partage 16 bonbons entre 4 enfants. Combien chacun ?)", R"(4)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"boxed":true,"cols":4,"rows":4}})", 1199730145u},
        {"equal_groups(true)", equal_groups(true), 7, R"(4 joueurs à répartir en 2 équipes égales. Combien par équipe ?)", R"(2)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"boxed":true,"cols":2,"rows":2}})", 1199730150u},
        {"equal_groups(false)", equal_groups(false), 1, R"(4 boîtes avec 2 crayons chacune. Combien de crayons en tout ?)", R"(8)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"boxed":true,"cols":2,"rows":4}})", 1199730144u},
        {"equal_groups(false)", equal_groups(false), 2, R"(4 paquets de 4 gâteaux. Combien de gâteaux en tout ?)", R"(16)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"boxed":true,"cols":4,"rows":4}})", 1199730145u},
        {"equal_groups(false)", equal_groups(false), 7, R"(2 vases avec 2 fleurs chacun. Combien de fleurs en tout ?)", R"(4)", nullptr, R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"boxed":true,"cols":2,"rows":2}})", 1199730150u},
        {"division_sense()", division_sense(), 1, R"(10 œufs à ranger dans des boîtes de 5. Combien de boîtes ?)", R"(2)", nullptr, nullptr, 1199730144u},
        {"division_sense()", division_sense(), 2, R"(On partage 20 bonbons entre 5 enfants. Combien chacun ?)", R"(4)", nullptr, nullptr, 1199730145u},
        {"division_sense()", division_sense(), 7, R"(4 joueurs à répartir en 2 équipes égales. Combien par équipe ?)", R"(2)", nullptr, nullptr, 1199730150u},
    });
}
