#pragma once

// The screens' picture of the school programme (the curriculum view read from "curriculum.json"),
// its lookups, and the two loaders that fill the content context: once per run, and once more for
// what failed each time the pupil asks to try again.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/core.h"
#include "framework/runtime.h"
#include "framework/signal.h"
#include "framework/task.h"
#include "web/platform/desktop/desktop.h"

namespace vorla {

// ---- Curriculum view records -------------------------------------------------------------------

struct TeacherUi {
    std::string name;
    std::string role;
    bool operator==(const TeacherUi&) const = default;
};

struct SubjectUi {
    std::string key;
    std::string title;
    std::optional<std::string> icon;
    std::optional<std::string> note;
    std::vector<std::string> objectifs;
    std::vector<std::string> notions;
    std::vector<std::string> activites;
    bool operator==(const SubjectUi&) const = default;
};

struct LevelUi {
    std::string key;
    std::string label;
    std::string stage;
    std::string cycle;
    std::string age;
    TeacherUi teacher;
    std::string fresco;
    std::vector<SubjectUi> subjects;
    bool operator==(const LevelUi&) const = default;
};

struct LessonRefUi {
    std::string code;
    std::string title;
    bool operator==(const LessonRefUi&) const = default;
};

struct ChapterUi {
    std::string code;
    std::string title;
    std::vector<LessonRefUi> lessons;
    bool operator==(const ChapterUi&) const = default;
};

struct DomainUi {
    std::string title;
    std::vector<ChapterUi> chapters;
    bool operator==(const DomainUi&) const = default;
};

struct CurriculumDoc {
    std::vector<LevelUi> levels;
    std::unordered_map<std::string, std::vector<DomainUi>> curricula;  // by lesson group id
    bool operator==(const CurriculumDoc&) const = default;
};

// One row of a subject's flattened lesson list; every member an owned copy.
struct SubjectLesson {
    std::string code;
    std::string title;
    std::string domain;  // title of the domain that holds the lesson
    ChapterUi chapter;   // the chapter that holds it, with its whole lesson list
    bool operator==(const SubjectLesson&) const = default;
};

// The whole text of "curriculum.json" as the curriculum view (nothing but white space after it),
// or the JSON reader's error description.
std::expected<CurriculumDoc, std::string> read_curriculum_view(std::string_view text);

// The domains stored under a lesson group id ("cm1/maths"); empty when the id is not there.
const std::vector<DomainUi>& subject_domains(const CurriculumDoc& doc, std::string_view group_id);
// The group's lessons in curriculum order (domain, chapter, lesson); empty when the id is not there.
std::vector<SubjectLesson> subject_lessons(const CurriculumDoc& doc, std::string_view group_id);
// The levels whose stage is the key, in the order of `levels`.
std::vector<const LevelUi*> levels_of_stage(const std::vector<LevelUi>& levels, std::string_view stage);
// The first level whose key is the key, or null.
const LevelUi* find_level(const std::vector<LevelUi>& levels, std::string_view key);

// ---- Texts to recite ("recitations.json") ------------------------------------------------------

struct Passage {
    std::string title;
    std::vector<std::string> lines;
    bool operator==(const Passage&) const = default;
};

struct Texte {
    std::string key;    // within its class: the route's `texte` and the end of the notebook key
    std::string title;
    std::string author;
    std::string level;  // the level key of the class that learns it
    std::vector<Passage> passages;  // an absent (or null) member reads as none
    bool operator==(const Texte&) const = default;
};

struct TextesDoc {
    std::vector<Texte> texts;
    bool operator==(const TextesDoc&) const = default;
};

// One texts document with nothing but white space after it, or the JSON reader's error.
std::expected<TextesDoc, std::string> parse_textes_doc(std::string_view text);

// ---- The content context -----------------------------------------------------------------------

// The value of each content signal: loading, ready (a shared read-only document; copying the state
// copies the handle), or failed with one text.
template <class T>
struct LoadState {
    struct Loading {
        bool operator==(const Loading&) const = default;
    };
    struct Ready {
        std::shared_ptr<const T> doc;
        bool operator==(const Ready&) const = default;  // the same document
    };
    struct Failed {
        std::string message;
        bool operator==(const Failed&) const = default;
    };
    std::variant<Loading, Ready, Failed> value;

    static LoadState ready(T doc) { return LoadState{Ready{std::make_shared<const T>(std::move(doc))}}; }
    static LoadState failed(std::string message) { return LoadState{Failed{std::move(message)}}; }

    bool loading() const { return std::holds_alternative<Loading>(value); }
    // The document when ready, else null.
    const T* doc() const {
        const Ready* r = std::get_if<Ready>(&value);
        return r ? r->doc.get() : nullptr;
    }
    // The shared handle of the document when ready, else null.
    std::shared_ptr<const T> shared() const {
        const Ready* r = std::get_if<Ready>(&value);
        return r ? r->doc : nullptr;
    }
    // The failure text when failed, else null.
    const std::string* failure() const {
        const Failed* f = std::get_if<Failed>(&value);
        return f ? &f->message : nullptr;
    }
    bool operator==(const LoadState&) const = default;
};

struct Contenu {
    framework::Signal<LoadState<CurriculumDoc>> curriculum;
    framework::Signal<LoadState<ContentRegistry>> registry;
    bool operator==(const Contenu&) const = default;  // the same signals
};

// ---- Loading -----------------------------------------------------------------------------------

// Where content files come from: the platform's fetch with its disk cache, or a test's stand-in.
using ContentFetch = std::function<framework::Task<platform::FetchResult>(std::string)>;

// The named content files that the registry loader always fetches besides the banks.
inline constexpr std::string_view kNamedContentFiles[] = {"coded-registry.json", "conjugations.json", "geo.json",
                                                          "curriculum.json",     "fiches-engine.json", "fiches.json"};

// "curriculum.json" read as the curriculum view; writes the signal once, when it ends.
framework::Task<void> load_curriculum_view(framework::Signal<LoadState<CurriculumDoc>> curriculum,
                                           ContentFetch fetch = platform::fetch_content);
// "lessons.json", then the byte-sorted set of its bank files and the six named files, all at once;
// the first failure in that order wins; else the registry built from them. Writes the signal once,
// when it ends.
framework::Task<void> load_content(framework::Signal<LoadState<ContentRegistry>> registry,
                                   ContentFetch fetch = platform::fetch_content);

// The loaders with what they need to run again: the content signals, their source, the tasks of
// the component that owns the signals (the root), which the loads serve, and for each signal
// whether the pupil asked to try again while its load ran (never read by a render).
struct ContentLoaders {
    Contenu contenu;
    ContentFetch fetch;
    framework::TaskScope tasks;
    framework::Signal<bool> curriculum_asked, registry_asked;
    bool operator==(const ContentLoaders& other) const { return contenu == other.contenu && tasks == other.tasks; }
};
// The two loaders as the program runs them: each runs once more when it fails after the pupil
// asked to try again while it ran, since that failure is older than the request.
framework::Task<void> load_curriculum_view_as_asked(ContentLoaders loaders);
framework::Task<void> load_content_as_asked(ContentLoaders loaders);
// Loads again what failed: each signal that holds a failure goes back to loading and its loader
// runs again. A load that runs is asked to run once more if it fails; a ready signal is left
// alone. So a success is never repeated, a second request while a load runs starts nothing more,
// and no request is answered by a failure older than it. Without a source, nothing.
void retry_failed_content(const ContentLoaders& loaders);

// Where the screens fetch the content files they read themselves (the texts to recite): the
// platform's fetch in the program, a test's stand-in. An empty fetch serves nothing.
struct ContentSource {
    ContentFetch fetch;
    bool operator==(const ContentSource&) const { return true; }
};

// The household, notebook and recitation server seam: the platform's, or a test's stand-in.
using ApiCall = std::function<framework::Task<platform::ApiResult>(std::string, std::optional<std::string>)>;

// The texts of one level: those of "recitations.json", then those the server's "/api/recitations"
// adds, keeping in file order the texts whose level is the key exactly. Never fails: a file or a
// reply that cannot be had or read adds nothing.
framework::Task<std::vector<Texte>> load_recitations(std::string level, ContentFetch fetch = platform::fetch_content,
                                                     ApiCall api = platform::api_request);

// The fetch outcome with its file name, so that each outcome of the joined wait names its file.
using NamedFetch = std::pair<std::string, platform::FetchResult>;
framework::Task<NamedFetch> fetch_named(ContentFetch fetch, std::string name);

// The files that the registry loader fetches after "lessons.json", in the order it hands them on:
// the index's bank files and the six named files, sorted by bytes, each once. Or the reader's error.
std::expected<std::vector<std::string>, std::string> content_fetch_list(std::string_view lessons_text);

}  // namespace vorla
