/*
 * Ties the content records to their JSON form at compile time: each Record specialization pairs
 * JSON member names with pointers to the struct's members. The two tagged unions do not fit one
 * fixed list, since the tag decides which members exist, so they specialize Reading with a
 * function of their own. Code that reads one of these types must include this header first,
 * because a specialization has to be declared before the use that would instantiate the template.
 */
#pragma once

// How the content records are read from their JSON documents.

#include "core/content/records.h"
#include "core/json/record.h"

namespace vorla::json {

// The quoted text is the document's name for the member and the pointer is the program's; renaming
// a struct member changes only the pointer, while changing the text changes the format.
template <>
struct Record<Subject> {
    static constexpr std::string_view name = "Subject";
    static constexpr auto fields = std::tuple{field("key", &Subject::key), field("title", &Subject::title),
                                              field("objectifs", &Subject::objectifs)};
};

template <>
struct Record<Level> {
    static constexpr std::string_view name = "Level";
    static constexpr auto fields =
        std::tuple{field("key", &Level::key), field("label", &Level::label), field("subjects", &Level::subjects)};
};

template <>
struct Record<Lesson> {
    static constexpr std::string_view name = "Lesson";
    static constexpr auto fields = std::tuple{field("code", &Lesson::code), field("title", &Lesson::title)};
};

template <>
struct Record<Programme> {
    static constexpr std::string_view name = "Programme";
    static constexpr auto fields =
        std::tuple{field("levels", &Programme::levels), field("lessons", &Programme::lessons)};
};

// `export` is a C++ keyword, so the JSON member of that name goes to export_name.
template <>
struct Record<BankRef> {
    static constexpr std::string_view name = "BankRef";
    static constexpr auto fields = std::tuple{field("file", &BankRef::file), field("export", &BankRef::export_name),
                                              field("lesson", &BankRef::lesson)};
};

// figure is the one field in this header given a third argument, and the one whose member is a
// std::optional.
template <>
struct Record<Fact> {
    static constexpr std::string_view name = "Fact";
    static constexpr auto fields = std::tuple{field("prompt", &Fact::prompt), field("choices", &Fact::choices),
                                              field("answer", &Fact::answer), field("figure", &Fact::figure, true)};
};

template <>
struct Record<CapitalEntry> {
    static constexpr std::string_view name = "CapitalEntry";
    static constexpr auto fields =
        std::tuple{field("country", &CapitalEntry::country), field("countryOf", &CapitalEntry::country_of),
                   field("capital", &CapitalEntry::capital),  field("continent", &CapitalEntry::continent),
                   field("x", &CapitalEntry::x),              field("y", &CapitalEntry::y)};
};

template <>
struct Record<RiverEntry> {
    static constexpr std::string_view name = "RiverEntry";
    static constexpr auto fields =
        std::tuple{field("key", &RiverEntry::key), field("name", &RiverEntry::name),
                   field("nameOf", &RiverEntry::name_of), field("mouth", &RiverEntry::mouth),
                   field("cities", &RiverEntry::cities)};
};

template <>
struct Record<Geo> {
    static constexpr std::string_view name = "Geo";
    static constexpr auto fields = std::tuple{field("capitals", &Geo::capitals), field("rivers", &Geo::rivers)};
};

template <>
struct Record<Conjugation> {
    static constexpr std::string_view name = "Conjugation";
    static constexpr auto fields =
        std::tuple{field("infinitive", &Conjugation::infinitive), field("forms", &Conjugation::forms)};
};

template <>
struct Record<FicheDoc> {
    static constexpr std::string_view name = "FicheDoc";
    static constexpr auto fields =
        std::tuple{field("markdown", &FicheDoc::markdown), field("figures", &FicheDoc::figures)};
};

// The tag is "kind". The "primitive" of an Svg figure is an ordinary member here, not a tag.
template <>
struct Reading<FicheFigure> {
    static FicheFigure read(Reader& r);
};

// The tag is "primitive"; this reading serves the figure of a Fact.
template <>
struct Reading<FigureSpec> {
    static FigureSpec read(Reader& r);
};

}  // namespace vorla::json
