/*
 * Pins the rows of the fact lists and the generators built on them. The first tests read the rows
 * directly, for their number, choices and exact wording. The next ones give fact_list and
 * mixed_with_facts an Rng with a known seed and check which row comes out, its index being the
 * draw times the row count, rounded down. The last ones ask build_series for a title and check its
 * questions against the same rows.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/engine/title_match.h"
#include "core/engine/numbers.h"
#include "series_fixtures.h"

using namespace vorla;
using namespace vorla::testing;
using namespace vorla::families;

namespace {

// Copies the views into strings, so that the choices of a row can be compared with the vectors of
// strings that the tests write out.
std::vector<std::string> texts(std::span<const std::string_view> views) { return {views.begin(), views.end()}; }

// A stand-in family that shows which draw it was given.
Generator draw_shower() {
    // The answer is the draw in thousandths, rounded down: a draw of 0.0027… gives 2.
    return [](Rng& rng) { return numeric_question("tirage", saturate_floor<std::int64_t>(rng.next_f64() * 1000)); };
}

}  // namespace

TEST(FactLists, ElevenListsOf112RowsWithTheirAnswerAmongTheChoices) {
    const std::vector<std::pair<FactList, std::size_t>> lists = {
        {TIME_UNIT_FACTS, 10}, {TRIANGLE_FACTS, 10}, {ANGLE_FACTS, 10}, {PARALLEL_LINE_FACTS, 10},
        {CIRCLE_FACTS, 10},    {SYMMETRY_FACTS, 10}, {SOLID_FACTS, 12}, {SIDE_FACTS, 10},
        {WATER_FACTS, 10},     {GRID_FACTS, 10},     {RULER_FACTS, 10},
    };
    std::size_t rows = 0;
    for (const auto& [list, size] : lists) {
        ASSERT_EQ(list.size(), size) << list.front().prompt;
        rows += list.size();
        // A new set for each list: a prompt may not come twice in one list, but two lists may
        // share it.
        std::set<std::string_view> prompts;
        for (const FactRow& r : list) {
            EXPECT_TRUE(prompts.insert(r.prompt).second) << r.prompt;
            // Exactly one: 0 would leave the question without its right choice, 2 would offer the
            // answer twice.
            EXPECT_EQ(std::count(r.choices.begin(), r.choices.end(), r.answer), 1) << r.prompt;
        }
    }
    // Ten lists of 10 rows and one of 12. Adding a row changes a size above and this sum, and can
    // also move the rows that the seeds below pick.
    EXPECT_EQ(rows, 112u);
}

TEST(FactLists, RowsAsWritten) {
    EXPECT_EQ(TIME_UNIT_FACTS[0].prompt, "1 heure = ? minutes");
    EXPECT_EQ(texts(TIME_UNIT_FACTS[0].choices), (std::vector<std::string>{"30", "60", "100"}));
    EXPECT_EQ(TIME_UNIT_FACTS[0].answer, "60");
    // The rows with two choices.
    for (const FactRow* r : {&SYMMETRY_FACTS[0], &SYMMETRY_FACTS[1], &SYMMETRY_FACTS[6], &SYMMETRY_FACTS[7]})
        EXPECT_EQ(texts(r->choices), (std::vector<std::string>{"oui", "non"})) << r->prompt;
    EXPECT_EQ(WATER_FACTS[4].prompt, "Plus froid : 3 °C ou \u22122 °C ?");
    EXPECT_EQ(texts(WATER_FACTS[4].choices), (std::vector<std::string>{"\u22122 °C", "3 °C"}));
    EXPECT_EQ(GRID_FACTS[4].prompt, "Le contraire de « au-dessus », c'est…");
    EXPECT_EQ(ANGLE_FACTS[0].prompt, "Un angle plus petit qu'un angle droit est\u2026");
    EXPECT_EQ(SOLID_FACTS[11].prompt, "La pyramide a une pointe qu'on appelle un…");
    EXPECT_EQ(texts(PARALLEL_LINE_FACTS[7].choices),
              (std::vector<std::string>{"non, elle est infinie", "oui, très courte", "non, elle est ronde"}));
    EXPECT_EQ(RULER_FACTS[9].answer, "le mètre");
}

TEST(FactLists, OneDrawPicksTheRowAndKeepsItsChoices) {
    struct Case {
        FactList list;
        std::uint32_t seed;
        const char* prompt;
        std::vector<std::string> choices;
        const char* answer;
    };
    // The notes count rows from 1, so the index is one less: 0.627… × 10 = 6.27… is index 6, row
    // 7.
    const std::vector<Case> cases = {
        // seed 1: 0.627… × 10 → row 7
        {TIME_UNIT_FACTS, 1, "Un quart d'heure = ? minutes", {"15", "25", "30"}, "15"},
        // seed 4: 0.923… × 12 → row 12
        {SOLID_FACTS, 4, "La pyramide a une pointe qu'on appelle un…", {"sommet", "cercle", "côté"}, "sommet"},
        // seed 0: 0.266… × 10 → row 3
        {SYMMETRY_FACTS, 0, "Combien d'axes de symétrie a un carré ?", {"2", "4", "6"}, "4"},
    };
    for (const Case& c : cases) {
        // one_step makes a single draw from the same seed. Equal states at the end show that
        // fact_list made one draw too; a second one, say to shuffle the choices, would shift the
        // draws that follow.
        Rng rng(c.seed), one_step(c.seed);
        one_step.next_f64();
        const Question q = fact_list(c.list)(rng);
        // Compares the whole question, so the choices must keep the order of the row: "4" stays in
        // the middle.
        EXPECT_EQ(q, (Question{c.prompt, c.answer, c.choices, std::nullopt, true})) << c.prompt;
        EXPECT_EQ(rng.state(), one_step.state()) << c.prompt;
    }
}

TEST(FactLists, MixAsksTheFamilyBelowTheShareAndAFactOtherwise) {
    // seed 1 draws 0.627…, then 0.0027…
    Rng below(1);
    // 0.627… is under 0.65, so the family is asked and gets the second draw: 0.0027… × 1000 rounds
    // down to 2.
    EXPECT_EQ(mixed_with_facts(draw_shower(), TIME_UNIT_FACTS, 0.65)(below), numeric_question("tirage", std::int64_t{2}));
    Rng above(1);
    // The same first draw is over 0.6, so a fact is asked: 0.0027… × 10 rounds down to index 0,
    // the first row.
    const Question fact = mixed_with_facts(draw_shower(), TIME_UNIT_FACTS, 0.6)(above);
    EXPECT_EQ(fact.prompt, "1 heure = ? minutes");
    EXPECT_EQ(fact.choices, (std::vector<std::string>{"30", "60", "100"}));
    // seed 5 draws 0.689…, then 0.772…: a fact of row 8 under the share 0.65.
    Rng water(5);
    EXPECT_EQ(mixed_with_facts(draw_shower(), WATER_FACTS, 0.65)(water).prompt,
              "L'appareil qui mesure la température s'appelle…");
}

TEST(FactLists, AFactListSeriesHoldsDistinctRowsOfItsList) {
    const ContentRegistry empty;
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        auto s = build_series(empty, "ce2/maths", "Le cercle", seed);
        ASSERT_TRUE(s);
        ASSERT_GE(s->size(), 1u);
        // The list has 10 rows, so a longer series would have to repeat one.
        ASSERT_LE(s->size(), 10u);
        for (const Question& q : *s) {
            auto row = std::find_if(CIRCLE_FACTS.begin(), CIRCLE_FACTS.end(),
                                    [&](const FactRow& r) { return r.prompt == q.prompt; });
            // Ends the test before row is read below, since end() points at no row.
            ASSERT_NE(row, CIRCLE_FACTS.end()) << q.prompt;
            EXPECT_EQ(q.choices, texts(row->choices));
            EXPECT_EQ(q.answer, row->answer);
            EXPECT_FALSE(q.figure);
        }
    }
}

TEST(FactLists, MixesThroughTheSeries) {
    const ContentRegistry empty;
    // seed 1: 0.627… < 0.65 asks angle_kinds, whose pick 0.0027… × 9 gives 25 degrees.
    auto angles = build_series(empty, "ce2/maths", "Les angles droits", 1);
    ASSERT_TRUE(angles);
    // Refers into the series, so angles must outlive q.
    const Question& q = angles->front();
    EXPECT_EQ(q.prompt, "Cet angle est\u2026");
    EXPECT_EQ(q.answer, "aigu");
    EXPECT_EQ(q.choices, (std::vector<std::string>{"aigu", "droit", "obtus"}));
    ASSERT_TRUE(q.figure);
    // 25 degrees is under 90, hence "aigu". The JSON is compared as text, so the order of its keys
    // counts too.
    EXPECT_EQ(json::write(*q.figure),
              R"({"caption":null,"kind":"svg","primitive":"Angle","props":{"degrees":25,"label":""}})");
    // seed 5: 0.689… ≥ 0.65 asks a fact, row 8 from 0.772… × 10.
    auto water = build_series(empty, "ce2/maths", "Lire un thermomètre", 5);
    ASSERT_TRUE(water);
    // The same row as seed 5 gives in the mix test above: the first question of a series gets the
    // first two draws of its seed.
    EXPECT_EQ(water->front(), (Question{"L'appareil qui mesure la température s'appelle…", "le thermomètre",
                                        std::vector<std::string>{"le thermomètre", "la balance", "le mètre"},
                                        std::nullopt, true}));
}
