/*
 * Checks the lesson table, the shared number and text helpers, and the question generators behind
 * the lessons. The table tests go from a group and title to a generator, then to a series built
 * from the content registry, and require both routes to agree. Generators are tested in two ways:
 * exact JSON for chosen seeds, and rules that must hold over hundreds or thousands of seeds. The
 * tests count on equal seeds giving equal output, so a change in the number or order of random
 * draws can alter the expected texts.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <regex>

#include "core/engine/college_generators.h"
#include "core/engine/college_shared.h"
#include "series_fixtures.h"

using namespace vorla;
using namespace vorla::testing;

namespace {

// Puts all the compared parts of a question into one string, so that a single comparison covers
// them and a failure shows the whole question. Absent choices or an absent figure become null
// rather than being left out.
std::string question_json(const Question& q) {
    return json::write(json::Value(json::Object{{"answer", json::Value(q.answer)},
                                                {"choices", q.choices ? strings_to_json(*q.choices) : json::Value()},
                                                {"figure", q.figure ? *q.figure : json::Value()},
                                                {"multiple_choice", json::Value(q.multiple_choice)},
                                                {"prompt", json::Value(q.prompt)}}));
}

// Row numbers start at 1, so row(1) is the entry at index 0. The tests name rows by position, so
// inserting a row into the table shifts the numbers used below.
const CollegeLesson& row(std::size_t number) { return COLLEGE_LESSONS.at(number - 1); }

// Runs a generator over many seeds, one question per seed.
template <class F>
void over_seeds(CollegeGenerator generate, F check, std::uint32_t n = 2000) {
    // Seeds run from 1 to n inclusive. A fresh Rng for each one means that a failing question
    // depends on its own seed alone and not on the questions before it.
    for (std::uint32_t seed = 1; seed <= n; ++seed) {
        Rng rng(seed);
        check(generate(rng));
    }
}

// Writes one JSON line per question, so two series are equal as text only if they hold the same
// questions in the same order. An absent series gives the same empty text as a series without
// questions.
std::string series_text(const std::optional<Series>& s) {
    std::string out;
    if (s)
        for (const Question& q : *s) out += question_json(q) + "\n";
    return out;
}

}  // namespace

TEST(CollegeTable, RowsByGroupAndLookup) {
    std::map<std::string_view, int> per_group;
    // The key is the group and title together, since a title on its own may appear in more than
    // one group.
    std::set<std::pair<std::string_view, std::string_view>> pairs;
    for (const CollegeLesson& r : COLLEGE_LESSONS) {
        ++per_group[r.group_id];
        // The second member of the insert result is false when the pair is already there, which
        // would leave two rows competing for one lookup.
        EXPECT_TRUE(pairs.insert({r.group_id, r.title}).second) << r.title;
        EXPECT_EQ(college_generator(r.group_id, r.title), std::optional<CollegeGenerator>(r.generator)) << r.title;
    }
    // Adding or removing a lesson means changing its count here; the counts now add up to 92 rows.
    EXPECT_EQ(per_group, (std::map<std::string_view, int>{{"6e/maths", 45}, {"5e/maths", 37}, {"6e/anglais", 2},
                                                           {"6e/sciences", 1}, {"2de/maths", 2}, {"2de/physique", 1},
                                                           {"1re/scientifique", 2}, {"tle/scientifique", 2}}));
    // The group takes part in the lookup.
    EXPECT_EQ(college_generator("6e/maths", "Calculer une moyenne"), college::mean_6e_question);
    EXPECT_EQ(college_generator("5e/maths", "Calculer une moyenne"), college::mean_5e_question);
    // An unknown group finds nothing, even with a title that exists elsewhere. The next check adds
    // a trailing space to show that titles must match exactly.
    EXPECT_FALSE(college_generator("cm2/maths", "Calculer une moyenne"));
    EXPECT_FALSE(college_generator("6e/maths", "Calculer une moyenne "));
    // Different rows may share one generator, as rows 31 and 85 do, and rows 39 and 74.
    EXPECT_EQ(row(31).generator, row(85).generator);
    EXPECT_EQ(row(39).generator, row(74).generator);
}

// Every row is listed in content/ under its group and served by its own generator.
TEST(CollegeTable, EveryRowServesItsLessonFromContent) {
    const ContentRegistry& reg = content_registry();
    for (const CollegeLesson& r : COLLEGE_LESSONS) {
        const auto coded = reg.coded_titles.find(r.group_id);
        // A fatal check, because the iterator is dereferenced just below and must not be the end
        // of the map.
        ASSERT_NE(coded, reg.coded_titles.end()) << r.group_id;
        // The count must be exactly 1, so a title listed twice in its group fails as well as a
        // missing one.
        EXPECT_EQ(std::count(coded->second.begin(), coded->second.end(), r.title), 1) << r.title;
        const auto lessons = reg.lessons_by_group.find(r.group_id);
        ASSERT_NE(lessons, reg.lessons_by_group.end()) << r.group_id;
        EXPECT_TRUE(std::any_of(lessons->second.begin(), lessons->second.end(),
                                [&](const Lesson& l) { return l.title == r.title; }))
            << r.title;
        // The last seed is 2^32 − 1, the largest value the seed type can hold.
        for (std::uint32_t seed : {1u, 7u, 4294967295u}) {
            const std::optional<Series> series = build_series(reg, r.group_id, r.title, seed);
            ASSERT_TRUE(series) << r.group_id << " " << r.title;
            // A fresh Rng with the same seed replays the first draw of the series. The two
            // questions can only be equal if the series starts its generator from the seed as
            // given, with no draw made beforehand.
            Rng rng(seed);
            EXPECT_EQ(series->front(), r.generator(rng)) << r.group_id << " " << r.title;
        }
    }
}

TEST(CollegeTable, TitlesSharedBySixiemeAndCinquieme) {
    const ContentRegistry& reg = content_registry();
    // Titles found in both groups are sorted by whether the two rows use the same generator, and
    // both lists are compared in full at the end.
    std::vector<std::string_view> differing, same;
    for (const CollegeLesson& six : COLLEGE_LESSONS) {
        if (six.group_id != "6e/maths") continue;
        for (const CollegeLesson& five : COLLEGE_LESSONS) {
            // The inner loop scans the whole table for each 6e/maths row and keeps the 5e/maths
            // row with the same title, if there is one.
            if (five.group_id != "5e/maths" || five.title != six.title) continue;
            (five.generator == six.generator ? same : differing).push_back(six.title);
            // Sharing a generator must give identical series for equal seeds, and having different
            // generators must give different ones, for each of the three seeds. This shows that
            // the group really reaches the generator through build_series.
            for (std::uint32_t seed : {1u, 2u, 3u}) {
                const std::string a = series_text(build_series(reg, "6e/maths", six.title, seed));
                const std::string b = series_text(build_series(reg, "5e/maths", six.title, seed));
                if (five.generator == six.generator) { EXPECT_EQ(a, b) << six.title; }
                else { EXPECT_NE(a, b) << six.title; }
            }
        }
    }
    // Titles are collected in the order of the 6e/maths rows, so moving rows in the table reorders
    // this list too. Seven shared titles differ between the groups and one does not.
    EXPECT_EQ(differing, (std::vector<std::string_view>{"Comparer des fractions", "Additionner des fractions",
                                                        "Calculer un pourcentage", "Les échelles", "Calculer une moyenne",
                                                        "Le périmètre du cercle", "Convertir des volumes"}));
    EXPECT_EQ(same, (std::vector<std::string_view>{"L'aire du triangle"}));
}

TEST(CollegeTable, SeriesSizesOfFewPrompts) {
    const ContentRegistry& reg = content_registry();
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        // The prompt pinned below for the graduated half-line contains no number, only the figure
        // varies, and a series is expected to hold a single question.
        EXPECT_EQ(build_series(reg, "6e/maths", "La demi-droite graduée", seed)->size(), 1u);
        // The pinned perimeter prompts are one for a square and one for a rectangle. The bound is
        // an upper one, as a series may meet only one of the two forms.
        EXPECT_LE(build_series(reg, "6e/maths", "Le périmètre d'un polygone", seed)->size(), 2u);
        EXPECT_LE(build_series(reg, "6e/maths", "L'aire du rectangle", seed)->size(), 2u);
        EXPECT_LE(build_series(reg, "6e/maths", "Fraction et partage", seed)->size(), 6u);
        EXPECT_EQ(build_series(reg, "6e/maths", "Les vitesses", seed)->size(), 10u);
    }
}

TEST(CollegeShared, NumbersAndTexts) {
    using namespace college;
    // Numerator, denominator and expected text: −20/16 is divided by 4 to give −5/4, and a whole
    // result keeps its denominator, as in -3/1. The smallest int64 has no positive counterpart in
    // that type, so the last two rows check that reduction copes with it; over the largest int64
    // it stays as it is, 2^63 and 2^63 − 1 having no common factor.
    const std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> fractions = {
        {-20, 16, "-5/4"}, {0, 12, "0/1"}, {6, 12, "1/2"}, {7, 3, "7/3"}, {-9, 3, "-3/1"},
        {std::numeric_limits<std::int64_t>::min(), 2, "-4611686018427387904/1"},
        {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), "-9223372036854775808/9223372036854775807"},
    };
    for (const auto& [n, d, text] : fractions) EXPECT_EQ(reduced_fraction_text(n, d), text) << n << "/" << d;
    EXPECT_EQ(bracketed_signed(3), "(+3)");
    // Zero takes the plus sign.
    EXPECT_EQ(bracketed_signed(0), "(+0)");
    // The sign is U+2212, the typographic minus, and not the ASCII hyphen that joined keeps for
    // integers below.
    EXPECT_EQ(bracketed_signed(-7), "(\u22127)");
    EXPECT_EQ(bracketed_signed(std::numeric_limits<std::int64_t>::min()), "(\u22129223372036854775808)");
    EXPECT_EQ(comparison_sign(1.5, 2), "<");
    EXPECT_EQ(comparison_sign(2, 1.5), ">");
    // The two zeros differ in their sign bit but compare equal, so the sign must be "=".
    EXPECT_EQ(comparison_sign(0.0, -0.0), "=");
    // Empty braces take the arguments in turn, while a number picks one by position from 0: {0}
    // gives 3 again and {2} gives 16.
    EXPECT_EQ(fill("{}/{} \u2026 {0}/{2}", {"3", "8", "16"}), "3/8 \u2026 3/16");
    // The :02 form pads to two digits, so 5 becomes 05 and 45 is unchanged. It takes its argument
    // in turn just as empty braces do.
    EXPECT_EQ(fill("De {} h {:02} à {} h {:02}", {"9", "5", "10", "45"}), "De 9 h 05 à 10 h 45");
    EXPECT_EQ(fill("{} sur {0}", {"2"}), "2 sur 2");
    // Placeholders beyond the last argument become empty text, and the spaces around them stay.
    EXPECT_EQ(fill("{} {} {}", {"a"}), "a  ");
    // Braces that form no known placeholder, or are not closed, are copied as they are.
    EXPECT_EQ(fill("{x} {", {"a"}), "{x} {");
    EXPECT_EQ(joined({"1", "2,5", "3"}), "1 \u00B7 2,5 \u00B7 3");
    EXPECT_EQ(joined(std::vector<std::string>{}), "");
    EXPECT_EQ(joined(std::vector<std::int64_t>{3, -4}), "3 \u00B7 -4");
}

TEST(CollegeShared, Draws) {
    using namespace college;
    // random_decimal: the integer part first, then the fraction units; one step each.
    for (std::uint32_t seed = 1; seed < 300; ++seed) {
        for (int p = 1; p <= 3; ++p) {
            // Two sources with the same seed: the helper draws from a, while b replays the
            // expected draws by hand.
            Rng a(seed), b(seed);
            const RandomDecimal v = random_decimal_parts(a, p);
            const std::int64_t i = randint(b, 1, 99);
            const std::int64_t scale = p == 1 ? 10 : p == 2 ? 100 : 1000;
            // The fraction starts at 1, so the decimal is not a whole number. With p = 2 the units
            // run from 1 to 99, hundredths.
            const std::int64_t f = randint(b, 1, scale - 1);
            EXPECT_EQ(v.integer_part, i);
            EXPECT_EQ(v.fraction_units, f);
            // The comparison is exact, so the order of operations counts: divide first, then add.
            // Dividing (i × scale + f) by scale could differ in the last bit.
            EXPECT_EQ(v.value, static_cast<double>(f) / static_cast<double>(scale) + static_cast<double>(i));
            // Equal states prove that both sides took the same number of steps; an extra draw
            // would shift the questions that follow from the same source.
            EXPECT_EQ(a.state(), b.state());
        }
        Rng a(seed), b(seed);
        const std::int64_t s = random_signed(a, 5);
        // The size is drawn before the sign, and starts at 1, so the result is not zero. Swapping
        // the two draws would change the value for many seeds.
        const std::int64_t m = randint(b, 1, 5);
        EXPECT_EQ(s, b.next_f64() < 0.5 ? -m : m);
        EXPECT_EQ(a.state(), b.state());
    }
}

// The first question of a seed, exactly: prompt, answer, choices in order and figure JSON.
TEST(CollegeSixieme, PinnedQuestions) {
    // The json member is compared character by character with the output of question_json, so
    // spacing, key order and number format all count.
    struct Case {
        CollegeGenerator generator;
        std::uint32_t seed;
        const char* json;
    };
    // A question may offer fewer than three choices: 12,34 rounds to 12 and shows only 12 and 14,
    // while 12,74 shows 12, 14 and 13. Prompts and answers use a decimal comma, but figure values
    // are JSON numbers with a point. Worked answers: 28 ÷ 7 + 2 is 4 + 2 = 6, and a circle of
    // radius 13 has perimeter 2 × 3,14 × 13 = 81,64, with half and double that as the wrong
    // choices.
    const std::vector<Case> cases = {
        {college::decimal_digit_question, 695283, R"({"answer":"1","choices":["1","2","6"],"figure":null,"multiple_choice":true,"prompt":"Dans 1,001, quel est le chiffre des millièmes ?"})"},
        {college::decimal_digit_question, 151318, R"({"answer":"3","choices":["3","4","8"],"figure":null,"multiple_choice":true,"prompt":"Dans 1,13, quel est le chiffre des centièmes ?"})"},
        {college::compare_decimals_question, 4, R"({"answer":"=","choices":["=","<",">"],"figure":null,"multiple_choice":true,"prompt":"92,33 … 92,33"})"},
        {college::rounding_question, 700, R"({"answer":"12","choices":["12","14"],"figure":{"caption":"Le plus proche des deux bornes gagne","kind":"svg","primitive":"NumberLine","props":{"from":12,"highlights":[12,13],"step":0.1,"to":13,"unknown":12.3}},"multiple_choice":true,"prompt":"Arrondis 12,34 à l'unité :"})"},
        {college::rounding_question, 7458, R"({"answer":"13","choices":["12","14","13"],"figure":{"caption":"Le plus proche des deux bornes gagne","kind":"svg","primitive":"NumberLine","props":{"from":12,"highlights":[12,13],"step":0.1,"to":13,"unknown":12.7}},"multiple_choice":true,"prompt":"Arrondis 12,74 à l'unité :"})"},
        {college::rounding_question, 1, R"({"answer":"63","choices":["63,1","63"],"figure":null,"multiple_choice":true,"prompt":"Arrondis 63,01 au dixième :"})"},
        {college::read_fraction_question, 12, R"({"answer":"1 quarts","choices":["4 quarts","1 sur 1","1 quarts"],"figure":{"caption":null,"kind":"svg","primitive":"FractionDisc","props":{"filled":1,"parts":4}},"multiple_choice":true,"prompt":"Comment lit-on 1/4 ?"})"},
        {college::recognize_angle_question, 18, R"({"answer":"droit","choices":["aigu","obtus","droit"],"figure":{"caption":null,"kind":"svg","primitive":"Angle","props":{"degrees":90,"label":""}},"multiple_choice":true,"prompt":"Cet angle est un angle…"})"},
        {college::recognize_angle_question, 498, R"({"answer":"droit","choices":["droit","aigu","obtus"],"figure":null,"multiple_choice":true,"prompt":"Un angle de 90° est un angle…"})"},
        {college::multiples_and_divisors_question, 39, R"({"answer":"3","choices":["3","5","25"],"figure":null,"multiple_choice":true,"prompt":"Lequel est un diviseur de 24 ?"})"},
        {college::multiples_and_divisors_question, 56, R"({"answer":"4","choices":["4","6","21"],"figure":null,"multiple_choice":true,"prompt":"Lequel est un diviseur de 20 ?"})"},
        {college::multiples_and_divisors_question, 2, R"({"answer":"vrai","choices":["faux","vrai"],"figure":null,"multiple_choice":true,"prompt":"32 est un multiple de 8. Vrai ou faux ?"})"},
        {college::simplify_fraction_question, 29, R"({"answer":"2/4","choices":["2/4","6/4","2/12"],"figure":null,"multiple_choice":true,"prompt":"Simplifie 6/12 :"})"},
        {college::elapsed_time_question, 495, R"({"answer":"0 h 55 min","choices":["0 h 05 min","1 h 55 min","0 h 55 min"],"figure":null,"multiple_choice":true,"prompt":"De 13 h 40 à 14 h 35, il s'écoule…"})"},
        {college::divide_by_power_of_ten_question, 49010, R"({"answer":"9,995","choices":["9,995","99,95","0,9995"],"figure":null,"multiple_choice":true,"prompt":"9995 ÷ 1000 = ?"})"},
        {college::operation_priority_question, 1204, R"({"answer":"6","choices":null,"figure":null,"multiple_choice":false,"prompt":"28 ÷ 7 + 2 = ?"})"},
        {college::compare_fractions_6e_question, 1, R"({"answer":">","choices":["=",">","<"],"figure":null,"multiple_choice":true,"prompt":"1/8 … 1/16"})"},
        {college::compare_fractions_6e_question, 2, R"({"answer":">","choices":["=",">","<"],"figure":{"caption":"À gauche, 3/8","kind":"svg","primitive":"FractionDisc","props":{"filled":3,"parts":8}},"multiple_choice":true,"prompt":"3/8 … 2/8"})"},
        {college::polygon_perimeter_question, 2, R"({"answer":"64","choices":null,"figure":{"caption":null,"kind":"svg","primitive":"MeasuredShape","props":{"width":16}},"multiple_choice":false,"prompt":"Quel est le périmètre de ce carré, en cm ?"})"},
        {college::polygon_perimeter_question, 1, R"({"answer":"32","choices":null,"figure":{"caption":null,"kind":"svg","primitive":"MeasuredShape","props":{"height":2,"width":14}},"multiple_choice":false,"prompt":"Quel est le périmètre de ce rectangle, en cm ?"})"},
        {college::cuboid_volume_question, 3, R"({"answer":"125","choices":null,"figure":{"caption":null,"kind":"svg","primitive":"Solid","props":{"kind":"cube"}},"multiple_choice":false,"prompt":"Quel est le volume d'un cube d'arête 5 cm, en cm³ ?"})"},
        {college::cuboid_volume_question, 1, R"({"answer":"80","choices":null,"figure":{"caption":null,"kind":"svg","primitive":"Solid","props":{"kind":"cuboid"}},"multiple_choice":false,"prompt":"Volume d'un pavé droit 8 cm × 2 cm × 5 cm, en cm³ :"})"},
        {college::large_number_digit_question, 35, R"({"answer":"2","choices":["6","2","3"],"figure":null,"multiple_choice":true,"prompt":"Dans 8 446 291, quel est le chiffre des centaines ?"})"},
        {college::mean_6e_question, 7, R"({"answer":"8","choices":null,"figure":null,"multiple_choice":false,"prompt":"Quelle est la moyenne de 8 · 8 ?"})"},
        {college::bracket_decimal_question, 1, R"({"answer":"63 < 63,01 < 64","choices":["62 < 63,01 < 63","64 < 63,01 < 65","63 < 63,01 < 64"],"figure":{"caption":null,"kind":"svg","primitive":"NumberLine","props":{"from":62,"highlights":[62,63,64,65],"step":0.1,"to":65,"unknown":63}},"multiple_choice":true,"prompt":"Encadre 63,01 à l'unité :"})"},
        {college::graduated_half_line_question, 1, R"({"answer":"6,1","choices":["7","6,01","6,1"],"figure":{"caption":"Droite graduée en dixièmes","kind":"svg","primitive":"NumberLine","props":{"from":6,"highlights":[6,7],"step":0.1,"to":7,"unknown":6.1}},"multiple_choice":true,"prompt":"Quelle abscisse est marquée d'un « ? » ?"})"},
        {college::triangle_height_area_question, 1, R"({"answer":"16","choices":null,"figure":{"caption":"La moitié du rectangle qui l'enferme","kind":"svg","primitive":"Polygon","props":{"kind":"triangle"}},"multiple_choice":false,"prompt":"Aire d'un triangle de base 16 cm et de hauteur 2 cm, en cm² :"})"},
        {college::rectangle_area_6e_question, 1, R"({"answer":"28","choices":null,"figure":{"caption":null,"kind":"svg","primitive":"MeasuredShape","props":{"height":2,"width":14}},"multiple_choice":false,"prompt":"Quelle est l'aire de ce rectangle, en cm² ?"})"},
        {college::rectangle_area_6e_question, 4, R"({"answer":"361","choices":null,"figure":{"caption":null,"kind":"svg","primitive":"MeasuredShape","props":{"width":19}},"multiple_choice":false,"prompt":"Quelle est l'aire de ce carré, en cm² ?"})"},
        {college::convert_lengths_question, 1, R"({"answer":"11","choices":["110","1,1","11"],"figure":null,"multiple_choice":true,"prompt":"1,1 cm = … mm"})"},
        {college::convert_areas_question, 1, R"({"answer":"200","choices":["20","2000","200"],"figure":null,"multiple_choice":true,"prompt":"2 dm² = … cm²"})"},
        {college::convert_volumes_6e_question, 3, R"({"answer":"3","choices":["0,3","30","3"],"figure":null,"multiple_choice":true,"prompt":"3 dm³ = … L"})"},
        {college::circle_perimeter_6e_question, 1, R"({"answer":"81,64","choices":["81,64","40,82","163,28"],"figure":null,"multiple_choice":true,"prompt":"Périmètre d'un cercle de rayon 13 cm (π ≈ 3,14), en cm :"})"},
        {college::fraction_as_decimal_question, 1, R"({"answer":"0,1","choices":["0,1","0,5","0,25"],"figure":null,"multiple_choice":true,"prompt":"1/10 vaut, en écriture décimale :"})"},
    };
    for (const Case& c : cases) {
        // Each case gets its own source, so cases can be added or reordered without changing the
        // others.
        Rng rng(c.seed);
        EXPECT_EQ(question_json(c.generator(rng)), c.json) << "seed " << c.seed;
    }
}

TEST(CollegeSixieme, EveryQuestionIsAnswerableWithDistinctChoices) {
    // 45 is the number of 6e/maths rows counted in the table test. The loop reaches them by
    // position, so it relies on those rows filling places 1 to 45.
    for (std::size_t n = 1; n <= 45; ++n) {
        over_seeds(row(n).generator, [&](const Question& q) {
            EXPECT_TRUE(answerable(q)) << row(n).title << ": " << q.prompt;
            if (q.choices) {
                EXPECT_LE(q.choices->size(), 3u);
                // A set drops repeated texts, so a smaller set than the list means that a choice
                // was offered twice.
                EXPECT_EQ(choice_set(q).size(), q.choices->size()) << q.prompt;
            }
        }, 300);
    }
}

// No question offers two right choices: every offered divisor but the answer does not divide.
TEST(CollegeSixieme, DivisorQuestionHasOneRightChoice) {
    // The group in brackets captures the number to divide, and a prompt that does not match is
    // taken to be the true-or-false form.
    const std::regex divisor("Lequel est un diviseur de ([0-9]+) \\?");
    int asked = 0;
    over_seeds(college::multiples_and_divisors_question, [&](const Question& q) {
        std::smatch m;
        if (!std::regex_match(q.prompt, m, divisor)) {
            // The statement put to the pupil is a true one each time, as in "32 est un multiple de
            // 8", so "faux" is the wrong choice.
            EXPECT_EQ(q.answer, "vrai");
            EXPECT_EQ(choice_set(q), (std::set<std::string>{"vrai", "faux"}));
            return;
        }
        ++asked;
        const long product = std::stol(m[1]);
        // The two conditions must agree for each choice. For 24 with choices 3, 5 and 25, only 3
        // leaves no remainder, so only 3 may be the answer.
        for (const std::string& c : *q.choices) EXPECT_EQ(product % std::stol(c) == 0, c == q.answer) << q.prompt << " " << c;
    });
    // Requires the divisor form to come up for more than 500 of the 2000 seeds, so that the check
    // above has enough questions to work on.
    EXPECT_GT(asked, 500);
}

TEST(CollegeSixieme, EdgeCasesOverSeeds) {
    // Large numbers: groups of three digits from the right; the asked digit is the one at its place.
    const std::regex large("Dans ([0-9]{1,3}(?: [0-9]{3})+), quel est le chiffre des ([a-zé]+) \\?");
    // Each place name maps to its distance from the last digit. Looking up a name outside this map
    // throws, so a newly asked place must be added here.
    const std::map<std::string, std::size_t> places = {{"unités", 0}, {"dizaines", 1}, {"centaines", 2},
                                                       {"milliers", 3}, {"millions", 6}};
    over_seeds(college::large_number_digit_question, [&](const Question& q) {
        std::smatch m;
        // Inside the lambda a fatal failure returns from that call only, so the remaining seeds
        // are still checked.
        ASSERT_TRUE(std::regex_match(q.prompt, m, large)) << q.prompt;
        std::string digits = m[1];
        std::erase(digits, ' ');
        // For 8 446 291 and "centaines" there are 7 digits and the distance is 2, so the index is
        // 7 − 1 − 2 = 4 and the digit is 2.
        const char digit = digits[digits.size() - 1 - places.at(m[2])];
        EXPECT_EQ(q.answer, std::string(1, digit));
    });
    // Comparing a decimal with itself.
    int equal = 0;
    over_seeds(college::compare_decimals_question, [&](const Question& q) {
        if (q.answer != "=") return;
        ++equal;
        EXPECT_EQ(choice_set(q), (std::set<std::string>{"=", "<", ">"}));
    });
    // Equality must be a regular case, seen for more than 300 of the 2000 seeds, and not a rare
    // accident.
    EXPECT_GT(equal, 300);
    // "plat" is never offered; a right angle offers the two other kinds.
    over_seeds(college::recognize_angle_question, [&](const Question& q) {
        EXPECT_EQ(choice_set(q).count("plat"), 0u);
        EXPECT_EQ(q.choices->size(), 3u);
    });
    // Same numerator, double denominator: always ">".
    over_seeds(college::compare_fractions_6e_question, [&](const Question& q) {
        // A missing figure marks the form with equal numerators, such as 1/8 against 1/16; the
        // other form, such as 3/8 against 2/8, comes with a disc and may have another sign as its
        // answer.
        if (!q.figure) { EXPECT_EQ(q.answer, ">"); }
        EXPECT_EQ(choice_set(q), (std::set<std::string>{"<", ">", "="}));
    });
}
