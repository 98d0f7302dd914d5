#pragma once

// What the dump tools share: a generated question as one compact JSON object with its members in
// byte order of their keys (answer, choices, figure, multiple_choice, prompt), and their output.

#include <cstdio>
#include <string>

#include "core/core.h"

namespace vorla::testing {

inline json::Value question_value(const Question& q) {
    json::Object o;
    o.emplace("answer", json::Value(q.answer));
    if (q.choices) {
        json::Array choices;
        for (const std::string& c : *q.choices) choices.emplace_back(c);
        o.emplace("choices", json::Value(std::move(choices)));
    } else {
        o.emplace("choices", json::Value());
    }
    o.emplace("figure", q.figure ? *q.figure : json::Value());
    o.emplace("multiple_choice", json::Value(q.multiple_choice));
    o.emplace("prompt", json::Value(q.prompt));
    return json::Value(std::move(o));
}

// One line per question.
inline void write_questions(std::string& out, const Series& series) {
    for (const Question& q : series) {
        json::write_to(out, question_value(q));
        out.push_back('\n');
    }
}

// Writes out what a dump has gathered once it grows large, or at the end.
inline void flush_output(std::string& out, bool at_end = false) {
    if (!at_end && out.size() <= (1u << 20)) return;
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
}

}  // namespace vorla::testing
