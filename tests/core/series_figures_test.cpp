#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "series_fixtures.h"

using namespace vorla;
using namespace vorla::testing;

namespace {

// Runs a generator over many seeds and hands each question to the check.
template <class G, class F>
void over_seeds(G generate, F check, std::uint32_t n = 400) {
    for (std::uint32_t seed = 1; seed <= n; ++seed) {
        Rng rng(seed);
        check(generate(rng));
    }
}

CapitalEntry capital(std::string country, std::string capital, std::string continent) {
    return CapitalEntry{country, "de " + country, capital, continent, 10, 20};
}

RiverEntry river(std::string key, std::string name, std::string mouth, std::vector<std::string> cities) {
    return RiverEntry{key, name, "du " + key, mouth, std::move(cities)};
}

}  // namespace

TEST(FigureQuestions, NumberTexts) {
    const std::vector<std::pair<double, std::string>> hundredths = {
        {12.0, "12"}, {9.42, "9,42"}, {31.4, "31,4"}, {6.28 * 5, "31,4"}, {3.14 * 5, "15,7"}, {0.05, "0,05"},
        {std::nan(""), "0"}, {1e300, "92233720368547758,07"},
    };
    for (const auto& [x, text] : hundredths) EXPECT_EQ(format_hundredths(x), text) << x;
    EXPECT_EQ(clock_text(12, 0), "12 h");
    EXPECT_EQ(clock_text(6, 5), "6 h 05");
    EXPECT_EQ(clock_text(1, 45), "1 h 45");
}

TEST(FigureQuestions, ChoicesOfTheEdgeCases) {
    // (generator, figure key(s) identifying the case, case value, expected choices)
    std::map<std::pair<std::int64_t, std::int64_t>, std::set<std::string>> clock_cases = {
        {{12, 0}, {"12 h", "12 h 15"}}, {{3, 15}, {"3 h 15", "3 h 30"}}, {{6, 30}, {"6 h 30", "6 h 45"}},
        {{9, 45}, {"9 h 45", "9 h"}},   {{1, 30}, {"1 h 30", "6 h 05", "1 h 45"}},
    };
    std::set<std::pair<std::int64_t, std::int64_t>> met;
    over_seeds(clock_question, [&](const Question& q) {
        auto key = std::make_pair(figure_int(q, "hours"), figure_int(q, "minutes"));
        EXPECT_EQ(q.answer, clock_text(key.first, key.second));
        auto c = clock_cases.find(key);
        if (c == clock_cases.end()) return;
        met.insert(key);
        EXPECT_EQ(choice_set(q), c->second);
    }, 2000);
    EXPECT_EQ(met.size(), clock_cases.size());

    bool disc2 = false, line2 = false, r2 = false, r5 = false;
    over_seeds(fraction_disc_question, [&](const Question& q) {
        if (figure_int(q, "parts") != 2) return;
        disc2 = true;
        EXPECT_EQ(choice_set(q), (std::set<std::string>{"1/2", "2/1"}));
    });
    over_seeds(fraction_on_line_question, [&](const Question& q) {
        if (q.answer != "1/2") return;
        line2 = true;
        EXPECT_EQ(choice_set(q), (std::set<std::string>{"1/2", "1/3"}));
        EXPECT_EQ(*prop(*q.figure, "caption")->as_string(), "Entre 0 et 1, la droite est partagée en 2");
        EXPECT_EQ(*prop(*prop(*q.figure, "props"), "step")->as_float(), 0.5);
    });
    over_seeds(circle_perimeter_question, [&](const Question& q) {
        if (q.prompt.find("rayon 2 cm") != std::string::npos) {
            r2 = true;
            EXPECT_EQ(choice_set(q), (std::set<std::string>{"12,56", "6,28"}));
        }
        if (q.prompt.find("rayon 5 cm") != std::string::npos) {
            r5 = true;
            EXPECT_EQ(q.answer, "31,4");
            EXPECT_EQ(choice_set(q), (std::set<std::string>{"31,4", "15,7", "78,5"}));
        }
    });
    EXPECT_TRUE(disc2 && line2 && r2 && r5);

    over_seeds(angle_kind_question, [&](const Question& q) {
        EXPECT_EQ(q.choices->size(), 3u);
        EXPECT_EQ(choice_set(q).count("plat"), 0u);
        if (figure_int(q, "degrees") == 90) { EXPECT_EQ(choice_set(q), (std::set<std::string>{"droit", "aigu", "obtus"})); }
    });
    over_seeds(symmetry_axes_question, [&](const Question& q) {
        const json::Value& props = *prop(*q.figure, "props");
        EXPECT_EQ(prop(props, "height") == nullptr, q.answer == "4");
        if (q.answer == "2") { EXPECT_LT(figure_int(q, "height"), figure_int(q, "width")); }
    });
    over_seeds(solid_question, [&](const Question& q) { EXPECT_EQ(q.choices->size(), 3u); });
}

TEST(FigureQuestions, EveryFigureGeneratorGivesAnAnswerableQuestionWithAFigure) {
    for (const FigureLesson& row : FIGURE_LESSONS) {
        over_seeds(row.generator, [&](const Question& q) {
            EXPECT_TRUE(answerable(q)) << row.title;
            ASSERT_TRUE(q.figure) << row.title;
            EXPECT_EQ(*prop(*q.figure, "kind")->as_string(), "svg");
        }, 100);
    }
}

// A table row, and the clock lesson, which mixes its bank questions in the same way.
TEST(FigureQuestions, MixWithBank) {
    struct Case {
        const char* group;
        const char* title;
        FigureGenerator generator;
        double share;
        const char* file;
        const char* export_name;
    };
    const std::vector<Case> cases = {
        {"cm2/maths", "Le volume du pavé droit", solid_question, 0.35, "cm2Exercises.json", "MATHS_CM2_BANKS"},
        {"cm1/maths", "Lire l'heure et calculer une durée", clock_question, 0.6, "cm1MathsExercises.json",
         "MATHS_CM1_BANKS"},
    };
    for (const Case& c : cases) {
        ContentRegistry reg;
        reg.coded_titles[c.group] = {c.title};
        // Without the bank lesson: the generator's own question, no coin drawn.
        for (std::uint32_t seed = 1; seed < 50; ++seed) {
            Rng plain(seed);
            EXPECT_EQ(build_series(reg, c.group, c.title, seed)->front(), c.generator(plain)) << c.title;
        }
        // With it: the coin below the share gives the generated question, otherwise a bank fact.
        reg.banks[c.file][c.export_name][c.title] = {fact("Banque ?", {"a", "b"}, "a")};
        int generated = 0, banked = 0;
        for (std::uint32_t seed = 1; seed < 200; ++seed) {
            Rng coin(seed);
            const bool gen = coin.next_f64() < c.share;
            const Question first = build_series(reg, c.group, c.title, seed)->front();
            EXPECT_EQ(first.figure.has_value(), gen) << c.title;
            if (gen) {
                EXPECT_EQ(first, c.generator(coin)) << c.title;
                ++generated;
            } else {
                EXPECT_EQ(first.prompt, "Banque ?") << c.title;
                ++banked;
            }
        }
        EXPECT_GT(generated, 0) << c.title;
        EXPECT_GT(banked, 0) << c.title;
        // A bank lesson that is found but empty ends the series as none once a bank question is due.
        reg.banks[c.file][c.export_name][c.title].clear();
        int none = 0;
        for (std::uint32_t seed = 1; seed < 50; ++seed)
            if (!build_series(reg, c.group, c.title, seed)) ++none;
        EXPECT_EQ(none, 49) << c.title;
    }
}

TEST(FigureQuestions, Capitals) {
    const ContentRegistry& reg = content_registry();
    std::map<std::string, std::string> continent_of;
    for (const CapitalEntry& e : reg.capitals) {
        continent_of[e.capital] = e.continent;
        continent_of[e.country_of] = e.continent;
    }
    over_seeds([&](Rng& rng) { return capital_question(reg.capitals, std::nullopt, rng); },
               [&](const std::optional<Question>& q) {
                   ASSERT_TRUE(q);
                   EXPECT_EQ(q->choices->size(), 3u);
                   std::set<std::string> continents;
                   for (const std::string& c : *q->choices) continents.insert(continent_of.at(c));
                   EXPECT_EQ(continents.size(), 1u) << q->prompt;
               });
    auto europe = build_series(reg, "6e/geographie", "Les capitales d'Europe", 11);
    ASSERT_TRUE(europe);
    for (const Question& q : *europe)
        for (const std::string& c : *q.choices) EXPECT_EQ(continent_of.at(c), "Europe");
}

// Short lists: fewer choices, never an element that does not exist, and no series without
// anything to ask.
TEST(FigureQuestions, ShortCapitalAndRiverLists) {
    struct CapitalCase {
        std::vector<CapitalEntry> capitals;
        std::optional<std::string_view> continent;
        std::size_t choices;  // 0: no question
    };
    const std::vector<CapitalCase> capital_cases = {
        {{}, std::nullopt, 0},
        {{capital("Chili", "Santiago", "Amériques")}, "Europe", 0},
        {{capital("Chili", "Santiago", "Amériques")}, "Amériques", 1},
        {{capital("Chili", "Santiago", "Amériques"), capital("Pérou", "Lima", "Amériques")}, std::nullopt, 2},
        {{capital("Chili", "Santiago", "Amériques"), capital("Chili", "Santiago", "Amériques"),
          capital("Pérou", "Lima", "Amériques")}, "Amériques", 2},
        {{capital("Chili", "Santiago", "Amériques"), capital("Malte", "La Valette", "Europe")}, std::nullopt, 1},
    };
    for (const CapitalCase& c : capital_cases) {
        over_seeds([&](Rng& rng) { return capital_question(c.capitals, c.continent, rng); },
                   [&](const std::optional<Question>& q) {
                       ASSERT_EQ(q.has_value(), c.choices > 0);
                       if (!q) return;
                       EXPECT_EQ(q->choices->size(), c.choices);
                       EXPECT_TRUE(answerable(*q));
                   }, 50);
    }
    ContentRegistry reg;
    reg.coded_titles["5e/geographie"] = {"Les capitales d'Asie"};
    reg.coded_titles["cm2/geographie"] = {"Les grands fleuves de France au CM2"};
    reg.coded_titles["cm1/geographie"] = {"Les fleuves et les climats de France"};
    EXPECT_FALSE(build_series(reg, "5e/geographie", "Les capitales d'Asie", 1));
    EXPECT_FALSE(build_series(reg, "cm2/geographie", "Les grands fleuves de France au CM2", 1));
    EXPECT_FALSE(build_series(reg, "cm1/geographie", "Les fleuves et les climats de France", 1));

    const std::vector<std::vector<RiverEntry>> river_cases = {
        {river("loire", "la Loire", "l'océan", {"Tours"})},
        {river("loire", "la Loire", "l'océan", {}), river("seine", "la Seine", "la Manche", {})},
        {river("loire", "la Loire", "l'océan", {"Tours"}), river("rhin", "le Rhin", "l'océan", {"Bâle"})},
    };
    for (const auto& rivers : river_cases) {
        over_seeds([&](Rng& rng) { return river_question(rivers, rng); }, [&](const std::optional<Question>& q) {
            ASSERT_TRUE(q);
            EXPECT_TRUE(answerable(*q)) << q->prompt;
            EXPECT_GE(q->choices->size(), 1u);
        }, 100);
    }
}

TEST(FigureQuestions, Rivers) {
    const ContentRegistry& reg = content_registry();
    std::set<std::string> keys;
    for (const RiverEntry& r : reg.rivers) keys.insert(r.key);
    EXPECT_EQ(keys, (std::set<std::string>{"loire", "seine", "garonne", "rhone", "rhin"}));
    bool mouth_kind = false;
    over_seeds([&](Rng& rng) { return river_question(reg.rivers, rng); }, [&](const std::optional<Question>& q) {
        ASSERT_TRUE(q);
        EXPECT_EQ(q->choices->size(), 3u);
        EXPECT_EQ(keys.count(*prop(*prop(*q->figure, "props"), "highlightRiver")->as_string()), 1u);
        if (q->prompt.ends_with(" se jette dans…")) {
            mouth_kind = true;
            EXPECT_TRUE(q->prompt.starts_with("La ") || q->prompt.starts_with("Le ")) << q->prompt;
        }
    });
    EXPECT_TRUE(mouth_kind);
}
