/*
 * Pins nine question generators to exact prompts, answers and choices for fixed seeds, then hands
 * the same nine to a shared helper that checks their general form. Two further tests draw 400
 * questions each from a single random stream, so that the various verbs turn up, and check the
 * choices offered. Both streams start from a constant seed, so a failure there repeats on the next
 * run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "college_cases.h"

using namespace vorla;
using namespace vorla::testing;

namespace {

// The verbs whose regular form is singled out (read, say, see, buy), the wrap from row 19 to
// row 2, the three identities, a zero constant term, and the answers with a decimal point.
TEST(CollegeLycee, SeededFirstQuestions) {
    // Each row holds a generator with its name, a seed, the expected prompt and answer, and the
    // expected choices, with empty braces for numeric answers. Worked values: 100 km at 5 g per km
    // is 500 g, so 0.5 kg, and 500 W for 3 hours is 1500 Wh, so 1.5 kWh. These answers keep a
    // decimal point although the prompts are French.
    const std::vector<CollegeCase> cases = {
        {COLLEGE_GENERATOR(irregular_preterite_question), 4, "Prétérit de « read » (lire) :", "read", {"read", "readed", "went"}, "", 3},
        {COLLEGE_GENERATOR(irregular_preterite_question), 58, "Prétérit de « say » (dire) :", "said", {"found", "said", "saied"}, "", 3},
        {COLLEGE_GENERATOR(irregular_preterite_question), 67, "Prétérit de « sing » (chanter) :", "sang", {"singed", "ate", "sang"}, "", 3},
        {COLLEGE_GENERATOR(irregular_preterite_question), 19, "Prétérit de « see » (voir) :", "saw", {"seed", "drank", "saw"}, "", 3},
        {COLLEGE_GENERATOR(irregular_preterite_question), 13, "Prétérit de « buy » (acheter) :", "bought", {"bought", "buied", "found"}, "", 3},
        {COLLEGE_GENERATOR(present_simple_question), 8, "He … (go) every day.", "goes", {"go", "gos", "goes"}, "", 2},
        {COLLEGE_GENERATOR(present_simple_question), 18, "He … (study) every day.", "studies", {"study", "studyes", "studies"}, "", 2},
        {COLLEGE_GENERATOR(present_simple_question), 1, "He … (live) every day.", "lives", {"lives", "live", "livees"}, "", 2},
        {COLLEGE_GENERATOR(remarkable_identity_question), 28, "(x + 4)(x − 4) = x² − …", "16", {}, "", 3},
        {COLLEGE_GENERATOR(remarkable_identity_question), 1, "(x − 1)² = x² − … x + 1", "2", {}, "", 3},
        {COLLEGE_GENERATOR(remarkable_identity_question), 0, "(x + 1)² = x² + … x + 1", "2", {}, "", 3},
        {COLLEGE_GENERATOR(affine_function_question), 3778, "f(x) = -3x + 0 — f(2) = ?", "-6", {}, "", 3},
        {COLLEGE_GENERATOR(affine_function_question), 0, "f(x) = -3x − 9 — f(-4) = ?", "3", {}, "", 3},
        {COLLEGE_GENERATOR(concentration_question), 0, "Une solution contient 6 mol dans 2 L. Sa concentration, en mol/L ?", "3", {}, "", 2},
        {COLLEGE_GENERATOR(solar_power_question), 0, "Un panneau de 2 m² reçoit un rayonnement de 250 W/m². Quelle puissance reçoit-il, en watts ?", "500", {}, "", 2},
        {COLLEGE_GENERATOR(efficiency_question), 0, "Une installation reçoit 400 J et en restitue 40 J sous forme utile. Quel est son rendement, en pourcentage ?", "10", {}, "", 2},
        {COLLEGE_GENERATOR(carbon_footprint_question), 44, "Un trajet de 100 km en train émet environ 5 g de CO₂ par kilomètre. Combien de kilogrammes de CO₂ au total ?", "0.5", {}, "", 2},
        {COLLEGE_GENERATOR(carbon_footprint_question), 14, "Un trajet de 400 km en avion émet environ 250 g de CO₂ par kilomètre. Combien de kilogrammes de CO₂ au total ?", "100", {}, "", 2},
        {COLLEGE_GENERATOR(energy_question), 7, "Un appareil de 500 W fonctionne 3 heures. Quelle énergie consomme-t-il, en kWh ?", "1.5", {}, "", 2},
    };
    for (const CollegeCase& c : cases) expect_college_case(c);
}

TEST(CollegeLycee, EveryGeneratorGivesWellFormedQuestions) {
    // The macro supplies both members of the pair, the function and its name, so one macro call
    // fills an entry. The list is kept by hand: a new generator is checked here only once it is
    // added.
    const std::pair<CollegeGenerator, const char*> generators[] = {
        {COLLEGE_GENERATOR(irregular_preterite_question)}, {COLLEGE_GENERATOR(present_simple_question)},
        {COLLEGE_GENERATOR(remarkable_identity_question)}, {COLLEGE_GENERATOR(affine_function_question)},
        {COLLEGE_GENERATOR(concentration_question)},       {COLLEGE_GENERATOR(solar_power_question)},
        {COLLEGE_GENERATOR(efficiency_question)},          {COLLEGE_GENERATOR(carbon_footprint_question)},
        {COLLEGE_GENERATOR(energy_question)},
    };
    for (const auto& [generator, name] : generators) expect_well_formed(generator, name);
}

// Each verb keeps a wrong third person different from its answer and from its base, "livees" and
// "likees" included, so every question offers three choices.
TEST(CollegeLycee, PresentSimpleWrongForms) {
    // Go, watch, do and finish, whose right form adds es, get a bare s as the wrong form; the
    // other six get es, as in play and playes.
    const std::map<std::string, std::string> expected = {
        {"play", "playes"}, {"go", "gos"},       {"watch", "watchs"},   {"study", "studyes"}, {"do", "dos"},
        {"have", "havees"}, {"live", "livees"}, {"finish", "finishs"}, {"carry", "carryes"}, {"like", "likees"},
    };
    std::map<std::string, std::string> seen;
    // One stream runs through all 400 calls, because the final comparison fails if even one of the
    // ten verbs has not come up.
    Rng rng(3);
    for (int call = 0; call < 400; ++call) {
        const Question q = college::present_simple_question(rng);
        // Offsets count bytes, and the ellipsis takes three of them in UTF-8: in "He … (go) every
        // day." the brackets sit at 7 and 10, so the text taken starts at 8 and is 2 long, "go".
        const std::string base = q.prompt.substr(q.prompt.find('(') + 1, q.prompt.find(')') - q.prompt.find('(') - 1);
        ASSERT_EQ(q.choices->size(), 3u) << q.prompt;
        // With three distinct choices, setting aside the answer and the base verb leaves just the
        // wrong form.
        for (const std::string& choice : *q.choices)
            if (choice != q.answer && choice != base) seen[base] = choice;
    }
    EXPECT_EQ(seen, expected);
}

// Every verb offers its preterite, its regular form and another verb's preterite: three choices
// even for "read", whose preterite is the verb itself.
TEST(CollegeLycee, IrregularPreteriteOffersThreeChoices) {
    Rng rng(11);
    for (int call = 0; call < 400; ++call) {
        const Question q = college::irregular_preterite_question(rng);
        EXPECT_EQ(q.choices->size(), 3u) << q.prompt;
    }
}

}  // namespace
