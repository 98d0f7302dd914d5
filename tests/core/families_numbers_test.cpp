/*
 * Checks the generators that turn a random stream into French arithmetic questions, in two ways.
 * Tables of seeded cases go through expect_first_questions, which compares the first question of a
 * fresh Rng with exact text, so a change in draw order, wording or figure layout shows up.
 * Property tests run generators over many seeds and often hand each question to expect_sound,
 * which reads the numbers back from the prompt or figure and recomputes the answer in 128-bit
 * arithmetic. Tests share no state: each builds its own Rng, and the sequence of draws taken from
 * it decides the questions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <set>

#include "core/engine/family_generators.h"
#include "core/json/writer.h"
#include "equation_check.h"

using namespace vorla;
using namespace vorla::families;

namespace {

using Choices = std::vector<std::string>;
using Wide = __int128;
// These limits serve as the most extreme arguments for a family. Answers built on them can pass 64
// bits, as 10 × I64_MAX does, which is why the checks compute in Wide.
constexpr std::int64_t I64_MAX = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t I64_MIN = std::numeric_limits<std::int64_t>::min();

// The first question of a family for one seed. The figure is its compact JSON text, "" for none.
struct SeededCase {
    // A label for the failure trace; nothing looks a family up by it, so it may be shortened or
    // renamed freely.
    const char* family;
    // Builds the generator when the case runs, so a table row holds the call with its arguments
    // rather than a finished generator.
    std::function<Generator()> make;
    std::uint32_t seed;
    const char* prompt;
    const char* answer;
    // std::nullopt also states that the question must not be flagged as multiple choice.
    std::optional<Choices> choices;
    // A borrowed pointer: text that is not a literal has to outlive the call to
    // expect_first_questions.
    const char* figure;
};

// Runs each row on its own and uses EXPECT checks, so one wrong field does not hide the other
// fields or the later rows.
void expect_first_questions(const std::vector<SeededCase>& cases) {
    for (const SeededCase& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " seed " + std::to_string(c.seed));
        // A new Rng for each row keeps rows independent: they can be added, removed or reordered
        // without changing what another row draws.
        Rng rng(c.seed);
        const Question q = c.make()(rng);
        EXPECT_EQ(q.prompt, c.prompt);
        EXPECT_EQ(q.answer, c.answer);
        EXPECT_EQ(q.choices, c.choices);
        EXPECT_EQ(q.multiple_choice, c.choices.has_value());
        // The comparison is on text, so key order and spacing count as well as values. A question
        // without a figure becomes "", which keeps "no figure" distinct from any written JSON.
        EXPECT_EQ(q.figure ? json::write(*q.figure) : "", c.figure);
    }
}

// Cuts text at each sep and keeps empty parts, so k separators give k + 1 parts and a text without
// sep comes back whole. The separator must not be empty: find would then return the current
// position each time and the loop would not advance.
std::vector<std::string> split(std::string_view text, std::string_view sep) {
    std::vector<std::string> parts;
    for (std::size_t at = 0;;) {
        const std::size_t next = text.find(sep, at);
        // The last part has no separator after it. Its length is passed as npos, which substr cuts
        // to the end of the text.
        parts.emplace_back(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) return parts;
        at = next + sep.size();
    }
}

// Walks arrays and objects recursively and fails on the first Float it meets. Strings, booleans
// and null hold no number and pass, as do empty containers.
bool only_integers(const json::Value& v) {
    if (v.kind() == json::Value::Kind::Float) return false;
    if (const json::Array* a = v.as_array()) return std::all_of(a->begin(), a->end(), only_integers);
    if (const json::Object* o = v.as_object())
        return std::all_of(o->begin(), o->end(), [](const auto& m) { return only_integers(m.second); });
    return true;
}

// Checks that the question holds together and that its answer is the right one, reading the
// numbers back from the prompt (or the figure) whatever their size.
void expect_sound(const Question& q) {
    // Prints the question with any failure below. An ASSERT that fails leaves this function but
    // not the calling test, so a sweep goes on with its next question.
    SCOPED_TRACE(q.prompt + " -> " + q.answer);
    ASSERT_FALSE(q.prompt.empty());
    ASSERT_FALSE(q.answer.empty());
    ASSERT_EQ(q.multiple_choice, q.choices.has_value());
    if (q.choices) {
        // The set drops duplicates, so equal sizes mean that no choice is offered twice.
        EXPECT_EQ(std::set<std::string>(q.choices->begin(), q.choices->end()).size(), q.choices->size());
        // The answer must match one of the choices letter for letter, otherwise the question could
        // not be answered.
        EXPECT_NE(std::find(q.choices->begin(), q.choices->end(), q.answer), q.choices->end());
    }
    if (q.figure) {
        EXPECT_TRUE(only_integers(*q.figure));
    }
    // Divisors are written between spaces, so "5 ÷ 0 = ?" matches while "20 ÷ 10 = ?" does not.
    EXPECT_EQ(q.prompt.find("÷ 0 "), std::string::npos);

    // The shape of a prompt is recognised by its number of words and a few fixed words. A wording
    // that fits no shape below, such as "Le double de 13 = ?" with six words, gets the structural
    // checks alone, so a new wording needs its own branch to have its answer recomputed.
    const std::vector<std::string> w = split(q.prompt, " ");
    // Gives no value past the last word, so a shape can be tested without checking the length
    // first.
    const auto n = [&](std::size_t i) { return i < w.size() ? vorla::testing::wide_int(w[i]) : std::nullopt; };
    const std::optional<Wide> answer = vorla::testing::wide_int(q.answer);
    // Matches "6 × 7 = ?": five words with the numbers at 0 and 2. "6 + ? = 10" stays out because
    // its last word is not the question mark.
    if (w.size() == 5 && w[3] == "=" && w[4] == "?" && n(0) && n(2)) {
        ASSERT_TRUE(answer);
        if (w[1] == "×") {
            EXPECT_TRUE(*answer == *n(0) * *n(2));
        }
        if (w[1] == "+") {
            EXPECT_TRUE(*answer == *n(0) + *n(2));
        }
        if (w[1] == "−") {
            EXPECT_TRUE(*answer == *n(0) - *n(2));
        }
        if (w[1] == "÷") {
            // Tested apart from the product below, because 0 ÷ 0 would satisfy 0 == 0 × answer
            // whatever the answer.
            EXPECT_TRUE(*n(2) != 0);
            // Multiplying back avoids a rounding division: 7 ÷ 2 answered 3 fails because 2 × 3 is
            // 6, so the quotient has to be exact.
            EXPECT_TRUE(*n(0) == *n(2) * *answer);
        }
    }
    // Divisions with a gap. "? ÷ 8 = 4" needs 8 × 4 = 32, and "14 ÷ ? = 2" needs 7 × 2 = 14. A
    // plain "64 ÷ 8 = ?" enters here too but matches neither inner test.
    if (w.size() == 5 && w[1] == "÷" && w[3] == "=") {
        if (w[0] == "?") {
            EXPECT_TRUE(n(2) && *n(2) != 0 && *answer == *n(2) * *n(4));
        }
        if (w[2] == "?") {
            // Here the answer is itself the divisor, so it must not be 0; the textual search for a
            // zero divisor cannot see this case.
            EXPECT_TRUE(*answer != 0 && *n(0) == *answer * *n(4));
        }
    }
    if (w.size() == 7 && w[1] == "=" && w[3] == "dizaines") {  // n = t dizaines et ? unités
        // The range keeps the answer a single digit: 66 = 5 dizaines et 16 unités adds up but
        // would be refused.
        EXPECT_TRUE(*n(0) == 10 * *n(2) + *answer && *answer >= 0 && *answer <= 9);
    }
    // Matches "502 dizaines et 5 unités = ?", giving 10 × 502 + 5 = 5025. The count of tens may be
    // above 9.
    if (w.size() == 7 && w[1] == "dizaines") {
        EXPECT_TRUE(*answer == 10 * *n(0) + *n(3));
    }
    // The comma belongs to the second word because the split is on spaces. "9 centaines, 0
    // dizaines et 1 unités = ?" has its numbers at words 0, 2 and 5 and gives 901.
    if (w.size() == 9 && w[1] == "centaines,") {
        EXPECT_TRUE(*answer == 100 * *n(0) + 10 * *n(2) + *n(5));
    }
    if (w.size() == 9 && w[0] == "Dans") {
        // Drops the comma that follows the number, as in "7345,".
        const std::string digits = w[1].substr(0, w[1].size() - 1);
        // Position counted from the right, starting at 0 for the units; a word other than the
        // first three is taken as thousands.
        const std::size_t place = w[7] == "unités" ? 0 : w[7] == "dizaines" ? 1 : w[7] == "centaines" ? 2 : 3;
        // A number too short for the place asked would make the unsigned index below wrap around,
        // so the check stops here.
        ASSERT_LT(place, digits.size());
        // For 7345 and "dizaines" the index is 4 − 1 − 1 = 2, which is the digit 4. Working on
        // text puts no limit on the size of the number.
        EXPECT_EQ(q.answer, std::string(1, digits[digits.size() - 1 - place]));
    }
    // This prompt holds no number, so the terms come from the figure, where they are strings and
    // may be wider than 64 bits.
    if (q.prompt == "Continue la suite.") {
        const json::Array& items = *q.figure->find("props")->find("items")->as_array();
        ASSERT_EQ(items.size(), 4u);
        const Wide a = *vorla::testing::wide_int(*items[0].as_string()), b = *vorla::testing::wide_int(*items[1].as_string()), c = *vorla::testing::wide_int(*items[2].as_string());
        // The step must be the same three times: 48, 50, 52 with the answer 54 gives 2, 2 and 2.
        // Falling sequences pass in the same way with a negative step.
        EXPECT_TRUE(b - a == c - b && *answer - c == c - b);
        EXPECT_EQ(*items[3].as_string(), "");
    }
    if (q.prompt.starts_with("Le plus")) {
        // Takes what follows " : ". From "Le plus grand de : 63, 1, 53 ?" this leaves "63, 1, 53
        // ?", and the next line cuts the final space and question mark.
        std::string list = q.prompt.substr(q.prompt.find(" : ") + 3);
        list.resize(list.size() - 2);
        // An ordered set does two jobs: its size proves the three numbers distinct, and its ends
        // are the smallest and the largest.
        std::set<Wide> numbers;
        for (const std::string& t : split(list, ", ")) numbers.insert(*vorla::testing::wide_int(t));
        EXPECT_EQ(numbers.size(), 3u);
        EXPECT_TRUE(*answer == (q.prompt.starts_with("Le plus petit") ? *numbers.begin() : *numbers.rbegin()));
    }
    // Three words means two bare numbers around the sign, as in "63 … 63". Volumes such as "7 L …
    // 700 cL" have five words and stay out, since their numbers cannot be compared without
    // converting units.
    if (q.choices && *q.choices == Choices{"<", "=", ">"} && w.size() == 3) {
        const Wide a = *n(0), b = *n(2);
        EXPECT_EQ(q.answer, a < b ? "<" : a > b ? ">" : "=");
    }
    // When a figure marks its unknown, that number must agree with the answer, so drawing and
    // question cannot drift apart.
    if (q.figure && q.figure->find("props")->find("unknown")) {
        std::int64_t unknown = 0;
        const json::Value& u = *q.figure->find("props")->find("unknown");
        // Values above I64_MAX, such as 9223372036854775813, do not fit the signed read and are
        // taken as unsigned.
        const Wide expected = u.as_i64(unknown) ? Wide{unknown} : Wide{*u.as_uint()};
        EXPECT_TRUE(*answer == expected);
    }
}

// Starts a new Rng on each call, so the same seed and family can be asked again and give the same
// question.
Question first_question(const Generator& g, std::uint32_t seed) {
    Rng rng(seed);
    return g(rng);
}

}  // namespace

// ---- Seeded cases, worked out from the draw order apart from this code -------------------------

TEST(NumberFamilies, ProductsAndQuotients) {
    // The fixed table number stands second, as in 6 × 7 and 2 × 7. The two gap rows use seeds 1
    // and 2 so that one hides the divisor and the other the dividend.
    expect_first_questions({
        {"single_table(7)", [] { return single_table(7); }, 1, "6 × 7 = ?", "42", std::nullopt, ""},
        {"single_table(7)", [] { return single_table(7); }, 9, "2 × 7 = ?", "14", std::nullopt, ""},
        {"chosen_tables", [] { return chosen_tables({2, 5, 10}); }, 1, "1 × 5 = ?", "5", std::nullopt, ""},
        {"chosen_tables", [] { return chosen_tables({2, 5, 10}); }, 4, "4 × 10 = ?", "40", std::nullopt, ""},
        {"tables_up_to(10)", [] { return tables_up_to(10); }, 1, "1 × 7 = ?", "7", std::nullopt, ""},
        {"all_tables", [] { return all_tables(); }, 2, "4 × 8 = ?", "32", std::nullopt, ""},
        {"small_products", [] { return small_products(); }, 3, "4 × 1 = ?", "4", std::nullopt, ""},
        {"multiply_by_tens", [] { return multiply_by_tens(); }, 4, "9 × 40 = ?", "360", std::nullopt, ""},
        {"division_tables", [] { return division_tables(); }, 5, "64 ÷ 8 = ?", "8", std::nullopt, ""},
        {"divide_by_list", [] { return divide_by_list({2, 5, 10}); }, 6, "5 ÷ 5 = ?", "1", std::nullopt, ""},
        {"division_up_to(5)", [] { return division_up_to(5, false); }, 7, "4 ÷ 2 = ?", "2", std::nullopt, ""},
        {"division_up_to(10, gap)", [] { return division_up_to(10, true); }, 1, "14 ÷ ? = 2", "7", std::nullopt, ""},
        {"division_up_to(10, gap)", [] { return division_up_to(10, true); }, 2, "? ÷ 8 = 4", "32", std::nullopt, ""},
    });
}

TEST(NumberFamilies, AdditionsDoublesAndHalves) {
    // The number line runs past the jump by the same margin on both sides: 6 to 13 is drawn from 4
    // to 15, and 17 to 8 from 5 to 20. Seeds 4 and 7 of complements_to_ten reach 10 + ? and 0 + ?,
    // which have no figure, and a double as large as 26 has none either.
    expect_first_questions({
        {"add_n(7)", [] { return add_n(7); }, 1, "6 + 7 = ?", "13", std::nullopt,
         R"({"caption":null,"kind":"svg","primitive":"NumberLine","props":{"from":4,"highlights":[6],)"
         R"("jump":{"from":6,"label":"+ 7","to":13},"step":1,"to":15,"unknown":13}})"},
        {"add_n(0)", [] { return add_n(0); }, 1, "6 + 0 = ?", "6", std::nullopt, ""},
        {"subtract_n(4)", [] { return subtract_n(4); }, 1, "10 − 4 = ?", "6", std::nullopt,
         R"({"caption":null,"kind":"svg","primitive":"NumberLine","props":{"from":5,"highlights":[10],)"
         R"("jump":{"from":10,"label":"− 4","to":6},"step":1,"to":11,"unknown":6}})"},
        {"subtract_n(9)", [] { return subtract_n(9); }, 2, "17 − 9 = ?", "8", std::nullopt,
         R"({"caption":null,"kind":"svg","primitive":"NumberLine","props":{"from":5,"highlights":[17],)"
         R"("jump":{"from":17,"label":"− 9","to":8},"step":1,"to":20,"unknown":8}})"},
        {"complements_to_ten", [] { return complements_to_ten(); }, 1, "6 + ? = 10", "4", std::nullopt,
         R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"cols":6,"rows":1}})"},
        {"complements_to_ten", [] { return complements_to_ten(); }, 4, "10 + ? = 10", "0", std::nullopt, ""},
        {"complements_to_ten", [] { return complements_to_ten(); }, 7, "0 + ? = 10", "10", std::nullopt, ""},
        {"doubles", [] { return doubles(); }, 1, "Le double de 13 = ?", "26", std::nullopt, ""},
        {"doubles", [] { return doubles(); }, 7, "Le double de 1 = ?", "2", std::nullopt,
         R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"cols":1,"rows":2}})"},
        {"halves", [] { return halves(); }, 1, "La moitié de 26 = ?", "13", std::nullopt, ""},
        {"double_plus_one", [] { return double_plus_one(); }, 1, "7 + 8 = ? (pense au double de 7)", "15",
         std::nullopt, ""},
        {"double_minus_one", [] { return double_minus_one(); }, 1, "7 + 6 = ? (pense au double de 7)", "13",
         std::nullopt, ""},
    });
}

TEST(NumberFamilies, FractionsAndSharing) {
    // In the sharing figures the rows are the divisor and the columns the answer: 28 bonbons for 4
    // enfants gives 4 rows of 7. The three division_meaning seeds each reach a different story.
    expect_first_questions({
        {"simple_fractions", [] { return simple_fractions(); }, 2, "1/4 de 8 = ?", "2", std::nullopt,
         R"({"caption":null,"kind":"svg","primitive":"FractionDisc","props":{"filled":1,"parts":4}})"},
        {"unit_fractions", [] { return unit_fractions(); }, 1, "Le tiers de 3 = ?", "1", std::nullopt,
         R"({"caption":"Une part sur 3","kind":"svg","primitive":"FractionDisc","props":{"filled":1,"parts":3}})"},
        {"unit_fractions", [] { return unit_fractions(); }, 2, "Le quart de 16 = ?", "4", std::nullopt,
         R"({"caption":"Une part sur 4","kind":"svg","primitive":"FractionDisc","props":{"filled":1,"parts":4}})"},
        {"division_meaning", [] { return division_meaning(); }, 1,
         "8 œufs à ranger dans des boîtes de 4. Combien de boîtes ?", "2", std::nullopt,
         R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"boxed":true,"cols":2,"rows":4}})"},
        {"division_meaning", [] { return division_meaning(); }, 5,
         "On partage 28 bonbons entre 4 enfants. Combien chacun ?", "7", std::nullopt,
         R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"boxed":true,"cols":7,"rows":4}})"},
        {"division_meaning", [] { return division_meaning(); }, 7,
         "4 joueurs à répartir en 2 équipes égales. Combien par équipe ?", "2", std::nullopt,
         R"({"caption":null,"kind":"svg","primitive":"TokenGroups","props":{"boxed":true,"cols":2,"rows":2}})"},
    });
}

TEST(NumberFamilies, ReadingComparingAndOrdering) {
    // Choices are compared as vectors, so this order is part of what is tested.
    const Choices signs{"<", "=", ">"};
    // The seeds are spread over the outcomes: each sign, both ends of an ordering, both forms of
    // recomposing. hundred_chart draws two numbers on each side of the highlighted one, so 62
    // gives 60 to 64. number_line_reading asks for the middle of a span cut into ten steps: 700 to
    // 800 goes by 10 and hides 750.
    expect_first_questions({
        {"compare_numbers(100)", [] { return compare_numbers(100); }, 1, "63 … 63", "=", signs, ""},
        {"compare_numbers(100)", [] { return compare_numbers(100); }, 2, "74 … 28", ">", signs, ""},
        {"compare_numbers(100)", [] { return compare_numbers(100); }, 8, "15 … 30", "<", signs, ""},
        {"compare_volumes", [] { return compare_volumes(); }, 1, "6 L … 1 L", ">", signs, ""},
        {"compare_volumes", [] { return compare_volumes(); }, 5, "7 L … 700 cL", "=", signs, ""},
        {"compare_volumes", [] { return compare_volumes(); }, 8, "2 L … 6 L", "<", signs, ""},
        {"order_numbers(100)", [] { return order_numbers(100); }, 1, "Le plus grand de : 63, 1, 53 ?", "63",
         std::nullopt, ""},
        {"order_numbers(100)", [] { return order_numbers(100); }, 3, "Le plus petit de : 73, 4, 46 ?", "4",
         std::nullopt, ""},
        {"place_value(9999)", [] { return place_value(9999); }, 2, "Dans 7345, quel est le chiffre des dizaines ?",
         "4", std::nullopt, ""},
        {"place_value(9999)", [] { return place_value(9999); }, 5, "Dans 6900, quel est le chiffre des milliers ?",
         "6", std::nullopt, ""},
        {"decompose_numbers(99)", [] { return decompose_numbers(99, false); }, 1, "66 = 6 dizaines et ? unités", "6",
         std::nullopt, ""},
        {"recompose(9999)", [] { return decompose_numbers(9999, true); }, 5, "9 centaines, 0 dizaines et 1 unités = ?",
         "901", std::nullopt, ""},
        {"recompose(9999)", [] { return decompose_numbers(9999, true); }, 10, "502 dizaines et 5 unités = ?", "5025",
         std::nullopt, ""},
        {"hundred_chart", [] { return hundred_chart(); }, 1, "Quel nombre vient juste après 62 ?", "63", std::nullopt,
         R"({"caption":null,"kind":"svg","primitive":"NumberLine","props":)"
         R"({"from":60,"highlights":[62],"step":1,"to":64,"unknown":63}})"},
        {"hundred_chart", [] { return hundred_chart(); }, 5, "Quel nombre vient juste avant 68 ?", "67", std::nullopt,
         R"({"caption":null,"kind":"svg","primitive":"NumberLine","props":)"
         R"({"from":66,"highlights":[68],"step":1,"to":70,"unknown":67}})"},
        {"count_on_and_back", [] { return count_on_and_back(); }, 1, "En comptant en avant : 61, 62, ?", "63",
         std::nullopt, ""},
        {"count_on_and_back", [] { return count_on_and_back(); }, 5, "En comptant à rebours : 69, 68, ?", "67",
         std::nullopt, ""},
        {"number_line_reading(100, 10)", [] { return number_line_reading(100, 10); }, 1,
         "Quel nombre est marqué d'un « ? » sur la droite graduée ?", "65", std::nullopt,
         R"({"caption":"À mi-chemin entre 60 et 70","kind":"svg","primitive":"NumberLine","props":)"
         R"({"from":60,"highlights":[60,70],"step":1,"to":70,"unknown":65}})"},
        {"number_line_reading(1000, 100)", [] { return number_line_reading(1000, 100); }, 2,
         "Quel nombre est marqué d'un « ? » sur la droite graduée ?", "750", std::nullopt,
         R"({"caption":"À mi-chemin entre 700 et 800","kind":"svg","primitive":"NumberLine","props":)"
         R"({"from":700,"highlights":[700,800],"step":10,"to":800,"unknown":750}})"},
    });
}

TEST(NumberFamilies, Sequences) {
    // Writes the expected strip for three shown terms; the fourth cell is empty and unknownAt
    // points at it, counting from 0.
    const auto strip = [](const char* a, const char* b, const char* c) {
        return std::string(R"({"caption":null,"kind":"svg","primitive":"PatternStrip","props":{"items":[")") + a +
               R"(",")" + b + R"(",")" + c + R"(",""],"unknownAt":3}})";
    };
    // The rows below keep pointers into these strings, so they are named locals that live until
    // the end of the test rather than temporaries.
    const std::string inc = strip("26", "27", "28"), dec = strip("35", "34", "33"), by5 = strip("30", "35", "40"),
                      tens = strip("0", "10", "20"), twos = strip("48", "50", "52");
    expect_first_questions({
        {"increasing_sequences", [] { return increasing_sequences(); }, 1, "Continue la suite.", "29", std::nullopt,
         inc.c_str()},
        {"decreasing_sequences", [] { return decreasing_sequences(); }, 1, "Continue la suite.", "32", std::nullopt,
         dec.c_str()},
        {"count_by(5)", [] { return count_by(5); }, 1, "Continue la suite.", "45", std::nullopt, by5.c_str()},
        {"number_sequences(100)", [] { return number_sequences({2, 5, 10, 1}, 100); }, 1, "Continue la suite.", "30",
         std::nullopt, tens.c_str()},
        {"number_sequences(150)", [] { return number_sequences({10, 100, 5, 2}, 150); }, 4, "Continue la suite.", "54",
         std::nullopt, twos.c_str()},
    });
}

TEST(NumberFamilies, GeneratorsOfTheFactMixes) {
    const Choices kinds{"aigu", "droit", "obtus"};
    // The angle rows cover the three kinds with 90, 110 and 25 degrees. The ruler figure has a bar
    // from 0 to 7 and no "unknown", so expect_sound does not recompute its answer; this row is
    // what ties the bar to 7.
    expect_first_questions({
        {"ruler_reading", [] { return ruler_reading(); }, 1, "Combien mesure cet objet ? (en cm)", "7", std::nullopt,
         R"({"caption":"Règle graduée en centimètres","kind":"svg","primitive":"NumberLine","props":)"
         R"({"bar":{"from":0,"to":7},"from":0,"highlights":[0,2,4,6,8,10,12],"step":1,"to":12}})"},
        {"angle_kinds", [] { return angle_kinds(); }, 1, "Cet angle est…", "droit", kinds,
         R"({"caption":null,"kind":"svg","primitive":"Angle","props":{"degrees":90,"label":""}})"},
        {"angle_kinds", [] { return angle_kinds(); }, 2, "Cet angle est…", "obtus", kinds,
         R"({"caption":null,"kind":"svg","primitive":"Angle","props":{"degrees":110,"label":""}})"},
        {"angle_kinds", [] { return angle_kinds(); }, 7, "Cet angle est…", "aigu", kinds,
         R"({"caption":null,"kind":"svg","primitive":"Angle","props":{"degrees":25,"label":""}})"},
    });
}

// A second call continues from the same generator state.
TEST(NumberFamilies, LaterCallsContinueTheDraws) {
    const Generator g = single_table(7);
    Rng rng(1);
    std::vector<std::string> prompts;
    for (int i = 0; i < 3; ++i) prompts.push_back(g(rng).prompt);
    // The first prompt is the seed 1 row of ProductsAndQuotients. The other two also fix how many
    // draws one question uses: an extra draw would shift them.
    EXPECT_EQ(prompts, (std::vector<std::string>{"6 × 7 = ?", "0 × 7 = ?", "5 × 7 = ?"}));
}

// ---- Shared helpers ----------------------------------------------------------------------------

TEST(NumberFamilies, JumpAndSequenceFigures) {
    EXPECT_EQ(json::write(jump_question(3, 10)),
              R"({"caption":null,"kind":"svg","primitive":"NumberLine","props":{"from":1,"highlights":[3],)"
              R"("jump":{"from":3,"label":"+ 7","to":10},"step":1,"to":12,"unknown":10}})");
    // The margin here is 1, which would put the left edge at −1; the line starts at 0 instead. A
    // falling jump is labelled with a minus sign and the distance, not with a negative number.
    EXPECT_EQ(json::write(jump_question(1, 0)),
              R"({"caption":null,"kind":"svg","primitive":"NumberLine","props":{"from":0,"highlights":[1],)"
              R"("jump":{"from":1,"label":"− 1","to":0},"step":1,"to":2,"unknown":0}})");
    EXPECT_EQ(json::write(sequence_question(-2, 0, 2)),
              R"({"caption":null,"kind":"svg","primitive":"PatternStrip","props":{"items":["-2","0","2",""],"unknownAt":3}})");
    // The widest jump still writes 64-bit integers.
    const json::Value wide_jump = jump_question(I64_MIN, I64_MAX);
    // The distance is 2^64 − 1, one more than twice I64_MAX, so a signed subtraction would
    // overflow.
    EXPECT_EQ(*wide_jump.find("props")->find("jump")->find("label")->as_string(), "+ 18446744073709551615");
    // The right edge adds its margin to I64_MAX and so has to be read as unsigned.
    EXPECT_EQ(*wide_jump.find("props")->find("to")->as_uint(), 15372286728091292671u);
}

TEST(NumberFamilies, SharingStories) {
    EXPECT_EQ(sharing_prompt(0, 12, 3), "On partage 12 bonbons entre 3 enfants. Combien chacun ?");
    EXPECT_EQ(sharing_prompt(1, 12, 3), "12 œufs à ranger dans des boîtes de 3. Combien de boîtes ?");
    EXPECT_EQ(sharing_prompt(2, 12, 3), "12 joueurs à répartir en 3 équipes égales. Combien par équipe ?");
    // One draw, floor(F × 3): seed 1 draws 0.627… first.
    Rng rng(1);
    EXPECT_EQ(story_pick(rng), 1);
    Rng after_one(1);
    after_one.next_f64();
    // Equal states prove that exactly one number was drawn, which keeps the later draws of a
    // question in place.
    EXPECT_EQ(rng.state(), after_one.state());
}

// ---- What the families promise ------------------------------------------------------------------

TEST(NumberFamilies, OnlySingleTableDrawsAMultiplierOfZero) {
    bool zero_seen = false;
    const std::vector<Generator> others = {chosen_tables({7}), tables_up_to(7), all_tables()};
    for (std::uint32_t seed = 0; seed < 500; ++seed) {
        // The |= keeps a zero seen at any seed, because a single one is enough for single_table,
        // while the other families must pass at each seed.
        zero_seen |= first_question(single_table(7), seed).prompt == "0 × 7 = ?";
        for (const Generator& g : others) EXPECT_FALSE(first_question(g, seed).prompt.starts_with("0 ")) << seed;
    }
    EXPECT_TRUE(zero_seen);
}

TEST(NumberFamilies, CompareNumbersAsksEqualityOften) {
    int equal = 0;
    const Generator g = compare_numbers(1000);
    Rng rng(3);
    for (int i = 0; i < 4000; ++i) equal += g(rng).answer == "=";
    // The bound is 520 where about 600 are expected. The seed is fixed, so the count stays the
    // same from run to run unless the draws change.
    EXPECT_GE(equal, 4000 * 0.13);  // 15 % expected, with room for the sample
}

TEST(NumberFamilies, FiguresOnlyWhereTheyHelp) {
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        const Question c = first_question(complements_to_ten(), seed);
        // Tests both directions: a figure is required for the splits in between and refused for
        // the two that leave one side empty.
        EXPECT_EQ(c.figure.has_value(), c.prompt != "0 + ? = 10" && c.prompt != "10 + ? = 10") << c.prompt;
        const Question d = first_question(doubles(), seed);
        // The limit is inclusive: a double of 20 still has its figure.
        EXPECT_EQ(d.figure.has_value(), std::stoi(d.answer) <= 20) << d.prompt;
        // Adding or subtracting 0 makes no jump, so there is nothing to draw.
        EXPECT_FALSE(first_question(add_n(0), seed).figure);
        EXPECT_FALSE(first_question(subtract_n(0), seed).figure);
    }
}

TEST(NumberFamilies, NumberLinesStayInTheirRanges) {
    std::set<std::string> marked_tens, marked_hundreds;
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
        const Question h = first_question(hundred_chart(), seed);
        const int a = std::stoi(h.answer);
        // The answer is a neighbour of the number asked about and must itself stay from 1 to 99.
        EXPECT_TRUE(a >= 1 && a <= 99);
        const json::Value& p = *h.figure->find("props");
        // A difference of 4 means five numbers on the line, also near the ends of the chart.
        EXPECT_EQ(*p.find("to")->as_uint() - *p.find("from")->as_uint(), 4u);

        const Question t = first_question(number_line_reading(100, 10), seed);
        marked_tens.insert(t.answer);
        EXPECT_EQ(*t.figure->find("props")->find("step")->as_uint(), 1u);
        const Question u = first_question(number_line_reading(1000, 100), seed);
        marked_hundreds.insert(u.answer);
        EXPECT_EQ(*u.figure->find("props")->find("step")->as_uint(), 10u);
        // A maximum below the step leaves one span, from 0.
        EXPECT_EQ(first_question(number_line_reading(60, 100), seed).answer, "50");
    }
    // Comparing whole sets shows both that no other value is marked and that the seeds reach each
    // of the ten middles, including the first and last span.
    EXPECT_EQ(marked_tens, (std::set<std::string>{"5", "15", "25", "35", "45", "55", "65", "75", "85", "95"}));
    EXPECT_EQ(marked_hundreds.size(), 10u);
    EXPECT_TRUE(marked_hundreds.contains("50") && marked_hundreds.contains("950"));
}

TEST(NumberFamilies, DecomposingAndPlaceValue) {
    // A number such as 2347 asks its hundreds, tens and units only.
    const Question r = first_question(decompose_numbers(9999, true), 5461);
    EXPECT_EQ(r.prompt, "3 centaines, 4 dizaines et 7 unités = ?");
    EXPECT_EQ(r.answer, "347");
    for (std::uint32_t seed = 0; seed < 3000; ++seed) {
        // With a maximum of 99 the prompt must use the form in tens and units. Hundreds are ruled
        // out separately below, because the longer form contains " dizaines et " as well.
        EXPECT_NE(first_question(decompose_numbers(99, true), seed).prompt.find(" dizaines et "), std::string::npos);
        EXPECT_EQ(first_question(decompose_numbers(99, true), seed).prompt.find("centaines"), std::string::npos);
        const std::string place = first_question(place_value(99), seed).prompt;
        EXPECT_TRUE(place.ends_with("des unités ?") || place.ends_with("des dizaines ?")) << place;
    }
}

TEST(NumberFamilies, AngleKindsRightAboutTwoInNine) {
    int right = 0;
    const Generator g = angle_kinds();
    Rng rng(5);
    for (int i = 0; i < 9000; ++i) right += g(rng).answer == "droit";
    // Two in nine of 9000 is 2000. The tolerance of 200 is about five standard deviations, so it
    // absorbs a change of draws but not a different proportion.
    EXPECT_NEAR(right, 2000, 200);
}

TEST(NumberFamilies, UnitFractionOfTwelve) {
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
        const Question q = first_question(unit_fractions(), seed);
        // The seed that asks this is not fixed in advance; the loop skips other questions and
        // stops at the first match.
        if (q.prompt != "Le tiers de 12 = ?") continue;
        EXPECT_EQ(q.answer, "4");
        EXPECT_EQ(*q.figure->find("caption")->as_string(), "Une part sur 3");
        return;
    }
    // Reached when no seed matched. Without it the test would pass having checked nothing.
    FAIL() << "no seed asks the third of 12";
}

TEST(NumberFamilies, LargeStepSequencesMayPassTheMaximum) {
    std::set<std::string> hundreds;
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
        const Question q = first_question(number_sequences({10, 100, 5, 2}, 150), seed);
        const json::Array& items = *q.figure->find("props")->find("items")->as_array();
        // The difference between the first two terms singles out the step of 100; the other steps
        // are ignored.
        if (std::stoi(*items[1].as_string()) - std::stoi(*items[0].as_string()) == 100) hundreds.insert(q.answer);
    }
    // With a step of 100 and a maximum of 150 the start can be 0 or 100: 0, 100, 200 asks 300, and
    // 100, 200, 300 asks 400. The terms may therefore pass the maximum, which bounds the start.
    EXPECT_EQ(hundreds, (std::set<std::string>{"300", "400"}));
}

// ---- Numbers no title should bring, and the families still ask a right question ---------------

TEST(NumberFamilies, OrderingWithAMaximumBelowThreeEnds) {
    // Below 3 there are not three distinct numbers from 1 up, so waiting for three different draws
    // would not end. The family has to fall back to 1, 2, 3, the same range as a maximum of 3.
    for (std::int64_t max : {std::int64_t{3}, std::int64_t{2}, std::int64_t{1}, std::int64_t{0}, std::int64_t{-7}, I64_MIN}) {
        const Generator g = order_numbers(max);
        Rng rng(11);
        for (int i = 0; i < 200; ++i) {
            const Question q = g(rng);
            expect_sound(q);
            // These are the six orders of 1, 2, 3; the order shown is left to the draws.
            EXPECT_TRUE(q.prompt.ends_with(" : 1, 2, 3 ?") || q.prompt.ends_with(" : 3, 2, 1 ?") ||
                        q.prompt.ends_with(" : 2, 1, 3 ?") || q.prompt.ends_with(" : 1, 3, 2 ?") ||
                        q.prompt.ends_with(" : 2, 3, 1 ?") || q.prompt.ends_with(" : 3, 1, 2 ?"))
                << q.prompt;
        }
    }
}

TEST(NumberFamilies, NeverDividesByZero) {
    struct Case {
        std::vector<std::int64_t> divisors;
        const char* divisor_asked;
    };
    // Zeros are dropped from the list, and a list with nothing left asks for a division by 1. In
    // {0, 5, 0} the 5 remains and is the divisor at each seed.
    for (const Case& c : std::vector<Case>{{{0}, " ÷ 1 = ?"}, {{0, 0}, " ÷ 1 = ?"}, {{}, " ÷ 1 = ?"}, {{0, 5, 0}, " ÷ 5 = ?"}}) {
        const Generator g = divide_by_list(c.divisors);
        for (std::uint32_t seed = 0; seed < 100; ++seed) {
            const Question q = first_question(g, seed);
            expect_sound(q);
            EXPECT_TRUE(q.prompt.ends_with(c.divisor_asked)) << q.prompt;
        }
    }
    // For these maximums the exact divisor is left open; expect_sound checks that it is not 0, in
    // the plain form and in both gap forms.
    for (std::int64_t max : {std::int64_t{1}, std::int64_t{0}, std::int64_t{-3}})
        for (bool gap : {false, true})
            for (std::uint32_t seed = 0; seed < 100; ++seed) expect_sound(first_question(division_up_to(max, gap), seed));
}

TEST(NumberFamilies, TitleNumbersAtTheLimitsGiveExactQuestions) {
    // Results must be exact beyond 64 bits: 10 × 9223372036854775807 does not fit even unsigned.
    // For subtract_n the first number is the answer plus n, so 6 + I64_MIN gives
    // -9223372036854775802, and taking away a negative draws a rising jump labelled "+". count_by
    // shows 6, 7 and 8 times n and asks 9 times, just as seed 1 of count_by(5) shows 30, 35, 40.
    expect_first_questions({
        {"single_table(max)", [] { return single_table(I64_MAX); }, 4, "10 × 9223372036854775807 = ?",
         "92233720368547758070", std::nullopt, ""},
        {"divide_by_list(max)", [] { return divide_by_list({I64_MAX}); }, 1,
         "9223372036854775807 ÷ 9223372036854775807 = ?", "1", std::nullopt, ""},
        {"add_n(max)", [] { return add_n(I64_MAX); }, 1, "6 + 9223372036854775807 = ?", "9223372036854775813",
         std::nullopt,
         R"({"caption":null,"kind":"svg","primitive":"NumberLine","props":{"from":0,"highlights":[6],)"
         R"("jump":{"from":6,"label":"+ 9223372036854775807","to":9223372036854775813},"step":1,)"
         R"("to":12297829382473034245,"unknown":9223372036854775813}})"},
        {"subtract_n(min)", [] { return subtract_n(I64_MIN); }, 1, "-9223372036854775802 − -9223372036854775808 = ?",
         "6", std::nullopt,
         R"({"caption":null,"kind":"svg","primitive":"NumberLine","props":{"from":0,"highlights":[-9223372036854775802],)"
         R"("jump":{"from":-9223372036854775802,"label":"+ 9223372036854775808","to":6},"step":1,)"
         R"("to":3074457345618258438,"unknown":6}})"},
        {"count_by(max)", [] { return count_by(I64_MAX); }, 1, "Continue la suite.", "83010348331692982263",
         std::nullopt,
         R"({"caption":null,"kind":"svg","primitive":"PatternStrip","props":{"items":["55340232221128654842",)"
         R"("64563604257983430649","73786976294838206456",""],"unknownAt":3}})"},
    });
}

// Every family over hostile numbers and many seeds: each question is whole and right.
TEST(NumberFamilies, HostileNumbersSweep) {
    // Covers both 64-bit ends, the values around 0, and both sides of 10 and 100, where the number
    // of digits or spans changes.
    const std::vector<std::int64_t> numbers = {I64_MIN, I64_MIN + 1, -1000, -1, 0, 1, 2, 3, 9, 10, 11, 99, 100, 101,
                                               9999, 100000, I64_MAX / 10, I64_MAX - 1, I64_MAX};
    // Each entry takes the number in the role its family gives it: a table, a maximum, a step or
    // both at once. Families without a parameter ignore it and simply repeat the same questions
    // for each number. A new family belongs in this list to be swept.
    const std::vector<std::function<Generator(std::int64_t)>> families = {
        [](std::int64_t n) { return single_table(n); },
        [](std::int64_t n) { return chosen_tables({n, 3}); },
        [](std::int64_t n) { return tables_up_to(n); },
        [](std::int64_t n) { return divide_by_list({n, 0}); },
        [](std::int64_t n) { return division_up_to(n, false); },
        [](std::int64_t n) { return division_up_to(n, true); },
        [](std::int64_t n) { return add_n(n); },
        [](std::int64_t n) { return subtract_n(n); },
        [](std::int64_t n) { return count_by(n); },
        [](std::int64_t n) { return number_sequences({2, 5, 10, 1}, n); },
        [](std::int64_t n) { return number_sequences({n, 0, 10}, n); },
        [](std::int64_t n) { return number_sequences({}, n); },
        [](std::int64_t n) { return place_value(n); },
        [](std::int64_t n) { return decompose_numbers(n, false); },
        [](std::int64_t n) { return decompose_numbers(n, true); },
        [](std::int64_t n) { return number_line_reading(n, 10); },
        [](std::int64_t n) { return number_line_reading(n, 100); },
        [](std::int64_t n) { return number_line_reading(100, n); },
        [](std::int64_t n) { return number_line_reading(n, n); },
        [](std::int64_t n) { return compare_numbers(n); },
        [](std::int64_t n) { return order_numbers(n); },
        [](std::int64_t) { return all_tables(); },
        [](std::int64_t) { return division_tables(); },
        [](std::int64_t) { return small_products(); },
        [](std::int64_t) { return multiply_by_tens(); },
        [](std::int64_t) { return division_meaning(); },
        [](std::int64_t) { return complements_to_ten(); },
        [](std::int64_t) { return doubles(); },
        [](std::int64_t) { return halves(); },
        [](std::int64_t) { return double_plus_one(); },
        [](std::int64_t) { return double_minus_one(); },
        [](std::int64_t) { return unit_fractions(); },
        [](std::int64_t) { return simple_fractions(); },
        [](std::int64_t) { return increasing_sequences(); },
        [](std::int64_t) { return decreasing_sequences(); },
        [](std::int64_t) { return count_on_and_back(); },
        [](std::int64_t) { return hundred_chart(); },
        [](std::int64_t) { return compare_volumes(); },
        [](std::int64_t) { return ruler_reading(); },
        [](std::int64_t) { return angle_kinds(); },
    };
    for (std::size_t f = 0; f < families.size(); ++f)
        for (std::int64_t n : numbers) {
            // The trace gives the position in the list above, counted from 0, so "family 0" is
            // single_table.
            SCOPED_TRACE("family " + std::to_string(f) + " with " + std::to_string(n));
            const Generator g = families[f](n);
            // The seeds include 0 and the largest 32-bit value.
            for (std::uint32_t seed : {0u, 1u, 2u, 3u, 5u, 8u, 13u, 4294967295u}) {
                Rng rng(seed);
                // Six questions from one Rng also reach states that a first question does not.
                for (int i = 0; i < 6; ++i) expect_sound(g(rng));
            }
        }
}
