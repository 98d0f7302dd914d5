#pragma once

// The lesson screen: the lesson in its subject (breadcrumb, header, sheet, chapter track, file
// panel, neighbours), and its question series answered one question at a time, each answer judged
// at once, then a recap card and an attempt in the notebook.
//
// The folder is one screen: lecon.cpp is the screen (its gate and its page) and the flow of a
// series, session.cpp the question view and the recap card, dossier.cpp what places the lesson
// among its neighbours and the pupil's history with it. Each component takes a props record and
// reads nothing else but the contexts it names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/core.h"
#include "framework/node.h"
#include "web/carnet/carnet.h"
#include "web/content/content.h"
#include "web/screens/screen.h"

namespace vorla {

// ---- The screen --------------------------------------------------------------------------------

// The screen of the route Lecon (its gate). Its page is shown afresh for each lesson: following a
// link to another lesson drops the running series, its pause and its recap with the lesson they
// belong to.
framework::Node Lecon(const LeconProps& props);

inline constexpr std::uint32_t kAnswerPauseMs = 900;

// ---- The question view and the recap (session.cpp) ---------------------------------------------

enum class AnswerFeedback { Wrong, Right, Unanswered };

struct LessonSessionProps {
    std::vector<Question> questions;  // 1 to 10
    // Resumes after a review so far: each shows the typed-answer field anew, focused.
    std::uint64_t round = 0;
    framework::Callback<void(std::uint64_t index)> on_next;
    // The series' attempt to record, once: at the end of the last pause, or earlier as the window
    // is asked to close or the view goes during it.
    framework::Callback<void(std::uint64_t errors, std::int64_t seconds)> on_record;
    // After the last pause, with the outcome recorded: the series is over.
    framework::Callback<void(std::uint64_t errors, std::int64_t seconds)> on_finish;
    bool operator==(const LessonSessionProps&) const = default;
};
framework::Node LessonSession(const LessonSessionProps& props);

struct LessonRecap {
    std::string title;
    std::string chapter_label;
    std::optional<std::string> next_code;
    std::int64_t seconds = 1;
    std::uint64_t errors = 0;
    std::uint64_t total = 0;
    std::uint64_t chapter_done = 0;
    std::uint64_t chapter_total = 0;
    bool operator==(const LessonRecap&) const = default;
};

struct LessonRecapCardProps {
    LessonRecap recap;
    framework::Callback<void()> on_review;
    framework::Callback<void(std::optional<std::string> code)> on_continue;
    bool operator==(const LessonRecapCardProps&) const = default;
};
framework::Node LessonRecapCard(const LessonRecapCardProps& props);

struct RecapRowProps {
    std::string label, sublabel, value;
    bool operator==(const RecapRowProps&) const = default;
};
framework::Node RecapRow(const RecapRowProps& props);

// The recap's note out of 20 and its time text ("59 s", "1 min 00 s").
std::int64_t recap_note(std::uint64_t errors, std::uint64_t total);
std::string recap_time_text(std::int64_t seconds);

// ---- The lesson among its neighbours (dossier.cpp) ---------------------------------------------

struct BreadcrumbProps {
    std::string level_label, subject_title, lesson_title, level, subject;
    bool operator==(const BreadcrumbProps&) const = default;
};
framework::Node Breadcrumb(const BreadcrumbProps& props);

struct ChapterTrackProps {
    std::string level, subject;
    SubjectLesson lesson;
    std::string code;
    bool operator==(const ChapterTrackProps&) const = default;
};
framework::Node ChapterTrack(const ChapterTrackProps& props);

struct LessonFilePanelProps {
    SubjectLesson lesson;
    std::uint64_t chapter_done = 0;
    std::vector<LessonAttempt> attempts;
    std::string level, subject;
    bool operator==(const LessonFilePanelProps&) const = default;
};
framework::Node LessonFilePanel(const LessonFilePanelProps& props);

struct AttemptRowProps {
    LessonAttempt attempt;
    bool operator==(const AttemptRowProps&) const = default;
};
framework::Node AttemptRow(const AttemptRowProps& props);

// What the notebook's numbers say, read so that no stored value can overflow or leave its range:
// errors count between 0 and the total.
struct AttemptScore {
    std::int64_t total = 0;   // as stored
    std::int64_t errors = 0;  // within [0, total] when total > 0
    std::int64_t right() const { return total - errors; }
};
AttemptScore attempt_score(const LessonAttempt& attempt);
// The chapter track's best score in percent over the attempts with questions, or nothing.
std::optional<std::int64_t> best_score(const std::vector<LessonAttempt>& attempts);
// "à la main" or "{}/20".
std::string attempt_note_text(const LessonAttempt& attempt);
// "14 déc., 14:05" in the computer's local time, or `at` itself when it is no RFC 3339 date-time.
std::string attempt_date_text(std::string_view at);

}  // namespace vorla
