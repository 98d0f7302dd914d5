// Prints generated series for the mathematical judge (judge.py).
//
//   judge_dump --content DIR            reads requests on stdin, prints their series
//   judge_dump --content DIR --tables   prints the engine's lesson tables
//
// A request is a line "mode<TAB>group<TAB>title<TAB>seed"; a title that starts with a quotation
// mark is a JSON string (so that it can hold tabs and line breaks). Mode "content" asks the sample
// content as it stands; mode "coded" asks a registry whose coded-registry also lists every title
// requested in that mode under its group, so that every row of the engine's tables is served.
// For each request the dump prints a line "@ SOURCE" (bank, coded, family or none: the source
// the dispatcher takes), one compact JSON object per question, then a blank line.
//
// The tables are printed as lines "drill|college|registry<TAB>group<TAB>title".

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "tests/core/content_files.h"
#include "tests/reference/question_json.h"

namespace {

struct Request {
    std::string mode;
    std::string group;
    std::string title;
    std::uint32_t seed = 0;
};

bool read_request(const std::string& line, Request& req) {
    const std::size_t t1 = line.find('\t');
    if (t1 == std::string::npos) return false;
    const std::size_t t2 = line.find('\t', t1 + 1);
    const std::size_t last = line.rfind('\t');
    if (t2 == std::string::npos || last <= t2) return false;
    const char* first = line.data() + last + 1;
    const char* end = line.data() + line.size();
    auto [stop, ec] = std::from_chars(first, end, req.seed);
    if (ec != std::errc() || stop != end) return false;
    req.mode = line.substr(0, t1);
    req.group = line.substr(t1 + 1, t2 - t1 - 1);
    req.title = line.substr(t2 + 1, last - t2 - 1);
    if (!req.title.empty() && req.title.front() == '"') {
        auto parsed = vorla::json::parse(req.title);
        if (!parsed || !parsed->as_string()) return false;
        req.title = *parsed->as_string();
    }
    return req.mode == "content" || req.mode == "coded";
}

// The content's coded-registry with the extra titles added under their groups.
std::string widened_coded_registry(const std::string& text, const std::map<std::string, std::set<std::string>>& extra) {
    auto parsed = vorla::json::parse(text);
    vorla::json::Object groups;
    if (parsed && parsed->as_object()) groups = *parsed->as_object();
    for (const auto& [group, titles] : extra) {
        vorla::json::Array list;
        if (auto it = groups.find(group); it != groups.end() && it->second.as_array()) list = *it->second.as_array();
        for (const std::string& t : titles) list.emplace_back(t);
        groups[group] = vorla::json::Value(std::move(list));
    }
    return vorla::json::write(vorla::json::Value(std::move(groups)));
}

std::string source_of(const vorla::ContentRegistry& registry, const Request& r) {
    if (auto g = registry.bank_refs.find(r.group); g != registry.bank_refs.end()) {
        if (auto ref = g->second.find(r.title); ref != g->second.end()) {
            if (vorla::bank_facts(registry, ref->second.file, ref->second.export_name, ref->second.lesson))
                return "bank";
        }
    }
    if (auto g = registry.coded_titles.find(r.group); g != registry.coded_titles.end()) {
        for (const auto& t : g->second)
            if (t == r.title) return "coded";
    }
    return vorla::family_for_title(r.title) ? "family" : "none";
}

void print_tables() {
    std::string out;
    auto row = [&out](std::string_view kind, std::string_view group, std::string_view title) {
        out.append(kind).append("\t").append(group).append("\t").append(title).append("\n");
    };
    for (const auto& d : vorla::DRILL_LESSONS) row("drill", d.group_id, d.title);
    for (const auto& c : vorla::COLLEGE_LESSONS) row("college", c.group_id, c.title);
    for (const auto& r : vorla::FIGURE_LESSONS) row("registry", r.group_id, r.title);
    std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path content;
    bool tables = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--content" && i + 1 < argc) content = argv[++i];
        else if (arg == "--tables") tables = true;
        else {
            std::fprintf(stderr, "judge_dump: unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (tables) {
        print_tables();
        return 0;
    }
    if (content.empty()) {
        std::fprintf(stderr, "judge_dump: --content DIR is required\n");
        return 2;
    }

    std::vector<Request> requests;
    std::map<std::string, std::set<std::string>> coded;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        Request req;
        if (!read_request(line, req)) {
            std::fprintf(stderr, "judge_dump: unreadable line: %s\n", line.c_str());
            return 2;
        }
        if (req.mode == "coded") coded[req.group].insert(req.title);
        requests.push_back(std::move(req));
    }

    auto files = vorla::testing::content_files(content);
    auto widened = files;
    for (auto& [name, text] : widened)
        if (name == "coded-registry.json") text = widened_coded_registry(text, coded);
    auto plain = vorla::build_registry(std::move(files));
    auto wide = vorla::build_registry(std::move(widened));
    if (!plain || !wide) {
        std::fprintf(stderr, "judge_dump: %s\n", (!plain ? plain.error() : wide.error()).c_str());
        return 2;
    }

    std::string out;
    for (const Request& r : requests) {
        const vorla::ContentRegistry& registry = r.mode == "coded" ? *wide : *plain;
        out += "@ " + source_of(registry, r) + "\n";
        if (const std::optional<vorla::Series> series = vorla::build_series(registry, r.group, r.title, r.seed))
            vorla::testing::write_questions(out, *series);
        out.push_back('\n');
        vorla::testing::flush_output(out);
    }
    vorla::testing::flush_output(out, true);
    return 0;
}
