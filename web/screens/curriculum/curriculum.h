#pragma once

// The subject page: one subject of one class as its curriculum (domains, chapters, lessons) with
// the pupil's done marks, each lesson linked to its lesson screen, and the knowledge tests over
// the subject (header button) or one chapter (each card's "Test"), run in place of the listing.
// A test of 10 or more out of 20 marks the lessons answered right as done: the only way the
// subject's progress grows.

#include <string>

#include "framework/node.h"
#include "web/content/content.h"
#include "web/screens/screen.h"
#include "web/screens/test/test.h"

namespace vorla {

// The screen of the route Curriculum (its gate).
framework::Node Curriculum(const CurriculumProps& props);

struct ChapterCardProps {
    std::string level, subject;
    std::string group;  // the page's lesson group id
    ChapterUi chapter;
    framework::Callback<void(TestSelection)> on_test;
    bool operator==(const ChapterCardProps&) const = default;
};
// One chapter: "{code} · {title}", its "Test" button when 4 or more of its lessons have questions,
// then its lessons.
framework::Node ChapterCard(const ChapterCardProps& props);

struct LessonRowProps {
    std::string level, subject, code, title;
    bool done = false;
    bool operator==(const LessonRowProps&) const = default;
};
// A link to the lesson screen: the done mark, the code, the title.
framework::Node LessonRow(const LessonRowProps& props);

}  // namespace vorla
