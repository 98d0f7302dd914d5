/*
 * Feeds the renderer extreme, odd or wrongly typed props and checks that it still returns bounded,
 * well-formed UTF-8 markup. The first test sweeps many primitives for these general promises; the
 * later ones pin the exact element counts at the cap and the choice of crossed tokens near the
 * 64-bit limits. An endless loop would show up as a test that does not finish, not as a failed
 * comparison.
 */
#include <gtest/gtest.h>

#include "core/core.h"
#include "figures_support.h"

using namespace vorla;
using figtest::elements_of;
using figtest::Texts;

namespace {

std::size_t count_named(const std::vector<figtest::Element>& els, std::string_view name) {
    return figtest::named(els, name).size();
}

}  // namespace

// Counts from content that would run for ages or fill the memory without the caps.
TEST(HostileProps, HugeCountsGiveBoundedWellFormedFigures) {
    struct Case {
        const char* name;
        const char* props;
    };
    // The values aim at different arithmetic traps. 1e308 minus -1e308 overflows to infinity. At
    // 1e20 neighbouring doubles lie 16384 apart, so adding a step of 1 changes nothing and a loop
    // waiting for the end would not get there. Equal from and to leave a span of zero to divide
    // by, and the lowest 64-bit integer has no positive counterpart.
    const std::vector<Case> cases = {
        {"FractionDisc", R"({"parts":1e300,"filled":1e300,"size":-1e308})"},
        {"FractionDisc", R"({"parts":-9223372036854775808})"},
        {"SquaredGrid", R"({"cols":1e300,"rows":1e300})"},
        {"SquaredGrid", R"({"cols":-9223372036854775808,"rows":9223372036854775807})"},
        {"TokenGroups", R"({"rows":1e300,"cols":1e300,"crossed":-1e300,"boxed":true})"},
        {"TokenGroups", R"({"rows":9223372036854775807,"cols":-9223372036854775808})"},
        {"TokenGroups", R"({"groups":[9223372036854775807,9223372036854775807,-9223372036854775808],"crossed":9223372036854775807})"},
        {"Thermometer", R"({"min":-1e308,"max":1e308,"celsius":1e308})"},
        {"Thermometer", R"({"min":0,"max":1e300})"},
        {"NumberLine", R"({"from":-1e308,"to":1e308,"step":1e-300,"width":1e308,"cursor":1e308})"},
        {"NumberLine", R"({"from":1e20,"to":1e21,"step":1})"},
        {"ColumnOperation", R"({"a":1e300,"b":-1e300,"result":-9223372036854775808,"carries":true})"},
        {"ColumnOperation", R"({"a":9223372036854775807,"b":9223372036854775807,"carries":true})"},
        {"PatternStrip", R"({"items":["a"],"unknownAt":1e300})"},
        {"MeasuredShape", R"({"width":1e308,"height":-1e308,"showVertices":true,"axis":"vertical"})"},
        {"Angle", R"({"degrees":1e308,"size":1e308})"},
        {"Clock", R"({"hours":1e308,"minutes":-1e308})"},
        {"Compass", R"({"size":-1e308})"},
        {"Timeline", R"({"from":1e20,"to":1e20,"events":[{"year":1e20,"label":"x"}]})"},
        {"Timeline", R"({"from":-1e308,"to":1e308,"width":1e308,"events":[{"year":-1e308},{"year":1e308}]})"},
        {"Timeline", R"({"from":-9223372036854775808,"to":18446744073709551615})"},
        {"Timeline", R"({"from":0,"to":0,"width":-1e308,"events":[{"year":0,"label":"İİ ẞẞ"}]})"},
        {"SolarSystem", R"({"width":-1e308,"highlight":"Terre"})"},
        {"WorldMap", R"({"marker":{"x":1e308,"y":-1e308},"highlight":{}})"},
        {"FrenchMap", R"({"highlightRiver":"","rivers":"yes","width":1e-320})"},
        {"PictureCards", R"({"cards":[{"note":"İ ẞ İ ẞ İ ẞ İ ẞ İ ẞ","title":"İ"}]})"},
        {"SoundCard", R"({"words":[{"word":"İİİ","spelling":"i"},{"word":"ẞẞ","spelling":"ß"}],"spellings":{}})"},
        {"SentenceParts", R"({"parts":[{"text":"İẞ","label":5}]})"},
        {"ConjugationCard", R"({"forms":["je İİ","tu İ","il Kİ"],"infinitive":"İ"})"},
        {"FlowChain", R"({"steps":{},"loop":true})"},
    };
    for (const Case& c : cases) {
        auto props = json::parse(c.props);
        ASSERT_TRUE(props) << c.props;
        std::optional<std::string> svg = render_primitive(c.name, *props);
        ASSERT_TRUE(svg) << c.name;
        // At most 10,000 repeated elements, each with a few numbers of at most ~330 characters.
        EXPECT_LT(svg->size(), 40u << 20) << c.name << " " << c.props;
        EXPECT_EQ(figtest::parse_markup(*svg).fault, "") << c.name << " " << c.props;
        // İ and ẞ take a different number of bytes in lower case (2 becomes 3, and 3 becomes 2).
        // An offset found in one form and used in the other could cut a character in half, which
        // this check would catch.
        EXPECT_TRUE(vorla::testing::valid_utf8(*svg)) << c.name << " " << c.props;
    }
}

TEST(HostileProps, LoopsStopAtTenThousand) {
    EXPECT_EQ(count_named(elements_of("FractionDisc", R"({"parts":1e300})"), "path"), 10000u);
    EXPECT_EQ(count_named(elements_of("FractionDisc", R"({"parts":20000.5})"), "path"), 10000u);
    auto grid = elements_of("SquaredGrid", R"({"cols":200,"rows":200})");
    EXPECT_EQ(count_named(grid, "rect"), 10000u);   // 200 × 200 cells asked, the cells stop at the cap
    EXPECT_EQ(count_named(grid, "text"), 400u);     // labels of every column and row
    EXPECT_EQ(count_named(elements_of("TokenGroups", R"({"rows":1e300,"cols":1e300})"), "circle"), 10000u);
    // The cap is shared by the groups: 6000 tokens from the first leave 4000 for the second and
    // none for the third.
    EXPECT_EQ(count_named(elements_of("TokenGroups", R"({"groups":[6000,6000,6000]})"), "circle"), 10000u);
    EXPECT_EQ(count_named(elements_of("Thermometer", R"({"min":-1e308,"max":1e308})"), "line"), 10000u);
    // Below the caps nothing changes.
    EXPECT_EQ(count_named(elements_of("TokenGroups", R"({"rows":100,"cols":100})"), "circle"), 10000u);
    EXPECT_EQ(count_named(elements_of("FractionDisc", R"({"parts":9999})"), "path"), 9999u);
}

TEST(HostileProps, TokenSumsAtTheIntegerLimitsStayExact) {
    // Sizes summing past the 64-bit range: the count of crossed tokens is still exact.
    auto groups = elements_of("TokenGroups", R"({"groups":[-9223372036854775808,2],"crossed":1})");
    EXPECT_EQ(groups[0]["aria-label"], "Groupes de -9223372036854775808 et 2");
    // The negative group draws nothing, so the second group's two tokens are all there is and just
    // the last is crossed.
    EXPECT_EQ(count_named(groups, "circle"), 2u);
    EXPECT_EQ(figtest::values(groups, "path", "d").size(), 1u);
    auto huge = elements_of("TokenGroups", R"({"groups":[9223372036854775807,9223372036854775807],"crossed":9223372036854775807})");
    // The crossed tokens are the last 9223372036854775807, exactly the second group. The tokens
    // drawn before the cap all belong to the first, so no cross appears.
    EXPECT_EQ(figtest::values(huge, "path", "d").size(), 0u);
    auto grid = elements_of("TokenGroups", R"({"rows":9223372036854775807,"cols":3,"crossed":-9223372036854775808})");
    EXPECT_EQ(grid[0]["aria-label"], "9223372036854775807 rangées de 3");
    // Three times the row count no longer fits in 64 bits, and a negative crossed still has to
    // mean none.
    EXPECT_EQ(figtest::values(grid, "path", "d").size(), 0u);
}
