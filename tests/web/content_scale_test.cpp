// The content ten times over (tools/scale_content.py, written by the build): it loads, every copy's
// references hold, and every screen renders its heading on the last copy's largest items.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "../core/content_files.h"
#include "screen_fixture.h"

namespace vorla {
namespace {

using framework::testing::Found;

std::map<std::string, std::string> scaled_files() {
    std::map<std::string, std::string> files;
    for (auto& [name, text] : testing::content_files(VORLA_SCALED_CONTENT)) files.emplace(name, std::move(text));
    return files;
}

struct ContentScaleTest : ::testing::Test, testing::ScreenHarness {
    std::map<std::string, std::string> files = scaled_files();
    void SetUp() override {
        load(files);
        served.files["recitations.json"] = files.at("recitations.json");
    }
};

TEST_F(ContentScaleTest, EveryCopyHoldsTheLevelsAndItsBankedLessonsDrawQuestions) {
    std::size_t sample_levels = 0;
    for (const auto& [name, text] : testing::content_files())
        if (name == "curriculum.json") sample_levels = read_curriculum_view(text)->levels.size();
    ASSERT_GT(sample_levels, 0u);
    ASSERT_EQ(curriculum.peek().doc()->levels.size(), 10 * sample_levels);
    // Each title of the lesson index leads through its renamed file, export and key to its facts.
    const ContentRegistry& reg = *registry.peek().doc();
    for (const auto& [group, titles] : reg.bank_refs)
        for (const auto& [title, ref] : titles) {
            const auto series = build_series(reg, group, title, 7);
            EXPECT_TRUE(series && !series->empty()) << group << " " << title;
        }
    // Each sheet belongs to a lesson of its group, each text to recite to a class.
    for (const auto& [group, sheets] : reg.fiches)
        for (const auto& [code, sheet] : sheets) {
            const auto lessons = reg.lessons_by_group.find(group);
            ASSERT_NE(lessons, reg.lessons_by_group.end()) << group;
            EXPECT_TRUE(std::ranges::any_of(lessons->second, [&](const Lesson& l) { return l.code == code; }))
                << group << " " << code;
        }
    const auto texts = parse_textes_doc(files.at("recitations.json"));
    ASSERT_TRUE(texts.has_value());
    for (const Texte& t : texts->texts) EXPECT_TRUE(find_level(curriculum.peek().doc()->levels, t.level)) << t.key;
}

TEST_F(ContentScaleTest, EveryScreenRendersOnTheLastCopy) {
    struct Case {
        const char* path;
        const char* selector;
        const char* heading;
    };
    const Case cases[] = {
        {"/hall", "h1", "Les écoles"},
        {"/classe/6e-10", "h1", "Classe de 6e (10)"},
        {"/classe/6e-10/maths", "h1", "Mathématiques — les 45 leçons"},
        {"/classe/cp-10/maths/lecon/CPM-06-10", "h1", "Les compléments à 10"},
        {"/classe/cm2-10/recitation/le-loup-et-l-agneau-10", "h1", "Le Loup et l'Agneau (10)"},
    };
    for (const Case& c : cases) {
        open(c.path);
        EXPECT_EQ(d.find(c.selector).text, c.heading) << c.path;
    }
}

TEST_F(ContentScaleTest, TheLessonShowsItsSheetAndAQuestionAndTheSubjectTestStarts) {
    open("/classe/cp-10/maths/lecon/CPM-06-10");
    EXPECT_TRUE(d.has_text("7 et 3 font 10"));  // the sheet's figure caption
    d.click_text("Commencer la leçon");
    EXPECT_TRUE(d.has_text("Question 1 / 10"));

    // The copies of lessons served by code draw nothing (the engine's tables name content/'s groups):
    // a subject of banked lessons.
    open("/classe/cm1-10/maths");
    d.click_text("Test de connaissances");
    EXPECT_TRUE(d.find_text("Arrêter le test"));
    EXPECT_TRUE(d.has_text("Mathématiques — toute la matière"));
}

}  // namespace
}  // namespace vorla
