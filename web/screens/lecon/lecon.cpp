// The lesson screen: its gate (checks and redirects), its page, and the flow of a series around the
// question view (start, progress, finish with its attempt, review and resume, the recap).

#include "web/screens/lecon/lecon.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "framework/bridge.h"
#include "framework/runtime.h"
#include "web/ostrel/ostrel.h"
#include "web/platform/desktop/desktop.h"
#include "web/route/route.h"
#include "web/ui/fiche.h"
#include "web/ui/widgets.h"

namespace vorla {

using framework::Node;
using framework::Signal;

namespace {

// What the gate found for the page.
struct LeconPageProps {
    std::string level, subject;  // the route's keys
    std::string level_label, subject_title;
    SubjectLesson row;
    std::optional<std::string> previous, next;  // codes of the neighbouring lessons of the subject
    std::shared_ptr<const ContentRegistry> registry;
    bool operator==(const LeconPageProps&) const = default;
};

// The screen's state as one value: which step the page is at, with what that step holds.
struct LessonPhase {
    enum class Step { Idle, Running, Reviewing, Recap };
    Step step = Step::Idle;
    // Counts the changes of step: a handler acts only in the phase it was rendered in, so that a
    // late or second click on a page already left does nothing.
    std::uint64_t serial = 0;
    std::optional<Series> series{};    // Running, Reviewing
    std::uint64_t series_index = 0;    // Running, Reviewing: as the question view reports it
    std::uint64_t returns = 0;         // Running, Reviewing: returns from a review, each a new field
    std::optional<LessonRecap> recap{};  // Recap
};

// What the handlers need of the latest render: the item key, title, chapter, next code, counts
// and done flag of the lesson as the page last showed it.
struct LessonContext {
    std::string level, subject, group_id, title, chapter_code, item_key;
    std::optional<std::string> next_code;
    bool done = false;
    std::uint64_t chapter_done = 0;
    std::uint64_t chapter_total = 0;
    std::shared_ptr<const ContentRegistry> registry;
    CarnetCtx carnet;
    framework::Navigator nav;
    ClockCtx clock;
};

using Screen = PageState<LessonPhase, LessonContext>;

using Step = LessonPhase::Step;

// The start card's button: a pupil coming back to the lesson finds it again by its id.
constexpr const char* kStartButtonId = "depart-lecon";

// ---- Handlers (bound to the phase they were rendered in; they read the latest render) ----------

void start_session(const Screen& s, std::uint64_t serial) {
    if (!s.still(serial)) return;  // the start card of a page already left
    const LessonContext& ctx = *s.latest;
    const auto seed = static_cast<std::uint32_t>(ctx.clock.now_ms() % 2147483647u);
    // When the engine gives nothing for this seed the start card stays.
    if (std::optional<Series> series = build_series(*ctx.registry, ctx.group_id, ctx.title, seed))
        s.enter(LessonPhase{.step = Step::Running, .series = std::move(series)});
    platform::scroll_to_top();
}

// From the question view, while its series runs (also while the pupil reviews).
void note_progress(const Screen& s, std::uint64_t index) {
    if (!s.phase.peek().series) return;
    s.phase.with_mut([index](LessonPhase& p) { p.series_index = index; });
}

// From the question view once per series: after the last pause, or during it as the window is
// asked to close or the view goes.
void record_series(const Screen& s, std::uint64_t errors, std::int64_t seconds) {
    const std::optional<Series>& series = s.phase.peek().series;
    if (!series) return;
    const LessonContext& ctx = *s.latest;
    LessonAttempt attempt{ctx.clock.now_rfc3339(), static_cast<std::int64_t>(errors),
                          static_cast<std::int64_t>(series->size()), seconds};
    record_attempt(ctx.carnet, ctx.item_key, std::move(attempt), false);
}

// From the question view after the last pause, its attempt recorded.
void finish_session(const Screen& s, std::uint64_t errors, std::int64_t seconds) {
    const std::optional<Series>& series = s.phase.peek().series;
    if (!series) return;
    const LessonContext& ctx = *s.latest;
    const std::uint64_t n = series->size();
    // The series ends with its question view; the recap shows.
    s.enter(LessonPhase{.step = Step::Recap,
                        .recap = LessonRecap{.title = ctx.title,
                                             .chapter_label = "Chapitre " + ctx.chapter_code,
                                             .next_code = ctx.next_code,
                                             .seconds = seconds,
                                             .errors = errors,
                                             .total = n,
                                             .chapter_done = ctx.chapter_done + (ctx.done ? 0 : 1),
                                             .chapter_total = ctx.chapter_total}});
}

// The lesson shows again from its top, the focus on its heading.
void close_recap(const Screen& s, std::uint64_t serial) {
    if (!s.still(serial)) return;
    s.enter(LessonPhase{});
    platform::scroll_to_top();
    framework::run_script(std::string(framework::bridge::heading_script()));
}

void continue_after_recap(const Screen& s, std::uint64_t serial, const std::optional<std::string>& code) {
    if (!s.still(serial)) return;  // a second click on the recap's button
    const LessonContext& ctx = *s.latest;
    s.enter(LessonPhase{});
    if (code) push_route(ctx.nav, Route::Lecon{ctx.level, ctx.subject, *code});
    else push_route(ctx.nav, Route::Curriculum{ctx.level, ctx.subject});
    platform::scroll_to_top();
}

void review_lesson(const Screen& s, std::uint64_t serial) {
    if (!s.still(serial)) return;
    LessonPhase next = s.phase.peek();
    next.step = Step::Reviewing;
    s.enter(std::move(next));
    platform::scroll_to_top();
}

void resume_questions(const Screen& s, std::uint64_t serial) {
    if (!s.still(serial)) return;
    LessonPhase next = s.phase.peek();
    next.step = Step::Running;
    ++next.returns;
    s.enter(std::move(next));
    platform::scroll_to_top();
}

// ---- The page ------------------------------------------------------------------------------------

Node navigation_row(const LeconPageProps& props) {
    const std::optional<std::string>& previous = props.previous;
    const std::optional<std::string>& next = props.next;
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

// The page of one lesson (the key of its instance): its hooks run in this order on every render.
Node LeconPage(const LeconPageProps& props) {
    using namespace framework;
    const auto carnet = use_context<CarnetCtx>();
    const SubjectLesson& row = props.row;
    const ContentRegistry& registry = *props.registry;
    const std::string group_id = props.level + "/" + props.subject;
    const std::string item_key = lesson_item_key(props.level, props.subject, row.code);
    const bool done = is_done(carnet.carnet, item_key);
    std::vector<std::string> chapter_keys;
    for (const LessonRefUi& l : row.chapter.lessons)
        chapter_keys.push_back(lesson_item_key(props.level, props.subject, l.code));
    const std::uint64_t chapter_done = count_done(carnet.carnet, chapter_keys);
    const bool has_exercises = build_series(registry, group_id, row.title, 1).has_value();
    const FicheDoc* sheet = nullptr;
    if (auto g = registry.fiches.find(group_id); g != registry.fiches.end())
        if (auto f = g->second.find(row.code); f != g->second.end()) sheet = &f->second;
    std::vector<LessonAttempt> attempts = attempts_of(carnet.carnet, item_key);

    const Screen s{use_signal(LessonPhase{}),
                   use_latest(LessonContext{.level = props.level,
                                            .subject = props.subject,
                                            .group_id = group_id,
                                            .title = row.title,
                                            .chapter_code = row.chapter.code,
                                            .item_key = item_key,
                                            .next_code = props.next,
                                            .done = done,
                                            .chapter_done = chapter_done,
                                            .chapter_total = row.chapter.lessons.size(),
                                            .registry = props.registry,
                                            .carnet = carnet,
                                            .nav = use_navigator(),
                                            .clock = use_context<ClockCtx>()})};
    const LessonPhase& phase = s.phase.read();
    const std::uint64_t serial = phase.serial;
    const std::optional<Series>& series = phase.series;
    const bool series_active = phase.step == Step::Running;
    const Signal<bool> hidden = use_context<OstrelCtx>().hidden;
    use_effect([s, hidden] {  // sync_ostrel_hidden
        const bool active = s.phase.read().step == Step::Running;
        if (hidden.peek() != active) hidden.set(active);
    });
    use_drop([hidden] { hidden.set(false); });  // clear_ostrel_hidden

    std::vector<Node> page;
    page.push_back(component(Breadcrumb, BreadcrumbProps{props.level_label, props.subject_title, row.title,
                                                         props.level, props.subject}));
    page.push_back(header(
        {.cls = "flex flex-col items-center gap-2 text-center"},
        p({.cls = "font-semibold text-muted-foreground text-xs uppercase tracking-widest"}, row.domain),
        screen_heading("text-balance font-heading font-bold text-4xl leading-tight sm:text-5xl", row.title),
        p({.cls = "text-muted-foreground text-sm"},
          "Chapitre " + row.chapter.code + " — " + row.chapter.title + " · leçon " + row.code)));

    if (series) {
        page.push_back(div(
            {.cls = series_active ? "flex flex-col gap-3" : "hidden"},
            button({.cls = "flex items-center self-start rounded-md px-2 py-1 text-muted-foreground text-sm "
                           "hover:bg-muted/40",
                    .attrs = {{"type", "button"}},
                    .on_click = [s, serial] { review_lesson(s, serial); }},
                   icon("ArrowLeft", "mr-1.5 size-4"), "Revoir la leçon"),
            component(LessonSession,
                      LessonSessionProps{.questions = *series,
                                         .round = phase.returns,
                                         .on_next = [s](std::uint64_t i) { note_progress(s, i); },
                                         .on_record = [s](std::uint64_t errors, std::int64_t seconds) {
                                             record_series(s, errors, seconds);
                                         },
                                         .on_finish = [s](std::uint64_t errors, std::int64_t seconds) {
                                             finish_session(s, errors, seconds);
                                         }})));
    }

    if (!series_active) {
        std::vector<Node> column;
        if (series) {
            const std::uint64_t n = series->size();
            const std::uint64_t at = std::min<std::uint64_t>(phase.series_index + 1, n);
            column.push_back(div(
                {.cls = "flex flex-col items-start justify-between gap-3 rounded-2xl border border-or/60 bg-or/10 p-4 "
                        "sm:flex-row sm:items-center"},
                p({.cls = "font-medium text-sm"},
                  "Ta séance t'attend — question " + std::to_string(at) + " sur " + std::to_string(n) + "."),
                button({.cls = "flex items-center rounded-md bg-nuit px-4 py-2.5 text-sm text-white hover:bg-nuit-survol",
                        .attrs = {{"type", "button"}},
                        .on_click = [s, serial] { resume_questions(s, serial); }},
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
                    {.id = kStartButtonId,
                     .cls = "flex w-full items-center justify-center rounded-md bg-nuit px-4 py-3 font-semibold "
                            "text-white hover:bg-nuit-survol",
                     .attrs = {{"type", "button"}},
                     .on_click = [s, serial] { start_session(s, serial); }},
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

    page.push_back(navigation_row(props));
    if (const std::optional<LessonRecap>& recap = phase.recap) {
        page.push_back(component(LessonRecapCard,
                                 LessonRecapCardProps{*recap, [s, serial] { close_recap(s, serial); },
                                                      [s, serial](std::optional<std::string> code) {
                                                          continue_after_recap(s, serial, code);
                                                      }}));
    }
    return element("main", {.cls = "mx-auto flex min-h-screen w-full max-w-4xl flex-col gap-6 px-4 py-6 sm:px-6 sm:py-10"},
                   std::move(page));
}

}  // namespace

// The gate: the lesson's checks and redirects in their order, then its page.
Node Lecon(const LeconProps& props) {
    using namespace framework;
    const auto contenu = use_context<Contenu>();
    const auto nav = use_navigator();

    SubjectGate gate = subject_gate(contenu, nav, props.level, props.subject);
    if (gate.instead) return std::move(*gate.instead);
    const CurriculumDoc& doc = *gate.doc;
    const LevelUi* level = gate.level;
    const SubjectUi* subject = gate.subject;
    std::vector<SubjectLesson> rows = subject_lessons(doc, props.level + "/" + props.subject);
    std::size_t j = 0;
    while (j < rows.size() && rows[j].code != props.code) ++j;
    if (j == rows.size()) {
        replace_route(nav, Route::Curriculum{props.level, props.subject});
        return empty();
    }

    const LoadState<ContentRegistry>& loaded = contenu.registry.read();
    if (auto waiting = content_gate(loaded, "les exercices")) return std::move(*waiting);

    // One page per lesson, so that nothing of one lesson's series, pause or recap is kept under the
    // next lesson's props.
    return component(LeconPage,
                     LeconPageProps{.level = props.level,
                                    .subject = props.subject,
                                    .level_label = level->label,
                                    .subject_title = subject->title,
                                    .row = rows[j],
                                    .previous = j > 0 ? std::optional(rows[j - 1].code) : std::nullopt,
                                    .next = j + 1 < rows.size() ? std::optional(rows[j + 1].code) : std::nullopt,
                                    .registry = std::get<LoadState<ContentRegistry>::Ready>(loaded.value).doc},
                     props.level + '\n' + props.subject + '\n' + props.code);
}

}  // namespace vorla
