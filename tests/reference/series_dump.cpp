// Prints the series of family lessons for the reference comparison.
//
// Reads lines "title<TAB>seed" on stdin (the seed follows the last tab; a title starting with a
// quotation mark is a JSON string, so that it can hold tabs and line breaks) and prints, for each,
// one compact JSON object per question (keys answer, choices, figure, multiple_choice, prompt),
// or the line "NONE" when there is no series, then a blank line.
//
// The registry is empty: no title is banked or listed as coded, so every title reaches the
// title families.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "core/core.h"

namespace {

vorla::json::Value question_value(const vorla::Question& q) {
    vorla::json::Object o;
    o.emplace("answer", vorla::json::Value(q.answer));
    if (q.choices) {
        vorla::json::Array choices;
        for (const std::string& c : *q.choices) choices.emplace_back(c);
        o.emplace("choices", vorla::json::Value(std::move(choices)));
    } else {
        o.emplace("choices", vorla::json::Value());
    }
    o.emplace("figure", q.figure ? *q.figure : vorla::json::Value());
    o.emplace("multiple_choice", vorla::json::Value(q.multiple_choice));
    o.emplace("prompt", vorla::json::Value(q.prompt));
    return vorla::json::Value(std::move(o));
}

bool read_request(const std::string& line, std::string& title, std::uint32_t& seed) {
    const std::size_t tab = line.rfind('\t');
    if (tab == std::string::npos) return false;
    const char* first = line.data() + tab + 1;
    const char* last = line.data() + line.size();
    auto [end, ec] = std::from_chars(first, last, seed);
    if (ec != std::errc() || end != last) return false;
    title = line.substr(0, tab);
    if (!title.empty() && title.front() == '"') {
        auto parsed = vorla::json::parse(title);
        if (!parsed || !parsed->as_string()) return false;
        title = *parsed->as_string();
    }
    return true;
}

}  // namespace

int main() {
    const vorla::ContentRegistry registry;
    std::string line;
    std::string out;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        std::string title;
        std::uint32_t seed = 0;
        if (!read_request(line, title, seed)) {
            std::fprintf(stderr, "series_dump: unreadable line: %s\n", line.c_str());
            return 2;
        }
        const std::optional<vorla::Series> series = vorla::build_series(registry, "cp/maths", title, seed);
        if (!series) {
            out += "NONE\n";
        } else {
            for (const vorla::Question& q : *series) {
                vorla::json::write_to(out, question_value(q));
                out.push_back('\n');
            }
        }
        out.push_back('\n');
        if (out.size() > (1u << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
