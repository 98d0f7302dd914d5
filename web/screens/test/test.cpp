// The run of a knowledge test, its answer step, and the result board.

#include "web/screens/test/test.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/runtime.h"
#include "web/platform/desktop/text.h"
#include "web/screens/answer.h"
#include "web/screens/screen.h"
#include "web/ui/visuel.h"
#include "web/ui/widgets.h"

namespace vorla {

using framework::Node;
using framework::Signal;

// Walks the questions, not the answers, so each question puts its lesson in exactly one of the two
// lists and their sizes add up to total. Surplus answers are ignored.
TestResult test_result(const std::vector<TestQuestion>& questions,
                       const std::vector<std::optional<std::string>>& answers) {
    TestResult result;
    for (std::size_t k = 0; k < questions.size(); ++k) {
        const Question& q = questions[k].question;
        // Null when the answers are fewer than the questions; such a question goes to review like
        // one left unanswered.
        const std::optional<std::string>* given = k < answers.size() ? &answers[k] : nullptr;
        // The first star goes through the pointer, the second through the optional, so both checks
        // must come before the comparison.
        const bool right = given && given->has_value() &&
                           (q.multiple_choice ? **given == q.answer : same_answer(**given, q.answer));
        (right ? result.acquired : result.review).push_back(questions[k].lesson);
    }
    result.good = result.acquired.size();
    result.total = questions.size();
    result.note = test_note(result.good, result.total);
    return result;
}

std::int64_t test_note(std::uint64_t good, std::uint64_t total) {
    // Without this, 0/0 would give NaN, and converting that to an integer is undefined.
    if (total == 0) return 0;
    // Halves round up: 1 of 8 is 2.5, plus 0.5 gives 3; 3 of 7 is about 8.57, plus 0.5 gives 9.07
    // and so 9.
    return static_cast<std::int64_t>(
        std::floor(static_cast<double>(good) / static_cast<double>(total) * 20.0 + 0.5));
}

std::uint64_t test_seconds(std::uint64_t started_ms, std::uint64_t now_ms) {
    // Readings of a clock that can be set back: an earlier "now" is no run of a huge length.
    if (now_ms <= started_ms) return 1;
    // The subtraction is unsigned and cannot wrap once the earlier return has dealt with now_ms <=
    // started_ms. Whole seconds are cut, not rounded: 1999 ms count 1, and 400 ms give 0, which is
    // raised to 1.
    const std::uint64_t seconds = (now_ms - started_ms) / 1000;
    return seconds < 1 ? 1 : seconds;
}

std::vector<LessonTitle> titled_lessons(const std::vector<std::string>& codes, const std::vector<LessonTitle>& table) {
    std::vector<LessonTitle> out;
    out.reserve(codes.size());
    for (const std::string& code : codes) {
        // Declared anew for each code, so a code missing from the table keeps an empty title and
        // cannot inherit the previous one. It still gets its entry, which keeps the output as long
        // as the list of codes.
        std::string title;
        for (const LessonTitle& entry : table) {
            if (entry.first == code) {
                title = entry.second;
                break;
            }
        }
        out.emplace_back(code, std::move(title));
    }
    return out;
}

std::string good_answers_text(std::uint64_t good, std::uint64_t total) {
    // French uses the singular for 0 as well as 1: "0 bonne réponse sur 4".
    return std::to_string(good) + (good < 2 ? " bonne réponse sur " : " bonnes réponses sur ") + std::to_string(total);
}

std::string review_heading(std::size_t lessons) {
    // Only 1 takes the singular here. TestBoard calls this for a list that is not empty, so 0 does
    // not come up there.
    return lessons == 1 ? std::string("À revoir — 1 leçon") : "À revoir — " + std::to_string(lessons) + " leçons";
}

namespace {

// The run's state as one value: the question in view, the answers given so far, and the result
// once the last question is answered.
struct RunState {
    std::uint64_t index = 0;
    // One slot per question, sized at the first render; its size is what test_answer takes as the
    // length of the run.
    std::vector<std::optional<std::string>> answers{};
    // Once set, the run is over: test_answer drops further answers, "Arrêter le test" does
    // nothing, and the panel shows the board.
    std::optional<TestResult> result{};
};

// What the run's handlers share. They read the state when they run, never as a render saw it,
// and each is bound to the question it was rendered for.
struct Run {
    Signal<RunState> state;
    Signal<std::string> input;
    // Gives the handlers the current props, so the last answer uses the on_finish and questions in
    // force at that moment, not those of an older render.
    framework::Latest<KnowledgeTestPanelProps> latest;
    ClockCtx clock;
    std::uint64_t started_ms = 0;
};

// The answer step for question k, with the answer given (nothing: "Je ne sais pas"). An answer
// from a page that showed another question, or a second one for the same question, is dropped;
// so the last answer finishes the run once.
void test_answer(const Run& run, std::uint64_t k, std::optional<std::string> answer) {
    // The changes are made on a copy and set in one go, so no render sees the new answer with the
    // old index.
    RunState next = run.state.peek();
    // On a double click on "Je ne sais pas" at k = 2, the first call moves index to 3; the second
    // still carries 2 and returns here. On the last question index does not move, and it is the
    // result that stops the second call.
    if (next.result || next.index != k || k >= next.answers.size()) return;
    next.answers[k] = std::move(answer);
    // Cleared before the next question shows, or its field would open with the text just
    // submitted.
    run.input.set(std::string());
    // With 3 questions, k = 0 and k = 1 move on and return here; k = 2 falls through to the end of
    // the run.
    if (k + 1 < next.answers.size()) {
        next.index = k + 1;
        run.state.set(std::move(next));
        return;
    }
    const KnowledgeTestPanelProps& props = *run.latest;
    TestResult result = test_result(props.questions, next.answers);
    // Copied, because the state keeps one result for the board and the outcome takes the other.
    next.result = result;
    // Copied out before the state changes, so the call below no longer depends on the props
    // reference.
    const auto on_finish = props.on_finish;
    // The state is set before on_finish is called, so an answer arriving from within that callback
    // finds the result and is dropped.
    run.state.set(std::move(next));
    const std::uint64_t seconds = test_seconds(run.started_ms, run.clock.now_ms());
    on_finish(TestOutcome{std::move(result), seconds});
}

constexpr const char* kSegmentDone = "h-1.5 flex-1 rounded-full bg-[#6c5ce7]";
constexpr const char* kSegmentToCome = "h-1.5 flex-1 rounded-full bg-muted";

// Builds the card for question k, which must be below the number of questions; KnowledgeTestPanel
// checks that before the call. The handlers capture k, which ties each of them to this question.
Node question_card(const Run& run, const KnowledgeTestPanelProps& props, std::uint64_t k) {
    using namespace framework;
    const std::uint64_t n = props.questions.size();
    const Question& q = props.questions[k].question;
    // A question without a figure passes a null pointer; the card then leaves out the drawing and
    // sets the prompt larger.
    const std::optional<VisuelContent> figure = figure_from_json(q.figure ? &*q.figure : nullptr);

    std::vector<Node> segments;
    segments.reserve(n);
    // The question in view still counts as to come: at k = 2 of 5, two segments are filled while
    // the counter reads "3 / 5".
    for (std::uint64_t i = 0; i < n; ++i) segments.push_back(div({.cls = i < k ? kSegmentDone : kSegmentToCome}));

    std::vector<Node> card;
    card.push_back(div(
        {.cls = "flex items-center gap-3"},
        span({.cls = "flex flex-none items-center gap-1 rounded-full bg-[#6c5ce7] px-2.5 py-0.5 font-semibold "
                     "text-white text-xs"},
             icon("GraduationCap", "size-3.5"), "Test"),
        p({.cls = "min-w-0 flex-1 truncate font-semibold text-sm"}, props.label),
        // Each question takes the focus as it shows: its field, or with choices its counter.
        focus_line(std::to_string(k + 1) + " / " + std::to_string(n), "flex-none text-muted-foreground text-sm tabular-nums",
                   q.multiple_choice, std::to_string(k))));
    // Hidden from assistive technology, since the counter above already gives the progress as
    // text.
    card.push_back(element("div", {.cls = "mt-3 flex gap-1", .attrs = {{"aria-hidden", "true"}}}, std::move(segments)));
    if (figure) card.push_back(div({.cls = "mt-6"}, component(Visuel, VisuelProps{*figure, std::nullopt})));
    card.push_back(p({.cls = figure ? "mt-4 text-center font-semibold text-nuit text-xl dark:text-ciel"
                                    : "mt-8 text-center font-semibold text-2xl text-nuit dark:text-ciel"},
                     q.prompt));

    if (q.multiple_choice) {
        // Neither a right choice nor dimming is passed on, because the test gives no feedback
        // before the board. A question without choices gets an empty list, leaving "Je ne sais
        // pas" as the way on.
        card.push_back(component(ChoiceButtons,
                                 ChoiceButtonsProps{.choices = q.choices.value_or(std::vector<std::string>{}),
                                                    .right = std::nullopt,
                                                    .dim_others = false,
                                                    .on_choose = [run, k](const std::string& choice) {
                                                        test_answer(run, k, choice);
                                                    }},
                                 std::to_string(k)));
    } else {
        // Reading the input here makes the card render again as the text changes, which keeps the
        // disabled flag in step with it.
        const std::string& value = run.input.read();
        const Signal<RunState> state = run.state;
        const Signal<std::string> input = run.input;
        card.push_back(component(
            AnswerForm,
            AnswerFormProps{.value = value,
                            .disabled = platform::trim_white(value).empty(),
                            .on_input = // set_test_input
                            [state, input, k](const std::string& v) {
                                // A late input event from the previous question would otherwise
                                // refill the field that test_answer has just cleared.
                                if (state.peek().index == k) input.set(v);
                            },
                            .on_submit = // submit_typed_answer
                            [run, k] {
                                // Reads the text as it is at submission, not the value of the last
                                // render, so the blank check is made again here. An all-blank text
                                // is not an answer: leaving a question open goes through "Je ne
                                // sais pas".
                                const std::string_view typed = platform::trim_white(run.input.peek());
                                // The view points into the input signal, which test_answer clears;
                                // the string is built before the call and so holds its own copy.
                                if (!typed.empty()) test_answer(run, k, std::string(typed));
                            }},
            std::to_string(k)));
    }

    const Signal<RunState> state = run.state;
    card.push_back(div(
        {.cls = "mt-8 flex items-center justify-between gap-3"},
        button({.cls = "rounded-md px-3 py-2 text-muted-foreground text-sm hover:bg-muted/40",
                .attrs = {{"type", "button"}},
                .on_click = // stop_test: only while the run has no result
                [state, latest = run.latest] {
                    // Goes through the latest props to on_close and leaves the state alone: no
                    // result is computed and on_finish is not called.
                    if (!state.peek().result) (*latest).on_close();
                }},
               "Arrêter le test"),
        button({.cls = "flex items-center gap-1.5 rounded-md border px-4 py-2 text-sm hover:bg-muted/40",
                .attrs = {{"type", "button"}},
                .on_click = [run, k] { test_answer(run, k, std::nullopt); }},  // skip_test_question
               "Je ne sais pas", icon("ArrowRight", "size-4"))));
    return element("div", {.cls = "rounded-2xl border-2 border-[#6c5ce7] bg-card p-4 shadow-sm sm:p-6"}, std::move(card));
}

}  // namespace

Node KnowledgeTestPanel(const KnowledgeTestPanelProps& props) {
    using namespace framework;
    const ClockCtx clock = use_context<ClockCtx>();
    // The clock is read inside the initializer, so later renders keep the time of the first one
    // and the duration covers the whole run.
    const std::uint64_t started_ms = use_signal_with([&] { return clock.now_ms(); }).peek();
    // The values follow the field order of Run. The answer slots are sized once, so the questions
    // must stay the same for the life of the panel. These calls stand before the returns below, so
    // each render makes them in the same order.
    const Run run{use_signal_with([&] { return RunState{.answers = std::vector<std::optional<std::string>>(props.questions.size())}; }),
                  use_signal(std::string()), use_latest(props), clock, started_ms};

    const RunState& state = run.state.read();
    if (const std::optional<TestResult>& result = state.result) {
        return component(TestBoard, TestBoardProps{.label = props.label,
                                                   .review = titled_lessons(result->review, props.lesson_titles),
                                                   .acquired = titled_lessons(result->acquired, props.lesson_titles),
                                                   .note = result->note,
                                                   .good = result->good,
                                                   .total = result->total,
                                                   .on_open_lesson = props.on_open_lesson,
                                                   .on_close = props.on_close});
    }
    // Reached with an empty question list, where index 0 is already past the end: nothing shows,
    // no result is made and on_finish is not called.
    if (state.index >= props.questions.size()) return empty();
    return question_card(run, props, state.index);
}

Node TestBoard(const TestBoardProps& props) {
    using namespace framework;
    // Copies for the click handlers, which run after this function has returned.
    const auto on_open_lesson = props.on_open_lesson;
    const auto on_close = props.on_close;
    std::vector<Node> card;
    card.push_back(p({.cls = "font-semibold text-muted-foreground text-xs uppercase tracking-widest"}, "Résultat du test"));
    // The board takes the focus on its heading as it shows: a second Enter of the last answer meets
    // no button.
    card.push_back(h2({.cls = "mt-1 font-heading font-bold text-2xl leading-tight", .attrs = takes_focus_when_shown()},
                      props.label));
    card.push_back(p({.cls = "mt-4 flex items-baseline gap-2"},
                     span({.cls = "font-heading font-bold text-6xl text-[#6c5ce7] tabular-nums"}, format_int(props.note)),
                     span({.cls = "font-semibold text-muted-foreground text-xl"}, "/ 20")));
    card.push_back(p({.cls = "mt-1 text-muted-foreground text-sm"}, good_answers_text(props.good, props.total)));
    // With nothing to review, the message stands alone and the list of acquired lessons is left
    // out too.
    if (props.review.empty()) {
        card.push_back(p({.cls = "mt-6 rounded-xl bg-or/20 p-4 font-medium text-sm"},
                         "Tout est su. Il n'y a rien à revoir — passe à la suite."));
    } else {
        card.push_back(h3({.cls = "mt-6 font-semibold"}, review_heading(props.review.size())));
        card.push_back(p({.cls = "text-muted-foreground text-sm"}, "Clique sur une leçon pour rouvrir son cours."));
        std::vector<Node> review;
        review.reserve(props.review.size());
        // Each handler captures its own copy of the code, so a click opens the lesson of its row.
        // A lesson without a title still shows its code.
        for (const auto& [code, title] : props.review)
            review.push_back(button({.cls = "flex w-full items-center gap-3 rounded-md border px-3 py-2 text-left "
                                            "hover:bg-muted/40",
                                     .attrs = {{"type", "button"}},
                                     .on_click = [on_open_lesson, code] { on_open_lesson(code); }},  // open_review_lesson
                                    icon("X", "size-4 flex-none text-[#E5484D]"),
                                    span({.cls = "flex-none rounded-full bg-muted px-2 py-0.5 font-mono text-xs"}, code),
                                    span({.cls = "min-w-0 flex-1 truncate text-sm"}, title)));
        card.push_back(element("div", {.cls = "mt-3 flex flex-col gap-2"}, std::move(review)));
        // Skipped when no answer was right, so the board has no fold that opens on an empty list.
        if (!props.acquired.empty()) {
            std::vector<Node> acquired;
            acquired.reserve(props.acquired.size());
            // Unlike the rows to review, these show the title alone and cannot be clicked.
            for (const auto& entry : props.acquired)
                acquired.push_back(li({.cls = "flex items-center gap-2"}, icon("Check", "size-4 flex-none text-[#2E7D5B]"),
                                      span({.cls = "min-w-0 flex-1 truncate"}, entry.second)));
            card.push_back(details(
                {.cls = "mt-4 rounded-md border px-3 py-2 text-sm"},
                summary({.cls = "cursor-pointer font-medium"},
                        "Ce qui est acquis (" + std::to_string(props.acquired.size()) + ")"),
                element("ul", {.cls = "mt-2 flex flex-col gap-1.5"}, std::move(acquired))));
        }
    }
    card.push_back(button({.cls = "mt-6 flex w-full items-center justify-center gap-2 rounded-md bg-nuit px-4 py-3 "
                                  "font-semibold text-white hover:bg-nuit-survol",
                           .attrs = {{"type", "button"}},
                           .on_click = [on_close] { on_close(); }},  // leave_test_board
                          icon("RotateCcw", "size-4"), "Revenir au programme"));
    return element("div", {.cls = "rounded-2xl border-2 border-[#6c5ce7] bg-card p-6 shadow-sm"}, std::move(card));
}

}  // namespace vorla
