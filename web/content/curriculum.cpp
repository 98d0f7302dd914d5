/*
 * Maps the curriculum's JSON keys to struct members and answers lookups on the parsed result. The
 * text goes once through read_curriculum_view, which gives a CurriculumDoc or an error message.
 * The other functions search that document, or its list of levels, in stored order. Some of them
 * return pointers or references into the caller's data, so that data must stay alive and unchanged
 * while the result is used.
 */
#include "core/json/record.h"
#include "web/content/content.h"

namespace vorla::json {

template <>
struct Record<TeacherUi> {
    static constexpr std::string_view name = "TeacherUi";
    static constexpr auto fields = std::tuple{field("name", &TeacherUi::name), field("role", &TeacherUi::role)};
};

template <>
struct Record<SubjectUi> {
    static constexpr std::string_view name = "SubjectUi";
    static constexpr auto fields =
        std::tuple{field("key", &SubjectUi::key),           field("title", &SubjectUi::title),
                   field("icon", &SubjectUi::icon),         field("note", &SubjectUi::note),
                   field("objectifs", &SubjectUi::objectifs), field("notions", &SubjectUi::notions),
                   field("activites", &SubjectUi::activites)};
};

template <>
struct Record<LevelUi> {
    static constexpr std::string_view name = "LevelUi";
    static constexpr auto fields =
        std::tuple{field("key", &LevelUi::key),     field("label", &LevelUi::label), field("stage", &LevelUi::stage),
                   field("cycle", &LevelUi::cycle), field("age", &LevelUi::age),     field("teacher", &LevelUi::teacher),
                   field("fresco", &LevelUi::fresco), field("subjects", &LevelUi::subjects)};
};

template <>
struct Record<LessonRefUi> {
    static constexpr std::string_view name = "LessonRefUi";
    static constexpr auto fields = std::tuple{field("code", &LessonRefUi::code), field("title", &LessonRefUi::title)};
};

template <>
struct Record<ChapterUi> {
    static constexpr std::string_view name = "ChapterUi";
    static constexpr auto fields = std::tuple{field("code", &ChapterUi::code), field("title", &ChapterUi::title),
                                              field("lessons", &ChapterUi::lessons)};
};

template <>
struct Record<DomainUi> {
    static constexpr std::string_view name = "DomainUi";
    static constexpr auto fields = std::tuple{field("title", &DomainUi::title), field("chapters", &DomainUi::chapters)};
};

template <>
struct Record<CurriculumDoc> {
    static constexpr std::string_view name = "CurriculumDoc";
    static constexpr auto fields =
        std::tuple{field("levels", &CurriculumDoc::levels), field("curricula", &CurriculumDoc::curricula)};
};

}  // namespace vorla::json

namespace vorla {

std::expected<CurriculumDoc, std::string> read_curriculum_view(std::string_view text) {
    return json::read_document<CurriculumDoc>(text);
}

// An unknown group gives the function's static empty list, so the returned reference is valid
// either way. For a known group it refers into doc and lasts no longer than that entry.
const std::vector<DomainUi>& subject_domains(const CurriculumDoc& doc, std::string_view group_id) {
    static const std::vector<DomainUi> none;
    auto it = doc.curricula.find(std::string(group_id));
    return it == doc.curricula.end() ? none : it->second;
}

// Flattens domains, chapters and lessons into rows, keeping the document's order. A group with one
// domain of two chapters holding three and two lessons gives five rows. A lesson listed twice
// gives two rows, and an unknown group gives none.
std::vector<SubjectLesson> subject_lessons(const CurriculumDoc& doc, std::string_view group_id) {
    std::vector<SubjectLesson> rows;
    for (const DomainUi& domain : subject_domains(doc, group_id))
        for (const ChapterUi& chapter : domain.chapters)
            for (const LessonRefUi& lesson : chapter.lessons)
                rows.push_back(SubjectLesson{lesson.code, lesson.title, domain.title, chapter});
    return rows;
}

// The pointers lead to elements of the caller's vector, so adding to or destroying that vector
// leaves them dangling. A stage that no level has gives an empty result.
std::vector<const LevelUi*> levels_of_stage(const std::vector<LevelUi>& levels, std::string_view stage) {
    std::vector<const LevelUi*> out;
    for (const LevelUi& level : levels)
        if (level.stage == stage) out.push_back(&level);
    return out;
}

// When two levels share a key the first one wins. The result is null when no level matches, so
// test it before use.
const LevelUi* find_level(const std::vector<LevelUi>& levels, std::string_view key) {
    for (const LevelUi& level : levels)
        if (level.key == key) return &level;
    return nullptr;
}

}  // namespace vorla
