/*
 * Checks the maths question generators in two ways: exact first questions for chosen seeds, and
 * rules that must hold over thousands of seeded ones. The table of cases and the well-formedness
 * sweep pass generators as plain function pointers, with their names, to the helpers of
 * college_cases.h. The later tests work backwards: they read the numbers out of the French prompt
 * with integers_in, recompute the result and compare it with the answer given, so they depend on
 * the order in which a prompt writes its numbers. Calls on one Rng continue a single stream, which
 * is why the draws a question takes are checked as well as its text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "college_cases.h"

using namespace vorla;
using namespace vorla::testing;

namespace {

// Both branches of the generators that have them, and the draws the lessons single out: an
// opposite of -7, a sum to zero that offers only two choices, 1/2 + 2/4, a difference with equal
// denominators, c = d in a reduction, a mean that falls back to copies of m, the scale 1/250.
TEST(CollegeFifth, SeededFirstQuestions) {
    // A row reads: generator and name (both from the macro), seed, prompt, answer, choices, figure
    // as JSON, draws. The choices are compared as a vector, so their order counts as well as their
    // content; an empty list demands a typed answer with no choices at all. The draw count can
    // differ between seeds of one generator: pie_chart_question gives the same prompt for seeds 10
    // and 77, yet takes 2 draws for one and 3 for the other. A change in the order or number of
    // draws therefore breaks rows even when the questions still make sense.
    const std::vector<CollegeCase> cases = {
        {COLLEGE_GENERATOR(relative_numbers_question), 60, "Quel est l'opposé de -7 ?", "7", {"-7", "8", "7"}, "", 4},
        {COLLEGE_GENERATOR(relative_numbers_question), 1, "Quelle est la distance à zéro de -13 ?", "13", {"26", "13", "-13"}, "", 4},
        {COLLEGE_GENERATOR(relative_numbers_question), 7, "-1 est un nombre…", "négatif", {"ni l'un ni l'autre", "négatif", "positif"}, "", 4},
        {COLLEGE_GENERATOR(compare_relatives_question), 0, "-8 … -7", "<", {">", "=", "<"}, "{\"caption\":\"Sur cette droite, le plus grand est le plus à droite\",\"kind\":\"svg\",\"primitive\":\"NumberLine\",\"props\":{\"from\":-30,\"highlights\":[-30,0,30],\"step\":5,\"to\":30}}", 5},
        {COLLEGE_GENERATOR(compare_relatives_question), 25, "18 … 18", "=", {"=", "<", ">"}, "{\"caption\":\"Sur cette droite, le plus grand est le plus à droite\",\"kind\":\"svg\",\"primitive\":\"NumberLine\",\"props\":{\"from\":-30,\"highlights\":[-30,0,30],\"step\":5,\"to\":30}}", 5},
        {COLLEGE_GENERATOR(add_relatives_question), 2689, "(+5) + (−5) = ?", "0", {"0", "10"}, "", 5},
        {COLLEGE_GENERATOR(add_relatives_question), 18, "(+8) + (−11) = ?", "-3", {"19", "-3", "3"}, "", 5},
        {COLLEGE_GENERATOR(subtract_relatives_question), 0, "(−6) − (−5) = ?", "-1", {"-11", "1", "-1"}, "", 5},
        {COLLEGE_GENERATOR(chain_relatives_question), 0, "(−4) + (−3) − (+6) = ?", "-13", {"-1", "-7", "-13"}, "", 7},
        {COLLEGE_GENERATOR(coordinates_question), 0, "Un point d'abscisse -2 et d'ordonnée -2 se note :", "(-2 ; -2)", {"(-2 ; -2)", "(2 ; -2)"}, "{\"caption\":\"L'abscisse se lit en premier, l'ordonnée ensuite\",\"kind\":\"svg\",\"primitive\":\"SquaredGrid\",\"props\":{\"cols\":6,\"rows\":5}}", 5},
        {COLLEGE_GENERATOR(compare_fractions_5e_question), 0, "1/4 … 2/8", "=", {"<", ">", "="}, "", 5},
        {COLLEGE_GENERATOR(compare_fractions_5e_question), 3, "3/6 … 1/12", ">", {"=", ">", "<"}, "", 5},
        {COLLEGE_GENERATOR(add_fractions_5e_question), 3854, "1/2 + 2/4 = ?", "1/1", {"0/1", "1/1", "3/6"}, "", 5},
        {COLLEGE_GENERATOR(add_fractions_5e_question), 0, "2/2 + 2/2 = ?", "2/1", {"4/4", "0/1", "2/1"}, "", 5},
        {COLLEGE_GENERATOR(subtract_fractions_question), 44, "2/8 − 3/2 = ?", "-5/4", {"-1/6", "7/4", "-5/4"}, "", 5},
        {COLLEGE_GENERATOR(subtract_fractions_question), 18, "4/4 − 1/4 = ?", "3/4", {"5/4", "3/4", "3/8"}, "", 5},
        {COLLEGE_GENERATOR(multiply_fractions_question), 0, "2/2 × 2/2 = ?", "1/1", {"1/1", "4/2"}, "", 5},
        {COLLEGE_GENERATOR(fraction_of_quantity_5e_question), 0, "Combien font les 1/4 de 32 ?", "8", {}, "", 3},
        {COLLEGE_GENERATOR(evaluate_expression_question), 0, "Pour x = -2, combien vaut 4x + 1 ?", "-7", {"-9", "3", "-7"}, "", 5},
        {COLLEGE_GENERATOR(reduce_expression_question), 11, "Réduis : 6x + 8 + 6x − 8", "12x", {"12x + 16", "12x"}, "", 5},
        {COLLEGE_GENERATOR(reduce_expression_question), 1, "Réduis : 7x + 7 + 2x − 12", "9x − 5", {"4x", "9x − 5", "9x + 19"}, "", 5},
        {COLLEGE_GENERATOR(expand_product_question), 1907, "Développe : 3(x + 5)", "3x + 15", {"4x + 15", "3x + 15", "3x + 5"}, "", 5},
        {COLLEGE_GENERATOR(expand_product_question), 1, "Développe : 7(x − 5)", "7x − 35", {"8x − 35", "7x − 35", "7x − 5"}, "", 5},
        {COLLEGE_GENERATOR(test_equality_question), 0, "x = 3 est-il solution de 3x + 1 = 10 ?", "oui", {"oui", "non"}, "", 5},
        {COLLEGE_GENERATOR(test_equality_question), 1, "x = 9 est-il solution de 5x + 1 = 31 ?", "non", {"non", "oui"}, "", 6},
        {COLLEGE_GENERATOR(prime_number_question), 0, "2 est-il un nombre premier ?", "oui", {"oui", "non"}, "", 3},
        {COLLEGE_GENERATOR(prime_number_question), 1, "4 est-il un nombre premier ?", "non", {"oui", "non"}, "", 3},
        {COLLEGE_GENERATOR(power_of_ten_question), 4, "10^6 = ?", "1000000", {"1000000", "60", "10000000"}, "", 2},
        {COLLEGE_GENERATOR(cross_product_question), 0, "2 objets coûtent 8 €. Combien coûtent 4 objets, en euros ?", "16", {}, "", 3},
        {COLLEGE_GENERATOR(apply_percentage_question), 0, "Combien font 10 % de 40 ?", "4", {}, "", 2},
        {COLLEGE_GENERATOR(percentage_5e_question), 0, "Quel pourcentage 1 représente-t-il sur 25 ?", "4", {}, "", 2},
        {COLLEGE_GENERATOR(percentage_5e_question), 183, "Quel pourcentage 10 représente-t-il sur 20 ?", "50", {}, "", 2},
        {COLLEGE_GENERATOR(percentage_5e_question), 408, "Quel pourcentage 10 représente-t-il sur 40 ?", "25", {}, "", 2},
        {COLLEGE_GENERATOR(percentage_change_question), 144, "Un article coûte 30 €. Après une hausse de 25 %, quel est le prix, en euros ?", "37.5", {}, "", 3},
        {COLLEGE_GENERATOR(percentage_change_question), 168, "Un article coûte 50 €. Après une remise de 25 %, quel est le prix, en euros ?", "37.5", {}, "", 3},
        {COLLEGE_GENERATOR(scale_5e_question), 16, "À l'échelle 1/250, un mur mesure 3 cm sur le plan. Quelle est sa longueur réelle, en mètres ?", "7.5", {}, "", 2},
        {COLLEGE_GENERATOR(speed_distance_time_question), 0, "Une voiture roule à 50 km/h pendant 2 h. Quelle distance, en km ?", "100", {}, "", 3},
        {COLLEGE_GENERATOR(speed_distance_time_question), 1, "Un train parcourt 160 km en 2 h. Quelle vitesse, en km/h ?", "80", {}, "", 3},
        {COLLEGE_GENERATOR(speed_distance_time_question), 7, "Combien de temps pour parcourir 80 km à 40 km/h, en heures ?", "2", {}, "", 3},
        {COLLEGE_GENERATOR(frequency_question), 0, "Sur 25 élèves, 1 sont demi-pensionnaires. Quelle fréquence, en pourcentage ?", "4", {}, "", 2},
        {COLLEGE_GENERATOR(frequency_question), 408, "Sur 40 élèves, 8 font du judo. Quelle fréquence, en pourcentage ?", "20", {}, "", 2},
        {COLLEGE_GENERATOR(mean_5e_question), 2, "Quelle est la moyenne de 10 · 10 · 10 · 10 · 10 ?", "10", {}, "", 6},
        {COLLEGE_GENERATOR(mean_5e_question), 6545, "Quelle est la moyenne de 8 · 8 · 8 ?", "8", {}, "", 4},
        {COLLEGE_GENERATOR(range_question), 0, "Quelle est l'étendue de : 7 · 2 · 6 · 4 · 10 ?", "8", {}, "", 5},
        {COLLEGE_GENERATOR(pie_chart_question), 24, "Sur 24 élèves, 8 choisissent le foot. Quel angle sur un diagramme circulaire, en degrés ?", "120", {}, "", 2},
        {COLLEGE_GENERATOR(pie_chart_question), 10, "Sur 30 élèves, 10 choisissent le foot. Quel angle sur un diagramme circulaire, en degrés ?", "120", {}, "", 2},
        {COLLEGE_GENERATOR(pie_chart_question), 77, "Sur 30 élèves, 10 choisissent le foot. Quel angle sur un diagramme circulaire, en degrés ?", "120", {}, "", 3},
        {COLLEGE_GENERATOR(pie_chart_question), 27, "Sur 30 élèves, 15 choisissent le foot. Quel angle sur un diagramme circulaire, en degrés ?", "180", {}, "", 4},
        {COLLEGE_GENERATOR(pie_chart_question), 36, "Sur 40 élèves, 10 choisissent le foot. Quel angle sur un diagramme circulaire, en degrés ?", "90", {}, "", 3},
        {COLLEGE_GENERATOR(parallelogram_area_question), 0, "Aire d'un parallélogramme de base 7 cm et de hauteur 2 cm, en cm² :", "14", {}, "{\"caption\":\"L'aire se calcule base × hauteur, comme un rectangle redressé\",\"kind\":\"svg\",\"primitive\":\"Polygon\",\"props\":{\"kind\":\"rhombus\",\"label\":\"parallélogramme\"}}", 2},
        {COLLEGE_GENERATOR(disc_area_question), 7, "Aire d'un disque de rayon 2 cm (π ≈ 3,14), en cm² :", "12,56", {"12,56", "13,56"}, "{\"caption\":null,\"kind\":\"svg\",\"primitive\":\"Polygon\",\"props\":{\"kind\":\"circle\"}}", 2},
        {COLLEGE_GENERATOR(disc_area_question), 0, "Aire d'un disque de rayon 4 cm (π ≈ 3,14), en cm² :", "50,24", {"50,24", "25,12", "26,12"}, "{\"caption\":null,\"kind\":\"svg\",\"primitive\":\"Polygon\",\"props\":{\"kind\":\"circle\"}}", 2},
        {COLLEGE_GENERATOR(circle_perimeter_5e_question), 0, "Périmètre d'un cercle de rayon 5 cm (π ≈ 3,14), en cm :", "31,4", {"31,4", "78,5", "15,7"}, "{\"caption\":\"Le périmètre est le tour ; l'aire est ce qu'il y a dedans\",\"kind\":\"svg\",\"primitive\":\"Polygon\",\"props\":{\"kind\":\"circle\"}}", 2},
        {COLLEGE_GENERATOR(prism_volume_question), 0, "Volume d'un prisme droit dont la base a une aire de 11 cm² et de hauteur 2 cm, en cm³ :", "22", {}, "{\"caption\":null,\"kind\":\"svg\",\"primitive\":\"Solid\",\"props\":{\"kind\":\"cuboid\"}}", 2},
        {COLLEGE_GENERATOR(cylinder_volume_question), 0, "Volume d'un cylindre de rayon 3 cm et de hauteur 3 cm (π ≈ 3,14), en cm³ :", "84,78", {"84,78", "28,26", "94,8"}, "{\"caption\":null,\"kind\":\"svg\",\"primitive\":\"Solid\",\"props\":{\"kind\":\"cylinder\"}}", 3},
        {COLLEGE_GENERATOR(convert_volumes_5e_question), 4, "14 cm³ = … mL", "14", {"14", "140", "1,4"}, "", 3},
        {COLLEGE_GENERATOR(convert_volumes_5e_question), 0, "2 dm³ = … cm³", "2000", {"2000", "20000", "200"}, "", 3},
        {COLLEGE_GENERATOR(triangle_angle_sum_question), 0, "Deux angles d'un triangle mesurent 36° et 20°. Combien mesure le troisième, en degrés ?", "124", {}, "{\"caption\":\"Les trois angles d'un triangle font toujours 180° ensemble\",\"kind\":\"svg\",\"primitive\":\"Polygon\",\"props\":{\"kind\":\"triangle\"}}", 2},
        {COLLEGE_GENERATOR(triangle_inequality_question), 0, "Un triangle de côtés 4 cm, 2 cm et 3 cm existe-t-il ?", "oui", {"oui", "non"}, "", 5},
        {COLLEGE_GENERATOR(triangle_inequality_question), 1, "Un triangle de côtés 7 cm, 2 cm et 13 cm existe-t-il ?", "non", {"oui", "non"}, "", 5},
        {COLLEGE_GENERATOR(angle_complement_question), 0, "Quel est l'angle supplémentaire de cet angle de 20° ?", "160", {}, "{\"caption\":null,\"kind\":\"svg\",\"primitive\":\"Angle\",\"props\":{\"degrees\":20}}", 2},
        {COLLEGE_GENERATOR(angle_complement_question), 1, "Quel est l'angle complémentaire de cet angle de 10° ?", "80", {}, "{\"caption\":null,\"kind\":\"svg\",\"primitive\":\"Angle\",\"props\":{\"degrees\":10}}", 2},
    };
    // The helper uses EXPECT checks and traces the generator's name and seed, so one wrong row
    // does not hide the rows after it.
    for (const CollegeCase& c : cases) expect_college_case(c);
}

// Runs 300 seeds of 10 successive questions through the helper for each generator listed. The
// helper's ASSERTs leave just the helper, so after a failure the sweep goes on with the next
// generator.
TEST(CollegeFifth, EveryGeneratorGivesWellFormedQuestions) {
    // The macro expands to two initialisers, the function and its name as text, which fill the two
    // halves of the pair. The list is kept by hand: a generator that is not added here is not
    // swept.
    const std::pair<CollegeGenerator, const char*> generators[] = {
        {COLLEGE_GENERATOR(relative_numbers_question)},     {COLLEGE_GENERATOR(compare_relatives_question)},
        {COLLEGE_GENERATOR(add_relatives_question)},        {COLLEGE_GENERATOR(subtract_relatives_question)},
        {COLLEGE_GENERATOR(chain_relatives_question)},      {COLLEGE_GENERATOR(coordinates_question)},
        {COLLEGE_GENERATOR(compare_fractions_5e_question)}, {COLLEGE_GENERATOR(add_fractions_5e_question)},
        {COLLEGE_GENERATOR(subtract_fractions_question)},   {COLLEGE_GENERATOR(multiply_fractions_question)},
        {COLLEGE_GENERATOR(fraction_of_quantity_5e_question)}, {COLLEGE_GENERATOR(evaluate_expression_question)},
        {COLLEGE_GENERATOR(reduce_expression_question)},    {COLLEGE_GENERATOR(expand_product_question)},
        {COLLEGE_GENERATOR(test_equality_question)},        {COLLEGE_GENERATOR(prime_number_question)},
        {COLLEGE_GENERATOR(power_of_ten_question)},         {COLLEGE_GENERATOR(cross_product_question)},
        {COLLEGE_GENERATOR(apply_percentage_question)},     {COLLEGE_GENERATOR(percentage_5e_question)},
        {COLLEGE_GENERATOR(percentage_change_question)},    {COLLEGE_GENERATOR(scale_5e_question)},
        {COLLEGE_GENERATOR(speed_distance_time_question)},  {COLLEGE_GENERATOR(frequency_question)},
        {COLLEGE_GENERATOR(mean_5e_question)},              {COLLEGE_GENERATOR(range_question)},
        {COLLEGE_GENERATOR(pie_chart_question)},            {COLLEGE_GENERATOR(parallelogram_area_question)},
        {COLLEGE_GENERATOR(disc_area_question)},            {COLLEGE_GENERATOR(circle_perimeter_5e_question)},
        {COLLEGE_GENERATOR(prism_volume_question)},         {COLLEGE_GENERATOR(cylinder_volume_question)},
        {COLLEGE_GENERATOR(convert_volumes_5e_question)},   {COLLEGE_GENERATOR(triangle_angle_sum_question)},
        {COLLEGE_GENERATOR(triangle_inequality_question)},  {COLLEGE_GENERATOR(angle_complement_question)},
    };
    // The name serves the failure trace; the generator is called through the pointer.
    for (const auto& [generator, name] : generators) expect_well_formed(generator, name);
}

// The pupil count and the part shown must give the expected angle exactly: a part that is not a
// whole number of pupils (a quarter of 30, a third of 20 or 40) is never asked, and every
// fraction is still asked for some count.
TEST(CollegeFifth, PieChartShowsWholePupilsOnly) {
    // Both sets gather values over the whole run and are compared after the loops. The check on a
    // single question could not notice a fraction that is never asked: a generator stuck on 180
    // degrees would pass it each time.
    std::set<std::int64_t> angles;
    std::set<std::int64_t> counts_with_quarter;
    for (std::uint32_t seed = 0; seed < 3000; ++seed) {
        Rng rng(seed);
        // The five calls share one Rng, so the later ones start from states that a first question
        // does not reach: 15000 questions in all.
        for (int call = 0; call < 5; ++call) {
            const Question q = college::pie_chart_question(rng);
            SCOPED_TRACE(q.prompt);
            // The prompt must hold exactly two integers, the pupil count first and the part
            // second: "Sur 24 élèves, 8 choisissent le foot" gives 24 and 8. The size is asserted
            // before the indexing below, and a new number in the wording would stop the test here.
            const std::vector<std::int64_t> n = integers_in(q.prompt);
            ASSERT_EQ(n.size(), 2u);
            const std::int64_t total = n[0];
            const std::int64_t part = n[1];
            const std::vector<std::int64_t> answer = integers_in(q.answer);
            ASSERT_EQ(answer.size(), 1u);
            // integers_in skips whatever is not a digit, so "120 degrés" would also read as 120.
            // Comparing the text with the number written back makes sure that the answer is the
            // bare integer.
            ASSERT_EQ(q.answer, std::to_string(answer[0]));
            // Multiplying across avoids a division that could round a remainder away. For 8 of 24
            // pupils, 8 × 360 = 2880 = 120 × 24. A quarter of 30 rounded to 7 pupils would fail: 7
            // × 360 = 2520, but 90 × 30 = 2700.
            EXPECT_EQ(part * 360, answer[0] * total);
            angles.insert(answer[0]);
            if (answer[0] == 90) counts_with_quarter.insert(total);
        }
    }
    // Equality works both ways: no other angle may appear, and a half, a third and a quarter must
    // each have been asked at least once.
    EXPECT_EQ(angles, (std::set<std::int64_t>{90, 120, 180}));
    // 30 is absent because its quarter is 7.5 pupils; the others give 5, 6, 9 and 10. Changing the
    // pupil counts that the generator offers means changing this set too.
    EXPECT_EQ(counts_with_quarter, (std::set<std::int64_t>{20, 24, 36, 40}));
}

// The right answers of the questions that judge something, checked against the numbers shown.
TEST(CollegeFifth, JudgedAnswersAreRight) {
    // Plain trial division, independent of the generator. For n below 4 the loop body never runs,
    // so the final test decides: 0 and 1 are not prime, 2 and 3 are. The bound includes the square
    // root, without which 4 and 9 would pass as primes.
    auto is_prime = [](std::int64_t n) {
        for (std::int64_t d = 2; d * d <= n; ++d)
            if (n % d == 0) return false;
        return n >= 2;
    };
    // The four generators below draw in turn from one Rng, so each question depends on how many
    // draws the earlier ones took. Reordering the blocks changes which questions are checked, not
    // the rules they must meet.
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
        Rng rng(seed);
        {
            const Question q = college::triangle_inequality_question(rng);
            const auto n = integers_in(q.prompt);
            ASSERT_EQ(n.size(), 3u) << q.prompt;
            // The third side must lie strictly between the difference and the sum of the other
            // two, which is the same as testing all three inequalities. Taking the larger of the
            // two differences gives the absolute value. For 4, 2, 3: 2 < 3 < 6, so "oui"; for 7,
            // 2, 13: 13 is not below 9, so "non". A flat triangle, where a side equals the sum,
            // counts as "non".
            const bool exists = n[2] < n[0] + n[1] && n[2] > std::max(n[0] - n[1], n[1] - n[0]);
            EXPECT_EQ(q.answer, exists ? "oui" : "non") << q.prompt;
        }
        {
            const Question q = college::test_equality_question(rng);
            const auto n = integers_in(q.prompt);  // t, a, b, right-hand side
            ASSERT_EQ(n.size(), 4u) << q.prompt;
            // With x = 3 in 3x + 1 = 10, 3 × 3 + 1 = 10 gives "oui"; with x = 9 in 5x + 1 = 31, 46
            // is not 31, so "non". The formula takes the constant as added, and a coefficient of 1
            // written as a bare x would leave three numbers and fail the size check.
            EXPECT_EQ(q.answer, n[1] * n[0] + n[2] == n[3] ? "oui" : "non") << q.prompt;
        }
        {
            const Question q = college::prime_number_question(rng);
            const auto n = integers_in(q.prompt);
            ASSERT_EQ(n.size(), 1u) << q.prompt;
            EXPECT_EQ(q.answer, is_prime(n[0]) ? "oui" : "non") << q.prompt;
        }
        {
            const Question q = college::compare_fractions_5e_question(rng);
            const auto n = integers_in(q.prompt);  // a/d … b/e
            ASSERT_EQ(n.size(), 4u) << q.prompt;
            // Both fractions are multiplied by the product of the denominators, which keeps their
            // order as long as these are positive. 1/4 and 2/8 give 8 and 8, so "="; 3/6 and 1/12
            // give 36 and 6, so ">". No floating point is involved, so equality is exact.
            const std::int64_t left = n[0] * n[3];
            const std::int64_t right = n[2] * n[1];
            EXPECT_EQ(q.answer, left < right ? "<" : left > right ? ">" : "=") << q.prompt;
        }
    }
}

// The fraction answers equal the exact result in lowest terms, no choice has a zero
// denominator, and no other choice equals the answer in value.
TEST(CollegeFifth, FractionAnswersAreExactAndReduced) {
    // The macro fills the first two members and a lambda the third; the lambdas capture nothing,
    // so they convert to the plain function pointer.
    struct Operation {
        CollegeGenerator generator;
        const char* name;
        // The exact numerator and denominator from the four numbers of the prompt.
        std::pair<std::int64_t, std::int64_t> (*exact)(const std::vector<std::int64_t>&);
    };
    // The results are left unreduced on purpose, since the checks below compare by cross products.
    // For 2/8 − 3/2 the lambda gives 2 × 2 − 3 × 8 = -20 over 8 × 2 = 16, to be matched by the
    // answer -5/4.
    const Operation operations[] = {
        {COLLEGE_GENERATOR(add_fractions_5e_question),
         [](const std::vector<std::int64_t>& n) { return std::pair{n[0] * n[3] + n[2] * n[1], n[1] * n[3]}; }},
        {COLLEGE_GENERATOR(subtract_fractions_question),
         [](const std::vector<std::int64_t>& n) { return std::pair{n[0] * n[3] - n[2] * n[1], n[1] * n[3]}; }},
        {COLLEGE_GENERATOR(multiply_fractions_question),
         [](const std::vector<std::int64_t>& n) { return std::pair{n[0] * n[2], n[1] * n[3]}; }},
    };
    for (const Operation& op : operations) {
        for (std::uint32_t seed = 0; seed < 1000; ++seed) {
            Rng rng(seed);
            const Question q = op.generator(rng);
            SCOPED_TRACE(std::string(op.name) + ": " + q.prompt);
            // The minus of a subtraction is followed by a space, so integers_in does not take it
            // as the sign of the second fraction: "4/4 − 1/4" reads as 4, 4, 1, 4.
            const auto shown = integers_in(q.prompt);
            ASSERT_EQ(shown.size(), 4u);
            const auto [num, den] = op.exact(shown);
            const auto answer = integers_in(q.answer);
            ASSERT_EQ(answer.size(), 2u);
            // Equal in value: for -5/4 against -20/16, -5 × 16 = -80 = -20 × 4. This alone would
            // accept an unreduced answer, hence the next check.
            EXPECT_EQ(answer[0] * den, num * answer[1]);
            // std::gcd works on absolute values, so a negative numerator does no harm. A zero
            // numerator gives the denominator itself, so 0/4 is refused here.
            EXPECT_EQ(std::gcd(answer[0], answer[1]), 1);
            if (num == 0) {
                // Pins the exact text of a zero result, such as that of equal fractions
                // subtracted, beyond what the value and the gcd establish.
                EXPECT_EQ(q.answer, "0/1");
            }
            // Every other choice is wrong: none equals the answer in value.
            for (const std::string& choice : *q.choices) {
                // A choice may be left unreduced, such as 3/6 or 4/4, so it is read as a pair of
                // numbers and not judged by its text.
                const auto parts = integers_in(choice);
                ASSERT_EQ(parts.size(), 2u) << choice;
                EXPECT_GT(parts[1], 0) << choice;
                // Different text is not enough: 2/2 beside the answer 1/1 would be a second right
                // choice. For 1/2 + 2/4 the exact pair is 8/8, and the choice 3/6 gives 3 × 8 = 24
                // against 8 × 6 = 48, so it is truly wrong.
                if (choice != q.answer) { EXPECT_NE(parts[0] * den, num * parts[1]) << choice; }
            }
        }
    }
}

// Five exponents give five prompts, so a series of this lesson stops at five questions.
TEST(CollegeFifth, PowerOfTenHasFivePrompts) {
    // The set folds repeated prompts together, so its final content is the range of questions this
    // lesson can give.
    std::set<std::string> prompts;
    // One fixed seed and one long stream make the outcome the same at each run.
    Rng rng(7);
    for (int call = 0; call < 200; ++call) prompts.insert(college::power_of_ten_question(rng).prompt);
    // Comparing whole sets catches an exponent outside 2 to 6 as well as one that 200 calls never
    // reach.
    EXPECT_EQ(prompts, (std::set<std::string>{"10^2 = ?", "10^3 = ?", "10^4 = ?", "10^5 = ?", "10^6 = ?"}));
}

}  // namespace
