#pragma once

// How a pupil's answer is judged against the expected one, for every screen that asks questions.

#include <string_view>

namespace vorla {

// Byte for byte, except that a pupil who writes a decimal number with the French comma gives the
// same answer as the point the generators write ("7,5" for "7.5", "-0,25" for "-0.25"). The
// given text is compared as it stands: the callers trim typed answers first.
bool same_answer(std::string_view given, std::string_view expected);

}  // namespace vorla
