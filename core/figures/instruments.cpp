// Clock, compass rose, balance, thermometer and unit ladder.

#include <cmath>
#include <numbers>

#include "core/engine/numbers.h"
#include "core/figures/render.h"
#include "core/json/props.h"

namespace vorla {

namespace {

constexpr double pi = std::numbers::pi;
using palette::ink;

// angle is in degrees clockwise from 12 o'clock. The 90 taken off moves the zero direction from
// the right to the top: 90 gives theta 0 and a hand ending at 88 + length, 88.
std::string clock_hand(double angle, double length, std::string_view width, std::string_view colour) {
    double theta = ((angle - 90) * pi) / 180;
    return Tag("line")
        .a("stroke", colour)
        .a("stroke-linecap", "round")
        .a("stroke-width", width)
        .a("x1", "88")
        .n("x2", std::cos(theta) * length + 88)
        .a("y1", "88")
        .n("y2", std::sin(theta) * length + 88)
        .empty();
}

// The rim, the sixty marks and the four numerals: the same on every clock, so made once (most of
// a clock's time went into writing the marks' 240 coordinates).
const std::string& clock_dial() {
    // The lambda runs on the first call, and the language makes concurrent first calls wait for
    // it. The string then lives until the program ends, so the returned reference stays valid.
    static const std::string dial = [] {
        std::string out = Tag("circle")
                              .a("cx", "88")
                              .a("cy", "88")
                              .a("fill", "none")
                              .a("r", "80")
                              .a("stroke", ink)
                              .a("stroke-width", "3")
                              .empty();
        for (int i = 0; i < 60; ++i) {
            bool major = i % 5 == 0;
            // Six degrees a mark, from the top: i = 15 gives 0, the right-hand side. Marks end at
            // 76, inside the rim at 80, and every fifth one starts at 66 instead of 72.
            double theta = (static_cast<double>(6 * i - 90) * pi) / 180;
            double inner = major ? 66 : 72;
            out += Tag("line")
                       .a("stroke", ink)
                       .a("stroke-opacity", major ? "1" : "0.4")
                       .a("stroke-width", major ? "2.5" : "1")
                       .n("x1", std::cos(theta) * inner + 88)
                       .n("x2", std::cos(theta) * 76 + 88)
                       .n("y1", std::sin(theta) * inner + 88)
                       .n("y2", std::sin(theta) * 76 + 88)
                       .empty();
        }
        for (int n : {12, 3, 6, 9}) {
            double phi = (static_cast<double>((n % 12) * 30 - 90) * pi) / 180;
            out += text_label({.central = true, .size = 18, .weight = "600"}, std::cos(phi) * 52 + 88,
                              std::sin(phi) * 52 + 88)
                       .text(format_int(n));
        }
        return out;
    }();
    return dial;
}

}  // namespace

// Copies the shared dial and lays the hands over it, minute hand first, then the hour hand, with
// the hub hiding the point where both start. The title keeps the hours as given, so 15 is
// announced as 15.
std::string draw_clock(const json::Value& props) {
    double hours = prop_f64(props, "hours").value_or(0);
    double minutes = prop_f64(props, "minutes").value_or(0);

    std::string out = svg_root("Horloge indiquant " + format_number(hours) + " heures " + format_number(minutes),
                               "0 0 176 176", "176");
    out += clock_dial();
    out += clock_hand((minutes / 60) * 360, 62, "3", palette::teal);
    // The hour hand creeps with the minutes, half a degree for each. 15 hours 30 gives fmod 3,
    // thus 90 degrees, plus 30 * 0.5 = 15, in all 105; the minute hand then stands at 180.
    out += clock_hand(30 * (minutes / 60) + (std::fmod(hours, 12) / 12) * 360, 40, "5", ink);
    out += Tag("circle").a("cx", "88").a("cy", "88").a("fill", palette::brick).a("r", "5").empty();
    out += "</svg>";
    return out;
}

std::string draw_compass(const json::Value& props) {
    double size = prop_f64(props, "size").value_or(140);
    double c = 0.5 * size;
    double r = 0.38 * size;
    double k = 0.95 * r;

    std::string out = svg_root("Rose des vents", fill_numbers("0 0 {} {}", {size, size}), format_number(size));
    out += Tag("circle")
               .n("cx", c)
               .n("cy", c)
               .a("fill", palette::card)
               .n("r", r)
               .a("stroke", ink)
               .a("stroke-width", "2")
               .empty();
    for (int d : {45, 135, 225, 315}) {
        double theta = (static_cast<double>(d) * pi) / 180;
        out += Tag("line")
                   .a("opacity", "0.35")
                   .a("stroke", ink)
                   .a("stroke-width", "1")
                   .n("x1", c)
                   .n("x2", std::cos(theta) * r + c)
                   .n("y1", c)
                   .n("y2", std::sin(theta) * r + c)
                   .empty();
    }
    auto needle = [&](std::string_view fill, std::string points, std::string_view stroke) {
        return Tag("polygon").a("fill", fill).a("points", points).a("stroke", stroke).a("stroke-width", "1").empty();
    };
    out += needle(palette::gold, fill_numbers("{},{} {},{} {},{}", {c, c - k, c - 7, c, c + 7, c}), palette::nuit);
    out += needle(palette::nuit_30, fill_numbers("{},{} {},{} {},{}", {c, k + c, c - 7, c, c + 7, c}), ink);
    // West and east share one rhombus reaching 6 above and below the centre, whereas north and
    // south are separate triangles, 14 wide at the base, so that each has its own colours.
    out += needle(palette::nuit_15, fill_numbers("{},{} {},{} {},{} {},{}", {c - k, c, c, c - 6, k + c, c, c, c + 6}),
                  ink);
    out += text_label({.fill = palette::gold, .size = 0.12 * size, .weight = "800"}, c, (c - r) - 2).text("N");
    out += text_label({.size = 0.1 * size, .weight = "700"}, c, (r + c) + 0.11 * size).text("S");
    // O is the French letter for west. The end and start anchors make both side letters grow away
    // from the rim, and 0.035 * size lowers their baseline so that they sit about level with the
    // centre.
    out += text_label({.size = 0.1 * size, .weight = "700", .anchor = "end"}, (c - r) - 4, 0.035 * size + c).text("O");
    out +=
        text_label({.size = 0.1 * size, .weight = "700", .anchor = "start"}, (r + c) + 4, 0.035 * size + c).text("E");
    out += "</svg>";
    return out;
}

namespace {

std::string balance_pan(double x, double y, std::string_view label) {
    std::string out = "<g>";
    out += Tag("line").a("stroke", ink).a("stroke-width", "1.5").n("x1", x).n("x2", x).n("y1", y).n("y2", 26 + y).empty();
    out += Tag("path")
               .a("d", fill_numbers("M {} {} L {} {} L {} {} L {} {} Z",
                                    {x - 34, 26 + y, 34 + x, 26 + y, 24 + x, 44 + y, x - 24, 44 + y}))
               .a("fill", palette::gold)
               .a("fill-opacity", "0.25")
               .a("stroke", ink)
               .a("stroke-width", "2")
               .empty();
    out += text_label({.size = 13, .weight = "600"}, x, y + 18).text(label);
    out += "</g>";
    return out;
}

std::string thick_line(std::string_view x1, std::string_view x2, std::string_view y1, std::string_view y2) {
    return Tag("line").a("stroke", ink).a("stroke-width", "3").a("x1", x1).a("x2", x2).a("y1", y1).a("y2", y2).empty();
}

}  // namespace

std::string draw_balance(const json::Value& props) {
    std::string_view left = prop_str(props, "left").value_or("");
    std::string_view right = prop_str(props, "right").value_or("");
    std::string_view tilt = prop_str(props, "tilt").value_or("even");
    // y grows downwards, so the lower side gets the larger value: left puts the ends at 72 and 48,
    // and a value other than left or right keeps both at 60. The two shifts are opposite, so the
    // beam passes through 120, 60 whatever the tilt.
    double d = tilt == "left" ? 12 : tilt == "right" ? -12 : 0;
    double y_left = d + 60;
    double y_right = 60 - d;

    std::string out = svg_root("Balance : " + std::string(left) + " et " + std::string(right), "0 0 240 150", "240");
    out += thick_line("50", "190", format_number(y_left), format_number(y_right));
    out += Tag("path").a("d", "M 120 56 L 106 128 L 134 128 Z").a("fill", ink).a("fill-opacity", "0.15").empty();
    out += thick_line("120", "120", "56", "128");
    out += thick_line("94", "146", "130", "130");
    out += balance_pan(50, y_left, left);
    out += balance_pan(190, y_right, right);
    out += "</svg>";
    return out;
}

namespace {

// Maps temperatures to heights in the tube. span is passed in because it may differ from max -
// min, and it must not be 0.
struct Scale {
    double min, max, span;
    double y(double v) const {
        // Values off the scale stay at its ends, 168 for min and 18 for max. On a scale from -10
        // to 40, 20 lies 30 of 50 up: 168 - 90 = 78.
        double w = std::fmax(std::fmin(v, max), min);
        return 168 - 150 * ((w - min) / span);
    }
};

}  // namespace

// Draws the column at the true temperature even when unknown is set; that flag replaces the
// written value and the title, so that neither text gives the reading away.
std::string draw_thermometer(const json::Value& props) {
    double celsius = prop_f64(props, "celsius").value_or(0);
    double min = prop_f64(props, "min").value_or(-10);
    double max = prop_f64(props, "max").value_or(40);
    bool unknown = prop_bool(props, "unknown").value_or(false);
    double span = max - min;
    // min equal to max would divide by 0 in Scale::y. With 1, the column and the single tick both
    // fall at the bottom, 168.
    if (span == 0) span = 1;
    // A span of 30 steps by 5 and shows 7 ticks; one of 50 steps by 10 and shows 6. The top of the
    // scale gets a tick when span is a multiple of step: -10 to 37 stops at 30.
    double step = span > 30 ? 10 : 5;
    Scale scale{min, max, span};
    // An infinite span asks for endless ticks: the count saturates, then the cap holds.
    std::int64_t ticks = capped(whole_count(std::floor(span / step) + 1));
    double yc = scale.y(celsius);

    std::string label = unknown ? "Thermom\u00e8tre : lire la temp\u00e9rature indiqu\u00e9e"
                                : "Thermom\u00e8tre indiquant " + format_number(celsius) + " degr\u00e9s";
    std::string out = svg_root(label, "0 0 130 212", "130");
    for (std::int64_t i = 0; i < ticks; ++i) {
        double v = static_cast<double>(i) * step + min;
        double y = scale.y(v);
        out += "<g>";
        out += Tag("line")
                   .a("stroke", ink)
                   .a("stroke-width", v == 0 ? "2" : "1")
                   .a("x1", "42")
                   .a("x2", "54")
                   .n("y1", y)
                   .n("y2", y)
                   .empty();
        out += text_label({.central = true, .size = 12, .anchor = "end"}, 38, y).text(format_number_minus(v));
        out += "</g>";
    }
    out += Tag("rect")
               .a("fill", "none")
               .n("height", 160)
               .a("rx", "9")
               .a("stroke", ink)
               .a("stroke-width", "2")
               .a("width", "18")
               .a("x", "56")
               .n("y", 10)
               .empty();
    // Runs from the reading down to 168, where the bulb drawn next covers its foot. At the bottom
    // of the scale the height would be 0, and the minimum of 2 keeps a sliver.
    out += Tag("rect")
               .a("fill", palette::brick)
               .n("height", std::fmax(168 - yc, 2))
               .a("width", "10")
               .a("x", "60")
               .n("y", yc)
               .empty();
    out += Tag("circle")
               .a("cx", "65")
               .a("cy", "180")
               .a("fill", palette::brick)
               .a("r", "15")
               .a("stroke", ink)
               .a("stroke-width", "2")
               .empty();
    if (!unknown) {
        out += text_label({.central = true, .size = 14, .weight = "600", .anchor = {}}, 82, yc)
                   .text(format_number_minus(celsius) + " \u00b0C");
    } else {
        out += "<g>";
        out += Tag("circle").a("cx", "98").n("cy", yc).a("fill", palette::gold).a("r", "10").empty();
        out += text_label({.central = true, .fill = palette::nuit, .size = 14, .weight = "700"}, 98, yc).text("?");
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

// Lays the units out in one row of equal boxes, in the order given, with a times-ten sign between
// neighbours. from and to light their boxes and, when both are found and differ, add a line and a
// sentence above.
std::string draw_unit_ladder(const json::Value& props) {
    std::vector<std::string_view> units = array_strings(prop_array(props, "units"));
    std::optional<std::string_view> from = prop_str(props, "from");
    std::optional<std::string_view> to = prop_str(props, "to");
    std::size_t n = units.size();
    // The row leaves 12 on both sides of the 420-wide view. fmax avoids dividing by 0 for an empty
    // list; four units get 99 each.
    double w = 396 / std::fmax(static_cast<double>(n), 1);
    // Returns the first match, so a repeated unit counts at its first place. An absent name and an
    // unlisted one both give nullopt, which then equals no index.
    auto position = [&](std::optional<std::string_view> name) -> std::optional<std::size_t> {
        if (!name) return std::nullopt;
        for (std::size_t i = 0; i < n; ++i)
            if (units[i] == *name) return i;
        return std::nullopt;
    };
    std::optional<std::size_t> fi = position(from);
    std::optional<std::size_t> ti = position(to);

    std::string list;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) list += ", ";
        list += units[i];
    }
    std::string out = svg_root("Escalier des unit\u00e9s : " + list, "0 0 420 124", "420");
    for (std::size_t i = 0; i < n; ++i) {
        bool lit = fi == i || ti == i;
        double x = static_cast<double>(i) * w + 12;
        out += "<g>";
        out += Tag("rect")
                   .a("fill", lit ? palette::ochre_16 : palette::nuit_06)
                   .n("height", 34)
                   .a("rx", "8")
                   .a("stroke", lit ? palette::ochre : palette::nuit_22)
                   .a("stroke-width", lit ? "2" : "1")
                   .n("width", w - 6)
                   .n("x", x)
                   .n("y", 74)
                   .empty();
        out += text_label({.size = 15, .weight = lit ? "700" : "500"}, x + 0.5 * (w - 6), 97).text(units[i]);
        out += "</g>";
    }
    // Written as k + 1 < n because n is unsigned, and for an empty list n - 1 would wrap. The sign
    // stands in the middle of the 6-wide gap between boxes: with four units the first is at 108.
    for (std::size_t k = 0; k + 1 < n; ++k) {
        out += text_label({.size = 11, .opacity = "0.65"}, (static_cast<double>(k + 1) * w + 12) - 3, 126)
                   .text("\u00d710");
    }
    if (fi && ti && *fi != *ti) {
        auto centre = [&](std::size_t i) { return ((static_cast<double>(i) + 0.5) * w + 12) - 3; };
        bool down = *ti > *fi;
        // The smaller index is subtracted from the larger, since an unsigned difference the other
        // way would wrap. The indices differ here, so s is at least 1, and the plural starts at 2.
        std::size_t s = down ? *ti - *fi : *fi - *ti;
        std::string sentence = down ? "on descend de " : "on monte de ";
        sentence += format_int(static_cast<std::int64_t>(s));
        sentence += s >= 2 ? " marches" : " marche";
        sentence += down ? " : \u00d7" : " : \u00f7";
        // 10^s as a text: "1" and s zeros, exact at any length.
        sentence += '1';
        // Going from index 0 to 3 descends 3 steps and multiplies by 1000; going back from 3 to 0
        // climbs 3 steps and divides by 1000.
        sentence.append(s, '0');
        out += "<g>";
        out += Tag("line")
                   .a("stroke", palette::ochre)
                   .a("stroke-linecap", "round")
                   .a("stroke-width", "2.5")
                   .n("x1", centre(*fi))
                   .n("x2", centre(*ti))
                   .a("y1", "54")
                   .a("y2", "54")
                   .empty();
        out += text_label({.size = 13, .weight = "700"}, 210, 34).text(sentence);
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

}  // namespace vorla
