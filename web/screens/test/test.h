#pragma once

// The knowledge test: one generated question per lesson of a subject or a chapter, answered one
// after another without feedback, then a result board with the note out of 20. The subject page
// (web/screens/curriculum) starts a test, shows the run in place of its listing and records it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/core.h"
#include "framework/node.h"

namespace vorla {

// A test the subject page runs: "all" or a chapter code as scope (the end of its item key
// "{level}/{subject}/test/{scope}"), the label of its header, its questions in the order of the run.
struct TestSelection {
    std::string scope;
    std::string label;
    std::vector<TestQuestion> questions;
    bool operator==(const TestSelection&) const = default;
};

struct TestResult {
    std::vector<std::string> acquired;  // lesson codes answered right, in question order
    std::vector<std::string> review;    // lesson codes answered wrong or not at all
    std::uint64_t good = 0;
    std::uint64_t total = 0;
    std::int64_t note = 0;  // out of 20
    bool operator==(const TestResult&) const = default;
};

struct TestOutcome {
    TestResult result;
    std::uint64_t seconds = 1;  // from the run's first render to its last answer, at least 1
    bool operator==(const TestOutcome&) const = default;
};

using LessonTitle = std::pair<std::string, std::string>;  // lesson code, lesson title

struct KnowledgeTestPanelProps {
    std::string label;
    std::vector<TestQuestion> questions;
    std::vector<LessonTitle> lesson_titles;
    framework::Callback<void(const std::string& code)> on_open_lesson;
    framework::Callback<void(const TestOutcome&)> on_finish;  // once per run, after the last answer
    framework::Callback<void()> on_close;
    bool operator==(const KnowledgeTestPanelProps&) const = default;
};
// The run (show one per selection: its state is the run's), then its board.
framework::Node KnowledgeTestPanel(const KnowledgeTestPanelProps& props);

struct TestBoardProps {
    std::string label;
    std::vector<LessonTitle> review;
    std::vector<LessonTitle> acquired;
    std::int64_t note = 0;
    std::uint64_t good = 0;
    std::uint64_t total = 0;
    framework::Callback<void(const std::string& code)> on_open_lesson;
    framework::Callback<void()> on_close;
    bool operator==(const TestBoardProps&) const = default;
};
framework::Node TestBoard(const TestBoardProps& props);

// ---- What the run computes -----------------------------------------------------------------------

// The result of a run from the answer of each question (nothing: not answered). A typed answer is
// right when it is the expected one, a decimal comma standing for the point (same_answer); a
// choice when it is the expected text byte for byte.
TestResult test_result(const std::vector<TestQuestion>& questions,
                       const std::vector<std::optional<std::string>>& answers);
// floor(good ÷ total × 20 + 0.5) on doubles; 0 without questions.
std::int64_t test_note(std::uint64_t good, std::uint64_t total);
// Whole seconds between two clock readings, at least 1: a clock set back counts 1.
std::uint64_t test_seconds(std::uint64_t started_ms, std::uint64_t now_ms);
// (code, title) for each code in order: the title of the first pair with that code, else empty.
std::vector<LessonTitle> titled_lessons(const std::vector<std::string>& codes, const std::vector<LessonTitle>& table);

// The board's texts: "1 bonne réponse sur 4", "2 bonnes réponses sur 4"; "À revoir — 1 leçon",
// "À revoir — 3 leçons".
std::string good_answers_text(std::uint64_t good, std::uint64_t total);
std::string review_heading(std::size_t lessons);

}  // namespace vorla
