#pragma once

// How a pupil answers a question and how the answer is judged against the expected one, for every
// screen that asks questions.

#include <string>
#include <string_view>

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

}  // namespace vorla
