// Solar system, water cycle, world map and map of France: fixed drawings with highlights.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/engine/numbers.h"
#include "core/figures/render.h"
#include "core/json/props.h"

namespace vorla {

namespace {

constexpr double pi = std::numbers::pi;
using palette::ink;

// Orbit and radius are in viewBox units and angle is in degrees. The name is both the label and
// the key that highlight is compared with.
struct Planet {
    std::string_view name, colour;
    double orbit, radius, angle;
};

// Table order is drawing order. The spacing keeps neighbouring discs apart even when lit: Jupiter
// then reaches 90 + 11.5 = 101.5 and Saturne starts at 118 - 10 = 108. Keep such a gap when
// changing an orbit or a radius.
constexpr Planet planets[] = {
    {"Mercure", "#B8AFA5", 26, 2.5, 20},   {"V\u00e9nus", "#E8C87A", 38, 4, 130},
    {"Terre", "#4A9D5C", 52, 4.5, 300},    {"Mars", "#D97757", 66, 3.5, 60},
    {"Jupiter", "#C9A574", 90, 10, 220},   {"Saturne", "#DDC48E", 118, 8.5, 340},
    {"Uranus", "#7FB0E0", 142, 6, 100},    {"Neptune", "#4A6D9B", 164, 6, 200},
};

// The outline is finished path data in the 280 by 220 viewBox of the world map, and x, y place the
// label. Moving a continent means changing both, since neither is computed from the other.
struct Continent {
    std::string_view name, outline;
    double x, y;
};

// The spellings of Antarctique and Océanie are repeated in draw_world_map to choose the smaller
// label, so a name changed here must change there too.
constexpr Continent continents[] = {
    {"Am\u00e9rique du Nord", "M 20 40 Q 55 30 80 45 Q 90 70 65 90 Q 30 95 15 75 Z", 50, 65},
    {"Am\u00e9rique du Sud", "M 55 100 Q 80 100 85 130 Q 78 165 55 175 Q 40 155 45 120 Z", 62, 140},
    {"Europe", "M 105 50 Q 130 42 145 55 Q 140 70 120 78 Q 100 72 105 55 Z", 122, 65},
    {"Afrique", "M 110 85 Q 145 82 155 105 Q 158 140 135 160 Q 108 158 100 130 Q 95 100 110 90 Z", 128, 122},
    {"Asie", "M 155 40 Q 220 30 250 55 Q 260 85 230 95 Q 190 90 165 85 Q 150 70 155 45 Z", 205, 65},
    {"Oc\u00e9anie", "M 220 130 Q 250 128 260 145 Q 258 165 240 168 Q 215 162 218 140 Z", 240, 150},
    {"Antarctique", "M 20 195 Q 130 190 260 195 Q 260 210 130 210 Q 20 210 20 200 Z", 140, 203},
};

// A region is a plain rectangle: x, y is its top left corner in a 200 by 240 viewBox, and its
// label position is worked out from the four numbers.
struct Region {
    std::string_view name;
    double x, y, width, height;
};

// Some rectangles overlap, so order decides which one shows. Hauts-de-France spans x 60 to 115 and
// y 20 to 50, Normandie x 20 to 75 and y 45 to 75, and the later Normandie is painted over the
// shared corner.
constexpr Region regions[] = {
    {"Hauts-de-France", 60, 20, 55, 30},
    {"Normandie", 20, 45, 55, 30},
    {"\u00cele-de-France", 75, 55, 30, 25},
    {"Grand Est", 110, 30, 55, 45},
    {"Bretagne", 5, 75, 50, 30},
    {"Pays de la Loire", 20, 100, 50, 30},
    {"Centre-Val de Loire", 70, 85, 45, 30},
    {"Bourgogne-Franche-Comt\u00e9", 115, 80, 50, 40},
    {"Nouvelle-Aquitaine", 15, 130, 70, 55},
    {"Auvergne-Rh\u00f4ne-Alpes", 90, 115, 65, 55},
    {"Occitanie", 45, 185, 75, 35},
    {"Provence-Alpes-C\u00f4te d'Azur", 125, 170, 55, 40},
    {"Corse", 165, 200, 20, 30},
};

// The key is what highlightRiver is compared with, while the name is only displayed. x, y place
// the name beside the course given by points.
struct River {
    std::string_view key, name, points;
    double x, y;
};

// Keys are lower case without accents, so "rhone" lights the Rhône but "Rhône" does not.
constexpr River rivers[] = {
    {"loire", "Loire", "112,150 92,112 62,104 38,112 16,114", 62, 99},
    {"seine", "Seine", "128,80 100,68 78,60 52,52 30,42", 78, 55},
    {"garonne", "Garonne", "72,214 56,190 40,168 14,148", 52, 179},
    {"rhone", "Rh\u00f4ne", "150,116 124,130 122,158 126,186 128,214", 134, 158},
    {"rhin", "Rhin", "160,28 166,48 168,66 164,78", 172, 52},
};

// Exact byte comparison: case and accents must match the table. Unknown or repeated names in the
// list do no harm, and an empty list lights nothing.
bool named_in(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Only the width comes from the props. svg_root writes no height, so the viewBox keeps the
// proportions at whatever width is asked.
std::string width_text(const json::Value& props, double fallback) {
    return format_number(prop_f64(props, "width").value_or(fallback));
}

}  // namespace

// SVG paints in document order, so the orbits get a loop of their own before the sun and planets.
// With a single loop, a later orbit line would be drawn over earlier discs and labels.
std::string draw_solar_system(const json::Value& props) {
    std::vector<std::string_view> highlight = array_strings(prop_array(props, "highlight"));

    std::string out = svg_root("Syst\u00e8me solaire sch\u00e9matique", "0 0 380 380", width_text(props, 380));
    for (const Planet& p : planets) {
        out += Tag("circle")
                   .n("cx", 190)
                   .n("cy", 190)
                   .a("fill", "none")
                   .a("opacity", "0.2")
                   .n("r", p.orbit)
                   .a("stroke", ink)
                   .a("stroke-dasharray", "2 3")
                   .a("stroke-width", "0.8")
                   .empty();
    }
    out += Tag("circle").n("cx", 190).n("cy", 190).a("fill", palette::sun).a("r", "10").empty();
    out += text_label({.size = 9, .weight = "600"}, 190, 212).text("Soleil");
    for (const Planet& p : planets) {
        bool lit = named_in(highlight, p.name);
        // SVG's y axis points down, so angles turn clockwise from the right. Terre at 300 degrees
        // on orbit 52 lands at about 216, 145, which is up and to the right of the sun.
        double theta = (p.angle * pi) / 180;
        double cx = std::cos(theta) * p.orbit + 190;
        double cy = std::sin(theta) * p.orbit + 190;
        out += "<g>";
        // A lit planet grows by 1.5 units, Mars going from 3.5 to 5, and the label offset below
        // has to use the same enlarged radius.
        out += Tag("circle").n("cx", cx).n("cy", cy).a("fill", p.colour).n("r", lit ? p.radius + 1.5 : p.radius).empty();
        if (lit) {
            // The baseline sits 5 units above the top of the enlarged disc. For Mars, cy is about
            // 247.2, so the text stands at 247.2 - 5 - 5 = 237.2.
            out += text_label({.size = 9, .weight = "700"}, cx, (cy - (p.radius + 1.5)) - 5).text(p.name);
        }
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

// A fixed scene in which only the width can vary. Pieces are appended from back to front: the land
// first, then the sea over it, then the sun, the cloud, the rain and the arrows with their
// captions.
std::string draw_water_cycle(const json::Value& props) {
    double sea_edge = 380 * 0.55;  // 209.00000000000003, written with all its digits

    std::string out = svg_root("Cycle de l'eau", "0 0 380 260", width_text(props, 380));
    // The land runs under the sea across the full width. T mirrors the previous control point 90,
    // 175 about 180, 195, giving 270, 215, so the ground line continues without a kink; moving
    // either point changes the right half as well.
    out += Tag("path")
               .a("d", fill_numbers("M 0 {} L 0 190 Q 90 175 180 195 T {} 200 L {} {} Z", {260, 380, 380, 260}))
               .a("fill", palette::leaf)
               .a("opacity", "0.75")
               .empty();
    // sea_edge fills both the first and the last corner, which keeps the left side of the sea
    // vertical down to the bottom at 260. The seven numbers must stay in the order of the seven
    // places.
    out += Tag("path")
               .a("d", fill_numbers("M {} 195 Q {} 220 {} 210 L {} {} L {} {} Z",
                                    {sea_edge, 266, 380, 380, 260, sea_edge, 260}))
               .a("fill", palette::slate)
               .a("opacity", "0.85")
               .empty();
    out += Tag("circle").a("cx", "40").a("cy", "40").a("fill", palette::sun).a("r", "22").empty();
    // Eight rays, one every 45 degrees, run from 26 to 34 units from the sun's centre, leaving a
    // gap of 4 around its disc of radius 22. For i = 2 the ray points straight down, from 40, 66
    // to 40, 74.
    for (int i = 0; i < 8; ++i) {
        double a = (static_cast<double>(i) * pi) * 0.25;
        out += Tag("line")
                   .a("stroke", palette::sun)
                   .a("stroke-linecap", "round")
                   .a("stroke-width", "2")
                   .n("x1", std::cos(a) * 26 + 40)
                   .n("x2", std::cos(a) * 34 + 40)
                   .n("y1", std::sin(a) * 26 + 40)
                   .n("y2", std::sin(a) * 34 + 40)
                   .empty();
    }
    // Fill and stroke are set once on the group and inherited by the ellipses. open leaves the
    // element unfinished, so the closing tag has to be appended by hand after the loop.
    out += Tag("g").a("fill", palette::card).a("stroke", ink).a("stroke-width", "1.5").open();
    // The wide ellipse comes first so that the two smaller puffs are painted over its outline.
    for (auto [cx, cy, rx, ry] : {std::array{200, 70, 54, 20}, std::array{170, 62, 28, 18}, std::array{230, 62, 30, 18}})
        out += Tag("ellipse").a("cx", format_int(cx)).a("cy", format_int(cy)).a("rx", format_int(rx)).a("ry", format_int(ry)).empty();
    out += "</g>";
    // Each drop slants 4 units to the left, as from 190, 95 to 186, 130. It starts 5 units below
    // the cloud, whose lowest point is 70 + 20 = 90.
    for (int x : {190, 205, 220}) {
        out += Tag("line")
                   .a("stroke", palette::slate)
                   .a("stroke-linecap", "round")
                   .a("stroke-width", "2")
                   .a("x1", format_int(x))
                   .a("x2", format_int(x - 4))
                   .a("y1", "95")
                   .a("y2", "130")
                   .empty();
    }
    // The dashed curve rises from just above the sea at 300, 190 and stops at 240, 85, right under
    // the edge of the cloud. Moving the cloud means moving this end too.
    out += Tag("path")
               .a("d", "M 300 190 C 290 150, 260 110, 240 85")
               .a("fill", "none")
               .a("stroke", palette::violet)
               .a("stroke-dasharray", "3 3")
               .a("stroke-width", "1.5")
               .empty();
    // An empty anchor makes text_label leave out text-anchor, and SVG then starts the text at x.
    // The x values passed below are therefore left edges, not centres.
    auto caption = [](std::string_view fill, double x, double y, std::string_view text) {
        return text_label({.fill = fill, .size = 10, .weight = "600", .anchor = {}}, x, y).text(text);
    };
    out += caption(palette::violet, 264, 140, "\u00e9vaporation");
    out += caption(palette::slate, 175, 135, "pr\u00e9cipitations");
    out += Tag("path")
               .a("d", "M 90 200 Q 130 220 210 210")
               .a("fill", "none")
               .a("stroke", palette::nuit)
               .a("stroke-linecap", "round")
               .a("stroke-width", "2")
               .empty();
    // The tip of the arrowhead repeats the end point of the runoff curve, 210, 210, one unit
    // inside the sea edge at 209. Change both together or the head comes off its line.
    out += Tag("path").a("d", "M 210 210 l -10 -3 l 0 8 z").a("fill", palette::nuit).empty();
    out += caption(ink, 110, 244, "ruissellement");
    out += text_label({.fill = palette::card, .size = 11, .weight = "700", .anchor = {}}, 320, 248).text("mer");
    out += "</svg>";
    return out;
}

// The highlight list and the marker are independent, so either, both or neither may be given. The
// marker is appended last to stay visible over the continents.
std::string draw_world_map(const json::Value& props) {
    std::vector<std::string_view> highlight = array_strings(prop_array(props, "highlight"));
    const json::Value* marker = prop(props, "marker");

    std::string out = svg_root("Carte du monde simplifi\u00e9e", "0 0 280 220", width_text(props, 380));
    // This background fills the whole viewBox, so anything appended before it would be hidden or
    // tinted.
    out += Tag("rect").a("fill", palette::slate_10).a("height", "220").a("rx", "6").a("width", "280").empty();
    for (const Continent& c : continents) {
        bool lit = named_in(highlight, c.name);
        bool small = c.name == "Antarctique" || c.name == "Oc\u00e9anie";
        out += "<g>";
        out += Tag("path")
                   .a("d", c.outline)
                   .a("fill", lit ? palette::gold : palette::leaf)
                   .a("opacity", lit ? "1" : "0.75")
                   .a("stroke", ink)
                   .a("stroke-width", "0.7")
                   .empty();
        out += text_label({.fill = lit ? palette::nuit : palette::card, .size = small ? 6.0 : 7.0, .weight = "700"},
                          c.x, c.y)
                   .text(c.name);
        out += "</g>";
    }
    // A JSON null counts as no marker at all.
    if (marker && !marker->is_null()) {
        // In viewBox units; a marker that is not an object stands at 0, 0.
        double x = prop_f64(*marker, "x").value_or(0);
        double y = prop_f64(*marker, "y").value_or(0);
        out += "<g>";
        // A pale halo of radius 9 goes under the solid dot of radius 3.5, both centred on the same
        // point.
        out += Tag("circle").n("cx", x).n("cy", y).a("fill", palette::clay).a("opacity", "0.25").a("r", "9").empty();
        out += Tag("circle")
                   .n("cx", x)
                   .n("cy", y)
                   .a("fill", palette::clay)
                   .a("r", "3.5")
                   .a("stroke", palette::card)
                   .a("stroke-width", "1")
                   .empty();
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

std::string draw_french_map(const json::Value& props) {
    std::vector<std::string_view> highlight = array_strings(prop_array(props, "highlight"));
    std::optional<std::string_view> asked = prop_str(props, "highlightRiver");
    // The test is whether highlightRiver is present, not whether it names a known river. Asking
    // for one therefore draws the rivers even when the rivers flag is false.
    bool drawn = prop_bool(props, "rivers").value_or(false) || asked;

    std::string out = svg_root(drawn ? "Carte simplifi\u00e9e de la France m\u00e9tropolitaine avec ses grands fleuves"
                                     : "Carte simplifi\u00e9e des r\u00e9gions de France m\u00e9tropolitaine",
                               "0 0 200 240", width_text(props, 340));
    for (const Region& r : regions) {
        bool lit = named_in(highlight, r.name);
        out += "<g>";
        out += Tag("rect")
                   .a("fill", lit ? palette::gold : palette::nuit_08)
                   .n("height", r.height)
                   .a("rx", "4")
                   .a("stroke", ink)
                   .a("stroke-width", "1")
                   .n("width", r.width)
                   .n("x", r.x)
                   .n("y", r.y)
                   .empty();
        if (lit) {
            // Only lit regions are named. The text goes at the middle of the rectangle, 2 units
            // lower because y is a baseline: Bretagne gives 25 + 5 = 30 and 15 + 75 + 2 = 92.
            out += text_label({.size = 6, .weight = "700"}, r.width * 0.5 + r.x, r.height * 0.5 + r.y + 2).text(r.name);
        }
        out += "</g>";
    }
    if (drawn) {
        // A river question fades every other river, even when it names none of them.
        std::string_view faded = asked ? "0.45" : "1";
        // Rivers follow all the regions so that no rectangle covers a course.
        for (const River& r : rivers) {
            // An empty optional equals no key, so without a question every river stays unlit and
            // is drawn at full opacity.
            bool lit = asked == r.key;
            auto course = [&](std::string_view opacity, std::string_view stroke, std::string_view stroke_width) {
                return Tag("polyline")
                    .a("fill", "none")
                    .a("opacity", opacity)
                    .a("points", r.points)
                    .a("stroke", stroke)
                    .a("stroke-linecap", "round")
                    .a("stroke-linejoin", "round")
                    .a("stroke-width", stroke_width)
                    .empty();
            };
            out += "<g>";
            // The wide, faint stroke must come before the narrow one, which then lies on top of it
            // as the core of a glow.
            if (lit) out += course("0.25", palette::clay, "7");
            out += lit ? course("1", palette::clay, "3.5") : course(faded, palette::slate, "2");
            // During a river question no river is named, not even the lit one, as the text would
            // give the answer away.
            if (!asked) {
                out +=
                    text_label({.fill = palette::slate, .size = 6.5, .font_style = "italic", .weight = "700"}, r.x, r.y)
                        .text(r.name);
            }
            out += "</g>";
        }
    }
    out += "</svg>";
    return out;
}

}  // namespace vorla
