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
#include "tests/reference/question_json.h"

namespace {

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
            vorla::testing::write_questions(out, *series);
        }
        out.push_back('\n');
        vorla::testing::flush_output(out);
    }
    vorla::testing::flush_output(out, true);
    return 0;
}
