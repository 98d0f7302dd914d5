#pragma once

// The lesson screen as the benchmarks show it: the sample content read from disk into ready
// content signals, an empty notebook saved into a temporary folder, the household as the program
// provides it, an assistant that answers at once (no benchmark reaches the network), and the
// program's router.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "own_folders.h"

#include "core/core.h"
#include "framework/runtime.h"
#include "web/carnet/carnet.h"
#include "web/content/content.h"
#include "web/foyer/foyer.h"
#include "web/ostrel/ostrel.h"
#include "web/screens/screens.h"

namespace lesson_bench {

struct Contexts {
    vorla::framework::Signal<vorla::LoadState<vorla::CurriculumDoc>> curriculum;
    vorla::framework::Signal<vorla::LoadState<vorla::ContentRegistry>> registry;
    vorla::framework::Signal<vorla::Carnet> carnet{vorla::Carnet{}};
    vorla::framework::Signal<std::optional<std::string>> synced{std::nullopt};
    vorla::framework::Signal<bool> hidden{false};
    // Made once: the notebook's context keeps what it last saved.
    vorla::CarnetCtx notebook{carnet, synced};
};

// The files of content/, "lessons.json" first, as the registry loader hands them on.
inline std::vector<std::pair<std::string, std::string>> content_files() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VORLA_SOURCE_DIR) / "content")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string name = entry.path().filename().string();
        files.emplace(name == "lessons.json" ? files.begin() : files.end(), name, text.str());
    }
    return files;
}

// Ready content signals read from the files, with an empty notebook whose saves go to a folder of
// their own.
inline Contexts* contexts_of(std::vector<std::pair<std::string, std::string>> files) {
    // Saves of the notebook, and the web view's caches, go to folders of their own.
    static vorla::bench::OwnFolders folders;
    std::string curriculum;
    for (const auto& [name, text] : files)
        if (name == "curriculum.json") curriculum = text;
    return new Contexts{
        vorla::framework::Signal(vorla::LoadState<vorla::CurriculumDoc>::ready(*vorla::read_curriculum_view(curriculum))),
        vorla::framework::Signal(vorla::LoadState<vorla::ContentRegistry>::ready(*vorla::build_registry(std::move(files))))};
}

inline Contexts& sample_contexts() {
    static Contexts* contexts = contexts_of(content_files());
    return *contexts;
}

// The assistant's answer, given at once.
inline vorla::framework::Task<vorla::platform::HttpResult> answer_at_once() {
    co_return vorla::platform::HttpReply{200, std::string("Bonne question ! Regardons ensemble la leçon.\n"
                                                          "Un indice : découpe le problème en petites étapes.")};
}
inline vorla::framework::Task<vorla::platform::HttpResult> awake_at_once() {
    co_return vorla::platform::HttpReply{200, std::string(R"({"awake":true})")};
}

struct RootProps {
    Contexts* contexts = nullptr;  // the sample content's when null
    bool operator==(const RootProps&) const = default;
};

inline vorla::framework::Node Root(const RootProps& props) {
    Contexts& c = props.contexts ? *props.contexts : sample_contexts();
    vorla::framework::provide_context(vorla::Contenu{c.curriculum, c.registry});
    vorla::provide_foyer();
    vorla::framework::provide_context(c.notebook);
    vorla::framework::provide_context(vorla::OstrelCtx{c.hidden});
    vorla::framework::provide_context(vorla::AssistantLink{.chat = [](std::string) { return answer_at_once(); },
                                                           .wake = [] { return awake_at_once(); }});
    vorla::framework::provide_context(vorla::platform_clock());
    return vorla::routed_root(vorla::app_screens());
}

}  // namespace lesson_bench
