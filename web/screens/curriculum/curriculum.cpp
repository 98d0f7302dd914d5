// The subject page: its gate (checks and redirects), its page with the listing or the test run,
// the chapter cards and lesson rows, and the handlers that start, leave and record a test.

#include "web/screens/curriculum/curriculum.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "framework/bridge.h"
#include "framework/runtime.h"
#include "web/carnet/carnet.h"
#include "web/platform/desktop/desktop.h"
#include "web/route/route.h"
#include "web/ui/widgets.h"

namespace vorla {

using framework::Node;
using framework::Signal;

namespace {

// A test needs this many lessons with questions.
constexpr std::size_t kTestLessons = 4;

// What the gate found for the page.
struct CurriculumPageProps {
    std::string level, subject;  // the route's keys
    std::string level_label, subject_title;
    std::vector<DomainUi> domains;
    std::shared_ptr<const ContentRegistry> registry;  // null while loading or failed
    bool operator==(const CurriculumPageProps&) const = default;
};

// The page's state as one value: the listing, or a selected test. Every change of it is a new
// serial; a handler acts only in the phase it was rendered in, so that a late or second click
// (a test button, a board button after the pupil left) does nothing.
struct SubjectPhase {
    std::uint64_t serial = 0;
    std::optional<TestSelection> selected{};
};

// What the handlers read of the latest render.
struct SubjectContext {
    std::string level, subject, group_id, subject_title;
    std::shared_ptr<const ContentRegistry> registry;
    CarnetCtx carnet;
    framework::Navigator nav;
    ClockCtx clock;
};

using Screen = PageState<SubjectPhase, SubjectContext>;

std::uint32_t test_seed(const ClockCtx& clock) { return static_cast<std::uint32_t>(clock.now_ms() % 2147483647u); }

// ---- Handlers ----------------------------------------------------------------------------------

void select_test(const Screen& s, std::uint64_t serial, TestSelection selection) {
    if (!s.still(serial) || s.phase.peek().selected) return;
    s.enter(SubjectPhase{.selected = std::move(selection)});
    platform::scroll_to_top();
}

void start_subject_test(const Screen& s, std::uint64_t serial) {
    if (!s.still(serial)) return;
    const SubjectContext& ctx = *s.latest;
    if (!ctx.registry) return;
    const std::uint32_t seed = test_seed(ctx.clock);
    std::optional<std::vector<TestQuestion>> questions =
        build_knowledge_test(*ctx.registry, ctx.group_id, lessons_with_questions(*ctx.registry, ctx.group_id), seed);
    if (!questions) return;
    select_test(s, serial, TestSelection{"all", ctx.subject_title + " — toute la matière", std::move(*questions)});
}

void open_test_lesson(const Screen& s, std::uint64_t serial, const std::string& code) {
    if (!s.still(serial)) return;  // the board of a test already left
    const SubjectContext& ctx = *s.latest;
    s.enter(SubjectPhase{});
    push_route(ctx.nav, Route::Lecon{ctx.level, ctx.subject, code});
}

// The listing comes back at the scroll of the moment, the focus on its heading (in view).
void close_test(const Screen& s, std::uint64_t serial) {
    if (!s.still(serial)) return;
    s.enter(SubjectPhase{});
    framework::run_script(std::string(framework::bridge::heading_script()));
}

// The attempt under the test's key; for 10 or more out of 20, the lessons answered right done.
void finish_test(const Screen& s, std::uint64_t serial, const TestOutcome& outcome) {
    if (!s.still(serial)) return;  // the run of a test already left
    const std::optional<TestSelection>& selected = s.phase.peek().selected;
    if (!selected) return;
    const SubjectContext& ctx = *s.latest;
    const TestResult& r = outcome.result;
    const auto seconds = static_cast<std::int64_t>(
        std::min<std::uint64_t>(outcome.seconds, std::numeric_limits<std::int64_t>::max()));
    record_attempt(ctx.carnet, ctx.level + "/" + ctx.subject + "/test/" + selected->scope,
                   LessonAttempt{ctx.clock.now_rfc3339(), static_cast<std::int64_t>(r.total - r.good),
                                 static_cast<std::int64_t>(r.total), seconds},
                   false);
    if (r.note > 9) {
        std::vector<std::string> keys;
        keys.reserve(r.acquired.size());
        for (const std::string& code : r.acquired) keys.push_back(lesson_item_key(ctx.level, ctx.subject, code));
        mark_acquired(ctx.carnet, keys);
    }
}

// ---- The page ----------------------------------------------------------------------------------

Node page_layout(const CurriculumPageProps& props, const Screen& s, std::uint64_t serial, bool subject_testable,
                 std::uint64_t done, std::uint64_t lessons) {
    using namespace framework;
    const std::string group_id = props.level + "/" + props.subject;
    std::vector<Node> head;
    head.push_back(route_link(Route::Classe{props.level},
                              {.cls = "flex items-center self-start text-sm text-white/80 hover:text-white"},
                              icon("ArrowLeft", "mr-1.5 size-4"), "Classe de " + props.level_label));
    head.push_back(screen_heading("font-heading font-bold text-3xl leading-tight sm:text-4xl",
                                  props.subject_title + " — les " + std::to_string(lessons) + " leçons"));
    head.push_back(div({.cls = "flex items-center gap-3"},
                       div({.cls = "flex-1"}, component(ProgressBar, ProgressBarProps{done, lessons, "bg-white/20"})),
                       p({.cls = "flex-none font-semibold text-or text-sm tabular-nums"},
                         std::to_string(done) + "/" + std::to_string(lessons))));
    if (subject_testable)
        head.push_back(button({.cls = "flex items-center self-start rounded-md bg-white px-4 py-2.5 font-semibold "
                                      "text-nuit text-sm hover:bg-white/90",
                               .attrs = {{"type", "button"}},
                               .on_click = [s, serial] { start_subject_test(s, serial); }},
                              icon("GraduationCap", "mr-2 size-4"), "Test de connaissances"));

    std::vector<Node> page;
    page.push_back(element("header", {.cls = "flex flex-col gap-4 rounded-2xl bg-nuit p-6 text-white shadow-sm sm:p-8"},
                           std::move(head)));
    for (const DomainUi& domain : props.domains) {
        std::vector<Node> cards;
        cards.reserve(domain.chapters.size());
        for (const ChapterUi& chapter : domain.chapters)
            cards.push_back(component(ChapterCard,
                                      ChapterCardProps{props.level, props.subject, group_id, chapter,
                                                       [s, serial](TestSelection selection) {
                                                           select_test(s, serial, std::move(selection));
                                                       }}));
        page.push_back(section({.cls = "flex flex-col gap-3"},
                               h2({.cls = "font-heading font-semibold text-muted-foreground text-sm uppercase "
                                          "tracking-widest"},
                                  domain.title),
                               element("div", {.cls = "flex flex-col gap-3"}, std::move(cards))));
    }
    return element("main", {.cls = "mx-auto flex w-full max-w-4xl flex-col gap-8 px-4 py-6 sm:px-6 sm:py-10"},
                   std::move(page));
}

// The page of one subject (the key of its instance): its hooks run in this order on every render.
Node CurriculumPage(const CurriculumPageProps& props) {
    using namespace framework;
    const auto carnet = use_context<CarnetCtx>();
    const std::string group_id = props.level + "/" + props.subject;
    const Screen s{use_signal(SubjectPhase{}),
                   use_latest(SubjectContext{.level = props.level,
                                             .subject = props.subject,
                                             .group_id = group_id,
                                             .subject_title = props.subject_title,
                                             .registry = props.registry,
                                             .carnet = carnet,
                                             .nav = use_navigator(),
                                             .clock = use_context<ClockCtx>()})};
    const SubjectPhase& phase = s.phase.read();
    const std::uint64_t serial = phase.serial;

    // Recomputed on every render, as the chapter cards do theirs: nothing is cached.
    const bool subject_testable =
        props.registry && lessons_with_questions(*props.registry, group_id).size() >= kTestLessons;

    // The subject's rows in curriculum order, as subject_lessons gives them (a lesson listed under
    // two chapters is two rows), walked in place: a row's copy of its whole chapter is not needed.
    std::vector<std::string> keys;
    for (const DomainUi& domain : props.domains)
        for (const ChapterUi& chapter : domain.chapters)
            for (const LessonRefUi& lesson : chapter.lessons)
                keys.push_back(lesson_item_key(props.level, props.subject, lesson.code));
    const std::uint64_t done = count_done(carnet.carnet, keys);

    if (!phase.selected) return page_layout(props, s, serial, subject_testable, done, keys.size());

    std::vector<LessonTitle> titles;
    titles.reserve(keys.size());
    for (const DomainUi& domain : props.domains)
        for (const ChapterUi& chapter : domain.chapters)
            for (const LessonRefUi& lesson : chapter.lessons) titles.emplace_back(lesson.code, lesson.title);
    const TestSelection& selection = *phase.selected;
    // One run per selection: a new test never inherits the answers of the one before.
    return div({.cls = "mx-auto flex w-full max-w-2xl flex-col gap-6 px-4 py-6 sm:px-6 sm:py-10"},
               component(KnowledgeTestPanel,
                         KnowledgeTestPanelProps{
                             .label = selection.label,
                             .questions = selection.questions,
                             .lesson_titles = std::move(titles),
                             .on_open_lesson = [s, serial](const std::string& code) { open_test_lesson(s, serial, code); },
                             .on_finish = [s, serial](const TestOutcome& outcome) { finish_test(s, serial, outcome); },
                             .on_close = [s, serial] { close_test(s, serial); }},
                         "test." + std::to_string(serial)));
}

}  // namespace

Node ChapterCard(const ChapterCardProps& props) {
    using namespace framework;
    const auto contenu = use_context<Contenu>();
    const auto carnet = use_context<CarnetCtx>();
    const ClockCtx clock = use_context<ClockCtx>();
    const std::shared_ptr<const ContentRegistry> registry = contenu.registry.read().shared();

    std::vector<std::string> codes;
    codes.reserve(props.chapter.lessons.size());
    for (const LessonRefUi& lesson : props.chapter.lessons) codes.push_back(lesson.code);
    const bool chapter_testable =
        registry && lessons_with_questions_among(*registry, props.group, codes).size() >= kTestLessons;
    const std::string label = props.chapter.code + " · " + props.chapter.title;

    std::vector<Node> header;
    header.push_back(h3({.cls = "min-w-0 flex-1 truncate font-semibold"}, label));
    if (chapter_testable) {
        header.push_back(button(
            {.cls = "flex flex-none items-center gap-1 rounded-md px-2 py-1 font-semibold text-[#6c5ce7] text-xs "
                    "hover:bg-[#6c5ce7]/10",
             .attrs = {{"type", "button"}},
             .on_click = // start_chapter_test
             [registry, group = props.group, codes, scope = props.chapter.code, label, on_test = props.on_test,
              clock] {
                 std::optional<std::vector<TestQuestion>> questions = build_knowledge_test(
                     *registry, group, lessons_with_questions_among(*registry, group, codes), test_seed(clock));
                 if (questions) on_test(TestSelection{scope, label, std::move(*questions)});
             }},
            icon("GraduationCap", "size-3.5"), "Test"));
    }
    std::vector<Node> rows;
    rows.reserve(props.chapter.lessons.size());
    for (const LessonRefUi& lesson : props.chapter.lessons)
        rows.push_back(component(LessonRow,
                                 LessonRowProps{props.level, props.subject, lesson.code, lesson.title,
                                                is_done(carnet.carnet, lesson_item_key(props.level, props.subject,
                                                                                        lesson.code))}));
    return article({.cls = "rounded-2xl border bg-card p-4 shadow-sm"},
                   element("div", {.cls = "flex items-center gap-3 px-2 pb-2"}, std::move(header)),
                   element("div", {.cls = "flex flex-col"}, std::move(rows)));
}

Node LessonRow(const LessonRowProps& props) {
    using namespace framework;
    Node mark = props.done ? span({.cls = "grid size-5 flex-none place-items-center rounded-full border-2 border-or "
                                          "bg-or text-nuit-profonde"},
                                  icon("Check", "size-3"))
                           : span({.cls = "grid size-5 flex-none place-items-center rounded-full border-2 "
                                          "border-muted-foreground/40"});
    return route_link(Route::Lecon{props.level, props.subject, props.code},
                      {.cls = "flex w-full items-center gap-3 rounded-md px-2 py-2 hover:bg-muted/40"}, std::move(mark),
                      span({.cls = "flex-none rounded-full bg-muted px-2 py-0.5 font-mono text-xs"}, props.code),
                      span({.cls = props.done ? "min-w-0 flex-1 truncate text-muted-foreground text-sm"
                                              : "min-w-0 flex-1 truncate text-sm"},
                           props.title));
}

// The gate: the subject's checks and redirects in their order, then its page.
Node Curriculum(const CurriculumProps& props) {
    using namespace framework;
    const auto contenu = use_context<Contenu>();
    const auto nav = use_navigator();

    SubjectGate gate = subject_gate(contenu, nav, props.level, props.subject);
    if (gate.instead) return std::move(*gate.instead);
    // The listing shows while the exercises load or after they failed, without test buttons.
    std::shared_ptr<const ContentRegistry> registry = contenu.registry.read().shared();

    // One page per subject, so that a test never outlives the subject it was drawn for.
    return component(CurriculumPage,
                     CurriculumPageProps{.level = props.level,
                                         .subject = props.subject,
                                         .level_label = gate.level->label,
                                         .subject_title = gate.subject->title,
                                         .domains = subject_domains(*gate.doc, props.level + "/" + props.subject),
                                         .registry = std::move(registry)},
                     props.level + '\n' + props.subject);
}

}  // namespace vorla
