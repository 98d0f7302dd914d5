/*
 * Checks the number line, from its tick positions to the marks laid over it. A value v is drawn at
 * 24 + (v − from) / (to − from) × (width − 48), so the default width of 320 puts the ends at 24
 * and 296. Most tests pass JSON props to elements_of and compare coordinates as text, while two
 * compare the whole markup and so fix the drawing order too. The last test covers a scale of zero
 * length.
 */
#include <gtest/gtest.h>

#include "core/core.h"
#include "figures_support.h"

using namespace vorla;
using figtest::elements_of;
using figtest::render;
using figtest::Texts;
using figtest::texts;

namespace {

// The x of every tick (thin currentColor lines after the axis).
Texts tick_positions(const std::vector<figtest::Element>& line) {
    // Stroke width 1 singles out the ticks: the axis has 2, highlights 2.5 and the unknown mark 3.
    Texts out;
    for (const auto& e : line)
        if (e.name == "line" && e["stroke-width"] == "1") out.push_back(e["x1"]);
    return out;
}

}  // namespace

TEST(NumberLine, Ticks) {
    struct Case {
        const char* props;
        Texts ticks;
    };
    // With to at 10 each unit takes 272 / 10 = 27.2, so the second tick is at 24 + 27.2 = 51.2.
    // Long tails such as 214.39999999999998 are double rounding and belong to the expected text. A
    // range running backwards has no ticks at all.
    const std::vector<Case> cases = {
        {"null", {"24", "296"}},
        {R"({"to":10})", {"24", "51.2", "78.4", "105.6", "132.8", "160", "187.2", "214.39999999999998",
                          "241.60000000000002", "268.8", "296"}},
        // Rounding to the thousandth keeps 0.1 steps exact, and 1 is reached thanks to the margin.
        {R"({"to":1,"step":0.1})", {"24", "51.2", "78.4", "105.6", "132.8", "160", "187.2", "214.39999999999998",
                                    "241.60000000000002", "268.8", "296"}},
        {R"({"from":2,"to":1})", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tick_positions(elements_of("NumberLine", c.props)), c.ticks) << c.props;

    auto thirds = tick_positions(elements_of("NumberLine", R"({"step":0.3333333333333333})"));
    EXPECT_EQ(thirds.size(), 4u);
    // Each rounded value feeds the next sum: 0, 0.333, 0.666, 0.999. The fourth tick therefore
    // stops at about 295.7, just short of the end.
    EXPECT_NE(thirds.back(), "296");
    // A step of zero or below would never reach the end, so the loop is cut off at 200 ticks.
    EXPECT_EQ(tick_positions(elements_of("NumberLine", R"({"step":0})")).size(), 200u);
    EXPECT_EQ(tick_positions(elements_of("NumberLine", R"({"step":-1,"to":5})")).size(), 200u);
}

TEST(NumberLine, DefaultsAndAxis) {
    EXPECT_EQ(render("NumberLine", "{}"),
              R"(<svg aria-label="Droite graduée de 0 à 1" class="text-nuit dark:text-ciel" role="img" viewBox="0 0 320 90" width="320">)"
              R"(<line stroke="currentColor" stroke-linecap="round" stroke-width="2" x1="18" x2="302" y1="52" y2="52"></line>)"
              R"(<path d="M 304 52 l -6 -4 l 0 8 z" fill="currentColor"></path>)"
              R"(<line stroke="currentColor" stroke-width="1" x1="24" x2="24" y1="48" y2="56"></line>)"
              R"(<line stroke="currentColor" stroke-width="1" x1="296" x2="296" y1="48" y2="56"></line>)"
              R"(</svg>)");
    // The label for screen readers keeps the ASCII minus and the decimal point, unlike the numbers
    // drawn on the line.
    EXPECT_EQ(elements_of("NumberLine", R"({"from":-1.5,"to":2})")[0]["aria-label"], "Droite graduée de -1.5 à 2");
}

TEST(NumberLine, MarksBandAndArc) {
    // On a width of 200 one unit is 152 / 2 = 76, so 1 lies at 100 and 2 at 176; the band's label
    // is centred at 62 and the arc's at 138. A band or an arc makes the picture 120 high instead
    // of 90 and moves the axis from 52 down to 82. Later elements are painted over earlier ones,
    // so the band lies under the axis and the marks on top.
    EXPECT_EQ(render("NumberLine",
                     R"({"to":2,"width":200,"bar":{"to":1,"label":"a"},"jump":{"from":1,"to":2,"label":"+1"},"highlights":[1],"cursor":2,"unknown":0.5})"),
              R"(<svg aria-label="Droite graduée de 0 à 2" class="text-nuit dark:text-ciel" role="img" viewBox="0 0 200 120" width="200">)"
              R"(<g><rect fill="#0E9F8E" fill-opacity="0.18" height="16" rx="3" stroke="#0E9F8E" stroke-width="1.5" width="76" x="24" y="30"></rect>)"
              R"(<text fill="currentColor" font-size="11" text-anchor="middle" x="62" y="24">a</text></g>)"
              R"(<g><path d="M 100 70 Q 138 6 176 70" fill="none" stroke="#0E9F8E" stroke-width="2"></path>)"
              R"(<text fill="#0E9F8E" font-size="12" font-weight="600" text-anchor="middle" x="138" y="36">+1</text></g>)"
              R"(<line stroke="currentColor" stroke-linecap="round" stroke-width="2" x1="18" x2="182" y1="82" y2="82"></line>)"
              R"(<path d="M 184 82 l -6 -4 l 0 8 z" fill="currentColor"></path>)"
              R"(<line stroke="currentColor" stroke-width="1" x1="24" x2="24" y1="78" y2="86"></line>)"
              R"(<line stroke="currentColor" stroke-width="1" x1="100" x2="100" y1="78" y2="86"></line>)"
              R"(<line stroke="currentColor" stroke-width="1" x1="176" x2="176" y1="78" y2="86"></line>)"
              R"(<g><line stroke="#E8C87A" stroke-width="2.5" x1="100" x2="100" y1="74" y2="90"></line>)"
              R"(<text fill="currentColor" font-size="11" font-weight="600" text-anchor="middle" x="100" y="104">1</text></g>)"
              R"(<g><path d="M 176 68 l -5 -8 l 10 0 z" fill="#6c5ce7"></path>)"
              R"(<text fill="#6c5ce7" font-size="11" font-weight="700" text-anchor="middle" x="176" y="56">2</text></g>)"
              R"(<g><line stroke="#E8C87A" stroke-width="3" x1="62" x2="62" y1="72" y2="92"></line>)"
              R"(<circle cx="62" cy="58" fill="#E8C87A" r="11"></circle>)"
              R"(<text dominant-baseline="central" fill="#1D3A57" font-size="15" font-weight="700" text-anchor="middle" x="62" y="59">?</text></g>)"
              R"(</svg>)");

    auto labelled = elements_of("NumberLine", R"({"from":-5,"to":5,"highlights":[2.5,"a",-3],"cursor":-0.5})");
    // Highlights are labelled in the order given, then the cursor; the string "a" is skipped.
    // These labels use the French decimal comma and the U+2212 minus.
    EXPECT_EQ(texts(labelled), (Texts{"2,5", "\u22123", "\u22120,5"}));
    EXPECT_EQ(labelled[0]["viewBox"], "0 0 320 90");

    // Presence, not truth: a boolean unknown is no number; null jump and bar count as absent.
    struct Case {
        const char* props;
        const char* view_box;
        // The bubble behind the question mark is the only circle drawn here, so counting circles
        // counts unknown marks.
        std::size_t questions;
    };
    const std::vector<Case> cases = {
        {R"({"unknown":true})", "0 0 320 90", 0},
        {R"({"unknown":0})", "0 0 320 90", 1},
        {R"({"jump":null,"bar":null})", "0 0 320 90", 0},
        {R"({"jump":{}})", "0 0 320 120", 0},
        {R"({"bar":7})", "0 0 320 120", 0},
    };
    for (const Case& c : cases) {
        auto els = elements_of("NumberLine", c.props);
        EXPECT_EQ(els[0]["viewBox"], c.view_box) << c.props;
        EXPECT_EQ(figtest::named(els, "circle").size(), c.questions) << c.props;
    }
    auto empty_jump = elements_of("NumberLine", R"({"jump":{}})");
    // Both ends default to 0, so the arc collapses into a vertical stroke at 24. It is the first
    // path because the axis arrow is written after it.
    EXPECT_EQ(figtest::values(empty_jump, "path", "d").front(), "M 24 70 Q 24 6 24 70");
    // A band running backwards keeps its minimum width at its start.
    const auto backwards_line = elements_of("NumberLine", R"({"to":10,"bar":{"from":5,"to":2}})");
    auto backwards = figtest::named(backwards_line, "rect");
    // The start 5 lies at 24 + 5 × 27.2 = 160. The distance to 2 is negative, so the width falls
    // back to 2.
    EXPECT_EQ((*backwards[0])["width"] + " " + (*backwards[0])["x"], "2 160");
}

TEST(NumberLine, DegenerateScale) {
    auto flat = elements_of("NumberLine", R"({"from":3,"to":3,"highlights":[4]})");
    // With from equal to to the scale divides by zero: the tick at 3 is 0 / 0, which is NaN.
    EXPECT_EQ(tick_positions(flat), Texts{"NaN"});
    // The highlight at 4 is 1 / 0, hence infinite. Its line comes after the ticks, so it is the
    // last one.
    EXPECT_EQ(figtest::values(flat, "line", "x1").back(), "inf");
}
