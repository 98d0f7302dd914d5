// Prints what the lesson screen's text helpers give, for the reference comparison.
//
// Reads one JSON array per line and prints one compact JSON value per line:
//   ["date", at]                  -> the attempt's date text
//   ["note", errors, total]       -> [note text, best score or null]
//   ["recap", errors, total, s]   -> [note, time text]
//   ["answer", given, expected]   -> whether the two are the same answer
// Dates are local to the TZ of the environment.

#include <cstdint>
#include <string>

#include "core/core.h"
#include "json_lines.h"
#include "web/screens/answer.h"
#include "web/screens/lecon/lecon.h"

using vorla::json::Value;

namespace {

std::int64_t i64(const Value& v) {
    std::int64_t n = 0;
    v.as_i64(n);
    return n;
}

std::uint64_t u64(const Value& v) { return v.as_uint() ? *v.as_uint() : 0; }

Value answer(const vorla::json::Array& a) {
    const std::string& kind = *a.at(0).as_string();
    if (kind == "date") return Value(vorla::attempt_date_text(*a.at(1).as_string()));
    if (kind == "note") {
        const vorla::LessonAttempt attempt{"x", i64(a.at(1)), i64(a.at(2)), std::nullopt};
        const auto best = vorla::best_score({attempt});
        return Value(vorla::json::Array{Value(vorla::attempt_note_text(attempt)), best ? vorla::json::integer(*best) : Value()});
    }
    if (kind == "recap")
        return Value(vorla::json::Array{vorla::json::integer(vorla::recap_note(u64(a.at(1)), u64(a.at(2)))),
                                  Value(vorla::recap_time_text(i64(a.at(3))))});
    return Value(vorla::same_answer(*a.at(1).as_string(), *a.at(2).as_string()));
}

}  // namespace

int main() {
    vorla::testing::answer_json_lines(answer);
}
