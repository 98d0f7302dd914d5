#pragma once

// How a pupil answers a question and how the answer is judged against the expected one, for every
// screen that asks questions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/node.h"

namespace vorla {

// Byte for byte, except that a pupil who writes a decimal number with the French comma gives the
// same answer as the point the generators write ("7,5" for "7.5", "-0,25" for "-0.25"). The
// given text is compared as it stands: the callers trim typed answers first.
bool same_answer(std::string_view given, std::string_view expected);

// The typed-answer form: the field "Votre réponse" (numeric keyboard, focused when shown) and its
// "Valider" button. Show each question's form as a component of its own (keyed by the question),
// so that each question gets a new field that the page focuses.
struct AnswerFormProps {
    std::string value;
    bool disabled = false;
    framework::Callback<void(const std::string&)> on_input;
    framework::Callback<void()> on_submit;
    bool operator==(const AnswerFormProps&) const = default;
};
framework::Node AnswerForm(const AnswerFormProps& props);

// The choice buttons of a question. Show each question's as a component of its own (keyed by the
// question), as its form: the web view does not tell a screen reader that a kept button's text
// changed, so the next question's choices must be new elements. After an answer the right choice
// stands out (`right`), and with `dim_others` the others fade.
struct ChoiceButtonsProps {
    std::vector<std::string> choices;
    std::optional<std::string> right;
    bool dim_others = false;
    framework::Callback<void(const std::string&)> on_choose;
    bool operator==(const ChoiceButtonsProps&) const = default;
};
framework::Node ChoiceButtons(const ChoiceButtonsProps& props);

}  // namespace vorla
