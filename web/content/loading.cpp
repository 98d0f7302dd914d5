/*
 * Loads the curriculum and the lesson content through a ContentFetch and publishes each result in
 * a signal, as ready or failed. For the content, lessons.json comes first because it names the
 * bank files; these and a fixed list of names are then fetched together and handed to
 * build_registry. The wrappers ending in as_asked repeat a failed load when a retry was asked
 * while it ran. retry_failed_content either raises that flag or starts a new run, depending on the
 * signal's state.
 */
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

// Many lessons can share one bank file, so the set keeps each name once and it is fetched once.
// Lessons in "b.json", "a.json" and "b.json" give "a.json", "b.json", plus the fixed names. The
// sorted order also settles which error load_content reports.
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

// The name is taken by value because the coroutine needs it after the await, to label the outcome.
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
    // Swapping with an empty temporary frees the raw JSON's buffer before the document is
    // published. A plain clear() could keep the memory until the coroutine ends.
    std::string().swap(*text);
    if (!doc) {
        // A parse error gets the file name in front, while a fetch error above is passed on as it
        // came.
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
    // One more than the outcomes, for lessons.json, which is already in hand and goes in first.
    files.reserve(outcomes.size() + 1);
    files.emplace_back("lessons.json", std::move(*lessons));
    for (auto& [name, outcome] : outcomes) {
        // One failed file fails the whole load: no registry is built from the files that did
        // arrive.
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

namespace {

// Runs load() until it succeeds or fails without a retry asked since the run began.
template <class T, class Load>
framework::Task<void> load_as_asked(framework::Signal<LoadState<T>> signal, framework::Signal<bool> asked, Load load) {
    for (;;) {
        // Lowered before the load starts, so that only a retry asked during this run can cause
        // another pass.
        asked.set(false);
        co_await load();
        // A success ends the loop even if a retry was asked meanwhile.
        if (!signal.peek().failure() || !asked.peek()) co_return;
        // Clears the old failure before the next pass, so readers don't see it while the load runs
        // again.
        signal.set(LoadState<T>{});
    }
}

template <class T, class Start>
void retry_one(framework::Signal<LoadState<T>> signal, framework::Signal<bool> asked, Start start) {
    // A load already under way is not doubled: the flag tells load_as_asked to go round again if
    // this run fails. A signal that is neither loading nor failed is left alone.
    if (signal.peek().loading()) {
        asked.set(true);
    } else if (signal.peek().failure()) {
        signal.set(LoadState<T>{});
        start();
    }
}

}  // namespace

// The lambda holds its own copies because l is gone once this plain function returns, while the
// task may call the lambda several times.
framework::Task<void> load_curriculum_view_as_asked(ContentLoaders l) {
    return load_as_asked(l.contenu.curriculum, l.curriculum_asked,
                         [c = l.contenu.curriculum, f = l.fetch] { return load_curriculum_view(c, f); });
}

framework::Task<void> load_content_as_asked(ContentLoaders l) {
    return load_as_asked(l.contenu.registry, l.registry_asked,
                         [r = l.contenu.registry, f = l.fetch] { return load_content(r, f); });
}

void retry_failed_content(const ContentLoaders& loaders) {
    if (!loaders.fetch) return;
    // Capturing by reference is enough here, since retry_one calls start before it returns and the
    // spawned task receives its own copy of loaders.
    retry_one(loaders.contenu.curriculum, loaders.curriculum_asked,
              [&] { loaders.tasks.spawn(load_curriculum_view_as_asked(loaders)); });
    retry_one(loaders.contenu.registry, loaders.registry_asked,
              [&] { loaders.tasks.spawn(load_content_as_asked(loaders)); });
}

}  // namespace vorla
