#pragma once

// The class page: the class as a hero banner with its picture, teacher and progress, the other
// classes of its school, the teacher's flip card with the class in figures, one card per subject
// (its missions, objectives, notions and home activities, and the way to its lessons), and the
// texts the class learns by heart.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/node.h"
#include "web/content/content.h"
#include "web/screens/screen.h"

namespace vorla {

// The screen of the route Classe (its gate). Each class is a page of its own: the cards' flags
// start afresh on another class.
framework::Node Classe(const ClasseProps& props);

struct TeacherCardProps {
    LevelUi level;
    std::uint64_t done = 0;   // the class's lesson item keys listed as done
    std::uint64_t total = 0;  // the class's lesson item keys
    bool operator==(const TeacherCardProps&) const = default;
};
// One button: the teacher and the class on the front, the class in figures on the back.
framework::Node TeacherCard(const TeacherCardProps& props);

struct SubjectMissionsProps {
    std::string level;
    SubjectUi subject;
    std::vector<std::string> keys;  // subject_item_keys of the subject
    bool operator==(const SubjectMissionsProps&) const = default;
};
// One subject of the class: its progress in a header that opens its details.
framework::Node SubjectMissions(const SubjectMissionsProps& props);

struct CardStatProps {
    std::string icon, label, value;
    bool operator==(const CardStatProps&) const = default;
};
framework::Node CardStat(const CardStatProps& props);

// The lesson item keys of a subject in curriculum order ("{level}/{subject}/lesson/{code}"), one
// per row of its lesson list (a code listed twice gives two keys); none without a curriculum entry.
std::vector<std::string> subject_item_keys(const CurriculumDoc& doc, std::string_view level, std::string_view subject);

}  // namespace vorla
