// Sixième maths. Formulas are kept in the grouping they are specified with: the float results
// (and so the texts) depend on it.

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/engine/college_generators.h"
#include "core/engine/college_shared.h"
#include "core/engine/figure_values.h"
#include "core/engine/numbers.h"
#include "core/engine/shape_questions.h"
#include "core/json/props.h"

namespace vorla::college {

namespace {

using std::floor;

// Callers pass floats that are already whole, so the floor inside drops nothing and serves only to
// change the type.
std::int64_t to_int(double x) { return saturate_floor<std::int64_t>(x); }

// Pairs the name of a digit's place with a power of ten. The value counts places to the left of
// the units in large_number_digit_question and to the right of the decimal comma in
// decimal_digit_question.
struct Named {
    std::string_view name;
    std::int64_t value;
};

// n written in groups of three digits from the right, split by plain spaces.
std::string grouped_digits(std::int64_t n) {
    const std::string digits = int_text(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever a multiple of three digits remains: 1234567 gets one before the
        // 2 and one before the 5. The test i > 0 stops a leading space when the length itself is a
        // multiple of three, as in 123456789. A sign would be counted as a digit, so n must not be
        // negative.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

// Props of the number line for the bracketing, rounding and half-line questions. The step is fixed
// at a tenth, so the unknown has to be a whole number of tenths to fall on a graduation, and
// callers with two decimals round it first.
json::Value number_line(std::int64_t from, json::Value highlights, std::int64_t to, json::Value unknown) {
    return json::Value(json::Object{{"from", json::integer(from)},
                                    {"highlights", std::move(highlights)},
                                    {"step", json_number_tenth()},
                                    {"to", json::integer(to)},
                                    {"unknown", std::move(unknown)}});
}

// In this and the next tables, a row says how many of the second unit make one of the first: 1 km
// is 1000 m. The factor has to follow the order of the names.
constexpr std::array<UnitRow, 4> LENGTH_UNITS = {{{"km", "m", 1000}, {"m", "cm", 100}, {"cm", "mm", 10}, {"m", "mm", 1000}}};
constexpr std::array<UnitRow, 3> MASS_UNITS = {{{"kg", "g", 1000}, {"t", "kg", 1000}, {"g", "mg", 1000}}};
constexpr std::array<UnitRow, 3> CAPACITY_UNITS = {{{"L", "cL", 100}, {"L", "mL", 1000}, {"cL", "mL", 10}}};
// Area factors are the squares of the length factors: 1 m is 10 dm, so 1 m² is 100 dm².
constexpr std::array<UnitRow, 4> AREA_UNITS = {
    {{"m\u00B2", "dm\u00B2", 100}, {"m\u00B2", "cm\u00B2", 10000}, {"dm\u00B2", "cm\u00B2", 100}, {"ha", "m\u00B2", 10000}}};
constexpr std::array<UnitRow, 4> VOLUME_UNITS_6E = {
    {{"m\u00B3", "dm\u00B3", 1000}, {"dm\u00B3", "cm\u00B3", 1000}, {"dm\u00B3", "L", 1}, {"m\u00B3", "L", 1000}}};

}  // namespace

Question large_number_digit_question(Rng& rng) {
    static constexpr Named PLACES[] = {
        {"unités", 0}, {"dizaines", 1}, {"centaines", 2}, {"milliers", 3}, {"millions", 6}};
    // The lower bound gives n at least seven digits, so even the millions place, exponent 6,
    // exists in the number.
    const std::int64_t n = randint(rng, 1000000, 999999999);
    const Named& place = pick(rng, PLACES);
    // Division drops the digits to the right and the remainder keeps the last one left: for 4 530
    // 218 and the thousands, 4530 gives 0. Shifts of 1 and 4 modulo 10 then give 1 and 4, and for
    // any digit the three choices differ.
    const std::int64_t d = (n / power_of_ten(place.value)) % 10;
    return multiple_choice_question(rng, fill("Dans {}, quel est le chiffre des {} ?", {grouped_digits(n), place.name}),
                                    int_text(d), {int_text((d + 1) % 10), int_text((d + 4) % 10)});
}

Question decimal_digit_question(Rng& rng) {
    static constexpr Named PLACES[] = {{"dixièmes", 1}, {"centièmes", 2}, {"millièmes", 3}};
    const Named& place = pick(rng, PLACES);
    const RandomDecimal v = random_decimal_parts(rng, 3);
    // The digit is read from integers, not from the float, so representation error cannot change
    // it. 12,345 is held as 12345 thousandths; for the hundredths, dividing by 10 leaves 1234 and
    // the digit is 4.
    const std::int64_t d = ((v.integer_part * 1000 + v.fraction_units) / power_of_ten(3 - place.value)) % 10;
    return multiple_choice_question(rng, fill("Dans {}, quel est le chiffre des {} ?", {fr(v.value), place.name}),
                                    int_text(d), {int_text((d + 1) % 10), int_text((d + 5) % 10)});
}

Question compare_decimals_question(Rng& rng) {
    const double a = random_decimal(rng, 2);
    const double s = rng.next_f64();
    // In a quarter of the cases b is a copy of a, which makes "=" come up regularly and exactly.
    // The second decimal is drawn only in the other cases.
    const double b = s < 0.25 ? a : random_decimal(rng, 2);
    const std::string answer = comparison_sign(a, b);
    return multiple_choice_question(rng, fill("{} \u2026 {}", {fr(a), fr(b)}), answer, SIGNS);
}

Question order_decimals_question(Rng& rng) {
    const double a = random_decimal(rng, 2);
    const double b = random_decimal(rng, 1);
    const double c = random_decimal(rng, 2);
    const double s = rng.next_f64();
    // Sorting works on a copy, so the prompt keeps the drawn order and gives no hint. For 3,12,
    // 3,4 and 2,95 the largest is 3,4, and the two others are the wrong answers.
    std::array<double, 3> sorted = {a, b, c};
    std::sort(sorted.begin(), sorted.end(), [](double x, double y) { return float_less(x, y); });
    const bool largest = s < 0.5;
    std::string prompt = fill("Quel est le {} : {} ?", {largest ? "plus grand" : "plus petit", joined({fr(a), fr(b), fr(c)})});
    if (largest) return multiple_choice_question(rng, std::move(prompt), fr(sorted[2]), {fr(sorted[0]), fr(sorted[1])});
    return multiple_choice_question(rng, std::move(prompt), fr(sorted[0]), {fr(sorted[2]), fr(sorted[1])});
}

Question bracket_decimal_question(Rng& rng) {
    const double v = random_decimal(rng, 2);
    const std::int64_t c = to_int(floor(v));
    const std::string shown = fr(v);
    constexpr std::string_view BRACKET = "{} < {} < {}";
    // The line covers all three proposed brackets: for 7,46 it runs from 6 to 9, which takes in
    // 6–7, 7–8 and 8–9. The mark is rounded to 7,5, while the text keeps both decimals.
    json::Value line = number_line(c - 1, ints({c - 1, c, c + 1, c + 2}), c + 2, json_number(floor(v * 10 + 0.5) / 10));
    return multiple_choice_question(rng, fill("Encadre {} à l'unité :", {shown}),
                                    fill(BRACKET, {int_text(c), shown, int_text(c + 1)}),
                                    {fill(BRACKET, {int_text(c - 1), shown, int_text(c)}),
                                     fill(BRACKET, {int_text(c + 1), shown, int_text(c + 2)})},
                                    figure_json("NumberLine", std::move(line)));
}

Question rounding_question(Rng& rng) {
    const double v = random_decimal(rng, 2);
    const double s = rng.next_f64();
    if (s < 0.5) {
        // Rounding to the unit adds a half and takes the floor, so halves go up: 7,62 gives 8,
        // against 7 below and 9, one past the upper bound. The figure shows only the two
        // neighbouring integers.
        const std::int64_t low = to_int(floor(v));
        json::Value line = number_line(low, ints({low, low + 1}), low + 1, json_number(floor(v * 10 + 0.5) / 10));
        return multiple_choice_question(rng, fill("Arrondis {} {} :", {fr(v), "à l'unité"}), fr(floor(v + 0.5)),
                                        {fr(floor(v)), fr(std::ceil(v) + 1)},
                                        figure_json("NumberLine", std::move(line), "Le plus proche des deux bornes gagne"));
    }
    // Scaling by 10 moves the tenth to the units, so the same half-up rule applies: 7,46 becomes
    // 74.6, then 75, then 7,5. The wrong answers are the cut value 7,4 and one tenth too many,
    // 7,6.
    const double r = floor(v * 10 + 0.5) / 10;
    return multiple_choice_question(rng, fill("Arrondis {} {} :", {fr(v), "au dixième"}), fr(r),
                                    {fr(floor(v * 10) / 10), fr(r + 0.1)});
}

Question graduated_half_line_question(Rng& rng) {
    const std::int64_t a = randint(rng, 1, 8);
    // One to nine tenths keep the mark strictly between the two labelled integers.
    const std::int64_t b = randint(rng, 1, 9);
    const double fa = static_cast<double>(a);
    const double fb = static_cast<double>(b);
    const double unknown = fb / 10 + fa;
    json::Value line = number_line(a, ints({a, a + 1}), a + 1, json::Value(unknown));
    // With a = 3 and b = 4 the mark is at 3,4. The wrong answers are 7, which counts tenths as
    // units, and 3,04, which counts them as hundredths.
    return multiple_choice_question(rng, "Quelle abscisse est marquée d'un « ? » ?", fr(unknown),
                                    {fr(fa + fb), fr(fb / 100 + fa)},
                                    figure_json("NumberLine", std::move(line), "Droite graduée en dixièmes"));
}

Question add_decimals_question(Rng& rng) {
    const double a = random_decimal(rng, 2);
    const double b = random_decimal(rng, 1);
    // The sum is held as a whole number of hundredths, which removes the float residue before it
    // is divided back. 3,25 + 1,4 gives 465 and then 4,65; the wrong answers are 4,75 and 17,25,
    // where the second term is shifted by one place.
    const double c = floor((a + b) * 100 + 0.5);
    return multiple_choice_question(rng, fill("{} + {} = ?", {fr(a), fr(b)}), fr(c / 100),
                                    {fr(c / 100 + 0.1), fr(floor((b * 10 + a) * 100 + 0.5) / 100)});
}

Question subtract_decimals_question(Rng& rng) {
    const double a = random_decimal(rng, 2);
    const double b = random_decimal(rng, 1);
    // Adding 20 to the first term keeps the difference positive as long as b stays below 20. With
    // a = 3,25 and b = 1,4 the prompt is 23,25 − 1,4 and the answer 21,85, against 21,75 and the
    // sum 24,65.
    const double c = floor((a + 20 - b) * 100 + 0.5);
    return multiple_choice_question(rng, fill("{} \u2212 {} = ?", {fr(a + 20), fr(b)}), fr(c / 100),
                                    {fr(c / 100 - 0.1), fr(floor((a + 20 + b) * 100 + 0.5) / 100)});
}

Question multiply_decimals_question(Rng& rng) {
    const double m = static_cast<double>(randint(rng, 11, 99));
    const double n = static_cast<double>(randint(rng, 11, 49));
    // Two factors with one decimal have a product with at most two, so rounding to the hundredth
    // clears float error without losing a digit. 2,3 × 1,4 is 3,22; the misplaced commas give 32,2
    // and 0,32, the latter rounded to the hundredth.
    const double p = floor((m / 10) * (n / 10) * 100 + 0.5) / 100;
    return multiple_choice_question(rng, fill("{} \u00D7 {} = ?", {fr(m / 10), fr(n / 10)}), fr(p),
                                    {fr(p * 10), fr(floor(p * 10 + 0.5) / 100)});
}

Question multiply_by_power_of_ten_question(Rng& rng) {
    static constexpr std::int64_t POWERS[] = {10, 100, 1000};
    const std::int64_t n = randint(rng, 105, 9995);
    const std::int64_t m = pick(rng, POWERS);
    const double fn = static_cast<double>(n);
    // n counts hundredths, so the product has at most one decimal and this rounding changes only
    // float noise: n = 340 and m = 100 give 3,4 × 100 = 340. The wrong answers are one place off
    // on either side, 3400 and 34.
    const double x = floor(static_cast<double>(m) * (fn / 100) * 100 + 0.5) / 100;
    return multiple_choice_question(rng, fill("{} \u00D7 {} = ?", {fr(fn / 100), int_text(m)}), fr(x),
                                    {fr(x * 10), fr(x / 10)});
}

Question divide_by_power_of_ten_question(Rng& rng) {
    static constexpr std::int64_t POWERS[] = {10, 100, 1000};
    const std::int64_t n = randint(rng, 105, 9995);
    const std::int64_t m = pick(rng, POWERS);
    // The largest divisor is 1000, so three decimals hold the quotient in full: 1234 ÷ 1000 is
    // 1,234. A larger power in the list would need finer rounding. The wrong answers are ten times
    // too large or too small.
    const double x = floor(static_cast<double>(n) / static_cast<double>(m) * 1000 + 0.5) / 1000;
    return multiple_choice_question(rng, fill("{} \u00F7 {} = ?", {int_text(n), int_text(m)}), fr(x),
                                    {fr(x * 10), fr(x / 10)});
}

Question euclidean_division_question(Rng& rng) {
    const std::int64_t d = randint(rng, 3, 9);
    const std::int64_t q = randint(rng, 4, 30);
    // The remainder stays below the divisor, which makes quotient and remainder the only valid
    // pair. 7 × 5 + 3 gives the prompt 38 ÷ 7, with quotient 5 and remainder 3.
    const std::int64_t r = randint(rng, 0, d - 1);
    const bool remainder = rng.next_f64() < 0.5;
    std::string prompt =
        fill("{} \u00F7 {} : quel est le {} ?", {int_text(d * q + r), int_text(d), remainder ? "reste" : "quotient"});
    return typed_question(std::move(prompt), static_cast<double>(remainder ? r : q));
}

Question decimal_division_question(Rng& rng) {
    static constexpr std::int64_t DIVISORS[] = {2, 4, 5, 8};
    const std::int64_t d = pick(rng, DIVISORS);
    // The quotient is drawn with one decimal and the dividend built from it, so the division ends:
    // q = 3,7 and d = 4 give 14,8 ÷ 4. The wrong answers are 37 and 0,37.
    const double q = static_cast<double>(randint(rng, 15, 90)) / 10;
    const double fd = static_cast<double>(d);
    return multiple_choice_question(rng, fill("{} \u00F7 {} = ?", {fr(floor(fd * q * 100 + 0.5) / 100), int_text(d)}),
                                    fr(q), {fr(q * 10), fr(floor(q * 10 + 0.5) / 100)});
}

Question operation_priority_question(Rng& rng) {
    const std::int64_t a = randint(rng, 2, 9);
    const std::int64_t b = randint(rng, 2, 9);
    const std::int64_t c = randint(rng, 2, 9);
    switch (randint(rng, 0, 3)) {
    case 0:
        return typed_question(fill("{} + {} \u00D7 {} = ?", {int_text(a), int_text(b), int_text(c)}),
                              static_cast<double>(a + b * c));
    case 1:
        return typed_question(fill("({} + {}) \u00D7 {} = ?", {int_text(a), int_text(b), int_text(c)}),
                              static_cast<double>((a + b) * c));
    // The first term is a multiple of b × c and a is at least 2, so the result is positive. With
    // 3, 4 and 5 the prompt is 60 − 4 × 5 and the answer (12 − 4) × 5 = 40.
    case 2:
        return typed_question(fill("{} \u2212 {} \u00D7 {} = ?", {int_text(a * b * c), int_text(b), int_text(c)}),
                              static_cast<double>((a * b - b) * c));
    // The dividend is a × b, so dividing by b gives a exactly: 12 ÷ 4 + 5 is 3 + 5 = 8.
    default:
        return typed_question(fill("{} \u00F7 {} + {} = ?", {int_text(a * b), int_text(b), int_text(c)}),
                              static_cast<double>(a + c));
    }
}

Question order_of_magnitude_question(Rng& rng) {
    const std::int64_t a = randint(rng, 18, 62);
    const std::int64_t b = randint(rng, 3, 9);
    const std::int64_t c = randint(rng, 1, 9);
    const double fa = static_cast<double>(a);
    const double fb = static_cast<double>(b);
    // The tenths shown in the prompt are left out here and cannot change the result: 44,9 rounds
    // to 40 just as 44 does, since a whole number below the half stays below it with up to nine
    // tenths more.
    const double t = floor(fa / 10 + 0.5) * 10;
    // For 47,3 × 6 the first factor becomes 50 and the answer is 300, against 3000 and 30, one
    // power of ten away on each side.
    return multiple_choice_question(
        rng, fill("Quel est l'ordre de grandeur de {} \u00D7 {} ?", {fr(static_cast<double>(c) / 10 + fa), int_text(b)}),
        int_text(to_int(fb * t)), {int_text(to_int(fb * t * 10)), int_text(to_int(floor(fb * t / 10 + 0.5)))});
}

Question read_fraction_question(Rng& rng) {
    static constexpr std::int64_t DENOMINATORS[] = {2, 3, 4, 5, 6, 8, 10};
    const std::int64_t d = pick(rng, DENOMINATORS);
    const std::int64_t n = randint(rng, 1, d - 1);
    // This start value serves the denominator 10, which has no case below. A denominator added to
    // the list without its own case would be read as tenths.
    std::string_view part = "dixièmes";
    switch (d) {
    case 2: part = "demis"; break;
    case 3: part = "tiers"; break;
    case 4: part = "quarts"; break;
    case 5: part = "cinquièmes"; break;
    case 6: part = "sixièmes"; break;
    case 8: part = "huitièmes"; break;
    default: break;
    }
    // The plural part name also for one part ("1 quarts"), and "n sur n" as the last distractor.
    return multiple_choice_question(rng, fill("Comment lit-on {}/{} ?", {int_text(n), int_text(d)}),
                                    fill("{} {}", {int_text(n), part}),
                                    {fill("{} {}", {int_text(d), part}), fill("{} sur {0}", {int_text(n)})},
                                    figure_json("FractionDisc", fraction_disc_props(n, d)));
}

Question fraction_as_decimal_question(Rng& rng) {
    static constexpr std::pair<std::string_view, std::string_view> ROWS[] = {
        {"1/2", "0,5"}, {"1/4", "0,25"}, {"3/4", "0,75"}, {"1/10", "0,1"}, {"1/5", "0,2"}, {"1/100", "0,01"}};
    const auto& row = pick(rng, ROWS);
    std::vector<std::string> decimals;
    // The list holds every decimal of the table, the right one included, so
    // multiple_choice_question has to cope with a distractor equal to the answer.
    for (const auto& [fraction, decimal] : ROWS) decimals.emplace_back(decimal);
    return multiple_choice_question(rng, fill("{} vaut, en écriture décimale :", {row.first}), std::string(row.second),
                                    decimals);
}

Question equal_fractions_question(Rng& rng) {
    const std::int64_t a = randint(rng, 1, 6);
    const std::int64_t b = randint(rng, 1, 6);
    const std::int64_t c = randint(rng, 2, 5);
    // For a = 2, b = 3 and c = 4 the prompt is 2/5 = … /20 and the answer 8. The wrong answers are
    // 6, where the multiplier is added to the numerator, and 9, one too many.
    return multiple_choice_question(rng, fill("{}/{} = \u2026 /{}", {int_text(a), int_text(a + b), int_text((a + b) * c)}),
                                    int_text(a * c), {int_text(a + c), int_text(a * c + 1)});
}

Question simplify_fraction_question(Rng& rng) {
    const std::int64_t a = randint(rng, 1, 8);
    const std::int64_t b = randint(rng, 1, 8);
    const std::int64_t c = randint(rng, 2, 6);
    // Each wrong answer divides only one of the two terms: for 8/20, built from 2/5 and 4, they
    // are 8/5 and 2/20.
    return multiple_choice_question(rng, fill("Simplifie {}/{} :", {int_text(a * c), int_text((a + b) * c)}),
                                    fraction_text(a, a + b),
                                    {fraction_text(a * c, a + b),
                                     fraction_text(a, (a + b) * c)});
}

Question compare_fractions_6e_question(Rng& rng) {
    static constexpr std::int64_t DENOMINATORS[] = {4, 5, 6, 8, 10};
    const std::int64_t d = pick(rng, DENOMINATORS);
    const std::int64_t a = randint(rng, 1, d - 1);
    const std::int64_t b = randint(rng, 1, d - 1);
    const double s = rng.next_f64();
    if (s < 0.6) {
        // With a common denominator the numerators decide, so no division is needed. They are
        // drawn independently and can be equal, which gives "=".
        const std::string answer = comparison_sign(static_cast<double>(a), static_cast<double>(b));
        // The pattern mixes automatic and numbered places: {1} shows the denominator a second time
        // without another argument. std::format rejects such a mix, so fill cannot simply be
        // replaced by it.
        return multiple_choice_question(rng, fill("{}/{} \u2026 {}/{1}", {int_text(a), int_text(d), int_text(b)}), answer,
                                        SIGNS,
                                        figure_json("FractionDisc", fraction_disc_props(a, d),
                                                    fill("À gauche, {}/{}", {int_text(a), int_text(d)})));
    }
    // Same numerator, the second denominator twice the first: always ">".
    const double fa = static_cast<double>(a);
    const double fd = static_cast<double>(d);
    const std::string answer = fa / (2 * fd) > fa / fd ? "<" : ">";
    return multiple_choice_question(rng, fill("{}/{} \u2026 {0}/{2}", {int_text(a), int_text(d), int_text(2 * d)}), answer,
                                    SIGNS);
}

Question fraction_of_quantity_6e_question(Rng& rng) {
    static constexpr std::int64_t DENOMINATORS[] = {2, 3, 4, 5};
    return fraction_of_quantity_question(rng, DENOMINATORS, 20);
}

Question add_fractions_6e_question(Rng& rng) {
    static constexpr std::int64_t DENOMINATORS[] = {4, 5, 6, 7, 8, 9, 10};
    const std::int64_t d = pick(rng, DENOMINATORS);
    const std::int64_t a = randint(rng, 1, d - 2);
    // The bound d − a keeps the sum at or below one whole. For d = 7, a = 2 and b = 3 the answer
    // is 5/7, against 5/14, where the denominators are added too, and 6/7, where the numerators
    // are multiplied.
    const std::int64_t b = randint(rng, 1, d - a);
    return multiple_choice_question(rng, fill("{}/{} + {}/{1} = ?", {int_text(a), int_text(d), int_text(b)}),
                                    fraction_text(a + b, d),
                                    {fraction_text(a + b, 2 * d),
                                     fraction_text(a * b, d)});
}

Question multiples_and_divisors_question(Rng& rng) {
    const std::int64_t a = randint(rng, 3, 9);
    const std::int64_t b = randint(rng, 2, 9);
    const double s = rng.next_f64();
    // The number in the prompt is built as a × b, so the statement is true each time and "faux" is
    // the only distractor.
    if (s < 0.5)
        return multiple_choice_question(rng, fill("{} est un multiple de {}. Vrai ou faux ?", {int_text(a * b), int_text(a)}),
                                        "vrai", {"faux"});
    // The first distractor must not divide a × b either: a + 1 does exactly when it divides b
    // (b = a + 1, or a = 3 and b = 8), and a + 2 then never does.
    const std::int64_t near = (a * b) % (a + 1) == 0 ? a + 2 : a + 1;
    // For 4 × 6 the choices are 4, 5 and 25. The last can never divide the number, being larger
    // than it.
    return multiple_choice_question(rng, fill("Lequel est un diviseur de {} ?", {int_text(a * b)}), int_text(a),
                                    {int_text(near), int_text(a * b + 1)});
}

Question divisibility_question(Rng& rng) {
    static constexpr std::int64_t DIVISORS[] = {2, 3, 5, 9};
    // Nothing steers n towards a multiple, so "yes" is rarer for larger divisors: 100 of the 900
    // values are divisible by 9.
    const std::int64_t n = randint(rng, 100, 999);
    const std::int64_t k = pick(rng, DIVISORS);
    const bool yes = n % k == 0;
    return yes_no_question(rng, fill("{} est-il divisible par {} ?", {int_text(n), int_text(k)}), yes);
}

Question parity_of_sum_question(Rng& rng) {
    const std::int64_t a = randint(rng, 11, 99);
    const std::int64_t b = randint(rng, 11, 99);
    const bool odd = (a + b) % 2 != 0;
    return two_word_question(rng, fill("{} + {} : le résultat est\u2026", {int_text(a), int_text(b)}),
                             odd ? "impair" : "pair", odd ? "pair" : "impair");
}

// The unit price comes first and the total follows from it, so the division the pupil makes is
// exact: 4 objects at 7 € are shown as 28 €.
Question proportionality_coefficient_question(Rng& rng) {
    const std::int64_t u = randint(rng, 2, 12);
    const std::int64_t k = randint(rng, 3, 9);
    return typed_question(fill("{} objets identiques coûtent {} €. Quel est le prix d'un objet, en euros ?",
                               {int_text(k), int_text(u * k)}),
                          static_cast<double>(u));
}

Question unit_rate_question(Rng& rng) {
    const std::int64_t u = randint(rng, 2, 9);
    const std::int64_t k = randint(rng, 3, 8);
    // The second quantity is drawn independently of the first and may equal it. With 3 € per kg, 5
    // kg cost 15 € and 8 kg cost 24 €.
    const std::int64_t m = randint(rng, 2, 12);
    return typed_question(fill("{} kg coûtent {} €. Combien coûtent {} kg, en euros ?",
                               {int_text(k), int_text(u * k), int_text(m)}),
                          static_cast<double>(u * m));
}

Question percentage_6e_question(Rng& rng) {
    static constexpr std::int64_t PERCENTS[] = {10, 20, 25, 50, 75};
    return percentage_of_question(rng, PERCENTS, 20);
}

Question scale_6e_question(Rng& rng) {
    static constexpr std::int64_t SCALES[] = {100, 200, 500};
    const std::int64_t s = pick(rng, SCALES);
    const std::int64_t c = randint(rng, 2, 9);
    return typed_question(fill("Sur un plan à l'échelle 1/{}, un mur mesure {} cm. Quelle est sa longueur réelle, en mètres ?",
                               {int_text(s), int_text(c)}),
                          static_cast<double>(s * c) / 100);
}

Question speed_question(Rng& rng) {
    static constexpr std::int64_t SPEEDS[] = {40, 50, 60, 80, 90, 100};
    const std::int64_t v = pick(rng, SPEEDS);
    // A whole number of hours makes the distance whole, and the second prompt can then ask for the
    // speed back: 90 km/h for 4 h gives 360 km.
    const std::int64_t h = randint(rng, 2, 5);
    if (rng.next_f64() < 0.5)
        return typed_question(fill("Une voiture roule à {} km/h pendant {} h. Quelle distance parcourt-elle, en km ?",
                                   {int_text(v), int_text(h)}),
                              static_cast<double>(v * h));
    return typed_question(fill("Une voiture parcourt {} km en {} h. Quelle est sa vitesse, en km/h ?",
                               {int_text(v * h), int_text(h)}),
                          static_cast<double>(v));
}

Question mean_6e_question(Rng& rng) {
    static constexpr std::int64_t COUNTS[] = {2, 4, 5};
    return mean_question(rng, COUNTS, 4, 20);
}

Question convert_lengths_question(Rng& rng) { return decimal_unit_conversion_question(rng, LENGTH_UNITS); }
Question convert_masses_question(Rng& rng) { return decimal_unit_conversion_question(rng, MASS_UNITS); }
Question convert_capacities_question(Rng& rng) { return decimal_unit_conversion_question(rng, CAPACITY_UNITS); }

Question polygon_perimeter_question(Rng& rng) { return shapes::rectangle_perimeter(rng, 20, 19, 0.4); }

Question circle_perimeter_6e_question(Rng& rng) {
    const std::int64_t r = randint(rng, 2, 20);
    const double radius = static_cast<double>(r);
    const double p = floor(6.28 * radius * 100 + 0.5) / 100;
    // For r = 5 the answer is 31,4. The wrong answers are 15,7, where the radius stands in for the
    // diameter, and 62,8, which is twice the perimeter.
    return multiple_choice_question(rng, fill("Périmètre d'un cercle de rayon {} cm (π ≈ 3,14), en cm :", {int_text(r)}),
                                    fr(p), {fr(floor(radius * 3.14 * 100 + 0.5) / 100), fr(p + p)});
}

Question rectangle_area_6e_question(Rng& rng) { return shapes::rectangle_area(rng, 20, 19, 0.35); }

Question triangle_height_area_question(Rng& rng) { return shapes::triangle_area(rng, 15); }

Question convert_areas_question(Rng& rng) { return unit_conversion_question(rng, AREA_UNITS); }

Question cuboid_volume_question(Rng& rng) {
    const std::int64_t a = randint(rng, 2, 12);
    const std::int64_t b = randint(rng, 2, 10);
    const std::int64_t c = randint(rng, 2, 8);
    // All three sides are drawn before this choice, so a cube uses as many draws as a cuboid. It
    // takes the third side as its edge: 5, 4 and 3 give a cuboid of 60 or a cube of 27.
    const bool cube = rng.next_f64() < 0.3;
    json::Value solid = kind_figure("Solid", cube ? "cube" : "cuboid");
    if (cube)
        return typed_question(fill("Quel est le volume d'un cube d'arête {} cm, en cm\u00B3 ?", {int_text(c)}),
                              static_cast<double>(c * c * c), std::move(solid));
    return typed_question(fill("Volume d'un pavé droit {} cm \u00D7 {} cm \u00D7 {} cm, en cm\u00B3 :",
                               {int_text(a), int_text(b), int_text(c)}),
                          static_cast<double>(a * b * c), std::move(solid));
}

Question convert_volumes_6e_question(Rng& rng) { return unit_conversion_question(rng, VOLUME_UNITS_6E); }

Question convert_durations_question(Rng& rng) {
    static constexpr std::int64_t MINUTES[] = {5, 10, 15, 20, 30, 40, 45};
    // The hours are drawn even when the seconds prompt leaves them out, so both prompts use the
    // same number of draws. With 2 and 15 the answers are 135 minutes or 900 seconds.
    const std::int64_t h = randint(rng, 1, 5);
    const std::int64_t m = pick(rng, MINUTES);
    if (rng.next_f64() < 0.5)
        return typed_question(fill("{} h {} min = \u2026 minutes", {int_text(h), int_text(m)}),
                              static_cast<double>(60 * h + m));
    return typed_question(fill("{} min = \u2026 secondes", {int_text(m)}), static_cast<double>(60 * m));
}

Question elapsed_time_question(Rng& rng) {
    static constexpr std::int64_t MINUTES[] = {5, 10, 20, 25, 40, 45, 50};
    const std::int64_t h = randint(rng, 6, 15);
    const std::int64_t m = pick(rng, MINUTES);
    const std::int64_t d = randint(rng, 40, 240);
    // The end is counted in minutes since midnight. The latest start, 15 h 50, plus 240 minutes
    // gives 19 h 50, so the end stays within the day and e / 60 needs no wrap at 24.
    const std::int64_t e = 60 * h + m + d;
    constexpr std::string_view DURATION = "{} h {:02} min";
    // From 9 h 40, a duration of 95 minutes ends at 11 h 15, and the answer is 1 h 35 min. One
    // wrong answer adds 10 minutes, giving 1 h 45, the other adds an hour, giving 2 h 35. The
    // added minutes wrap without a carry: 1 h 55 becomes 1 h 05.
    return multiple_choice_question(
        rng, fill("De {} h {:02} à {} h {:02}, il s'écoule\u2026", {int_text(h), int_text(m), int_text(e / 60), int_text(e % 60)}),
        fill(DURATION, {int_text(d / 60), int_text(d % 60)}),
        {fill(DURATION, {int_text(d / 60), int_text((d % 60 + 10) % 60)}),
         fill(DURATION, {int_text(d / 60 + 1), int_text(d % 60)})});
}

Question recognize_angle_question(Rng& rng) {
    static constexpr std::int64_t SHOWN[] = {25, 40, 55, 70, 90, 110, 130, 150};
    const bool drawn = rng.next_f64() < 0.5;
    // A drawn angle comes from the short list, where 90 is one value in eight; an angle given in
    // words is any whole degree from 1 to 179. Neither reaches 180, so "plat" is never the answer.
    const std::int64_t a = drawn ? pick(rng, SHOWN) : randint(rng, 1, 179);
    const std::string answer = a < 90 ? "aigu" : a == 90 ? "droit" : "obtus";
    // All four names go in as distractors, the right one among them, as with the decimals in
    // fraction_as_decimal_question.
    const std::vector<std::string> distractors = {"aigu", "droit", "obtus", "plat"};
    if (drawn)
        return multiple_choice_question(rng, "Cet angle est un angle\u2026", answer, distractors, unlabelled_angle(a));
    return multiple_choice_question(rng, fill("Un angle de {}° est un angle\u2026", {int_text(a)}), answer, distractors);
}

}  // namespace vorla::college
