#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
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
    std::variant<FractionDisc> value;
    bool operator==(const FigureSpec&) const = default;
};

struct Fact {
    std::string prompt;
    std::vector<std::string> choices;
    std::string answer;
    std::optional<FigureSpec> figure;
    bool operator==(const Fact&) const = default;
};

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
    struct Svg {
        std::optional<std::string> primitive;
        std::optional<json::Value> props;
        std::optional<std::string> raw;
        std::optional<std::string> caption;
        bool operator==(const Svg&) const = default;
    };
    struct Chart {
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
using BankDoc = TextMap<TextMap<std::vector<Fact>>>;              // a question bank file

}  // namespace vorla
