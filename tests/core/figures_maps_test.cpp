/*
 * Checks the markup of four illustrations: the solar system, the water cycle, the world map and
 * the map of France. Props go in as JSON text, render or elements_of draws the figure by name, and
 * values, texts and named pick out what a check compares. Those lists follow document order, so an
 * index such as 9 + 2 stands for a fixed place in the drawing. Coordinates are compared as written
 * text, so a change in rounding or in the order of operations makes a test fail.
 */
#include <gtest/gtest.h>

#include "core/core.h"
#include "figures_support.h"

using namespace vorla;
using namespace figtest;

TEST(MapFigures, DefaultsDrawTheWholeFigure) {
    struct Case {
        const char* name;
        const char* label;
        const char* view_box;
        const char* width;
        // Counts each start tag, the root included. The sums follow the drawing: 1 + 13 * 2 is the
        // root plus two elements for each of 13 regions.
        std::size_t elements;
        Texts texts;
    };
    const std::vector<Case> cases = {
        {"SolarSystem", "Système solaire schématique", "0 0 380 380", "380", 1 + 8 + 2 + 16, {"Soleil"}},
        {"WaterCycle", "Cycle de l&#x27;eau", "0 0 380 260", "380", 1 + 3 + 8 + 4 + 3 + 7, {}},
        {"WorldMap", "Carte du monde simplifiée", "0 0 280 220", "380", 1 + 1 + 7 * 3,
         {"Amérique du Nord", "Amérique du Sud", "Europe", "Afrique", "Asie", "Océanie", "Antarctique"}},
        {"FrenchMap", "Carte simplifiée des régions de France métropolitaine", "0 0 200 240", "340", 1 + 13 * 2, {}},
    };
    for (const Case& c : cases) {
        // Props that are null, an array or a string have to give the same defaults as an empty
        // object.
        for (const char* props : {"{}", "null", "[]", "\"x\""}) {
            std::string svg = render(c.name, props);
            // The label as written, escaped, in the root.
            EXPECT_TRUE(svg.starts_with(std::string("<svg aria-label=\"") + c.label + "\"")) << svg;
            auto parsed = figtest::parse_markup(svg);
            // An empty fault also means there is an svg root, so els[0] below exists. A fault ends
            // the whole test here, not just this case.
            ASSERT_EQ(parsed.fault, "") << c.name;
            const auto& els = parsed.elements;
            EXPECT_EQ(els[0]["viewBox"], c.view_box) << c.name;
            EXPECT_EQ(els[0]["width"], c.width) << c.name;
            EXPECT_EQ(els.size(), c.elements) << c.name;
            // The water cycle carries captions even without props, so its empty list in the table
            // is not an expectation; FixedDrawing compares them.
            if (std::string_view(c.name) != "WaterCycle") {
                EXPECT_EQ(texts(els), c.texts) << c.name;
            }
        }
    }
}

TEST(MapFigures, WidthChangesOnlyTheRootWidth) {
    for (const char* name : {"SolarSystem", "WaterCycle", "WorldMap", "FrenchMap"}) {
        // Zero and negative widths are passed through without clamping.
        for (const char* width : {"190", "0", "-5", "0.30000000000000004", "1e21"}) {
            auto els = elements_of(name, std::string(R"({"width":)") + width + "}");
            // Numbers are written without an exponent, so 1e21 comes back as a 1 followed by 21
            // zeros. The other widths are already spelled the way they come out.
            std::string written = std::string(width) == "1e21" ? "1000000000000000000000" : width;
            EXPECT_EQ(els[0]["width"], written) << name;
            std::string plain = render(name, "{}");
            std::string wide = render(name, std::string(R"({"width":)") + width + "}");
            // The first '>' ends the root start tag. What follows has to be the same byte for
            // byte, so no shape moves when the width changes.
            EXPECT_EQ(wide.substr(wide.find('>')), plain.substr(plain.find('>'))) << name;
        }
    }
}

TEST(SolarSystem, HighlightEnlargesAndLabelsExactNames) {
    auto els = elements_of("SolarSystem", R"({"highlight":["Terre",3,"Pluton","mars","Vénus"]})");
    // The element list needs a variable of its own: named() returns pointers into it, and its
    // overload for temporaries is deleted.
    auto planets = named(els, "circle");
    // Eight orbits come first, then the sun at index 8, then the eight planets from index 9. The
    // count is asserted because the checks below index into the list.
    ASSERT_EQ(planets.size(), 17u);
    EXPECT_EQ((*planets[9 + 2])["r"], "6");    // Terre 4.5 + 1.5
    EXPECT_EQ((*planets[9 + 1])["r"], "5.5");  // Vénus, accent included
    EXPECT_EQ((*planets[9 + 3])["r"], "3.5");  // "mars" in lower case matches nothing
    // Labels follow the drawing order, not the order of the highlight list: Terre is asked for
    // first but Vénus is drawn before it. The number, the unknown name and the lower-case name add
    // no label.
    EXPECT_EQ(texts(els), (Texts{"Soleil", "Vénus", "Terre"}));
    // Terre at 300°: cos and sin of the platform, written with all digits.
    EXPECT_EQ((*planets[9 + 2])["cx"], "216");
    // With the centre at 190 and an orbit of 52, x is 190 + 52 × 0.5 = 216 and y is 190 − 52 ×
    // 0.866, about 144.97. SVG's y grows downwards, so 300° lies above the centre.
    EXPECT_EQ((*planets[9 + 2])["cy"], "144.9666790032092");
    auto terre = std::find_if(els.begin(), els.end(), [](const auto& e) { return e.text == "Terre"; });
    // The label's offset uses the enlarged radius of 6. With the plain 4.5 it would sit at about
    // 135.47 instead.
    EXPECT_EQ((*terre)["x"] + " " + (*terre)["y"], "216 133.9666790032092");  // (cy − 6) − 5
    EXPECT_EQ(values(els, "circle", "fill")[8], "#F5B342");
}

TEST(WaterCycle, FixedDrawing) {
    auto els = elements_of("WaterCycle", "{}");
    auto paths = values(els, "path", "d");
    ASSERT_EQ(paths.size(), 5u);
    EXPECT_EQ(paths[0], "M 0 260 L 0 190 Q 90 175 180 195 T 380 200 L 380 260 Z");
    // The sea's edge 380 × 0.55 keeps its last digit.
    EXPECT_EQ(paths[1], "M 209.00000000000003 195 Q 266 220 380 210 L 380 260 L 209.00000000000003 260 Z");
    auto rays = named(els, "line");
    // The list holds all line elements, not only the sun's rays; entry 8 below is a slanted stroke
    // running from 190 to 186.
    ASSERT_EQ(rays.size(), 11u);
    EXPECT_EQ((*rays[0])["x1"] + " " + (*rays[0])["x2"] + " " + (*rays[0])["y1"], "66 74 40");
    // Not quite 40: the sine of a half turn is not exactly 0 in a double, and the tiny rest
    // survives the addition.
    EXPECT_EQ((*rays[4])["y2"], "40.00000000000001");
    EXPECT_EQ((*rays[8])["x1"] + " " + (*rays[8])["x2"], "190 186");
    EXPECT_EQ(texts(els), (Texts{"évaporation", "précipitations", "ruissellement", "mer"}));
    auto clouds = std::find_if(els.begin(), els.end(), [](const auto& e) { return e.name == "g"; });
    // Fill and stroke sit on the group, so shapes inside it inherit them unless they set their
    // own.
    EXPECT_EQ((*clouds)["fill"] + "|" + (*clouds)["stroke"] + "|" + (*clouds)["stroke-width"], "var(--card)|currentColor|1.5");
    EXPECT_EQ(values(els, "ellipse", "rx"), (Texts{"54", "28", "30"}));
}

TEST(WorldMap, HighlightsLabelsAndMarker) {
    auto els = elements_of("WorldMap", R"({"highlight":["Europe","Océanie","europe",1]})");
    // Entries follow the continent order of the defaults table, so Europe is index 2 and Océanie
    // index 5. The lower-case name and the number change nothing.
    EXPECT_EQ(values(els, "path", "fill"), (Texts{"#4A9D5C", "#4A9D5C", "#E8C87A", "#4A9D5C", "#4A9D5C", "#E8C87A", "#4A9D5C"}));
    EXPECT_EQ(values(els, "path", "opacity"), (Texts{"0.75", "0.75", "1", "0.75", "0.75", "1", "0.75"}));
    // The label colour switches together with the fill: dark text on the pale highlight, card
    // colour elsewhere.
    EXPECT_EQ(values(els, "text", "fill"),
              (Texts{"var(--card)", "var(--card)", "#1D3A57", "var(--card)", "var(--card)", "#1D3A57", "var(--card)"}));
    // Antarctique and Océanie are written smaller, highlighted or not.
    EXPECT_EQ(values(els, "text", "font-size"), (Texts{"7", "7", "7", "7", "7", "6", "6"}));
    EXPECT_EQ(values(els, "text", "x")[3] + "," + values(els, "text", "y")[3], "128,122");

    struct Case {
        const char* marker;
        Texts cx, cy;
    };
    // Only null leaves the marker out; false or 3 still draws one. A coordinate that is missing or
    // not a number becomes 0, even the string "120". Each list has two entries because a marker is
    // two circles, a halo and a dot.
    const std::vector<Case> cases = {
        {"null", {}, {}},
        {"{}", {"0", "0"}, {"0", "0"}},
        {R"({"x":120.5,"y":60})", {"120.5", "120.5"}, {"60", "60"}},
        {R"({"x":"120","y":[1]})", {"0", "0"}, {"0", "0"}},
        {"3", {"0", "0"}, {"0", "0"}},
        {"false", {"0", "0"}, {"0", "0"}},
    };
    for (const Case& c : cases) {
        auto marked = elements_of("WorldMap", std::string(R"({"marker":)") + c.marker + "}");
        EXPECT_EQ(values(marked, "circle", "cx"), c.cx) << c.marker;
        EXPECT_EQ(values(marked, "circle", "cy"), c.cy) << c.marker;
    }
    // The plain map ends in the six bytes of "</svg>", so cutting at its size minus 6 leaves just
    // what the marker added, plus the end tag. The last literal uses the delimiter x because
    // var(--card)" contains the sequence that would end an ordinary raw string.
    EXPECT_EQ(render("WorldMap", R"({"marker":{"x":120.5,"y":60}})").substr(render("WorldMap", "{}").size() - 6),
              R"(<g><circle cx="120.5" cy="60" fill="#D97757" opacity="0.25" r="9"></circle>)"
              R"x(<circle cx="120.5" cy="60" fill="#D97757" r="3.5" stroke="var(--card)" stroke-width="1"></circle></g></svg>)x");
}

TEST(FrenchMap, RegionsAndRivers) {
    auto corse = elements_of("FrenchMap", R"({"highlight":["Corse","Île-de-France","ile-de-france"]})");
    // Map order again: Corse is listed first in the props but drawn last, as region 12.
    EXPECT_EQ(texts(corse), (Texts{"Île-de-France", "Corse"}));
    auto labels = named(corse, "text");
    EXPECT_EQ((*labels[1])["x"] + " " + (*labels[1])["y"], "175 217");
    EXPECT_EQ((*labels[0])["x"] + " " + (*labels[0])["y"], "90 69.5");
    EXPECT_EQ(values(corse, "rect", "fill")[12], "#E8C87A");
    EXPECT_EQ(values(corse, "rect", "fill")[0], "rgba(29,58,87,0.08)");

    struct Case {
        const char* props;
        bool drawn;
        Texts opacity;  // of the five river courses, halos left out
        Texts stroke_width;
        std::size_t halos;
        Texts names;
    };
    const Texts plain_width = {"2", "2", "2", "2", "2"};
    const Texts faded = {"0.45", "0.45", "0.45", "0.45", "0.45"};
    // Rivers appear when rivers is true or highlightRiver is a string, even an unknown one, which
    // leaves all five courses faded. Keys are lower case without accents, so "rhone" matches and
    // "Loire" does not. Names are written for rivers true but not for a highlight alone. Wrong
    // types, such as 1 and 3, count as absent.
    const std::vector<Case> cases = {
        {R"({"rivers":false,"highlightRiver":"loire"})", true, {"1", "0.45", "0.45", "0.45", "0.45"},
         {"3.5", "2", "2", "2", "2"}, 1, {}},
        {R"({"highlightRiver":"rhone"})", true, {"0.45", "0.45", "0.45", "1", "0.45"}, {"2", "2", "2", "3.5", "2"}, 1, {}},
        {R"({"highlightRiver":"somme"})", true, faded, plain_width, 0, {}},
        {R"({"highlightRiver":"Loire"})", true, faded, plain_width, 0, {}},
        {R"({"rivers":true})", true, {"1", "1", "1", "1", "1"}, plain_width, 0, {"Loire", "Seine", "Garonne", "Rhône", "Rhin"}},
        {R"({"rivers":1,"highlightRiver":3})", false, {}, {}, 0, {}},
        {R"({"rivers":false})", false, {}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        auto els = elements_of("FrenchMap", c.props);
        EXPECT_EQ(els[0]["aria-label"], c.drawn ? "Carte simplifiée de la France métropolitaine avec ses grands fleuves"
                                                : "Carte simplifiée des régions de France métropolitaine")
            << c.props;
        Texts opacity, width;
        std::size_t halos = 0;
        for (const auto* p : named(els, "polyline")) {
            // Width 7 tells a halo from a course, whose width is 2 or 3.5.
            if ((*p)["stroke-width"] == "7") {
                ++halos;
                EXPECT_EQ((*p)["opacity"] + (*p)["stroke"], "0.25#D97757");
                continue;
            }
            opacity.push_back((*p)["opacity"]);
            width.push_back((*p)["stroke-width"]);
        }
        EXPECT_EQ(opacity, c.opacity) << c.props;
        EXPECT_EQ(width, c.stroke_width) << c.props;
        EXPECT_EQ(halos, c.halos) << c.props;
        EXPECT_EQ(texts(els), c.names) << c.props;
    }
    auto loire = elements_of("FrenchMap", R"({"highlightRiver":"loire"})");
    // The halo is entry 0, written before its course so that the river is painted over it. Entry 1
    // is therefore the Loire and entry 2 the Seine.
    auto course = named(loire, "polyline");
    EXPECT_EQ((*course[1])["points"], "112,150 92,112 62,104 38,112 16,114");
    EXPECT_EQ((*course[1])["stroke"], "#D97757");
    EXPECT_EQ((*course[2])["stroke"], "#4A6D9B");
    const auto rivers_map = elements_of("FrenchMap", R"({"rivers":true})");
    auto named_rivers = named(rivers_map, "text");
    EXPECT_EQ((*named_rivers[3])["x"] + " " + (*named_rivers[3])["y"] + " " + (*named_rivers[3])["font-style"], "134 158 italic");
}
