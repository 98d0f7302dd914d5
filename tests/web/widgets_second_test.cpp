// A second reading of the progress bar's percentage and of the icon's root element and drawings,
// checked on the rendered page and against the icon package's own files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/testing/driver.h"
#include "web/ui/widgets.h"

namespace vorla {
namespace {

using framework::component;
using framework::testing::Driver;
using framework::testing::Found;

// The largest count there is. Multiplying it by 100 would overflow 64 bits, and a double cannot
// hold it exactly: it becomes 2^64, which is why the widths expected for it end in zeros.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

TEST(ProgressBarSecondReading, FillsTheRoundedPercentageWithoutClamping) {
    struct Case {
        std::uint64_t count, max;
        const char* width;
    };
    // A max of zero gives 0% whatever the count, so no division by zero reaches the style.
    // Otherwise the width is 100 * count / max rounded to a whole number: 3 of 8 is 37.5 and gives
    // 38, 1 of 200 is 0.5 and gives 1. Counts above max go past 100. In the 16-digit case
    // neighbouring doubles are already 1 apart, so a half added before rounding could not be held.
    const std::vector<Case> cases = {
        {0, 0, "width: 0%"},
        {7, 0, "width: 0%"},
        {kMax, 0, "width: 0%"},
        {0, 5, "width: 0%"},
        {1, 8, "width: 13%"},   // 12.5: halves away from zero, not to even
        {5, 8, "width: 63%"},   // 62.5
        {3, 8, "width: 38%"},
        {2, 3, "width: 67%"},
        {1, 3, "width: 33%"},
        {1, 200, "width: 1%"},  // 0.5
        {3, 200, "width: 2%"},  // 1.5
        {8, 8, "width: 100%"},
        {12, 10, "width: 120%"},
        {kMax, kMax, "width: 100%"},
        {1, kMax, "width: 0%"},
        // 7173800031628233 exactly: adding one half first would round it to the even neighbour
        {215214000948847, 3, "width: 7173800031628233%"},
        // above 2^53 the float is written in its shortest digits, laid out without exponent
        {kMax, 1, "width: 1844674407370955200000%"},
        {kMax, 3, "width: 614891469123651600000%"},
    };
    for (const auto& c : cases) {
        Driver d;
        d.mount(component(ProgressBar, ProgressBarProps{c.count, c.max, std::nullopt}));
        auto fills = d.find_all("div div");
        // Asserted rather than expected, because the lines below index the first match. The nested
        // selector picks the fill and leaves out the track.
        ASSERT_EQ(fills.size(), 1u) << c.count << "/" << c.max << "\n" << d.html();
        EXPECT_EQ(fills[0].attr("style"), std::optional<std::string>(c.width)) << c.count << "/" << c.max;
        EXPECT_EQ(fills[0].attr("class"), std::optional<std::string>("h-full rounded-full bg-or transition-all"));
    }
}

TEST(ProgressBarSecondReading, TrackClassReplacesTheDefault) {
    // An empty string counts as a given class: it removes bg-muted and leaves the trailing space
    // of the fixed part. Only nullopt brings the default back.
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {std::nullopt, "h-2 w-full overflow-hidden rounded-full bg-muted"},
        {"bg-white/20", "h-2 w-full overflow-hidden rounded-full bg-white/20"},
        {"", "h-2 w-full overflow-hidden rounded-full "},
    };
    for (const auto& [cls, want] : cases) {
        Driver d;
        d.mount(component(ProgressBar, ProgressBarProps{1, 2, cls}));
        auto divs = d.find_all("div");
        // Matches come in document order, so index 0 is the track and index 1 the fill; 1 of 2
        // gives the 50%.
        ASSERT_EQ(divs.size(), 2u) << d.html();
        EXPECT_EQ(divs[0].attr("class"), std::optional<std::string>(want));
        EXPECT_EQ(divs[1].attr("style"), std::optional<std::string>("width: 50%"));
    }
}

// --- Icon ---------------------------------------------------------------------------------------

struct Drawn {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attrs;  // sorted: the order carries no meaning
    // The comparison goes through attrs position by position, so both sides must have been sorted
    // first.
    bool operator==(const Drawn&) const = default;
};

std::string unescape(std::string s) {
    // The ampersand entity comes last so that nothing is decoded twice: "&amp;lt;" finds no match
    // in the earlier passes and ends as "&lt;", not as "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&#x27;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        // The search resumes one past the replacement, so an ampersand just produced cannot begin
        // a new match: "&amp;amp;" ends as "&amp;".
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, std::string(from).size(), to);
    }
    return s;
}

// The start tags of a markup text, each with its attributes.
std::vector<Drawn> start_tags(const std::string& markup) {
    // Closing tags, comments and declarations do not match, as a letter must follow the bracket.
    // Attributes need double-quoted values; a tag with any other form is skipped whole, which then
    // shows up as a missing element in the comparison.
    static const std::regex tag(R"(<([a-zA-Z][a-zA-Z0-9]*)((?:\s+[a-zA-Z:-]+="[^"]*")*)\s*/?>)");
    // The pattern contains a parenthesis followed by a quote, which would end a plain raw string,
    // hence the delimiter.
    static const std::regex attr(R"re(([a-zA-Z:-]+)="([^"]*)")re");
    std::vector<Drawn> out;
    for (std::sregex_iterator it(markup.begin(), markup.end(), tag), end; it != end; ++it) {
        Drawn d{(*it)[1].str(), {}};
        // Kept in a named string because the inner iterator points into it for the whole loop; a
        // temporary would be gone after the first statement.
        const std::string attrs = (*it)[2].str();
        for (std::sregex_iterator a(attrs.begin(), attrs.end(), attr); a != end; ++a)
            d.attrs.emplace_back((*a)[1].str(), unescape((*a)[2].str()));
        // Sorting makes two tags equal when they carry the same attributes in a different order.
        std::sort(d.attrs.begin(), d.attrs.end());
        out.push_back(std::move(d));
    }
    return out;
}

struct RenderedIcon {
    Drawn root;
    std::vector<Drawn> children;
    std::string html;
};

// Splits a mounted icon into its root tag and the tags inside it. Nesting is lost, since only
// start tags are recorded, so what gets compared is their sequence.
RenderedIcon render_icon(const std::string& name, std::optional<std::string> cls) {
    Driver d;
    d.mount(component(Icon, IconProps{name, std::move(cls)}));
    RenderedIcon r;
    r.html = d.html();
    const Found svg = d.find("svg");
    std::string inner = svg.raw.value_or("");
    auto tags = start_tags(r.html);
    // The icon is the only thing mounted, so the first start tag of the page is taken as its root
    // and the rest as children.
    if (!tags.empty()) {
        r.root = tags.front();
        tags.erase(tags.begin());
    }
    auto raw_tags = start_tags(inner);
    // Children inserted as raw text are read from the svg's raw content; children built as nodes
    // are read from the page. Either way of drawing passes, and an icon with neither gives an
    // empty list.
    r.children = raw_tags.empty() ? tags : raw_tags;
    return r;
}

// The class attribute is part of the root even when cls is empty, so a component that leaves it
// out fails the comparison.
Drawn expected_root(const std::string& cls) {
    Drawn root{"svg",
               {{"viewBox", "0 0 24 24"},
                {"fill", "none"},
                {"stroke", "currentColor"},
                {"stroke-width", "2"},
                {"stroke-linecap", "round"},
                {"stroke-linejoin", "round"},
                {"aria-hidden", "true"},
                {"class", cls}}};
    std::sort(root.attrs.begin(), root.attrs.end());
    return root;
}

// The icon set's file for each name, read from the pinned package.
std::vector<Drawn> package_drawing(const std::string& file) {
    // A file that cannot be opened yields empty text and so an empty list. It is up to the caller
    // to reject that.
    std::ifstream in(std::string(VORLA_ICON_DIR) + "/" + file + ".svg");
    std::stringstream text;
    text << in.rdbuf();
    auto tags = start_tags(text.str());
    if (!tags.empty()) tags.erase(tags.begin());  // its own root, with attributes of its own
    return tags;
}

TEST(IconSecondReading, EveryNameDrawsTheIconSetsDrawingUnderTheCommonRoot) {
    // The file name is the icon's name in lower case with hyphens, except that "Home" is drawn
    // from "house".
    const std::vector<std::pair<std::string, std::string>> names = {
        {"ArrowLeft", "arrow-left"},     {"ArrowRight", "arrow-right"},       {"Atom", "atom"},
        {"BookOpen", "book-open"},       {"Brain", "brain"},                  {"Calculator", "calculator"},
        {"ChartLine", "chart-line"},     {"Check", "check"},                  {"ChevronDown", "chevron-down"},
        {"Compass", "compass"},          {"Cpu", "cpu"},                      {"Dna", "dna"},
        {"Earth", "earth"},              {"FlaskConical", "flask-conical"},   {"GraduationCap", "graduation-cap"},
        {"Home", "house"},               {"Landmark", "landmark"},            {"Languages", "languages"},
        {"Lock", "lock"},                {"Palette", "palette"},              {"RotateCcw", "rotate-ccw"},
        {"Scale", "scale"},              {"Sparkles", "sparkles"},            {"Speech", "speech"},
        {"Wrench", "wrench"},            {"X", "x"},
    };
    ASSERT_EQ(names.size(), 26u);
    for (const auto& [name, file] : names) {
        const auto want = package_drawing(file);
        // Without this check a missing file would equal an icon that draws nothing, and the
        // comparison below would pass.
        ASSERT_FALSE(want.empty()) << file;
        const RenderedIcon got = render_icon(name, "size-5 text-or");
        EXPECT_EQ(got.root, expected_root("size-5 text-or")) << name << "\n" << got.html;
        // The order of the elements counts here, although the order of their attributes does not.
        EXPECT_EQ(got.children, want) << name << "\n" << got.html;
    }
}

TEST(IconSecondReading, OtherNamesKeepTheRootWithNoChildren) {
    // Names match exactly: case, surrounding spaces and a final newline all matter. The package's
    // own file names, such as "arrow-left" or "House" for "house", are not accepted either.
    for (std::string name : {"x", "Home ", " Home", "home", "", "House", "arrow-left", "ArrowLeft\n", "XX",
                             "lucide-x", "<X>"}) {
        // Each name is tried without and with a class, since the root must keep its class even
        // when there is nothing to draw.
        for (const std::optional<std::string>& cls : {std::optional<std::string>(), std::optional<std::string>("h-4 w-4")}) {
            const RenderedIcon got = render_icon(name, cls);
            EXPECT_EQ(got.root, expected_root(cls.value_or(""))) << "[" << name << "]\n" << got.html;
            EXPECT_TRUE(got.children.empty()) << "[" << name << "]\n" << got.html;
        }
    }
}

TEST(IconSecondReading, AbsentClassStillWritesAnEmptyClassAttribute) {
    const RenderedIcon got = render_icon("Check", std::nullopt);
    EXPECT_EQ(got.root, expected_root("")) << got.html;
    EXPECT_NE(got.html.find("class=\"\""), std::string::npos) << got.html;
}

TEST(IconSecondReading, ClassIsEscapedInItsAttribute) {
    const RenderedIcon got = render_icon("Check", "a\"b<c>&'");
    // The root's attributes were decoded by start_tags, so the class must come back exactly as
    // given. The next line looks at the undecoded page, where the quote must not appear as itself.
    EXPECT_EQ(got.root, expected_root("a\"b<c>&'")) << got.html;
    EXPECT_EQ(got.html.find("a\"b"), std::string::npos) << got.html;
}

}  // namespace
}  // namespace vorla
