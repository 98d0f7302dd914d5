#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/engine/title_match.h"
#include "series_fixtures.h"

using namespace vorla;
using namespace vorla::testing;

namespace {

std::optional<__int128> read_int(std::string_view s) {
    if (s.empty()) return std::nullopt;
    const bool negative = s.front() == '-';
    if (negative) s.remove_prefix(1);
    if (s.empty() || s.size() > 30) return std::nullopt;
    __int128 v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    for (std::size_t p = 0; p <= s.size();) {
        std::size_t q = s.find(' ', p);
        if (q == std::string_view::npos) q = s.size();
        out.push_back(s.substr(p, q - p));
        p = q + 1;
    }
    return out;
}

// Checks the written sums of a prompt such as "12 + ? = 20", "3 × 4 = 4 × ?" or "2 + 2 + 2 = ?"
// against the expected answer, in exact arithmetic; prompts of another shape pass. A division by 0
// is wrong whatever its answer.
bool arithmetic_holds(const Question& q, std::string& why) {
    const std::size_t eq = q.prompt.find(" = ");
    if (eq == std::string::npos) return true;
    const std::vector<std::string_view> left = words(std::string_view(q.prompt).substr(0, eq));
    const std::vector<std::string_view> right = words(std::string_view(q.prompt).substr(eq + 3));
    const std::optional<__int128> answer = read_int(q.answer);
    const auto op_of = [](std::string_view w) -> int {
        if (w == "+") return '+';
        if (w == "\u2212") return '-';
        if (w == "\u00d7") return '*';
        if (w == "\u00f7") return '/';
        return 0;
    };
    const auto apply = [](__int128 a, int op, __int128 b, std::optional<__int128>& out) {
        switch (op) {
            case '+': out = a + b; return true;
            case '-': out = a - b; return true;
            case '*': out = a * b; return true;
            default:
                if (b == 0 || a % b != 0) return false;
                out = a / b;
                return true;
        }
    };
    std::optional<__int128> value;
    // "a op b op … = ?"
    if (right.size() == 1 && right[0] == "?" && left.size() % 2 == 1) {
        value = read_int(left[0]);
        for (std::size_t i = 1; value && i + 1 < left.size(); i += 2) {
            const int op = op_of(left[i]);
            const std::optional<__int128> b = read_int(left[i + 1]);
            if (!op || !b) return true;
            if (!apply(*value, op, *b, value)) return why = "not an exact division", false;
        }
        if (!value) return true;
    } else if (left.size() == 3 && right.size() == 1) {
        // "a op ? = c" or "? op b = c"
        const int op = op_of(left[1]);
        const std::optional<__int128> c = read_int(right[0]);
        if (!op || !c) return true;
        if (left[2] == "?") {
            const std::optional<__int128> a = read_int(left[0]);
            if (!a) return true;
            if (op == '/' && *c == 0) return why = "a quotient of 0 for ÷ ?", false;
            if (op == '+') value = *c - *a;
            if (op == '-') value = *a - *c;
            if (op == '*' && (*a == 0 || *c % *a != 0)) return why = "no whole factor", false;
            if (op == '*') value = *c / *a;
            if (op == '/' && *a % *c != 0) return why = "no whole divisor", false;
            if (op == '/') value = *a / *c;
        } else if (left[0] == "?") {
            const std::optional<__int128> b = read_int(left[2]);
            if (!b) return true;
            if (op == '/' && *b == 0) return why = "division by 0", false;
            if (op == '+') value = *c - *b;
            if (op == '-') value = *c + *b;
            if (op == '/') value = *c * *b;
            if (op == '*') return true;
        } else {
            return true;
        }
    } else if (left.size() == 3 && right.size() == 3 && right[2] == "?" && right[0] == left[2] && right[1] == left[1]) {
        value = read_int(left[0]);  // a op b = b op ?
        if (!value) return true;
    } else {
        return true;
    }
    for (std::size_t i = 1; i < left.size(); i += 2)
        if (op_of(left[i]) == '/' && i + 1 < left.size() && left[i + 1] == "0") return why = "division by 0", false;
    if (!answer || *answer != *value) return why = "the sum does not give the answer", false;
    return true;
}

// A series as the screens need it: 1 to 10 questions of distinct prompts, each answerable, the
// choices distinct with the answer among them, a typed answer a whole number, the sums right.
void expect_sound_series(const std::optional<Series>& s, const std::string& title, std::uint32_t seed) {
    const std::string where = (title.size() > 70 ? title.substr(0, 70) + "…" : title) + " seed " + std::to_string(seed);
    ASSERT_TRUE(s) << where;
    ASSERT_GE(s->size(), 1u) << where;
    ASSERT_LE(s->size(), 10u) << where;
    std::set<std::string> prompts;
    for (const Question& q : *s) {
        EXPECT_TRUE(prompts.insert(q.prompt).second) << where << ": " << q.prompt;
        EXPECT_TRUE(answerable(q)) << where << ": " << q.prompt;
        if (q.choices) {
            EXPECT_EQ(choice_set(q).size(), q.choices->size()) << where << ": " << q.prompt;
        } else {
            EXPECT_TRUE(read_int(q.answer)) << where << ": " << q.prompt << " answer " << q.answer;
        }
        std::string why;
        EXPECT_TRUE(arithmetic_holds(q, why)) << where << ": " << q.prompt << " answer " << q.answer << ": " << why;
    }
}

const std::string DIGITS_10000(10000, '9');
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

TEST(FamilySeries, HostileTitlesGiveSoundSeriesOrNone) {
    const ContentRegistry empty;
    std::vector<std::uint32_t> seeds = {0, 4294967295u, 2147483646u};
    for (std::uint32_t s = 1; s <= 120; ++s) seeds.push_back(s * 2654435761u);
    for (const std::string& title : HOSTILE_TITLES) {
        const bool matched = match_title(title).has_value();
        for (std::uint32_t seed : seeds) {
            std::optional<Series> s = build_series(empty, "cm1/maths", title, seed);
            if (!matched) {
                EXPECT_FALSE(s) << title.substr(0, 70);
                break;
            }
            expect_sound_series(s, title, seed);
            if (::testing::Test::HasFailure()) return;  // one broken title is enough to read
        }
    }
}

TEST(FamilySeries, NeitherDivisionByZeroNorItsTitleHasASeries) {
    const ContentRegistry empty;
    for (const char* title : {"Diviser par 0", "Diviser par 00", "Diviser par 0 et 0"})
        EXPECT_FALSE(build_series(empty, "cm1/maths", title, 1)) << title;
    // The 0 of a list is left out, the rest is asked.
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        auto s = build_series(empty, "cm1/maths", "Diviser par 0, 2 et 5", seed);
        ASSERT_TRUE(s);
        for (const Question& q : *s) EXPECT_EQ(q.prompt.find("\u00f7 0 "), std::string::npos) << q.prompt;
    }
}

// The family lessons of the primary classes: reached only through the gate (neither banked nor
// listed as coded for their group), and between them every family of the title table.
TEST(FamilySeries, ContentReachesEveryFamilyFromThePrimaryClasses) {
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
        if (!primary.count(group.substr(0, group.find('/')))) continue;
        for (const Lesson& lesson : lessons) {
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
            reached.emplace(name, group + " " + lesson.title);
            for (std::uint32_t seed : {1u, 2u, 3u, 99u, 4242u}) {
                std::optional<Series> s = build_series(reg, group, lesson.title, seed);
                expect_sound_series(s, lesson.title, seed);
                for (const Question& q : s ? *s : Series{})
                    if (q.figure) {
                        const json::Value* primitive = prop(*q.figure, "primitive");
                        const json::Value* props = prop(*q.figure, "props");
                        ASSERT_TRUE(primitive && primitive->as_string() && props) << lesson.title;
                        EXPECT_TRUE(render_primitive(*primitive->as_string(), *props)) << lesson.title << ": " << q.prompt;
                    }
            }
        }
    }
    for (const std::string& f : families) EXPECT_TRUE(reached.count(f)) << "no primary lesson reaches " << f;
}
