#include <gtest/gtest.h>

#include "core/core.h"
#include "figures_support.h"

using namespace vorla;
using namespace figtest;

namespace {

// Props on the axis from 1700 to 1900, 420 wide, with these events.
std::string on_1700(std::string_view events) {
    return std::string(R"({"from":1700,"to":1900,"events":[)") + std::string(events) + "]}";
}

// The elements of each event group (stem, dot, label lines, year), in array order.
std::vector<std::vector<figtest::Element>> event_groups(const std::vector<figtest::Element>& els) {
    std::vector<std::vector<figtest::Element>> groups;
    for (std::size_t i = 0; i < els.size(); ++i) {
        if (els[i].name != "g" || i + 1 >= els.size() || els[i + 1]["stroke-width"] != "2") continue;
        std::vector<figtest::Element> g;
        for (std::size_t j = i + 1; j < els.size() && els[j].name != "g"; ++j) g.push_back(els[j]);
        groups.push_back(std::move(g));
    }
    return groups;
}

}  // namespace

TEST(Timeline, EmptyPropsDrawTheBareAxis) {
    EXPECT_EQ(render("Timeline", "{}"),
              R"(<svg aria-label="Frise chronologique de 0 à 1" class="text-nuit dark:text-ciel" role="img" viewBox="0 0 420 34" width="420">)"
              R"(<line stroke="currentColor" stroke-linecap="round" stroke-width="2.5" x1="18" x2="402" y1="8" y2="8"></line>)"
              R"(<path d="M 405 8 l -7 -5 l 0 10 z" fill="currentColor"></path>)"
              R"(<g><line stroke="currentColor" stroke-width="1.5" x1="24" x2="24" y1="3" y2="13"></line>)"
              R"(<text fill="currentColor" font-size="10" opacity="0.6" text-anchor="middle" x="24" y="25">0</text></g></svg>)");
    // Props that are not an object draw the same defaults.
    for (const char* props : {"null", "[1,2]", "\"events\"", "7"}) EXPECT_EQ(render("Timeline", props), render("Timeline", "{}"));
}

TEST(Timeline, YearMarksStepWithTheRange) {
    struct Case {
        const char* props;
        Texts xs;
        Texts years;
        const char* label;
    };
    const std::vector<Case> cases = {
        {R"({"from":1700,"to":1900})", {"24", "117", "210", "303", "396"}, {"1700", "1750", "1800", "1850", "1900"},
         "Frise chronologique de 1700 à 1900"},
        {R"({"from":-100,"to":100})", {"24", "117", "210", "303", "396"},
         {"100 av. J.-C.", "50 av. J.-C.", "0", "50", "100"}, "Frise chronologique de -100 à 100"},
        {R"({"from":0,"to":300})", {"24", "148", "272", "396"}, {"0", "100", "200", "300"}, nullptr},
        {R"({"from":0,"to":1000,"width":100})", {"24", "50", "76"}, {"0", "500", "1000"}, nullptr},
        {R"({"from":-3000,"to":0,"width":348})", {"24", "124", "224", "324"},
         {"3000 av. J.-C.", "2000 av. J.-C.", "1000 av. J.-C.", "0"}, nullptr},
        // Marks start at the first multiple of the step at or after from.
        {R"({"from":1712,"to":1790})", {"205.23076923076923"}, {"1750"}, nullptr},
        {R"({"from":10,"to":5})", {}, {}, "Frise chronologique de 10 à 5"},
    };
    for (const Case& c : cases) {
        auto els = elements_of("Timeline", c.props);
        Texts xs;
        for (const auto& e : els)
            if (e.name == "line" && e["stroke-width"] == "1.5") xs.push_back(e["x1"]);
        EXPECT_EQ(xs, c.xs) << c.props;
        EXPECT_EQ(texts(els), c.years) << c.props;
        if (c.label) {
            EXPECT_EQ(els[0]["aria-label"], c.label) << c.props;
        }
    }
}

TEST(Timeline, OneEventAboveTheAxis) {
    auto els = elements_of("Timeline", on_1700(R"({"year":1789,"label":"Révolution"})"));
    EXPECT_EQ(els[0]["viewBox"], "0 0 420 98");  // lh 32, pitch 38, A 72, B 26
    auto groups = event_groups(els);
    ASSERT_EQ(groups.size(), 1u);
    const auto& g = groups[0];
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[0]["x1"] + " " + g[0]["y1"] + " " + g[0]["y2"], "189.54 72 42");
    EXPECT_EQ(g[1]["cx"] + " " + g[1]["cy"], "189.54 42");
    EXPECT_EQ(g[2].text + " " + g[2]["x"] + " " + g[2]["y"], "Révolution 189.54 33");
    EXPECT_EQ(g[3].text + " " + g[3]["x"] + " " + g[3]["y"], "1789 189.54 20");
    EXPECT_EQ(g[2]["font-weight"], "500");
    // The mark at 1800 (x 210) is 20.46 away: every mark keeps its year.
    EXPECT_EQ(texts(els).size(), 5u + 2u);

    // At 1795 (x 200.7) the event is within 16 of the 1800 mark: its tick stays, its year goes.
    auto near = elements_of("Timeline", on_1700(R"({"year":1795,"label":"Révolution"})"));
    EXPECT_EQ(values(near, "circle", "cx"), Texts{"200.7"});
    EXPECT_EQ(texts(near), (Texts{"1700", "1750", "1850", "1900", "Révolution", "1795"}));
    std::size_t ticks = 0;
    for (const auto& e : near) ticks += e.name == "line" && e["stroke-width"] == "1.5";
    EXPECT_EQ(ticks, 5u);
}

TEST(Timeline, RowsSidesAndLabelPlaces) {
    // Five events of one year: even positions above in rows 0, 1, 2 (array order), odd below.
    std::string same;
    for (int i = 0; i < 5; ++i) same += std::string(i ? "," : "") + R"({"year":1800,"label":"Sacre"})";
    auto els = elements_of("Timeline", on_1700(same));
    // pitch 38: above yL = A − (row × 38 + 30) with A = ((2 × 38 + 30) + 32) + 10 = 148.
    EXPECT_EQ(els[0]["viewBox"], "0 0 420 " + format_number(148 + ((1 * 38 + 30) + 32) + 10));
    EXPECT_EQ(values(els, "circle", "cy"), (Texts{"118", "178", "80", "216", "42"}));

    // Labels wider than the room left by their neighbour move to the next row; 8 apart share one.
    auto spread = elements_of("Timeline", R"({"from":0,"to":100,"events":[{"year":0,"label":"aaaaaaaaaa"},{"year":50},{"year":20,"label":"bbbbbbbbbb"},{"year":50},{"year":60,"label":"c"}]})");
    auto cy = values(spread, "circle", "cy");
    ASSERT_EQ(cy.size(), 5u);
    EXPECT_EQ(cy[0], cy[4]);  // 0 and 60 fit on row 0
    EXPECT_NE(cy[0], cy[2]);  // 20 overlaps 0

    // An event without a label: its year text stands at line −1's place, 8 above the dot; below,
    // 13 under the place of the first line.
    auto bare = event_groups(elements_of("Timeline", on_1700(R"({"year":1750},7)")));
    ASSERT_EQ(bare.size(), 2u);
    ASSERT_EQ(bare[0].size(), 3u);
    EXPECT_EQ(bare[0][1]["cy"] + " " + bare[0][2]["y"], "42 34");
    EXPECT_EQ(bare[1][1]["cy"] + " " + bare[1][2]["y"], "102 136");
    // The item that is not an object is an event of year 0, far left of this axis.
    EXPECT_EQ(bare[1][2].text, "0");
    EXPECT_EQ(bare[1][0]["x1"], "-3138");

    // Three lines of label below the axis: first line 21 under the dot, year 13 under the last.
    auto wrapped = event_groups(
        elements_of("Timeline", on_1700(R"({"year":1700},{"year":1800,"label":"la prise de la Bastille par le peuple"})")));
    ASSERT_EQ(wrapped.size(), 2u);
    Texts ys;
    for (std::size_t k = 2; k < wrapped[1].size(); ++k) ys.push_back(wrapped[1][k].text + "@" + wrapped[1][k]["y"]);
    // m = 3 lines: lh 60, the axis at A = 30 + 60 + 10 = 100, the dot at 130.
    EXPECT_EQ(ys, (Texts{"la prise de la@151", "Bastille par le@165", "peuple@179", "1800@192"}));
}

TEST(Timeline, LabelsKeptInsideAndAccent) {
    // An event at from: stem at x 24, label centred at half + 2.
    auto edge = event_groups(
        elements_of("Timeline", on_1700(R"({"year":1700,"label":"Guerre de succession","accent":true})")));
    ASSERT_EQ(edge.size(), 1u);
    // "Guerre de succession" wraps into "Guerre de" and "succession" (10 characters: half 34.8).
    EXPECT_EQ(edge[0][0]["x1"], "24");
    EXPECT_EQ(edge[0][2]["x"], "36.8");
    EXPECT_EQ(edge[0][0]["stroke"], "#E8C87A");
    EXPECT_EQ(edge[0][1]["fill"], "#E8C87A");
    EXPECT_EQ(edge[0][2]["font-weight"], "700");
    EXPECT_EQ(edge[0].back()["fill"], "currentColor");
    // At the right end the label leans inwards.
    auto right = event_groups(elements_of("Timeline", on_1700(R"({"year":1900,"label":"Révolution"})")));
    EXPECT_EQ(right[0][0]["x1"], "396");
    EXPECT_EQ(right[0][2]["x"], "383.2");
    // A year given as a text counts as 0; accent other than true is false.
    auto odd = event_groups(elements_of("Timeline", R"({"events":[{"year":"1789","accent":1}]})"));
    EXPECT_EQ(odd[0].back().text, "0");
    EXPECT_EQ(odd[0][0]["stroke"], "currentColor");
}

TEST(Timeline, DegenerateRanges) {
    // to = from: x is not finite, the label falls back to half + 2 (max ignores NaN).
    auto flat = elements_of("Timeline", R"({"from":0,"to":0,"events":[{"year":0,"label":"ab"},{"year":1}]})");
    EXPECT_EQ(values(flat, "circle", "cx"), (Texts{"NaN", "inf"}));
    auto groups = event_groups(flat);
    EXPECT_EQ(groups[0].back()["x"], "8.959999999999999");  // "ab" is 13.919999999999998 wide
    EXPECT_EQ(groups[1].back()["x"], "415.1");              // x infinite: kept 2 inside the right end
    // The mark at 0 lies at NaN too: no event is within 16 of it, so it keeps its year.
    EXPECT_EQ(texts(flat), (Texts{"0", "ab", "0", "1"}));

    struct Case {
        const char* props;
        std::size_t marks;
    };
    const std::vector<Case> cases = {
        {R"({"from":1e20,"to":1e20})", 1},         // y + 50 == y: one mark, then the loop stops
        {R"({"from":-1e308,"to":1e308})", 1},      // infinite range, the step of 1000 stagnates
        {R"({"from":0,"to":1e7})", 10000},          // 10,001 marks asked, capped
        {R"({"from":0,"to":9999000})", 10000},
        {R"({"from":0,"to":9998000})", 9999},
    };
    for (const Case& c : cases) {
        auto svg = render("Timeline", c.props);
        auto parsed = figtest::parse_markup(svg);
        EXPECT_EQ(parsed.fault, "") << c.props;
        std::size_t ticks = 0;
        for (const auto& e : parsed.elements) ticks += e.name == "line" && e["stroke-width"] == "1.5";
        EXPECT_EQ(ticks, c.marks) << c.props;
    }
}

TEST(Timeline, TenThousandEventsAtMost) {
    std::string props = R"({"from":0,"to":100,"events":[)";
    for (int i = 0; i < 10003; ++i) props += std::string(i ? "," : "") + R"({"year":)" + std::to_string(i % 101) + "}";
    props += "]}";
    auto els = elements_of("Timeline", props);
    EXPECT_EQ(named(els, "circle").size(), 10000u);
}
