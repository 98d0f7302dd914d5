// The sample content as a pupil meets it on the lesson screens: every figure kind drawn in some
// lesson sheet, and both answer kinds, typed decimals included, in the series.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "core/json/props.h"
#include "web/content/content.h"
#include "web/ui/visuel.h"

namespace vorla {
namespace {

namespace fs = std::filesystem;

// Reads each entry of the content directory once and derives two views of it: the parsed
// curriculum, which gives the lesson rows, and the registry, which gives sheets and series.
// curriculum.json feeds both, since it is also passed on with the rest.
struct SampleContent {
    SampleContent() {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : fs::directory_iterator(fs::path(VORLA_SOURCE_DIR) / "content")) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            const std::string name = entry.path().filename().string();
            if (name == "curriculum.json") view = *read_curriculum_view(text.str());
            // Directory iteration order is unspecified, so lessons.json is put at the front
            // whenever its turn comes; the other files keep the order they were met in.
            files.emplace(name == "lessons.json" ? files.begin() : files.end(), name, text.str());
        }
        registry = *build_registry(std::move(files));
    }
    CurriculumDoc view;
    ContentRegistry registry;
};

const SampleContent& sample() {
    // Built on the first call and then shared by both tests, so the content is read from disk once
    // per run. It is const because neither test may alter what the other sees.
    static const SampleContent content;
    return content;
}

// These must match the sheets' primitive names byte for byte.
constexpr const char* kPrimitives[] = {
    "FractionDisc", "Polygon",      "Clock",        "Compass",       "Balance",         "Angle",     "PatternStrip",
    "Thermometer",  "MeasuredShape", "SquaredGrid", "ColumnOperation", "TokenGroups",   "Solid",     "NumberLine",
    "SolarSystem",  "WaterCycle",   "UnitLadder",   "PictureCards",  "SoundCard",       "SentenceParts",
    "ConjugationCard", "FlowChain", "Timeline",     "WorldMap",      "FrenchMap"};

TEST(SampleLessons, EverySheetBelongsToALessonAndEveryFigureKindIsDrawnInOne) {
    const SampleContent& c = sample();
    // Gathered over the sheets of every group and compared after the loops, so a kind needs to
    // appear in just one sheet anywhere.
    std::set<std::string> kinds;
    for (const auto& [group, sheets] : c.registry.fiches) {
        const std::vector<SubjectLesson> rows = subject_lessons(c.view, group);
        for (const auto& [code, sheet] : sheets) {
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const SubjectLesson& r) { return r.code == code; }))
                << group << " " << code << " has a sheet but no lesson";
            std::size_t drawn = 0;
            // Counts what sheet_figures yields. A sheet listing 3 figures that yields 2 fails the
            // comparison below.
            for (const VisuelContent& figure : sheet_figures(sheet.figures)) {
                (void)figure;
                ++drawn;
            }
            EXPECT_EQ(drawn, sheet.figures.size()) << group << " " << code << ": a figure that cannot be drawn";
            for (const FicheFigure& f : sheet.figures) {
                // An svg without a primitive counts as "raw svg", and a chart without a kind
                // becomes "chart ?", which matches no expected name.
                if (const auto* svg = std::get_if<FicheFigure::Svg>(&f.value))
                    kinds.insert(svg->primitive ? *svg->primitive : std::string("raw svg"));
                else if (const auto* chart = std::get_if<FicheFigure::Chart>(&f.value))
                    kinds.insert("chart " + std::string(prop_str(chart->spec, "kind").value_or("?")));
                else
                    kinds.insert("image");
            }
        }
    }
    std::set<std::string> expected(std::begin(kPrimitives), std::end(kPrimitives));
    expected.insert({"raw svg", "chart bar", "chart line", "chart pie", "image"});
    // The check runs one way: a kind found in the sheets but absent from the expected set does not
    // fail.
    for (const std::string& kind : expected) EXPECT_TRUE(kinds.contains(kind)) << kind << " is in no lesson sheet";
}

TEST(SampleLessons, SeriesAskBothAnswerKindsAndEveryQuestionFigureDraws) {
    const SampleContent& c = sample();
    std::size_t typed = 0, choices = 0, decimals = 0, figures = 0, lessons = 0;
    for (const auto& [group, domains] : c.view.curricula) {
        for (const SubjectLesson& row : subject_lessons(c.view, group)) {
            const std::optional<Series> series = build_series(c.registry, group, row.title, 1);
            // A lesson without a series is skipped rather than failed; the floor on lessons below
            // catches a wide loss of them.
            if (!series) continue;
            ++lessons;
            for (const Question& q : *series) {
                (q.multiple_choice ? choices : typed) += 1;
                // Decimals are recognised by a point in a typed answer: "3.5" counts, "3,5" does
                // not, nor does a multiple-choice answer containing a point.
                if (!q.multiple_choice && q.answer.find('.') != std::string::npos) ++decimals;
                if (q.figure) {
                    ++figures;
                    EXPECT_TRUE(figure_from_json(&*q.figure)) << group << " " << row.code << ": " << q.prompt;
                }
            }
        }
    }
    // These are strict floors, not exact totals, so content can grow freely: 101 lessons pass, 100
    // fail.
    EXPECT_GT(lessons, 100u);
    EXPECT_GT(typed, 100u);
    EXPECT_GT(choices, 100u);
    EXPECT_GT(decimals, 0u);
    EXPECT_GT(figures, 50u);
}

}  // namespace
}  // namespace vorla
