#include <gtest/gtest.h>

#include "series_fixtures.h"

using namespace vorla;
using namespace vorla::testing;

// First questions of sample lessons for fixed seeds, worked out apart from the code from the
// order of the draws: any change in which draw comes first, or in how choices are built, shows here.
TEST(SeriesDraws, FirstQuestionsOfSampleLessons) {
    struct Case {
        const char* group;
        const char* title;
        std::uint32_t seed;
        const char* prompt;
        const char* answer;
        std::vector<std::string> choices;
        bool figure;
    };
    const std::vector<Case> cases = {
        {"ce1/francais", "Le présent des verbes en -er", 1, "« jouer » au présent, avec « je » :", "joue",
         {"joues", "jouons", "joue"}, false},
        {"6e/francais", "Le passé simple", 3, "« être » au passé simple, avec « je » :", "fus", {"fut", "fûmes", "fus"},
         false},
        // The clock lesson mixes its bank questions on durations in: a coin of 0.627 (seed 1) gives
        // the first fact, one of 0.526 (seed 6) the clock.
        {"cm1/maths", "Lire l'heure et calculer une durée", 1, "De 8 h 15 à 9 h 00, il s'écoule…", "45 min",
         {"45 min", "1 h 15 min", "15 min"}, false},
        {"cm1/maths", "Lire l'heure et calculer une durée", 6, "Quelle heure indique cette horloge ?", "1 h 30",
         {"1 h 30", "6 h 05", "1 h 45"}, true},
        {"6e/geographie", "Les capitales du monde", 1, "Hanoï est la capitale…", "du Viêt Nam",
         {"de la Corée du Sud", "du Viêt Nam", "de la Chine"}, true},
        {"cm2/geographie", "Les grands fleuves de France au CM2", 2, "Le Rhône se jette dans…", "la mer Méditerranée",
         {"la mer du Nord", "la mer Méditerranée", "l'océan Atlantique"}, true},
        {"cm2/maths", "Le volume du pavé droit", 4, "Un pavé de 2 cm × 3 cm × 4 cm a un volume de…", "24 cm³",
         {"24 cm³", "9 cm³", "12 cm³"}, false},
        {"cm1/geographie", "Les fleuves et les climats de France", 6, "Quelle ville est au bord de la Loire ?", "Orléans",
         {"Orléans", "Lyon", "Paris"}, true},
    };
    for (const Case& c : cases) {
        auto s = build_series(content_registry(), c.group, c.title, c.seed);
        ASSERT_TRUE(s) << c.title;
        const Question& q = s->front();
        EXPECT_EQ(q.prompt, c.prompt) << c.title;
        EXPECT_EQ(q.answer, c.answer) << c.title;
        EXPECT_EQ(q.choices, c.choices) << c.title;
        EXPECT_EQ(q.figure.has_value(), c.figure) << c.title;
    }
}
