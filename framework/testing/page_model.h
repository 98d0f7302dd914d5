#pragma once

// A small model of the page for headless tests: it applies page updates as the page script does
// (whole pages, component patches with kept children, raw inserts) and serialises the result in
// the renderer's own syntax, so that a patched page can be compared with a whole render.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/page.h"

namespace vorla::framework::testing {

struct PageNode {
    enum class Kind { Element, Text, Comment };
    Kind kind = Kind::Element;
    std::string tag;   // Element
    std::string data;  // Text (unescaped) or Comment
    std::vector<std::pair<std::string, std::string>> attrs;  // unescaped
    std::vector<std::unique_ptr<PageNode>> children;
    PageNode* parent = nullptr;
    std::optional<std::string> raw;  // a raw placeholder: the markup it shows

    std::optional<std::string> attr(std::string_view name) const;
};

class PageModel {
public:
    PageModel();

    // Applies update as the page does; false when the page cannot (a patch on another base, a
    // boundary or placeholder it does not have), after which only a whole update mends it.
    bool apply(const PageUpdate& update);
    std::uint64_t applied() const { return applied_; }
    const PageNode& root() const { return *root_; }
    // The page in the renderer's syntax, boundary comments included.
    std::string html() const;
    // Raw placeholder id -> the markup it shows.
    std::map<std::string, std::string> raws() const;

private:
    bool patch(const Patch& p);

    std::unique_ptr<PageNode> root_;
    std::uint64_t applied_ = 0;
};

// The nodes of renderer markup (throws std::invalid_argument on markup it cannot have written).
std::vector<std::unique_ptr<PageNode>> parse_markup(std::string_view html);
// The renderer markup of nodes.
void write_markup(const PageNode& node, std::string& out);
// Whether a class attribute's text names the class among its blank-separated classes.
bool names_class(std::string_view class_attr, std::string_view cls);
// Markup with the component boundary comments taken out.
std::string without_boundaries(std::string_view html);

}  // namespace vorla::framework::testing
