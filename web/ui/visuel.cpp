/*
 * Converts figures from two sources, a question's JSON value and a sheet's typed records, into the
 * same VisuelContent, and renders that content as a framed figure with an optional caption. Both
 * routes share the svg, chart and caption helpers, so a figure that cannot be drawn becomes
 * nullopt either way and the view only receives content that has a body. The sheet iterator relies
 * on this to pass over the records that yield nothing.
 */
#include "web/ui/visuel.h"

#include <string_view>
#include <utility>

#include "core/core.h"
#include "core/json/props.h"
#include "web/ui/chart.h"

namespace vorla {

using framework::Node;

namespace {

// The one rule for svg figures, whether read from JSON or from a sheet record: a primitive with
// props is drawn (an unknown primitive shows nothing, whatever the raw markup), else the raw markup.
std::optional<VisuelBody> svg_body(std::optional<std::string_view> primitive, const json::Value* props,
                                   std::optional<std::string_view> raw) {
    // Both are required here: a primitive without props falls through to the raw markup.
    if (primitive && props) {
        auto markup = render_primitive(*primitive, *props);
        if (!markup) return std::nullopt;
        return VisuelBody{VisuelBody::Markup{std::move(*markup)}};
    }
    if (raw) return VisuelBody{VisuelBody::Markup{std::string(*raw)}};
    return std::nullopt;
}

std::optional<VisuelBody> chart_body(const json::Value& spec) {
    auto markup = render_chart(spec);
    if (!markup) return std::nullopt;
    return VisuelBody{VisuelBody::Markup{std::move(*markup)}};
}

// The view points into the given string, so it must not outlive the record that holds it.
std::optional<std::string_view> as_text(const std::optional<std::string>& s) {
    if (!s) return std::nullopt;
    return std::string_view(*s);
}

// Without a body the whole figure is dropped, caption included. The caption is copied, so the
// content does not depend on its source staying alive.
std::optional<VisuelContent> with_caption(std::optional<VisuelBody> body, std::optional<std::string_view> caption) {
    if (!body) return std::nullopt;
    return VisuelContent{std::move(*body), caption ? std::optional<std::string>(*caption) : std::nullopt};
}

// Chooses the body by the figure's kind; a missing or unknown kind gives nothing. An image must
// have a source, while a missing alt text becomes an empty one.
std::optional<VisuelBody> json_body(const json::Value& figure) {
    const auto kind = prop_str(figure, "kind");
    if (!kind) return std::nullopt;
    if (*kind == "svg") return svg_body(prop_str(figure, "primitive"), prop(figure, "props"), prop_str(figure, "raw"));
    if (*kind == "chart") {
        const json::Value* spec = prop(figure, "spec");
        if (!spec) return std::nullopt;
        return chart_body(*spec);
    }
    if (*kind == "image") {
        const auto src = prop_str(figure, "src");
        if (!src) return std::nullopt;
        return VisuelBody{VisuelBody::Image{std::string(*src), std::string(prop_str(figure, "alt").value_or(""))}};
    }
    return std::nullopt;
}

std::optional<VisuelContent> sheet_figure(const FicheFigure& figure) {
    return std::visit(
        [](const auto& f) -> std::optional<VisuelContent> {
            using F = std::decay_t<decltype(f)>;
            // The alternatives have different fields, so the choice is made at compile time. The
            // last branch takes whatever is neither Svg nor Chart, and a new alternative without
            // src and alt would not compile there.
            std::optional<VisuelBody> body;
            if constexpr (std::is_same_v<F, FicheFigure::Svg>)
                body = svg_body(as_text(f.primitive), f.props ? &*f.props : nullptr, as_text(f.raw));
            else if constexpr (std::is_same_v<F, FicheFigure::Chart>)
                body = chart_body(f.spec);
            else
                body = VisuelBody{VisuelBody::Image{f.src, f.alt}};
            return with_caption(std::move(body), as_text(f.caption));
        },
        figure.value);
}

}  // namespace

Node Visuel(const VisuelProps& props) {
    using namespace framework;
    const VisuelContent& content = props.content;
    Node body = std::visit(
        [](const auto& b) -> Node {
            // An image's source and alt text go in as attributes, while markup is inserted as HTML
            // so that its svg becomes real elements instead of visible text.
            if constexpr (std::is_same_v<std::decay_t<decltype(b)>, VisuelBody::Image>)
                return element("img",
                               {.cls = "max-h-64 rounded-xl object-contain",
                                .attrs = {{"loading", "lazy"}, {"src", b.src}, {"alt", b.alt}}},
                               {});
            else
                return raw_html("div", {.cls = "flex w-full justify-center"}, b.markup);
        },
        content.body.value);
    std::vector<Node> children;
    children.push_back(div({.cls = "flex w-full justify-center [&_svg]:h-auto [&_svg]:max-w-full"}, std::move(body)));
    if (content.caption)
        children.push_back(
            element("figcaption", {.cls = "text-center text-muted-foreground text-xs leading-snug"}, {text(*content.caption)}));
    return element("figure", {.cls = "flex flex-col items-center gap-2 rounded-2xl border bg-muted/30 p-4 " + props.cls.value_or("")},
                   std::move(children));
}

std::optional<VisuelContent> figure_from_json(const json::Value* figure) {
    if (!figure) return std::nullopt;
    return with_caption(json_body(*figure), prop_str(*figure, "caption"));
}

// Stops on the first record from at_ onwards that can be drawn, or at the end with current_ empty.
// With records A, B, C where B cannot be drawn, construction draws A, the first increment passes B
// and draws C, and the next reaches the end. An iterator short of the end thus always has a figure
// to dereference.
void SheetFigures::iterator::settle() {
    current_.reset();
    for (; at_ != end_; ++at_) {
        current_ = sheet_figure(*at_);
        if (current_) return;
    }
}

// The range keeps a span over the vector, not a copy: the vector must outlive the range and its
// iterators, and must not reallocate meanwhile.
SheetFigures sheet_figures(const std::vector<FicheFigure>& figures) { return SheetFigures(figures); }

}  // namespace vorla
