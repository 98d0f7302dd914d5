/*
 * Checks shape figures in two ways. Tables of props with expected attributes and full SVG strings
 * pin the drawn output, including the last digits of computed coordinates. For polygons the drawn
 * points are also read back into numbers, and side lengths and corner angles are measured on them,
 * so a shape is judged by its geometry and not only by its literals. Missing props, props of the
 * wrong type and odd ranges sit in the same tables, because each must still give a defined
 * drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "figures_support.h"

using namespace vorla;
using figtest::elements_of;
using figtest::render;
using figtest::Texts;
using figtest::texts;
using figtest::values;

TEST(FractionDisc, DefaultsDrawOneEmptySliceAndTheLabel) {
    // The radius is 0.42 × 140 = 58.8. The single slice ends at x 69.99999999999999 and not at 70:
    // SVG leaves out an arc whose two ends coincide, so this rounding gap, with the large-arc
    // flag, is what lets it run all the way round. The strings marked R"x( hold a parenthesis
    // followed by a quote, which would end a plain R"( string early.
    EXPECT_EQ(render("FractionDisc", "null"),
              R"(<svg aria-label="Fraction 0 sur 1" class="text-nuit dark:text-ciel" role="img" viewBox="0 0 140 140" width="140">)"
              R"x(<circle cx="70" cy="70" fill="var(--card)" r="58.8" stroke="currentColor" stroke-width="2"></circle>)x"
              R"(<path d="M 70 70 L 70 11.200000000000003 A 58.8 58.8 0 1 1 69.99999999999999 11.200000000000003 Z" fill="transparent" stroke="currentColor" stroke-width="1"></path>)"
              R"x(<g transform="translate(106, 116)">)x"
              R"(<text fill="currentColor" font-size="18.2" font-weight="700" text-anchor="middle">0</text>)"
              R"(<line stroke="currentColor" stroke-width="1.5" x1="-10" x2="10" y1="2" y2="2"></line>)"
              R"(<text dy="1em" fill="currentColor" font-size="18.2" font-weight="700" text-anchor="middle" y="4">1</text>)"
              R"(</g></svg>)");
}

TEST(FractionDisc, SlicesFillsAndLabel) {
    struct Case {
        const char* props;
        Texts fills;
        bool label;
    };
    // Slice i is coloured while i is below filled, so 2.5 colours slices 0, 1 and 2. The slice
    // count is cut to a whole number (2.9 gives 2), and zero or less gives none. showLabel must be
    // a real boolean: "no" is a string and leaves the default, true.
    const std::vector<Case> cases = {
        {R"({"parts":4,"filled":2.5})", {"#E8C87A", "#E8C87A", "#E8C87A", "transparent"}, true},
        {R"({"parts":0,"filled":1})", {}, true},
        {R"({"parts":-3})", {}, true},
        {R"({"parts":2.9,"filled":1})", {"#E8C87A", "transparent"}, true},
        {R"({"parts":2,"showLabel":false})", {"transparent", "transparent"}, false},
        {R"({"parts":2,"showLabel":"no"})", {"transparent", "transparent"}, true},
    };
    for (const Case& c : cases) {
        auto els = elements_of("FractionDisc", c.props);
        EXPECT_EQ(values(els, "path", "fill"), c.fills) << c.props;
        EXPECT_EQ(values(els, "g", "transform").size(), c.label ? 1u : 0u) << c.props;
        // The svg and the disc make 2; the label adds its group, two numbers and the fraction bar.
        EXPECT_EQ(els.size(), 2 + c.fills.size() + (c.label ? 4 : 0)) << c.props;
    }
}

TEST(FractionDisc, SliceAnglesDivideByTheFloatParts) {
    // Four quarter slices from the top, clockwise: small arcs only.
    auto quarters = values(elements_of("FractionDisc", R"({"parts":4,"size":100})"), "path", "d");
    ASSERT_EQ(quarters.size(), 4u);
    // Radius 42 around (50, 50): the second quarter runs from the rightmost point to the lowest.
    EXPECT_EQ(quarters[1], "M 50 50 L 92 50 A 42 42 0 0 1 50 92 Z");
    // 4.7 parts: four slices whose angles use 4.7, so the last one stops short of the top.
    auto parts = values(elements_of("FractionDisc", R"({"parts":4.7,"size":100})"), "path", "d");
    // Each slice spans 360 / 4.7, about 76.6 degrees, so four of them cover about 306 and leave a
    // gap.
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(elements_of("FractionDisc", R"({"parts":4.7})")[0]["aria-label"], "Fraction 0 sur 4.7");
    // One slice over half the disc takes the large arc.
    auto half = values(elements_of("FractionDisc", R"({"parts":1.5,"size":100})"), "path", "d");
    // 1.5 parts give one whole slice of 360 / 1.5 = 240 degrees. Past 180 the large-arc flag must
    // be 1, or the arc would take the short way round.
    ASSERT_EQ(half.size(), 1u);
    EXPECT_NE(half[0].find(" 0 1 1 "), std::string::npos) << half[0];
}

TEST(Polygon, KindsLabelsAndFill) {
    struct Case {
        const char* props;
        const char* label;
        const char* points;  // "" for the circle
    };
    // Without a kind the triangle is drawn. A kind the renderer does not know keeps its name as
    // the label and gets the five-cornered shape. A given label replaces the kind.
    const std::vector<Case> cases = {
        {"{}", "triangle", "50,15.72 90,85 10,85"},
        {R"({"kind":"square"})", "square", "15,15 85,15 85,85 15,85"},
        {R"({"kind":"rectangle","label":"ABCD"})", "ABCD", "10,25 90,25 90,75 10,75"},
        {R"({"kind":"rhombus"})", "rhombus", "50,10 80,50 50,90 20,50"},
        {R"({"kind":"hexagon"})", "hexagon", "25,10 75,10 95,50 75,90 25,90 5,50"},
        {R"({"kind":"heptagone"})", "heptagone", "50,8 92,38 76,88 24,88 8,38"},
        {R"({"kind":"circle"})", "circle", ""},
    };
    for (const Case& c : cases) {
        auto els = elements_of("Polygon", c.props);
        EXPECT_EQ(els[0]["aria-label"], c.label) << c.props;
        if (*c.points) {
            EXPECT_EQ(values(els, "polygon", "points"), Texts{c.points}) << c.props;
        } else {
            EXPECT_EQ(values(els, "circle", "r"), Texts{"40"});
        }
    }
    // Text from props ends up inside attributes, so the quotes in fill must come out as &quot; and
    // stay within the value. An empty label is kept and not replaced by the kind, and size changes
    // the width but not the viewBox.
    EXPECT_EQ(render("Polygon", R"({"kind":"rightTriangle","label":"","fill":"red\" onload=\"x","size":90})"),
              R"(<svg aria-label="" class="text-nuit dark:text-ciel" role="img" viewBox="0 0 100 110" width="90">)"
              R"(<polygon fill="red&quot; onload=&quot;x" points="10,30 10,90 90,90" stroke="currentColor" stroke-linejoin="round" stroke-width="2"></polygon>)"
              R"(<path d="M 10 82 L 18 82 L 18 90" fill="none" stroke="currentColor" stroke-width="1.5"></path>)"
              R"(<text fill="currentColor" font-size="8" font-weight="600" text-anchor="middle" x="50" y="106"></text></svg>)");
}

namespace {

struct Point {
    double x, y;
};

// Draws the kind and reads its corners back in drawing order: the points attribute is split at
// blanks, then each pair at its comma, so "90,85" becomes (90, 85). A kind drawn without a
// polygon, such as the circle, makes at(0) throw.
std::vector<Point> polygon_of(const char* kind) {
    const Texts points = values(elements_of("Polygon", std::string(R"({"kind":")") + kind + "\"}"), "polygon", "points");
    std::vector<Point> out;
    std::istringstream in(points.at(0));
    for (std::string pair; in >> pair;) {
        const std::size_t comma = pair.find(',');
        out.push_back({std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
    }
    return out;
}

// Side i joins corner i to the next one; the modulo closes the shape from the last corner to the
// first.
double side(const std::vector<Point>& p, std::size_t i) {
    const Point& a = p[i];
    const Point& b = p[(i + 1) % p.size()];
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The cosine of the polygon's angle at vertex i: 0 for a right angle.
double corner_cosine(const std::vector<Point>& p, std::size_t i) {
    const Point& v = p[i];
    // The size is added before subtracting 1 because i is unsigned: at corner 0 a plain i - 1
    // would wrap to a huge index. The result is the dot product of the two sides over their
    // lengths, so neighbouring corners must not coincide.
    const Point& a = p[(i + p.size() - 1) % p.size()];
    const Point& b = p[(i + 1) % p.size()];
    return ((a.x - v.x) * (b.x - v.x) + (a.y - v.y) * (b.y - v.y)) /
           (std::hypot(a.x - v.x, a.y - v.y) * std::hypot(b.x - v.x, b.y - v.y));
}

}  // namespace

// Each named kind looks like its name and like no more particular shape: a pupil who names what
// is drawn gives the name the questions expect.
TEST(Polygon, KindsLookLikeTheirNames) {
    const auto triangle = polygon_of("triangle");  // equilateral
    ASSERT_EQ(triangle.size(), 3u);
    // The tip is stored rounded to 15.72, which makes the slanted sides about 79.998 against a
    // base of 80; an exact comparison would fail.
    for (std::size_t i = 1; i < 3; ++i) EXPECT_NEAR(side(triangle, i), side(triangle, 0), 0.01) << i;

    const auto right = polygon_of("rightTriangle");  // right-angled, legs unequal, mark at the right angle
    ASSERT_EQ(right.size(), 3u);
    EXPECT_NEAR(corner_cosine(right, 1), 0, 1e-12);
    // The legs measure 60 and 80. Near-equal legs would make the triangle isosceles as well, a
    // more particular shape.
    EXPECT_GT(std::abs(side(right, 0) - side(right, 1)), 10);
    EXPECT_EQ(values(elements_of("Polygon", R"({"kind":"rightTriangle"})"), "path", "d"),
              Texts{"M " + format_number(right[1].x) + " " + format_number(right[1].y - 8) + " L " +
                    format_number(right[1].x + 8) + " " + format_number(right[1].y - 8) + " L " +
                    format_number(right[1].x + 8) + " " + format_number(right[1].y)});

    const auto rhombus = polygon_of("rhombus");  // four equal sides, no right angle
    ASSERT_EQ(rhombus.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_DOUBLE_EQ(side(rhombus, i), side(rhombus, 0)) << i;
    // The cosines are 0.28 at the sharp corners and -0.28 at the blunt ones, hence the absolute
    // value. Near 0 the rhombus would pass for a square.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_GT(std::abs(corner_cosine(rhombus, i)), 0.2) << i;

    const auto square = polygon_of("square");
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(side(square, i), side(square, 0)) << i;
        EXPECT_NEAR(corner_cosine(square, i), 0, 1e-12) << i;
    }
}

TEST(Angle, MarkArcAndVertexText) {
    struct Case {
        const char* props;
        const char* mark_d;  // the third element's path
        const char* stroke;
        const char* vertex;
        const char* label;
    };
    // The square mark needs an angle less than half a degree from 90, while the text rounds to the
    // nearest degree. At 89.5 the two part: the text reads 90° but the mark is an arc, told here
    // by its stroke. A label replaces the vertex text only; the aria-label keeps the degrees.
    const std::vector<Case> cases = {
        {R"({"degrees":90,"size":100})", "M 64 65 L 64 51 L 50 51", "currentColor", "90°", "Angle de 90 degrés"},
        {R"({"degrees":90.4,"size":100})", "M 64 65 L 64 51 L 50 51", "currentColor", "90°", "Angle de 90 degrés"},
        {R"({"degrees":89.6,"size":100})", "M 64 65 L 64 51 L 50 51", "currentColor", "90°", "Angle de 90 degrés"},
        {R"({"degrees":89.5,"size":100})", nullptr, "#E8C87A", "90°", "Angle de 90 degrés"},
        {R"({"degrees":180,"size":100,"label":"<a>"})", nullptr, "#E8C87A", "&lt;a&gt;", "Angle de 180 degrés"},
    };
    for (const Case& c : cases) {
        auto els = elements_of("Angle", c.props);
        auto paths = figtest::named(els, "path");
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ((*paths[0])["stroke"], c.stroke) << c.props;
        if (c.mark_d) {
            EXPECT_EQ((*paths[0])["d"], c.mark_d) << c.props;
        }
        EXPECT_EQ(texts(els), Texts{c.vertex}) << c.props;
        EXPECT_EQ(els[0]["aria-label"], c.label) << c.props;
    }
    // The large-arc flag (s × 0.14 keeps its last digit), and the rays of a right angle.
    auto reflex = values(elements_of("Angle", R"({"degrees":270,"size":100})"), "path", "d");
    EXPECT_TRUE(reflex[0].starts_with("M 64 65 A 14.000000000000002 14.000000000000002 0 1 0 ")) << reflex[0];
    auto acute = values(elements_of("Angle", R"({"degrees":60,"size":100})"), "path", "d");
    EXPECT_TRUE(acute[0].starts_with("M 64 65 A 14.000000000000002 14.000000000000002 0 0 0 ")) << acute[0];
    auto right = elements_of("Angle", R"({"degrees":90,"size":100})");
    // Both rays are 42 long from the vertex (50, 65): one ends at x 92, the other at y 65 - 42 =
    // 23.
    EXPECT_EQ(values(right, "line", "x2"), (Texts{"92", "50"}));
    EXPECT_EQ(values(right, "line", "y2"), (Texts{"65", "23"}));
    // An empty label leaves out the vertex text.
    EXPECT_TRUE(texts(elements_of("Angle", R"({"label":""})")).empty());
}

TEST(MeasuredShape, ScaleLabelsAndOptions) {
    struct Case {
        const char* props;
        const char* label;
        const char* view_box;
        const char* w;
        const char* h;
        Texts dims;
    };
    // The longer side is scaled to 130 and the other follows: 3 / 6 × 130 = 65. No side falls
    // below 40, so 1 m beside 100 m is drawn at 40 and not at 1.3. A missing height takes the
    // width and makes a square. The viewBox adds 90 to the width and 60 to the height.
    const std::vector<Case> cases = {
        {R"({"width":6,"height":3})", "Rectangle de 6 cm sur 3 cm", "0 0 220 125", "130", "65", {"6 cm", "3 cm"}},
        {R"({"width":10})", "Carré de 10 cm de côté", "0 0 220 190", "130", "130", {"10 cm", "10 cm"}},
        {R"({"width":100,"height":1,"unit":"m"})", "Rectangle de 100 m sur 1 m", "0 0 220 100", "130", "40",
         {"100 m", "1 m"}},
        // 0 × inf is NaN: the minimum side still holds.
        {R"({"width":0})", "Carré de 0 cm de côté", "0 0 130 100", "40", "40", {"0 cm", "0 cm"}},
    };
    for (const Case& c : cases) {
        auto els = elements_of("MeasuredShape", c.props);
        EXPECT_EQ(els[0]["aria-label"], c.label) << c.props;
        EXPECT_EQ(els[0]["viewBox"], c.view_box) << c.props;
        EXPECT_EQ(values(els, "rect", "width"), Texts{c.w}) << c.props;
        EXPECT_EQ(values(els, "rect", "height"), Texts{c.h}) << c.props;
        EXPECT_EQ(texts(els), c.dims) << c.props;
    }
    // The shape starts at (45, 14) and measures 130 by 65. The vertical axis stands at 45 + 65 =
    // 110 and sticks out 10 at each end, from 4 to 89.
    auto vertical = elements_of("MeasuredShape", R"({"width":6,"height":3,"axis":"vertical","showVertices":true})");
    auto axis = figtest::named(vertical, "line");
    ASSERT_EQ(axis.size(), 1u);
    EXPECT_EQ((*axis[0])["x1"] + " " + (*axis[0])["x2"] + " " + (*axis[0])["y1"] + " " + (*axis[0])["y2"], "110 110 4 89");
    EXPECT_EQ(values(vertical, "circle", "cx"), (Texts{"45", "175", "175", "45"}));
    EXPECT_EQ(values(vertical, "circle", "cy"), (Texts{"14", "14", "79", "79"}));
    // Any axis text but "vertical" is expected to give the horizontal line, here at 14 + 32.5 =
    // 46.5. The parsed figure stays in a variable because named() gives pointers to elements.
    const auto horizontal_shape = elements_of("MeasuredShape", R"({"width":6,"height":3,"axis":"x"})");
    auto horizontal = figtest::named(horizontal_shape, "line");
    ASSERT_EQ(horizontal.size(), 1u);
    EXPECT_EQ((*horizontal[0])["x1"] + " " + (*horizontal[0])["x2"] + " " + (*horizontal[0])["y1"], "35 185 46.5");
    const auto no_vertices = elements_of("MeasuredShape", R"({"showVertices":"yes"})");
    EXPECT_TRUE(figtest::named(no_vertices, "circle").empty());
}

TEST(SquaredGrid, LettersNumbersCellsAndMarks) {
    // Cells are 34 wide: 34 + 12 × 34 = 442 and 32 + 2 × 34 = 100. Letters stop at J, so columns
    // 11 and 12 get empty texts but keep their cells.
    auto grid = elements_of("SquaredGrid", R"({"cols":12,"rows":2})");
    EXPECT_EQ(grid[0]["viewBox"], "0 0 442 100");
    EXPECT_EQ(grid[0]["width"], "442");
    Texts labels = texts(grid);
    EXPECT_EQ(labels, (Texts{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "", "", "1", "2"}));
    auto rects = figtest::named(grid, "rect");
    ASSERT_EQ(rects.size(), 24u);
    EXPECT_EQ((*rects[13])["x"] + "," + (*rects[13])["y"], "60,58");  // row 1, column 1

    // Cell (1, 1) is centred at (43, 41) and each step adds 34, so row 3 lies at 41 + 68 = 109.
    // The entry 7 is no object and falls back to (1, 1), and col 1.5 lands half a cell on, at 60.
    // The asked cell is drawn last, and marks without a label add no text.
    auto marked = elements_of("SquaredGrid",
                              R"({"cols":3,"rows":3,"marks":[{"col":2,"row":3,"label":"B"},7,{"col":1.5}],"unknownAt":{"col":3,"row":1}})");
    EXPECT_EQ(values(marked, "circle", "cx"), (Texts{"77", "43", "60", "111"}));
    EXPECT_EQ(values(marked, "circle", "cy"), (Texts{"109", "41", "41", "41"}));
    EXPECT_EQ(values(marked, "circle", "fill"), (Texts{"#0E9F8E", "#0E9F8E", "#0E9F8E", "#E8C87A"}));
    Texts marks = texts(marked);
    EXPECT_EQ(Texts(marks.end() - 2, marks.end()), (Texts{"B", "?"}));
    // A null unknownAt asks for nothing; any other value asks for cell (1, 1).
    EXPECT_EQ(values(elements_of("SquaredGrid", R"({"unknownAt":null})"), "circle", "cx"), Texts{});
    EXPECT_EQ(values(elements_of("SquaredGrid", R"({"unknownAt":true})"), "circle", "cx"), Texts{"43"});
    // Negative counts draw no cell, the sizes still follow the formula.
    auto none = elements_of("SquaredGrid", R"({"cols":-2,"rows":0})");
    EXPECT_EQ(none.size(), 1u);
    // 34 - 2 × 34 = -34: the count is not clamped before the width is computed.
    EXPECT_EQ(none[0]["viewBox"], "0 0 -34 32");
}

TEST(Solid, KindsLabelsAndDrawings) {
    struct Case {
        const char* kind;
        const char* label;
        Texts names;  // the drawn elements inside the group
    };
    // Cube and cuboid draw the same sequence of elements, so these names cannot tell them apart;
    // the full string below pins the cuboid.
    const std::vector<Case> cases = {
        {"cube", "Cube", {"path", "rect", "path", "path"}},
        {"cuboid", "Pavé droit", {"path", "rect", "path", "path"}},
        {"pyramid", "Pyramide", {"path", "path", "path"}},
        {"sphere", "Boule", {"circle", "ellipse"}},
        {"cone", "Cône", {"path", "ellipse"}},
        {"cylinder", "Cylindre", {"path", "ellipse", "ellipse"}},
        {"tetraèdre", "Pyramide", {"path", "ellipse", "ellipse"}},
    };
    for (const Case& c : cases) {
        auto els = elements_of("Solid", std::string(R"({"kind":")") + c.kind + "\"}");
        EXPECT_EQ(els[0]["aria-label"], c.label) << c.kind;
        ASSERT_EQ(els[1].name, "g");
        Texts names;
        for (std::size_t i = 2; i < els.size(); ++i) names.push_back(els[i].name);
        EXPECT_EQ(names, c.names) << c.kind;
    }
    // The front face is 118 by 82 at (18, 46), and the back is the same face moved 30 right and 30
    // up. The dashed path holds the three hidden edges, which meet at the back corner (48, 98).
    EXPECT_EQ(render("Solid", R"({"kind":"cuboid"})"),
              R"(<svg aria-label="Pavé droit" class="text-nuit dark:text-ciel" role="img" viewBox="0 0 176 176" width="176"><g>)"
              R"(<path d="M 48 98 L 166 98 M 48 16 L 48 98 L 18 128" fill="none" stroke="currentColor" stroke-dasharray="5 4" stroke-opacity="0.6" stroke-width="1.5"></path>)"
              R"x(<rect fill="rgba(29,58,87,0.10)" height="82" stroke="currentColor" stroke-width="2.5" width="118" x="18" y="46"></rect>)x"
              R"x(<path d="M 18 46 L 48 16 L 166 16 L 136 46 Z" fill="rgba(232,200,122,0.22)" stroke="currentColor" stroke-width="2.5"></path>)x"
              R"x(<path d="M 136 46 L 166 16 L 166 98 L 136 128 Z" fill="rgba(29,58,87,0.06)" stroke="currentColor" stroke-width="2.5"></path>)x"
              R"(</g></svg>)");
    EXPECT_EQ(elements_of("Solid", "null")[0]["aria-label"], "Cube");
}
