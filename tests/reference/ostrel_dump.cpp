// Prints the markup of the assistant's dialog for given props, for the reference comparison.
//
// Reads one JSON array per line,
//   [[[role, text], ...], question, lesson_title or null, lesson_open, error_text or null, busy, status]
// and prints the dialog's page markup as one JSON string per line.

#include <iostream>
#include <optional>
#include <string>

#include "json_lines.h"
#include "core/core.h"
#include "framework/runtime.h"
#include "framework/testing/driver.h"
#include "web/ostrel/ostrel.h"

using vorla::json::Value;

namespace {

std::optional<std::string> text_or_null(const Value& v) {
    if (const std::string* s = v.as_string()) return *s;
    return std::nullopt;
}

std::string markup(const vorla::json::Array& a) {
    vorla::OstrelPanneauProps props;
    for (const Value& m : *a.at(0).as_array())
        props.conversation.push_back({*m.as_array()->at(0).as_string(), *m.as_array()->at(1).as_string()});
    props.question = *a.at(1).as_string();
    props.lesson_title = text_or_null(a.at(2));
    props.lesson_open = *a.at(3).as_bool();
    props.error_text = text_or_null(a.at(4));
    props.busy = *a.at(5).as_bool();
    props.status = static_cast<std::uint8_t>(*a.at(6).as_uint());
    props.on_input = [](std::string) {};
    props.on_send = [] {};
    props.on_close = [] {};
    vorla::framework::testing::Driver d;
    d.mount(vorla::framework::component(vorla::OstrelPanneau, std::move(props)));
    return d.html();
}

}  // namespace

int main() {
    vorla::testing::answer_json_lines([](const vorla::json::Array& a) { return Value(markup(a)); });
}
