// The assistant's ticket, floating at the bottom right of every screen, and the chat dialog it
// opens above itself.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/core.h"
#include "framework/runtime.h"
#include "web/foyer/foyer.h"
#include "web/ostrel/ostrel.h"
#include "web/platform/desktop/text.h"
#include "web/route/route.h"
#include "web/ui/widgets.h"

namespace vorla {

using framework::Node;

bool can_send(bool busy, std::string_view question) {
    return !busy && char_count(question) <= kQuestionMaxChars && !platform::trim_white(question).empty();
}

namespace {

constexpr const char* kAvatar = "/ostrel.png";

// ---- The dialog --------------------------------------------------------------------------------

// What the dialog's handlers act on. They read the props of the dialog's latest render, never those
// their own render saw: an Enter from a page that still shows the send button enabled, reaching the
// program once Ostrel is thinking, does nothing and leaves the question in the field (sending would
// empty the field and drop the question). The send button's rule is judged on the question and the
// busy flag as that render gave them, brought up to date by each input heard and each send made
// since: keys typed and Enter can all reach the program before it renders again.
struct Sending {
    bool busy = false;
    std::string question;
};

struct Panneau {
    framework::Latest<OstrelPanneauProps> props;
    std::shared_ptr<Sending> sending;
};

void panel_close_click(const Panneau& p) { p.props->on_close(); }

// The page never submits the form itself (the page prevents every submit of the program's forms);
// Enter posts it even while the send button is disabled, so the button's rule is checked here.
void panel_submit(const Panneau& p) {
    Sending& s = *p.sending;
    if (!can_send(s.busy, s.question)) return;
    s = Sending{.busy = true, .question = {}};  // the question leaves the field; Ostrel thinks
    p.props->on_send();
}

void panel_input(const Panneau& p, const std::string& value) {
    p.sending->question = value;
    p.props->on_input(value);
}

struct StatusLine {
    const char* text;
    const char* dot;
};

StatusLine status_line(std::uint8_t status) {
    switch (status) {
    case 0: return {"Il se réveille…", "size-1.5 rounded-full bg-white/50"};
    case 1: return {"Il t'écoute", "size-1.5 rounded-full bg-[#7ee2a8]"};
    default: return {"Bonjour !", "size-1.5 rounded-full bg-[#7ee2a8]"};
    }
}

Node context_line(const OstrelPanneauProps& props) {
    using namespace framework;
    constexpr const char* cls = "border-b px-4 py-2 text-muted-foreground text-xs";
    if (props.lesson_title)
        return p({.cls = cls}, "Il regarde ta leçon : ",
                 span({.cls = "font-semibold text-foreground"}, *props.lesson_title));
    if (props.lesson_open) return p({.cls = cls}, "Il regarde la leçon ouverte.");
    return p({.cls = cls}, "Ouvre une leçon pour qu'il puisse t'aider dessus.");
}

// The conversation, a component of its own: a key typed in the field does not send it again.
struct ConversationProps {
    std::vector<ChatMessage> messages;
    bool operator==(const ConversationProps&) const = default;
};

Node Conversation(const ConversationProps& props) {
    using namespace framework;
    std::vector<Node> out;
    out.reserve(props.messages.size() + 1);
    if (props.messages.empty())
        out.push_back(p({.cls = "mb-3 text-muted-foreground text-sm leading-relaxed"},
                        "Ostrel est une intelligence artificielle, pas une personne. Une question sur ta leçon ? "
                        "Demande-lui. Il ne te donnera pas la réponse des exercices — il t'aide à la trouver."));
    // The texts are the pupil's and the server's: plain text, whatever they hold.
    for (const ChatMessage& m : props.messages)
        out.push_back(div({.cls = m.role == "user"
                                      ? "mb-3 ml-8 rounded-2xl rounded-br-sm bg-nuit px-3 py-2 text-sm text-white"
                                      : "mb-3 mr-8 whitespace-pre-wrap rounded-2xl rounded-bl-sm bg-muted px-3 py-2 "
                                        "text-sm leading-relaxed"},
                          m.text));
    return fragment(std::move(out));
}

}  // namespace

Node OstrelPanneau(const OstrelPanneauProps& props) {
    using namespace framework;
    const Panneau panneau{use_latest(props), use_signal_with([] { return std::make_shared<Sending>(); }).peek()};
    *panneau.sending = Sending{.busy = props.busy, .question = props.question};
    const StatusLine status = status_line(props.status);

    Attrs send{.cls = "flex size-9 flex-none items-center justify-center rounded-md bg-ostrel text-white "
                      "hover:bg-ostrel-profond disabled:opacity-50",
               .attrs = {{"aria-label", "Envoyer"}, {"type", "submit"}}};
    if (!can_send(props.busy, props.question)) send.attrs.emplace_back("disabled", "");

    std::vector<Node> thread;
    thread.push_back(component(Conversation, ConversationProps{props.conversation}));
    if (props.busy)
        thread.push_back(p({.cls = "mb-3 text-muted-foreground text-sm", .attrs = {{"aria-live", "polite"}}},
                           "Ostrel réfléchit…"));
    if (props.error_text)
        thread.push_back(p({.cls = "mb-3 rounded-lg bg-muted px-3 py-2 text-muted-foreground text-sm",
                            .attrs = {{"aria-live", "polite"}}},
                           *props.error_text));

    return div(
        {.cls = "fixed right-4 bottom-44 z-50 flex max-h-[min(30rem,70vh)] w-[min(22rem,calc(100vw-2rem))] flex-col "
                "overflow-hidden rounded-2xl border bg-card shadow-2xl print:hidden",
         // Live above a modal card, as the ticket is. It holds the focus itself after a click on
         // its text (only the page gives it: no Tab stop), so that Escape still closes it.
         .attrs = {{"role", "dialog"}, {"aria-label", "Ostrel"}, {"data-over-modal", ""}, {"tabindex", "-1"}}},
        div({.cls = "flex items-center gap-3 bg-ostrel px-4 py-3 text-white"},
            img({.cls = "size-8 flex-none rounded-full bg-white/15 object-cover",
                 .attrs = {{"src", kAvatar}, {"alt", ""}}}),
            div({.cls = "flex min-w-0 flex-1 flex-col"}, p({.cls = "font-bold text-sm leading-tight"}, "Ostrel"),
                p({.cls = "flex items-center gap-1.5 text-white/85 text-xs"}, span({.cls = status.dot}), status.text)),
            button({.cls = "flex-none rounded-md p-1.5 hover:bg-white/15",
                    // Escape in the dialog closes it as this button does.
                    .attrs = {{"aria-label", "Fermer Ostrel"}, {"type", "button"}, {"data-escape", ""}},
                    .on_click = [panneau] { panel_close_click(panneau); }},
                   icon("X", "size-4"))),
        context_line(props),
        // Reversed, so that the newest message stays in view as the conversation grows; a word
        // longer than a bubble breaks rather than widening it. A long conversation scrolls, so the
        // area takes the keyboard's focus (named for a screen reader) to be scrolled without a mouse;
        // its ring is drawn inside, as the dialog clips what overflows it.
        div({.cls = "focus-ring-inset flex min-h-0 flex-1 flex-col-reverse overflow-y-auto px-4 py-3",
             .attrs = {{"role", "region"}, {"aria-label", "Conversation avec Ostrel"}, {"tabindex", "0"}}},
            element("div", {.cls = "break-words"}, std::move(thread))),
        form({.cls = "flex items-center gap-2 border-t p-3",
              .on_submit = [panneau](const FormValues&) { panel_submit(panneau); }},
             // Opened, the dialog takes the focus in its field.
             input({.cls = "min-w-0 flex-1 rounded-md border bg-background px-3 py-2 text-sm",
                    .attrs = {{"aria-label", "Ta question à Ostrel"},
                              {"placeholder", "Qu'est-ce que tu ne comprends pas ?"},
                              {"value", props.question},
                              {"maxlength", "600"},
                              {"autofocus", ""}},
                    .on_input = [panneau](const std::string& value) { panel_input(panneau, value); },
                    // The program empties the field when it takes the question, and otherwise shows
                    // what it heard from it: the page keeps what the pupil typed since.
                    .force_value = true}),
             button(std::move(send), icon("ArrowRight", "size-4"))));
}

Node OstrelCoin() {
    using namespace framework;
    const auto ostrel = use_context<OstrelCtx>();
    const auto contenu = use_context<Contenu>();
    const auto foyer = use_context<FoyerCtx>();
    const Route route = use_route();
    const ChatState state = use_chat_state(try_use_context<AssistantLink>().value_or(AssistantLink{}));

    std::optional<LessonInView> lesson;
    if (const auto* r = std::get_if<Route::Lecon>(&route.value))
        lesson = lesson_in_view(r->level, r->subject, r->code, contenu.curriculum.read());
    // A question goes out with the lesson in view when it is sent, whichever render made the dialog.
    const framework::Latest<std::optional<LessonInView>> in_view = use_latest(lesson);

    if (lesson && ostrel.hidden.read()) {
        if (state.open.peek()) state.open.set(false);
        return empty();
    }

    const bool open = state.open.read();
    const std::optional<bool> awake = state.awake_state.read();
    Node dialog = empty();
    if (open) {
        dialog = component(
            OstrelPanneau,
            OstrelPanneauProps{.conversation = state.conversation.read(),
                               .question = state.input.read(),
                               .lesson_title = lesson ? lesson->title : std::nullopt,
                               .error_text = state.error_text.read(),
                               .on_input = [state](std::string text) { set_question(state, std::move(text)); },
                               .on_send = [state, foyer, in_view] { send_question(*in_view, foyer, state); },
                               .on_close = [state] { close_panel(state); },
                               .lesson_open = lesson.has_value(),
                               .busy = state.busy.read(),
                               .status = static_cast<std::uint8_t>(awake ? (*awake ? 1 : 0) : 2)});
    }
    const char* label = open ? "Fermer Ostrel" : "Demander à Ostrel";
    return fragment(
        {std::move(dialog),
         button({.cls = "ostrel-ticket-coin",
                 // The ticket paints above a modal card's backdrop: it stays live there.
                 .attrs = {{"type", "button"},
                           {"aria-expanded", open ? "true" : "false"},
                           {"aria-label", label},
                           {"title", label},
                           {"data-over-modal", ""}},
                 // A click on the ticket as the pupil saw it: a late second click on a ticket shown
                 // closed does not close the dialog the first one opened.
                 .on_click = [state, open] {
                     if (state.open.peek() == open) toggle_panel(state);
                 }},
                span({.cls = "ticket-card ostrel-ticket"}, span({.cls = "ostrel-ticket-nom"}, "Ostrel"),
                     img({.cls = "ostrel-ticket-avatar", .attrs = {{"src", kAvatar}, {"alt", ""}}})),
                span({.cls = awake == false ? "ostrel-ticket-pastille ostrel-ticket-pastille--sommeil"
                                            : "ostrel-ticket-pastille",
                      .attrs = {{"aria-hidden", "true"}}}))});
}

}  // namespace vorla
