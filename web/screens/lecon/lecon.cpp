// The lesson screen: its checks and redirects, the page, and the flow of a series around the
// question view (start, progress, finish with its attempt, review and resume, the recap).

#include "web/screens/lecon/lecon.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "framework/runtime.h"
#include "web/ostrel/ostrel.h"
#include "web/platform/desktop/desktop.h"
#include "web/route/route.h"
#include "web/ui/fiche.h"
#include "web/ui/widgets.h"

namespace vorla {

using framework::Node;
using framework::Signal;

LessonClock lesson_clock() {
    if (auto clock = framework::try_use_context<LessonClock>()) return *clock;
    return LessonClock{platform::now_ms, platform::now_rfc3339};
}

namespace {

// What the handlers need of the latest render: the Part's "the item key, title, chapter, next
// code, counts and done flag are those of the latest render of the screen".
struct LessonContext {
    std::string level, subject, group_id, title, chapter_code, item_key;
    std::optional<std::string> next_code;
    bool done = false;
    std::uint64_t chapter_done = 0;
    std::uint64_t chapter_total = 0;
    std::shared_ptr<const ContentRegistry> registry;
    CarnetCtx carnet;
    framework::Navigator nav;
    LessonClock clock;
};

// The screen state, created in this order.
struct ScreenState {
    Signal<std::optional<Series>> series;
    Signal<bool> reviewing;
    Signal<std::uint64_t> series_index;
    Signal<std::optional<LessonRecap>> recap;
    Signal<std::uint64_t> round;  // returns from a review, for the question view's fresh field
    std::shared_ptr<std::optional<LessonContext>> latest;
    bool operator==(const ScreenState&) const = default;
};

ScreenState use_screen_state() {
    using framework::use_signal;
    ScreenState s{use_signal(std::optional<Series>{}), use_signal(false), use_signal(std::uint64_t{0}),
                  use_signal(std::optional<LessonRecap>{}), use_signal(std::uint64_t{0}), nullptr};
    s.latest = framework::use_signal_with([] { return std::make_shared<std::optional<LessonContext>>(); }).peek();
    return s;
}

// ---- Handlers (they read the latest render's context and the state as it is when they run) -----

void start_session(const ScreenState& s) {
    const LessonContext& ctx = **s.latest;
    // Only the start card calls this, and it is gone once a series runs: a late click from its
    // page must not replace the running series.
    if (s.series.peek()) return;
    s.series_index.set(0);
    const auto seed = static_cast<std::uint32_t>(ctx.clock.now_ms() % 2147483647u);
    s.series.set(build_series(*ctx.registry, ctx.group_id, ctx.title, seed));
    s.reviewing.set(false);
    platform::scroll_to_top();
}

void note_progress(const ScreenState& s, std::uint64_t index) { s.series_index.set(index); }

void finish_session(const ScreenState& s, std::uint64_t errors, std::int64_t seconds) {
    const LessonContext& ctx = **s.latest;
    const std::uint64_t n = s.series.peek() ? s.series.peek()->size() : 0;
    s.series.set(std::nullopt);
    s.reviewing.set(false);
    s.series_index.set(0);
    LessonAttempt attempt{ctx.clock.now_rfc3339(), static_cast<std::int64_t>(errors), static_cast<std::int64_t>(n),
                          seconds};
    record_attempt(ctx.carnet, ctx.item_key, std::move(attempt), false);
    s.recap.set(LessonRecap{.title = ctx.title,
                            .chapter_label = "Chapitre " + ctx.chapter_code,
                            .next_code = ctx.next_code,
                            .seconds = seconds,
                            .errors = errors,
                            .total = n,
                            .chapter_done = ctx.chapter_done + (ctx.done ? 0 : 1),
                            .chapter_total = ctx.chapter_total});
}

void close_recap(const ScreenState& s) { s.recap.set(std::nullopt); }

void continue_after_recap(const ScreenState& s, const std::optional<std::string>& code) {
    const LessonContext& ctx = **s.latest;
    s.recap.set(std::nullopt);
    if (code) push_route(ctx.nav, Route::Lecon{ctx.level, ctx.subject, *code});
    else push_route(ctx.nav, Route::Curriculum{ctx.level, ctx.subject});
    platform::scroll_to_top();
}

void review_lesson(const ScreenState& s) {
    s.reviewing.set(true);
    platform::scroll_to_top();
}

void resume_questions(const ScreenState& s) {
    if (!s.reviewing.peek()) return;
    s.reviewing.set(false);
    s.round.set(s.round.peek() + 1);
    platform::scroll_to_top();
}

// ---- The page ------------------------------------------------------------------------------------

Node navigation_row(const LeconProps& props, const std::optional<std::string>& previous,
                    const std::optional<std::string>& next) {
    using namespace framework;
    Node left = previous ? route_link(Route::Lecon{props.level, props.subject, *previous},
                                      {.cls = "flex items-center rounded-md border px-4 py-2.5 hover:bg-muted/40"},
                                      icon("ArrowLeft", "mr-2 size-4"), span({.cls = "sm:hidden"}, "Précédente"),
                                      span({.cls = "hidden sm:inline"}, "Leçon précédente"))
                         : span({});
    constexpr const char* dark = "flex items-center rounded-md bg-nuit px-4 py-2.5 text-white hover:bg-nuit-survol";
    Node right = next ? route_link(Route::Lecon{props.level, props.subject, *next}, {.cls = dark},
                                   span({.cls = "sm:hidden"}, "Suivante"), span({.cls = "hidden sm:inline"}, "Leçon suivante"),
                                   icon("ArrowRight", "ml-2 size-4"))
                      : route_link(Route::Curriculum{props.level, props.subject}, {.cls = dark}, "Retour aux leçons",
                                   icon("ArrowRight", "ml-2 size-4"));
    return div({.cls = "mt-auto flex items-center justify-between gap-3 pt-6 text-sm"}, std::move(left),
               std::move(right));
}

// The screen of one lesson (the key of its instance).
Node LeconEcran(const LeconProps& props) {
    using namespace framework;
    const auto contenu = use_context<Contenu>();
    const auto carnet = use_context<CarnetCtx>();
    const auto nav = use_navigator();

    const LoadState<CurriculumDoc>& curriculum = contenu.curriculum.read();
    if (auto gate = content_gate(curriculum, "le programme")) return std::move(*gate);
    const CurriculumDoc& doc = *curriculum.doc();

    const LevelUi* level = find_level(doc.levels, props.level);
    if (level == nullptr) {
        replace_route(nav, Route::Hall{});
        return empty();
    }
    const SubjectUi* subject = nullptr;
    for (const SubjectUi& s : level->subjects) {
        if (s.key == props.subject) {
            subject = &s;
            break;
        }
    }
    if (subject == nullptr) {
        replace_route(nav, Route::Classe{props.level});
        return empty();
    }
    const std::string group_id = props.level + "/" + props.subject;
    std::vector<SubjectLesson> rows = subject_lessons(doc, group_id);
    std::size_t j = 0;
    while (j < rows.size() && rows[j].code != props.code) ++j;
    if (j == rows.size()) {
        replace_route(nav, Route::Curriculum{props.level, props.subject});
        return empty();
    }
    const SubjectLesson& row = rows[j];
    const std::optional<std::string> previous = j > 0 ? std::optional(rows[j - 1].code) : std::nullopt;
    const std::optional<std::string> next = j + 1 < rows.size() ? std::optional(rows[j + 1].code) : std::nullopt;

    const LoadState<ContentRegistry>& loaded = contenu.registry.read();
    if (auto gate = content_gate(loaded, "les exercices")) return std::move(*gate);
    const std::shared_ptr<const ContentRegistry> registry =
        std::get<LoadState<ContentRegistry>::Ready>(loaded.value).doc;

    const std::string item_key = lesson_item_key(props.level, props.subject, row.code);
    const bool done = is_done(carnet.carnet, item_key);
    std::vector<std::string> chapter_keys;
    for (const LessonRefUi& l : row.chapter.lessons)
        chapter_keys.push_back(lesson_item_key(props.level, props.subject, l.code));
    const std::uint64_t chapter_done = count_done(carnet.carnet, chapter_keys);
    const bool has_exercises = build_series(*registry, group_id, row.title, 1).has_value();
    const FicheDoc* sheet = nullptr;
    if (auto g = registry->fiches.find(group_id); g != registry->fiches.end())
        if (auto f = g->second.find(row.code); f != g->second.end()) sheet = &f->second;
    std::vector<LessonAttempt> attempts = attempts_of(carnet.carnet, item_key);

    const ScreenState s = use_screen_state();
    *s.latest = LessonContext{.level = props.level,
                              .subject = props.subject,
                              .group_id = group_id,
                              .title = row.title,
                              .chapter_code = row.chapter.code,
                              .item_key = item_key,
                              .next_code = next,
                              .done = done,
                              .chapter_done = chapter_done,
                              .chapter_total = row.chapter.lessons.size(),
                              .registry = registry,
                              .carnet = carnet,
                              .nav = nav,
                              .clock = lesson_clock()};
    const std::optional<Series>& series = s.series.read();
    const bool reviewing = s.reviewing.read();
    const bool series_active = series.has_value() && !reviewing;
    const Signal<bool> hidden = use_context<OstrelCtx>().hidden;
    use_effect([s, hidden] { hidden.set(s.series.read().has_value() && !s.reviewing.read()); });  // sync_ostrel_hidden
    use_drop([hidden] { hidden.set(false); });                                                  // clear_ostrel_hidden
    // A lesson reached from another page or lesson begins at the top of the page.
    use_effect([] { platform::scroll_to_top(); });

    std::vector<Node> page;
    page.push_back(component(Breadcrumb, BreadcrumbProps{level->label, subject->title, row.title, props.level,
                                                         props.subject}));
    page.push_back(header(
        {.cls = "flex flex-col items-center gap-2 text-center"},
        p({.cls = "font-semibold text-muted-foreground text-xs uppercase tracking-widest"}, row.domain),
        h1({.cls = "text-balance font-heading font-bold text-4xl leading-tight sm:text-5xl"}, row.title),
        p({.cls = "text-muted-foreground text-sm"},
          "Chapitre " + row.chapter.code + " — " + row.chapter.title + " · leçon " + row.code)));

    if (series) {
        page.push_back(div(
            {.cls = series_active ? "flex flex-col gap-3" : "hidden"},
            button({.cls = "flex items-center self-start rounded-md px-2 py-1 text-muted-foreground text-sm "
                           "hover:bg-muted/40",
                    .attrs = {{"type", "button"}},
                    .on_click = [s] { review_lesson(s); }},
                   icon("ArrowLeft", "mr-1.5 size-4"), "Revoir la leçon"),
            component(LessonSession,
                      LessonSessionProps{.questions = *series,
                                         .round = s.round.read(),
                                         .on_next = [s](std::uint64_t i) { note_progress(s, i); },
                                         .on_finish = [s](std::uint64_t errors, std::int64_t seconds) {
                                             finish_session(s, errors, seconds);
                                         }})));
    }

    if (!series_active) {
        std::vector<Node> column;
        if (series) {
            const std::uint64_t n = series->size();
            const std::uint64_t at = std::min<std::uint64_t>(s.series_index.read() + 1, n);
            column.push_back(div(
                {.cls = "flex flex-col items-start justify-between gap-3 rounded-2xl border border-or/60 bg-or/10 p-4 "
                        "sm:flex-row sm:items-center"},
                p({.cls = "font-medium text-sm"},
                  "Ta séance t'attend — question " + std::to_string(at) + " sur " + std::to_string(n) + "."),
                button({.cls = "flex items-center rounded-md bg-nuit px-4 py-2.5 text-sm text-white hover:bg-nuit-survol",
                        .attrs = {{"type", "button"}},
                        .on_click = [s] { resume_questions(s); }},
                       "Reprendre les questions", icon("ArrowRight", "ml-2 size-4"))));
        }
        if (sheet) {
            std::vector<VisuelContent> figures;
            for (const VisuelContent& f : sheet_figures(sheet->figures)) figures.push_back(f);
            column.push_back(section(
                {.cls = "rounded-2xl border bg-card p-5 sm:p-8 [&_li:has(>input)]:list-none"},
                p({.cls = "mb-4 font-semibold text-muted-foreground text-xs uppercase tracking-widest"}, "La leçon"),
                component(FicheView, FicheViewProps{sheet->markdown, std::move(figures)})));
        }
        if (!series) {
            std::vector<Node> start;
            start.push_back(component(ChapterTrack, ChapterTrackProps{props.level, props.subject, row, row.code}));
            if (has_exercises) {
                start.push_back(p({.cls = "text-muted-foreground text-sm"},
                                  "Dix questions — les erreurs et le temps sont comptés, et terminer allume l'étoile."));
                start.push_back(button(
                    {.cls = "flex w-full items-center justify-center rounded-md bg-nuit px-4 py-3 font-semibold "
                            "text-white hover:bg-nuit-survol",
                     .attrs = {{"type", "button"}},
                     .on_click = [s] { start_session(s); }},
                    icon("ArrowRight", "mr-2 size-4"), done ? "Refaire la leçon" : "Commencer la leçon"));
            } else {
                start.push_back(p({.cls = "text-muted-foreground text-sm"},
                                  "Les exercices de cette leçon arrivent — elle sera validée par le prochain test qui "
                                  "la couvre."));
            }
            column.push_back(element("div", {.cls = "flex flex-col gap-4 rounded-2xl border bg-card p-5"},
                                     std::move(start)));
        }
        column.push_back(component(LessonFilePanel, LessonFilePanelProps{row, chapter_done, std::move(attempts),
                                                                         props.level, props.subject}));
        page.push_back(element("div", {.cls = "flex flex-col gap-6"}, std::move(column)));
    }

    page.push_back(navigation_row(props, previous, next));
    if (const std::optional<LessonRecap>& recap = s.recap.read()) {
        page.push_back(component(
            LessonRecapCard,
            LessonRecapCardProps{*recap, [s] { close_recap(s); },
                                 [s](std::optional<std::string> code) { continue_after_recap(s, code); }}));
    }
    return element("main", {.cls = "mx-auto flex min-h-screen w-full max-w-4xl flex-col gap-6 px-4 py-6 sm:px-6 sm:py-10"},
                   std::move(page));
}

}  // namespace

Node Lecon(const LeconProps& props) {
    // One instance per lesson, so that nothing of one lesson's series, pause or recap is kept
    // under the next lesson's props.
    return framework::component(LeconEcran, props, props.level + '\n' + props.subject + '\n' + props.code);
}

}  // namespace vorla
