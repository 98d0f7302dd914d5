/*
 * Compares the progress bar and the icon with exact HTML, each mounted in a fresh Driver and
 * serialised whole, so an extra attribute or a changed order fails too. For icons, icon_children
 * strips the common root and leaves the drawing, while package_drawing rewrites the package's file
 * into the form the page uses, so the two can be compared as strings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/testing/driver.h"
#include "web/ui/widgets.h"

namespace vorla {
namespace {

using framework::component;
using framework::testing::Driver;

std::string rendered(framework::Node node) {
    Driver d;
    d.mount(std::move(node));
    return d.html();
}

TEST(ProgressBarTest, FillsTheRoundedPercentageOfTheTrack) {
    struct Case {
        std::uint64_t count, max;
        std::optional<std::string> cls;
        std::string track, width;
    };
    // Empty braces leave the class absent and give bg-muted, while "" is a given class and leaves
    // nothing. The width is held without its percent sign, which is added when the expected page
    // is put together.
    const std::vector<Case> cases = {
        {0, 0, {}, "bg-muted", "0"},
        {5, 0, {}, "bg-muted", "0"},
        {0, 10, {}, "bg-muted", "0"},
        {3, 8, {}, "bg-muted", "38"},
        {1, 8, {}, "bg-muted", "13"},  // 12.5 rounds away from zero
        {2, 3, {}, "bg-muted", "67"},
        {10, 10, {}, "bg-muted", "100"},
        {12, 10, {}, "bg-muted", "120"},  // not clamped: the track crops it
        {1, 3, "bg-white/20", "bg-white/20", "33"},  // a given class replaces the default
        {1, 2, "", "", "50"},
        {~std::uint64_t{0}, 1, {}, "bg-muted", "1844674407370955200000"},  // shortest digits, no exponent
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rendered(component(ProgressBar, ProgressBarProps{c.count, c.max, c.cls})),
                  "<div class=\"h-2 w-full overflow-hidden rounded-full " + c.track +
                      "\"><div class=\"h-full rounded-full bg-or transition-all\" style=\"width: " + c.width +
                      "%\"></div></div>")
            << c.count << " of " << c.max;
    }
}

constexpr const char* kIconNames[] = {
    "ArrowLeft", "ArrowRight", "Atom",   "BookOpen",  "Brain",      "Calculator",   "ChartLine", "Check",  "ChevronDown",
    "Compass",   "Cpu",        "Dna",    "Earth",     "FlaskConical", "GraduationCap", "Home",   "Landmark", "Languages",
    "Lock",      "Palette",    "RotateCcw", "Scale",  "Sparkles",   "Speech",       "Wrench",    "X"};

// Stops just after the opening quote of class, so whoever uses it must append the class value, the
// closing quote and the bracket.
constexpr const char* kIconRoot =
    R"(<svg viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true" class=")";

// Returns what lies between the root's start tag and the final "</svg>", whose length is the 6
// below. For an unknown name the page is just those two parts, so the remaining length is 0 and
// the result is empty.
std::string icon_children(const std::string& name, const std::string& cls = "size-4") {
    const std::string html = rendered(component(Icon, IconProps{name, cls}));
    const std::string start = std::string(kIconRoot) + cls + "\">";
    EXPECT_EQ(html.substr(0, start.size()), start) << name;
    EXPECT_EQ(html.substr(html.size() - 6), "</svg>") << name;
    return html.substr(start.size(), html.size() - start.size() - 6);
}

TEST(IconTest, EachOfTheTwentySixNamesHasItsOwnDrawing) {
    // A set drops duplicates, so two names sharing one drawing would leave 25 entries and fail the
    // count.
    std::set<std::string> drawings;
    for (const char* name : kIconNames) {
        const std::string children = icon_children(name);
        EXPECT_FALSE(children.empty()) << name;
        drawings.insert(children);
    }
    EXPECT_EQ(drawings.size(), 26u);
}

TEST(IconTest, OtherNamesKeepTheSpaceWithAnEmptySvg) {
    for (const char* name : {"x", "Home ", "home", "", "House", "arrow-left", "ArrowLeft\n"}) {
        EXPECT_EQ(icon_children(name), "") << name;
    }
    EXPECT_EQ(rendered(component(Icon, IconProps{"nothing", std::nullopt})), std::string(kIconRoot) + "\"></svg>");
}

// The drawings are the icon package's own: the child elements of its file, attribute for attribute.
std::string package_drawing(const std::string& file) {
    std::ifstream in(std::string(VORLA_ICON_DIR) + "/" + file + ".svg");
    EXPECT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    std::string out;
    // Takes only self-closing shape elements, which leaves out the file's svg root. The spaces
    // before the slash stay outside the second group, so they do not end up in the rebuilt tag.
    static const std::regex element(R"(<(path|circle|rect|line|polyline|polygon|ellipse)\s([^>]*?)\s*/>)");
    for (std::sregex_iterator it(svg.begin(), svg.end(), element), end; it != end; ++it) {
        // The page writes an explicit end tag, so an element such as <path d="..." /> becomes
        // <path d="..."></path>. Attributes keep the file's order, which the rendered icon must
        // share.
        out.append("<").append((*it)[1].str()).append(" ").append((*it)[2].str()).append("></").append((*it)[1].str()).append(">");
    }
    return out;
}

TEST(IconTest, DrawingsComeFromThePinnedPackage) {
    // The one pair here whose names differ by more than case and hyphens.
    EXPECT_EQ(icon_children("Home"), package_drawing("house"));
    EXPECT_EQ(icon_children("X"), package_drawing("x"));
    EXPECT_EQ(icon_children("ChartLine"), package_drawing("chart-line"));
    EXPECT_EQ(icon_children("Atom"), package_drawing("atom"));
}

}  // namespace
}  // namespace vorla
