// Fraction disc, polygons, angle, measured rectangle, squared grid and solids.

#include <cmath>
#include <numbers>

#include "core/engine/numbers.h"
#include "core/figures/render.h"
#include "core/json/props.h"

namespace vorla {

namespace {

constexpr double pi = std::numbers::pi;
using palette::ink;

std::string square_view_box(double s) { return fill_numbers("0 0 {} {}", {s, s}); }

}  // namespace

// Cuts the disc into sectors that start at 12 o'clock and run clockwise. The angles divide by p
// itself while the loop runs to the capped count n, so a huge p draws just part of the turn. With
// n = 0 the division is not reached and the bare circle remains.
std::string draw_fraction_disc(const json::Value& props) {
    double p = prop_f64(props, "parts").value_or(1);
    double f = prop_f64(props, "filled").value_or(0);
    double s = prop_f64(props, "size").value_or(140);
    bool show_label = prop_bool(props, "showLabel").value_or(true);
    double c = s * 0.5;
    double r = s * 0.42;
    std::int64_t n = capped(whole_count(p));

    std::string out = svg_root("Fraction " + format_number(f) + " sur " + format_number(p), square_view_box(s),
                               format_number(s));
    out += Tag("circle").n("cx", c).n("cy", c).a("fill", palette::card).n("r", r).a("stroke", ink).a("stroke-width", "2").empty();
    for (std::int64_t i = 0; i < n; ++i) {
        // Subtracting pi / 2 moves the start from the right to the top, and as y grows downwards
        // in SVG a rising angle turns clockwise. With 4 parts, sector 0 runs from -pi / 2 to 0,
        // the upper right quarter.
        double a0 = ((static_cast<double>(i) / p) * pi) * 2 - pi / 2;
        double a1 = ((static_cast<double>(i + 1) / p) * pi) * 2 - pi / 2;
        double large = a1 - a0 > pi ? 1 : 0;
        std::string d = fill_numbers("M {} {} L {} {} A {} {} 0 {} 1 {} {} Z",
                                     {c, c, c + r * std::cos(a0), c + r * std::sin(a0), r, r, large,
                                      c + r * std::cos(a1), c + r * std::sin(a1)});
        // A sector is filled when its index is below f: 3 fills sectors 0, 1 and 2, and so does
        // 2.5, since 2 < 2.5. The other sectors are transparent and show the disc drawn first.
        out += Tag("path")
                   .a("d", d)
                   .a("fill", static_cast<double>(i) < f ? palette::gold : palette::transparent)
                   .a("stroke", ink)
                   .a("stroke-width", "1")
                   .empty();
    }
    if (show_label) {
        // The fraction is laid out around the group's own origin near the lower right corner:
        // numerator on baseline 0, bar at 2, denominator at 4 and lowered by 1em, so that it hangs
        // below the bar at different font sizes.
        out += Tag("g").a("transform", fill_numbers("translate({}, {})", {s - 34, s - 24})).open();
        out += Tag("text")
                   .a("fill", ink)
                   .n("font-size", s * 0.13)
                   .a("font-weight", "700")
                   .a("text-anchor", "middle")
                   .text(format_number(f));
        out += Tag("line")
                   .a("stroke", ink)
                   .a("stroke-width", "1.5")
                   .a("x1", "-10")
                   .a("x2", "10")
                   .a("y1", "2")
                   .a("y2", "2")
                   .empty();
        out += Tag("text")
                   .a("dy", "1em")
                   .a("fill", ink)
                   .n("font-size", s * 0.13)
                   .a("font-weight", "700")
                   .a("text-anchor", "middle")
                   .a("y", "4")
                   .text(format_number(p));
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

// Draws in a fixed 100 by 110 view box; size goes to svg_root alone, so the coordinates need no
// scaling. A label serves both as title and as text in the strip below the shape; without one the
// kind is the title and nothing is written.
std::string draw_polygon(const json::Value& props) {
    std::string_view kind = prop_str(props, "kind").value_or("triangle");
    std::optional<std::string_view> label = prop_str(props, "label");
    std::string_view fill = prop_str(props, "fill").value_or(palette::nuit_10);
    double s = prop_f64(props, "size").value_or(140);

    std::string out = svg_root(label.value_or(kind), "0 0 100 110", format_number(s));
    if (kind == "circle") {
        out += Tag("circle")
                   .a("cx", "50")
                   .a("cy", "50")
                   .esc("fill", fill)
                   .a("r", "40")
                   .a("stroke", ink)
                   .a("stroke-width", "2")
                   .empty();
    } else {
        // The triangle is equilateral (its apex 40·√3 above the base), the right triangle has
        // legs of 60 and 80, and the rhombus has diagonals of 80 and 60: each looks like its name
        // and like no more particular shape.
        std::string_view points = kind == "triangle"        ? "50,15.72 90,85 10,85"
                                  : kind == "rightTriangle" ? "10,30 10,90 90,90"
                                  : kind == "square"        ? "15,15 85,15 85,85 15,85"
                                  : kind == "rectangle"     ? "10,25 90,25 90,75 10,75"
                                  : kind == "rhombus"       ? "50,10 80,50 50,90 20,50"
                                  : kind == "hexagon"       ? "25,10 75,10 95,50 75,90 25,90 5,50"
                                                            : "50,8 92,38 76,88 24,88 8,38";
        // A kind that matched none of the names has the five-point outline here. fill comes from
        // the props, so it goes through esc, unlike the fixed attributes.
        out += Tag("polygon")
                   .esc("fill", fill)
                   .a("points", points)
                   .a("stroke", ink)
                   .a("stroke-linejoin", "round")
                   .a("stroke-width", "2")
                   .empty();
    }
    if (kind == "rightTriangle") {
        out += Tag("path")
                   .a("d", "M 10 82 L 18 82 L 18 90")
                   .a("fill", "none")
                   .a("stroke", ink)
                   .a("stroke-width", "1.5")
                   .empty();
    }
    if (label) {
        out += text_label({.size = 8, .weight = "600"}, 50, 106).text(*label);
    }
    out += "</svg>";
    return out;
}

// One ray lies flat to the right of the vertex and the other is turned from it anticlockwise by d
// degrees. The vertex sits at 0.65 of the height, which leaves more room above it, where angles up
// to 180 open.
std::string draw_angle(const json::Value& props) {
    double d = prop_f64(props, "degrees").value_or(0);
    std::optional<std::string_view> label = prop_str(props, "label");
    double s = prop_f64(props, "size").value_or(160);
    double cx = s * 0.5;
    double cy = s * 0.65;
    double len = s * 0.42;
    double t = s * 0.14;
    // Negative because y grows downwards in SVG: 60 degrees at size 160 puts the second ray's end
    // at about 113.6, 45.8, above the vertex at 80, 104.
    double a = d * pi / -180;
    double rounded = std::floor(d + 0.5);
    // An absent label falls back to the rounded degrees, while an empty one is kept and suppresses
    // the text further down.
    std::string vertex_text = label ? std::string(*label) : format_number(rounded) + "\u00b0";

    std::string out = svg_root("Angle de " + format_number(rounded) + " degr\u00e9s", square_view_box(s), format_number(s));
    auto ray = [&](double x2, double y2) {
        return Tag("line")
            .a("stroke", ink)
            .a("stroke-linecap", "round")
            .a("stroke-width", "2.5")
            .n("x1", cx)
            .n("x2", x2)
            .n("y1", cy)
            .n("y2", y2)
            .empty();
    };
    out += ray(cx + len, cy);
    out += ray(cx + len * std::cos(a), cy + len * std::sin(a));
    // The square mark is drawn along the axes, so it fits just around 90: 89.6 gets it, while 89.5
    // is exactly 0.5 away and gets an arc.
    if (std::fabs(d - 90) < 0.5) {
        out += Tag("path")
                   .a("d", fill_numbers("M {} {} L {} {} L {} {}", {cx + t, cy, cx + t, cy - t, cx, cy - t}))
                   .a("fill", "none")
                   .a("stroke", ink)
                   .a("stroke-width", "2")
                   .empty();
    } else {
        // Beyond 180 the arc must go the long way round, as for 270. The sweep flag 0 in the path
        // turns it anticlockwise from the flat ray, the same way as the negative angle a.
        double large = d > 180 ? 1 : 0;
        out += Tag("path")
                   .a("d", fill_numbers("M {} {} A {} {} 0 {} 0 {} {}",
                                        {cx + t, cy, t, t, large, cx + t * std::cos(a), cy + t * std::sin(a)}))
                   .a("fill", "none")
                   .a("stroke", palette::gold)
                   .a("stroke-width", "2.5")
                   .empty();
    }
    out += Tag("circle").n("cx", cx).n("cy", cy).a("fill", ink).a("r", "3").empty();
    if (!vertex_text.empty()) {
        out += text_label({.size = s * 0.09, .weight = "600"}, cx + 1.6 * t, cy - 0.4 * t).text(vertex_text);
    }
    out += "</svg>";
    return out;
}

std::string draw_measured_shape(const json::Value& props) {
    double w = prop_f64(props, "width").value_or(1);
    std::optional<double> h = prop_f64(props, "height");
    std::string_view unit = prop_str(props, "unit").value_or("cm");
    bool show_vertices = prop_bool(props, "showVertices").value_or(false);
    std::optional<std::string_view> axis = prop_str(props, "axis");
    // Without a height the width is used twice, which makes the shape a square and also gives the
    // left-hand measure its text.
    double t = h.value_or(w);
    // fmax: a side of 0 without height gives 0 × inf = NaN, which must not win over 40.
    double k = 130 / std::fmax(w, t);
    // The floor of 40 keeps a thin side visible at the price of true proportions: 10 by 1 gives k
    // = 13 and sides of 130 and 40 instead of 13. 6 by 4 gives 130 and about 86.7.
    double dw = std::fmax(w * k, 40);
    double dh = std::fmax(t * k, 40);
    std::string u(unit);

    // Chosen by whether height is given, not by equal sides: 5 by 5 with a height is still named a
    // rectangle.
    std::string label = h ? "Rectangle de " + format_number(w) + " " + u + " sur " + format_number(*h) + " " + u
                          : "Carr\u00e9 de " + format_number(w) + " " + u + " de c\u00f4t\u00e9";
    std::string out = svg_root(label, fill_numbers("0 0 {} {}", {dw + 90, dh + 60}), format_number(dw + 90));
    out += Tag("rect")
               .a("fill", palette::nuit_10)
               .n("height", dh)
               .a("stroke", ink)
               .a("stroke-width", "2.5")
               .n("width", dw)
               .a("x", "45")
               .a("y", "14")
               .empty();
    if (axis) {
        Tag line("line");
        line.a("stroke", palette::brick).a("stroke-dasharray", "6 4").a("stroke-width", "2");
        // The axis overshoots the rectangle by 10 at both ends. A value other than vertical is
        // drawn as the horizontal axis.
        if (*axis == "vertical") line.n("x1", 45 + dw * 0.5).n("x2", 45 + dw * 0.5).n("y1", 4).n("y2", dh + 24);
        else line.n("x1", 35).n("x2", dw + 55).n("y1", 14 + dh * 0.5).n("y2", 14 + dh * 0.5);
        out += line.empty();
    }
    if (show_vertices) {
        const double corners[4][2] = {{45, 14}, {45 + dw, 14}, {45 + dw, 14 + dh}, {45, 14 + dh}};
        for (const auto& corner : corners)
            out += Tag("circle").n("cx", corner[0]).n("cy", corner[1]).a("fill", palette::teal).a("r", "4").empty();
    }
    out += Tag("path").a("d", "M 59 14 L 59 28 L 45 28").a("fill", "none").a("stroke", ink).a("stroke-width", "1.5").empty();
    out += text_label({.size = 13}, 45 + dw * 0.5, dh + 38).text(format_number(w) + " " + u);
    out +=
        text_label({.central = true, .size = 13, .anchor = "end"}, 38, 14 + dh * 0.5).text(format_number(t) + " " + u);
    out += "</svg>";
    return out;
}

namespace {

struct Point {
    double x, y;
};

// Columns and rows count from 1, hence the minus 0.5: cell 1, 1 covers 26 to 60 by 24 to 58 and
// has its centre at 43, 41. The origin and the 34 must match those in draw_squared_grid. Values
// outside the grid are not clamped.
Point cell_centre(double col, double row) { return {26 + (col - 0.5) * 34, 24 + (row - 0.5) * 34}; }

Point cell_of(const json::Value& v) {
    return cell_centre(prop_f64(v, "col").value_or(1), prop_f64(v, "row").value_or(1));
}

std::string centred_text(Point at, std::string_view fill, double size, std::string_view content) {
    return text_label({.central = true, .fill = fill, .size = size, .weight = "700"}, at.x, at.y).text(content);
}

}  // namespace

// Paints in layers: labels, cells, marks, then the unknown, later ones over earlier ones. The view
// box uses the full counts, the drawing the capped ones. 5 columns by 4 rows give 204 by 168, with
// 26 and 24 before the grid and 8 after it.
std::string draw_squared_grid(const json::Value& props) {
    std::int64_t cols = whole_number(prop_f64(props, "cols").value_or(1));
    std::int64_t rows = whole_number(prop_f64(props, "rows").value_or(1));
    double width = 34 * static_cast<double>(cols) + 34;
    double height = 34 * static_cast<double>(rows) + 32;

    std::string out = svg_root("Quadrillage rep\u00e9r\u00e9 par lettres et par nombres",
                               fill_numbers("0 0 {} {}", {width, height}), format_number(width));
    std::int64_t shown_cols = capped(cols);
    std::int64_t shown_rows = capped(rows);
    constexpr std::string_view letters = "ABCDEFGHIJ";
    for (std::int64_t i = 0; i < shown_cols; ++i) {
        // Letters stop at J: from the eleventh column on the label is empty, and the test keeps
        // substr within its ten letters.
        std::string_view letter = i < 10 ? letters.substr(static_cast<std::size_t>(i), 1) : std::string_view();
        out += text_label({.size = 13, .weight = "600"}, 26 + 34 * (static_cast<double>(i) + 0.5), 16).text(letter);
    }
    for (std::int64_t j = 0; j < shown_rows; ++j) {
        out += text_label({.central = true, .size = 13, .weight = "600"}, 14, 24 + 34 * (static_cast<double>(j) + 0.5))
                   .text(format_int(j + 1));
    }
    // The cells of both capped counts could still reach 10^8: the cells stop at the cap too.
    std::int64_t cells = 0;
    // Both loops test cells: the inner test ends the row, the outer one stops the remaining rows.
    // Cells are spent row by row, so a cut falls at the bottom of the grid.
    for (std::int64_t j = 0; j < shown_rows && cells < max_repeats; ++j) {
        for (std::int64_t i = 0; i < shown_cols && cells < max_repeats; ++i, ++cells) {
            out += Tag("rect")
                       .a("fill", "none")
                       .n("height", 34)
                       .a("stroke", ink)
                       .a("stroke-opacity", "0.55")
                       .a("stroke-width", "1")
                       .n("width", 34)
                       .n("x", 26 + 34 * static_cast<double>(i))
                       .n("y", 24 + 34 * static_cast<double>(j))
                       .empty();
        }
    }
    if (const json::Array* marks = prop_array(props, "marks")) {
        for (const json::Value& mark : *marks) {
            Point at = cell_of(mark);
            out += "<g>";
            out += Tag("circle").n("cx", at.x).n("cy", at.y).a("fill", palette::teal).a("r", "11").empty();
            if (auto label = prop_str(mark, "label")) out += centred_text(at, palette::white, 12, *label);
            out += "</g>";
        }
    }
    const json::Value* unknown = prop(props, "unknownAt");
    // Absent and null both mean no unknown; another value counts, with missing coordinates taken
    // as 1. Drawn last and with radius 12 against 11, it covers a mark in the same cell.
    if (unknown && !unknown->is_null()) {
        Point at = cell_of(*unknown);
        out += "<g>";
        out += Tag("circle").n("cx", at.x).n("cy", at.y).a("fill", palette::gold).a("r", "12").empty();
        out += centred_text(at, palette::nuit, 16, "?");
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

namespace {

std::string solid_label(std::string_view kind) {
    if (kind == "cube") return "Cube";
    if (kind == "cuboid") return "Pav\u00e9 droit";
    if (kind == "cylinder") return "Cylindre";
    if (kind == "cone") return "C\u00f4ne";
    if (kind == "sphere") return "Boule";
    return "Pyramide";
}

// Hidden edges: dashed and faint.
Tag& hidden(Tag& tag) {
    // Takes a reference that a temporary cannot bind to, so callers name the tag and add its
    // geometry first; the returned reference lets them finish with empty().
    return tag.a("stroke", ink).a("stroke-dasharray", "5 4").a("stroke-opacity", "0.6").a("stroke-width", "1.5");
}

std::string solid_path(std::string_view d, std::string_view fill) {
    return Tag("path").a("d", d).a("fill", fill).a("stroke", ink).a("stroke-width", "2.5").empty();
}

std::string solid_ellipse(std::string_view cy, std::string_view fill, std::string_view rx, std::string_view ry) {
    return Tag("ellipse")
        .a("cx", "88")
        .a("cy", cy)
        .a("fill", fill)
        .a("rx", rx)
        .a("ry", ry)
        .a("stroke", ink)
        .a("stroke-width", "2.5")
        .empty();
}

std::string hidden_ellipse(std::string_view cy, std::string_view rx, std::string_view ry) {
    Tag tag("ellipse");
    tag.a("cx", "88").a("cy", cy).a("fill", "none").a("rx", rx).a("ry", ry);
    return hidden(tag).empty();
}

}  // namespace

// The solids share a 176 square view and are built from overlapping pieces, so a later piece is
// painted over earlier ones.
std::string draw_solid(const json::Value& props) {
    std::string_view kind = prop_str(props, "kind").value_or("cube");
    std::string out = svg_root(solid_label(kind), "0 0 176 176", "176");
    out += "<g>";
    if (kind == "cube" || kind == "cuboid") {
        double w = kind == "cuboid" ? 118 : 82;
        Tag edges("path");
        // The back face is the front one shifted by 30 right and 30 up. These three edges meet at
        // 48, 98, its lower left corner. A cube's w of 82 equals the height; a cuboid is wider.
        edges.a("d", fill_numbers("M {} {} L {} {} M {} {} L {} {} L {} {}", {48, 98, w + 48, 98, 48, 16, 48, 98, 18, 128}))
            .a("fill", "none");
        out += hidden(edges).empty();
        out += Tag("rect")
                   .a("fill", palette::nuit_10)
                   .n("height", 82)
                   .a("stroke", ink)
                   .a("stroke-width", "2.5")
                   .n("width", w)
                   .n("x", 18)
                   .n("y", 46)
                   .empty();
        constexpr std::string_view face = "M {} {} L {} {} L {} {} L {} {} Z";
        out += solid_path(fill_numbers(face, {18, 46, 48, 16, w + 48, 16, w + 18, 46}), palette::gold_22);
        out += solid_path(fill_numbers(face, {w + 18, 46, w + 48, 16, w + 48, 98, w + 18, 128}), palette::nuit_06);
    } else if (kind == "pyramid") {
        out += solid_path("M 28 128 L 88 148 L 148 128 L 88 112 Z", palette::gold_22);
        // Left open without Z: the fill closes by itself, but no stroke runs straight across the
        // base from 28 to 148.
        out += solid_path("M 28 128 L 88 24 L 148 128", palette::nuit_10);
        Tag edges("path");
        edges.a("d", "M 88 148 L 88 24 M 88 112 L 88 24").a("fill", "none");
        out += hidden(edges).empty();
    } else if (kind == "sphere") {
        out += Tag("circle")
                   .a("cx", "88")
                   .a("cy", "88")
                   .a("fill", palette::nuit_10)
                   .a("r", "62")
                   .a("stroke", ink)
                   .a("stroke-width", "2.5")
                   .empty();
        out += hidden_ellipse("88", "62", "20");
    } else if (kind == "cone") {
        out += solid_path("M 88 20 L 148 132 L 28 132 Z", palette::nuit_10);
        out += solid_ellipse("132", palette::gold_20, "60", "18");
    } else {
        // Sides and front rim in one stroke: going from 30 to 146 with sweep flag 0, the arc
        // bulges downwards. The top stays open for the ellipse at 40, and the dashed ellipse at
        // 130 completes the back of the base. 58 is half of 116, so the rims meet the sides.
        out += solid_path("M 30 40 L 30 130 A 58 18 0 0 0 146 130 L 146 40", palette::nuit_10);
        out += hidden_ellipse("130", "58", "18");
        out += solid_ellipse("40", palette::gold_22, "58", "18");
    }
    out += "</g></svg>";
    return out;
}

}  // namespace vorla
