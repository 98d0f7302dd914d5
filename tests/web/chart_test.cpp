/*
 * Checks the SVG that render_chart makes from small JSON specs for bar, line and pie charts. A
 * spec goes through drawn, which has chart parse and render it and records a failure if no markup
 * comes back; specs that must be refused go to chart directly. Three tests compare the whole
 * markup, so the order of elements and the number format are fixed too, while the others search
 * for pieces or count them. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/record.h"
#include "web/ui/chart.h"

namespace vorla {
namespace {

// Opening tag that the exact tests put before their expected shapes. The coordinates in this file
// are units of its 420 by 220 view box.
constexpr const char* kRoot =
    R"(<svg viewBox="0 0 420 220" width="420" height="220" xmlns="http://www.w3.org/2000/svg" font-family="inherit">)";

// Hands back the renderer's answer as it is, so a test can tell a refusal (no value) from markup.
// A spec that doesn't parse fails the test here and a default Value is rendered instead; without
// that check, a typo in a spec meant to be refused could pass for a refusal.
std::optional<std::string> chart(std::string_view spec) {
    auto value = json::parse(spec);
    EXPECT_TRUE(value) << spec;
    return render_chart(value ? *value : json::Value());
}

// For specs that must draw. The check doesn't stop the test: after a refusal the caller gets an
// empty string, so its searches still run without reading an empty optional.
std::string drawn(std::string_view spec) {
    auto svg = chart(spec);
    EXPECT_TRUE(svg) << spec;
    return svg.value_or("");
}

// Counts matches that don't overlap, since each search resumes after the previous match. The part
// must not be empty: the position would then never advance.
std::size_t count(const std::string& text, std::string_view part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Heights scale to the largest value over the 176 units between y 18 and the axis at 194: 4 of 8
// gives 88, so that bar starts at 106. The 396 units from x 12 to 408 are shared into three slots
// of 132, with a 56 wide bar centred in each: the first centre is 12 + 66 = 78, hence x 50. Each
// value is written 5 units above its bar.
TEST(ChartTest, BarChartOfThreeValuesIsDrawnExactly) {
    EXPECT_EQ(drawn(R"({"kind":"bar","data":[{"label":"A","value":4},{"label":"B","value":8},{"label":"C","value":2}]})"),
              std::string(kRoot) +
                  R"(<line x1="12" y1="194" x2="408" y2="194" stroke="currentColor" stroke-opacity="0.25"/>)"
                  R"(<rect x="50.0" y="106.0" width="56.0" height="88.0" rx="6" fill="#1D3A57"/>)"
                  R"(<text x="78.0" y="101.0" text-anchor="middle" font-size="12" fill="currentColor">4</text>)"
                  R"(<text x="78.0" y="210.0" text-anchor="middle" font-size="12" fill="currentColor" opacity="0.65">A</text>)"
                  R"(<rect x="182.0" y="18.0" width="56.0" height="176.0" rx="6" fill="#1D3A57"/>)"
                  R"(<text x="210.0" y="13.0" text-anchor="middle" font-size="12" fill="currentColor">8</text>)"
                  R"(<text x="210.0" y="210.0" text-anchor="middle" font-size="12" fill="currentColor" opacity="0.65">B</text>)"
                  R"(<rect x="314.0" y="150.0" width="56.0" height="44.0" rx="6" fill="#1D3A57"/>)"
                  R"(<text x="342.0" y="145.0" text-anchor="middle" font-size="12" fill="currentColor">2</text>)"
                  R"(<text x="342.0" y="210.0" text-anchor="middle" font-size="12" fill="currentColor" opacity="0.65">C</text>)"
                  "</svg>");
}

// The scale runs from the smallest value to the largest, not from zero: 10 lies on the axis at
// 194, 20 at 14, and 15 halfway at 104. Points spread evenly from x 34 to 404, so three of them
// are 185 apart. The number 2024 as an x is only a label and doesn't affect the spacing.
TEST(ChartTest, LineChartOfThreeValuesIsDrawnExactly) {
    EXPECT_EQ(drawn(R"({"kind":"line","data":[{"x":"lun","y":10},{"x":2024,"y":20},{"x":"mer","y":15}]})"),
              std::string(kRoot) +
                  R"(<line x1="34" y1="194" x2="404" y2="194" stroke="currentColor" stroke-opacity="0.25"/>)"
                  R"(<line x1="34" y1="14" x2="34" y2="194" stroke="currentColor" stroke-opacity="0.25"/>)"
                  R"(<text x="34" y="18" text-anchor="end" font-size="11" fill="currentColor" opacity="0.65" dx="-4">20</text>)"
                  R"(<text x="34" y="194" text-anchor="end" font-size="11" fill="currentColor" opacity="0.65" dx="-4">10</text>)"
                  R"(<polyline points="34.0,194.0 219.0,14.0 404.0,104.0" fill="none" stroke="#1D3A57" stroke-width="2.5" stroke-linejoin="round"/>)"
                  R"(<circle cx="34.0" cy="194.0" r="3.5" fill="#E8C87A" stroke="#1D3A57" stroke-width="1.5"/>)"
                  R"(<text x="34.0" y="210" text-anchor="middle" font-size="11" fill="currentColor" opacity="0.65">lun</text>)"
                  R"(<circle cx="219.0" cy="14.0" r="3.5" fill="#E8C87A" stroke="#1D3A57" stroke-width="1.5"/>)"
                  R"(<text x="219.0" y="210" text-anchor="middle" font-size="11" fill="currentColor" opacity="0.65">2024</text>)"
                  R"(<circle cx="404.0" cy="104.0" r="3.5" fill="#E8C87A" stroke="#1D3A57" stroke-width="1.5"/>)"
                  R"(<text x="404.0" y="210" text-anchor="middle" font-size="11" fill="currentColor" opacity="0.65">mer</text>)"
                  "</svg>");
}

// Slices start at the top of the circle, (118, 22), and run clockwise, each from where the last
// one ended: a quarter ends at (206, 110), the next at (118, 198). The half slice still has a
// large-arc flag of 0. Legend rows are 24 units apart. The strings holding var(...) need the ~
// delimiter because their text contains a parenthesis followed by a quote, which would end a plain
// raw string.
TEST(ChartTest, PieChartOfOneOneTwoIsDrawnExactly) {
    EXPECT_EQ(drawn(R"({"kind":"pie","data":[{"label":"a","value":1},{"label":"b","value":1},{"label":"c","value":2}]})"),
              std::string(kRoot) +
                  R"~(<path d="M 118 110 L 118.0 22.0 A 88 88 0 0 1 206.0 110.0 Z" fill="#1D3A57" stroke="var(--card, #fff)" stroke-width="1.5"/>)~"
                  R"(<rect x="232" y="20" width="12" height="12" rx="3" fill="#1D3A57"/>)"
                  R"(<text x="252" y="30" font-size="12" fill="currentColor">a — 25%</text>)"
                  R"~(<path d="M 118 110 L 206.0 110.0 A 88 88 0 0 1 118.0 198.0 Z" fill="#E8C87A" stroke="var(--card, #fff)" stroke-width="1.5"/>)~"
                  R"(<rect x="232" y="44" width="12" height="12" rx="3" fill="#E8C87A"/>)"
                  R"(<text x="252" y="54" font-size="12" fill="currentColor">b — 25%</text>)"
                  R"~(<path d="M 118 110 L 118.0 198.0 A 88 88 0 0 1 118.0 22.0 Z" fill="#6c5ce7" stroke="var(--card, #fff)" stroke-width="1.5"/>)~"
                  R"(<rect x="232" y="68" width="12" height="12" rx="3" fill="#6c5ce7"/>)"
                  R"(<text x="252" y="78" font-size="12" fill="currentColor">c — 50%</text>)"
                  "</svg>");
}

// Each case: a spec and pieces its markup must hold.
TEST(ChartTest, EdgeCasesOfTheDrawings) {
    struct Case {
        const char* spec;
        std::vector<std::string> holds;
    };
    // A lone bar keeps the 56 width and is centred at 210. Large values are written in full
    // digits, never with an exponent. All-zero bars must not divide by their maximum of 0, and a
    // flat line stays on the axis for the same reason. In text, & and < are escaped while > stays
    // as it is. The seventh slice takes the first colour again, in the row at 20 + 6 * 24 = 164. A
    // colour that isn't a string gives way to the one for its position. Two thirds is over half a
    // turn, so its large-arc flag is 1.
    const std::vector<Case> cases = {
        {R"({"kind":"bar","data":[{"label":"seul","value":3}]})",
         {R"(<rect x="182.0" y="18.0" width="56.0" height="176.0")"}},
        {R"({"kind":"bar","unit":"km","data":[{"label":"a","value":12},{"label":"b","value":2.5}]})",
         {">12 km</text>", ">2.5 km</text>"}},
        {R"({"kind":"bar","data":[{"label":"b","value":2.5}]})", {">2.5</text>"}},
        {R"({"kind":"bar","data":[{"label":2024,"value":1000000000000000}]})",
         {">1000000000000000</text>", ">2024</text>"}},
        {R"({"kind":"bar","data":[{"label":0.5,"value":1e21}]})", {">1000000000000000000000</text>", ">0.5</text>"}},
        {R"({"kind":"bar","data":[{"label":"x","value":0},{"label":"y","value":0}]})",
         {R"(y="194.0" width="56.0" height="0.0")", R"(y="189.0" text-anchor="middle" font-size="12" fill="currentColor">0</text>)"}},
        {R"({"kind":"bar","data":[{"label":"R&D <2>","value":1}]})", {">R&amp;D &lt;2></text>"}},
        {R"({"kind":"bar","unit":"<&>","data":[{"label":"u","value":1}]})", {">1 &lt;&amp;></text>"}},
        {R"({"kind":"line","data":[{"x":"a","y":5},{"x":"b","y":5},{"x":"c","y":5}]})",
         {R"(points="34.0,194.0 219.0,194.0 404.0,194.0")", R"(dx="-4">5</text>)"}},
        {R"({"kind":"line","data":[{"x":"<&>","y":1},{"x":"b","y":2}]})", {">&lt;&amp;></text>"}},
        {R"({"kind":"pie","data":[{"label":"1","value":1},{"label":"2","value":1},{"label":"3","value":1},)"
         R"({"label":"4","value":1},{"label":"5","value":1},{"label":"6","value":1},{"label":"7","value":1}]})",
         {R"(<rect x="232" y="164" width="12" height="12" rx="3" fill="#1D3A57"/>)"}},
        {R"({"kind":"pie","data":[{"label":"a","value":1,"color":"#123456"},{"label":"b","value":1,"color":3}]})",
         {R"(fill="#123456")", R"(fill="#E8C87A")"}},
        {R"({"kind":"pie","data":[{"label":"a","value":2},{"label":"b","value":1}]})",
         {"A 88 88 0 1 1", "A 88 88 0 0 1", "a — 67%", "b — 33%"}},
    };
    for (const auto& c : cases) {
        const std::string svg = drawn(c.spec);
        // Pieces are looked for separately, so neither their order nor their number is checked
        // here.
        for (const auto& piece : c.holds) EXPECT_NE(svg.find(piece), std::string::npos) << c.spec << "\nlacks " << piece << "\nin " << svg;
    }
}

TEST(ChartTest, SpecsThatCannotBeDrawnGiveNothing) {
    // The kind must match exactly, case included, and data must be a non-empty array; a line needs
    // two points and a pie a total above zero. One bad item refuses the whole chart, even after
    // good ones. Values must be JSON numbers, so "3" and true don't count. Bars accept a number as
    // label, but pies don't. Lines read x and y and ignore label and value.
    for (const char* spec : {
             R"(null)",
             R"([{"kind":"bar","data":[{"label":"a","value":1}]}])",
             R"({"data":[{"label":"a","value":1}]})",
             R"({"kind":"Bar","data":[{"label":"a","value":1}]})",
             R"({"kind":3,"data":[{"label":"a","value":1}]})",
             R"({"kind":"donut","data":[{"label":"a","value":1}]})",
             R"({"kind":"bar"})",
             R"({"kind":"bar","data":{"label":"a","value":1}})",
             R"({"kind":"bar","data":[]})",
             R"({"kind":"pie","data":[]})",
             R"({"kind":"line","data":[{"x":"a","y":1}]})",
             R"({"kind":"line","data":[]})",
             R"({"kind":"pie","data":[{"label":"a","value":0},{"label":"b","value":0}]})",
             R"({"kind":"pie","data":[{"label":3,"value":1}]})",
             R"({"kind":"bar","data":[{"label":"a","value":1},7]})",
             R"({"kind":"bar","data":[{"label":"a","value":1},{"label":"b"}]})",
             R"({"kind":"bar","data":[{"value":1}]})",
             R"({"kind":"bar","data":[{"label":"a","value":"3"}]})",
             R"({"kind":"bar","data":[{"label":"a","value":true}]})",
             R"({"kind":"bar","data":[{"label":null,"value":1}]})",
             R"({"kind":"line","data":[{"label":"a","value":1},{"label":"b","value":2}]})",
             R"({"kind":"line","data":[{"x":"a","y":1},{"x":true,"y":2}]})",
         }) {
        EXPECT_FALSE(chart(spec)) << spec;
    }
}

TEST(ChartTest, AColourFromContentIsEscapedInItsAttributes) {
    // The first colour tries to close the attribute and add another; the second covers the
    // remaining characters that are escaped in attributes, where > is replaced too, unlike in
    // text.
    const std::string svg = drawn(R"~({"kind":"pie","data":[{"label":"a","value":1,"color":"red\" onclick=\"alert(1)"},)~"
                                  R"({"label":"b","value":1,"color":"<b>&'"}]})");
    EXPECT_EQ(count(svg, R"~(fill="red&quot; onclick=&quot;alert(1)")~"), 2u) << svg;  // slice and legend
    EXPECT_EQ(count(svg, R"(fill="&lt;b&gt;&amp;&#x27;")"), 2u) << svg;
    // With every quote escaped, the word onclick may still appear, but only inside the fill's
    // value and never as an attribute of its own.
    EXPECT_EQ(svg.find("onclick=\""), std::string::npos);
}

TEST(ChartTest, APieSliceHoldingEverythingIsAWholeDisc) {
    const std::string disc =
        R"~(<circle cx="118" cy="110" r="88" fill="#1D3A57" stroke="var(--card, #fff)" stroke-width="1.5"/>)~";
    // An SVG arc whose two ends coincide draws nothing, so a slice that fills the pie has to be a
    // circle.
    struct Case {
        const char* spec;
        std::string disc;
        std::size_t paths;  // the other slices' wedges
    };
    // Zero slices draw no wedge but still use up a colour: with the zero first, the disc gets the
    // second one. For 99999 of 100000 the arc would end about 0.006 left of the start, which one
    // decimal writes as 118.0 again; the remaining crumb still gets its own wedge.
    const std::vector<Case> cases = {
        {R"({"kind":"pie","data":[{"label":"tout","value":5}]})", disc, 0},
        {R"({"kind":"pie","data":[{"label":"tout","value":5},{"label":"rien","value":0},{"label":"rien","value":0}]})", disc, 0},
        {R"({"kind":"pie","data":[{"label":"rien","value":0},{"label":"tout","value":5}]})",
         R"(<circle cx="118" cy="110" r="88" fill="#E8C87A")", 0},
        // So nearly everything that its arc would end on the written start point.
        {R"({"kind":"pie","data":[{"label":"presque","value":99999},{"label":"miette","value":1}]})", disc, 1},
    };
    for (const auto& c : cases) {
        const std::string svg = drawn(c.spec);
        EXPECT_EQ(count(svg, c.disc), 1u) << c.spec << "\n" << svg;
        EXPECT_EQ(count(svg, "<path"), c.paths) << c.spec << "\n" << svg;
        EXPECT_NE(svg.find("— 100%"), std::string::npos) << svg;
    }
    // Just short of everything: the arc still ends apart from its start and stays a wedge.
    const std::string wedge = drawn(R"({"kind":"pie","data":[{"label":"a","value":999},{"label":"b","value":1}]})");
    EXPECT_EQ(count(wedge, "<circle"), 0u);
    // The 999 of 1000 leaves a gap of 88 * sin(0.36°), about 0.55, so the end is written as 117.4
    // and differs from 118.0.
    EXPECT_NE(wedge.find(R"(d="M 118 110 L 118.0 22.0 A 88 88 0 1 1 117.4 22.0 Z")"), std::string::npos) << wedge;
}

TEST(ChartTest, NegativeValuesDrawNoNegativeHeightOrSlice) {
    // The scale comes from 6 alone. Both -3 and -0.0 give a flat bar on the axis, and the negative
    // zero must not show up as a height of "-0.0".
    const std::string bars = drawn(R"({"kind":"bar","data":[{"label":"a","value":-3},{"label":"b","value":6},{"label":"c","value":-0.0}]})");
    EXPECT_EQ(count(bars, R"(y="194.0" width="56.0" height="0.0")"), 2u) << bars;
    EXPECT_EQ(bars.find("height=\"-"), std::string::npos);
    // Only the height is held at zero: the label keeps the real value, 5 units above the axis.
    EXPECT_NE(bars.find(R"(y="189.0" text-anchor="middle" font-size="12" fill="currentColor">-3</text>)"), std::string::npos)
        << bars;
    // With no positive value there is no maximum to divide by, and the huge -1e308 must not upset
    // the result.
    const std::string all_negative = drawn(R"({"kind":"bar","data":[{"label":"a","value":-3},{"label":"b","value":-1e308}]})");
    EXPECT_EQ(count(all_negative, R"(height="0.0")"), 2u) << all_negative;

    // A negative slice counts as 0 in the total too: 3 + 0 + 1 = 4 gives 75% and 25%. It keeps its
    // legend row but has no wedge. When all are negative the total is 0 and the pie is refused.
    const std::string pie = drawn(R"({"kind":"pie","data":[{"label":"a","value":3},{"label":"b","value":-1},{"label":"c","value":1}]})");
    EXPECT_EQ(count(pie, "<path"), 2u) << pie;
    for (const char* legend : {"a — 75%", "b — 0%", "c — 25%"}) EXPECT_NE(pie.find(legend), std::string::npos) << pie;
    EXPECT_FALSE(chart(R"({"kind":"pie","data":[{"label":"a","value":-1},{"label":"b","value":-2}]})"));
}

}  // namespace
}  // namespace vorla
