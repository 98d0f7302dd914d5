#pragma once

// The figure-question lessons of primary maths and geography: the table of lessons served by a
// generator with a figure, the special lessons (clock, capitals, rivers), and how they mix their
// generated questions with the lesson's bank questions.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/content/registry.h"
#include "core/engine/banks.h"
#include "core/engine/dispatcher.h"

namespace vorla {

using FigureGenerator = Question (*)(Rng&);

struct FigureLesson {
    std::string_view group_id;
    std::string_view title;
    FigureGenerator generator;
    double share;  // probability of a generated question rather than a bank one
};

extern const std::array<FigureLesson, 16> FIGURE_LESSONS;

struct NamedShape {
    std::string_view kind;  // the figure's `kind` prop
    std::string_view name;
};

extern const std::array<NamedShape, 3> QUADRILATERALS;
extern const std::array<NamedShape, 2> PARTICULAR_TRIANGLES;
extern const std::array<NamedShape, 6> SOLIDS;

// The bank of a figure-question lesson: by the lesson's group.
BankKey figure_lesson_bank(std::string_view group_id);

// The generator of a table row or special lesson with this group and title, or none. Each one
// draws in the order of its steps.
std::optional<LessonGenerator> figure_lesson_generator(const ContentRegistry& registry, std::string_view group_id,
                                                       std::string_view title);

std::string clock_text(std::int64_t hours, std::int64_t minutes);
std::string format_hundredths(double x);

Question fraction_disc_question(Rng& rng);
Question fraction_on_line_question(Rng& rng);
Question rectangle_area_question(Rng& rng);
Question rectangle_perimeter_question(Rng& rng);
Question quadrilateral_question(Rng& rng);
Question triangle_kind_question(Rng& rng);
Question symmetry_axes_question(Rng& rng);
Question column_multiplication_question(Rng& rng);
Question triangle_area_question(Rng& rng);
Question solid_question(Rng& rng);
// Names the drawn solid: the answer and two other names of the table, rotated.
Question solid_naming_question(Rng& rng, std::string prompt);
Question angle_kind_question(Rng& rng);
Question circle_perimeter_question(Rng& rng);
Question clock_question(Rng& rng);

// None only when no country stands on the continent (or none at all).
std::optional<Question> capital_question(const std::vector<CapitalEntry>& capitals,
                                         std::optional<std::string_view> continent, Rng& rng);
// None only when the list of rivers is empty.
std::optional<Question> river_question(const std::vector<RiverEntry>& rivers, Rng& rng);

}  // namespace vorla
