// The question view of a running series, with its answer step and pause, and the recap card.

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "framework/runtime.h"
#include "web/platform/desktop/desktop.h"
#include "web/platform/desktop/text.h"
#include "web/screens/answer.h"
#include "web/screens/lecon/lecon.h"
#include "web/ui/visuel.h"
#include "web/ui/widgets.h"

namespace vorla {

using framework::Node;
using framework::Signal;

namespace {

constexpr const char* kOutcomeId = "issue-reponse";

// The series' outcome as it was recorded.
struct Outcome {
    std::uint64_t errors = 0;
    std::int64_t seconds = 1;
};

// The end of the series: its last answer is given, and its outcome recorded once, by the pause's
// end or before it, as the window is asked to close or the view goes (the pupil leaves the screen
// or the lesson), so that the attempt is kept.
struct SeriesEnd {
    bool answered = false;
    std::optional<Outcome> recorded;
};

// The view's state. Handlers and the pause task share it through these handles and read it when
// they run, never as a render saw it.
struct SessionState {
    ClockCtx clock;
    std::uint64_t started_ms = 0;
    Signal<std::uint64_t> index{0};
    Signal<std::uint64_t> errors{0};
    Signal<std::string> input{std::string()};
    Signal<AnswerFeedback> feedback{AnswerFeedback::Unanswered};
    std::shared_ptr<SeriesEnd> end = std::make_shared<SeriesEnd>();
    bool operator==(const SessionState&) const = default;
};

std::int64_t elapsed_seconds(const SessionState& state) {
    const auto now = static_cast<std::int64_t>(state.clock.now_ms() & INT64_MAX);
    const std::int64_t seconds = (now - static_cast<std::int64_t>(state.started_ms & INT64_MAX)) / 1000;
    return seconds < 1 ? 1 : seconds;
}

using RecordOutcome = framework::Callback<void(std::uint64_t, std::int64_t)>;

// The outcome as it stands now, recorded unless it is already.
Outcome record_once(const SessionState& state, const RecordOutcome& on_record) {
    SeriesEnd& end = *state.end;
    if (!end.recorded) {
        end.recorded = Outcome{state.errors.peek(), elapsed_seconds(state)};
        on_record(end.recorded->errors, end.recorded->seconds);
    }
    return *end.recorded;
}

// The question that an answer control was rendered for, bound to its handlers.
struct AnswerTarget {
    std::uint64_t k = 0;
    std::uint64_t n = 0;
    std::string expected;
    framework::Callback<void(std::uint64_t)> on_next;
    RecordOutcome on_record;
    framework::Callback<void(std::uint64_t, std::int64_t)> on_finish;
};

framework::Task<void> after_answer(SessionState state, AnswerTarget target) {
    co_await platform::sleep_ms(kAnswerPauseMs);
    state.feedback.set(AnswerFeedback::Unanswered);
    state.input.set(std::string());
    if (target.k + 1 < target.n) {
        state.index.set(target.k + 1);
        target.on_next(target.k + 1);
        co_return;
    }
    const Outcome outcome = record_once(state, target.on_record);
    target.on_finish(outcome.errors, outcome.seconds);
}

// The answer step for question k: the page that showed question k gave this answer. The pause is a
// task of the question view, whichever control's handler took the answer: the view lives as long
// as the series (also hidden while the pupil reviews), the answer form only as long as its field.
void check_answer(const SessionState& state, const framework::TaskScope& tasks, const AnswerTarget& target,
                  std::string answer) {
    // A late click or submit from an earlier question's page, or a second one during the pause.
    if (state.index.peek() != target.k) return;
    if (state.feedback.peek() != AnswerFeedback::Unanswered) return;
    const bool right = same_answer(platform::trim_white(answer), target.expected);
    state.feedback.set(right ? AnswerFeedback::Right : AnswerFeedback::Wrong);
    // Under a tall figure the outcome line can lie below the window's edge: it comes into view as it
    // shows, for the whole pause.
    platform::scroll_into_view(kOutcomeId);
    if (!right) state.errors.set(state.errors.peek() + 1);
    if (target.k + 1 == target.n) state.end->answered = true;
    tasks.spawn(after_answer(state, target));
}

}  // namespace

Node LessonSession(const LessonSessionProps& props) {
    using namespace framework;
    const SessionState state = use_signal_with([] {
                                   SessionState s;
                                   s.clock = use_context<ClockCtx>();
                                   s.started_ms = s.clock.now_ms();
                                   return s;
                               }).peek();
    const TaskScope tasks = use_task_scope();
    use_pending_work([state, on_record = props.on_record] {
        if (state.end->answered) record_once(state, on_record);
    });

    const std::uint64_t n = props.questions.size();
    const std::uint64_t k = state.index.read();
    if (k >= n) return empty();
    const Question& q = props.questions[k];
    const AnswerFeedback feedback = state.feedback.read();
    const json::Value* figure = q.figure ? &*q.figure : nullptr;
    const std::optional<VisuelContent> content = figure_from_json(figure);

    std::vector<Node> card;
    // Each question shown anew (the next one, or the same after a review) takes the focus: its
    // field, or with choices its heading line, from which Tab reaches the first choice.
    const std::string shown_key = std::to_string(k) + "." + std::to_string(props.round);
    card.push_back(div({.cls = "flex items-center gap-4"},
                       focus_line("Question " + std::to_string(k + 1) + " / " + std::to_string(n),
                                  "flex-none font-semibold text-muted-foreground text-xs uppercase tracking-wider "
                                  "tabular-nums",
                                  q.multiple_choice, shown_key),
                       div({.cls = "flex-1"}, component(ProgressBar, ProgressBarProps{k, n, "bg-border"}))));
    card.push_back(p({.cls = "mt-6 text-balance text-center font-heading font-bold text-2xl leading-snug sm:text-3xl"},
                     q.prompt));
    if (content)
        card.push_back(div({.cls = "mx-auto mt-6 w-full max-w-md"},
                           component(Visuel, VisuelProps{*content, std::nullopt})));

    const auto answer = [state, tasks,
                         target = AnswerTarget{k, n, q.answer, props.on_next, props.on_record, props.on_finish}](
                            std::string text) { check_answer(state, tasks, target, std::move(text)); };
    if (q.multiple_choice) {
        card.push_back(component(
            ChoiceButtons,
            ChoiceButtonsProps{.choices = q.choices.value_or(std::vector<std::string>{}),
                               .right = feedback != AnswerFeedback::Unanswered ? std::optional(q.answer) : std::nullopt,
                               .dim_others = feedback == AnswerFeedback::Wrong,
                               .on_choose = [answer](const std::string& choice) { answer(choice); }},
            shown_key));
    } else {
        const std::string& value = state.input.read();
        const bool blank = platform::trim_white(value).empty();
        const Signal<std::string> input = state.input;
        card.push_back(component(
            AnswerForm,
            AnswerFormProps{.value = value,
                            .disabled = blank || feedback != AnswerFeedback::Unanswered,
                            .on_input = [input](const std::string& v) { input.set(v); },
                            .on_submit =
                                [answer, input] {
                                    const std::string_view typed = platform::trim_white(input.peek());
                                    if (!typed.empty()) answer(std::string(typed));
                                }},
            shown_key));
    }

    const char* outcome_cls = "mt-6 min-h-6 text-center font-semibold text-sm";
    std::string outcome;
    if (feedback == AnswerFeedback::Right) {
        outcome_cls = "mt-6 min-h-6 text-center font-semibold text-[#0E9F8E] text-sm";
        outcome = "✦ Juste !";
    } else if (feedback == AnswerFeedback::Wrong) {
        outcome_cls = "mt-6 min-h-6 text-center font-semibold text-red-600 text-sm";
        outcome = "La bonne réponse était " + q.answer;
    }
    card.push_back(p({.cls = outcome_cls, .attrs = {{"id", kOutcomeId}, {"aria-live", "polite"}}}, std::move(outcome)));
    return element("div", {.cls = "rounded-2xl border bg-card p-4 shadow-sm sm:p-6"}, std::move(card));
}

std::int64_t recap_note(std::uint64_t errors, std::uint64_t total) {
    if (total == 0) return 0;
    const double note = std::round((static_cast<double>(total) - static_cast<double>(errors)) /
                                   static_cast<double>(total) * 20);
    return note < 0 ? 0 : saturate_floor<std::int64_t>(note);
}

std::string recap_time_text(std::int64_t seconds) {
    if (seconds < 60) return format_int(seconds) + " s";
    const std::int64_t rest = seconds % 60;
    return format_int(seconds / 60) + " min " + (rest < 10 ? "0" : "") + format_int(rest) + " s";
}

Node RecapRow(const RecapRowProps& props) {
    using namespace framework;
    return div({.cls = "flex items-center justify-between gap-4 border-b py-3 last:border-b-0"},
               div({.cls = "flex flex-col"}, p({.cls = "font-semibold text-sm"}, props.label),
                   p({.cls = "text-[11px] text-muted-foreground uppercase tracking-wider"}, props.sublabel)),
               p({.cls = "font-semibold text-lg text-or-sombre-survol tabular-nums"}, props.value));
}

Node LessonRecapCard(const LessonRecapCardProps& props) {
    using namespace framework;
    const LessonRecap& r = props.recap;
    const std::string note = format_int(recap_note(r.errors, r.total));
    const auto on_review = props.on_review;
    const auto on_continue = props.on_continue;
    const std::optional<std::string> next_code = r.next_code;
    constexpr const char* caption = "font-semibold text-[11px] text-muted-foreground uppercase tracking-wider";
    return div(
        {.cls = "fixed inset-0 z-50 flex items-center justify-center bg-nuit-profonde/60 p-6 backdrop-blur-sm"},
        div({.cls = "w-full max-w-md rounded-2xl border bg-card p-6 shadow-2xl",
             .attrs = {{"role", "dialog"}, {"aria-modal", "true"}, {"aria-label", "Leçon terminée"}}},
            p({.cls = "font-semibold text-or-sombre-survol text-xs uppercase tracking-widest"}, "Leçon terminée"),
            // The card takes the focus on its heading as it shows: a second Enter of the last
            // answer meets no button.
            h2({.cls = "mt-1 font-heading font-bold text-2xl leading-tight", .attrs = takes_focus_when_shown()},
               r.title),
            div({.cls = "mt-4 flex flex-col"},
                component(RecapRow, RecapRowProps{"Temps passé", "sur cette leçon", recap_time_text(r.seconds)}),
                component(RecapRow, RecapRowProps{"Erreurs traquées", "sur " + std::to_string(r.total) + " questions",
                                                  std::to_string(r.errors)}),
                component(RecapRow, RecapRowProps{"Note", "de la séance", note + "/20"}),
                component(RecapRow, RecapRowProps{"Étoile de la leçon", "allumée", "+10"})),
            div({.cls = "mt-4 flex items-end justify-between gap-6 rounded-xl bg-muted/40 p-4"},
                div({.cls = "flex flex-col"}, p({.cls = caption}, "Score de la séance"),
                    p({.cls = "font-heading font-bold text-3xl text-or-sombre-survol tabular-nums"}, "+10")),
                div({.cls = "flex w-36 flex-col items-end gap-1"}, p({.cls = caption}, r.chapter_label),
                    p({.cls = "tabular-nums"}, strong({.cls = "font-bold"}, std::to_string(r.chapter_done)),
                      span({.cls = "text-muted-foreground"}, " / " + std::to_string(r.chapter_total))),
                    component(ProgressBar, ProgressBarProps{r.chapter_done, r.chapter_total, "bg-or/20"}))),
            div({.cls = "mt-6 flex items-center justify-between gap-3"},
                button({.cls = "rounded-md px-3 py-2 text-muted-foreground text-sm hover:bg-muted/40",
                        .attrs = {{"type", "button"}},
                        .on_click = [on_review] { on_review(); }},
                       "Revoir la leçon"),
                button({.cls = "flex items-center rounded-md bg-nuit px-4 py-2.5 text-white hover:bg-nuit-survol",
                        .attrs = {{"type", "button"}},
                        .on_click = [on_continue, next_code] { on_continue(next_code); }},
                       next_code ? "Leçon suivante" : "Retour aux leçons", icon("ArrowRight", "ml-2 size-4")))));
}

}  // namespace vorla
