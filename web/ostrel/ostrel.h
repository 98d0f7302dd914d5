#pragma once

// The study assistant's context, its chat state and the operations that write it: the send action
// with its chat request, the wake check, and the small callbacks of the ticket and its dialog.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/node.h"
#include "framework/runtime.h"
#include "framework/signal.h"
#include "framework/task.h"
#include "web/content/content.h"
#include "web/platform/desktop/desktop.h"

namespace vorla {

struct FoyerCtx;

struct OstrelCtx {
    framework::Signal<bool> hidden;  // true exactly while a lesson's questions are on screen
    bool operator==(const OstrelCtx&) const = default;  // the same signals
};

struct ChatMessage {
    std::string role;  // "user" or "assistant"
    std::string text;
    bool operator==(const ChatMessage&) const = default;
};

// The lesson in view (the lesson route's three keys), with the lesson's title when the curriculum
// view has it.
struct LessonInView {
    std::string level;
    std::string subject;
    std::string code;
    std::optional<std::string> title;  // never sent
    bool operator==(const LessonInView&) const = default;
};

// The lesson named by the keys of a lesson route (the ticket asks only on one), with its title when
// the curriculum view is ready and the subject's rows hold the code (the first such row).
LessonInView lesson_in_view(std::string level, std::string subject, std::string code,
                            const LoadState<CurriculumDoc>& curriculum);

inline constexpr std::string_view kAsleepText =
    "Ostrel se réveille — il dort la nuit et met quelques minutes à ouvrir les yeux. Réessaie dans un moment.";
inline constexpr std::string_view kUnreachableText =
    "Ostrel n'est pas joignable pour l'instant. Ta leçon, elle, t'attend.";
// A request with no answer by then counts as failed.
inline constexpr std::uint64_t kAssistantLimitMs = 60'000;

// The two requests: the platform's, or a test's stand-in.
struct AssistantLink {
    std::function<framework::Task<platform::HttpResult>(std::string)> chat = platform::ostrel_chat_request;
    std::function<framework::Task<platform::HttpResult>()> wake = platform::ostrel_wake_request;
};

// The chat state that the ticket holds, its six signals in their order.
struct ChatState {
    framework::Signal<bool> open;
    framework::Signal<std::optional<bool>> awake_state;  // unset, asleep (false) or awake (true)
    framework::Signal<std::vector<ChatMessage>> conversation;
    framework::Signal<bool> busy;
    framework::Signal<std::optional<std::string>> error_text;
    framework::Signal<std::string> input;
    // The requests are tasks of the component that made the state, wherever they are started: a
    // question sent from the dialog outlives the dialog, so the chat never stays busy.
    framework::TaskScope tasks;
    std::shared_ptr<const AssistantLink> link;
    bool operator==(const ChatState&) const = default;
};

// Creates the chat state at the first render of the calling component (the ticket), whose tasks the
// requests are.
ChatState use_chat_state(AssistantLink link = {});

// Takes the question (the field is emptied first), appends it and starts ask_assistant; nothing
// more for a blank question or while a question waits.
void send_question(const std::optional<LessonInView>& lesson, const FoyerCtx& foyer, const ChatState& state);
framework::Task<void> ask_assistant(std::optional<LessonInView> lesson, std::optional<std::string> membre,
                                    ChatState state);
framework::Task<void> check_awake(ChatState state);
// Opens or closes the dialog; the first opening starts the wake check.
void toggle_panel(const ChatState& state);
void close_panel(const ChatState& state);
void set_question(const ChatState& state, std::string text);

// The chat request body: compact, keys in byte order (code, level, membre, messages, subject).
std::string chat_body(const std::vector<ChatMessage>& conversation, const std::optional<LessonInView>& lesson,
                      const std::optional<std::string>& membre);

// ---- The ticket and its dialog ------------------------------------------------------------------

// The ticket at the bottom right of every screen, holding the chat state; it renders the dialog
// while open, and nothing on a lesson route while the lesson's questions are on screen. Its
// requests go through the AssistantLink context when one is provided (a test's), else the platform's.
framework::Node OstrelCoin();

// The longest question the send button lets go, in Unicode scalar values.
inline constexpr std::size_t kQuestionMaxChars = 600;
// Whether the question as typed can be sent: not blank once trimmed, at most 600 characters, and
// no question waiting.
bool can_send(bool busy, std::string_view question);

struct OstrelPanneauProps {
    std::vector<ChatMessage> conversation;
    std::string question;
    std::optional<std::string> lesson_title;
    std::optional<std::string> error_text;
    framework::Callback<void(std::string)> on_input;
    framework::Callback<void()> on_send;
    framework::Callback<void()> on_close;
    bool lesson_open = false;
    bool busy = false;
    std::uint8_t status = 2;  // 0 asleep, 1 awake, 2 unset
    bool operator==(const OstrelPanneauProps&) const = default;
};
// The chat dialog above the ticket; it owns no state.
framework::Node OstrelPanneau(const OstrelPanneauProps& props);

}  // namespace vorla
