#include <gtest/gtest.h>

#include "series_fixtures.h"

using namespace vorla;
using namespace vorla::testing;

namespace {

const std::array<std::string, 6> CHANTER = {"chante", "chantes", "chante", "chantons", "chantez", "chantent"};

// A bank lesson, a drilled lesson and figure-question lessons, each under its own source.
ContentRegistry small_registry() {
    ContentRegistry r;
    put_bank(r, "cm1/maths", "Les grands nombres", "cm1MathsExercises.json", "MATHS_CM1_BANKS", "grands",
             {fact("Un ?", {"1", "2"}, "1"), fact("Deux ?", {"2", "3"}, "2"), fact("Trois ?", {"3", "4"}, "3")});
    r.conjugations["PRESENT"]["chanter"] = verb("chanter", CHANTER);
    r.conjugations["PRESENT"]["jouer"] = verb("jouer", {"joue", "joues", "joue", "jouons", "jouez", "jouent"});
    r.conjugations["PRESENT"]["regarder"] =
        verb("regarder", {"regarde", "regardes", "regarde", "regardons", "regardez", "regardent"});
    r.conjugations["PRESENT"]["aller"] = verb("aller", {"vais", "vas", "va", "allons", "allez", "vont"});
    r.conjugations["PRESENT"]["faire"] = verb("faire", {"fais", "fais", "fait", "faisons", "faites", "font"});
    r.coded_titles["ce1/francais"] = {"Le présent des verbes en -er", "Le présent d'aller et faire"};
    r.coded_titles["cm1/maths"] = {"Lire l'heure et calculer une durée", "Une leçon sans table"};
    return r;
}

}  // namespace

TEST(SeriesDispatch, SameArgumentsSameSeriesAndEveryContentSeriesIsWellFormed) {
    const ContentRegistry& reg = content_registry();
    for (const auto& [group, lessons] : reg.lessons_by_group) {
        for (const Lesson& lesson : lessons) {
            std::set<std::string> seen_series;
            for (std::uint32_t seed : {1u, 2u, 77u, 123456789u, 4294967295u}) {
                auto a = build_series(reg, group, lesson.title, seed);
                auto b = build_series(reg, group, lesson.title, seed);
                ASSERT_EQ(a, b) << group << " " << lesson.title;
                if (!a) continue;
                ASSERT_GE(a->size(), 1u);
                ASSERT_LE(a->size(), 10u);
                std::set<std::string> prompts;
                for (const Question& q : *a) {
                    EXPECT_TRUE(prompts.insert(q.prompt).second) << lesson.title << ": " << q.prompt;
                    EXPECT_TRUE(answerable(q)) << lesson.title << ": " << q.prompt;
                }
                std::string all;
                for (const Question& q : *a) all += q.prompt + "|" + q.answer + "|" + (q.choices ? json::write(strings_to_json(*q.choices)) : "") + "\n";
                seen_series.insert(all);
            }
            if (!seen_series.empty()) { EXPECT_GT(seen_series.size(), 1u) << "seeds never vary " << lesson.title; }
        }
    }
}

TEST(SeriesDispatch, EveryContentLessonOfABuiltSourceHasASeries) {
    const ContentRegistry& reg = content_registry();
    std::size_t served = 0;
    for (const auto& [group, lessons] : reg.lessons_by_group) {
        for (const Lesson& lesson : lessons) {
            const auto g = reg.bank_refs.find(group);
            const bool bank = g != reg.bank_refs.end() && g->second.count(lesson.title) == 1;
            const bool table = find_drill(group, lesson.title) != nullptr ||
                               figure_lesson_generator(reg, group, lesson.title).has_value();
            if (!bank && !table) continue;
            ++served;
            EXPECT_TRUE(build_series(reg, group, lesson.title, 1).has_value()) << group << " " << lesson.title;
        }
    }
    // All drills, the figure-question table and the special lessons, plus the bank lessons.
    EXPECT_GE(served, 36u + 16u + 8u);
}

TEST(SeriesDispatch, SourcesAreTriedInOrder) {
    struct Case {
        const char* name;
        void (*setup)(ContentRegistry&);
        const char* group;
        const char* title;
        std::optional<std::string> first_prompt_starts;  // none: no series
    };
    const std::vector<Case> cases = {
        {"a bank lesson wins over the code tables",
         [](ContentRegistry& r) {
             put_bank(r, "ce1/francais", "Le présent des verbes en -er", "f.json", "E", "k", {fact("Banque ?", {"a"}, "a")});
         },
         "ce1/francais", "Le présent des verbes en -er", "Banque ?"},
        {"a bank ref to a missing file goes on to the gate",
         [](ContentRegistry& r) {
             r.bank_refs["ce1/francais"]["Le présent des verbes en -er"] = BankRef{"absent.json", "E", "k"};
         },
         "ce1/francais", "Le présent des verbes en -er", "« "},
        {"a bank ref to a missing lesson goes on to the gate",
         [](ContentRegistry& r) {
             put_bank(r, "cm1/maths", "Lire l'heure et calculer une durée", "f.json", "E", "k", {fact("x", {"x"}, "x")});
             r.banks["f.json"]["E"].erase("k");
         },
         "cm1/maths", "Lire l'heure et calculer une durée", "Quelle heure"},
        {"an empty bank lesson gives none", [](ContentRegistry& r) { put_bank(r, "g/x", "T", "f.json", "E", "k", {}); },
         "g/x", "T", std::nullopt},
        {"a drill title not listed as coded is never drilled",
         [](ContentRegistry& r) { r.coded_titles.erase("ce1/francais"); }, "ce1/francais",
         "Le présent des verbes en -er", std::nullopt},
        {"a drill title under another group is not drilled",
         [](ContentRegistry& r) { r.coded_titles["ce2/francais"] = {"Le présent des verbes en -er"}; }, "ce2/francais",
         "Le présent des verbes en -er", std::nullopt},
        {"a coded title that no table serves gives none", [](ContentRegistry&) {}, "cm1/maths", "Une leçon sans table",
         std::nullopt},
        {"a missing verb leaves its rows without series",
         [](ContentRegistry& r) { r.conjugations["PRESENT"].erase("regarder"); }, "ce1/francais",
         "Le présent des verbes en -er", std::nullopt},
        {"a missing verb spares the other rows", [](ContentRegistry& r) { r.conjugations["PRESENT"].erase("regarder"); },
         "ce1/francais", "Le présent d'aller et faire", "« "},
        {"an unknown group gives none", [](ContentRegistry&) {}, "zz/maths", "Les grands nombres", std::nullopt},
        {"titles compare exactly", [](ContentRegistry&) {}, "cm1/maths", "les grands nombres", std::nullopt},
    };
    for (const Case& c : cases) {
        ContentRegistry reg = small_registry();
        c.setup(reg);
        auto s = build_series(reg, c.group, c.title, 5);
        ASSERT_EQ(s.has_value(), c.first_prompt_starts.has_value()) << c.name;
        if (s) { EXPECT_TRUE(s->front().prompt.starts_with(*c.first_prompt_starts)) << c.name << ": " << s->front().prompt; }
    }
}

TEST(SeriesDispatch, BankSeries) {
    ContentRegistry reg = small_registry();
    // Three facts: each prompt at most once, in the order first drawn, choices as stored.
    for (std::uint32_t seed = 1; seed < 40; ++seed) {
        auto s = build_series(reg, "cm1/maths", "Les grands nombres", seed);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->size(), 3u);
        for (const Question& q : *s) {
            EXPECT_FALSE(q.figure);
            EXPECT_TRUE(q.multiple_choice);
            EXPECT_EQ(q.choices->size(), 2u);
            EXPECT_EQ(q.choices->front(), q.answer);
        }
    }
    // One fact: one question after the sixty draws.
    put_bank(reg, "cm1/maths", "Une", "one.json", "E", "k", {fact("Seul ?", {"b", "a"}, "a")});
    auto one = build_series(reg, "cm1/maths", "Une", 9);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 1u);
    EXPECT_EQ(one->front(), (Question{"Seul ?", "a", std::vector<std::string>{"b", "a"}, std::nullopt, true}));
    // Many facts: ten questions at most.
    std::vector<Fact> many;
    for (int i = 0; i < 30; ++i) many.push_back(fact(std::string("Q").append(std::to_string(i)), {"r"}, "r"));
    put_bank(reg, "cm1/maths", "Beaucoup", "many.json", "E", "k", many);
    EXPECT_EQ(build_series(reg, "cm1/maths", "Beaucoup", 3)->size(), 10u);
}

// Facts that cannot be answered (no choices, or the answer not among them) are never asked.
TEST(SeriesDispatch, UnanswerableBankFactsAreSkipped) {
    struct Case {
        const char* name;
        std::vector<Fact> facts;
        std::set<std::string> prompts;  // empty: no series
    };
    const std::vector<Case> cases = {
        {"empty choices only", {fact("Vide ?", {}, "a")}, {}},
        {"answer missing only", {fact("Absente ?", {"b", "c"}, "a")}, {}},
        {"mixed with good facts",
         {fact("Vide ?", {}, "a"), fact("Bonne ?", {"a", "b"}, "a"), fact("Absente ?", {"b", "c"}, "a"),
          fact("Autre ?", {"x", "y"}, "y")},
         {"Bonne ?", "Autre ?"}},
    };
    for (const Case& c : cases) {
        ContentRegistry reg;
        put_bank(reg, "g/x", "T", "f.json", "E", "k", c.facts);
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            auto s = build_series(reg, "g/x", "T", seed);
            ASSERT_EQ(s.has_value(), !c.prompts.empty()) << c.name;
            if (!s) continue;
            std::set<std::string> got;
            for (const Question& q : *s) got.insert(q.prompt);
            EXPECT_EQ(got, c.prompts) << c.name;
        }
    }
}

TEST(SeriesDispatch, DrillQuestions) {
    ContentRegistry reg = small_registry();
    const DrillLesson* row = find_drill("ce1/francais", "Le présent des verbes en -er");
    ASSERT_TRUE(row);
    auto gen = drill_generator(reg, *row);
    ASSERT_TRUE(gen);
    for (std::uint32_t seed = 1; seed < 200; ++seed) {
        Rng rng(seed), stepped(seed);
        auto q = (*gen)(rng);
        ASSERT_TRUE(q);
        for (int i = 0; i < 3; ++i) stepped.next_f64();
        EXPECT_EQ(rng.state(), stepped.state()) << "three steps per question";
        // "« chanter » au présent, avec « je » :"
        std::size_t p = 6;
        for (std::size_t i = 0; i < 6; ++i)
            if (q->prompt.ends_with(std::string(", avec « ") + std::string(PRONOUNS[i]) + " » :")) p = i;
        ASSERT_LT(p, 6u) << q->prompt;
        const std::string infinitive = q->prompt.substr(3, q->prompt.find(" » ") - 3);
        const Conjugation& v = reg.conjugations["PRESENT"][infinitive];
        EXPECT_EQ(q->prompt, "« " + v.infinitive + " » au présent, avec « " + std::string(PRONOUNS[p]) + " » :");
        EXPECT_EQ(q->answer, v.forms[p]);
        // The answer and the next two different forms, in person order, rotated.
        std::vector<std::string> expected{v.forms[p]};
        for (std::size_t j = 1; j <= 5 && expected.size() < 3; ++j)
            if (std::find(expected.begin(), expected.end(), v.forms[(p + j) % 6]) == expected.end())
                expected.push_back(v.forms[(p + j) % 6]);
        const auto& choices = *q->choices;
        ASSERT_EQ(choices.size(), 3u);
        auto at = std::find(choices.begin(), choices.end(), q->answer) - choices.begin();
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(choices[(static_cast<std::size_t>(at) + k) % 3], expected[k]);
    }
    // Six equal forms give a single choice.
    reg.conjugations["PRESENT"]["chanter"] = verb("chanter", {"x", "x", "x", "x", "x", "x"});
    reg.conjugations["PRESENT"]["jouer"] = reg.conjugations["PRESENT"]["chanter"];
    reg.conjugations["PRESENT"]["regarder"] = reg.conjugations["PRESENT"]["chanter"];
    Rng rng(4);
    EXPECT_EQ((*drill_generator(reg, *row))(rng)->choices, std::vector<std::string>{"x"});
}

TEST(SeriesDispatch, DrillTableRows) {
    EXPECT_EQ(DRILL_LESSONS.size(), 36u);
    const DrillLesson* anterior = find_drill("5e/francais", "Le passé antérieur et le futur antérieur");
    ASSERT_TRUE(anterior);
    EXPECT_EQ(anterior->tense_key, "PLUS_QUE_PARFAIT");
    EXPECT_EQ(anterior->tense_label, "au plus-que-parfait");
    EXPECT_EQ(find_drill("6e/francais", "Le futur simple")->tense_label, "au futur simple");
    const auto verbs = find_drill("cm2/francais", "L'imparfait au CM2")->infinitives();
    EXPECT_EQ(std::vector<std::string_view>(verbs.begin(), verbs.end()),
              (std::vector<std::string_view>{"chanter", "finir", "etre", "avoir", "dire", "venir"}));
    // Every verb a drill names is in the sample conjugations.
    for (const DrillLesson& d : DRILL_LESSONS) EXPECT_TRUE(drill_generator(content_registry(), d)) << d.title;
}
