// Chronological frieze: year axis, year marks and events whose labels spread over rows.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/engine/numbers.h"
#include "core/engine/texts.h"
#include "core/figures/render.h"
#include "core/json/props.h"

namespace vorla {

namespace {

using palette::ink;

// Widths are estimates for a given font size, since nothing is measured against a real font; the
// row assignment and the clamping both rest on them.
double estimated_width(std::string_view text, double font_size) { return text_width(0.58, text, font_size).first; }

// A centre moved just enough to keep a block of this half width 2 inside the figure.
double kept_inside(double x, double half, double width) {
    // The upper limit is itself never below half + 2, so a block wider than the figure keeps its
    // left edge inside. With width 420 and half 40 the centre stays within 42 and 378; with width
    // 60 both limits are 42.
    return std::fmin(std::fmax(x, half + 2), std::fmax((width - half) - 2, half + 2));
}

// One event after layout: x is its true place on the axis, while cx is the centre of its text
// block, possibly moved by kept_inside. Row 0 is the one nearest the axis.
struct Event {
    std::vector<std::string> lines;
    double year = 0;
    std::string year_text;
    double x = 0;
    double cx = 0;
    double half = 0;
    std::size_t row = 0;
    bool accent = false;
    bool above = false;
};

// First-fit rows for the events of one side, taken in order of their centres.
void assign_rows(std::vector<Event>& events, bool above) {
    // Indexes are sorted instead of the events, because the array order decides the drawing order.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].above == above) order.push_back(i);
    // By centre; equal centres keep array order. A centre is never NaN (fmax drops NaN).
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (float_less(events[a].cx, events[b].cx)) return true;
        return !float_less(events[b].cx, events[a].cx) && a < b;
    });
    // For each row, the right edge of its last block plus a gap of 8.
    std::vector<double> ends;
    for (std::size_t i : order) {
        // Blocks spanning 10-50, 40-80 and 60-100 show the rule: the first takes row 0 and blocks
        // it up to 58, the second starts at 40 and opens row 1, the third starts at 60 and returns
        // to row 0.
        Event& e = events[i];
        double left = e.cx - e.half;
        std::size_t row = 0;
        while (row < ends.size() && ends[row] > left) ++row;
        if (row == ends.size()) ends.push_back(0);
        ends[row] = (e.cx + e.half) + 8;
        e.row = row;
    }
}

}  // namespace

std::string draw_timeline(const json::Value& props) {
    double from = prop_f64(props, "from").value_or(0);
    double to = prop_f64(props, "to").value_or(1);
    double width = prop_f64(props, "width").value_or(420);
    const json::Array* items = prop_array(props, "events");
    // A margin of 24 on either side: x_of sends `from` to 24 and `to` to width - 24. For 1000 to
    // 2000 in a width of 420, the year 1500 lands at 0.5 * 372 + 24 = 210.
    double length = width - 48;
    double range = to - from;
    auto x_of = [&](double v) { return ((v - from) / range) * length + 24; };

    std::vector<Event> events(capped_items(items));
    for (std::size_t p = 0; p < events.size(); ++p) {
        const json::Value& item = (*items)[p];
        Event& e = events[p];
        e.year = prop_f64(item, "year").value_or(0);
        e.lines = wrap_words(prop_str(item, "label"), 17);
        e.x = x_of(e.year);
        e.year_text = format_year(e.year);
        // The block is as wide as its widest text, the year at size 10 or a label line at size 12,
        // so one half width serves for both clamping and rows.
        double block = estimated_width(e.year_text, 10);
        for (const std::string& line : e.lines) block = std::fmax(block, estimated_width(line, 12));
        e.half = block * 0.5;
        e.cx = kept_inside(e.x, e.half, width);
        e.accent = prop_bool(item, "accent").value_or(false);
        // Events alternate sides by array position, the first one above.
        e.above = p % 2 == 0;
    }
    // Needs cx and half of every event, so it follows the loop. Each side has rows of its own.
    assign_rows(events, true);
    assign_rows(events, false);

    std::size_t most_lines = 1;
    for (const Event& e : events) most_lines = std::max(most_lines, e.lines.size());
    // One label height is shared by all events so that rows line up: one line gives 32 and a pitch
    // of 38, two lines give 46 and 52.
    double lh = (((static_cast<double>(most_lines) - 1) * 14 + 9) + 13) + 10;
    double pitch = lh + 6;
    auto side_height = [&](bool above) {
        bool any = false;
        std::size_t top = 0;
        for (const Event& e : events) {
            if (e.above != above) continue;
            any = true;
            top = std::max(top, e.row);
        }
        // Room up to the outermost row in use: with one-line labels and two rows, 38 + 30 + 32 +
        // 10 = 110. A side without events keeps a strip of 8.
        return any ? ((static_cast<double>(top) * pitch + 30) + lh) + 10 : 8.0;
    };
    double axis = side_height(true);
    // At least 26 below the axis, as the year marks are written at axis + 17 even when no event
    // hangs there.
    double height = std::fmax(side_height(false), 26) + axis;

    double step = range >= 3000 ? 1000 : range >= 800 ? 500 : range >= 300 ? 100 : 50;
    std::vector<double> marks;
    // Capped, and stopped where adding the step no longer moves the year (huge years).
    for (double y = std::ceil(from / step) * step; y <= to && std::ssize(marks) < max_repeats; y = y + step) {
        marks.push_back(y);
        if (y + step == y) break;
    }

    std::string out = svg_root("Frise chronologique de " + format_number(from) + " \u00e0 " + format_number(to),
                               fill_numbers("0 0 {} {}", {width, height}), format_number(width));
    out += arrow_axis(width, axis, "2.5", 9, "M {} {} l -7 -5 l 0 10 z");
    for (double y : marks) {
        double xm = x_of(y);
        out += "<g>";
        out += Tag("line")
                   .a("stroke", ink)
                   .a("stroke-width", "1.5")
                   .n("x1", xm)
                   .n("x2", xm)
                   .n("y1", axis - 5)
                   .n("y2", axis + 5)
                   .empty();
        // The tick is drawn in any case, but its year is left out when an event stands closer than
        // 16, where its stem or dot could run into the text.
        bool crowded = std::any_of(events.begin(), events.end(), [&](const Event& e) { return std::fabs(e.x - xm) < 16; });
        if (!crowded) {
            std::string year = format_year(y);
            out += text_label({.size = 10, .opacity = "0.6"}, kept_inside(xm, estimated_width(year, 10) * 0.5, width),
                              axis + 17)
                       .text(year);
        }
        out += "</g>";
    }
    for (const Event& e : events) {
        // The dot of row 0 is 30 from the axis, and each further row lies one pitch farther out.
        double off = static_cast<double>(e.row) * pitch + 30;
        double yl = e.above ? axis - off : axis + off;
        std::string_view colour = e.accent ? palette::gold : ink;
        // Signed: an event without a line asks for line -1's place above the axis.
        double n = static_cast<double>(e.lines.size());
        auto line_y = [&](double k) {
            // Above the axis the last line sits 9 over the dot and earlier ones stack upwards;
            // below, the first line sits 21 under the dot. Two lines above give yl - 23 and yl -
            // 9.
            return e.above ? (yl - 9) - (((n - 1) - k) * 14) : (k * 14) + ((yl + 9) + 12);
        };
        out += "<g>";
        out += Tag("line").a("stroke", colour).a("stroke-width", "2").n("x1", e.x).n("x2", e.x).n("y1", axis).n("y2", yl).empty();
        out += Tag("circle").n("cx", e.x).n("cy", yl).a("fill", colour).a("r", "4.5").empty();
        for (std::size_t k = 0; k < e.lines.size(); ++k) {
            out += text_label({.size = 12, .weight = e.accent ? "700" : "500"}, e.cx, line_y(static_cast<double>(k)))
                       .text(e.lines[k]);
        }
        // The year goes on the far side of the label: 13 over its first line above the axis, 13
        // under its last line below it.
        double year_y = e.above ? line_y(0) - 13 : line_y(e.lines.empty() ? 0 : n - 1) + 13;
        out += text_label({.size = 10, .opacity = "0.6"}, e.cx, year_y).text(e.year_text);
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

}  // namespace vorla
