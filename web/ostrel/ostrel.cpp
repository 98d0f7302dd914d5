/*
 * Runs the assistant's chat: it holds the signals that the dialog shows, sends the requests and
 * writes their outcome back. A question goes from send_question, which records it and marks the
 * chat busy, to the spawned ask_assistant, which posts the conversation as JSON, sorts the reply
 * and clears the flag. The wake check starts when the dialog opens and settles awake_state. Both
 * requests pass through limited, which races them against a timer and turns a timeout or an
 * exception into an empty result.
 */
#include "web/ostrel/ostrel.h"

#include <coroutine>

#include "core/json/props.h"
#include "core/json/record.h"
#include "core/json/writer.h"
#include "framework/runtime.h"
#include "web/foyer/foyer.h"
#include "web/platform/desktop/text.h"

namespace vorla {

namespace {

// ---- A request with a time limit ---------------------------------------------------------------

template <class T>
framework::Task<void> drive(framework::Task<T>& work, std::optional<T>& slot) {
    // Filled only when the work returns a value; if it throws, the slot stays empty and the
    // exception is left with this task.
    slot.emplace(co_await work);
}

framework::Task<void> pause(std::uint64_t ms) { co_await framework::sleep(ms); }

// Resumes the awaiting task when the first of two started tasks completes.
struct FirstOf {
    // References only: both tasks belong to the awaiting coroutine's frame, which must keep them
    // alive across the wait.
    framework::Task<void>& a;
    framework::Task<void>& b;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) {
        // Tasks are started by hand, the work first. If it completes without suspending, returning
        // false resumes the awaiter at once and the timer is never started.
        a.handle().resume();
        if (a.done()) return false;
        b.handle().resume();
        if (b.done()) return false;
        // Set only once both tasks are known to be suspended: a continuation set earlier could
        // resume the awaiter from inside this function, before the outcome of the suspension is
        // decided.
        a.handle().promise().continuation = h;
        b.handle().promise().continuation = h;
        return true;
    }
    void await_resume() const noexcept {}
};

// The work's result, or nothing once `ms` have passed; the unfinished one is dropped (a request
// dropped is cancelled with its task).
template <class T>
framework::Task<std::optional<T>> within_limit(framework::Task<T> work, std::uint64_t ms) {
    // Declared before the worker, which writes to it by reference, so that it is destroyed after
    // the worker.
    std::optional<T> slot;
    framework::Task<void> worker = drive(work, slot);
    framework::Task<void> timer = pause(ms);
    co_await FirstOf{worker, timer};
    if (worker.done()) worker.handle().promise().take();  // a failure of the work goes on up
    co_return slot;
}

// A request that failed in any way, timed out or threw (even while being made) is no reply.
framework::Task<std::optional<platform::HttpResult>> limited(std::function<framework::Task<platform::HttpResult>()> make) {
    std::optional<platform::HttpResult> reply;
    try {
        // make() is called inside the try, so an exception thrown before there is any task ends as
        // an empty reply too.
        reply = co_await within_limit(make(), kAssistantLimitMs);
    } catch (...) {
        reply.reset();
    }
    co_return reply;
}

}  // namespace

LessonInView lesson_in_view(std::string level, std::string subject, std::string code,
                            const LoadState<CurriculumDoc>& curriculum) {
    // The arguments are moved from here, so the search below reads the keys from the view: level
    // "a" and subject "b" look up "a/b".
    LessonInView view{std::move(level), std::move(subject), std::move(code), std::nullopt};
    if (const CurriculumDoc* doc = curriculum.doc()) {
        for (const SubjectLesson& row : subject_lessons(*doc, view.level + "/" + view.subject)) {
            if (row.code == view.code) {
                view.title = row.title;
                break;
            }
        }
    }
    return view;
}

ChatState use_chat_state(AssistantLink link) {
    using framework::use_signal;
    ChatState state{
        .open = use_signal(false),
        .awake_state = use_signal(std::optional<bool>{}),
        .conversation = use_signal(std::vector<ChatMessage>{}),
        .busy = use_signal(false),
        .error_text = use_signal(std::optional<std::string>{}),
        .input = use_signal(std::string{}),
        .tasks = framework::use_task_scope(),
        .link = framework::use_signal_with([&] { return std::make_shared<const AssistantLink>(std::move(link)); }).peek(),
    };
    return state;
}

std::string chat_body(const std::vector<ChatMessage>& conversation, const std::optional<LessonInView>& lesson,
                      const std::optional<std::string>& membre) {
    std::string out = "{";
    // Each member ends with a comma, which is valid because "messages" always follows. With no
    // lesson and no membre, one question "Hi" gives {"messages":[{"role":"user","text":"Hi"}]}.
    auto member = [&](std::string_view key, std::string_view value) {
        json::write_string(out, key);
        out.push_back(':');
        json::write_string(out, value);
        out.push_back(',');
    };
    if (lesson) {
        member("code", lesson->code);
        member("level", lesson->level);
    }
    if (membre) member("membre", *membre);
    out += "\"messages\":[";
    for (std::size_t k = 0; k < conversation.size(); ++k) {
        if (k) out.push_back(',');
        out += "{\"role\":";
        json::write_string(out, conversation[k].role);
        out += ",\"text\":";
        json::write_string(out, conversation[k].text);
        out.push_back('}');
    }
    out.push_back(']');
    // Comes after the array to keep the byte order of the keys, so it brings its own leading
    // comma.
    if (lesson) {
        out += ",\"subject\":";
        json::write_string(out, lesson->subject);
    }
    out.push_back('}');
    return out;
}

void send_question(const std::optional<LessonInView>& lesson, const FoyerCtx& foyer, const ChatState& state) {
    std::string text = state.input.peek();
    state.input.set(std::string{});
    std::string question(platform::trim_white(text));
    if (question.empty() || state.busy.peek()) return;
    std::optional<std::string> membre = current_member(foyer);
    state.error_text.set(std::nullopt);
    // Appended before the task is spawned, since ask_assistant builds the request from the
    // conversation and takes no question of its own.
    state.conversation.with_mut([q = question](std::vector<ChatMessage>& c) { c.push_back(ChatMessage{"user", q}); });
    // Set before the spawn: a task that finished at once would otherwise have its reset
    // overwritten, leaving the chat busy.
    state.busy.set(true);
    state.tasks.spawn(ask_assistant(lesson, std::move(membre), state));
}

// The lesson, the membre and the state are taken by value, since the coroutine goes on after
// send_question has returned.
framework::Task<void> ask_assistant(std::optional<LessonInView> lesson, std::optional<std::string> membre,
                                    ChatState state) {
    std::string body = chat_body(state.conversation.peek(), lesson, membre);
    std::optional<platform::HttpResult> reply =
        co_await limited([&state, &body] { return state.link->chat(std::move(body)); });
    enum class Outcome { Answer, Asleep, Failure } outcome = Outcome::Failure;
    std::string answer;
    // Two checks: the outer optional is empty after a timeout or an exception, the inner result
    // when the request itself brought no reply. Either way the outcome stays Failure.
    if (reply && *reply) {
        const platform::HttpReply& r = **reply;
        const std::string_view text = r.body ? std::string_view(*r.body) : std::string_view();
        // A 503 means asleep only with this marker in its body; any other 503 is a Failure.
        if (r.status == 503 && text.find("ostrel-endormi") != std::string_view::npos) {
            outcome = Outcome::Asleep;
        } else if (r.status >= 200 && r.status <= 299) {
            outcome = Outcome::Answer;
            answer = text;
        }
    }
    switch (outcome) {
    case Outcome::Answer:
        state.conversation.with_mut(
            [a = std::move(answer)](std::vector<ChatMessage>& c) mutable { c.push_back(ChatMessage{"assistant", std::move(a)}); });
        break;
    case Outcome::Asleep:
        state.awake_state.set(false);
        state.error_text.set(std::string(kAsleepText));
        break;
    case Outcome::Failure:
        // The question stays in the conversation, so the next request carries it again.
        state.error_text.set(std::string(kUnreachableText));
        break;
    }
    // Reached after each of the three outcomes; until then send_question refuses another question.
    state.busy.set(false);
}

framework::Task<void> check_awake(ChatState state) {
    std::optional<platform::HttpResult> reply = co_await limited([&state] { return state.link->wake(); });
    // Awake needs a 2xx reply whose JSON body holds "awake" as the boolean true. A timeout,
    // unreadable JSON or a missing member all count as asleep, so the state never stays unset
    // after a check.
    bool awake = false;
    if (reply && *reply && (*reply)->status >= 200 && (*reply)->status <= 299 && (*reply)->body) {
        if (auto value = json::parse(*(*reply)->body)) {
            const json::Value* member = prop(*value, "awake");
            const bool* flag = member ? member->as_bool() : nullptr;
            awake = flag != nullptr && *flag;
        }
    }
    state.awake_state.set(awake);
}

void toggle_panel(const ChatState& state) {
    const bool was_open = state.open.peek();
    state.open.set(!was_open);
    // Only an opening can start the check, and only while awake_state is unset; once a reply has
    // settled it, reopening asks nothing.
    if (!was_open && !state.awake_state.peek().has_value()) state.tasks.spawn(check_awake(state));
}

void close_panel(const ChatState& state) { state.open.set(false); }

void set_question(const ChatState& state, std::string text) { state.input.set(std::move(text)); }

}  // namespace vorla
