/*
 * Renders counting figures from small JSON props and compares the markup with literal positions
 * and texts. Some checks compare the whole SVG string, so attribute order and number format matter
 * there; the others parse it into a flat list of elements in document order, the svg itself first,
 * and read one attribute or the texts from it. The tests share no state. When a layout constant of
 * the renderer changes, the literals here have to be worked out again.
 */
#include <gtest/gtest.h>

#include "core/core.h"
#include "figures_support.h"

using namespace vorla;
using figtest::elements_of;
using figtest::render;
using figtest::Texts;
using figtest::texts;
using figtest::values;

TEST(PatternStrip, AskedBoxAndFontSizes) {
    // The bare number 4 is no string and gets no box. Positions are counted after it is dropped,
    // so unknownAt 3 asks for the final "4", the fifth entry of the array.
    const char* four = R"("items":["1","22","333",4,"4"])";
    // A position past the end asks for nothing (7), a negative one asks for the first box (-1) and
    // a fraction is cut to its whole part (1.9 gives box 1).
    const std::vector<std::pair<std::string, Texts>> asked = {
        {std::string("{") + four + R"(,"unknownAt":3})", {"1", "22", "333", "?"}},
        {std::string("{") + four + R"(,"unknownAt":7})", {"1", "22", "333", "4"}},
        {std::string("{") + four + R"(,"unknownAt":-1})", {"?", "22", "333", "4"}},
        {std::string("{") + four + R"(,"unknownAt":1.9})", {"1", "?", "333", "4"}},
        {std::string("{") + four + "}", {"1", "22", "333", "4"}},
    };
    for (const auto& [props, shown] : asked) {
        auto els = elements_of("PatternStrip", props);
        EXPECT_EQ(texts(els), shown) << props;
        EXPECT_EQ(values(els, "text", "font-size"), (Texts{"24", "24", "18", "24"})) << props;
        EXPECT_EQ(values(els, "rect", "x"), (Texts{"4", "50", "96", "142"})) << props;
        EXPECT_EQ(els[0]["viewBox"], "0 0 192 60");
    }
    // The hidden item still sets the size of its question mark: "abc" has three characters, so "?"
    // is drawn at 18 while "x" gets 24. Boxes start 46 apart, hence the width 8 + 2 × 46 = 100.
    EXPECT_EQ(render("PatternStrip", R"({"items":["abc","x"],"unknownAt":0})"),
              R"(<svg aria-label="Suite à continuer" class="text-nuit dark:text-ciel" role="img" viewBox="0 0 100 60" width="100">)"
              R"(<g><rect fill="#E8C87A" fill-opacity="0.25" height="44" rx="10" stroke="#E8C87A" stroke-dasharray="5 4" stroke-width="2.5" width="38" x="4" y="8"></rect>)"
              R"(<text dominant-baseline="central" fill="currentColor" font-size="18" font-weight="700" text-anchor="middle" x="23" y="31">?</text></g>)"
              R"(<g><rect fill="transparent" fill-opacity="1" height="44" rx="10" stroke="currentColor" stroke-width="1.5" width="38" x="50" y="8"></rect>)"
              R"(<text dominant-baseline="central" fill="currentColor" font-size="24" font-weight="400" text-anchor="middle" x="69" y="31">x</text></g>)"
              R"(</svg>)");
    // Null props count as no items, which leaves the fixed 8 of the width.
    EXPECT_EQ(elements_of("PatternStrip", "null")[0]["viewBox"], "0 0 8 60");
}

TEST(ColumnOperation, CarriesColumnsAndAnswerBoxes) {
    // 8 + 7 = 15 puts a 1 over the tens. 5 + 6 + 1 = 12 carries again, but without a result there
    // is no hundreds column to hold that mark. The mark stands 9 left of its digit: 59 - 9 = 50.
    auto sum = elements_of("ColumnOperation", R"({"a":58,"b":67,"operator":"+","carries":true})");
    EXPECT_EQ(sum[0]["aria-label"], "58 + 67 posée en colonnes");
    EXPECT_EQ(sum[0]["viewBox"], "0 0 116 130");
    EXPECT_EQ(values(sum, "line", "x1"), (Texts{"104", "74", "6"}));
    EXPECT_EQ(texts(sum), (Texts{"1", "5", "8", "+", "6", "7"}));
    EXPECT_EQ(values(sum, "text", "x"), (Texts{"50", "59", "89", "8", "59", "89"}));
    EXPECT_EQ(values(sum, "text", "y"), (Texts{"22", "52", "52", "84", "84", "84"}));
    EXPECT_EQ(values(sum, "rect", "x"), (Texts{"78", "48"}));

    struct Case {
        const char* props;
        Texts carry_x;  // the red marks
    };
    // The leftmost column keeps its place and the others follow 30 apart. A four-digit result adds
    // a column, which moves the tens mark from 80 to 110 and makes room for the last carry at 50.
    const std::vector<Case> cases = {
        {R"({"a":999,"b":1,"carries":true})", {"80", "50"}},  // tens and hundreds, none beyond
        {R"({"a":999,"b":1,"carries":true,"result":1000})", {"110", "80", "50"}},
        {R"({"a":58,"b":67})", {}},
        {R"({"a":58,"b":67,"carries":true,"operator":"−"})", {}},
        // The minus sign is no digit: no marks for a negative operand.
        {R"({"a":-58,"b":67,"carries":true})", {}},
        {R"({"a":58,"b":-67,"carries":true})", {}},
    };
    for (const Case& c : cases) {
        Texts red;
        for (const auto& e : elements_of("ColumnOperation", c.props))
            if (e.name == "text" && e["fill"] == "#C46B6B") red.push_back(e["x"]);
        EXPECT_EQ(red, c.carry_x) << c.props;
    }

    // The result widens every row; a minus sign takes a column of its own.
    auto wide = elements_of("ColumnOperation", R"({"a":7,"b":5,"operator":"×","result":35})");
    EXPECT_EQ(wide[0]["viewBox"], "0 0 116 130");
    EXPECT_EQ(texts(wide), (Texts{"7", "×", "5", "3", "5"}));
    EXPECT_TRUE(figtest::named(wide, "rect").empty());
    // Operands are cut toward zero, so 2.7 is written 2. "-305" fills four columns and so gives
    // four answer boxes; the second "-" is the operator.
    auto negative = elements_of("ColumnOperation", R"({"a":-305,"b":2.7,"operator":"-"})");
    EXPECT_EQ(negative[0]["aria-label"], "-305 - 2 posée en colonnes");
    EXPECT_EQ(texts(negative), (Texts{"-", "3", "0", "5", "-", "2"}));
    EXPECT_EQ(values(negative, "rect", "x").size(), 4u);
}

TEST(TokenGroups, GridLayout) {
    // Tokens stand 32 apart, the first at (26, 24), so five columns take 20 + 5 × 32 = 180 and two
    // rows 16 + 2 × 32 = 80.
    auto grid = elements_of("TokenGroups", R"({"rows":2,"cols":5,"crossed":3})");
    EXPECT_EQ(grid[0]["aria-label"], "2 rangées de 5");
    EXPECT_EQ(grid[0]["viewBox"], "0 0 180 80");
    EXPECT_EQ(grid[0]["width"], "180");
    EXPECT_EQ(values(grid, "circle", "cx"), (Texts{"26", "58", "90", "122", "154", "26", "58", "90", "122", "154"}));
    EXPECT_EQ(values(grid, "circle", "cy"), (Texts{"24", "24", "24", "24", "24", "56", "56", "56", "56", "56"}));
    // Crosses sit on the last three tokens of the second row.
    EXPECT_EQ(values(grid, "path", "d"), (Texts{"M 80 46 L 100 66 M 100 46 L 80 66", "M 112 46 L 132 66 M 132 46 L 112 66",
                                                "M 144 46 L 164 66 M 164 46 L 144 66"}));
    auto boxed = elements_of("TokenGroups", R"({"rows":2,"cols":1,"boxed":true,"token":"🍎"})");
    EXPECT_EQ(values(boxed, "rect", "y"), (Texts{"9", "41"}));
    EXPECT_EQ(values(boxed, "rect", "width"), (Texts{"36", "36"}));
    EXPECT_EQ(texts(boxed), (Texts{"🍎", "🍎"}));
    EXPECT_TRUE(figtest::named(boxed, "circle").empty());
    // Integer-free groups fall back to the grid with its defaults.
    auto fallback = elements_of("TokenGroups", R"({"groups":[2.5,"x"]})");
    EXPECT_EQ(fallback[0]["aria-label"], "1 rangées de 1");
    EXPECT_EQ(values(fallback, "circle", "cx"), Texts{"26"});
    // More crossed than tokens crosses them all; negative crossed crosses none.
    EXPECT_EQ(values(elements_of("TokenGroups", R"({"cols":3,"crossed":9})"), "path", "d").size(), 3u);
    EXPECT_EQ(values(elements_of("TokenGroups", R"({"cols":3,"crossed":-9})"), "path", "d").size(), 0u);
}

TEST(TokenGroups, GroupLayout) {
    EXPECT_EQ(render("TokenGroups", R"({"groups":[2,1],"crossed":1,"token":"x"})"),
              R"(<svg aria-label="Groupes de 2 et 1" class="text-nuit dark:text-ciel" role="img" viewBox="0 0 164 62" width="164">)"
              R"(<g><rect fill="#0E9F8E" fill-opacity="0.08" height="46" rx="12" stroke="#0E9F8E" stroke-width="1.5" width="74" x="6" y="8"></rect>)"
              R"(<g><text dominant-baseline="central" font-size="22" text-anchor="middle" x="27" y="31">x</text></g>)"
              R"(<g><text dominant-baseline="central" font-size="22" text-anchor="middle" x="59" y="31">x</text></g></g>)"
              R"(<g><rect fill="#0E9F8E" fill-opacity="0.08" height="46" rx="12" stroke="#0E9F8E" stroke-width="1.5" width="42" x="100" y="8"></rect>)"
              R"(<g><text dominant-baseline="central" font-size="22" text-anchor="middle" x="121" y="31">x</text>)"
              R"(<path d="M 111 21 L 131 41 M 131 21 L 111 41" stroke="#C46B6B" stroke-linecap="round" stroke-width="2.5"></path></g></g>)"
              R"(</svg>)");
    // A group box is 10 wide plus 32 per token, with 20 between boxes: 6 + 106 + 20 = 132.
    // Crossing counts back from the last token of the last group, here centred at 132 + 21 + 32 =
    // 185.
    auto groups = elements_of("TokenGroups", R"({"groups":[3,2],"crossed":1})");
    EXPECT_EQ(groups[0]["viewBox"], "0 0 228 62");
    EXPECT_EQ(values(groups, "rect", "width"), (Texts{"106", "74"}));
    EXPECT_EQ(values(groups, "rect", "x"), (Texts{"6", "132"}));
    EXPECT_EQ(values(groups, "path", "d"), Texts{"M 175 21 L 195 41 M 195 21 L 175 41"});
    // Only JSON integers are sizes: "x" and the floating 2.0 are dropped, leaving 7 tokens. Five
    // crosses therefore need more than the last group of 4, so the count runs on across groups.
    auto mixed = elements_of("TokenGroups", R"({"groups":[3,"x",2.0,4],"crossed":5})");
    EXPECT_EQ(mixed[0]["aria-label"], "Groupes de 3 et 4");
    EXPECT_EQ(values(mixed, "path", "d").size(), 5u);
}
