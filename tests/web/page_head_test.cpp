#include "web/style/page_head.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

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

TEST(PageHead, FetchesNothing) {
    const std::string css = head();
    EXPECT_EQ(css.find("url(http"), std::string::npos);
    EXPECT_EQ(css.find("@import"), std::string::npos);
}

}  // namespace
