/*
 * Helpers for tests that need questions and content. One gives a shared registry built from the
 * content files; others build small facts, verbs and banks by hand to fill a registry of the
 * test's own. The last three read a question back: its choices, a number in its figure, and
 * whether it can be answered.
 */
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content_files.h"
#include "core/core.h"

namespace vorla::testing {

// The registry built from every file of content/ at the repository root (built once).
inline const ContentRegistry& content_registry() {
    static const ContentRegistry registry = [] {
        auto built = build_registry(content_files());
        // The failure is recorded without stopping the test. The static keeps the empty registry,
        // so later callers in the process get it with no new failure.
        if (!built) ADD_FAILURE() << built.error();
        return built ? std::move(*built) : ContentRegistry{};
    }();
    return registry;
}

inline Fact fact(std::string prompt, std::vector<std::string> choices, std::string answer) {
    return Fact{std::move(prompt), std::move(choices), std::move(answer), std::nullopt};
}

inline Conjugation verb(std::string infinitive, std::array<std::string, 6> forms) {
    return Conjugation{std::move(infinitive), std::move(forms)};
}

// Writes both halves together: the reference under group and title, and the facts under the same
// file, export and lesson it names. Repeating a key replaces its entry.
inline void put_bank(ContentRegistry& r, std::string group, std::string title, std::string file, std::string export_name,
                     std::string lesson, std::vector<Fact> facts) {
    r.bank_refs[group][title] = BankRef{file, export_name, lesson};
    r.banks[BankText(file)][BankText(export_name)][BankText(lesson)] = BankFacts(facts.begin(), facts.end());
}

// Repeated choices collapse: {"a", "a", "b"} gives a set of 2, and a question without choices an
// empty one.
inline std::set<std::string> choice_set(const Question& q) {
    return q.choices ? std::set<std::string>(q.choices->begin(), q.choices->end()) : std::set<std::string>{};
}

// Gives -1 when the figure, its props or the key is absent, so a stored -1 looks the same.
inline std::int64_t figure_int(const Question& q, std::string_view key) {
    std::int64_t n = -1;
    if (q.figure)
        if (const json::Value* props = prop(*q.figure, "props"))
            if (const json::Value* v = prop(*props, key)) v->as_i64(n);
    return n;
}

// A question whose choices offer its answer, or a typed one.
inline bool answerable(const Question& q) {
    if (!q.choices) return !q.multiple_choice && !q.answer.empty();
    // Counting in a set tests presence only: an answer listed twice still counts 1.
    return q.multiple_choice && choice_set(q).count(q.answer) == 1;
}

}  // namespace vorla::testing
