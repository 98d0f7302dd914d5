/*
 * Checks how a knowledge test is drawn from a group's lessons: one question per lesson, at most
 * fifteen questions, and no test at all below four. Most tests build a small registry with
 * bank_group, whose prompts begin with the lesson's code, so a question can be traced back to its
 * lesson. The last test runs the same functions over the sample content.
 */
#include <gtest/gtest.h>

#include "series_fixtures.h"

using namespace vorla;
using namespace vorla::testing;

namespace {

// n lessons L1..Ln of "g/x", each a bank lesson of three facts tagged by its code; the codes
// listed in `without` have no source.
ContentRegistry bank_group(int n, std::set<int> without = {}) {
    ContentRegistry r;
    // With n = 0 the loop never creates the "g/x" entry, so callers must look the group up before
    // using at().
    for (int i = 1; i <= n; ++i) {
        const std::string code = std::string("L") + std::to_string(i);
        r.lessons_by_group["g/x"].push_back(Lesson{code, "Leçon " + code});
        if (without.count(i)) continue;
        put_bank(r, "g/x", "Leçon " + code, "bank.json", "E", code,
                 {fact(code + " a ?", {"a"}, "a"), fact(code + " b ?", {"b"}, "b"), fact(code + " c ?", {"c"}, "c")});
    }
    return r;
}

// The space after the code matters: without it, a question of L10 would also pass as one of L1.
void expect_well_formed(const std::vector<TestQuestion>& test, std::size_t size) {
    EXPECT_EQ(test.size(), size);
    std::set<std::string> lessons;
    for (const TestQuestion& t : test) {
        EXPECT_TRUE(lessons.insert(t.lesson).second) << "lesson twice: " << t.lesson;
        // A bank lesson's question is one of its own facts.
        EXPECT_TRUE(t.question.prompt.starts_with(t.lesson + " ")) << t.lesson << " " << t.question.prompt;
    }
}

}  // namespace

TEST(KnowledgeTest, SizesFromTheLessonsOffered) {
    struct Case {
        int lessons;
        std::set<int> without;
        std::optional<std::size_t> size;
    };
    // Lessons without a source are offered too but yield no question: five less two leaves three,
    // too few for a test, and six less one leaves five.
    const std::vector<Case> cases = {
        {0, {}, std::nullopt}, {3, {}, std::nullopt}, {4, {}, 4u},           {5, {2, 4}, std::nullopt},
        {6, {3}, 5u},          {15, {}, 15u},         {20, {}, 15u},         {20, {1, 2, 3, 4, 5, 6}, std::nullopt},
    };
    for (const Case& c : cases) {
        const ContentRegistry reg = bank_group(c.lessons, c.without);
        for (std::uint32_t seed : {1u, 99u, 2147483646u}) {
            auto test = build_knowledge_test(reg, "g/x", reg.lessons_by_group.count("g/x") ? reg.lessons_by_group.at("g/x")
                                                                                          : std::vector<Lesson>{},
                                             seed);
            // With six of twenty unserved, how many of the fifteen drawn are served depends on the seed.
            if (c.lessons == 20 && !c.without.empty()) {
                // Fifteen are drawn before it is known which have questions. At most six of them
                // can be unserved, so at least nine questions remain.
                if (test) { EXPECT_GE(test->size(), 9u); }
                continue;
            }
            ASSERT_EQ(test.has_value(), c.size.has_value()) << c.lessons;
            // The assertion above has matched the two optionals, so c.size holds a value whenever
            // a test exists.
            if (test) expect_well_formed(*test, *c.size);
        }
    }
}

// The lessons are shuffled, each draws its seed in shuffled order, and the questions are shuffled
// again with the same generator: the exact outcome for two seeds, worked out apart from the code.
TEST(KnowledgeTest, ShufflesAndSeedsInTheirOrder) {
    // The expected prompts depend on every draw from the generator. Adding, dropping or reordering
    // one changes these lists even if the test stays well formed.
    const ContentRegistry reg = bank_group(6);
    const std::vector<std::pair<std::uint32_t, std::vector<std::string>>> cases = {
        {7, {"L2 a ?", "L6 c ?", "L1 b ?", "L3 b ?", "L4 b ?", "L5 a ?"}},
        {1, {"L3 c ?", "L4 b ?", "L1 b ?", "L2 c ?", "L5 b ?", "L6 a ?"}},
    };
    for (const auto& [seed, prompts] : cases) {
        auto test = build_knowledge_test(reg, "g/x", reg.lessons_by_group.at("g/x"), seed);
        ASSERT_TRUE(test);
        std::vector<std::string> got;
        for (const TestQuestion& t : *test) got.push_back(t.question.prompt);
        EXPECT_EQ(got, prompts) << seed;
    }
}

TEST(KnowledgeTest, DeterministicAndSeedDependent) {
    const ContentRegistry reg = bank_group(20);
    const auto& lessons = reg.lessons_by_group.at("g/x");
    std::set<std::string> chosen_sets;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        auto a = build_knowledge_test(reg, "g/x", lessons, seed);
        ASSERT_EQ(a, build_knowledge_test(reg, "g/x", lessons, seed));
        // Collecting the codes in a sorted set removes the order of the questions, so two seeds
        // count as different only if they chose different lessons.
        std::set<std::string> codes;
        for (const TestQuestion& t : *a) codes.insert(t.lesson);
        std::string key;
        for (const std::string& c : codes) key += c + ",";
        chosen_sets.insert(key);
    }
    EXPECT_GT(chosen_sets.size(), 1u) << "which fifteen lessons depends on the seed";
}

TEST(KnowledgeTest, LessonsWithQuestions) {
    const ContentRegistry reg = bank_group(6, {2, 5});
    auto codes = [](const std::vector<Lesson>& ls) {
        std::vector<std::string> out;
        for (const Lesson& l : ls) out.push_back(l.code);
        return out;
    };
    EXPECT_EQ(codes(lessons_with_questions(reg, "g/x")), (std::vector<std::string>{"L1", "L3", "L4", "L6"}));
    EXPECT_TRUE(lessons_with_questions(reg, "g/y").empty());
    // Each pair holds the codes asked for and the codes kept. "l1" is dropped because codes are
    // matched with their case, and asking for nothing gives nothing.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> among = {
        {{"L6", "L1"}, {"L1", "L6"}},  // curriculum order, not the order asked
        {{"L2", "L3", "L5"}, {"L3"}},  // lessons without questions are ignored
        {{"X", "l1"}, {}},
        {{}, {}},
    };
    for (const auto& [asked, kept] : among) EXPECT_EQ(codes(lessons_with_questions_among(reg, "g/x", asked)), kept);
}

TEST(KnowledgeTest, SubjectTestsOfTheSampleContent) {
    const ContentRegistry& reg = content_registry();
    std::size_t testable = 0;
    for (const auto& [group, all] : reg.lessons_by_group) {
        std::vector<Lesson> lessons = lessons_with_questions(reg, group);
        auto test = build_knowledge_test(reg, group, lessons, 12345);
        // Only lessons that have questions are passed in, so their number alone decides whether a
        // test exists.
        ASSERT_EQ(test.has_value(), lessons.size() >= 4) << group;
        if (!test) continue;
        ++testable;
        EXPECT_GE(test->size(), 4u);
        EXPECT_LE(test->size(), 15u);
        std::set<std::string> seen;
        for (const TestQuestion& t : *test) EXPECT_TRUE(seen.insert(t.lesson).second) << group;
    }
    // Keeps the loop from passing emptily: if the sample content lost its questions, each group
    // would be skipped without a failure.
    EXPECT_GE(testable, 8u);
}
