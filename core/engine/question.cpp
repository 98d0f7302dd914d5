/*
 * Assembles Question values and the JSON wrapper of their figures. Multiple choice questions take
 * one draw from the generator to place the answer; typed ones take none and only format their
 * number. Both figure_json overloads go through make_figure, so the members are the same with or
 * without a caption.
 */
#include "core/engine/question.h"

#include <algorithm>

#include "core/engine/numbers.h"

namespace vorla {

Question multiple_choice_question(Rng& rng, std::string prompt, std::string answer,
                                  const std::vector<std::string>& distractors, std::optional<json::Value> figure) {
    // The answer goes in first, so it is never cut by the limit of three and a distractor equal to
    // it is dropped.
    std::vector<std::string> choices{answer};
    for (const std::string& d : distractors) {
        if (choices.size() >= 3) break;
        if (std::find(choices.begin(), choices.end(), d) == choices.end()) choices.push_back(d);
    }
    const std::size_t n = choices.size();
    // The draw happens even with a single choice, so the generator advances equally. A rotation of
    // 1 turns A, B, C into B, C, A.
    std::size_t rot = static_cast<std::size_t>(randint(rng, 0, static_cast<std::int64_t>(n) - 1));
    std::rotate(choices.begin(), choices.begin() + static_cast<std::ptrdiff_t>(rot), choices.end());
    return Question{std::move(prompt), std::move(answer), std::move(choices), std::move(figure), true};
}

Question numeric_question(std::string prompt, std::int64_t answer, std::optional<json::Value> figure) {
    return Question{std::move(prompt), format_int(answer), std::nullopt, std::move(figure), false};
}

Question numeric_question(std::string prompt, double answer, std::optional<json::Value> figure) {
    return Question{std::move(prompt), format_number(answer), std::nullopt, std::move(figure), false};
}

namespace {

json::Value make_figure(std::string_view primitive, json::Value props, json::Value caption) {
    json::Object o;
    o.emplace("caption", std::move(caption));
    o.emplace("kind", json::Value("svg"));
    o.emplace("primitive", json::Value(primitive));
    o.emplace("props", std::move(props));
    return json::Value(std::move(o));
}

}  // namespace

json::Value figure_json(std::string_view primitive, json::Value props, std::string_view caption) {
    return make_figure(primitive, std::move(props), json::Value(caption));
}

json::Value figure_json(std::string_view primitive, json::Value props) {
    // The caption member is still present, holding a default-constructed value.
    return make_figure(primitive, std::move(props), json::Value());
}

}  // namespace vorla
