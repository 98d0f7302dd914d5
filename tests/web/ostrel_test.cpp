#include <gtest/gtest.h>

#include <deque>

#include "framework/runtime.h"
#include "fake_assistant.h"
#include "framework/testing/driver.h"
#include "web/foyer/foyer.h"
#include "web/ostrel/ostrel.h"

namespace vorla {
namespace {

using namespace framework;
using framework::testing::Driver;
using vorla::testing::FakeAssistant;
using vorla::testing::reply;

struct DialogProps {
    ChatState state;
    FoyerCtx foyer;
    std::optional<LessonInView> lesson;
    bool operator==(const DialogProps&) const = default;
};

// Stand-ins of the ticket and its dialog: the dialog owns no state and sends from its own form.
Node Dialog(const DialogProps& props) {
    return form({.on_submit = [props](const FormValues&) { send_question(props.lesson, props.foyer, props.state); }},
                input({.on_input = [state = props.state](const std::string& v) { set_question(state, v); }}));
}

struct TicketProps {
    FakeAssistant* assistant;
    ChatState* out;
    FoyerCtx foyer;
    Signal<std::optional<LessonInView>> lesson;
    bool operator==(const TicketProps&) const = default;
};

Node Ticket(const TicketProps& props) {
    ChatState state = use_chat_state(props.assistant->link());
    *props.out = state;
    Node dialog = state.open.read() ? component(Dialog, DialogProps{state, props.foyer, props.lesson.read()}) : empty();
    return fragment({std::move(dialog), button({.attrs = {{"type", "button"}}, .on_click = [state] { toggle_panel(state); }},
                                               "ticket")});
}

FoyerCtx foyer_with(std::optional<std::string> current) {
    FoyerCtx f{.pupils = Signal<PupilsState>(PupilsState{}),
               .selected = Signal<std::optional<std::string>>(current),
               .schools = Signal<std::vector<Etablissement>>(),
               .enrolments = Signal<std::vector<Inscription>>(),
               .household_url = Signal<std::optional<std::string>>()};
    f.pupils.set(current ? PupilsState{PupilsState::Ready{{Eleve{*current, "Léa", {}, {}}}}}
                         : PupilsState{PupilsState::Unavailable{}});
    return f;
}

struct ChatTest : ::testing::Test {
    void mount(std::optional<std::string> member = std::nullopt) {
        foyer = foyer_with(member);
        d.mount(component(Ticket, TicketProps{&assistant, &state, foyer, lesson}));
    }
    void open() { d.click("button"); }
    void ask(const std::string& text) {
        d.input(d.find("input"), text);
        d.submit(d.find("input"));
    }
    std::vector<ChatMessage> conversation() const { return state.conversation.peek(); }

    FakeAssistant assistant;
    ChatState state;
    FoyerCtx foyer;
    Signal<std::optional<LessonInView>> lesson{std::nullopt};
    Driver d;
};

TEST(ChatBody, KeysInByteOrderAndTheLessonOnlyWhileInView) {
    const std::vector<ChatMessage> talk = {{"user", "Pourquoi 7 × 8 ?"}, {"assistant", "Ligne 1\nLigne \"2\""},
                                           {"user", "Et \\ alors\t?"}};
    const LessonInView lesson{"cm1", "maths", "M-07", "Les tables"};
    EXPECT_EQ(chat_body(talk, std::nullopt, std::nullopt),
              R"({"messages":[{"role":"user","text":"Pourquoi 7 × 8 ?"},{"role":"assistant","text":"Ligne 1\nLigne \"2\""},{"role":"user","text":"Et \\ alors\t?"}]})");
    EXPECT_EQ(chat_body({talk[0]}, lesson, std::nullopt),
              R"({"code":"M-07","level":"cm1","messages":[{"role":"user","text":"Pourquoi 7 × 8 ?"}],"subject":"maths"})");
    EXPECT_EQ(chat_body({talk[0]}, LessonInView{"cm1", "maths", "M-07", std::nullopt}, std::string("e-7")),
              R"({"code":"M-07","level":"cm1","membre":"e-7","messages":[{"role":"user","text":"Pourquoi 7 × 8 ?"}],"subject":"maths"})");
    EXPECT_EQ(chat_body({}, std::nullopt, std::string("e\x01")), "{\"membre\":\"e\\u0001\",\"messages\":[]}");
}

TEST_F(ChatTest, ASentQuestionGoesOutTrimmedWithTheConversationAndItsAnswerComesBack) {
    assistant.chat_replies.push_back({reply(200, "Regarde la ligne du 7."), 300});
    lesson.set(LessonInView{"cm1", "maths", "M-07", "Les tables"});
    mount();
    open();
    ask("  \t Pourquoi 7 × 8 ?\u00a0 ");
    EXPECT_EQ(state.input.peek(), "");
    EXPECT_TRUE(state.busy.peek());
    EXPECT_EQ(conversation(), (std::vector<ChatMessage>{{"user", "Pourquoi 7 × 8 ?"}}));
    d.advance(300);
    EXPECT_FALSE(state.busy.peek());
    EXPECT_EQ(conversation(),
              (std::vector<ChatMessage>{{"user", "Pourquoi 7 × 8 ?"}, {"assistant", "Regarde la ligne du 7."}}));
    ASSERT_EQ(assistant.chat_bodies.size(), 1u);
    EXPECT_EQ(assistant.chat_bodies[0],
              R"({"code":"M-07","level":"cm1","messages":[{"role":"user","text":"Pourquoi 7 × 8 ?"}],"subject":"maths"})");
}

TEST_F(ChatTest, BlankQuestionsAndQuestionsWhileBusyAreDropped) {
    assistant.chat_replies.push_back({reply(200, "oui"), 1000});
    mount();
    open();
    state.error_text.set(std::string("ancienne erreur"));
    ask(" \u2003\n ");
    EXPECT_TRUE(conversation().empty());
    EXPECT_TRUE(assistant.chat_bodies.empty());
    EXPECT_EQ(state.error_text.peek(), "ancienne erreur");
    ask("première");
    ask("deuxième");  // while the first waits: the field is emptied, the question lost
    EXPECT_EQ(state.input.peek(), "");
    d.settle();
    EXPECT_EQ(assistant.chat_bodies.size(), 1u);
    EXPECT_EQ(conversation(), (std::vector<ChatMessage>{{"user", "première"}, {"assistant", "oui"}}));
    EXPECT_EQ(state.error_text.peek(), std::nullopt);
}

TEST_F(ChatTest, OutcomesOfTheChatRequest) {
    struct Case {
        std::string name;
        platform::HttpResult result;
        std::optional<std::string> error;
        std::optional<bool> awake_after;
        std::optional<std::string> answer;
    };
    const std::string asleep_page = "<html><body>Le serveur se repose <!-- ostrel-endormi --></body></html>";
    const std::vector<Case> cases = {
        {"503 with the marker", reply(503, asleep_page), std::string(kAsleepText), false, std::nullopt},
        {"503 without the marker", reply(503, "Service Unavailable"), std::string(kUnreachableText), true,
         std::nullopt},
        {"503 with the marker in another case", reply(503, "OSTREL-ENDORMI"), std::string(kUnreachableText), true,
         std::nullopt},
        {"404", reply(404, "ostrel-endormi"), std::string(kUnreachableText), true, std::nullopt},
        {"500", reply(500, ""), std::string(kUnreachableText), true, std::nullopt},
        {"no reply", std::unexpected(std::string("error sending request")), std::string(kUnreachableText), true,
         std::nullopt},
        {"200 with an empty body", reply(200, ""), std::nullopt, true, std::string("")},
        {"200 whose body could not be read", reply(200, std::nullopt), std::nullopt, true, std::string("")},
        {"204", reply(204, "  tel quel \n"), std::nullopt, true, std::string("  tel quel \n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAssistant fake;
        fake.wake_replies.push_back({reply(200, R"({"awake":true})")});
        fake.chat_replies.push_back({c.result, 10});
        ChatState s;
        Driver drv;
        drv.mount(component(Ticket, TicketProps{&fake, &s, foyer_with(std::nullopt), lesson}));
        drv.click("button");
        drv.input(drv.find("input"), "Question ?");
        drv.submit(drv.find("input"));
        drv.settle();
        EXPECT_FALSE(s.busy.peek());
        EXPECT_EQ(s.error_text.peek(), c.error);
        EXPECT_EQ(s.awake_state.peek(), c.awake_after);
        std::vector<ChatMessage> expected = {{"user", "Question ?"}};
        if (c.answer) expected.push_back({"assistant", *c.answer});
        EXPECT_EQ(s.conversation.peek(), expected);
    }
}

TEST_F(ChatTest, ARequestWithoutAnswerEndsAfterSixtySecondsWithTheUnreachableText) {
    mount();  // the script holds no reply: the request never answers
    open();
    ask("Tu es là ?");
    d.advance(kAssistantLimitMs - 1);
    EXPECT_TRUE(state.busy.peek());
    d.advance(1);
    EXPECT_FALSE(state.busy.peek());
    EXPECT_EQ(state.error_text.peek(), std::string(kUnreachableText));
}

TEST_F(ChatTest, ARequestThatCannotBeMadeEndsWithTheUnreachableText) {
    assistant.chat_throws = true;
    mount();
    open();
    ask("Tu es là ?");
    d.settle();
    EXPECT_FALSE(state.busy.peek());
    EXPECT_EQ(state.error_text.peek(), std::string(kUnreachableText));
    EXPECT_TRUE(d.reports().empty());
}

TEST_F(ChatTest, TheChatNeverStaysBusyWhenTheDialogGoesWhileAQuestionWaits) {
    assistant.wake_replies.push_back({reply(200, R"({"awake":true})")});
    assistant.chat_replies.push_back({reply(200, "Je suis là."), 5000});
    mount();
    open();
    ask("Tu es là ?");
    d.click("button[type=button]");  // the dialog is closed, and with it the form that sent
    EXPECT_TRUE(d.find_all("form").empty());
    d.advance(5000);
    EXPECT_FALSE(state.busy.peek());
    EXPECT_EQ(conversation().back(), (ChatMessage{"assistant", "Je suis là."}));
}

TEST_F(ChatTest, AfterAFailureTheNextRequestCarriesBothQuestions) {
    assistant.chat_replies.push_back({reply(500, "")});
    assistant.chat_replies.push_back({reply(200, "Voilà.")});
    mount(std::string("e-7"));
    open();
    ask("Un");
    d.settle();
    ask("Deux");
    d.settle();
    ASSERT_EQ(assistant.chat_bodies.size(), 2u);
    EXPECT_EQ(assistant.chat_bodies[1],
              R"({"membre":"e-7","messages":[{"role":"user","text":"Un"},{"role":"user","text":"Deux"}]})");
    EXPECT_EQ(state.error_text.peek(), std::nullopt);
}

TEST(LessonInViewTest, TheLessonRoutesKeysWithTheTitleWhenKnown) {
    auto doc = read_curriculum_view(
        R"({"levels":[],"curricula":{"cm1/maths":[{"title":"D","chapters":[{"code":"C","title":"Ch","lessons":[{"code":"M-07","title":"Les tables"},{"code":"M-07","title":"Second"}]}]}]}})");
    ASSERT_TRUE(doc) << doc.error();
    const auto ready = LoadState<CurriculumDoc>::ready(*doc);
    EXPECT_EQ(lesson_in_view("cm1", "maths", "M-07", ready), (LessonInView{"cm1", "maths", "M-07", "Les tables"}));
    EXPECT_EQ(lesson_in_view("cm1", "maths", "M-08", ready), (LessonInView{"cm1", "maths", "M-08", {}}));
    EXPECT_EQ(lesson_in_view("cm1", "francais", "M-07", ready), (LessonInView{"cm1", "francais", "M-07", {}}));
    EXPECT_EQ(lesson_in_view("cm1", "maths", "M-07", LoadState<CurriculumDoc>{}),
              (LessonInView{"cm1", "maths", "M-07", {}}));
}

TEST(WakeCheck, RepliesGiveTheAwakeState) {
    struct Case {
        std::string name;
        platform::HttpResult result;
        bool awake;
    };
    const std::vector<Case> cases = {
        {"awake true", reply(200, " {\"awake\": true} \n"), true},
        {"awake false", reply(200, R"({"awake":false})"), false},
        {"awake as a string", reply(200, R"({"awake":"true"})"), false},
        {"no member", reply(200, "{}"), false},
        {"an array holding true", reply(200, "[true]"), false},
        {"not JSON", reply(200, "awake"), false},
        {"two values", reply(200, R"({"awake":true} {})"), false},
        {"204 with an empty body", reply(204, ""), false},
        {"500", reply(500, R"({"awake":true})"), false},
        {"no reply", std::unexpected(std::string("error sending request")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAssistant fake;
        fake.wake_replies.push_back({c.result});
        ChatState s;
        Driver d;
        d.mount(component(Ticket, TicketProps{&fake, &s, foyer_with(std::nullopt), Signal<std::optional<LessonInView>>()}));
        d.click("button");
        d.settle();
        EXPECT_EQ(s.awake_state.peek(), std::optional<bool>(c.awake));
    }
}

TEST_F(ChatTest, OnlyTheFirstOpeningChecksAndAsleepStaysAsleep) {
    assistant.wake_replies.push_back({reply(200, R"({"awake":true})"), 100});
    assistant.chat_replies.push_back({reply(503, "ostrel-endormi")});
    assistant.chat_replies.push_back({reply(200, "Réveillé.")});
    mount();
    open();
    EXPECT_TRUE(state.open.peek());
    EXPECT_EQ(state.awake_state.peek(), std::nullopt);
    d.click("button[type=button]");
    EXPECT_FALSE(state.open.peek());
    d.advance(100);
    EXPECT_EQ(state.awake_state.peek(), std::optional<bool>(true));
    open();
    ask("Un");
    d.settle();
    EXPECT_EQ(state.awake_state.peek(), std::optional<bool>(false));
    ask("Deux");
    d.settle();
    EXPECT_EQ(conversation().back(), (ChatMessage{"assistant", "Réveillé."}));
    EXPECT_EQ(state.awake_state.peek(), std::optional<bool>(false));
    d.click("button[type=button]");
    open();
    d.settle();
    EXPECT_EQ(assistant.wake_checks, 1);
    close_panel(state);
    EXPECT_FALSE(state.open.peek());
}

}  // namespace
}  // namespace vorla
