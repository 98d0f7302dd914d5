// Graduated number line with highlights, cursor, asked value, jump and band.

#include <cmath>

#include "core/engine/numbers.h"
#include "core/figures/render.h"
#include "core/json/props.h"

namespace vorla {

namespace {

using palette::ink;

// Bounds the tick loop whatever step is given. A step of 0, or one that rounds away such as
// 0.0004, leaves the value where it is, and only this cap ends the loop. With 0 to 1 by 0.001 the
// ticks stop at 0.199, while the axis keeps its full length.
constexpr std::size_t max_ticks = 200;

// Halves go upwards for negative values too: -2.5 thousandths becomes -2, not -3.
double thousandth(double v) { return std::floor(v * 1000 + 0.5) / 1000; }

bool present(const json::Value* v) { return v && !v->is_null(); }

struct Ends {
    double from, to;
};

// A missing end counts as 0, not as the start of the line, and the two ends are not put in order.
Ends ends_of(const json::Value& v) { return {prop_f64(v, "from").value_or(0), prop_f64(v, "to").value_or(0)}; }

}  // namespace

// Later pieces are painted over earlier ones: band, jump, axis, ticks, highlights, cursor, then
// the unknown. Values are not clamped, so one outside from and to is placed beyond the graduated
// part.
std::string draw_number_line(const json::Value& props) {
    double from = prop_f64(props, "from").value_or(0);
    double to = prop_f64(props, "to").value_or(1);
    double step = prop_f64(props, "step").value_or(1);
    std::optional<double> cursor = prop_f64(props, "cursor");
    std::optional<double> unknown = prop_f64(props, "unknown");
    const json::Value* jump = prop(props, "jump");
    const json::Value* bar = prop(props, "bar");
    double width = prop_f64(props, "width").value_or(320);
    // A band or a jump needs room above the axis, so either one moves it down by 30 units and
    // makes the figure 30 taller.
    bool lowered = present(jump) || present(bar);
    double y = lowered ? 82 : 52;
    double height = lowered ? 120 : 90;
    double length = width - 48;
    // Maps a value to a horizontal position with a margin of 24 on each side. At width 320 the
    // length is 272, so on a line from 0 to 10 the value 5 lands at 136 + 24 = 160.
    auto x = [&](double v) { return ((v - from) / (to - from)) * length + 24; };

    // Rounded to the thousandth at every step, so that 0.1 steps do not drift.
    std::vector<double> ticks;
    // The small tolerance keeps the last tick when rounding error leaves it a hair above the end.
    for (double v = from; v <= to + 0.000000001 && ticks.size() < max_ticks; v = thousandth(v + step))
        ticks.push_back(thousandth(v));

    std::string out = svg_root("Droite gradu\u00e9e de " + format_number(from) + " \u00e0 " + format_number(to),
                               fill_numbers("0 0 {} {}", {width, height}), format_number(width));
    if (present(bar)) {
        Ends b = ends_of(*bar);
        out += "<g>";
        // The width is at least 2 units, so a band with equal or reversed ends still shows as a
        // sliver starting at its from value.
        out += Tag("rect")
                   .a("fill", palette::teal)
                   .a("fill-opacity", "0.18")
                   .a("height", "16")
                   .a("rx", "3")
                   .a("stroke", palette::teal)
                   .a("stroke-width", "1.5")
                   .n("width", std::fmax(x(b.to) - x(b.from), 2))
                   .n("x", x(b.from))
                   .a("y", "30")
                   .empty();
        if (auto label = prop_str(*bar, "label")) {
            out += text_label({.size = 11}, (x(b.from) + x(b.to)) * 0.5, 24).text(*label);
        }
        out += "</g>";
    }
    if (present(jump)) {
        Ends j = ends_of(*jump);
        double m = (x(j.from) + x(j.to)) * 0.5;
        out += "<g>";
        // A quadratic curve rises only halfway to its control point. With y at 82 the ends are at
        // 70 and the control at 6, so the top is at 38, just under the label's baseline at 36.
        out += Tag("path")
                   .a("d", fill_numbers("M {} {} Q {} {} {} {}", {x(j.from), y - 12, m, y - 76, x(j.to), y - 12}))
                   .a("fill", "none")
                   .a("stroke", palette::teal)
                   .a("stroke-width", "2")
                   .empty();
        if (auto label = prop_str(*jump, "label")) {
            out += text_label({.fill = palette::teal, .size = 12, .weight = "600"}, m, y - 46).text(*label);
        }
        out += "</g>";
    }
    out += arrow_axis(width, y, "2", 8, "M {} {} l -6 -4 l 0 8 z");
    // Draws a vertical stroke centred on the axis. reach is half its length, so 4 gives a tick 8
    // units tall.
    auto mark = [&](std::string_view stroke, std::string_view stroke_width, double v, double reach) {
        return Tag("line")
            .a("stroke", stroke)
            .a("stroke-width", stroke_width)
            .n("x1", x(v))
            .n("x2", x(v))
            .n("y1", y - reach)
            .n("y2", y + reach)
            .empty();
    };
    for (double t : ticks) out += mark(ink, "1", t, 4);
    // Ticks carry no numbers; highlights do, and they need not fall on a tick. 2.5 on a line of
    // whole steps gets its own mark and the text "2,5".
    ArrayCursor highlights(prop(props, "highlights"));
    while (auto h = next_f64_item(highlights)) {
        out += "<g>";
        out += mark(palette::gold, "2.5", *h, 8);
        out += text_label({.size = 11, .weight = "600"}, x(*h), y + 22).text(format_number_fr(*h));
        out += "</g>";
    }
    if (cursor) {
        out += "<g>";
        // The triangle points down, its tip 14 units above the axis and its base 8 higher, which
        // leaves 4 units below the number's baseline.
        out += Tag("path").a("d", fill_numbers("M {} {} l -5 -8 l 10 0 z", {x(*cursor), y - 14})).a("fill", palette::violet).empty();
        out += text_label({.fill = palette::violet, .size = 11, .weight = "700"}, x(*cursor), y - 26)
                   .text(format_number_fr(*cursor));
        out += "</g>";
    }
    // The value serves only to place the mark, and the text is a question mark. The disc's lowest
    // point is at y - 13, 3 units clear of the mark's top at y - 10.
    if (unknown) {
        out += "<g>";
        out += mark(palette::gold, "3", *unknown, 10);
        out += Tag("circle").n("cx", x(*unknown)).n("cy", y - 24).a("fill", palette::gold).a("r", "11").empty();
        out += text_label({.central = true, .fill = palette::nuit, .size = 15, .weight = "700"}, x(*unknown), y - 23)
                   .text("?");
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

}  // namespace vorla
