// Any text as "curriculum.json" through the curriculum view reader, then its lookups over what it
// read: the view (with nothing but white space after it) or one error text.
#include "tests/fuzz/fuzz_support.h"
#include "web/content/content.h"

using namespace vorla;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto doc = fuzz::check_document(read_curriculum_view, fuzz::text(data, size));
    if (!doc) return 0;
    for (const auto& [group, domains] : doc->curricula) {
        std::size_t rows = 0;
        for (const DomainUi& d : domains)
            for (const ChapterUi& c : d.chapters) rows += c.lessons.size();
        fuzz::check(subject_lessons(*doc, group).size() == rows);
    }
    for (const LevelUi& level : doc->levels) {
        fuzz::check(find_level(doc->levels, level.key) != nullptr);
        fuzz::check(!levels_of_stage(doc->levels, level.stage).empty());
    }
    return 0;
}
