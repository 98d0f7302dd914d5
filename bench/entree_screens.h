#pragma once

// The hall and the class page as the benchmarks show them: the program's own contexts, the
// sample content read from disk (optionally with one more primary class of 60 subjects), the
// texts to recite served from memory, an empty notebook saved into a temporary folder.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "framework/runtime.h"
#include "web/app/contexts.h"
#include "web/screens/screens.h"

namespace entree_bench {

inline std::string content_file(const std::string& name) {
    std::ifstream in(std::filesystem::path(VORLA_SOURCE_DIR) / "content" / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A primary class of `subjects` subjects, each with three objectives, notions and activities, a
// note, and two chapters of four lessons.
inline void add_large_class(vorla::CurriculumDoc& doc, int subjects) {
    vorla::LevelUi level{.key = "grande",
                         .label = "Grande classe",
                         .stage = "primaire",
                         .cycle = "Cycle 3",
                         .age = "9-10 ans",
                         .teacher = {"Mme Grand", "maîtresse"},
                         .fresco = doc.levels.front().fresco,
                         .subjects = {}};
    for (int s = 0; s < subjects; ++s) {
        const std::string key = std::string("m").append(std::to_string(s));
        level.subjects.push_back(vorla::SubjectUi{.key = key,
                                                  .title = std::string("Matière ").append(std::to_string(s)),
                                                  .icon = "BookOpen",
                                                  .note = "Une note pour la maison.",
                                                  .objectifs = {"Objectif un", "Objectif deux", "Objectif trois"},
                                                  .notions = {"Notion un", "Notion deux", "Notion trois"},
                                                  .activites = {"Activité un", "Activité deux"}});
        vorla::DomainUi domain{"Domaine", {}};
        for (int c = 0; c < 2; ++c) {
            vorla::ChapterUi chapter{std::string("C").append(std::to_string(c)), "Chapitre", {}};
            for (int l = 0; l < 4; ++l)
                chapter.lessons.push_back({key + "-" + std::to_string(c) + std::to_string(l), "Leçon"});
            domain.chapters.push_back(std::move(chapter));
        }
        doc.curricula["grande/" + key] = {std::move(domain)};
    }
    doc.levels.push_back(std::move(level));
}

// The class of the sample content with the most lessons.
inline std::string largest_class(const vorla::CurriculumDoc& doc) {
    std::string best;
    std::size_t most = 0;
    for (const vorla::LevelUi& l : doc.levels) {
        std::size_t n = 0;
        for (const vorla::SubjectUi& s : l.subjects) n += vorla::subject_lessons(doc, l.key + "/" + s.key).size();
        if (n > most) {
            most = n;
            best = l.key;
        }
    }
    return best;
}

inline vorla::framework::Task<vorla::platform::FetchResult> serve_texts(std::string name) {
    if (name == "recitations.json") co_return content_file(name);
    co_return std::unexpected(name + ": missing");
}

struct Sample {
    std::shared_ptr<const vorla::CurriculumDoc> curriculum;
    std::shared_ptr<const vorla::ContentRegistry> registry;
};

// The sample content read once; with_large adds the class of 60 subjects.
inline const Sample& sample(bool with_large) {
    static const Sample* samples = [] {
        char folder[] = "/tmp/vorla-bench-XXXXXX";
        setenv("XDG_DATA_HOME", mkdtemp(folder), 1);
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VORLA_SOURCE_DIR) / "content")) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".json") continue;
            files.emplace(name == "lessons.json" ? files.begin() : files.end(), name, content_file(name));
        }
        auto registry = std::make_shared<const vorla::ContentRegistry>(*vorla::build_registry(std::move(files)));
        vorla::CurriculumDoc doc = *vorla::read_curriculum_view(content_file("curriculum.json"));
        auto* out = new Sample[2];
        out[0] = Sample{std::make_shared<const vorla::CurriculumDoc>(doc), registry};
        add_large_class(doc, 60);
        out[1] = Sample{std::make_shared<const vorla::CurriculumDoc>(std::move(doc)), registry};
        return out;
    }();
    return samples[with_large ? 1 : 0];
}

struct RootProps {
    bool with_large = false;
    bool operator==(const RootProps&) const = default;
};

// The program's root without its loaders: the content signals set ready with the sample.
inline vorla::framework::Node Root(const RootProps& props) {
    using namespace vorla;
    const ProgramContexts contexts = provide_program_contexts(
        ContextSources{.fetch = {}, .screen_fetch = serve_texts, .notebook = [] { return Carnet{}; }});
    const Sample& s = sample(props.with_large);
    framework::use_effect([contexts, s] {
        contexts.contenu.curriculum.set(LoadState<CurriculumDoc>{LoadState<CurriculumDoc>::Ready{s.curriculum}});
        contexts.contenu.registry.set(LoadState<ContentRegistry>{LoadState<ContentRegistry>::Ready{s.registry}});
    });
    return routed_root(app_screens());
}

}  // namespace entree_bench
