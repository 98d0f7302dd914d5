/*
 * Builds the node trees of small shared widgets from their props, with the caller's classes passed
 * through. Only the icon reads anything else: it looks its shapes up in the generated drawing
 * table.
 */
#include "web/ui/widgets.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/core.h"
#include "web/ui/icons.h"

namespace vorla {

using framework::Node;

Node ProgressBar(const ProgressBarProps& props) {
    // The casts come before the division, since integer division would give 0 for any count below
    // max. For example, 1 of 3 gives 33 and 3 of 2 gives 150.
    const double percent =
        props.max == 0 ? 0.0 : std::round(static_cast<double>(props.count) / static_cast<double>(props.max) * 100);
    // The caller's classes replace the default background instead of adding to it.
    const std::string track = props.cls ? *props.cls : std::string("bg-muted");
    return framework::div(
        {.cls = "h-2 w-full overflow-hidden rounded-full " + track},
        framework::div({.cls = "h-full rounded-full bg-or transition-all",
                        .attrs = {{"style", "width: " + format_number(percent) + "%"}}}));
}

Node FocusLine(const FocusLineProps& props) {
    framework::Attrs attrs{.cls = props.cls};
    if (props.take_focus) attrs.attrs = takes_focus_when_shown();
    return framework::p(std::move(attrs), props.text);
}

Node SayingButton(const SayingButtonProps& props) {
    // The explicit type keeps a press from submitting a form around the button, which is the HTML
    // default.
    return framework::button({.cls = props.cls, .attrs = {{"type", "button"}}, .on_click = props.on_click}, props.text);
}

Node Icon(const IconProps& props) {
    std::vector<Node> children;
    for (const IconDrawing& drawing : icon_drawings()) {
        // Names are compared exactly and the first match ends the search. Without a match the
        // children stay empty, and the svg below is still returned.
        if (drawing.name != props.name) continue;
        children.reserve(drawing.elements.size());
        for (const IconElement& el : drawing.elements) {
            framework::Attrs attrs;
            for (const IconAttr& a : el.attrs) attrs.attrs.emplace_back(a.name, a.value);
            children.push_back(framework::element(std::string(el.tag), std::move(attrs), {}));
        }
        break;
    }
    // The stroke follows the surrounding text colour. The drawing is hidden from screen readers,
    // so whatever the icon means must also be given as text.
    return framework::element("svg",
                              {.attrs = {{"viewBox", "0 0 24 24"},
                                         {"fill", "none"},
                                         {"stroke", "currentColor"},
                                         {"stroke-width", "2"},
                                         {"stroke-linecap", "round"},
                                         {"stroke-linejoin", "round"},
                                         {"aria-hidden", "true"},
                                         {"class", props.cls.value_or("")}}},
                              std::move(children));
}

}  // namespace vorla
