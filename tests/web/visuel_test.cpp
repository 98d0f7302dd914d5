/*
 * Checks the path from figure data to a drawn page in two halves. The first turns loose JSON or a
 * sheet's typed figures into VisuelContent and compares it with values built by the small helpers
 * below. The second mounts Visuel and FicheView in a Driver and reads the resulting HTML back
 * through selectors. Expected drawings come from render_primitive and render_chart themselves, so
 * the cases prove which source is picked and what is dropped, not what a disc or chart looks like.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/figures/render.h"
#include "core/json/record.h"
#include "framework/testing/driver.h"
#include "web/ui/chart.h"
#include "web/ui/fiche.h"
#include "web/ui/visuel.h"

namespace vorla {
namespace {

using framework::component;
using framework::testing::Driver;

// A text that does not parse is reported without ending the test, and a default Value stands in
// for it, so the remaining cases of a table still run.
json::Value parsed(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v) << text;
    return v ? *v : json::Value();
}

// The caption stays optional down to the comparison: nullopt means no caption, while an empty
// string is a caption that happens to be empty. The frame test below depends on that difference.
VisuelContent markup(std::string m, std::optional<std::string> caption = std::nullopt) {
    return VisuelContent{VisuelBody{VisuelBody::Markup{std::move(m)}}, std::move(caption)};
}
VisuelContent image(std::string src, std::string alt, std::optional<std::string> caption = std::nullopt) {
    return VisuelContent{VisuelBody{VisuelBody::Image{std::move(src), std::move(alt)}}, std::move(caption)};
}

constexpr const char* kBarSpec = R"({"kind":"bar","data":[{"label":"A","value":4}]})";

// The result is dereferenced unchecked, so the props given here must be ones that FractionDisc
// draws; the tests use {}, null and a numerator alone.
std::string disc(std::string_view props) { return *render_primitive("FractionDisc", parsed(props)); }

TEST(FigureFromJsonTest, ReadsEachKindByTheRulesOfFigures) {
    struct Case {
        std::string figure;
        std::optional<VisuelContent> want;
    };
    // A primitive is chosen when its name is a string and the props key is present, even as null.
    // Once chosen it is final: "Nope" with props yields nothing although raw is there. If either
    // half is missing or the name is a number, raw is used instead. A caption or alt of the wrong
    // type is dropped without losing the figure, but a wrong src, raw or kind loses it. Kinds
    // match by exact case.
    const std::vector<Case> cases = {
        {R"({"kind":"svg","primitive":"FractionDisc","props":{}})", markup(disc("{}"))},
        {R"({"kind":"svg","primitive":"FractionDisc","props":null})", markup(disc("null"))},
        {R"({"kind":"svg","primitive":"Nope","props":{},"raw":"<svg>r</svg>"})", std::nullopt},
        {R"({"kind":"svg","raw":"<svg>r</svg>","caption":"Un disque"})", markup("<svg>r</svg>", "Un disque")},
        {R"({"kind":"svg","primitive":"FractionDisc","raw":"<svg>r</svg>"})", markup("<svg>r</svg>")},
        {R"({"kind":"svg","props":{},"raw":"<svg>r</svg>"})", markup("<svg>r</svg>")},
        {R"({"kind":"svg","primitive":3,"props":{},"raw":"r"})", markup("r")},
        {R"({"kind":"svg"})", std::nullopt},
        {R"({"kind":"svg","raw":5})", std::nullopt},
        {R"({"kind":"chart","spec":)" + std::string(kBarSpec) + R"(,"caption":"Ventes"})",
         markup(*render_chart(parsed(kBarSpec)), "Ventes")},
        {R"({"kind":"chart"})", std::nullopt},
        {R"({"kind":"chart","spec":{"kind":"bar","data":[]}})", std::nullopt},
        {R"({"kind":"image","src":"/chat.png"})", image("/chat.png", "")},
        {R"({"kind":"image","src":"/chat.png","alt":7})", image("/chat.png", "")},
        {R"({"kind":"image","src":"/chat.png","alt":"Un chat","caption":""})", image("/chat.png", "Un chat", "")},
        {R"({"kind":"image","alt":"Un chat"})", std::nullopt},
        {R"({"kind":"image","src":1})", std::nullopt},
        {R"({"kind":"SVG","raw":"r"})", std::nullopt},
        {R"({"kind":"Image","src":"/a.png"})", std::nullopt},
        {R"({"raw":"r"})", std::nullopt},
        {R"({"kind":3,"raw":"r"})", std::nullopt},
        {R"([{"kind":"svg","raw":"r"}])", std::nullopt},
        {R"("svg")", std::nullopt},
        {R"({"kind":"svg","raw":"r","caption":3})", markup("r")},
    };
    for (const auto& c : cases) {
        const json::Value figure = parsed(c.figure);
        EXPECT_EQ(figure_from_json(&figure), c.want) << c.figure;
    }
    // A null pointer stands for a figure that is absent altogether and gives the same empty result
    // as one that cannot be drawn.
    EXPECT_EQ(figure_from_json(nullptr), std::nullopt);
}

TEST(SheetFiguresTest, KeepsTheFiguresThatDrawInSheetOrder) {
    using F = FicheFigure;
    // Four of the seven survive. The first names an unknown primitive and its raw text does not
    // rescue it, the fourth has a primitive but neither props nor raw, and the fifth is a chart
    // without data. The captions of dropped figures go with them.
    const std::vector<FicheFigure> figures = {
        F{F::Svg{"Nope", parsed("{}"), "<svg>ignored</svg>", "inconnu"}},
        F{F::Image{"/a.png", "", "Légende"}},
        F{F::Svg{std::nullopt, parsed("{}"), "<svg>brut</svg>", std::nullopt}},
        F{F::Svg{"FractionDisc", std::nullopt, std::nullopt, "rien"}},
        F{F::Chart{parsed(R"({"kind":"pie","data":[]})"), "vide"}},
        F{F::Chart{parsed(kBarSpec), std::nullopt}},
        F{F::Svg{"FractionDisc", parsed(R"({"numerator":1})"), std::nullopt, std::nullopt}},
    };
    std::vector<VisuelContent> got;
    for (const VisuelContent& v : sheet_figures(figures)) got.push_back(v);
    const std::vector<VisuelContent> want = {
        image("/a.png", "", "Légende"),
        markup("<svg>brut</svg>"),
        markup(*render_chart(parsed(kBarSpec))),
        markup(disc(R"({"numerator":1})")),
    };
    EXPECT_EQ(got, want);

    // When nothing draws, the range is empty; no placeholder is left for the lost figure.
    const std::vector<FicheFigure> none = {F{F::Svg{"Nope", parsed("{}"), "r", std::nullopt}}};
    EXPECT_TRUE(sheet_figures(none).begin() == sheet_figures(none).end());
}

// The Driver lives on the heap so that its address stays the same after mounting, and a test can
// either keep it for several queries or read one value from the temporary.
std::unique_ptr<Driver> shown(framework::Node node) {
    auto d = std::make_unique<Driver>();
    d->mount(std::move(node));
    return d;
}

TEST(VisuelTest, FramesAnImageOrMarkupWithItsCaption) {
    // The class ends in a space because the caller's class is appended after it even when absent.
    // The ampersands of the svg selectors appear as entities, since attribute values are escaped
    // on output.
    const std::string frame = R"(<figure class="flex flex-col items-center gap-2 rounded-2xl border bg-muted/30 p-4 ">)"
                              R"(<div class="flex w-full justify-center [&amp;_svg]:h-auto [&amp;_svg]:max-w-full">)";
    EXPECT_EQ(shown(component(Visuel, VisuelProps{image("/chat.png", ""), std::nullopt}))->html(),
              frame + R"(<img class="max-h-64 rounded-xl object-contain" loading="lazy" src="/chat.png" alt=""></div></figure>)");

    // Markup goes in unchanged, SVG or not; the caption is text.
    auto d = shown(component(Visuel, VisuelProps{markup("<p onclick=x>pas du SVG</p>", "<b>1 & 2</b>"), "mx-auto"}));
    EXPECT_EQ(d->find("figure").attr("class"), "flex flex-col items-center gap-2 rounded-2xl border bg-muted/30 p-4 mx-auto");
    // Markup sits in a second div inside the centring one, whereas an image is a direct child of
    // the first. The raw field holds the inserted text before any escaping.
    const auto body = d->find("figure div div");
    EXPECT_EQ(body.attr("class"), "flex w-full justify-center");
    EXPECT_EQ(body.raw, "<p onclick=x>pas du SVG</p>");
    const auto caption = d->find("figcaption");
    EXPECT_EQ(caption.attr("class"), "text-center text-muted-foreground text-xs leading-snug");
    // The same caption is read twice: as the text the node holds, with its angle brackets, and
    // below as serialised HTML, where they must have become entities.
    EXPECT_EQ(caption.text, "<b>1 & 2</b>");
    EXPECT_NE(d->html().find("&lt;b&gt;1 &amp; 2&lt;/b&gt;</figcaption>"), std::string::npos) << d->html();

    // A quote inside src would close the attribute and start an onerror one, so both attributes
    // must come out with their quotes and brackets as entities.
    const std::string hostile = shown(component(Visuel, VisuelProps{image("/a.png\" onerror=\"x", "<'>"), std::nullopt}))->html();
    EXPECT_NE(hostile.find(R"(src="/a.png&quot; onerror=&quot;x" alt="&lt;&#39;&gt;")"), std::string::npos) << hostile;

    // An empty caption still produces its figcaption; only an absent one leaves the element out.
    EXPECT_EQ(shown(component(Visuel, VisuelProps{markup("<svg/>", ""), std::nullopt}))->find_all("figcaption").size(), 1u);
    EXPECT_TRUE(shown(component(Visuel, VisuelProps{markup("<svg/>"), std::nullopt}))->find_all("figcaption").empty());
}

TEST(FicheViewTest, FiguresStandAboveTheWholeText) {
    auto d = shown(component(FicheView, FicheViewProps{"Texte", {markup("<svg>1</svg>", "un"), image("/b.png", "b")}}));
    const auto root = d->find("div");
    EXPECT_EQ(root.attr("class"), "flex flex-col gap-6");
    const auto column = d->find("div div");
    EXPECT_EQ(column.attr("class"), "flex flex-col gap-4");
    const auto figures = d->find_all("figure");
    ASSERT_EQ(figures.size(), 2u);
    // FicheView hands its own padding to Visuel as the extra class, so it follows the frame's p-4
    // rather than replacing it.
    for (const auto& f : figures)
        EXPECT_EQ(f.attr("class"), "flex flex-col items-center gap-2 rounded-2xl border bg-muted/30 p-4 p-5 sm:p-7");
    // Only the markup figure has a div within a div, so index 0 is that figure whatever the image
    // does.
    EXPECT_EQ(d->find_all("figure div div")[0].raw, "<svg>1</svg>");
    EXPECT_EQ(d->find("img").attr("src"), "/b.png");
    const std::string html = d->html();
    // Positions in the serialised page follow document order, so a smaller offset means the figure
    // comes first.
    EXPECT_LT(html.find("<figure"), html.find("<article"));
    EXPECT_EQ(d->find("article").attr("class"),
              "prose max-w-none dark:prose-invert prose-headings:font-semibold prose-p:leading-relaxed "
              "prose-li:leading-relaxed prose-table:text-xs prose-h1:text-xl prose-h2:text-lg prose-h3:text-base");
    EXPECT_EQ(d->find("article").raw, "<p>Texte</p>\n");
}

TEST(FicheViewTest, WithoutFiguresTheArticleStandsAlone) {
    auto d = shown(component(FicheView, FicheViewProps{"", {}}));
    // The single div is the root: the column that would hold the figures is not written when there
    // are none.
    EXPECT_EQ(d->find_all("div").size(), 1u);
    EXPECT_TRUE(d->find_all("figure").empty());
    EXPECT_EQ(d->find("div article").raw, "");
}

// The fallback "?" keeps an article without raw content apart from one whose content is empty,
// which the empty markdown case expects as "".
std::string sheet(std::string markdown) {
    return shown(component(FicheView, FicheViewProps{std::move(markdown), {}}))->find("article").raw.value_or("?");
}

TEST(FicheViewTest, ConvertsTablesStrikethroughAndTaskLists) {
    // The colons of the second row set the alignment, left, centre and right in turn, and it is
    // repeated on each header and body cell.
    EXPECT_EQ(sheet("| Nombre | Double | Moitié |\n|:--|:-:|--:|\n| 4 | 8 | 2 |\n"),
              "<table>\n<thead>\n<tr>\n"
              "<th style=\"text-align: left\">Nombre</th>\n"
              "<th style=\"text-align: center\">Double</th>\n"
              "<th style=\"text-align: right\">Moitié</th>\n"
              "</tr>\n</thead>\n<tbody>\n<tr>\n"
              "<td style=\"text-align: left\">4</td>\n"
              "<td style=\"text-align: center\">8</td>\n"
              "<td style=\"text-align: right\">2</td>\n"
              "</tr>\n</tbody>\n</table>\n");
    EXPECT_EQ(sheet("Une ~~faute~~ corrigée."), "<p>Une <del>faute</del> corrigée.</p>\n");
    EXPECT_EQ(sheet("- [x] lu\n- [ ] appris\n"),
              "<ul>\n<li><input type=\"checkbox\" checked=\"\" disabled=\"\" /> lu</li>\n"
              "<li><input type=\"checkbox\" disabled=\"\" /> appris</li>\n</ul>\n");
}

TEST(FicheViewTest, PassesHtmlThroughAndLeavesOtherSyntaxAsText) {
    struct Case {
        std::string markdown, html;
    };
    // Emphasis inside an HTML block stays literal, while inline tags sit within a normal
    // paragraph. Without footnotes, "[^1]: ici" is an ordinary link definition labelled ^1, hence
    // the link to "ici". Single tildes strike text out just as double ones do, so H~2~O gets a del
    // element, but carets, dollars, bare addresses and heading ids remain text.
    const std::vector<Case> cases = {
        {"<div class=\"encadre\">À *retenir*</div>\n", "<div class=\"encadre\">À *retenir*</div>\n"},
        {"Un <span class=\"rouge\">mot</span>.", "<p>Un <span class=\"rouge\">mot</span>.</p>\n"},
        {"<!-- note -->\n", "<!-- note -->\n"},
        {"<iframe src=\"x\"></iframe>\n", "<iframe src=\"x\"></iframe>\n"},  // no tag filter
        {"$x^2$ et \"guillemets\" -- ...", "<p>$x^2$ et &quot;guillemets&quot; -- ...</p>\n"},
        {"Voir www.example.com ou https://example.com", "<p>Voir www.example.com ou https://example.com</p>\n"},
        {"Note[^1]\n\n[^1]: ici\n", "<p>Note<a href=\"ici\">^1</a></p>\n"},
        {"# Titre {#ancre}", "<h1>Titre {#ancre}</h1>\n"},
        {"```python\nx = 1 < 2\n```\n", "<pre><code class=\"language-python\">x = 1 &lt; 2\n</code></pre>\n"},
        {"H~2~O et x^2^", "<p>H<del>2</del>O et x^2^</p>\n"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(sheet(c.markdown), c.html) << c.markdown;
}

}  // namespace
}  // namespace vorla
