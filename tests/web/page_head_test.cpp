#include "web/style/page_head.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string head() { return std::string(vorla::page_head_style()); }

// The family and weight of each face, in order; every face must carry its font as WOFF2 data.
std::string faces(const std::string& css) {
    const std::string head = "@font-face{font-family:\"";
    const std::string data = ";src:url(data:font/woff2;base64,";
    std::string seen;
    for (std::size_t at = css.find(head); at != std::string::npos; at = css.find(head, at + 1)) {
        const std::size_t end = css.find('}', at);
        const std::string face = css.substr(at, end - at);
        const std::size_t family_end = face.find('"', head.size());
        const std::size_t weight = face.find("font-weight:");
        const std::size_t src = face.find(data);
        const std::size_t close = face.find(") format(\"woff2\")");
        if (family_end == std::string::npos || weight == std::string::npos || src == std::string::npos ||
            close == std::string::npos || close - src < 1000)
            return "broken face: " + face.substr(0, 200);
        for (std::size_t i = src + data.size(); i < close; ++i)
            if (!std::isalnum(static_cast<unsigned char>(face[i])) && face[i] != '+' && face[i] != '/' && face[i] != '=')
                return "not base64 in " + face.substr(0, family_end + 1);
        seen += face.substr(head.size(), family_end - head.size()) + " " +
                face.substr(weight + 12, src - weight - 12) + "; ";
    }
    return seen;
}

TEST(PageHead, EmbedsTheEightFontFacesAsWoff2Data) {
    EXPECT_EQ(faces(head()),
              "Barlow 400; Barlow 500; Barlow 600; Barlow 700; Barlow 800; "
              "Barlow Condensed 600; Barlow Condensed 700; Caveat 400 700; ");
}

TEST(PageHead, NamesTheFamiliesAndTheBrandTokens) {
    const std::string css = head();
    for (const char* part : {R"(--font-geist-sans:"Barlow")", R"(--font-barlow-condensed:"Barlow Condensed")",
                             R"(--font-caveat:"Caveat")", "--color-nuit:var(--nuit,#1d3a57)",
                             "--color-ostrel:var(--ostrel,#7c3aed)", "--border:#e3ebf6", "--radius:.75rem",
                             ".ostrel-ticket-coin{", ".ticket-card{", ".ostrel-ticket-pastille--sommeil{",
                             ".font-handwriting{font-family:var(--font-handwriting)}", "--font-handwriting:var(--font-caveat), cursive",
                             ".bg-nuit{background-color:var(--color-nuit)}", "letter-spacing:-.015em", "overflow-x:clip",
                             "--color-or-sombre-survol:color-mix(in srgb, var(--color-or-sombre) 88%, black)"})
        EXPECT_NE(css.find(part), std::string::npos) << part;
}

// Emoji in any text, content's or the program's, reach the colour emoji font that the package
// depends on: every family of the sheet ends with it, after the text faces and their generic.
TEST(PageHead, EveryFamilyEndsWithTheColourEmojiFont) {
    const std::string css = head();
    EXPECT_NE(css.find(R"(--font-emoji:"Noto Color Emoji")"), std::string::npos);
    const std::vector<std::pair<std::string, std::string>> families = {
        {"--font-sans:", "sans-serif"}, {"--font-heading:", "sans-serif"},
        {"--font-handwriting:", "cursive"}, {"--font-mono:", "monospace"}};
    for (const auto& [family, generic] : families) {
        const std::size_t at = css.find(family);
        ASSERT_NE(at, std::string::npos) << family;
        const std::string stack = css.substr(at, css.find_first_of(";}", at) - at);
        EXPECT_TRUE(stack.ends_with(generic + ", var(--font-emoji)")) << stack;
    }
}

// The body of the first rule written for exactly this selector (as the sheet is minified), or "".
std::string rule(const std::string& css, const std::string& selector) {
    for (std::size_t at = css.find(selector + "{"); at != std::string::npos; at = css.find(selector + "{", at + 1)) {
        if (at > 0 && css[at - 1] != '}' && css[at - 1] != '{' && css[at - 1] != ';') continue;
        const std::size_t open = at + selector.size() + 1;
        return css.substr(open, css.find('}', open) - open);
    }
    return "";
}

// The assistant's ticket: fixed at the bottom right, its size, above the page, turned, growing on
// hover, outlined in gold on keyboard focus, not printed; the torn card in violet, the name, the
// avatar over the card, the dot and its grey.
TEST(PageHead, TheTicketClassesGiveTheTicketItsLook) {
    const std::string css = head();
    struct Case {
        std::string selector;
        std::vector<std::string> declarations;
    };
    const std::vector<Case> cases = {
        {".ostrel-ticket-coin",
         {"position:fixed", "bottom:1rem", "right:1rem", "width:7rem", "height:10rem", "z-index:50", "cursor:pointer",
          "filter:drop-shadow(6px 6px 14px #0000004d)", "transform:rotate(3deg)", "transition:transform .15s ease-out"}},
        {".ostrel-ticket-coin:hover", {"transform:rotate(3deg)scale(1.04)"}},
        {".ostrel-ticket-coin:focus-visible", {"outline:2px solid var(--color-or)", "outline-offset:4px"}},
        {"@media print{.ostrel-ticket-coin", {"display:none"}},
        {".ticket-card", {"clip-path:polygon(", "mask:radial-gradient(", "overflow:hidden"}},
        {".ostrel-ticket", {"background-color:var(--color-ostrel)", "color:#fff", "pointer-events:none"}},
        {".ostrel-ticket-nom", {"text-align:center", "font-size:.875rem", "font-weight:600", "top:.6rem"}},
        {".ostrel-ticket-avatar", {"object-fit:contain", "object-position:bottom", "width:100%", "height:100%", "inset:0"}},
        {".ostrel-ticket-pastille",
         {"background-color:#7ee2a8", "border:2px solid #fff", "border-radius:9999px", "width:.75rem", "height:.75rem",
          "top:.5rem", "right:.5rem"}},
        {".ostrel-ticket-pastille--sommeil", {"background-color:#9aa4b2"}},
    };
    for (const Case& c : cases) {
        const std::string body = rule(css, c.selector);
        EXPECT_FALSE(body.empty()) << c.selector;
        for (const std::string& d : c.declarations) EXPECT_NE(body.find(d), std::string::npos) << c.selector << ": " << d;
    }
    EXPECT_NE(css.find("--color-ostrel:var(--ostrel,#7c3aed)"), std::string::npos);
    EXPECT_NE(css.find("--color-or:var(--or,#e8c87a)"), std::string::npos);
}

TEST(PageHead, FetchesNothing) {
    const std::string css = head();
    EXPECT_EQ(css.find("url(http"), std::string::npos);
    EXPECT_EQ(css.find("@import"), std::string::npos);
}

}  // namespace
