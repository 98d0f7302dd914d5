#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/college_generators.h"
#include "core/json/writer.h"

namespace vorla::testing {

using CollegeGenerator = Question (*)(Rng&);

// The first question of a generator for one seed, worked out apart from the code from the draws, with the
// number of draws it takes (the next generator of a series starts right after them).
struct CollegeCase {
    CollegeGenerator generator;
    const char* name;
    std::uint32_t seed;
    const char* prompt;
    const char* answer;
    std::vector<std::string> choices;  // empty for a typed answer
    const char* figure;                // json::write of the figure, "" for none
    int draws;
};

inline int draws_taken(std::uint32_t seed, const Rng& after) {
    Rng walk(seed);
    for (int n = 0; n <= 64; ++n) {
        if (walk.state() == after.state()) return n;
        walk.next_f64();
    }
    return -1;
}

inline void expect_college_case(const CollegeCase& c) {
    SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(c.seed));
    Rng rng(c.seed);
    const Question q = c.generator(rng);
    EXPECT_EQ(q.prompt, c.prompt);
    EXPECT_EQ(q.answer, c.answer);
    if (c.choices.empty()) {
        EXPECT_FALSE(q.choices.has_value());
        EXPECT_FALSE(q.multiple_choice);
    } else {
        EXPECT_EQ(q.choices, c.choices);
        EXPECT_TRUE(q.multiple_choice);
    }
    EXPECT_EQ(q.figure ? json::write(*q.figure) : "", c.figure);
    EXPECT_EQ(draws_taken(c.seed, rng), c.draws);
}

// Every question of many series: multiple choice exactly with choices, one to three different
// choices holding the answer, and a prompt and answer that are never empty.
inline void expect_well_formed(CollegeGenerator generator, const char* name) {
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        Rng rng(seed);
        for (int call = 0; call < 10; ++call) {
            const Question q = generator(rng);
            SCOPED_TRACE(std::string(name) + " seed " + std::to_string(seed) + ": " + q.prompt);
            ASSERT_FALSE(q.prompt.empty());
            ASSERT_FALSE(q.answer.empty());
            ASSERT_EQ(q.multiple_choice, q.choices.has_value());
            if (!q.choices) continue;
            const std::set<std::string> distinct(q.choices->begin(), q.choices->end());
            ASSERT_EQ(distinct.size(), q.choices->size());
            ASSERT_GE(q.choices->size(), 1u);
            ASSERT_LE(q.choices->size(), 3u);
            ASSERT_EQ(distinct.count(q.answer), 1u);
        }
    }
}

// The integers written in a text, in order; an ASCII "-" right before a digit makes one negative
// (the minus sign U+2212 does not).
inline std::vector<std::int64_t> integers_in(std::string_view text) {
    std::vector<std::int64_t> out;
    for (std::size_t k = 0; k < text.size();) {
        const bool negative = text[k] == '-' && k + 1 < text.size() && text[k + 1] >= '0' && text[k + 1] <= '9';
        if (!negative && (text[k] < '0' || text[k] > '9')) {
            ++k;
            continue;
        }
        if (negative) ++k;
        std::int64_t n = 0;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9') n = n * 10 + (text[k++] - '0');
        out.push_back(negative ? -n : n);
    }
    return out;
}

}  // namespace vorla::testing

#define COLLEGE_GENERATOR(f) ::vorla::college::f, #f
