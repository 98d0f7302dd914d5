#pragma once

// Figure questions of primary maths and geography: the figure-question table, the special
// lessons (clock, capitals, rivers) and their mixing with bank questions.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/content/registry.h"
#include "core/engine/dispatcher.h"

namespace vorla {

using RowGenerator = Question (*)(Rng&);

struct RegistryLesson {
    std::string_view group_id;
    std::string_view title;
    RowGenerator generator;
    double share;  // probability of a generated question rather than a bank one
};

extern const std::array<RegistryLesson, 16> REGISTRY_LESSONS;

struct NamedShape {
    std::string_view kind;  // the figure's `kind` prop
    std::string_view name;
};

extern const std::array<NamedShape, 3> QUADRILATERALS;
extern const std::array<NamedShape, 2> PARTICULAR_TRIANGLES;
extern const std::array<NamedShape, 6> SOLIDS;

// The bank of a figure-question row: by the row's group.
struct BankKey {
    std::string_view file;
    std::string_view export_name;
};
BankKey registry_bank(std::string_view group_id);

// The generator of a table row or special lesson with this group and title, or none.
std::optional<LessonGenerator> registry_generator(const ContentRegistry& registry, std::string_view group_id,
                                                  std::string_view title);

// Table rows and special lessons are served by these; each one draws in the order of its steps.
LessonGenerator mix_with_bank(const ContentRegistry& registry, std::string title, RowGenerator generator,
                              std::string_view file, std::string_view export_name, double share);
LessonGenerator mix_rivers_with_bank(const ContentRegistry& registry, std::string title);

std::optional<Question> bank_fact_question(const ContentRegistry& registry, std::string_view file,
                                           std::string_view export_name, std::string_view lesson, Rng& rng);

// Two different texts of the list, as far as it holds them (fewer for a short list).
std::vector<std::string> pick_two_distinct(const std::vector<std::string>& list, Rng& rng);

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
