/*
 * Makes maths questions in French, one function for each kind of exercise. A function draws small
 * numbers from the caller's rng, works out the answer and some wrong answers from them, and hands
 * the texts to a shared builder for multiple choice, typed or yes/no questions, at times with a
 * figure. Nothing is kept between calls except the state of the rng, so the order and number of
 * draws decide which question a given rng state yields. Draws that share a call stand in
 * statements of their own, since C++ leaves the evaluation order of arguments open.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/college_generators.h"
#include "core/engine/college_shared.h"
#include "core/engine/figure_values.h"
#include "core/engine/numbers.h"

namespace vorla::college {

namespace {

// Every number these generators draw is small (below a few thousand), so integer arithmetic on
// them never comes near overflow, and every float they make is exact in an int64.
double f64(std::int64_t n) { return static_cast<double>(n); }
std::int64_t magnitude(std::int64_t n) { return n < 0 ? -n : n; }

// prime_number_question takes its answer from the list it drew from and never tests the number, so
// a value put in the wrong list would be marked wrongly. The two lists must stay disjoint.
constexpr std::int64_t PRIMES[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
constexpr std::int64_t COMPOSITES[] = {4, 6, 8, 9, 12, 15, 21, 25, 27, 33, 35, 49};

// In each row one of the first unit makes the stated number of the second: 1 m³ is 1000 dm³, and 1
// dm³ is 1 L.
constexpr UnitRow VOLUME_UNITS_5E[] = {
    {"m\u00B3", "dm\u00B3", 1000}, {"dm\u00B3", "cm\u00B3", 1000}, {"dm\u00B3", "L", 1},
    {"m\u00B3", "L", 1000},         {"cm\u00B3", "mL", 1},
};

}  // namespace

Question relative_numbers_question(Rng& rng) {
    const std::int64_t n = random_signed(rng, 20);
    const std::int64_t k = randint(rng, 0, 2);
    const std::int64_t m = magnitude(n);
    // The opposite of −7 is 7, against −7 itself and 8. The second wrong answer is built from the
    // magnitude, so it is 8 for n = 7 as well, where the answer is −7.
    if (k == 0)
        return multiple_choice_question(rng, "Quel est l'opposé de " + fr(f64(n)) + " ?", fr(f64(-n)),
                                        {fr(f64(n)), fr(f64(m + 1))});
    // For n = −7 the distance is 7; the wrong answers are −7, a distance with a sign, and 14,
    // twice the distance.
    if (k == 1)
        return multiple_choice_question(rng, "Quelle est la distance à zéro de " + fr(f64(n)) + " ?", fr(f64(m)),
                                        {fr(f64(-m)), fr(f64(2 * m))});
    // There are only two outcomes here, and 0 would count as negative, so n must not be 0 for the
    // answer to hold.
    const bool positive = n > 0;
    return multiple_choice_question(rng, fr(f64(n)) + " est un nombre\u2026", positive ? "positif" : "négatif",
                                    {positive ? "négatif" : "positif", "ni l'un ni l'autre"});
}

Question compare_relatives_question(Rng& rng) {
    const std::int64_t a = random_signed(rng, 30);
    const std::int64_t b = random_signed(rng, 30);
    std::string sign = comparison_sign(f64(a), f64(b));
    // The line runs from −30 to 30 to match the bound of both draws, so either number has a place
    // on it. It marks only the ends and 0, not a and b; widening the draws means widening these
    // literals too.
    json::Value line = props({{"from", -30},
                              {"highlights", json::Array{json::Value(-30), json::Value(0), json::Value(30)}},
                              {"step", 5},
                              {"to", 30}});
    return multiple_choice_question(rng, fr(f64(a)) + " \u2026 " + fr(f64(b)), std::move(sign), SIGNS,
                                    figure_json("NumberLine", std::move(line),
                                                "Sur cette droite, le plus grand est le plus à droite"));
}

Question add_relatives_question(Rng& rng) {
    const std::int64_t a = random_signed(rng, 20);
    const std::int64_t b = random_signed(rng, 20);
    // For a = 5 and b = −8 the answer is −3. The wrong answers are 3, the sum with its sign
    // turned, and 13, the result of subtracting b.
    return multiple_choice_question(rng, bracketed_signed(a) + " + " + bracketed_signed(b) + " = ?", fr(f64(a + b)),
                                    {fr(f64(-a - b)), fr(f64(a - b))});
}

Question subtract_relatives_question(Rng& rng) {
    const std::int64_t a = random_signed(rng, 20);
    const std::int64_t b = random_signed(rng, 20);
    // For a = 5 and b = −8 the answer is 13. The wrong answers are −3, where b is added, and −13,
    // where the two terms are taken in the reverse order.
    return multiple_choice_question(rng, bracketed_signed(a) + " \u2212 " + bracketed_signed(b) + " = ?",
                                    fr(f64(a - b)), {fr(f64(a + b)), fr(f64(b - a))});
}

Question chain_relatives_question(Rng& rng) {
    const std::int64_t a = random_signed(rng, 12);
    const std::int64_t b = random_signed(rng, 12);
    const std::int64_t c = random_signed(rng, 12);
    // Each wrong answer changes one operation: for 4 + (−3) − 5 the answer is −4, adding the last
    // term gives 6, and subtracting the middle one gives 2.
    return multiple_choice_question(
        rng, bracketed_signed(a) + " + " + bracketed_signed(b) + " \u2212 " + bracketed_signed(c) + " = ?",
        fr(f64(a + b - c)), {fr(f64(a + b + c)), fr(f64(a - b - c))});
}

Question coordinates_question(Rng& rng) {
    const std::int64_t x = random_signed(rng, 6);
    const std::int64_t y = random_signed(rng, 6);
    auto pair = [](std::int64_t p, std::int64_t q) { return std::string("(") + fr(f64(p)) + " ; " + fr(f64(q)) + ")"; };
    // For x = 2 and y = −3 the answer is (2 ; −3), against the swapped pair (−3 ; 2) and (−2 ;
    // −3), whose first sign is turned. The grid has a fixed size and does not receive the point.
    return multiple_choice_question(
        rng, "Un point d'abscisse " + fr(f64(x)) + " et d'ordonnée " + fr(f64(y)) + " se note :", pair(x, y),
        {pair(y, x), pair(-x, y)},
        figure_json("SquaredGrid", props({{"cols", 6}, {"rows", 5}}),
                    "L'abscisse se lit en premier, l'ordonnée ensuite"));
}

Question compare_fractions_5e_question(Rng& rng) {
    constexpr std::int64_t DENOMINATORS[] = {3, 4, 5, 6, 8};
    constexpr std::int64_t FACTORS[] = {2, 3};
    const std::int64_t d = pick(rng, DENOMINATORS);
    // The second denominator is two or three times the first, so rewriting one fraction is enough
    // to compare them: 2/3 and 5/6 become 4/6 and 5/6.
    const std::int64_t e = d * pick(rng, FACTORS);
    const std::int64_t a = randint(rng, 1, d - 1);
    const std::int64_t b = randint(rng, 1, e - 1);
    // Comparing the quotients as floats still finds equal fractions. IEEE division rounds the
    // exact quotient, and 1/3 and 2/6 have the same one, so both sides give the same double and
    // the sign is "=".
    std::string sign = comparison_sign(f64(a) / f64(d), f64(b) / f64(e));
    return multiple_choice_question(rng, fraction_text(a, d) + " \u2026 " + fraction_text(b, e), std::move(sign),
                                    SIGNS);
}

namespace {

// Two fractions a/b and c/d drawn as a, b, c, d, the numerators in 1..top.
struct FractionPair {
    // Callers unpack this with a structured binding, which goes by position. Changing the order of
    // the fields would silently exchange numerators and denominators there.
    std::int64_t a, b, c, d;
};
template <std::size_t N, std::size_t M>
FractionPair draw_fraction_pair(Rng& rng, std::int64_t top, const std::int64_t (&firsts)[N],
                                const std::int64_t (&seconds)[M]) {
    FractionPair f{};
    // One statement for each draw fixes the order as numerator, denominator, numerator,
    // denominator. Drawing in another order would give other questions from the same rng state.
    f.a = randint(rng, 1, top);
    f.b = pick(rng, firsts);
    f.c = randint(rng, 1, top);
    f.d = pick(rng, seconds);
    return f;
}

}  // namespace

Question add_fractions_5e_question(Rng& rng) {
    constexpr std::int64_t FIRST[] = {2, 3, 4, 5, 6};
    constexpr std::int64_t SECOND[] = {2, 3, 4, 6, 8};
    const auto [a, b, c, d] = draw_fraction_pair(rng, 5, FIRST, SECOND);
    // The answer goes over the product of the denominators and is then reduced: 1/2 + 1/3 gives (3
    // + 2)/6 = 5/6. The wrong answers are 2/5, from adding across, and 1/6, from subtracting
    // instead.
    return multiple_choice_question(rng, fraction_text(a, b) + " + " + fraction_text(c, d) + " = ?",
                                    reduced_fraction_text(a * d + b * c, b * d),
                                    {fraction_text(a + c, b + d), reduced_fraction_text(a * d - b * c, b * d)});
}

Question subtract_fractions_question(Rng& rng) {
    constexpr std::int64_t FIRST[] = {3, 4, 5, 6, 8};
    constexpr std::int64_t SECOND[] = {2, 3, 4, 6};
    // Both denominators are drawn before the numerators here, unlike in draw_fraction_pair, so
    // that helper cannot replace these four lines without changing the questions drawn.
    const std::int64_t d = pick(rng, FIRST);
    const std::int64_t e = pick(rng, SECOND);
    const std::int64_t p = randint(rng, 2, 6);
    const std::int64_t q = randint(rng, 1, 3);
    // The pupil who subtracts the denominators too. Equal denominators would leave 0 there, and
    // (p - q)/d is the answer itself: that pupil adds them instead, and for two equal fractions,
    // whose difference is 0, adds across.
    const std::string wrong = d != e   ? fraction_text(p - q, magnitude(e - d))
                              : p != q ? fraction_text(p - q, d + e)
                                       : fraction_text(p + q, d + e);
    // 5/4 − 2/3 gives (15 − 8)/12 = 7/12, against 3/1 from subtracting across and 23/12 from
    // adding. The difference can also be zero or negative: 2/8 − 3/2 leads to −20/16, so
    // reduced_fraction_text must accept such numerators.
    return multiple_choice_question(rng, fraction_text(p, d) + " \u2212 " + fraction_text(q, e) + " = ?",
                                    reduced_fraction_text(p * e - q * d, d * e),
                                    {wrong, reduced_fraction_text(p * e + q * d, d * e)});
}

Question multiply_fractions_question(Rng& rng) {
    constexpr std::int64_t FIRST[] = {2, 3, 4, 5, 7};
    constexpr std::int64_t SECOND[] = {2, 3, 5, 6, 8};
    const auto [a, b, c, d] = draw_fraction_pair(rng, 6, FIRST, SECOND);
    // The pupil who adds the denominators; for two denominators of 2 their sum is their product
    // and that pupil would be right, so the one who keeps a single denominator stands there.
    const std::int64_t wrong_denominator = b + d == b * d ? b : b + d;
    // 3/2 × 5/2 gives 15/4. The first wrong answer is the quotient of the two fractions, 6/10
    // before reduction; the second is 15/2, since both denominators are 2 and one of them is kept.
    return multiple_choice_question(rng, fraction_text(a, b) + " \u00D7 " + fraction_text(c, d) + " = ?",
                                    reduced_fraction_text(a * c, b * d),
                                    {reduced_fraction_text(a * d, b * c), fraction_text(a * c, wrong_denominator)});
}

Question fraction_of_quantity_5e_question(Rng& rng) {
    static constexpr std::int64_t DENOMINATORS[] = {3, 4, 5, 6};
    return fraction_of_quantity_question(rng, DENOMINATORS, 25);
}

Question evaluate_expression_question(Rng& rng) {
    const std::int64_t a = randint(rng, 2, 9);
    const std::int64_t b = randint(rng, 1, 15);
    const std::int64_t x = random_signed(rng, 8);
    // For 3x + 4 at x = −2 the answer is −2. The wrong answers are −10, where the constant is
    // subtracted, and 5, where the three numbers are simply added.
    return multiple_choice_question(
        rng, "Pour x = " + fr(f64(x)) + ", combien vaut " + int_text(a) + "x + " + int_text(b) + " ?",
        fr(f64(b + a * x)), {fr(f64(a * x - b)), fr(f64(a + b + x))});
}

Question reduce_expression_question(Rng& rng) {
    const std::int64_t a = randint(rng, 2, 9);
    const std::int64_t b = randint(rng, 2, 9);
    const std::int64_t c = randint(rng, 1, 12);
    const std::int64_t d = randint(rng, 1, 12);
    const std::string x_part = int_text(a + b) + "x";
    // The reduced form has no constant when the constants cancel out.
    std::string reduced = x_part;
    // The sign is written as an operator and only the magnitude follows, so 3x + 5 + 4x − 9
    // becomes "7x − 4" and not "7x + −4".
    if (c != d) reduced += (c > d ? " + " : " \u2212 ") + int_text(magnitude(c - d));
    // For 3x + 5 + 4x − 9 the wrong answers are "7x + 14", which adds the two constants, and "3x",
    // which merges constants and coefficients into one.
    return multiple_choice_question(
        rng,
        "Réduis : " + int_text(a) + "x + " + int_text(c) + " + " + int_text(b) + "x \u2212 " + int_text(d),
        std::move(reduced), {x_part + " + " + int_text(c + d), int_text(a + b + c - d) + "x"});
}

Question expand_product_question(Rng& rng) {
    const std::int64_t a = randint(rng, 2, 9);
    const std::int64_t b = randint(rng, 1, 6);
    const std::int64_t c = randint(rng, 1, 9);
    const double s = rng.next_f64();
    // A coefficient of 1 is left out of the prompt. The products and sums in the answers need no
    // such case, because a is at least 2 and so they are never 1.
    const std::string bx = b == 1 ? "x" : int_text(b) + "x";
    const std::string sign = s < 0.6 ? " + " : " \u2212 ";
    // 3(2x + 5) becomes 6x + 15. One wrong answer, 6x + 5, multiplies only the first term; the
    // other, 5x + 15, adds the outer factor to the coefficient of x.
    return multiple_choice_question(rng, "Développe : " + int_text(a) + "(" + bx + sign + int_text(c) + ")",
                                    int_text(a * b) + "x" + sign + int_text(a * c),
                                    {int_text(a * b) + "x" + sign + int_text(c),
                                     int_text(a + b) + "x" + sign + int_text(a * c)});
}

Question test_equality_question(Rng& rng) {
    const std::int64_t a = randint(rng, 2, 7);
    const std::int64_t b = randint(rng, 1, 10);
    const std::int64_t c = randint(rng, 2, 9);
    const double s = rng.next_f64();
    // The equation is built from its solution c, and the shift of 1 to 3 makes a "no" value differ
    // from it. Since a is not 0 there is no other solution, so t == c settles the answer: in 3x +
    // 4 = 19, 5 works and 7 does not. The shift is drawn only for a "no", so the number of draws
    // varies.
    const std::int64_t t = s < 0.5 ? c : c + randint(rng, 1, 3);
    return yes_no_question(rng,
                           "x = " + int_text(t) + " est-il solution de " + int_text(a) + "x + " + int_text(b) +
                               " = " + int_text(b + a * c) + " ?",
                           t == c);
}

Question prime_number_question(Rng& rng) {
    const bool prime = rng.next_f64() < 0.5;
    const std::int64_t n = prime ? pick(rng, PRIMES) : pick(rng, COMPOSITES);
    return yes_no_question(rng, int_text(n) + " est-il un nombre premier ?", prime);
}

Question power_of_ten_question(Rng& rng) {
    // The exponent starts at 2 because at 1 the wrong answer 10 × n would be the right one. For n
    // = 3 the choices are 1000, 30 and 10000.
    const std::int64_t n = randint(rng, 2, 6);
    return multiple_choice_question(rng, "10^" + int_text(n) + " = ?", fr(std::pow(10.0, f64(n))),
                                    {fr(f64(10 * n)), fr(std::pow(10.0, f64(n + 1)))});
}

// The unit price is drawn and the total derived from it, so the answer is whole: at 3 € each, 4
// objects cost 12 € and 7 cost 21 €.
Question cross_product_question(Rng& rng) {
    const std::int64_t u = randint(rng, 2, 12);
    const std::int64_t k = randint(rng, 2, 9);
    const std::int64_t m = randint(rng, 2, 12);
    return typed_question(int_text(k) + " objets coûtent " + int_text(u * k) + " €. Combien coûtent " + int_text(m) +
                              " objets, en euros ?",
                          f64(u * m));
}

Question apply_percentage_question(Rng& rng) {
    static constexpr std::int64_t PERCENTS[] = {5, 10, 20, 25, 50, 75};
    return percentage_of_question(rng, PERCENTS, 25);
}

Question percentage_5e_question(Rng& rng) {
    constexpr std::int64_t TOTALS[] = {20, 25, 40, 50, 200};
    const std::int64_t t = pick(rng, TOTALS);
    const std::int64_t k = randint(rng, 1, t - 1);
    const double c = f64(k) / f64(t) * 100;
    // Only a whole percentage is asked with the drawn k: 5 out of 20 gives 25, while 3 out of 40
    // gives 7.5 and falls to the second prompt. There 10 replaces k, which yields 50, 40, 25, 20
    // or 5 over the listed totals, so a new total should keep that share whole.
    if (std::floor(c) == c)
        return typed_question("Quel pourcentage " + int_text(k) + " représente-t-il sur " + int_text(t) + " ?", c);
    return typed_question("Quel pourcentage 10 représente-t-il sur " + int_text(t) + " ?", 10 / f64(t) * 100);
}

Question percentage_change_question(Rng& rng) {
    constexpr std::int64_t PERCENTS[] = {10, 20, 25, 50};
    const std::int64_t price = randint(rng, 2, 20) * 10;
    const std::int64_t p = pick(rng, PERCENTS);
    const bool rise = rng.next_f64() < 0.5;
    // A factor such as 1.1 has no exact double, so x may carry a tiny residue, which the rounding
    // below removes. A 25 % rise on 30 € gives 37.5, and a 25 % cut gives 22.5.
    const double x = rise ? (1 + f64(p) / 100) * f64(price) : (1 - f64(p) / 100) * f64(price);
    // The new price exactly, to the cent: a quarter off or on an odd number of tens ends in 50
    // cents, and the prompt does not ask for a rounded price.
    return typed_question("Un article coûte " + int_text(price) + " €. Après une " + (rise ? "hausse" : "remise") +
                              " de " + int_text(p) + " %, quel est le prix, en euros ?",
                          std::floor(x * 100 + 0.5) / 100);
}

Question scale_5e_question(Rng& rng) {
    constexpr std::int64_t SCALES[] = {100, 200, 250, 500};
    const std::int64_t s = pick(rng, SCALES);
    const std::int64_t c = randint(rng, 2, 12);
    // The length in centimetres is formed in integers and divided by 100 once: 3 cm at 1/250 is
    // 750 cm, or 7.5 m.
    return typed_question("À l'échelle 1/" + int_text(s) + ", un mur mesure " + int_text(c) +
                              " cm sur le plan. Quelle est sa longueur réelle, en mètres ?",
                          f64(s * c) / 100);
}

Question speed_distance_time_question(Rng& rng) {
    constexpr std::int64_t SPEEDS[] = {40, 50, 60, 80, 90, 120};
    const std::int64_t v = pick(rng, SPEEDS);
    const std::int64_t h = randint(rng, 2, 5);
    // Speed and duration are drawn first and the distance is their product, so whichever of the
    // three is asked for is whole: 80 km/h for 3 h gives 240 km.
    const std::int64_t k = randint(rng, 0, 2);
    if (k == 0)
        return typed_question("Une voiture roule à " + int_text(v) + " km/h pendant " + int_text(h) +
                                  " h. Quelle distance, en km ?",
                              f64(v * h));
    if (k == 1)
        return typed_question(
            "Un train parcourt " + int_text(v * h) + " km en " + int_text(h) + " h. Quelle vitesse, en km/h ?", f64(v));
    return typed_question("Combien de temps pour parcourir " + int_text(v * h) + " km à " + int_text(v) +
                              " km/h, en heures ?",
                          f64(h));
}

Question frequency_question(Rng& rng) {
    constexpr std::int64_t TOTALS[] = {20, 25, 40, 50};
    const std::int64_t t = pick(rng, TOTALS);
    const std::int64_t k = randint(rng, 1, t - 1);
    const double c = f64(k) / f64(t) * 100;
    // A share that is not whole is replaced by a fifth of the class. Every listed total is a
    // multiple of 5, so t / 5 loses nothing and the answer is 20 whatever the total: 5 pupils of
    // 25, 8 of 40. A total outside the multiples of 5 would break this.
    if (std::floor(c) == c)
        return typed_question("Sur " + int_text(t) + " élèves, " + int_text(k) +
                                  " sont demi-pensionnaires. Quelle fréquence, en pourcentage ?",
                              c);
    return typed_question(
        "Sur " + int_text(t) + " élèves, " + int_text(t / 5) + " font du judo. Quelle fréquence, en pourcentage ?",
        20.0);
}

Question mean_5e_question(Rng& rng) {
    static constexpr std::int64_t COUNTS[] = {3, 4, 5};
    return mean_question(rng, COUNTS, 5, 19);
}

Question range_question(Rng& rng) {
    std::vector<std::int64_t> values;
    for (int i = 0; i < 5; ++i) values.push_back(randint(rng, 2, 20));
    // The list holds five values, so both iterators may be dereferenced. Values can repeat, and
    // five equal ones give a range of 0.
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return typed_question("Quelle est l'étendue de : " + joined(values) + " ?", f64(*hi - *lo));
}

Question pie_chart_question(Rng& rng) {
    constexpr std::int64_t TOTALS[] = {20, 24, 30, 36, 40};
    const std::int64_t t = pick(rng, TOTALS);
    // The third is a division by 3, so a third of 24 is exactly 8 and passes the whole-number test
    // below; a quarter of 30 is 7.5 and does not.
    auto part_of = [t](std::size_t j) { return j == 0 ? 0.25 * f64(t) : j == 1 ? 0.5 * f64(t) : f64(t) / 3; };
    // A part that is not a whole number of pupils (a quarter of 30, a third of 20 or 40) is never
    // asked: the fraction is drawn again, at most three draws in all, and after three such draws
    // the part is the half, which is whole since every count is even.
    double part = 0.5 * f64(t);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const double drawn = part_of(random_index(rng, 3));
        if (std::floor(drawn) == drawn) {
            part = drawn;
            break;
        }
    }
    // The angle is rounded because part / t is inexact for a third. The only results are 90, 180
    // and 120 degrees: 8 pupils of 24 give 120.
    return typed_question("Sur " + int_text(t) + " élèves, " + int_text(saturate_floor<std::int64_t>(part)) +
                              " choisissent le foot. Quel angle sur un diagramme circulaire, en degrés ?",
                          std::floor(part / f64(t) * 360 + 0.5));
}

Question parallelogram_area_question(Rng& rng) {
    // The figure is the rhombus drawing under another label, and it does not receive the drawn
    // base and height.
    const std::int64_t b = randint(rng, 3, 20);
    const std::int64_t h = randint(rng, 2, 15);
    return typed_question("Aire d'un parallélogramme de base " + int_text(b) + " cm et de hauteur " + int_text(h) +
                              " cm, en cm\u00B2 :",
                          f64(b * h),
                          figure_json("Polygon", props({{"kind", "rhombus"}, {"label", "parallélogramme"}}),
                                      "L'aire se calcule base \u00D7 hauteur, comme un rectangle redressé"));
}

Question disc_area_question(Rng& rng) {
    const std::int64_t r = randint(rng, 2, 12);
    const double rf = f64(r);
    const double q = 3.14 * rf;
    const double area = std::floor(q * rf * 100 + 0.5) / 100;
    // For r = 5 the area is 78.5 and the first wrong answer is the perimeter, 31.4. The second
    // starts from 3.14 × r × 2, which is that same perimeter, so the added 1 is what sets it
    // apart, at 32.4.
    return multiple_choice_question(
        rng, "Aire d'un disque de rayon " + int_text(r) + " cm (π \u2248 3,14), en cm\u00B2 :", fr(area),
        {fr(std::floor(rf * 6.28 * 100 + 0.5) / 100), fr(std::floor(q * 2 * 100 + 0.5) / 100 + 1)},
        kind_figure("Polygon", "circle"));
}

Question circle_perimeter_5e_question(Rng& rng) {
    const std::int64_t r = randint(rng, 2, 15);
    const double rf = f64(r);
    const double perimeter = std::floor(6.28 * rf * 100 + 0.5) / 100;
    const double q = 3.14 * rf;
    // For r = 5 the perimeter is 31.4, against the area 78.5 and half the perimeter, 15.7, which
    // is what leaving out the factor 2 gives.
    return multiple_choice_question(
        rng, "Périmètre d'un cercle de rayon " + int_text(r) + " cm (π \u2248 3,14), en cm :", fr(perimeter),
        {fr(std::floor(rf * q * 100 + 0.5) / 100), fr(std::floor(q * 100 + 0.5) / 100)},
        figure_json("Polygon", props({{"kind", "circle"}}),
                    "Le périmètre est le tour ; l'aire est ce qu'il y a dedans"));
}

Question prism_volume_question(Rng& rng) {
    const std::int64_t a = randint(rng, 4, 30);
    const std::int64_t h = randint(rng, 2, 15);
    return typed_question("Volume d'un prisme droit dont la base a une aire de " + int_text(a) +
                              " cm\u00B2 et de hauteur " + int_text(h) + " cm, en cm\u00B3 :",
                          f64(a * h), kind_figure("Solid", "cuboid"));
}

Question cylinder_volume_question(Rng& rng) {
    const std::int64_t r = randint(rng, 2, 8);
    const std::int64_t h = randint(rng, 3, 15);
    const double rf = f64(r);
    const double hf = f64(h);
    const double q = 3.14 * rf;
    const double volume = std::floor(rf * q * hf * 100 + 0.5) / 100;
    // With r = 2 and h = 5 the volume is 62.8. Not squaring the radius gives 31.4; the other wrong
    // answer is the volume rounded to a tenth plus 10, here 72.8.
    return multiple_choice_question(rng,
                                    "Volume d'un cylindre de rayon " + int_text(r) + " cm et de hauteur " +
                                        int_text(h) + " cm (π \u2248 3,14), en cm\u00B3 :",
                                    fr(volume),
                                    {fr(std::floor(q * hf * 100 + 0.5) / 100),
                                     fr(10 + std::floor(volume * 10 + 0.5) / 10)},
                                    kind_figure("Solid", "cylinder"));
}

Question convert_volumes_5e_question(Rng& rng) {
    return unit_conversion_question(rng, VOLUME_UNITS_5E, WrongFirst::ten_times);
}

Question triangle_angle_sum_question(Rng& rng) {
    const std::int64_t a = randint(rng, 20, 80);
    // The bound 170 − a leaves at least 10° for the third angle: with a = 80, b stops at 90.
    // Angles of 50° and 60° give 70.
    const std::int64_t b = randint(rng, 20, 170 - a);
    return typed_question("Deux angles d'un triangle mesurent " + int_text(a) + "° et " + int_text(b) +
                              "°. Combien mesure le troisième, en degrés ?",
                          f64(180 - a - b),
                          figure_json("Polygon", props({{"kind", "triangle"}}),
                                      "Les trois angles d'un triangle font toujours 180° ensemble"));
}

Question triangle_inequality_question(Rng& rng) {
    const std::int64_t a = randint(rng, 2, 9);
    const std::int64_t b = randint(rng, 2, 9);
    const bool exists = rng.next_f64() < 0.5;
    // A triangle needs its third side strictly between the difference and the sum of the others.
    // For sides 3 and 5 a "yes" draws from 3 to 7 and a "no" from 9 to 12, so the flat case 8 is
    // never asked. Sides of at least 2 keep the "yes" range from being empty.
    const std::int64_t c = exists ? randint(rng, magnitude(b - a) + 1, a + b - 1) : a + b + randint(rng, 1, 4);
    return yes_no_question(rng,
                           "Un triangle de côtés " + int_text(a) + " cm, " + int_text(b) + " cm et " + int_text(c) +
                               " cm existe-t-il ?",
                           exists);
}

// Serves "Les angles opposés par le sommet" although it asks about supplementary and
// complementary angles: the lesson table pairs them so.
Question angle_complement_question(Rng& rng) {
    const bool supplementary = rng.next_f64() < 0.5;
    // Each range stays inside its total, so the answer is positive: 20 to 160 taken from 180, and
    // 10 to 80 taken from 90. An angle of 35° has the complement 55°.
    const std::int64_t g = supplementary ? randint(rng, 20, 160) : randint(rng, 10, 80);
    return typed_question("Quel est l'angle " + std::string(supplementary ? "supplémentaire" : "complémentaire") +
                              " de cet angle de " + int_text(g) + "° ?",
                          f64((supplementary ? 180 : 90) - g), figure_json("Angle", props({{"degrees", g}})));
}

}  // namespace vorla::college
