/*
 * Turns file names and their texts into one ContentRegistry, or into an error text. Each file is
 * parsed in turn: the seven named documents wait in optionals until all files have been seen,
 * while the banks go directly into the registry. The text's buffer is then offered to the arena,
 * so the records must own their texts and not point into it. The files may come in any order, and
 * the first fault ends the build.
 */
#include "core/content/registry.h"

#include <array>
#include <memory>
#include <optional>

#include "core/content/reading.h"

namespace vorla {

namespace {

// `alloc` is empty for the named documents and the arena's allocator for a bank. A second file of
// the same name replaces the value in the slot; a failed read leaves the slot as it was.
template <class T, class... Alloc>
bool read_into(const std::string& name, const std::string& text, std::optional<T>& slot, std::string& error,
               const Alloc&... alloc) {
    auto doc = json::read_document<T>(text, alloc...);
    if (!doc) {
        error = name + ": " + doc.error();
        return false;
    }
    slot.emplace(std::move(*doc));
    return true;
}

}  // namespace

std::expected<ContentRegistry, std::string> build_registry(std::vector<std::pair<std::string, std::string>> files) {
    std::optional<LessonsDoc> lessons;
    std::optional<CodedRegistryDoc> coded;
    std::optional<ConjugationsDoc> conjugations;
    std::optional<Geo> geo;
    std::optional<Programme> programme;
    std::optional<FichesEngineDoc> fiche_engine;
    std::optional<FichesDoc> fiches;
    // The banks go straight into the registry, whose arena holds their records.
    auto arena = std::make_shared<Arena>();
    // Holds only a plain pointer; the arena is kept alive by the shared_ptr above and by
    // reg.arena.
    const std::pmr::polymorphic_allocator<> alloc(arena.get());
    // arena is the earlier member, so it is destroyed after banks, whose nodes live in its memory.
    ContentRegistry reg{.arena = ArenaHold(arena), .banks = BankMap<BankDoc>(alloc)};

    std::string error;
    for (auto& [name, text] : files) {
        bool ok = true;
        if (name == "scopes.json" || name == "recitations.json") {
            // not read by the engine
        } else if (name == "lessons.json") {
            ok = read_into(name, text, lessons, error);
        } else if (name == "coded-registry.json") {
            ok = read_into(name, text, coded, error);
        } else if (name == "conjugations.json") {
            ok = read_into(name, text, conjugations, error);
        } else if (name == "geo.json") {
            ok = read_into(name, text, geo, error);
        } else if (name == "curriculum.json") {
            ok = read_into(name, text, programme, error);
        } else if (name == "fiches-engine.json") {
            ok = read_into(name, text, fiche_engine, error);
        } else if (name == "fiches.json") {
            ok = read_into(name, text, fiches, error);
        } else {
            // Any other name counts as a bank and becomes its key. The bank and the registry's map
            // share one arena, so the move hands over the nodes without copying the facts.
            std::optional<BankDoc> bank;
            ok = read_into(name, text, bank, error, alloc);
            if (ok) reg.banks.insert_or_assign(BankText(name, alloc), std::move(*bank));
        }
        // A text read is not needed any more: its memory, already touched, takes the next records.
        arena->adopt(std::move(text));
        // adopt leaves a text with less than 16 KiB of capacity alone; the swap frees such a
        // buffer now, not when `files` goes.
        std::string().swap(text);
        if (!ok) return std::unexpected(std::move(error));
    }

    const std::array<std::pair<const char*, bool>, 7> named{{
        {"lessons.json", lessons.has_value()},
        {"coded-registry.json", coded.has_value()},
        {"conjugations.json", conjugations.has_value()},
        {"geo.json", geo.has_value()},
        {"curriculum.json", programme.has_value()},
        {"fiches-engine.json", fiche_engine.has_value()},
        {"fiches.json", fiches.has_value()},
    }};
    // Reports the first absence in the table's order, not in that of `files`. After this loop all
    // seven optionals hold a value, which the dereferences below rely on.
    for (const auto& [name, present] : named)
        if (!present) return std::unexpected(std::string(name) + ": missing");

    reg.bank_refs = std::move(*lessons);
    reg.coded_titles = std::move(*coded);
    reg.conjugations = std::move(*conjugations);
    reg.capitals = std::move(geo->capitals);
    reg.rivers = std::move(geo->rivers);
    reg.levels = std::move(programme->levels);
    reg.lessons_by_group = std::move(programme->lessons);
    reg.fiche_engine = std::move(*fiche_engine);
    reg.fiches = std::move(*fiches);
    // The return moves reg, and ArenaHold's move shares the arena, so the result keeps it alive
    // after the local pointers are gone.
    return reg;
}

}  // namespace vorla
