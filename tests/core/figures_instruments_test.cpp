/*
 * Checks instrument figures, from clock hands to unit steps, by reading positions and texts out of
 * the parsed markup. Many checks pick elements by their place in the list, such as the clock's
 * hands after its 60 ticks or the thermometer's reading as the last text, so the drawing order is
 * part of what is tested. SVG y grows downward: a smaller y2 means a hand pointing up, and a
 * larger beam y means the heavier side.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "figures_support.h"

using namespace vorla;
using figtest::elements_of;
using figtest::render;
using figtest::Texts;
using figtest::texts;
using figtest::values;

namespace {

// The two hands are the last two lines of the clock.
std::pair<double, double> hand_end(const std::vector<figtest::Element>& clock, std::size_t from_last) {
    // from_last 0 is the hour hand and 1 the minute hand. The index is unsigned, so the figure
    // must hold more lines than from_last.
    auto lines = figtest::named(clock, "line");
    const figtest::Element& hand = *lines[lines.size() - 1 - from_last];
    return {std::stod(hand["x2"]), std::stod(hand["y2"])};
}

}  // namespace

TEST(Clock, DefaultFaceTicksAndHands) {
    auto clock = elements_of("Clock", "null");
    EXPECT_EQ(clock[0]["aria-label"], "Horloge indiquant 0 heures 0");
    auto lines = figtest::named(clock, "line");
    ASSERT_EQ(lines.size(), 62u);
    const auto& tick0 = *lines[0];
    // The centre is (88, 88). The tick for 12 runs from radius 66 to 76, while a minor one starts
    // at 72: 88 + 72 × sin 6° gives the 95.526 below.
    EXPECT_EQ(tick0["x1"] + " " + tick0["x2"] + " " + tick0["y1"] + " " + tick0["y2"], "88 88 22 12");
    const auto& tick1 = *lines[1];
    EXPECT_EQ(tick1["stroke-opacity"] + " " + tick1["stroke-width"], "0.4 1");
    EXPECT_EQ(tick1["x1"], "95.52604935527106");  // full shortest digits, no rounding
    Texts majors;
    for (std::size_t i = 0; i < 60; ++i) majors.push_back((*lines[i])["stroke-width"]);
    for (std::size_t i = 0; i < 60; ++i) EXPECT_EQ(majors[i], i % 5 == 0 ? "2.5" : "1") << i;
    EXPECT_EQ(texts(clock), (Texts{"12", "3", "6", "9"}));
    EXPECT_EQ(values(clock, "text", "x"), (Texts{"88", "140", "88", "36"}));
    EXPECT_EQ(values(clock, "text", "y"), (Texts{"36", "88", "140", "88"}));
    const auto& minute = *lines[60];
    const auto& hour = *lines[61];
    // The minute hand comes first and is 62 long (88 - 26); the hour hand is drawn after it and is
    // 40 long.
    EXPECT_EQ(minute["stroke"] + " " + minute["stroke-width"] + " " + minute["x2"] + " " + minute["y2"], "#0E9F8E 3 88 26");
    EXPECT_EQ(hour["stroke"] + " " + hour["stroke-width"] + " " + hour["x2"] + " " + hour["y2"], "currentColor 5 88 48");
    EXPECT_EQ(values(clock, "circle", "fill"), (Texts{"none", "#C46B6B"}));
}

TEST(Clock, HandsFollowHoursAndMinutes) {
    auto afternoon = elements_of("Clock", R"({"hours":15,"minutes":30})");
    EXPECT_EQ(afternoon[0]["aria-label"], "Horloge indiquant 15 heures 30");
    const auto& minute = *figtest::named(afternoon, "line")[60];
    EXPECT_EQ(minute["x2"] + " " + minute["y2"], "88 150");
    // 105 degrees from 12 o'clock.
    auto [hx, hy] = hand_end(afternoon, 0);
    // 15 h wraps to 3 h, which is 90 degrees, and 30 minutes add half of a 30 degree hour step.
    // Sine gives x, and y is the centre minus the cosine, here negative, so the tip lies below the
    // centre.
    EXPECT_NEAR(hx, 88 + 40 * 0.9659258262890683, 1e-9);
    EXPECT_NEAR(hy, 88 + 40 * 0.25881904510252074, 1e-9);
    // fmod keeps the sign: -1 h points at 11.
    auto [bx, by] = hand_end(elements_of("Clock", R"({"hours":-1})"), 0);
    // -1 h is -30 degrees: 88 - 40 × 0.5 = 68.
    EXPECT_NEAR(bx, 68, 1e-9);
    EXPECT_NEAR(by, 88 - 40 * 0.8660254037844386, 1e-9);
}

TEST(Compass, DefaultRose) {
    auto rose = elements_of("Compass", "{}");
    EXPECT_EQ(rose[0]["aria-label"], "Rose des vents");
    EXPECT_EQ(rose[0]["viewBox"], "0 0 140 140");
    // Sizes scale with the default 140: the radius is 0.38 × 140 = 53.2, and the needle tips reach
    // 0.95 of that, 70 - 50.54 = 19.46. North and south are separate triangles, east and west one
    // shared diamond.
    EXPECT_EQ(values(rose, "circle", "r"), Texts{"53.2"});
    EXPECT_EQ(values(rose, "polygon", "points"),
              (Texts{"70,19.46 63,70 77,70", "70,120.53999999999999 63,70 77,70", "19.46,70 70,64 120.53999999999999,70 70,76"}));
    EXPECT_EQ(texts(rose), (Texts{"N", "S", "O", "E"}));
    EXPECT_EQ(values(rose, "text", "x"), (Texts{"70", "70", "12.799999999999997", "127.2"}));
    EXPECT_EQ(values(rose, "text", "y"), (Texts{"14.799999999999997", "138.6", "74.9", "74.9"}));
    EXPECT_EQ(values(rose, "text", "font-size"), (Texts{"16.8", "14", "14", "14"}));
    // The side letters start 4 outside the circle and are anchored at their inner edge, so they
    // grow away from it.
    EXPECT_EQ(values(rose, "text", "text-anchor"), (Texts{"middle", "middle", "end", "start"}));
    EXPECT_EQ(values(rose, "line", "x1"), (Texts{"70", "70", "70", "70"}));
    EXPECT_EQ(elements_of("Compass", R"({"size":200})")[0]["width"], "200");
}

TEST(Balance, LevelAndTilted) {
    EXPECT_EQ(render("Balance", "null"),
              R"(<svg aria-label="Balance :  et " class="text-nuit dark:text-ciel" role="img" viewBox="0 0 240 150" width="240">)"
              R"(<line stroke="currentColor" stroke-width="3" x1="50" x2="190" y1="60" y2="60"></line>)"
              R"(<path d="M 120 56 L 106 128 L 134 128 Z" fill="currentColor" fill-opacity="0.15"></path>)"
              R"(<line stroke="currentColor" stroke-width="3" x1="120" x2="120" y1="56" y2="128"></line>)"
              R"(<line stroke="currentColor" stroke-width="3" x1="94" x2="146" y1="130" y2="130"></line>)"
              R"(<g><line stroke="currentColor" stroke-width="1.5" x1="50" x2="50" y1="60" y2="86"></line>)"
              R"(<path d="M 16 86 L 84 86 L 74 104 L 26 104 Z" fill="#E8C87A" fill-opacity="0.25" stroke="currentColor" stroke-width="2"></path>)"
              R"(<text fill="currentColor" font-size="13" font-weight="600" text-anchor="middle" x="50" y="78"></text></g>)"
              R"(<g><line stroke="currentColor" stroke-width="1.5" x1="190" x2="190" y1="60" y2="86"></line>)"
              R"(<path d="M 156 86 L 224 86 L 214 104 L 166 104 Z" fill="#E8C87A" fill-opacity="0.25" stroke="currentColor" stroke-width="2"></path>)"
              R"(<text fill="currentColor" font-size="13" font-weight="600" text-anchor="middle" x="190" y="78"></text></g>)"
              R"(</svg>)");
    struct Case {
        const char* tilt;
        const char* beam;  // y1 y2
    };
    // A tilt moves the named end down by 12 and the other up by 12. The word is matched exactly,
    // so "LEFT" leaves the beam level at 60.
    for (const Case& c : std::vector<Case>{{"left", "72 48"}, {"right", "48 72"}, {"LEFT", "60 60"}, {"even", "60 60"}}) {
        auto balance = elements_of("Balance", std::string(R"({"left":"3 kg","right":"<2 kg>","tilt":")") + c.tilt + "\"}");
        const auto& beam = *figtest::named(balance, "line")[0];
        EXPECT_EQ(beam["y1"] + " " + beam["y2"], c.beam) << c.tilt;
        EXPECT_EQ(balance[0]["aria-label"], "Balance : 3 kg et &lt;2 kg&gt;");
        // The parser keeps entities as written, so the expected texts are the escaped ones.
        EXPECT_EQ(texts(balance), (Texts{"3 kg", "&lt;2 kg&gt;"}));
    }
}

TEST(Thermometer, ScaleColumnAndReading) {
    // The default scale runs from -10 at y 168 to 40 at y 18, 3 units per degree. Zero therefore
    // lies at 168 - 30 = 138, has the thicker tick, and the column up to it is 30 high.
    auto standard = elements_of("Thermometer", "null");
    EXPECT_EQ(standard[0]["aria-label"], "Thermomètre indiquant 0 degrés");
    auto ticks = figtest::named(standard, "line");
    Texts ys, widths;
    for (const auto* t : ticks) {
        ys.push_back((*t)["y1"]);
        widths.push_back((*t)["stroke-width"]);
    }
    EXPECT_EQ(ys, (Texts{"168", "138", "108", "78", "48", "18"}));
    EXPECT_EQ(widths, (Texts{"1", "2", "1", "1", "1", "1"}));
    EXPECT_EQ(texts(standard), (Texts{"\u221210", "0", "10", "20", "30", "40", "0 °C"}));
    EXPECT_EQ(values(standard, "rect", "height"), (Texts{"160", "30"}));
    EXPECT_EQ(values(standard, "rect", "y"), (Texts{"10", "138"}));
    // "(absent)" stands for a missing attribute: the reading has no anchor of its own, unlike the
    // scale labels.
    EXPECT_EQ(values(standard, "text", "text-anchor").back(), "(absent)");

    auto cold = elements_of("Thermometer", R"({"celsius":-5.5})");
    EXPECT_EQ(cold[0]["aria-label"], "Thermomètre indiquant -5.5 degrés");
    // The drawn text uses the true minus sign U+2212, while the aria-label keeps the plain hyphen.
    EXPECT_EQ(texts(cold).back(), "\u22125.5 °C");

    struct Case {
        const char* props;
        Texts labels;
        const char* column_height;
    };
    // The column is the reading's share of the 150 high scale: 50 of 100 gives 75, and 0 on a
    // scale from -10 to 35 gives 10 / 45 × 150 = 33.3. Equal or reversed limits fall back to the
    // minimum of 2. Labels go by tens from min, so 35 itself gets none.
    const std::vector<Case> cases = {
        {R"({"min":20,"max":20,"celsius":25})", {"20"}, "2"},
        {R"({"min":0,"max":100,"celsius":50})", {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}, "75"},
        {R"({"min":-10,"max":35})", {"\u221210", "0", "10", "20", "30"}, "33.333333333333314"},
        {R"({"min":40,"max":-10})", {}, "2"},
    };
    for (const Case& c : cases) {
        auto t = elements_of("Thermometer", c.props);
        Texts labels = texts(t);
        labels.pop_back();  // the reading
        EXPECT_EQ(labels, c.labels) << c.props;
        EXPECT_EQ(values(t, "rect", "height").back(), c.column_height) << c.props;
    }

    auto asked = elements_of("Thermometer", R"({"celsius":20,"unknown":true})");
    EXPECT_EQ(asked[0]["aria-label"], "Thermomètre : lire la température indiquée");
    EXPECT_EQ(texts(asked).back(), "?");
    // The first circle is the bulb; the second marks the level to read, 168 - 30 × 3 = 78. The
    // aria-label must not give the answer away.
    EXPECT_EQ(values(asked, "circle", "cy"), (Texts{"180", "78"}));
    EXPECT_EQ(values(asked, "rect", "y").back(), "78");  // the column still shows the temperature
}

TEST(UnitLadder, BoxesStepsAndSentence) {
    // The number 3 is no unit and is skipped. Four boxes share 420 - 24 = 396, so they start 99
    // apart and are 93 wide. The ×10 texts sit in the middle of the gaps: 12 + 93 + 3 = 108.
    auto ladder = elements_of("UnitLadder", R"({"units":["km","hm",3,"dam","m"],"from":"km","to":"m"})");
    EXPECT_EQ(ladder[0]["aria-label"], "Escalier des unités : km, hm, dam, m");
    EXPECT_EQ(ladder[0]["viewBox"], "0 0 420 124");
    EXPECT_EQ(values(ladder, "rect", "x"), (Texts{"12", "111", "210", "309"}));
    EXPECT_EQ(values(ladder, "rect", "width"), (Texts{"93", "93", "93", "93"}));
    EXPECT_EQ(values(ladder, "rect", "stroke"), (Texts{"#C89B3C", "rgba(29,58,87,0.22)", "rgba(29,58,87,0.22)", "#C89B3C"}));
    EXPECT_EQ(values(ladder, "text", "x"), (Texts{"58.5", "157.5", "256.5", "355.5", "108", "207", "306", "210"}));
    EXPECT_EQ(texts(ladder), (Texts{"km", "hm", "dam", "m", "×10", "×10", "×10", "on descend de 3 marches : ×1000"}));
    auto arrow = figtest::named(ladder, "line");
    ASSERT_EQ(arrow.size(), 1u);
    EXPECT_EQ((*arrow[0])["x1"] + " " + (*arrow[0])["x2"], "58.5 355.5");

    struct Case {
        const char* props;
        Texts lit;  // stroke widths of the boxes
        std::string sentence;  // "" when no arrow is drawn
    };
    // Going up the list divides and going down multiplies, by 10 for each step, and a single step
    // takes the singular "marche". The arrow needs two different units that are both in the list.
    // Names match with their case, so "M" is unknown, yet the other unit is still lit.
    const std::vector<Case> cases = {
        {R"({"units":["km","hm","dam","m"],"from":"m","to":"km"})", {"2", "1", "1", "2"}, "on monte de 3 marches : ÷1000"},
        {R"({"units":["m","dm"],"from":"m","to":"dm"})", {"2", "2"}, "on descend de 1 marche : ×10"},
        {R"({"units":["m","dm"],"from":"dm","to":"dm"})", {"1", "2"}, ""},
        {R"({"units":["m","dm"],"from":"cm","to":"dm"})", {"1", "2"}, ""},
        {R"({"units":["m","dm"],"from":"M","to":"dm"})", {"1", "2"}, ""},
    };
    for (const Case& c : cases) {
        auto els = elements_of("UnitLadder", c.props);
        EXPECT_EQ(values(els, "rect", "stroke-width"), c.lit) << c.props;
        Texts t = texts(els);
        EXPECT_EQ(figtest::named(els, "line").size(), c.sentence.empty() ? 0u : 1u) << c.props;
        if (!c.sentence.empty()) {
            EXPECT_EQ(t.back(), c.sentence) << c.props;
        }
    }

    auto empty = elements_of("UnitLadder", "null");
    EXPECT_EQ(empty[0]["aria-label"], "Escalier des unités : ");
    // Without units just the svg element remains.
    EXPECT_EQ(empty.size(), 1u);
}

TEST(UnitLadder, PowersBeyondSixtyFourBits) {
    std::string units;
    for (int i = 0; i < 25; ++i) units += std::string(i ? "," : "") + "\"u" + std::to_string(i) + "\"";
    auto ladder = elements_of("UnitLadder", "{\"units\":[" + units + "],\"from\":\"u0\",\"to\":\"u24\"}");
    // 10 to the power 24 is past the 64-bit limit of about 1.8 × 10 to the power 19, so the factor
    // must be written as a 1 followed by one zero per step.
    EXPECT_EQ(texts(ladder).back(), "on descend de 24 marches : ×1" + std::string(24, '0'));
}
