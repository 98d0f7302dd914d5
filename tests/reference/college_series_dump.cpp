// Prints collège and lycée series through the dispatcher, for the reference comparison.
//
// Reads lines "group<TAB>title<TAB>seed" on stdin and prints, for each, one compact JSON object
// per question with the keys prompt, answer, choices, figure and multiple_choice in this order,
// or the line "NONE" when there is no series, then a blank line.
//
// The registry is built from minimal content files whose coded-registry lists every requested
// title under its group, and nothing else: no bank, no verb, so that build_series goes through
// the coded tables exactly as for the real content.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "tests/reference/question_json.h"

namespace {

struct Request {
    std::string group;
    std::string title;
    std::uint32_t seed = 0;
};

bool read_request(const std::string& line, Request& req) {
    const std::size_t first_tab = line.find('\t');
    const std::size_t last_tab = line.rfind('\t');
    if (first_tab == std::string::npos || first_tab == last_tab) return false;
    const char* first = line.data() + last_tab + 1;
    const char* last = line.data() + line.size();
    auto [end, ec] = std::from_chars(first, last, req.seed);
    if (ec != std::errc() || end != last) return false;
    req.group = line.substr(0, first_tab);
    req.title = line.substr(first_tab + 1, last_tab - first_tab - 1);
    return true;
}

std::string coded_registry(const std::vector<Request>& requests) {
    std::map<std::string, std::set<std::string>> titles;
    for (const Request& r : requests) titles[r.group].insert(r.title);
    std::string out = "{";
    bool first_group = true;
    for (const auto& [group, list] : titles) {
        if (!first_group) out.push_back(',');
        first_group = false;
        vorla::json::write_string(out, group);
        out += ":[";
        bool first_title = true;
        for (const std::string& title : list) {
            if (!first_title) out.push_back(',');
            first_title = false;
            vorla::json::write_string(out, title);
        }
        out.push_back(']');
    }
    out.push_back('}');
    return out;
}

void write_question(std::string& out, const vorla::Question& q) {
    out += "{\"prompt\":";
    vorla::json::write_string(out, q.prompt);
    out += ",\"answer\":";
    vorla::json::write_string(out, q.answer);
    out += ",\"choices\":";
    if (q.choices) {
        vorla::json::Array choices;
        for (const std::string& c : *q.choices) choices.emplace_back(c);
        vorla::json::write_to(out, vorla::json::Value(std::move(choices)));
    } else {
        out += "null";
    }
    out += ",\"figure\":";
    vorla::json::write_to(out, q.figure ? *q.figure : vorla::json::Value());
    out += ",\"multiple_choice\":";
    out += q.multiple_choice ? "true" : "false";
    out += "}\n";
}

}  // namespace

int main() {
    std::vector<Request> requests;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        Request req;
        if (!read_request(line, req)) {
            std::fprintf(stderr, "college_series_dump: unreadable line: %s\n", line.c_str());
            return 2;
        }
        requests.push_back(std::move(req));
    }

    auto registry = vorla::build_registry({
        {"lessons.json", "{}"},
        {"coded-registry.json", coded_registry(requests)},
        {"conjugations.json", "{}"},
        {"geo.json", R"({"capitals":[],"rivers":[]})"},
        {"curriculum.json", R"({"levels":[],"lessons":{}})"},
        {"fiches-engine.json", "{}"},
        {"fiches.json", "{}"},
    });
    if (!registry) {
        std::fprintf(stderr, "college_series_dump: %s\n", registry.error().c_str());
        return 2;
    }

    std::string out;
    for (const Request& r : requests) {
        const std::optional<vorla::Series> series = vorla::build_series(*registry, r.group, r.title, r.seed);
        if (!series) {
            out += "NONE\n";
        } else {
            for (const vorla::Question& q : *series) write_question(out, q);
        }
        out.push_back('\n');
        vorla::testing::flush_output(out);
    }
    vorla::testing::flush_output(out, true);
    return 0;
}
