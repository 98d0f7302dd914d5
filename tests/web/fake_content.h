#pragma once

// A content server in memory for the loaders and the root component, and the smallest content
// set that the registry builder accepts.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/loop.h"
#include "framework/task.h"
#include "web/content/content.h"

namespace vorla::testing {

using framework::Loop;
using framework::Task;
using framework::sleep;

// A content server in memory: a file answers after its delay (virtual milliseconds); a name
// without a text fails with the platform's 404 text, or with the text given for it.
struct FakeContent {
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> failures;
    std::map<std::string, std::uint64_t> delays;
    // Fails the n-th request of a name (counted from 1) with the text given.
    std::map<std::string, std::pair<int, std::string>> fail_once;
    std::vector<std::string> requests;
    std::vector<std::uint64_t> request_times;
    std::map<std::string, int> counts;
    Loop* loop = nullptr;

    static Task<platform::FetchResult> serve(FakeContent* c, std::string name) {
        c->requests.push_back(name);
        c->request_times.push_back(c->loop->now_ms());
        const int n = ++c->counts[name];
        if (auto d = c->delays.find(name); d != c->delays.end()) co_await sleep(d->second);
        if (auto f = c->fail_once.find(name); f != c->fail_once.end() && f->second.first == n)
            co_return std::unexpected(f->second.second);
        if (auto f = c->failures.find(name); f != c->failures.end()) co_return std::unexpected(f->second);
        if (auto t = c->files.find(name); t != c->files.end()) co_return t->second;
        co_return std::unexpected(name + ": HTTP 404 Not Found");
    }
    ContentFetch fetch() {
        return [this](std::string name) { return serve(this, std::move(name)); };
    }
};

// The smallest files that the registry builder accepts.
inline std::map<std::string, std::string> minimal_files(std::string lessons = "{}") {
    return {
        {"lessons.json", std::move(lessons)},
        {"coded-registry.json", "{}"},
        {"conjugations.json", "{}"},
        {"geo.json", R"({"capitals":[],"rivers":[]})"},
        {"curriculum.json", R"({"levels":[],"lessons":{},"curricula":{}})"},
        {"fiches-engine.json", "{}"},
        {"fiches.json", "{}"},
    };
}

// An index entry as the registry reads it (file, export, lesson).
inline std::string entry(const std::string& file) { return R"({"file":")" + file + R"(","export":"E","lesson":"k"})"; }

inline std::string bank(const std::string& lesson) { return R"({"E":{")" + lesson + R"(":[["p",["a","b"],"a"]]}})"; }

// Curriculum records as JSON texts: a level of the primary stage with its subjects, a subject
// with empty lists, a lesson reference.
inline std::string level(const std::string& key, const std::string& label, const std::string& subjects) {
    return R"({"key":")" + key + R"(","label":")" + label +
           R"(","stage":"primaire","cycle":"Cycle 3","age":"9-10 ans","teacher":{"name":"Mme A","role":"maîtresse"},"fresco":"f.png","subjects":[)" +
           subjects + "]}";
}
inline std::string subject(const std::string& key, const std::string& title) {
    return R"({"key":")" + key + R"(","title":")" + title + R"(","objectifs":[],"notions":[],"activites":[]})";
}
inline std::string lesson_ref(const std::string& code, const std::string& title) {
    return R"({"code":")" + code + R"(","title":")" + title + R"("})";
}
// n bank facts "{stem} k ?" whose right choice is "r{k}" among "r{k}", "w{k}", "x{k}".
inline std::string facts(int n, const std::string& stem) {
    std::string out = "[";
    for (int i = 1; i <= n; ++i) {
        const std::string k = std::to_string(i);
        out += std::string(i > 1 ? "," : "") + R"({"prompt":")" + stem + " " + k + R"( ?","choices":["r)" + k +
               R"(","w)" + k + R"(","x)" + k + R"("],"answer":"r)" + k + R"("})";
    }
    return out + "]";
}

}  // namespace vorla::testing
