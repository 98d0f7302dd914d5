#include <map>
#include <set>

#include "core/json/record.h"
#include "web/content/content.h"

namespace vorla {

namespace {

// The loader's view of one lesson-index entry: only the bank file that serves the lesson.
struct BankRefLite {
    std::string file;
};

// Group id -> lesson title -> entry; ids and titles are read and dropped.
using LessonIndex = std::map<std::string, std::map<std::string, BankRefLite>>;

}  // namespace

}  // namespace vorla

namespace vorla::json {
template <>
struct Record<BankRefLite> {
    static constexpr std::string_view name = "BankRefLite";
    static constexpr auto fields = std::tuple{field("file", &BankRefLite::file)};
};
}  // namespace vorla::json

namespace vorla {

std::expected<std::vector<std::string>, std::string> content_fetch_list(std::string_view lessons_text) {
    auto index = json::read_document<LessonIndex>(lessons_text);
    if (!index) return std::unexpected(std::move(index.error()));
    // std::string orders by unsigned bytes: a capital before every lower-case letter, and a name
    // before every longer name that begins with it.
    std::set<std::string> names;
    for (const auto& [group, lessons] : *index)
        for (const auto& [title, entry] : lessons) names.insert(entry.file);
    for (std::string_view named : kNamedContentFiles) names.emplace(named);
    return std::vector<std::string>(names.begin(), names.end());
}

framework::Task<NamedFetch> fetch_named(ContentFetch fetch, std::string name) {
    platform::FetchResult outcome = co_await fetch(name);
    co_return NamedFetch{std::move(name), std::move(outcome)};
}

framework::Task<void> load_curriculum_view(framework::Signal<LoadState<CurriculumDoc>> curriculum, ContentFetch fetch) {
    platform::FetchResult text = co_await fetch("curriculum.json");
    if (!text) {
        curriculum.set(LoadState<CurriculumDoc>::failed(std::move(text.error())));
        co_return;
    }
    auto doc = read_curriculum_view(*text);
    std::string().swap(*text);
    if (!doc) {
        curriculum.set(LoadState<CurriculumDoc>::failed("curriculum.json: " + doc.error()));
        co_return;
    }
    curriculum.set(LoadState<CurriculumDoc>::ready(std::move(*doc)));
}

framework::Task<void> load_content(framework::Signal<LoadState<ContentRegistry>> registry, ContentFetch fetch) {
    using State = LoadState<ContentRegistry>;
    platform::FetchResult lessons = co_await fetch("lessons.json");
    if (!lessons) {
        registry.set(State::failed(std::move(lessons.error())));
        co_return;
    }
    auto names = content_fetch_list(*lessons);
    if (!names) {
        registry.set(State::failed("lessons.json: " + names.error()));
        co_return;
    }

    std::vector<framework::Task<NamedFetch>> fetches;
    fetches.reserve(names->size());
    for (const std::string& name : *names) fetches.push_back(fetch_named(fetch, name));
    std::vector<NamedFetch> outcomes = co_await framework::join_all(std::move(fetches));

    // Walked in the list's order: the name that sorts first decides, whichever failed first in time.
    std::vector<std::pair<std::string, std::string>> files;
    files.reserve(outcomes.size() + 1);
    files.emplace_back("lessons.json", std::move(*lessons));
    for (auto& [name, outcome] : outcomes) {
        if (!outcome) {
            registry.set(State::failed(std::move(outcome.error())));
            co_return;
        }
        files.emplace_back(std::move(name), std::move(*outcome));
    }
    auto built = build_registry(std::move(files));
    if (!built) {
        registry.set(State::failed(std::move(built.error())));
        co_return;
    }
    registry.set(State::ready(std::move(*built)));
}

void retry_failed_content(const ContentLoaders& loaders) {
    if (!loaders.fetch) return;
    const Contenu& c = loaders.contenu;
    if (c.curriculum.peek().failure()) {
        c.curriculum.set(LoadState<CurriculumDoc>{});
        loaders.tasks.spawn(load_curriculum_view(c.curriculum, loaders.fetch));
    }
    if (c.registry.peek().failure()) {
        c.registry.set(LoadState<ContentRegistry>{});
        loaders.tasks.spawn(load_content(c.registry, loaders.fetch));
    }
}

}  // namespace vorla
