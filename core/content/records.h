/*
 * Holds the content in memory as value types that compare member by member. The bank types, from
 * BankDoc down to the texts of a Fact, use polymorphic allocators, so that one allocator given to
 * the outermost map reaches each level below; the other records use ordinary strings and
 * containers. Memory taken from an arena must not be used after the arena is gone, which is why it
 * matters how a Fact is copied, moved or assigned.
 */
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/json/value.h"

namespace vorla {

// Content maps are looked up by exact key; std::less<> allows string_view look-ups.
template <class T>
using TextMap = std::map<std::string, T, std::less<>>;

struct Subject {
    std::string key;
    std::string title;
    std::vector<std::string> objectifs;
    bool operator==(const Subject&) const = default;
};

struct Level {
    std::string key;
    std::string label;
    std::vector<Subject> subjects;
    bool operator==(const Level&) const = default;
};

struct Lesson {
    std::string code;
    std::string title;
    bool operator==(const Lesson&) const = default;
};

// build_registry moves the two members into separate places of the registry, so this type only
// carries them from the document.
struct Programme {
    std::vector<Level> levels;
    TextMap<std::vector<Lesson>> lessons;
    bool operator==(const Programme&) const = default;
};

struct BankRef {
    std::string file;
    std::string export_name;  // "export" in the file
    std::string lesson;
    bool operator==(const BankRef&) const = default;
};

// The figure of a bank question, tagged by its "primitive" member.
struct FigureSpec {
    struct FractionDisc {
        std::uint32_t parts = 0;
        std::uint32_t filled = 0;
        std::optional<std::string> caption;
        bool operator==(const FractionDisc&) const = default;
    };
    // A default FigureSpec already holds a FractionDisc with 0 parts; a question without a figure
    // is expressed by the optional in Fact instead.
    std::variant<FractionDisc> value;
    bool operator==(const FigureSpec&) const = default;
};

// The question banks are most of the content. Their records and texts are allocated by the
// registry's arena (polymorphic allocators); copies made elsewhere use the default resource.
using BankText = std::pmr::string;
// A map built with an allocator hands it to each key and value that accepts one, so nested maps
// and their texts land in the same arena.
template <class T>
using BankMap = std::pmr::map<BankText, T, std::less<>>;

// allocator_type and the constructors ending in an allocator let a pmr vector pass its own
// resource to each Fact it builds. Without them the texts would come from the default resource,
// even in a list that lives in an arena.
struct Fact {
    using allocator_type = std::pmr::polymorphic_allocator<>;

    BankText prompt;
    std::pmr::vector<BankText> choices;
    BankText answer;
    // Not part of the arena's memory: the caption inside is a std::string and allocates from the
    // ordinary heap.
    std::optional<FigureSpec> figure;

    Fact() = default;
    explicit Fact(const allocator_type& a) : prompt(a), choices(a), answer(a) {}
    // The vector passes `a` on to each choice it builds, so the elements need no allocator of
    // their own here.
    Fact(std::string_view prompt_text, const std::vector<std::string>& choice_texts, std::string_view answer_text,
         std::optional<FigureSpec> figure_spec = std::nullopt, const allocator_type& a = {})
        : prompt(prompt_text, a), choices(choice_texts.begin(), choice_texts.end(), a), answer(answer_text, a),
          figure(std::move(figure_spec)) {}
    // Copies the texts into the memory of `a`, whatever resource `o` uses.
    Fact(const Fact& o, const allocator_type& a)
        : prompt(o.prompt, a), choices(o.choices, a), answer(o.answer, a), figure(o.figure) {}
    // Takes over the buffers when `a` equals the resource of `o`; otherwise the texts that need
    // storage are copied into `a`, because a container cannot free memory of another resource.
    Fact(Fact&& o, const allocator_type& a)
        : prompt(std::move(o.prompt), a), choices(std::move(o.choices), a), answer(std::move(o.answer), a),
          figure(std::move(o.figure)) {}
    // A plain copy takes the default resource, not that of the original, so it does not depend on
    // the original's arena.
    Fact(const Fact&) = default;
    // A plain move keeps the source's resource: the new Fact still points into that arena and must
    // not outlive it.
    Fact(Fact&&) = default;
    Fact& operator=(const Fact&) = default;
    // Assignment never changes the target's resource, so moving between two arenas copies the
    // texts.
    Fact& operator=(Fact&&) = default;
    bool operator==(const Fact&) const = default;
};
using BankFacts = std::pmr::vector<Fact>;

struct CapitalEntry {
    std::string country;
    std::string country_of;  // "countryOf"
    std::string capital;
    std::string continent;
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const CapitalEntry&) const = default;
};

struct RiverEntry {
    std::string key;
    std::string name;
    std::string name_of;  // "nameOf"
    std::string mouth;
    std::vector<std::string> cities;
    bool operator==(const RiverEntry&) const = default;
};

struct Geo {
    std::vector<CapitalEntry> capitals;
    std::vector<RiverEntry> rivers;
    bool operator==(const Geo&) const = default;
};

struct Conjugation {
    std::string infinitive;
    std::array<std::string, 6> forms;  // je, tu, il, nous, vous, ils
    bool operator==(const Conjugation&) const = default;
};

// A lesson-sheet figure, tagged by its "kind" member.
struct FicheFigure {
    // Any of the four members may be empty. As the first alternative, this is also what a default
    // FicheFigure holds.
    struct Svg {
        std::optional<std::string> primitive;
        std::optional<json::Value> props;
        std::optional<std::string> raw;
        std::optional<std::string> caption;
        bool operator==(const Svg&) const = default;
    };
    struct Chart {
        // Kept as a JSON value, not as typed fields; a chart without it is refused by the reader.
        json::Value spec;
        std::optional<std::string> caption;
        bool operator==(const Chart&) const = default;
    };
    struct Image {
        std::string src;
        std::string alt;
        std::optional<std::string> caption;
        bool operator==(const Image&) const = default;
    };
    std::variant<Svg, Chart, Image> value;
    bool operator==(const FicheFigure&) const = default;
};

struct FicheDoc {
    std::string markdown;
    std::vector<FicheFigure> figures;
    bool operator==(const FicheDoc&) const = default;
};

// The documents of the content files.
using LessonsDoc = TextMap<TextMap<BankRef>>;                     // lessons.json
using CodedRegistryDoc = TextMap<std::vector<std::string>>;       // coded-registry.json
using ConjugationsDoc = TextMap<TextMap<Conjugation>>;            // conjugations.json
using FichesEngineDoc = TextMap<std::string>;                     // fiches-engine.json
using FichesDoc = TextMap<TextMap<FicheDoc>>;                     // fiches.json
using BankDoc = BankMap<BankMap<BankFacts>>;                      // a question bank file

}  // namespace vorla
