#pragma once

#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "core/content/arena.h"
#include "core/content/records.h"

namespace vorla {

// All loaded content of the engine; built once, then only read.
struct ContentRegistry {
    ArenaHold arena{};                           // the memory of the banks; first, so that it goes last
    BankMap<BankDoc> banks{};                    // by bank file name
    LessonsDoc bank_refs{};                      // lessons.json
    CodedRegistryDoc coded_titles{};             // coded-registry.json
    ConjugationsDoc conjugations{};              // conjugations.json
    std::vector<CapitalEntry> capitals{};        // geo.json
    std::vector<RiverEntry> rivers{};            // geo.json
    std::vector<Level> levels{};                 // curriculum.json
    TextMap<std::vector<Lesson>> lessons_by_group{};  // curriculum.json
    FichesEngineDoc fiche_engine{};              // fiches-engine.json
    FichesDoc fiches{};                          // fiches.json
    bool operator==(const ContentRegistry&) const = default;
};

// Reads the content files, in order, into a registry; the first refused file, else the first
// missing named file, gives the error text ("geo.json: missing field `capitals` at line 1 column 2",
// "lessons.json: missing").
std::expected<ContentRegistry, std::string> build_registry(std::vector<std::pair<std::string, std::string>> files);

}  // namespace vorla
