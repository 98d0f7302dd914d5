/*
 * Checks the question series that build_series makes from lesson titles. The first test proves
 * equation_of, since expect_sound_series relies on it to judge the sums of generated questions.
 * That helper then runs over two sources: hand-written titles with extreme numbers, built against
 * an empty registry, and the primary lessons of the real content registry. In both, match_title is
 * called first to learn whether a title belongs to a family, and the seed varies the series, so a
 * title is tried with several seeds.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/engine/title_match.h"
#include "equation_check.h"
#include "series_fixtures.h"

using namespace vorla;
using namespace vorla::testing;

TEST(FamilySeries, TheEquationCheckCatchesWrongAnswers) {
    struct Case {
        const char* prompt;
        const char* answer;
        // The expected verdict. not_one is for a prompt that is not read as an equation, even when
        // it holds an equals sign, as in "Le double de 4 = ?".
        Equation is;
    };
    // The rows with 9223372036854775807 + 1 need arithmetic wider than a signed 64-bit integer:
    // the true sum must hold and the wrapped negative one must fail. Division must be exact, so 7
    // ÷ 2 with 3 fails, and 0 ÷ 0 has no right answer even though 0 × 0 = 0. The signs are the
    // typographic ones, not ASCII.
    const std::vector<Case> cases = {
        {"2 + 3 = ?", "5", Equation::holds},
        {"2 + 3 = ?", "6", Equation::fails},
        {"12 + ? = 20", "8", Equation::holds},
        {"15 \u2212 ? = 9", "6", Equation::holds},
        {"? \u00f7 4 = 5", "20", Equation::holds},
        {"20 \u00f7 ? = 5", "4", Equation::holds},
        {"7 \u00d7 ? = 21", "3", Equation::holds},
        {"3 \u00d7 4 = 4 \u00d7 ?", "3", Equation::holds},
        {"2 + 2 + 2 = ?", "6", Equation::holds},
        {"9223372036854775807 + 1 = ?", "9223372036854775808", Equation::holds},
        {"9223372036854775807 + 1 = ?", "-9223372036854775808", Equation::fails},
        {"0 \u00f7 0 = ?", "0", Equation::fails},
        {"7 \u00f7 2 = ?", "3", Equation::fails},
        {"Le double de 4 = ?", "8", Equation::not_one},
        {"3 … 5", "<", Equation::not_one},
    };
    for (const Case& c : cases) EXPECT_EQ(equation_of(c.prompt, c.answer), c.is) << c.prompt << " " << c.answer;
}

namespace {

// A series as the screens need it: 1 to 10 questions of distinct prompts, each answerable, the
// choices distinct with the answer among them, a typed answer a whole number, the sums right.
void expect_sound_series(const std::optional<Series>& s, const std::string& title, std::uint32_t seed) {
    // The title is cut for the failure message because one of the tested titles is 10000 digits
    // long.
    const std::string where = (title.size() > 70 ? title.substr(0, 70) + "…" : title) + " seed " + std::to_string(seed);
    // A failed ASSERT leaves only this helper, not the test that called it, so callers must cope
    // with an empty series themselves.
    ASSERT_TRUE(s) << where;
    ASSERT_GE(s->size(), 1u) << where;
    ASSERT_LE(s->size(), 10u) << where;
    // insert reports false in its second member when the prompt is already there, which is how a
    // repeated question is found.
    std::set<std::string> prompts;
    for (const Question& q : *s) {
        EXPECT_TRUE(prompts.insert(q.prompt).second) << where << ": " << q.prompt;
        EXPECT_TRUE(answerable(q)) << where << ": " << q.prompt;
        if (q.choices) {
            // A set drops duplicates, so equal sizes mean that no two choices are the same.
            EXPECT_EQ(choice_set(q).size(), q.choices->size()) << where << ": " << q.prompt;
        } else {
            EXPECT_TRUE(wide_int(q.answer)) << where << ": " << q.prompt << " answer " << q.answer;
        }
        // Only a wrong equation is refused. Worded prompts and comparisons give not_one and must
        // pass, so a wrong answer to one of those is not noticed by this line.
        EXPECT_NE(equation_of(q.prompt, q.answer), Equation::fails) << where << ": " << q.prompt << " answer " << q.answer;
    }
}

// This string and the next must stay above the title list: globals of one source file are
// initialised in order of definition, and the list concatenates both.
const std::string DIGITS_10000(10000, '9');
// The largest signed 64-bit value: it still parses as one, but adding 1 to it overflows.
const std::string MAX = "9223372036854775807";

// Titles are content: numbers at the edges of the families and beyond what they can use.
const std::vector<std::string> HOSTILE_TITLES = {
    "Ordonner des nombres jusqu'à 0", "Ordonner des nombres jusqu'à 1", "Ordonner des nombres jusqu'à 2",
    "Ordonner des nombres jusqu'à 3", "Ordonner des nombres jusqu'à " + MAX, "Comparer des nombres jusqu'à " + MAX,
    "Comparer des nombres jusqu'à 0", "Comparer des nombres jusqu'à " + DIGITS_10000, "Diviser par 0",
    "Diviser par 00", "Diviser par 0 et 0", "Diviser par 0, 2 et 5", "Diviser par 1", "Diviser par " + MAX,
    "Diviser par 2 et " + MAX, "Table de " + MAX, "Table de " + DIGITS_10000, DIGITS_10000,
    "Les tables de multiplication de 0", "Les tables de multiplication de 0, " + MAX,
    "Les tables de multiplication jusqu'à 0", "Les tables de multiplication jusqu'à " + MAX,
    "Divisions avec un diviseur jusqu'à 0", "Divisions avec un diviseur jusqu'à 1",
    "Divisions à trou avec un diviseur jusqu'à " + MAX, "Ajouter " + MAX, "Soustraire " + MAX,
    "Compter de 0 en 0", "Compter de " + MAX + " en " + MAX, "Suites de nombres jusqu'à 0",
    "Suites de nombres jusqu'à 150", "Suites de nombres jusqu'à " + MAX, "Décomposer des nombres jusqu'à 0",
    "Décomposer des nombres jusqu'à 5", "Recomposer des nombres jusqu'à 5",
    "Compter des dizaines et des unités jusqu'à 0", "Compter des dizaines et des unités jusqu'à " + MAX,
    "Droites graduées jusqu'à 0", "Droites graduées jusqu'à 5", "Droites graduées jusqu'à " + MAX,
    "Apprendre à compter jusqu'à 0", "Compter des collections jusqu'à 1", "Multiplication posée d'un nombre à 0 chiffres",
    "Multiplication posée d'un nombre à " + MAX + " chiffres", "L'addition réitérée jusqu'à 0",
    "Addition réitérée jusqu'à 5", "L'addition réitérée jusqu'à " + MAX,
    "Trouver les additions correspondant à une somme jusqu'à 0",
    "Trouver les additions correspondant à une somme jusqu'à " + MAX,
    "Trouver les soustractions correspondant à une différence jusqu'à 0",
    "Trouver les soustractions correspondant à une différence jusqu'à " + MAX,
    "Trouver les additions et soustractions correspondant à un résultat jusqu'à 1",
    "Trouver les additions et soustractions correspondant à un résultat jusqu'à " + MAX,
    "Additions et soustractions à trou jusqu'à 0", "Soustractions à trou jusqu'à 1",
    "Additions à trou jusqu'à " + MAX, "Addition et soustraction jusqu'à " + MAX, "Additions jusqu'à 0",
    "Additions jusqu'à " + MAX, "Soustractions jusqu'à 0", "Soustractions jusqu'à " + MAX,
    "Additionner et soustraire jusqu'à " + MAX, "Additions posées à quatre chiffres avec retenue",
    "Additions posées à quatre chiffres sans retenue", "Addition posée",
    "Soustractions posées avec retenue", "Soustractions posées sans retenue",
    "Soustraire un nombre à un chiffre d'un nombre à deux chiffres avec retenue",
    "Soustraire des nombres à deux chiffres avec retenue", "Multiplications à trou jusqu'à 5 × 5",
};

}  // namespace

// A title that matches a family must give a sound series for each seed tried, and one that does
// not match must give none. There is no third outcome, so a title whose numbers leave nothing to
// ask has to be refused by match_title itself.
TEST(FamilySeries, HostileTitlesGiveSoundSeriesOrNone) {
    const ContentRegistry empty;
    // Both ends of the 32-bit seed range are included.
    std::vector<std::uint32_t> seeds = {0, 4294967295u, 2147483646u};
    // The product wraps modulo 2^32, which is well defined for unsigned values: s = 2 gives
    // 1013904226. The multiplier is odd, so the 120 seeds are all different.
    for (std::uint32_t s = 1; s <= 120; ++s) seeds.push_back(s * 2654435761u);
    for (const std::string& title : HOSTILE_TITLES) {
        const bool matched = match_title(title).has_value();
        for (std::uint32_t seed : seeds) {
            std::optional<Series> s = build_series(empty, "cm1/maths", title, seed);
            if (!matched) {
                EXPECT_FALSE(s) << title.substr(0, 70);
                // Without a match one seed is enough.
                break;
            }
            expect_sound_series(s, title, seed);
            // HasFailure covers the whole test so far, so a failure recorded for an earlier
            // unmatched title also stops the run here.
            if (::testing::Test::HasFailure()) return;  // one broken title is enough to read
        }
    }
}

TEST(FamilySeries, NeitherDivisionByZeroNorItsTitleHasASeries) {
    const ContentRegistry empty;
    // "00" is zero in another spelling, and "0 et 0" has no divisor left once its zeros are
    // dropped.
    for (const char* title : {"Diviser par 0", "Diviser par 00", "Diviser par 0 et 0"})
        EXPECT_FALSE(build_series(empty, "cm1/maths", title, 1)) << title;
    // The 0 of a list is left out, the rest is asked.
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        auto s = build_series(empty, "cm1/maths", "Diviser par 0, 2 et 5", seed);
        ASSERT_TRUE(s);
        // Looks for zero as the divisor only: "10 ÷ 0 = ?" would be caught, while "0 ÷ 5 = ?" is a
        // fair question and passes.
        for (const Question& q : *s) EXPECT_EQ(q.prompt.find("\u00f7 0 "), std::string::npos) << q.prompt;
    }
}

// The family lessons of the primary classes: reached only through the gate (neither banked nor
// listed as coded for their group), and between them every family of the title table.
TEST(FamilySeries, ContentReachesEveryFamilyFromThePrimaryClasses) {
    // Names are spelled as the loop below builds them: the family, then the mixed family and the
    // facts name when they are not empty. The set is checked both ways, so a new family needs an
    // entry here and a primary lesson that reaches it.
    const std::set<std::string> families = {
        "single_table", "chosen_tables", "tables_up_to", "all_tables", "division_tables", "small_products",
        "multiply_by_tens", "divide_by_list", "division_up_to", "division_meaning", "add_n", "subtract_n",
        "complements_to_ten", "doubles", "halves", "double_plus_one", "double_minus_one", "unit_fractions",
        "simple_fractions", "count_by", "increasing_sequences", "decreasing_sequences", "number_sequences",
        "count_on_and_back", "place_value", "decompose_numbers", "hundred_chart", "number_line_reading",
        "compare_numbers", "order_numbers", "compare_volumes", "divide_by", "odd_and_even", "count_collection",
        "nearest_ten", "estimate_sums", "estimate_differences", "estimate_products", "tens_add_subtract",
        "ten_more_ten_less", "column_addition", "column_subtraction", "column_addition_gap", "add_subtract_digits",
        "repeated_addition", "multiplication_meaning", "add_subtract_meaning", "addition_meaning",
        "subtraction_meaning", "sum_decompositions", "missing_term", "add_and_subtract", "addition_up_to",
        "subtraction_up_to", "length_conversion", "mass_conversion", "volume_conversion", "addition_properties",
        "multiplication_properties", "difference_decompositions", "result_decompositions", "two_digit_subtraction",
        "multiplication_gaps", "equal_groups", "prime_or_composite", "digit_value", "column_multiplication",
        "four_operations", "division_sense", "perimeter", "compare_lengths", "compare_masses", "picture_sequences",
        "fact_list TIME_UNIT_FACTS", "fact_list TRIANGLE_FACTS", "fact_list PARALLEL_LINE_FACTS",
        "fact_list CIRCLE_FACTS", "fact_list SYMMETRY_FACTS", "fact_list RULER_FACTS",
        "mixed_with_facts angle_kinds ANGLE_FACTS", "mixed_with_facts solid_names SOLID_FACTS",
        "mixed_with_facts polygon_sides SIDE_FACTS", "mixed_with_facts thermometer_reading WATER_FACTS",
        "mixed_with_facts grid_position GRID_FACTS", "mixed_with_facts ruler_reading RULER_FACTS",
    };
    const ContentRegistry& reg = content_registry();
    const std::set<std::string> primary = {"cp", "ce1", "ce2", "cm1", "cm2"};
    std::map<std::string, std::string> reached;  // family -> a lesson that reaches it
    for (const auto& [group, lessons] : reg.lessons_by_group) {
        // The class is the part of the group before the slash, "cm1" for "cm1/maths"; a group with
        // no slash is compared whole.
        if (!primary.count(group.substr(0, group.find('/')))) continue;
        for (const Lesson& lesson : lessons) {
            // The registry is const, so the lookup uses find; a group with no entry simply has no
            // banked lessons.
            const auto banked = reg.bank_refs.find(group);
            if (banked != reg.bank_refs.end() && banked->second.count(lesson.title)) continue;
            const auto coded = reg.coded_titles.find(group);
            if (coded != reg.coded_titles.end() &&
                std::find(coded->second.begin(), coded->second.end(), lesson.title) != coded->second.end())
                continue;
            std::optional<TitleMatch> m = match_title(lesson.title);
            if (!m) continue;
            std::string name(m->family);
            if (!m->mixed_family.empty()) name += " " + std::string(m->mixed_family);
            if (!m->facts_name.empty()) name += " " + std::string(m->facts_name);
            EXPECT_TRUE(families.count(name)) << lesson.title << " reaches " << name;
            // emplace keeps the first lesson found for a name and ignores later ones.
            reached.emplace(name, group + " " + lesson.title);
            for (std::uint32_t seed : {1u, 2u, 3u, 99u, 4242u}) {
                // The real registry and the lesson's own group are passed, so the series is built
                // under the same conditions that the skips above test for.
                std::optional<Series> s = build_series(reg, group, lesson.title, seed);
                expect_sound_series(s, lesson.title, seed);
                // The soundness check may have returned early on an empty series, so an empty one
                // stands in here rather than dereferencing it.
                for (const Question& q : s ? *s : Series{})
                    if (q.figure) {
                        const json::Value* primitive = prop(*q.figure, "primitive");
                        const json::Value* props = prop(*q.figure, "props");
                        // Must be fatal, as the next line dereferences all three; it ends the
                        // whole test.
                        ASSERT_TRUE(primitive && primitive->as_string() && props) << lesson.title;
                        // Requires only that the figure can be rendered; what it shows is not
                        // compared with the question.
                        EXPECT_TRUE(render_primitive(*primitive->as_string(), *props)) << lesson.title << ": " << q.prompt;
                    }
            }
        }
    }
    for (const std::string& f : families) EXPECT_TRUE(reached.count(f)) << "no primary lesson reaches " << f;
}
