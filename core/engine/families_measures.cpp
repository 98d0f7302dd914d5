// Families of written calculation, word problems with counters, estimation, measures, shapes,
// grid positions and picture patterns. Every draw is made in the order the family's questions
// depend on: the same Rng state and parameters always give the same question.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/engine/family_generators.h"
#include "core/engine/figure_values.h"
#include "core/engine/numbers.h"
#include "core/engine/figure_lessons.h"

namespace vorla::families {

namespace {

using i64 = std::int64_t;

constexpr std::string_view PLUS = "+";
// U+2212, the true minus sign, not the ASCII hyphen. Prompts, column figures and the comparison in
// four_operations share this one constant, so a hyphen typed elsewhere would neither match it nor
// look the same.
constexpr std::string_view MINUS = "\u2212";
constexpr std::string_view TIMES = "\u00d7";
constexpr std::string_view DIVIDED = "\u00f7";

// kind goes into the figure and name is the French text used for both the answer and the choices.
// A sides value of 0 belongs to the circle, which polygon_sides therefore never asks to count.
struct PlaneFigure {
    std::string_view kind;
    std::string_view name;
    i64 sides;
};

constexpr std::array<PlaneFigure, 7> PLANE_FIGURES = {{
    {"square", "un carré", 4},
    {"rectangle", "un rectangle", 4},
    {"triangle", "un triangle", 3},
    {"circle", "un cercle", 0},
    {"pentagon", "un pentagone", 5},
    {"hexagon", "un hexagone", 6},
    {"rhombus", "un losange", 4},
}};

// picture_sequences takes one pair and uses both symbols as the two choices, so the symbols within
// a pair must differ.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> PATTERN_SYMBOLS = {{
    {"★", "●"},
    {"▲", "■"},
    {"♥", "♣"},
    {"◯", "✕"},
}};

constexpr std::array<std::string_view, 5> COUNTING_TOKENS = {"🍎", "⭐", "🔵", "🐟", "🌸"};
constexpr std::array<std::string_view, 5> GRID_COLUMNS = {"A", "B", "C", "D", "E"};
constexpr std::array<std::string_view, 4> OPERATIONS = {PLUS, MINUS, TIMES, DIVIDED};
constexpr std::array<std::string_view, 3> LENGTH_CONVERSIONS = {"m-cm", "cm-mm", "km-m"};
// Units digits for numbers to be rounded. They stay clear of 5, so the nearest ten is plain to
// see: 41 and 42 go down to 40, 48 and 49 go up to 50.
constexpr std::array<i64, 4> ESTIMATE_UNITS = {1, 2, 8, 9};
// 1 is in neither this list nor COMPOSITES, since it is neither prime nor composite.
constexpr std::array<i64, 10> PRIMES = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29};
constexpr std::array<i64, 15> COMPOSITES = {4, 6, 8, 9, 10, 12, 14, 15, 16, 18, 20, 21, 22, 24, 25};

// Each story is the text around its two numbers.
struct StoryText {
    // An empty before lets the first number open the sentence, as in "4 enfants jouent." The views
    // point at string literals, so they stay valid for the whole program.
    std::string_view before, between, after;
};
using StorySet = std::array<StoryText, 3>;

constexpr StorySet ADDITION_STORIES = {{
    {"Tu as ", " billes. On t'en donne ", ". Combien de billes as-tu ?"},
    {"Il y a ", " pommes dans le panier et ", " sur la table. Combien de pommes en tout ?"},
    {"", " enfants jouent. ", " enfants arrivent. Combien d'enfants maintenant ?"},
}};
constexpr StorySet SUBTRACTION_STORIES = {{
    {"Tu as ", " bonbons. Tu en manges ", ". Combien en reste-t-il ?"},
    {"Il y a ", " oiseaux sur le fil. ", " s'envolent. Combien en reste-t-il ?"},
    {"Un livre a ", " pages. Tu en as lu ", ". Combien de pages restent ?"},
}};
// The first number is the count of groups and the second the size of each one. Callers must keep
// that order, because the product would hide a swap while the figure would no longer match the
// story.
constexpr StorySet GROUPING_STORIES = {{
    {"", " paquets de ", " gâteaux. Combien de gâteaux en tout ?"},
    {"", " boîtes avec ", " crayons chacune. Combien de crayons en tout ?"},
    {"", " vases avec ", " fleurs chacun. Combien de fleurs en tout ?"},
}};

// Joins the three texts around the two numbers. Addition story 0 with 5 and 3 gives "Tu as 5
// billes. On t'en donne 3. Combien de billes as-tu ?".
std::string story_prompt(const StorySet& stories, int story, i64 first, i64 second) {
    // An index outside 0 to 2 takes the nearest story instead of reading past the array. Adding a
    // fourth story means changing this bound, the size of StorySet and the range of story_pick.
    const StoryText& s = stories[static_cast<std::size_t>(std::clamp(story, 0, 2))];
    std::string t(s.before);
    t += format_int(first);
    t += s.between;
    t += format_int(second);
    t += s.after;
    return t;
}

std::string addition_story_prompt(int story, i64 first, i64 second) {
    return story_prompt(ADDITION_STORIES, story, first, second);
}
std::string subtraction_story_prompt(int story, i64 start, i64 taken) {
    return story_prompt(SUBTRACTION_STORIES, story, start, taken);
}
std::string grouping_prompt(int story, i64 groups, i64 per_group) {
    return story_prompt(GROUPING_STORIES, story, groups, per_group);
}

// "a op b"
std::string expression(i64 a, std::string_view op, i64 b) {
    return format_int(a) + " " + std::string(op) + " " + format_int(b);
}

std::string operation_prompt(i64 a, std::string_view op, i64 b) { return expression(a, op, b) + " = ?"; }

// "a op ? = result"
std::string gap_prompt(i64 a, std::string_view op, i64 result) {
    return format_int(a) + " " + std::string(op) + " ? = " + format_int(result);
}

// Two groups side by side, one for each term, so counting all the tokens gives the sum.
json::Value addition_tokens(i64 a, i64 b) { return figure_json("TokenGroups", props({{"groups", ints({a, b})}})); }

// A single group of start tokens with taken of them crossed out. The tokens left uncrossed are the
// answer, so taken must not exceed start.
json::Value subtraction_tokens(i64 start, i64 taken) {
    return figure_json("TokenGroups", props({{"crossed", json::integer(taken)}, {"groups", ints({start})}}));
}

// The numbers of a step family stay small enough that eighteen steps fit 64 bits; titles only
// give 10 and 100.
i64 bounded_step(i64 step) {
    // Dividing by 20 rather than 18 leaves room to spare for the largest result, (9 + 9) steps in
    // tens_add_subtract, and for the bound 9 * t - 1 in ten_more_ten_less.
    constexpr i64 limit = std::numeric_limits<i64>::max() / 20;
    return std::clamp(step, -limit, limit);
}

// Only the unset mode uses up a draw. A fixed mode leaves the Rng where it was, so the same state
// gives different numbers under the two kinds of mode.
bool carry_for(CarryMode mode, Rng& rng) {
    if (mode == CarryMode::unset) return next_f64(rng) < 0.5;
    return mode == CarryMode::with_carries;
}

// A units borrow: the units digit to take away is larger.
bool borrows(i64 m, i64 s) { return m % 10 < s % 10; }

// Two numbers of `digits` digits whose sum keeps that many digits, with or without a column
// that makes a carry. The fallback pairs have two digits whatever the digit count.
std::pair<i64, i64> addition_pair(std::uint32_t digits, bool carry, Rng& rng) {
    // Titles ask for 2 to 4 digits; other counts are taken as the nearest of 1 to 18, the widest
    // whose sums still fit.
    const int d = static_cast<int>(std::clamp<std::uint32_t>(digits, 1, 18));
    // For two digits the range is 10 to 99. For one digit it is 1 to 9, where a carry would make
    // the sum too long, so asking for one ends at the fallback pair.
    const i64 lo = power_of_ten(d - 1);
    const i64 hi = power_of_ten(d) - 1;
    // Draws pairs until one fits the request and gives up after 60 tries, so the loop ends
    // whatever the Rng yields. Each rejected pair still uses two draws, which moves every later
    // draw of the series.
    for (int attempt = 0; attempt < 60; ++attempt) {
        const i64 a = randint(rng, lo, hi);
        // The max keeps the range from turning upside down when a is large. With a = 95, hi - a is
        // 4, so b becomes 10, and the sum of 105 is then rejected on the next line.
        const i64 b = randint(rng, lo, std::max(lo, hi - a));
        if (a + b > hi) continue;
        bool has_carry = false;
        // Adds the digits column by column without passing the carry on. That is enough: a carried
        // 1 can only matter after some lower column has already reached 10, and that column has
        // set the flag.
        for (i64 x = a, y = b; x > 0 || y > 0; x /= 10, y /= 10)
            if (x % 10 + y % 10 >= 10) has_carry = true;
        if (has_carry == carry) return {a, b};
    }
    // 8 + 7 makes a carry in 58 + 27, while no column of 32 + 45 reaches 10, so the fallback keeps
    // the promise about carries.
    return carry ? std::pair<i64, i64>{58, 27} : std::pair<i64, i64>{32, 45};
}

// "k + ? = s", answer s - k.
Question addition_gap(Rng& rng, i64 max) {
    const i64 s = randint(rng, 2, max);
    const i64 k = randint(rng, 0, s);
    return numeric_question(gap_prompt(k, PLUS, s), s - k);
}

// "s − ? = (s - k)", answer k.
Question subtraction_gap(Rng& rng, i64 max) {
    const i64 s = randint(rng, 2, max);
    const i64 k = randint(rng, 1, s);
    return numeric_question(gap_prompt(s, MINUS, s - k), k);
}

// The second term is limited to what the first leaves, so the sum stays within max: for max = 20
// and a = 14, b is at most 6.
Question addition_within(Rng& rng, i64 max) {
    const i64 a = randint(rng, 0, max);
    const i64 b = randint(rng, 0, std::max<i64>(max - a, 0));
    return numeric_question(operation_prompt(a, PLUS, b), a + b);
}

// b goes no higher than a, so the result is never negative, though it is 0 when the two are equal.
Question subtraction_within(Rng& rng, i64 max) {
    const i64 a = randint(rng, 1, max);
    const i64 b = randint(rng, 0, a);
    return numeric_question(operation_prompt(a, MINUS, b), a - b);
}

using MaxQuestion = Question (*)(Rng&, i64);

Generator with_max(i64 max, MaxQuestion question) {
    // Captures by value, since the generator is called after this function has returned.
    return [max, question](Rng& rng) { return question(rng, max); };
}

// The first question when a first draw falls below one half, else the second.
Generator either_with_max(i64 max, MaxQuestion first, MaxQuestion second) {
    // The choosing draw comes before the draws of the question itself. Swapping first and second
    // would therefore change which kind of question a given Rng state produces.
    return [max, first, second](Rng& rng) { return next_f64(rng) < 0.5 ? first(rng, max) : second(rng, max); };
}

// v rounded to its nearest ten, counted in tens (halves up).
i64 tens(i64 v) { return saturate_floor<i64>(static_cast<double>(v) / 10.0 + 0.5); }

// The bounds are in tens, not units: 2 and 9 give numbers from 21 to 99. The rounded value is t
// tens for a unit of 1 or 2 and t + 1 tens for 8 or 9.
i64 estimate_operand(Rng& rng, i64 lo_tens, i64 hi_tens) {
    const i64 t = randint(rng, lo_tens, hi_tens);
    return 10 * t + pick(rng, ESTIMATE_UNITS);
}

// The wrong choices lie spread below and spread above the rounded result, in rising order. spread
// must not be 0, or the three choices would be the same.
Question estimate_question(std::string_view op, i64 left, i64 right, i64 rounded, i64 spread) {
    return fixed_choice_question("Environ combien : " + expression(left, op, right) + " ? (à la dizaine près)",
                                 format_int(rounded),
                                 {format_int(rounded - spread), format_int(rounded), format_int(rounded + spread)});
}

// col_index counts from 0 and row from 1, so index 2 with row 3 is "C3".
std::string grid_cell(std::size_t col_index, i64 row) { return std::string(GRID_COLUMNS[col_index]) + format_int(row); }

}  // namespace

// Returns the answer and two neighbours from the remaining names, turned by a random amount so
// that the answer can stand in any of the three places. It draws j first, then k.
std::vector<std::string> choices_from_others(std::span<const std::string_view> names, std::string_view answer,
                                             Rng& rng) {
    std::vector<std::string_view> others;
    for (std::string_view n : names)
        if (n != answer) others.push_back(n);
    const i64 m = static_cast<i64>(others.size());
    const i64 j = randint(rng, 0, m - 1);
    const i64 k = randint(rng, 0, 2);
    // With the family tables there are always two others; a shorter list gives fewer choices
    // rather than a repeated one.
    std::vector<std::string> choices{std::string(answer)};
    for (i64 step = 0; step < 2 && m > 0; ++step) {
        // The index wraps round the list. For a plane figure there are six others, so j = 5 takes
        // the last one and then the first.
        const std::string_view d = others[static_cast<std::size_t>((j + step) % m)];
        // With a single other name both steps land on it, and this test keeps it from being added
        // twice.
        if (std::find(choices.begin(), choices.end(), d) == choices.end()) choices.emplace_back(d);
    }
    // k is reduced by the real number of choices because a short list may hold fewer than three.
    // With three choices and k = 1, the answer moves from first to last.
    std::rotate(choices.begin(), choices.begin() + static_cast<std::ptrdiff_t>(k % static_cast<i64>(choices.size())),
                choices.end());
    return choices;
}

// ---- Written calculation -------------------------------------------------------------------------

Generator column_addition(std::uint32_t digits, CarryMode carry_mode) {
    return [digits, carry_mode](Rng& rng) {
        const bool carry = carry_for(carry_mode, rng);
        const auto [a, b] = addition_pair(digits, carry, rng);
        return numeric_question(operation_prompt(a, PLUS, b), a + b, column_operation(a, b, PLUS));
    };
}

Generator column_subtraction(CarryMode carry_mode) {
    return [carry_mode](Rng& rng) {
        const bool carry = carry_for(carry_mode, rng);
        // Used when no draw fits. 52 − 27 needs a borrow since 2 is less than 7, and 58 − 23 does
        // not.
        i64 m = carry ? 52 : 58;
        i64 s = carry ? 27 : 23;
        for (int attempt = 0; attempt < 60; ++attempt) {
            // dm starts at 20 so that ds, drawn from 10 to dm - 1, always has room. The difference
            // is thus at least 1 and both numbers have two digits.
            const i64 dm = randint(rng, 20, 99);
            const i64 ds = randint(rng, 10, dm - 1);
            if (borrows(dm, ds) == carry) {
                m = dm;
                s = ds;
                break;
            }
        }
        return numeric_question(operation_prompt(m, MINUS, s), m - s, column_operation(m, s, MINUS));
    };
}

Generator column_multiplication(std::int64_t digits) {
    return [digits](Rng& rng) {
        // Every digit count of 2 or less gives a two-digit number and every other count three
        // digits. The largest product is 999 × 9 = 8991.
        const i64 a = digits <= 2 ? randint(rng, 10, 99) : randint(rng, 100, 999);
        const i64 b = randint(rng, 2, 9);
        return numeric_question(operation_prompt(a, TIMES, b), a * b, column_operation(a, b, TIMES));
    };
}

// Reuses the pairs of the written addition but hides the second term: 58 and 27 become "58 + ? =
// 85", answer 27. There is no column figure, since it would show the hidden number.
Generator column_addition_gap() {
    return [](Rng& rng) {
        const bool carry = next_f64(rng) < 0.5;
        const auto [a, b] = addition_pair(2, carry, rng);
        return numeric_question(gap_prompt(a, PLUS, a + b), b);
    };
}

Generator add_subtract_digits(bool several_digits, bool subtract) {
    return [several_digits, subtract](Rng& rng) {
        // With several digits the largest sum is 899 + 99 = 998, so it keeps three digits. Both
        // numbers are drawn before subtract is looked at, so it does not change the draws.
        const i64 a = several_digits ? randint(rng, 100, 899) : randint(rng, 2, 9);
        const i64 b = several_digits ? randint(rng, 10, 99) : randint(rng, 1, 9);
        if (subtract) {
            // In the one-digit case b may be larger than a, so the two are put in order first.
            // Drawing 3 and 8 gives 8 − 3, and equal numbers give 0.
            const i64 big = std::max(a, b), small = std::min(a, b);
            return numeric_question(operation_prompt(big, MINUS, small), big - small);
        }
        return numeric_question(operation_prompt(a, PLUS, b), a + b);
    };
}

Generator two_digit_subtraction(bool one_digit, bool carry) {
    return [one_digit, carry](Rng& rng) {
        // The fallback pairs cover the four cases: 42 − 7 and 42 − 17 need a borrow, 58 − 3 and 58
        // − 23 do not.
        i64 m = carry ? 42 : 58;
        i64 s = one_digit ? (carry ? 7 : 3) : (carry ? 17 : 23);
        for (int attempt = 0; attempt < 40; ++attempt) {
            const i64 dm = randint(rng, 20, 99);
            const i64 ds = one_digit ? randint(rng, 1, 9) : randint(rng, 10, dm - 1);
            // Keeps the first pair whose borrow matches the request. 63 − 28 passes when carry is
            // true because 3 is less than 8; 68 − 23 passes when it is false.
            if (ds < dm && borrows(dm, ds) == carry) {
                m = dm;
                s = ds;
                break;
            }
        }
        return numeric_question(operation_prompt(m, MINUS, s), m - s);
    };
}

Generator four_operations() {
    return [](Rng& rng) {
        // The operation is drawn first, and each branch then draws operands in its own ranges so
        // that the answer stays small and whole.
        const std::string_view op = pick(rng, OPERATIONS);
        if (op == PLUS) {
            const i64 x = randint(rng, 10, 89);
            // x is at most 89, so the upper bound is at least 10 and the sum never goes past 99.
            const i64 y = randint(rng, 2, 99 - x);
            return numeric_question(operation_prompt(x, op, y), x + y);
        }
        if (op == MINUS) {
            const i64 x = randint(rng, 20, 99);
            const i64 y = randint(rng, 2, x - 1);
            return numeric_question(operation_prompt(x, op, y), x - y);
        }
        if (op == TIMES) {
            const i64 x = randint(rng, 2, 9);
            const i64 y = randint(rng, 2, 9);
            return numeric_question(operation_prompt(x, op, y), x * y);
        }
        // Draws the divisor and the quotient and multiplies them for the dividend, so the division
        // has no remainder: y = 6 and q = 7 ask "42 ÷ 6", answer 7.
        const i64 y = randint(rng, 2, 9);
        const i64 q = randint(rng, 2, 9);
        return numeric_question(operation_prompt(y * q, op, y), q);
    };
}

Generator addition_up_to(std::int64_t max) { return with_max(max, addition_within); }

Generator subtraction_up_to(std::int64_t max) { return with_max(max, subtraction_within); }

Generator add_and_subtract(std::int64_t max) { return either_with_max(max, addition_within, subtraction_within); }

Generator missing_term(std::int64_t max, bool subtract, bool add) {
    return [max, subtract, add](Rng& rng) {
        // A draw decides only when both kinds are wanted. With one flag, or with neither, no draw
        // is made here, and neither flag means additions.
        const bool subtraction = subtract && (!add || next_f64(rng) < 0.5);
        return subtraction ? subtraction_gap(rng, max) : addition_gap(rng, max);
    };
}

Generator sum_decompositions(std::int64_t max) {
    return [max](Rng& rng) {
        // s starts at 3 and k stays between 1 and s - 1, so both parts are at least 1. For s = 8
        // and k = 3 the pupil completes "3 + ? = 8" with 5.
        const i64 s = randint(rng, 3, max);
        const i64 k = randint(rng, 1, s - 1);
        return numeric_question(gap_prompt(k, PLUS, s), s - k);
    };
}

Generator difference_decompositions(std::int64_t max) { return with_max(max, subtraction_gap); }

Generator result_decompositions(std::int64_t max) { return either_with_max(max, addition_gap, subtraction_gap); }

Generator ten_more_ten_less(std::int64_t step) {
    const i64 t = bounded_step(step);
    return [t](Rng& rng) {
        // For a step of 10 this draws from 10 to 89: taking ten away never goes below 0 and adding
        // ten stays under 100.
        const i64 b = randint(rng, t, 9 * t - 1);
        if (next_f64(rng) < 0.5) return numeric_question(operation_prompt(b, PLUS, t), b + t);
        return numeric_question(operation_prompt(b, MINUS, t), b - t);
    };
}

Generator tens_add_subtract(std::int64_t step, bool mixed, bool subtract) {
    const i64 t = bounded_step(step);
    return [t, mixed, subtract](Rng& rng) {
        const bool sub = mixed ? next_f64(rng) < 0.5 : subtract;
        const i64 k = randint(rng, 1, 9);
        // When subtracting, e is capped at k so the result is not negative, though it can be 0.
        // With t = 10, k = 7 and e = 3 the question is "70 − 30" and the answer 40.
        const i64 e = sub ? randint(rng, 1, k) : randint(rng, 1, 9);
        if (sub) return numeric_question(operation_prompt(k * t, MINUS, e * t), (k - e) * t);
        return numeric_question(operation_prompt(k * t, PLUS, e * t), (k + e) * t);
    };
}

Generator divide_by(std::int64_t divisor) {
    // 0 ÷ 0 has no answer: a divisor of 0 is asked as 1. A divisor so large that ten times it
    // leaves 64 bits draws only the quotients whose product still fits.
    const i64 n = divisor == 0 ? 1 : divisor;
    // Counts down from 10 until most * n fits. A divisor of 7 stays at 10, while 2 to the power 62
    // ends at 1, as even twice that value overflows. product only serves the overflow test.
    i64 most = 10;
    i64 product = 0;
    while (most > 1 && __builtin_mul_overflow(most, n, &product)) --most;
    return [n, most](Rng& rng) {
        const i64 q = randint(rng, 1, most);
        return numeric_question(operation_prompt(q * n, DIVIDED, n), q);
    };
}

// Both factors start at 2, so neither 0 nor 1 makes the gap trivial, and with a nonzero first
// factor only one number fills it.
Generator multiplication_gaps(bool up_to_five) {
    const i64 m = up_to_five ? 5 : 9;
    return [m](Rng& rng) {
        const i64 a = randint(rng, 2, m);
        const i64 b = randint(rng, 2, m);
        return numeric_question(gap_prompt(a, TIMES, a * b), b);
    };
}

namespace {
// "a op b = b op ?", answer a.
Question swapped_operands(Rng& rng, std::string_view op) {
    const i64 a = randint(rng, 2, 9);
    const i64 b = randint(rng, 2, 9);
    return numeric_question(expression(a, op, b) + " = " + format_int(b) + " " + std::string(op) + " ?", a);
}
}  // namespace

Generator multiplication_properties() {
    return [](Rng& rng) { return swapped_operands(rng, TIMES); };
}

Generator addition_properties() {
    return [](Rng& rng) { return swapped_operands(rng, PLUS); };
}

Generator digit_value() {
    return [](Rng& rng) {
        // The four digits are all different, so naming a digit in the prompt points to one place
        // only. They run from 1 to 9, so the value asked for is never 0.
        std::array<i64, 4> d{};
        for (std::size_t i = 0; i < d.size(); ++i) {
            // Looks only at the i digits already chosen; the rest of the array still holds its
            // starting zeros.
            const auto taken = [&](i64 v) { return std::find(d.begin(), d.begin() + i, v) != d.begin() + i; };
            i64 v = randint(rng, 1, 9);
            // The cap keeps the draws from going on forever if the Rng keeps giving the same
            // digit.
            for (int tries = 0; taken(v) && tries < max_repeats; ++tries) v = randint(rng, 1, 9);
            // Six digits at least are free, so the draws above end long before the cap; past
            // it the next free digit is taken.
            while (taken(v)) v = v % 9 + 1;
            d[i] = v;
        }
        const auto i = static_cast<std::size_t>(randint(rng, 0, 3));
        const i64 number = 1000 * d[0] + 100 * d[1] + 10 * d[2] + d[3];
        // Position 0 is the thousands, so the power of ten falls as i rises: in 4729 with i = 1,
        // the digit 7 is worth 7 × 100 = 700.
        return numeric_question("Dans " + format_int(number) + ", que vaut le chiffre " + format_int(d[i]) + " ?",
                                d[i] * power_of_ten(3 - static_cast<int>(i)));
    };
}

Generator repeated_addition(std::int64_t max) {
    return [max](Rng& rng) {
        // Capping a at a third of max guarantees that three terms fit, which keeps the range of b
        // from being empty. The range begins at 2, so max must be at least 6.
        const i64 a = randint(rng, 2, std::min<i64>(max / 3, 9));
        // Bounds the number of terms so that the total stays within max. With max = 30 and a = 9,
        // 30 / 9 is 3, so the sum is 9 + 9 + 9 = 27.
        const i64 b = randint(rng, 3, std::min<i64>(max / a, 5));
        std::string prompt;
        for (i64 i = 0; i < b; ++i) {
            if (i > 0) prompt += " + ";
            prompt += format_int(a);
        }
        prompt += " = ?";
        return numeric_question(std::move(prompt), a * b, token_rows(a, b, true));
    };
}

// ---- Word problems with counters -----------------------------------------------------------------

Generator addition_meaning() {
    return [](Rng& rng) {
        const i64 a = randint(rng, 2, 9);
        const i64 b = randint(rng, 1, 9);
        // The story is drawn after the numbers. Moving this draw up would change the numbers that
        // a given Rng state produces.
        const int story = story_pick(rng);
        return numeric_question(addition_story_prompt(story, a, b), a + b, addition_tokens(a, b));
    };
}

Generator subtraction_meaning() {
    return [](Rng& rng) {
        const i64 a = randint(rng, 5, 15);
        // b stops at a - 1, so at least one object is left and the story never ends with nothing.
        const i64 b = randint(rng, 1, a - 1);
        const int story = story_pick(rng);
        return numeric_question(subtraction_story_prompt(story, a, b), a - b, subtraction_tokens(a, b));
    };
}

Generator add_subtract_meaning() {
    return [](Rng& rng) {
        const i64 a = randint(rng, 3, 15);
        // b is held to a before the operation is known, so the pair works for both stories.
        const i64 b = randint(rng, 1, std::min<i64>(a, 9));
        // Both this draw and the story draw are made before the branch, so addition and
        // subtraction use up the same number of draws.
        const double x = next_f64(rng);
        const int story = story_pick(rng);
        if (x < 0.5) return numeric_question(addition_story_prompt(story, a, b), a + b, addition_tokens(a, b));
        return numeric_question(subtraction_story_prompt(story, a, b), a - b, subtraction_tokens(a, b));
    };
}

Generator multiplication_meaning() {
    return [](Rng& rng) {
        const i64 a = randint(rng, 2, 5);
        const i64 b = randint(rng, 2, 6);
        const int story = story_pick(rng);
        // The group size goes first and the number of groups second, the reverse of the prompt.
        // repeated_addition passes its term and its count of terms in the same order.
        return numeric_question(grouping_prompt(story, a, b), a * b, token_rows(b, a, true));
    };
}

Generator equal_groups(bool sharing) {
    return [sharing](Rng& rng) {
        const i64 a = randint(rng, 2, 5);
        const i64 b = randint(rng, 2, 8);
        const int story = story_pick(rng);
        // The same two numbers serve both directions. For a = 3 and b = 5, sharing asks for 15
        // split among 3, answer 5; otherwise 3 groups of 5 are asked, answer 15.
        if (sharing) return numeric_question(sharing_prompt(story, a * b, a), b, token_rows(b, a, true));
        return numeric_question(grouping_prompt(story, a, b), a * b, token_rows(b, a, true));
    };
}

// Asks the sharing stories without a figure, over up to six groups. The total is built as a * b,
// so the quotient b is exact.
Generator division_sense() {
    return [](Rng& rng) {
        const i64 a = randint(rng, 2, 6);
        const i64 b = randint(rng, 2, 8);
        const int story = story_pick(rng);
        return numeric_question(sharing_prompt(story, a * b, a), b);
    };
}

Generator count_collection(std::int64_t max) {
    return [max](Rng& rng) {
        const std::string_view token = pick(rng, COUNTING_TOKENS);
        const i64 n = randint(rng, 2, max);
        // Only an even number from 10 up splits into two equal rows; the rest stay in one row. 14
        // becomes 2 rows of 7, while 9 and 11 keep a single row.
        const bool one_row = n < 9 || n % 2 != 0;
        json::Value p = props({{"cols", json::integer(one_row ? n : n / 2)},
                               {"rows", json::integer(one_row ? 1 : 2)},
                               {"token", token}});
        return numeric_question("Combien y en a-t-il ?", n, figure_json("TokenGroups", std::move(p)));
    };
}

// ---- Fixed choices and estimations ---------------------------------------------------------------

Generator odd_and_even() {
    return [](Rng& rng) {
        const i64 n = randint(rng, 1, 100);
        std::optional<json::Value> figure;
        // Up to 12, the number is shown as two groups that match when it is even and differ by one
        // when it is odd: 7 gives 4 and 3. Above that no figure is added.
        if (n <= 12) figure = figure_json("TokenGroups", props({{"groups", ints({(n + 1) / 2, n / 2})}}));
        return fixed_choice_question(format_int(n) + " est…", n % 2 != 0 ? "impair" : "pair", {"pair", "impair"},
                                     std::move(figure));
    };
}

Generator prime_or_composite() {
    return [](Rng& rng) {
        const bool prime = next_f64(rng) < 0.5;
        // The kind is decided first, so primes and composites come up equally often although the
        // two lists differ in length.
        const i64 n = prime ? pick(rng, PRIMES) : pick(rng, COMPOSITES);
        return fixed_choice_question(format_int(n) + " est un nombre…", prime ? "premier" : "composé",
                                     {"premier", "composé"});
    };
}

Generator compare_masses() {
    return [](Rng& rng) {
        const i64 k = randint(rng, 1, 5);
        const i64 g = randint(rng, 200, 6000);
        const std::string left = format_int(k) + " kg";
        const std::string right = format_int(g) + " g";
        // Both sides are compared in grams, so 3 kg against 2900 g is 3000 against 2900. The
        // balance is drawn level whichever side is heavier, so it does not give the answer away.
        return compare_question(left + " … " + right, 1000 * k, g,
                                figure_json("Balance", props({{"left", left}, {"right", right}, {"tilt", "even"}})));
    };
}

// compare_lengths: when a = 99, b is 98 and R(1, 20) is not drawn; the next draw of the series
// follows the draw of a directly.
Generator compare_lengths() {
    return [](Rng& rng) {
        if (next_f64(rng) < 0.5) {
            const i64 a = randint(rng, 10, 99);
            const i64 b = a == 99 ? 98 : a + randint(rng, 1, 20);
            return compare_question(format_int(a) + " cm … " + format_int(b) + " cm", a, b);
        }
        const i64 m = randint(rng, 1, 3);
        const i64 c = randint(rng, 10, 350);
        // The metres are turned into centimetres for the comparison only and the prompt keeps both
        // units: 2 m against 150 cm compares 200 with 150.
        return compare_question(format_int(m) + " m … " + format_int(c) + " cm", 100 * m, c);
    };
}

Generator estimate_sums() {
    return [](Rng& rng) {
        const i64 v = estimate_operand(rng, 2, 9);
        const i64 w = estimate_operand(rng, 1, 5);
        // Each term is rounded before adding, as the pupil would do: 48 + 21 becomes 50 + 20 = 70,
        // offered with 50 and 90.
        return estimate_question(PLUS, v, w, 10 * (tens(v) + tens(w)), 20);
    };
}

Generator estimate_differences() {
    return [](Rng& rng) {
        // The first number is at least 51 and the second at most 49, so the difference is
        // positive.
        const i64 v = estimate_operand(rng, 5, 9);
        const i64 w = estimate_operand(rng, 1, 4);
        return estimate_question(MINUS, v, w, 10 * (tens(v) - tens(w)), 20);
    };
}

Generator estimate_products() {
    return [](Rng& rng) {
        const i64 a = randint(rng, 2, 9);
        const i64 v = estimate_operand(rng, 2, 9);
        // A spread of 10 * a is what one ten more or less in the rounded factor changes. For 6 ×
        // 48 the choices are 240, 300 and 360, that is 6 times 40, 50 and 60.
        return estimate_question(TIMES, a, v, 10 * a * tens(v), 10 * a);
    };
}

Generator nearest_ten() {
    return [](Rng& rng) {
        const i64 a = randint(rng, 1, 9);
        // Picks units 1 to 4 or 6 to 9. A unit of 5 would be halfway, and a unit of 0 would
        // already be a ten.
        const i64 lo = next_f64(rng) < 0.5 ? 1 : 6;
        const i64 u = randint(rng, lo, lo + 3);
        // 43 gives 40 and 47 gives 50; with a = 9 and u = 8 the answer is 100.
        return numeric_question(format_int(10 * a + u) + " est proche de… (dizaine)", u < 5 ? 10 * a : 10 * a + 10);
    };
}

// ---- Measures ------------------------------------------------------------------------------------

Generator length_conversion() {
    return [](Rng& rng) {
        const std::string_view kind = pick(rng, LENGTH_CONVERSIONS);
        const i64 a = randint(rng, 1, 9);
        if (kind == "m-cm") return numeric_question(format_int(a) + " m = ? cm", 100 * a);
        if (kind == "cm-mm") return numeric_question(format_int(a) + " cm = ? mm", 10 * a);
        // The last kind is reached by elimination, so a new entry in LENGTH_CONVERSIONS needs its
        // own test above or it would be asked as kilometres.
        return numeric_question(format_int(a) + " km = ? m", 1000 * a);
    };
}

Generator mass_conversion() {
    return [](Rng& rng) {
        // The number is drawn before the direction, so both directions cover the same values, and
        // going from grams always gives a whole number of kilograms.
        const i64 a = randint(rng, 1, 9);
        if (next_f64(rng) < 0.5) return numeric_question(format_int(a) + " kg = ? g", 1000 * a);
        return numeric_question(format_int(1000 * a) + " g = ? kg", a);
    };
}

Generator volume_conversion() {
    return [](Rng& rng) {
        const i64 a = randint(rng, 1, 9);
        if (next_f64(rng) < 0.5) return numeric_question(format_int(a) + " L = ? cL", 100 * a);
        return numeric_question(format_int(a) + " L = ? dL", 10 * a);
    };
}

Generator perimeter() {
    return [](Rng& rng) {
        if (next_f64(rng) < 0.5) {
            const i64 s = randint(rng, 2, 9);
            // Passing no second measure marks the square, where one side is enough.
            return numeric_question("Quel est le périmètre de ce carré ? (en cm)", 4 * s, measured_shape(s, std::nullopt));
        }
        const i64 w = randint(rng, 3, 9);
        // h stays below w, so the rectangle is never a square; w starts at 3 so that h always has
        // a value to take. A 7 by 4 rectangle gives 22.
        const i64 h = randint(rng, 2, w - 1);
        return numeric_question("Quel est le périmètre de ce rectangle ? (en cm)", w + h + w + h, measured_shape(w, h));
    };
}

Generator thermometer_reading() {
    return [](Rng& rng) {
        // Gives multiples of 5 from −10 to 35, so answers can be negative.
        const i64 t = 5 * randint(rng, -2, 7);
        return numeric_question("Quelle température indique le thermomètre ? (en °C)", t,
                                figure_json("Thermometer", props({{"celsius", json::integer(t)}, {"unknown", true}})));
    };
}

// ---- Shapes, grid and patterns -------------------------------------------------------------------

Generator solid_names() {
    return [](Rng& rng) { return solid_naming_question(rng, "Quel solide est-ce ?"); };
}

Generator polygon_sides() {
    return [](Rng& rng) {
        // Built on the first call and then shared by later ones. This works because the table is
        // constant and choices_from_others only reads it.
        static const auto names = names_of(PLANE_FIGURES);
        const PlaneFigure& row = pick(rng, PLANE_FIGURES);
        // A circle is always named, since a count of 0 sides would make an odd question. For it
        // the second test is skipped, and so is its draw.
        const bool naming = row.kind == "circle" || next_f64(rng) < 0.6;
        json::Value figure = kind_figure("Polygon", row.kind);
        if (!naming) return numeric_question("Combien de côtés a cette figure ?", row.sides, std::move(figure));
        std::vector<std::string> choices = choices_from_others(names, row.name, rng);
        return fixed_choice_question("Quelle est cette figure ?", std::string(row.name), std::move(choices),
                                     std::move(figure));
    };
}

Generator grid_position() {
    return [](Rng& rng) {
        const i64 c = randint(rng, 1, 5);
        const i64 r = randint(rng, 1, 4);
        const i64 k = randint(rng, 0, 2);
        const auto col = static_cast<std::size_t>(c - 1);
        // Offers the right cell, the cell in the next row and the cell in the next column, both
        // wrapping at the edge. E4 is offered with E1 and A4, so the three always differ.
        std::vector<std::string> choices{grid_cell(col, r), grid_cell(col, r % 4 + 1), grid_cell((col + 1) % 5, r)};
        // Copied before the rotation, after which the first place may hold a wrong cell.
        std::string answer = choices[0];
        std::rotate(choices.begin(), choices.begin() + k, choices.end());
        json::Object mark;
        // The figure takes the column counted from 1, unlike the index used for the letters.
        mark.emplace("col", json::integer(c));
        mark.emplace("row", json::integer(r));
        json::Value figure = figure_json("SquaredGrid", props({{"cols", json::integer(5)},
                                                               {"marks", json::Value(json::Array{json::Value(mark)})},
                                                               {"rows", json::integer(4)}}));
        return fixed_choice_question("Quelle est la case du jeton ?", std::move(answer), std::move(choices),
                                     std::move(figure));
    };
}

Generator picture_sequences() {
    return [](Rng& rng) {
        const auto& [a, b] = pick(rng, PATTERN_SYMBOLS);
        std::vector<std::string_view> pattern;
        std::size_t count = 0;
        // The draw for the order of a pair of symbols is made only when this one fails, so the two
        // kinds of pattern use a different number of draws.
        if (next_f64(rng) < 0.35) {
            pattern = {a, a, b};
            // Eight items stop just before the third symbol of the third group, so the answer is
            // b: a a b a a b a a, then b.
            count = 8;
        } else {
            if (next_f64(rng) < 0.5) pattern = {b, a};
            else pattern = {a, b};
            // Five items end on the first symbol of the pair, so the next is the second: b a b a b
            // is followed by a.
            count = 5;
        }
        json::Array items;
        for (std::size_t i = 0; i < count; ++i) items.emplace_back(pattern[i % pattern.size()]);
        // The empty item is the place to fill. Its index equals count, which is why unknownAt is
        // given the same number.
        items.emplace_back("");
        json::Value figure = figure_json(
            "PatternStrip",
            props({{"items", json::Value(std::move(items))}, {"unknownAt", json::integer(static_cast<i64>(count))}}));
        return fixed_choice_question("Quel motif vient ensuite ?", std::string(pattern[count % pattern.size()]),
                                     {std::string(a), std::string(b)}, std::move(figure));
    };
}

}  // namespace vorla::families
