/*
 * Covers the building blocks the figures share and the dispatcher that picks a figure by name. An
 * element starts as an open tag in a string, gathers attributes in ascending order and is finished
 * by one of the closing functions. The number and prop helpers are fed values that are out of
 * range or of the wrong type. The dispatch tests then draw each listed name with props of several
 * shapes and parse the markup back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/core.h"
#include "figures_support.h"

using namespace vorla;
using figtest::Texts;

namespace {

// Spelled exactly as the dispatcher expects, capitals included. The well-formedness test below
// loops over this list, so a figure is covered there only once its name is added.
const std::vector<std::string_view> drawn_names = {
    "FractionDisc",  "Polygon",       "Clock",           "Compass",   "Balance",     "Angle",       "PatternStrip",
    "Thermometer",   "MeasuredShape", "SquaredGrid",     "ColumnOperation", "TokenGroups", "Solid", "NumberLine",
    "SolarSystem",   "WaterCycle",    "UnitLadder",      "PictureCards", "SoundCard", "SentenceParts",
    "ConjugationCard", "FlowChain",   "Timeline",        "WorldMap",  "FrenchMap",
};

}  // namespace

TEST(FigureMarkup, BuildersWriteTheirTemplates) {
    std::string circle = open_element("circle");
    EXPECT_EQ(circle, "<circle");
    attr(circle, "cx", "70");
    // The sum is not exactly 0.3 in doubles, and the attribute keeps all the digits needed to read
    // the same value back.
    num_attr(circle, "cy", 0.1 + 0.2);
    escaped_attr(circle, "fill", "a\"b");
    EXPECT_EQ(circle, R"(<circle cx="70" cy="0.30000000000000004" fill="a&quot;b")");
    // The result leaves out the leading "</", and the name is found whether or not the start tag
    // has been closed yet.
    EXPECT_EQ(closing_tag(circle), "circle>");
    // An empty element still gets its own end tag; parse_markup reports a self-closed one as a
    // fault.
    EXPECT_EQ(close_empty(circle), R"(<circle cx="70" cy="0.30000000000000004" fill="a&quot;b"></circle>)");

    std::string text = open_element("text");
    EXPECT_EQ(close_with_text(text, "<b> & 'c'"), "<text>&lt;b&gt; &amp; &#x27;c&#x27;</text>");
    std::string mixed = open_element("text");
    attr(mixed, "x", "1");
    // Unlike close_with_text, this inserts the content as it stands, so text placed in it has to
    // be escaped beforehand.
    EXPECT_EQ(close_with_markup(mixed, "a<tspan>b</tspan>"), R"(<text x="1">a<tspan>b</tspan></text>)");
    EXPECT_EQ(closing_tag("<g>"), "g>");
    EXPECT_EQ(closing_tag("<g"), "g>");

    EXPECT_EQ(svg_root("a<\"&'>b", "0 0 140 140", "140"),
              R"(<svg aria-label="a&lt;&quot;&amp;&#x27;&gt;b" class="text-nuit dark:text-ciel" role="img" viewBox="0 0 140 140" width="140">)");
    EXPECT_EQ(escape_html("élève « x »"), "élève « x »");
}

TEST(FigureMarkup, NumberTextsAndConversions) {
    EXPECT_EQ(format_number_minus(-10), "\u221210");
    // The minus becomes U+2212 but the decimal point stays; format_number_fr changes both.
    EXPECT_EQ(format_number_minus(-5.5), "\u22125.5");
    EXPECT_EQ(format_number_fr(2.5), "2,5");
    EXPECT_EQ(format_number_fr(-3), "\u22123");
    EXPECT_EQ(format_number_fr(-0.25), "\u22120,25");

    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
    // Both conversions drop the fraction towards zero, turn NaN into 0 and stop at the limits of
    // the 64-bit range; whole_count also raises negatives to 0. The last value is 2^63, one above
    // the largest int64, where a bare cast would be undefined.
    const std::vector<std::tuple<double, std::int64_t, std::int64_t>> cases = {
        // value, whole count, whole number
        {2.9, 2, 2},       {-2.9, 0, -2},         {0, 0, 0},          {std::nan(""), 0, 0},
        {1e300, top, top}, {-1e300, 0, bottom},   {inf, top, top},    {-inf, 0, bottom},
        {0.5, 0, 0},       {9.2233720368547758e18, top, top},
    };
    for (const auto& [x, count, number] : cases) {
        EXPECT_EQ(whole_count(x), count) << x;
        EXPECT_EQ(whole_number(x), number) << x;
    }
    EXPECT_EQ(capped(-5), 0);
    EXPECT_EQ(capped(top), max_repeats);
}

TEST(FigureMarkup, PropHelpers) {
    auto props = json::parse(R"({"a":["x",1,null,"y",{"z":"w"}],"s":"t"})");
    ASSERT_TRUE(props);
    // The pointer, like the string views taken from it below, owns nothing, so props has to stay
    // alive while they are used.
    const json::Array* a = prop_array(*props, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->size(), 5u);
    EXPECT_EQ(prop_array(*props, "s"), nullptr);
    EXPECT_EQ(prop_array(*props, "missing"), nullptr);
    EXPECT_EQ(prop_array(json::Value(), "a"), nullptr);
    std::vector<std::string_view> strings = array_strings(a);
    // Only direct string entries are kept, in order; the "w" inside the nested object is not
    // searched for.
    EXPECT_EQ(strings, (std::vector<std::string_view>{"x", "y"}));
    // Accepting null lets the result of prop_array be passed on without a check.
    EXPECT_TRUE(array_strings(nullptr).empty());
}

TEST(FigureDispatch, OnlyExactNamesDraw) {
    for (std::string_view name : {"fractionDisc", "FractionDisc ", "FRACTIONDISC", "", "Circle", "numberLine",
                                  "timeline", "Frenchmap", " WorldMap"})
        EXPECT_FALSE(render_primitive(name, json::Value()).has_value()) << name;
    // Pins the size of the list above, so a name added there means changing this number too.
    EXPECT_EQ(drawn_names.size(), 25u);
}

TEST(FigureDispatch, AnyPropsDrawTheDefaultsInWellFormedMarkup) {
    const std::vector<json::Value> shapes = {json::Value(), json::Value(3), json::Value("text"),
                                             json::Value(json::Array{json::Value(1)}), json::Value(true),
                                             json::Value(json::Object{})};
    for (std::string_view name : drawn_names) {
        std::optional<std::string> first = render_primitive(name, shapes.front());
        ASSERT_TRUE(first.has_value()) << name;
        figtest::Parsed parsed = figtest::parse_markup(*first);
        EXPECT_EQ(parsed.fault, "") << name << ": " << *first;
        EXPECT_TRUE(first->starts_with("<svg aria-label=\"")) << name;
        EXPECT_TRUE(first->ends_with("</svg>")) << name;
        // Only the return arrow of a looping flow chain has line feeds, and these props draw none.
        EXPECT_EQ(first->find('\n'), std::string::npos) << name;
        // The first shape is drawn a second time here, which also shows that repeated calls give
        // identical bytes.
        for (const json::Value& props : shapes) EXPECT_EQ(render_primitive(name, props), first) << name;
    }
}

// The core library is built with its markup checks whenever the tests are.
TEST(FigureMarkupDeathTest, AttributesOutOfOrderAreCaught) {
    // This style runs the test binary again for each death test instead of continuing in a bare
    // fork, which matters if other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::string e = open_element("line");
            attr(e, "y1", "0");
            attr(e, "x1", "0");
        },
        "attribute x1 after y1");
    // The order is strict, so repeating a name is caught as well as going backwards.
    EXPECT_DEATH(
        {
            std::string e = open_element("line");
            attr(e, "x1", "0");
            attr(e, "x1", "1");
        },
        "attribute x1 after x1");
}
