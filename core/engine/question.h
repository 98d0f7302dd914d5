#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/rng.h"
#include "core/json/value.h"

namespace vorla {

struct Question {
    std::string prompt;
    std::string answer;
    std::optional<std::vector<std::string>> choices;  // absent for a typed answer
    std::optional<json::Value> figure;                // a FigureValue
    bool multiple_choice = false;                     // exactly when choices are present
    bool operator==(const Question&) const = default;
};

// 1 to 10 questions with pairwise different prompts.
using Series = std::vector<Question>;

struct TestQuestion {
    Question question;
    std::string lesson;  // the code of its lesson
    bool operator==(const TestQuestion&) const = default;
};

// The answer and up to two distinct distractors, rotated by one draw.
Question multiple_choice_question(Rng& rng, std::string prompt, std::string answer,
                                  const std::vector<std::string>& distractors,
                                  std::optional<json::Value> figure = std::nullopt);

// A typed answer written by format_int.
Question numeric_question(std::string prompt, std::int64_t answer, std::optional<json::Value> figure = std::nullopt);
// A typed answer written by format_number.
Question numeric_question(std::string prompt, double answer, std::optional<json::Value> figure = std::nullopt);

// {"caption", "kind":"svg", "primitive", "props"}: the figure of a generated question.
json::Value figure_json(std::string_view primitive, json::Value props, std::string_view caption);
json::Value figure_json(std::string_view primitive, json::Value props);

}  // namespace vorla
