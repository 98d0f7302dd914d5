#pragma once

// Reading figure markup back in tests: the elements in document order with their attributes and
// text, and a structural check of the conventions every figure follows.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/core.h"
#include "tests/fuzz/utf8_check.h"

namespace figtest {

struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attrs;
    std::string text;  // the text right after the start tag, up to the next tag

    std::optional<std::string> get(std::string_view key) const {
        for (const auto& [k, v] : attrs)
            if (k == key) return v;
        return std::nullopt;
    }
    std::string operator[](std::string_view key) const { return get(key).value_or("(absent)"); }
};

struct Parsed {
    std::vector<Element> elements;
    std::string fault;  // empty when the markup follows the conventions
};

// Start tags with blank-separated name="value" attributes in ascending byte order, no
// self-closed element, every element closed by its own end tag, one svg root with nothing after.
inline Parsed parse_markup(std::string_view svg) {
    Parsed out;
    std::vector<std::string> open;
    std::size_t i = 0;
    auto fail = [&](std::string why) {
        out.fault = why + " at byte " + std::to_string(i);
        return out;
    };
    while (i < svg.size()) {
        if (svg[i] != '<') {
            if (open.empty()) return fail("text outside the root");
            std::size_t next = svg.find('<', i);
            if (next == std::string_view::npos) return fail("unclosed text");
            i = next;
            continue;
        }
        if (i + 1 < svg.size() && svg[i + 1] == '/') {
            std::size_t end = svg.find('>', i);
            if (end == std::string_view::npos) return fail("unfinished end tag");
            std::string name(svg.substr(i + 2, end - i - 2));
            if (open.empty() || open.back() != name) return fail("end tag </" + name + "> out of place");
            open.pop_back();
            i = end + 1;
            if (open.empty() && i != svg.size()) return fail("markup after the root");
            continue;
        }
        if (open.empty() && !out.elements.empty()) return fail("second root");
        Element e;
        std::size_t j = i + 1;
        while (j < svg.size() && svg[j] != ' ' && svg[j] != '>') e.name += svg[j++];
        while (j < svg.size() && svg[j] == ' ') {
            std::size_t eq = svg.find("=\"", j);
            if (eq == std::string_view::npos) return fail("attribute without value");
            std::string key(svg.substr(j + 1, eq - j - 1));
            std::size_t close = svg.find('"', eq + 2);
            if (close == std::string_view::npos) return fail("unterminated value");
            if (!e.attrs.empty() && !(e.attrs.back().first < key))
                return fail("attribute " + key + " after " + e.attrs.back().first);
            e.attrs.emplace_back(key, std::string(svg.substr(eq + 2, close - eq - 2)));
            j = close + 1;
        }
        if (j >= svg.size() || svg[j] != '>') return fail("start tag not closed by '>'");
        if (svg[j - 1] == '/') return fail("self-closed element");
        std::size_t next = svg.find('<', j + 1);
        e.text = std::string(svg.substr(j + 1, (next == std::string_view::npos ? svg.size() : next) - j - 1));
        open.push_back(e.name);
        out.elements.push_back(std::move(e));
        i = j + 1;
    }
    if (!open.empty()) return fail("unclosed <" + open.back() + ">");
    if (out.elements.empty() || out.elements.front().name != "svg") return fail("no svg root");
    return out;
}

// The elements of a figure drawn from JSON props, failing the test when the markup is broken.
inline std::vector<Element> elements_of(std::string_view name, std::string_view props_json) {
    auto props = vorla::json::parse(props_json);
    EXPECT_TRUE(props.has_value()) << props_json;
    if (!props) return {};
    auto svg = vorla::render_primitive(name, *props);
    EXPECT_TRUE(svg.has_value()) << name;
    if (!svg) return {};
    Parsed parsed = parse_markup(*svg);
    EXPECT_EQ(parsed.fault, "") << *svg;
    return parsed.elements;
}

inline std::string render(std::string_view name, std::string_view props_json) {
    auto props = vorla::json::parse(props_json);
    if (!props) return "(bad props)";
    return vorla::render_primitive(name, *props).value_or("(nothing)");
}

// One attribute of every element with that name, in document order ("(absent)" where missing).
inline std::vector<std::string> values(const std::vector<Element>& elements, std::string_view name,
                                       std::string_view key) {
    std::vector<std::string> out;
    for (const Element& e : elements)
        if (e.name == name) out.push_back(e[key]);
    return out;
}

inline std::vector<std::string> texts(const std::vector<Element>& elements, std::string_view name = "text") {
    std::vector<std::string> out;
    for (const Element& e : elements)
        if (e.name == name) out.push_back(e.text);
    return out;
}

inline std::vector<const Element*> named(const std::vector<Element>& elements, std::string_view name) {
    std::vector<const Element*> out;
    for (const Element& e : elements)
        if (e.name == name) out.push_back(&e);
    return out;
}
// The pointers point into `elements`: a temporary list would leave them dangling.
std::vector<const Element*> named(std::vector<Element>&& elements, std::string_view name) = delete;

using Texts = std::vector<std::string>;


inline constexpr std::string_view root_attrs = R"( class="text-nuit dark:text-ciel" role="img" viewBox=")";

}  // namespace figtest
