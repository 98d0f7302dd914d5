#pragma once

// The program's folders for a benchmark: a temporary home whose content cache holds the files of
// content/, a server address where nothing listens, and a hall that shows content once it is read.

#include <filesystem>
#include <optional>
#include <string>

#include "../tests/web/platform_support.h"
#include "own_folders.h"
#include "framework/runtime.h"
#include "web/screens/screens.h"

namespace vorla::bench {

namespace fs = std::filesystem;

// The benchmark's own folders (OwnFolders) with the files of content/ in the content cache, and
// VORLA_BASE_URL at a port where nothing listens; for this process and its children, for the life
// of the object.
class CachedContent {
public:
    CachedContent() {
        const fs::path cache = folders_.path() / "cache" / "virudav-vorla" / "contenu";
        fs::create_directories(cache);
        for (const auto& e : fs::directory_iterator(fs::path(VORLA_SOURCE_DIR) / "content"))
            if (e.path().extension() == ".json") fs::copy_file(e.path(), cache / e.path().filename());
    }

private:
    OwnFolders folders_;
    vorla::testing::EnvVar base_{"VORLA_BASE_URL", "http://127.0.0.1:" + std::to_string(vorla::testing::closed_port())};
};

// A hall standing in for the one to come: the loading and failure screens, then the classes of
// the curriculum view once both content signals are ready.
inline framework::Node ContentHall() {
    using namespace framework;
    const auto contenu = use_context<Contenu>();
    if (auto gate = content_gate(contenu.curriculum.read(), "le programme")) return std::move(*gate);
    if (auto gate = content_gate(contenu.registry.read(), "les exercices")) return std::move(*gate);
    std::vector<Node> levels;
    for (const LevelUi& l : contenu.curriculum.read().doc()->levels) levels.push_back(li({}, "Classe de " + l.label));
    return ul({.id = "contenu-pret"}, fragment(std::move(levels)));
}

}  // namespace vorla::bench
