// The texts to recite: their loading for a level, their cards, and the recitation screen (its gate
// and its page with the three click handlers).

#include "web/screens/recitation/recitation.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/runtime.h"
#include "web/carnet/carnet.h"
#include "web/content/content.h"
#include "web/platform/desktop/desktop.h"
#include "web/route/route.h"
#include "web/ui/widgets.h"

namespace vorla {

using framework::Node;
using framework::Signal;

namespace {

// The texts of a level with the level they were loaded for, so that a component given another
// level never reads the texts of the one before while the new ones load.
struct LoadedTexts {
    std::string level;
    std::vector<Texte> texts;
};

framework::Task<LoadedTexts> load_for(std::string level, ContentFetch fetch) {
    std::vector<Texte> texts = co_await load_recitations(level, std::move(fetch));
    co_return LoadedTexts{std::move(level), std::move(texts)};
}

// The level's texts, loaded once per mount (and again for another level); null until then.
const std::vector<Texte>* use_texts(const std::string& level) {
    const auto source = framework::use_context<ContentSource>();
    const auto texts = framework::use_resource_on(
        level, [fetch = source.fetch](const std::string& l) { return load_for(l, fetch); });
    const std::optional<LoadedTexts>& loaded = texts.value();
    return loaded && loaded->level == level ? &loaded->texts : nullptr;
}

struct RecitationPageProps {
    std::string level;
    Texte texte;
    std::string class_label;
    bool operator==(const RecitationPageProps&) const = default;
};

// What the handlers read of the latest render.
struct RecitationContext {
    std::string item_key;
    std::uint64_t passages = 0;
    CarnetCtx carnet;
    ClockCtx clock;
};

// The screen's three signals, created in this order, and what the latest render computed.
struct Screen {
    Signal<std::uint64_t> passage_index;
    Signal<bool> passage_hidden;
    Signal<std::vector<std::uint64_t>> known_passages;
    framework::Latest<RecitationContext> latest;
};

// ---- Handlers ------------------------------------------------------------------------------------

void choose_passage(const Screen& s, std::uint64_t i) {
    s.passage_index.set(i);
    s.passage_hidden.set(false);
}

// From what the pupil saw: a second click sent before the page showed the first one's change
// does not undo it.
void toggle_passage_hidden(const Screen& s, bool shown) { s.passage_hidden.set(!shown); }

// For the passage v that the button was shown with, not the one in view when the click arrives:
// a double click, or a click from a page the program has moved on, never declares known a passage
// the pupil has not seen.
void know_passage(const Screen& s, std::uint64_t v) {
    const RecitationContext& ctx = *s.latest;
    const std::uint64_t n = ctx.passages;
    if (v >= n) return;
    const std::vector<std::uint64_t>& known = s.known_passages.peek();
    if (std::find(known.begin(), known.end(), v) == known.end())
        s.known_passages.with_mut([v](std::vector<std::uint64_t>& k) { k.push_back(v); });
    if (s.known_passages.peek().size() == n)
        record_attempt(ctx.carnet, ctx.item_key,
                       LessonAttempt{ctx.clock.now_rfc3339(), 0, static_cast<std::int64_t>(n), std::nullopt}, true);
    if (v + 1 < n) {
        s.passage_index.set(v + 1);
        s.passage_hidden.set(false);
        platform::scroll_to_top();
    }
}

// ---- The page ------------------------------------------------------------------------------------

constexpr const char* kChipInView = "h-8 rounded-full border border-or bg-or/15 px-2.5 font-medium text-xs";
constexpr const char* kChipKnown = "h-8 rounded-full border border-or/50 bg-or/5 px-2.5 font-medium text-xs";
constexpr const char* kChip =
    "h-8 rounded-full border border-border bg-card px-2.5 font-medium text-muted-foreground text-xs";

// The page of one text (the key of its instance): its hooks in this order on every render.
Node RecitationPage(const RecitationPageProps& props) {
    using namespace framework;
    const Texte& texte = props.texte;
    const std::uint64_t n = texte.passages.size();
    const Screen s{use_signal(std::uint64_t{0}), use_signal(false), use_signal(std::vector<std::uint64_t>{}),
                   use_latest(RecitationContext{recitation_item_key(props.level, texte.key), n,
                                                use_context<CarnetCtx>(), use_context<ClockCtx>()})};
    const std::uint64_t index = s.passage_index.read();
    const bool hidden = s.passage_hidden.read();
    const std::vector<std::uint64_t>& known = s.known_passages.read();

    std::vector<Node> page;
    page.push_back(route_link(Route::Classe{props.level},
                              {.cls = "flex items-center self-start rounded-md px-2 py-1 text-muted-foreground text-sm "
                                      "hover:bg-muted/40"},
                              icon("ArrowLeft", "mr-1.5 size-4"), "Classe de " + props.class_label));
    page.push_back(header({.cls = "flex flex-col items-center gap-2 text-center"},
                          p({.cls = "font-semibold text-muted-foreground text-xs uppercase tracking-widest"}, "Récitation"),
                          screen_heading("text-balance font-bold font-heading text-4xl leading-tight sm:text-5xl", texte.title),
                          p({.cls = "text-muted-foreground"}, texte.author)));
    // A text without passages has nothing to recite; the back link and the heading stay.
    if (index < n) {
        const Passage& passage = texte.passages[index];
        page.push_back(div({.cls = "flex items-center gap-3"},
                           div({.cls = "flex-1"}, component(ProgressBar, ProgressBarProps{known.size(), n, std::nullopt})),
                           span({.cls = "flex-none text-muted-foreground text-sm tabular-nums"},
                                std::to_string(known.size()) + "/" + std::to_string(n) + " passages")));
        std::vector<Node> lines;
        lines.reserve(passage.lines.size());
        for (const std::string& line : passage.lines) lines.push_back(p({}, line));
        page.push_back(section(
            {.cls = "rounded-2xl border bg-card p-5 sm:p-8"},
            // Each passage shown takes the focus on its heading line.
            focus_line("Passage " + std::to_string(index + 1) + " — " + passage.title,
                       "font-semibold text-muted-foreground text-sm", true, std::to_string(index)),
            element("div",
                    {.cls = hidden ? "mt-4 flex flex-col gap-1.5 text-lg leading-relaxed blur-sm select-none"
                                   : "mt-4 flex flex-col gap-1.5 text-lg leading-relaxed"},
                    std::move(lines)),
            div({.cls = "mt-6 flex flex-wrap items-center gap-3"},
                saying_button(hidden ? "Le revoir" : "Je le cache", "rounded-md border px-4 py-2.5 text-sm hover:bg-muted/40",
                              [s, hidden] { toggle_passage_hidden(s, hidden); }),
                button({.cls = "flex items-center rounded-md bg-nuit px-4 py-2.5 text-sm text-white hover:bg-nuit-survol",
                        .attrs = {{"type", "button"}},
                        .on_click = [s, index] { know_passage(s, index); }},
                       icon("Check", "mr-2 size-4"), "Je le sais"))));
        std::vector<Node> chips;
        chips.reserve(n);
        for (std::uint64_t i = 0; i < n; ++i) {
            const bool is_known = std::find(known.begin(), known.end(), i) != known.end();
            chips.push_back(button({.cls = i == index ? kChipInView : is_known ? kChipKnown : kChip,
                                    .attrs = {{"type", "button"}, {"title", texte.passages[i].title}},
                                    .on_click = [s, i] { choose_passage(s, i); }},
                                   std::to_string(i + 1)));
        }
        page.push_back(element("div", {.cls = "flex flex-wrap gap-2"}, std::move(chips)));
        // Announced as it fills: the region is in the page from the first passage on, empty until the
        // whole text is known (one inserted already full is often not read). Empty, it takes no room.
        page.push_back(div(
            {.cls = "empty:-mt-6", .attrs = {{"role", "status"}}},
            known.size() == n
                ? div({.cls = "flex flex-col gap-1 rounded-2xl border border-or/60 bg-or/15 p-5 text-center"},
                      p({.cls = "font-semibold font-heading text-2xl"}, "✦ Tout le texte est à toi."),
                      p({.cls = "text-muted-foreground text-sm"}, "La récitation est notée dans ton carnet."))
                : empty()));
        page.push_back(p({.cls = "text-center text-muted-foreground text-xs"},
                         "Dire le texte à voix haute à Ostrel arrive bientôt — en attendant, cache le passage et "
                         "récite-le pour toi."));
    }
    return element("main", {.cls = "mx-auto flex min-h-screen w-full max-w-3xl flex-col gap-6 px-4 py-6 sm:px-6 sm:py-10"},
                   std::move(page));
}

}  // namespace

std::string recitation_item_key(const std::string& level, const std::string& key) {
    return level + "/francais/recitation/" + key;
}

Node CartesRecitation(const CartesRecitationProps& props) {
    using namespace framework;
    const std::vector<Texte>* texts = use_texts(props.level);
    // While they load, the page knows that the class page is not whole yet.
    if (texts == nullptr) return div({.attrs = {{"hidden", ""}, {"aria-busy", "true"}}});
    if (texts->empty()) return empty();
    std::vector<Node> cards;
    cards.reserve(texts->size());
    for (const Texte& t : *texts)
        cards.push_back(route_link(
            Route::Recitation{props.level, t.key},
            {.cls = "flex items-center justify-between gap-3 rounded-2xl border bg-card p-5 text-left hover:bg-muted/40"},
            span({.cls = "flex min-w-0 items-center gap-4"},
                 span({.cls = "grid size-10 flex-none place-items-center rounded-xl bg-or/20 text-or-sombre-survol"},
                      icon("BookOpen", "size-5")),
                 span({.cls = "flex min-w-0 flex-col"}, span({.cls = "font-semibold"}, "Récitation — " + t.title), " ",
                      span({.cls = "text-muted-foreground text-sm"},
                           t.author + " · " + std::to_string(t.passages.size()) + " passages, à apprendre par cœur"))),
            icon("ArrowRight", "size-4 flex-none text-muted-foreground")));
    return element("div", {.cls = "flex flex-col gap-3"}, std::move(cards));
}

Node Recitation(const RecitationProps& props) {
    using namespace framework;
    const auto contenu = use_context<Contenu>();
    const auto nav = use_navigator();
    const std::vector<Texte>* texts = use_texts(props.level);
    if (texts == nullptr) return component(Patience, PatienceProps{"la récitation"});
    const auto texte = std::find_if(texts->begin(), texts->end(), [&](const Texte& t) { return t.key == props.texte; });
    if (texte == texts->end()) {
        replace_route(nav, Route::Classe{props.level});
        return empty();
    }
    std::string label = props.level;
    if (const CurriculumDoc* doc = contenu.curriculum.read().doc())
        if (const LevelUi* level = find_level(doc->levels, props.level)) label = level->label;
    return component(RecitationPage, RecitationPageProps{props.level, *texte, std::move(label)},
                     props.level + '\n' + props.texte);
}

}  // namespace vorla
