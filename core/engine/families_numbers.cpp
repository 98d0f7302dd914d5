/*
 * Builds question generators for times tables, divisions, quick sums, fractions, number reading
 * and ordering, sequences, and ruler or angle reading. A public function settles its parameters
 * once, then returns a lambda that holds them by value and draws fresh numbers from the Rng on
 * each call. Where a title's number enters the sum, the draws are widened to 128 bits and pass
 * through typed, which picks the form of the answer. Prompt, answer and figure come from the same
 * drawn values, so they agree. The order of the draws is part of the result, and moving one
 * changes the questions.
 */
#include "core/engine/family_generators.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/engine/figure_values.h"
#include "core/engine/numbers.h"
#include "core/engine/texts.h"

namespace vorla::families {

namespace {

// Title numbers may reach the 64-bit limits, so a product or sum that holds one is taken exactly
// in 128 bits and written out in full: the question stays true however large the title's number.
using Wide = __int128;
// The bounds are kept in the wide type, so comparing a 128-bit value with them does not narrow it
// first.
constexpr Wide I64_MIN = std::numeric_limits<std::int64_t>::min();
constexpr Wide I64_MAX = std::numeric_limits<std::int64_t>::max();
constexpr Wide U64_MAX = std::numeric_limits<std::uint64_t>::max();

bool fits_i64(Wide v) { return v >= I64_MIN && v <= I64_MAX; }

std::string text(Wide v) {
    if (fits_i64(v)) return format_int(static_cast<std::int64_t>(v));
    // Negates as an unsigned number, which is defined even for the lowest 128-bit value, where a
    // signed negation would overflow.
    unsigned __int128 u = v < 0 ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
    std::string digits;
    // Digits come out lowest first, so the sign is added last and the string is reversed. Zero
    // would give no digits here, but it fits 64 bits and has already returned.
    for (; u != 0; u /= 10) digits.push_back(static_cast<char>('0' + static_cast<int>(u % 10)));
    if (v < 0) digits.push_back('-');
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// Figure numbers are JSON integers of 64 bits. Those the families draw stay within them even for
// the largest title numbers; anything beyond would be held at the nearest bound.
json::Value num(Wide v) {
    // Negative numbers use the signed form and the others the unsigned one, which reaches twice as
    // far. A sum just past the signed limit is therefore still exact in a figure.
    if (v < 0) return json::integer(static_cast<std::int64_t>(std::max(v, I64_MIN)));
    return json::Value(static_cast<std::uint64_t>(std::min(v, U64_MAX)));
}

// Takes the usual numeric question while the answer fits 64 bits. Past that, for example
// 9223372036854775808, the answer is stored as its full decimal text and no choices are given.
Question typed(std::string prompt, Wide answer, std::optional<json::Value> figure = std::nullopt) {
    if (fits_i64(answer))
        return numeric_question(std::move(prompt), static_cast<std::int64_t>(answer), std::move(figure));
    return Question{std::move(prompt), text(answer), std::nullopt, std::move(figure), false};
}

// Returns the wide type so that the arithmetic done on a draw is in 128 bits from the start.
// Multiplying before widening could overflow.
Wide draw(Rng& rng, std::int64_t lo, std::int64_t hi) { return randint(rng, lo, hi); }

constexpr std::string_view TIMES = " × ";
constexpr std::string_view DIVIDED = " ÷ ";
constexpr std::string_view ASKED = " = ?";

// The multiplier first, then the table.
Question product_question(Wide a, Wide b) {
    return typed(text(a) + std::string(TIMES) + text(b) + std::string(ASKED), a * b);
}

// Takes the divisor and the quotient and shows their product, so there is never a remainder. d
// must not be 0.
Question quotient_question(Wide d, Wide q) {
    return typed(text(d * q) + std::string(DIVIDED) + text(d) + std::string(ASKED), q);
}

json::Value jump_figure(Wide s, Wide e) {
    const Wide span = e >= s ? e - s : s - e;
    // The margin on each side of the jump is a third of its length, rounded, and at least 1. From
    // 4 to 11 the span is 7 and the margin 2, so the line runs from 2 to 13.
    const Wide m = std::max<Wide>(1, saturate_floor<std::int64_t>(static_cast<double>(span) / 3.0 + 0.5));
    const std::string label = std::string(e >= s ? "+" : "−") + " " + text(span);
    // The left end is held at 0, so a jump near the start of the line does not bring in negative
    // numbers.
    return figure_json("NumberLine",
                       json::Object{{"from", num(std::max<Wide>(std::min(s, e) - m, 0))},
                                    {"highlights", json::Array{num(s)}},
                                    {"jump", json::Object{{"from", num(s)}, {"label", label}, {"to", num(e)}}},
                                    {"step", json::integer(1)},
                                    {"to", num(std::max(s, e) + m)},
                                    {"unknown", num(e)}});
}

// The three numbers shown, then the empty place the pupil fills.
json::Value pattern_strip(Wide a, Wide b, Wide c) {
    return figure_json("PatternStrip", json::Object{{"items", json::Array{text(a), text(b), text(c), ""}},
                                                    {"unknownAt", json::integer(3)}});
}

// Shows three terms and asks for the fourth: 12 with a step of −1 shows 12, 11, 10 and expects 9.
Question sequence(Wide first, Wide step) {
    return typed("Continue la suite.", first + 3 * step, pattern_strip(first, first + step, first + 2 * step));
}

std::string join_numbers(std::span<const std::int64_t> numbers) {
    std::string out;
    for (std::int64_t n : numbers) out += (out.empty() ? "" : ", ") + format_int(n);
    return out;
}

// Every value other than 2 and 3 reads as a quarter, which suits FRACTION_PARTS. A new part there
// needs a name here.
std::string_view fraction_name(std::int64_t d) { return d == 2 ? "La moitié" : d == 3 ? "Le tiers" : "Le quart"; }

constexpr std::array<std::int64_t, 3> FRACTION_PARTS = {2, 3, 4};
// 90 is listed twice to give right angles more weight: two entries of nine, beside four acute and
// three obtuse.
constexpr std::array<std::int64_t, 9> ANGLE_DEGREES = {25, 40, 55, 70, 90, 90, 110, 130, 150};
// Lowest place first, so the index is also the power of ten.
constexpr std::array<std::string_view, 4> PLACE_NAMES = {"unités", "dizaines", "centaines", "milliers"};

}  // namespace

// ---- Products and quotients --------------------------------------------------------------------

Generator single_table(std::int64_t table) {
    // The multiplier may be 0 here, while the other table families start at 1.
    return [table](Rng& rng) { return product_question(draw(rng, 0, 10), table); };
}

Generator chosen_tables(std::vector<std::int64_t> tables) {
    // pick needs something to choose from, so an empty list becomes the tables of 2 and 3.
    if (tables.empty()) tables = {2, 3};
    return [tables = std::move(tables)](Rng& rng) {
        const std::int64_t t = pick(rng, tables);
        return product_question(draw(rng, 1, 10), t);
    };
}

Generator tables_up_to(std::int64_t max_table) {
    return [max_table](Rng& rng) {
        // The table is drawn in its own statement, before the multiplier. C++ does not fix the
        // order in which arguments are evaluated, so two draws inside one call could swap.
        const Wide t = draw(rng, 1, max_table);
        return product_question(draw(rng, 1, 10), t);
    };
}

Generator all_tables() {
    return [](Rng& rng) {
        const Wide t = draw(rng, 2, 10);
        return product_question(draw(rng, 1, 10), t);
    };
}

Generator small_products() {
    return [](Rng& rng) {
        const Wide a = draw(rng, 1, 5);
        return product_question(a, draw(rng, 1, 5));
    };
}

Generator multiply_by_tens() {
    return [](Rng& rng) {
        const Wide a = draw(rng, 2, 9);
        // Only the second factor is a multiple of ten, as in 4 × 70 = 280.
        return product_question(a, 10 * draw(rng, 2, 9));
    };
}

Generator division_tables() {
    return [](Rng& rng) {
        const Wide d = draw(rng, 2, 10);
        return quotient_question(d, draw(rng, 1, 10));
    };
}

// Nothing divides by 0: zeros are left out of the list, and a list of nothing else divides by 1.
Generator divide_by_list(std::vector<std::int64_t> divisors) {
    std::erase(divisors, 0);
    if (divisors.empty()) divisors = {1};
    return [divisors = std::move(divisors)](Rng& rng) {
        const Wide d = pick(rng, divisors);
        return quotient_question(d, draw(rng, 1, 10));
    };
}

// The divisor is drawn from 2 up, so it is never 0, even for a largest divisor below 2.
Generator division_up_to(std::int64_t max_divisor, bool missing_term) {
    return [max_divisor, missing_term](Rng& rng) {
        const Wide d = draw(rng, 2, max_divisor);
        const Wide q = draw(rng, 2, 10);
        if (!missing_term) return quotient_question(d, q);
        // Hides either the dividend or the divisor. For 7 and 4 that is "? ÷ 7 = 4", answer 28, or
        // "28 ÷ ? = 4", answer 7. The extra draw is made only for missing terms.
        if (rng.next_f64() < 0.5) return typed("? ÷ " + text(d) + " = " + text(q), d * q);
        return typed(text(d * q) + " ÷ ? = " + text(q), d);
    };
}

// ---- Additions, subtractions, doubles and halves -----------------------------------------------

Generator add_n(std::int64_t k) {
    return [k](Rng& rng) {
        const Wide a = draw(rng, 0, 10);
        std::optional<json::Value> figure;
        // Adding 0 makes no jump, so the question then goes without a figure.
        if (k != 0) figure = jump_figure(a, a + k);
        return typed(text(a) + " + " + text(k) + std::string(ASKED), a + k, std::move(figure));
    };
}

// a is drawn from k to k + 10, which is k plus a draw from 0 to 10: the same draw, with no sum
// beyond the 64-bit range.
Generator subtract_n(std::int64_t k) {
    return [k](Rng& rng) {
        // The answer is the drawn number itself: k = 7 with a draw of 4 asks "11 − 7", answer 4.
        // It thus stays between 0 and 10 whatever k is.
        const Wide a = draw(rng, 0, 10) + k;
        std::optional<json::Value> figure;
        if (k != 0) figure = jump_figure(a, a - k);
        return typed(text(a) + " − " + text(k) + std::string(ASKED), a - k, std::move(figure));
    };
}

Generator complements_to_ten() {
    return [](Rng& rng) {
        const std::int64_t n = randint(rng, 0, 10);
        std::optional<json::Value> figure;
        // With 0 or 10 one of the two parts is empty, so the tokens are left out.
        if (n >= 1 && n <= 9) figure = token_rows(n, 1, false);
        return typed(format_int(n) + " + ? = 10", 10 - n, std::move(figure));
    };
}

Generator doubles() {
    return [](Rng& rng) {
        const std::int64_t n = randint(rng, 1, 20);
        std::optional<json::Value> figure;
        if (n <= 10) figure = token_rows(n, 2, false);
        return typed("Le double de " + format_int(n) + std::string(ASKED), 2 * n, std::move(figure));
    };
}

Generator halves() {
    return [](Rng& rng) {
        // n is the answer and the prompt shows twice that, so the half is always whole.
        const std::int64_t n = randint(rng, 1, 20);
        return typed("La moitié de " + format_int(2 * n) + std::string(ASKED), n);
    };
}

namespace {
// Shared by the two near-double families. With n = 6, an offset of 1 asks "6 + 7" and an offset of
// −1 asks "6 + 5", with the double of 6 as the hint in both.
Generator double_near(std::int64_t offset) {
    return [offset](Rng& rng) {
        const std::int64_t n = randint(rng, 2, 9);
        return typed(format_int(n) + " + " + format_int(n + offset) + " = ? (pense au double de " + format_int(n) + ")",
                     2 * n + offset);
    };
}
}  // namespace

Generator double_plus_one() { return double_near(1); }
Generator double_minus_one() { return double_near(-1); }

// ---- Fractions and sharing ---------------------------------------------------------------------

Generator simple_fractions() {
    return [](Rng& rng) {
        const std::int64_t d = pick(rng, FRACTION_PARTS);
        const std::int64_t k = randint(rng, 1, 6);
        // The total is built from the size of one part, so the fraction comes out whole: d = 4 and
        // k = 5 ask for 1/4 of 20, answer 5.
        return typed("1/" + format_int(d) + " de " + format_int(d * k) + std::string(ASKED), k,
                     figure_json("FractionDisc", fraction_disc_props(1, d)));
    };
}

Generator unit_fractions() {
    return [](Rng& rng) {
        const std::int64_t d = pick(rng, FRACTION_PARTS);
        const std::int64_t k = randint(rng, 1, 10);
        return typed(std::string(fraction_name(d)) + " de " + format_int(d * k) + std::string(ASKED), k,
                     figure_json("FractionDisc", fraction_disc_props(1, d), "Une part sur " + format_int(d)));
    };
}

// Gives 0, 1 or 2, matching the three branches of sharing_prompt and the three stories of each set
// in the counter families.
int story_pick(Rng& rng) { return static_cast<int>(random_index(rng, 3)); }

std::string sharing_prompt(int story, std::int64_t total, std::int64_t groups) {
    const std::string t = format_int(total);
    const std::string g = format_int(groups);
    if (story == 0) return "On partage " + t + " bonbons entre " + g + " enfants. Combien chacun ?";
    // Here groups is the size of a box and the number of boxes is asked. The answer is still total
    // / groups, so callers need not know which story was drawn. Any index other than 0 or 1 takes
    // the last story.
    if (story == 1) return t + " œufs à ranger dans des boîtes de " + g + ". Combien de boîtes ?";
    return t + " joueurs à répartir en " + g + " équipes égales. Combien par équipe ?";
}

Generator division_meaning() {
    return [](Rng& rng) {
        const std::int64_t r = randint(rng, 2, 5);
        const std::int64_t c = randint(rng, 2, 8);
        const int story = story_pick(rng);
        return typed(sharing_prompt(story, r * c, r), c, token_rows(c, r, true));
    };
}

// ---- Reading, comparing and ordering numbers ---------------------------------------------------

Generator compare_numbers(std::int64_t max) {
    return [max](Rng& rng) {
        const std::int64_t a = randint(rng, 0, max);
        // Makes the two numbers equal on purpose in about 15 of 100 questions, since chance alone
        // would seldom do so for a large max. When it does, no second number is drawn.
        const std::int64_t b = rng.next_f64() < 0.15 ? a : randint(rng, 0, max);
        return compare_question(format_int(a) + " … " + format_int(b), a, b);
    };
}

Generator compare_volumes() {
    return [](Rng& rng) {
        const std::int64_t a = randint(rng, 1, 9);
        const std::int64_t b = randint(rng, 1, 9);
        // Equal amounts are shown in two units, such as 4 L and 400 cL, so the pupil has to
        // convert. The comparison still gets the equal litre counts.
        if (a == b) return compare_question(format_int(a) + " L … " + format_int(100 * a) + " cL", a, b);
        return compare_question(format_int(a) + " L … " + format_int(b) + " L", a, b);
    };
}

// Three different numbers need a maximum of at least 3: a smaller one ("jusqu'à 2") is taken as 3,
// so the drawing always ends.
Generator order_numbers(std::int64_t max) {
    const std::int64_t top = std::max<std::int64_t>(max, 3);
    return [top](Rng& rng) {
        std::array<std::int64_t, 3> numbers{};
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const auto taken = [&](std::int64_t n) {
                // Searches only the places already filled, as the rest of the array is still zero.
                return std::find(numbers.begin(), numbers.begin() + i, n) != numbers.begin() + i;
            };
            std::int64_t n = randint(rng, 1, top);
            for (int tries = 0; taken(n) && tries < max_repeats; ++tries) n = randint(rng, 1, top);
            // Past the cap the smallest number not yet taken stands in; one of 1 to 3 always is.
            if (taken(n)) n = 1;
            while (taken(n)) ++n;
            numbers[i] = n;
        }
        // Drawn after the three numbers, which keep their drawn order in the prompt.
        const bool smallest = rng.next_f64() < 0.5;
        const std::int64_t answer = smallest ? *std::min_element(numbers.begin(), numbers.end())
                                             : *std::max_element(numbers.begin(), numbers.end());
        return typed(
            std::string(smallest ? "Le plus petit" : "Le plus grand") + " de : " + join_numbers(numbers) + " ?",
            answer);
    };
}

// Only four places have a name, so a larger maximum still asks about the four lowest places.
Generator place_value(std::int64_t max) {
    return [max](Rng& rng) {
        const std::int64_t n = randint(rng, 10, max);
        const std::string digits = format_int(n);
        const std::size_t places = std::min(digits.size(), PLACE_NAMES.size());
        // k counts places from the units. 472 has three digits, so k goes from 0 to 2, and k = 1
        // asks for the tens digit, 7.
        const auto k = static_cast<std::size_t>(randint(rng, 0, static_cast<std::int64_t>(places) - 1));
        DigitCursor cursor(digits);
        std::optional<int> digit;
        // Reads k + 1 digits and keeps the last. This matches PLACE_NAMES[k] only as long as the
        // cursor starts from the units.
        for (std::size_t i = 0; i <= k; ++i) digit = next_digit(cursor);
        return typed("Dans " + digits + ", quel est le chiffre des " + std::string(PLACE_NAMES[k]) + " ?",
                     digit.value_or(0));
    };
}

Generator decompose_numbers(std::int64_t max, bool recompose) {
    return [max, recompose](Rng& rng) {
        const std::int64_t n = randint(rng, 11, max);
        // Tens are counted over the whole number, not just the tens digit: 347 reads "34 dizaines
        // et ? unités", answer 7.
        if (!recompose) return typed(format_int(n) + " = " + format_int(n / 10) + " dizaines et ? unités", n % 10);
        const std::int64_t h = n % 1000 / 100, t = n % 100 / 10, u = n % 10;
        // The test on max keeps families up to 100 on tens and units, so 100 itself is asked as 10
        // tens and 0 units. With no hundreds digit, 2045 is asked as 204 tens and 5 units.
        if (max >= 101 && n % 1000 >= 100)
            return typed(
                format_int(h) + " centaines, " + format_int(t) + " dizaines et " + format_int(u) + " unités = ?",
                100 * h + 10 * t + u);
        return typed(format_int(n / 10) + " dizaines et " + format_int(u) + " unités = ?", n);
    };
}

Generator hundred_chart() {
    return [](Rng& rng) {
        // The range keeps the line, which reaches two on each side, between 0 and 100.
        const std::int64_t n = randint(rng, 2, 98);
        const bool after = rng.next_f64() < 0.5;
        const std::int64_t answer = after ? n + 1 : n - 1;
        json::Value figure = figure_json("NumberLine", json::Object{{"from", json::integer(n - 2)},
                                                                    {"highlights", json::Array{json::integer(n)}},
                                                                    {"step", json::integer(1)},
                                                                    {"to", json::integer(n + 2)},
                                                                    {"unknown", json::integer(answer)}});
        return typed("Quel nombre vient juste " + std::string(after ? "après " : "avant ") + format_int(n) + " ?",
                     answer, std::move(figure));
    };
}

Generator count_on_and_back() {
    return [](Rng& rng) {
        const std::int64_t n = randint(rng, 2, 96);
        if (rng.next_f64() < 0.5)
            return typed("En comptant en avant : " + format_int(n) + ", " + format_int(n + 1) + ", ?", n + 2);
        // Both directions use the same three numbers: n = 5 shows 5, 6 and expects 7, or shows 7,
        // 6 and expects 5.
        return typed("En comptant à rebours : " + format_int(n + 2) + ", " + format_int(n + 1) + ", ?", n);
    };
}

// A graduation step of 0 marks nothing: no division by it, the line then stays at 0.
Generator number_line_reading(std::int64_t max, std::int64_t step) {
    return [max, step](Rng& rng) {
        const Wide s = step;
        const Wide spans = s == 0 ? 0 : Wide{max} / s;
        // Picks one of the whole steps that fit under max. For max = 100 and step = 10 the index
        // runs from 0 to 9; index 3 gives a line from 30 to 40 with the mark at 35. The clamp
        // keeps the cast to 64 bits exact or at the nearest bound.
        const Wide lo = draw(rng, 0, static_cast<std::int64_t>(std::clamp(spans - 1, I64_MIN, I64_MAX))) * s;
        const Wide mid = lo + s / 2;
        json::Value figure = figure_json("NumberLine",
                                         json::Object{{"from", num(lo)},
                                                      {"highlights", json::Array{num(lo), num(lo + s)}},
                                                      {"step", num(s / 10)},
                                                      {"to", num(lo + s)},
                                                      {"unknown", num(mid)}},
                                         "À mi-chemin entre " + text(lo) + " et " + text(lo + s));
        return typed("Quel nombre est marqué d'un « ? » sur la droite graduée ?", mid, std::move(figure));
    };
}

// ---- Sequences ---------------------------------------------------------------------------------

json::Value sequence_question(std::int64_t a, std::int64_t b, std::int64_t c) { return pattern_strip(a, b, c); }

json::Value jump_question(std::int64_t start, std::int64_t end) { return jump_figure(start, end); }

Generator increasing_sequences() {
    return [](Rng& rng) { return sequence(draw(rng, 1, 40), 1); };
}

Generator decreasing_sequences() {
    // Starting at 10 or more keeps the fourth term at 7 or above.
    return [](Rng& rng) { return sequence(draw(rng, 10, 50), -1); };
}

Generator count_by(std::int64_t step) {
    // Starts on a multiple of the step: a step of 5 with a draw of 3 shows 15, 20, 25 and expects
    // 30.
    return [step](Rng& rng) { return sequence(draw(rng, 0, 10) * step, step); };
}

// A step of 0 is the constant sequence of 0 (as counting by 0 is), with no division by it.
Generator number_sequences(std::vector<std::int64_t> steps, std::int64_t max) {
    if (steps.empty()) steps = {1};
    return [steps = std::move(steps), max](Rng& rng) {
        const Wide s = pick(rng, steps);
        // Leaves room for the three steps after the first term. With max = 30 and s = 5, q is 3,
        // so the latest start is 15 and the answer 30.
        const Wide q = s == 0 ? 0 : (Wide{max} - 3 * s) / s;
        // A max too small for four terms still allows a start of 0 or of one step, so the answer
        // can then go past max.
        const Wide k = draw(rng, 0, static_cast<std::int64_t>(std::clamp<Wide>(std::max<Wide>(q, 1), 1, I64_MAX)));
        return sequence(k * s, s);
    };
}

// ---- Generators of the fact mixes --------------------------------------------------------------

Generator ruler_reading() {
    return [](Rng& rng) {
        const std::int64_t length = randint(rng, 2, 10);
        json::Array marks;
        // Only the even graduations are highlighted, so an odd length such as 7 has to be read
        // between two of them.
        for (int m = 0; m <= 12; m += 2) marks.push_back(json::integer(m));
        json::Value figure =
            figure_json("NumberLine",
                        json::Object{{"bar", json::Object{{"from", json::integer(0)}, {"to", json::integer(length)}}},
                                     {"from", json::integer(0)},
                                     {"highlights", std::move(marks)},
                                     {"step", json::integer(1)},
                                     {"to", json::integer(12)}},
                        "Règle graduée en centimètres");
        return typed("Combien mesure cet objet ? (en cm)", length, std::move(figure));
    };
}

Generator angle_kinds() {
    return [](Rng& rng) {
        const std::int64_t a = pick(rng, ANGLE_DEGREES);
        // Only exactly 90 counts as a right angle, and the nearest other values in the table are
        // 70 and 110.
        std::string answer = a < 90 ? "aigu" : a == 90 ? "droit" : "obtus";
        return fixed_choice_question("Cet angle est…", std::move(answer), {"aigu", "droit", "obtus"},
                                     unlabelled_angle(a));
    };
}

}  // namespace vorla::families
