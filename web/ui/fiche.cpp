/*
 * Turns a lesson sheet into a column of framed figures followed by one article of HTML rendered
 * from its Markdown. The figures arrive already converted, so the view only wraps each one in a
 * Visuel component. The text is parsed and rendered by cmark-gfm on each call, then inserted as
 * raw markup.
 */
#include "web/ui/fiche.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <memory>
#include <utility>

namespace vorla {

using framework::Node;

namespace {

// CommonMark with tables (alignment as style attributes), strikethrough and task lists, and the
// sheet's own HTML passed through. No other extension: autolinks and the tag filter stay off.
constexpr int kSheetOptions = CMARK_OPT_UNSAFE | CMARK_OPT_TABLE_PREFER_STYLE_ATTRIBUTES;
constexpr const char* kSheetExtensions[] = {"table", "strikethrough", "tasklist"};

std::string sheet_html(const std::string& markdown) {
    // The static initialiser runs once per process, on the first call, so the extensions are
    // registered before the lookups by name below.
    static const bool registered = [] {
        cmark_gfm_core_extensions_ensure_registered();
        return true;
    }();
    (void)registered;
    // Declared before the document, so it is destroyed after it. The extension list handed to the
    // renderer belongs to the parser, which must therefore still be alive at that point.
    std::unique_ptr<cmark_parser, decltype(&cmark_parser_free)> parser(cmark_parser_new(kSheetOptions),
                                                                       cmark_parser_free);
    for (const char* name : kSheetExtensions) {
        cmark_parser_attach_syntax_extension(parser.get(), cmark_find_syntax_extension(name));
    }
    cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
    std::unique_ptr<cmark_node, decltype(&cmark_node_free)> doc(cmark_parser_finish(parser.get()), cmark_node_free);
    // The renderer returns a C buffer that the caller owns: it is copied into a string, then
    // released through cmark's own allocator.
    char* html = cmark_render_html(doc.get(), kSheetOptions, cmark_parser_get_syntax_extensions(parser.get()));
    std::string out(html);
    cmark_get_default_mem_allocator()->free(html);
    return out;
}

}  // namespace

Node FicheView(const FicheViewProps& props) {
    using namespace framework;
    std::vector<Node> children;
    // A sheet without figures gets no wrapper at all, since an empty one would still add the
    // column's gap above the article.
    if (!props.figures.empty()) {
        std::vector<Node> visuels;
        visuels.reserve(props.figures.size());
        for (const VisuelContent& figure : props.figures) {
            visuels.push_back(component(Visuel, VisuelProps{figure, "p-5 sm:p-7"}));
        }
        children.push_back(element("div", {.cls = "flex flex-col gap-4"}, std::move(visuels)));
    }
    children.push_back(raw_html("article",
                                {.cls = "prose max-w-none dark:prose-invert prose-headings:font-semibold "
                                        "prose-p:leading-relaxed prose-li:leading-relaxed prose-table:text-xs "
                                        "prose-h1:text-xl prose-h2:text-lg prose-h3:text-base"},
                                sheet_html(props.markdown)));
    return element("div", {.cls = "flex flex-col gap-6"}, std::move(children));
}

}  // namespace vorla
