/*
 * Builds the registry from the content files and walks it from group to sheet to figure, drawing
 * each figure that carries both a primitive and props. The names that drew are gathered in one
 * set, which is only checked once the whole walk has passed.
 */
#include <gtest/gtest.h>

#include <set>

#include "content_files.h"
#include "core/core.h"
#include "figures_support.h"

using namespace vorla;

// The sample lesson sheets: every figure naming a primitive draws, each primitive of the
// renderer is seen by a pupil somewhere, and each sheet belongs to a lesson of its group.
TEST(FigureContent, SampleSheetsDrawEveryPrimitive) {
    auto reg = build_registry(vorla::testing::content_files());
    ASSERT_TRUE(reg.has_value()) << reg.error();
    std::set<std::string> drawn;
    for (const auto& [group, sheets] : reg->fiches) {
        // A group with sheets but no lessons must stop the test here, because the search below
        // dereferences this iterator.
        const auto lessons = reg->lessons_by_group.find(group);
        ASSERT_NE(lessons, reg->lessons_by_group.end()) << group;
        for (const auto& [code, sheet] : sheets) {
            bool listed = std::any_of(lessons->second.begin(), lessons->second.end(),
                                      [&](const Lesson& l) { return l.code == code; });
            EXPECT_TRUE(listed) << group << " " << code;
            for (const FicheFigure& figure : sheet.figures) {
                const auto* svg = std::get_if<FicheFigure::Svg>(&figure.value);
                if (!svg || !svg->primitive || !svg->props) continue;
                std::optional<std::string> markup = render_primitive(*svg->primitive, *svg->props);
                ASSERT_TRUE(markup.has_value()) << code << " " << *svg->primitive;
                EXPECT_EQ(figtest::parse_markup(*markup).fault, "") << code;
                drawn.insert(*svg->primitive);
            }
        }
    }
    // A primitive counts as drawn only when some sheet uses it with props; a new one is covered
    // once its name is added here.
    for (const char* name : {"Timeline", "SolarSystem", "WaterCycle", "WorldMap", "FrenchMap", "PictureCards", "SoundCard",
                             "SentenceParts", "ConjugationCard", "FlowChain"})
        EXPECT_TRUE(drawn.contains(name)) << name;
}
