#pragma once

// The figure view: what a figure shows (an image or ready SVG markup, and a caption), the
// component that frames it, and the conversions from a question's JSON figure and from the
// figures of a lesson sheet.

#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/core.h"
#include "core/json/value.h"
#include "framework/node.h"

namespace vorla {

struct VisuelBody {
    struct Image {
        std::string src;
        std::string alt;  // may be empty
        bool operator==(const Image&) const = default;
    };
    // Inserted into the page as HTML, never escaped.
    struct Markup {
        std::string markup;
        bool operator==(const Markup&) const = default;
    };
    std::variant<Image, Markup> value;
    bool operator==(const VisuelBody&) const = default;
};

struct VisuelContent {
    VisuelBody body;
    std::optional<std::string> caption;
    bool operator==(const VisuelContent&) const = default;
};

struct VisuelProps {
    VisuelContent content;
    std::optional<std::string> cls;  // added to the figure element's classes
    bool operator==(const VisuelProps&) const = default;
};
framework::Node Visuel(const VisuelProps& props);

// What a question's figure value shows (null: the question has none), or nothing when it cannot
// be drawn.
std::optional<VisuelContent> figure_from_json(const json::Value* figure);

// The figures of a lesson sheet that can be drawn, in sheet order, each drawn when it is reached.
class SheetFigures {
public:
    class iterator {
    public:
        using value_type = VisuelContent;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const FicheFigure* at, const FicheFigure* end) : at_(at), end_(end) { settle(); }
        const VisuelContent& operator*() const { return *current_; }
        const VisuelContent* operator->() const { return &*current_; }
        iterator& operator++() {
            ++at_;
            settle();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return at_ == end_; }

    private:
        void settle();
        const FicheFigure* at_ = nullptr;
        const FicheFigure* end_ = nullptr;
        std::optional<VisuelContent> current_;
    };

    explicit SheetFigures(std::span<const FicheFigure> figures) : figures_(figures) {}
    iterator begin() const { return {figures_.data(), figures_.data() + figures_.size()}; }
    std::default_sentinel_t end() const { return {}; }

private:
    std::span<const FicheFigure> figures_;
};
SheetFigures sheet_figures(const std::vector<FicheFigure>& figures);

}  // namespace vorla
