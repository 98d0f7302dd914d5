// The assistant's ticket and its chat dialog under the program's router and contexts, with the
// assistant's endpoint in memory: the dialog's states, sending and its guard, plain-text messages,
// hiding during a lesson's series, and a conversation kept across screens; also under a page that
// lags behind the program.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "screen_fixture.h"
#include "web/ostrel/ostrel.h"

namespace vorla {
namespace {

using framework::testing::Found;
using vorla::testing::FakeAssistant;
using vorla::testing::ScreenHarness;
using vorla::testing::reply;

// cm1/maths: a lesson with a series, and a lesson without exercises whose title looks like markup.
std::map<std::string, std::string> coin_files() {
    auto files = testing::minimal_files(R"({"cm1/maths":{"Les tables":{"file":"b.json","export":"E","lesson":"tables"}}})");
    files["curriculum.json"] =
        R"({"levels":[{"key":"cm1","label":"CM1","stage":"primaire","cycle":"Cycle 3","age":"9-10 ans",)"
        R"("teacher":{"name":"Mme A","role":"maîtresse"},"fresco":"f.png","subjects":[{"key":"maths",)"
        R"("title":"Mathématiques","objectifs":[],"notions":[],"activites":[]}]}],"lessons":{},"curricula":)"
        R"({"cm1/maths":[{"title":"Nombres","chapters":[{"code":"N1","title":"Les nombres","lessons":[)"
        R"({"code":"M-01","title":"Les tables"},{"code":"M-02","title":"Les <b>grands</b> nombres"}]}]}]}})";
    files["b.json"] = R"({"E":{"tables":[{"prompt":"7 × 8 ?","choices":["56","54"],"answer":"56"},)"
                      R"({"prompt":"6 × 7 ?","choices":["42","48"],"answer":"42"}]}})";
    return files;
}

// The screens of the program, the lesson screen left empty: the ticket alone decides what it shows
// on a lesson route whose code the curriculum does not hold (the lesson screen would move on).
framework::Node NoLesson(const LeconProps&) { return framework::empty(); }
// Works on a copy of the program's table, so the other screens stay the real ones.
ScreenTable without_lesson_screen() {
    ScreenTable t = app_screens();
    t.lecon = NoLesson;
    return t;
}

// Compared with the whole text of a paragraph, so the dialog must show it character for character
// for the intro flag to be set.
constexpr const char* kIntro =
    "Ostrel est une intelligence artificielle, pas une personne. Une question sur ta leçon ? Demande-lui. Il ne te "
    "donnera pas la réponse des exercices — il t'aide à la trouver.";
// The two bubble classes are compared in full, but DialogView finds bubbles by rounded-br-sm (the
// pupil) and rounded-bl-sm (Ostrel). Only the assistant's has whitespace-pre-wrap, which keeps the
// line breaks of a reply visible.
constexpr const char* kUser = "mb-3 ml-8 rounded-2xl rounded-br-sm bg-nuit px-3 py-2 text-sm text-white";
constexpr const char* kAssistant =
    "mb-3 mr-8 whitespace-pre-wrap rounded-2xl rounded-bl-sm bg-muted px-3 py-2 text-sm leading-relaxed";
constexpr const char* kGreen = "size-1.5 rounded-full bg-[#7ee2a8]";
constexpr const char* kGrey = "size-1.5 rounded-full bg-white/50";
constexpr const char* kOutside = "Ouvre une leçon pour qu'il puisse t'aider dessus.";

// What the dialog shows, read from the page.
struct DialogView {
    std::string status, dot;
    std::string context;
    std::optional<std::string> title_class;  // the lesson title's span
    bool intro = false;
    std::vector<std::pair<std::string, std::string>> bubbles;  // class, text
    std::vector<std::string> live;                             // the aria-live paragraphs
    std::string field;
    bool send_disabled = false;
    bool operator==(const DialogView&) const = default;
};

// GoogleTest picks this overload up to print both views when a comparison fails. A missing title
// class prints as a hyphen.
void PrintTo(const DialogView& v, std::ostream* os) {
    *os << "{" << v.status << " | " << v.dot << " | " << v.context << " | title " << v.title_class.value_or("-")
        << " | intro " << v.intro << " | bubbles";
    for (const auto& [cls, text] : v.bubbles) *os << " [" << cls << ": " << text << "]";
    *os << " | live";
    for (const auto& t : v.live) *os << " [" << t << "]";
    *os << " | field " << v.field << " | disabled " << v.send_disabled << "}";
}

struct TicketView {
    std::string label, title, expanded, pastille;
    bool operator==(const TicketView&) const = default;
};

void PrintTo(const TicketView& v, std::ostream* os) {
    *os << "{" << v.label << " | " << v.title << " | expanded " << v.expanded << " | " << v.pastille << "}";
}

// The screen harness with shortcuts for the ticket and the dialog. The files are only prepared
// here; a test that wants the curriculum calls load with them, and one that leaves it out sees the
// program while the curriculum is still loading.
struct Coin : ScreenHarness {
    explicit Coin(ScreenTable table = app_screens()) : ScreenHarness(table) { files = coin_files(); }

    // The element as the page shows it; when a lagging page does not show it yet, as the page
    // shows it once the updates on their way are applied.
    std::vector<Found> shown(const std::string& selector) {
        auto all = d.find_all(selector);
        if (all.empty()) {
            d.catch_up();
            all = d.find_all(selector);
        }
        return all;
    }
    Found one(const std::string& selector) {
        auto all = shown(selector);
        // Throwing ends the test with the selector in the message, where front on an empty vector
        // would be undefined behaviour.
        if (all.empty()) throw std::runtime_error("nothing shows " + selector);
        return all.front();
    }
    Found ticket() { return one("button[aria-expanded][title]"); }
    Found field() { return one("input[aria-label=Ta question à Ostrel]"); }
    Found send() { return one("button[aria-label=Envoyer]"); }
    // Reads the page as it stands, without catching up, so on a lagging page the caller must call
    // catch_up first or it gets the older answer.
    bool dialog_shown() { return !d.find_all("[role=dialog]").empty(); }
    void click_ticket() { d.click(ticket()); }
    void close() { d.click(one("[role=dialog] button[aria-label=Fermer Ostrel]")); }
    void type(const std::string& text) { d.input(field(), text); }
    // The field is looked up again for Enter, because typing may have produced a new render and
    // with it a new element.
    void ask(const std::string& text) {
        type(text);
        d.press_enter(field());
    }

    // Catches up first, so the view is the page with the pending updates applied. Throws when the
    // dialog is closed. The field's limit and placeholder are checked here rather than stored in
    // the view, as they are the same in all states.
    DialogView dialog() {
        d.catch_up();
        DialogView v;
        const auto ps = d.find_all("[role=dialog] p");
        if (ps.size() < 3) throw std::runtime_error("no dialog");
        // Status and context are found by position, as the second and third paragraphs of the
        // dialog; a paragraph added above them would shift both.
        v.status = ps[1].text;
        for (const Found& s : d.find_all("[role=dialog] span"))
            if (s.has_class("size-1.5")) v.dot = s.attr("class").value_or("");
        v.context = ps[2].text;
        if (auto spans = d.find_all("[role=dialog] p span.font-semibold"); !spans.empty())
            v.title_class = spans[0].attr("class");
        for (const Found& p : ps) {
            if (p.text == kIntro) v.intro = true;
            // The thinking notice and the failure texts are both read through aria-live, so an
            // unexpected one shows up in the comparison.
            if (p.attr("aria-live") == "polite") v.live.push_back(p.text);
        }
        // Document order is kept, so the list also checks the order of the messages.
        for (const Found& b : d.find_all("[role=dialog] div"))
            if (b.has_class("rounded-br-sm") || b.has_class("rounded-bl-sm"))
                v.bubbles.emplace_back(b.attr("class").value_or(""), b.text);
        const Found f = d.find("[role=dialog] input");
        // The question mark tells a field without a value attribute from an empty one.
        v.field = f.attr("value").value_or("?");
        EXPECT_EQ(f.attr("maxlength"), "600");
        EXPECT_EQ(f.attr("placeholder"), "Qu'est-ce que tu ne comprends pas ?");
        v.send_disabled = d.find("[role=dialog] button[aria-label=Envoyer]").disabled;
        return v;
    }
    // Catches up like dialog. It uses find and expects the ticket to be on the page; tests where
    // it may be hidden ask find_all instead.
    TicketView ticket_view() {
        d.catch_up();
        const Found t = d.find("button[aria-expanded][title]");
        const Found dot = d.find("button[aria-expanded][title] span[aria-hidden=true]");
        return {t.attr("aria-label").value_or(""), t.attr("title").value_or(""), t.attr("aria-expanded").value_or(""),
                dot.attr("class").value_or("")};
    }

    std::map<std::string, std::string> files;
};

// Runs the steps on the prompt page and on a page two updates behind, each on a fresh harness
// with the content loaded.
void on_both_pages(const std::function<void(Coin&)>& steps) {
    // The lag is set after loading, so the content arrives on a prompt page in both rounds and
    // only the steps themselves run behind.
    for (std::size_t lag : {0u, 2u}) {
        SCOPED_TRACE(lag ? "lagging page" : "prompt page");
        Coin c;
        c.load(c.files);
        c.d.set_lag(lag);
        steps(c);
    }
}

// ---- The dialog's states ---------------------------------------------------------------------------

TEST(OstrelDialog, ItsStatesShowThePartsTextsAndClasses) {
    // This text takes 603 bytes and 601 UTF-16 units, and must still be accepted: the limit of 600
    // counts characters. A check by bytes or by UTF-16 units would refuse it.
    const std::string a600 = std::string(599, 'a') + "😀";   // 600 characters, 601 UTF-16 units
    std::string accents;  // 600 "é" and one more emoji: 601 characters
    for (int i = 0; i < 600; ++i) accents += "é";
    accents += "😀";
    // An em space and a no-break space stand among the ASCII blanks, so trimming only ASCII blanks
    // would leave something to send.
    const std::string blanks = " \u2003\u00a0\t ";
    struct Case {
        std::string name;
        std::function<void(Coin&)> act;
        DialogView want;
        std::string pastille = "ostrel-ticket-pastille";
        bool lesson_screen = true;
    };
    // The state just after opening: no wake answer yet, outside lessons, no message, and an empty
    // field that keeps the button disabled. The cases start from a copy of it and name only what
    // differs.
    DialogView fresh;
    fresh.status = "Bonjour !";
    fresh.dot = kGreen;
    fresh.context = kOutside;
    fresh.intro = true;
    fresh.send_disabled = true;
    auto with = [&](std::function<void(DialogView&)> change) {
        DialogView v = fresh;
        change(v);
        return v;
    };
    const std::vector<Case> cases = {
        {"first opening: the wake check runs, outside lessons, nothing said yet",
         [](Coin& c) {
             c.load(c.files);
             c.click_ticket();
         },
         fresh},
        {"awake",
         [](Coin& c) {
             // Replies are queued before the click, because opening the dialog is what starts the
             // wake check.
             c.assistant.wake_replies.push_back({reply(200, R"({"awake":true})")});
             c.click_ticket();
         },
         with([](DialogView& v) { v.status = "Il t'écoute"; })},
        {"asleep after the wake check",
         [](Coin& c) {
             c.assistant.wake_replies.push_back({reply(200, R"({"awake":false})")});
             c.click_ticket();
         },
         with([](DialogView& v) {
             v.status = "Il se réveille…";
             v.dot = kGrey;
         }),
         "ostrel-ticket-pastille ostrel-ticket-pastille--sommeil"},
        {"a lesson with its title, markup-looking, as text",
         [](Coin& c) {
             c.load(c.files);
             c.open("/classe/cm1/maths/lecon/M-02");
             c.click_ticket();
         },
         with([](DialogView& v) {
             v.context = "Il regarde ta leçon : Les <b>grands</b> nombres";
             v.title_class = "font-semibold text-foreground";
         })},
        {"a lesson while the curriculum loads",
         [](Coin& c) {
             // The files are not loaded here, so the title of M-01 is unknown and the dialog falls
             // back to its general sentence.
             c.open("/classe/cm1/maths/lecon/M-01");
             c.click_ticket();
         },
         with([](DialogView& v) { v.context = "Il regarde la leçon ouverte."; })},
        {"a lesson whose code the subject does not hold",
         [](Coin& c) {
             c.load(c.files);
             c.open("/classe/cm1/maths/lecon/M-99");
             c.click_ticket();
         },
         with([](DialogView& v) { v.context = "Il regarde la leçon ouverte."; }), "ostrel-ticket-pastille", false},
        {"a long conversation: the introduction is gone, one bubble per message by role",
         [](Coin& c) {
             c.assistant.chat_replies.push_back({reply(200, "Regarde la ligne du 7.")});
             c.assistant.chat_replies.push_back({reply(200, "Ligne 1\nLigne 2\n")});
             // An empty reply still makes a bubble. The cases around it show that the pupil's text
             // is trimmed, with the blanks around Deux gone, while the server's keeps its final
             // line break.
             c.assistant.chat_replies.push_back({reply(200, "")});
             c.click_ticket();
             for (const char* q : {"Un", "  Deux  ", "Trois"}) c.ask(q);
         },
         with([](DialogView& v) {
             v.intro = false;
             v.bubbles = {{kUser, "Un"}, {kAssistant, "Regarde la ligne du 7."}, {kUser, "Deux"},
                          {kAssistant, "Ligne 1\nLigne 2\n"}, {kUser, "Trois"}, {kAssistant, ""}};
         })},
        {"busy: Ostrel thinks and the button waits, whatever is typed",
         [](Coin& c) {
             // The reply takes 5000 and the clock is not advanced, so the view is read while
             // Ostrel still thinks. The typed text stays in the field with the button disabled.
             c.assistant.chat_replies.push_back({reply(200, "Oui."), 5000});
             c.click_ticket();
             c.ask("Pourquoi ?");
             c.type("Et après ?");
         },
         with([](DialogView& v) {
             v.intro = false;
             v.bubbles = {{kUser, "Pourquoi ?"}};
             v.live = {"Ostrel réfléchit…"};
             v.field = "Et après ?";
         })},
        {"error: the server failed",
         [](Coin& c) {
             c.assistant.chat_replies.push_back({reply(500, "")});
             c.click_ticket();
             c.ask("Pourquoi ?");
         },
         with([](DialogView& v) {
             v.intro = false;
             v.bubbles = {{kUser, "Pourquoi ?"}};
             v.live = {std::string(kUnreachableText)};
         })},
        {"asleep reply to a question",
         [](Coin& c) {
             c.assistant.wake_replies.push_back({reply(200, R"({"awake":true})")});
             // The wake check said awake, then this 503 page with its marker turns the status and
             // the ticket to asleep. The plain 500 of the case before leaves the status alone and
             // shows the other text.
             c.assistant.chat_replies.push_back({reply(503, "<p>repos</p><!-- ostrel-endormi -->")});
             c.click_ticket();
             c.ask("Tu dors ?");
             c.d.settle();
         },
         with([](DialogView& v) {
             v.status = "Il se réveille…";
             v.dot = kGrey;
             v.intro = false;
             v.bubbles = {{kUser, "Tu dors ?"}};
             v.live = {std::string(kAsleepText)};
         }),
         "ostrel-ticket-pastille ostrel-ticket-pastille--sommeil"},
        {"600 characters can be sent",
         [&](Coin& c) {
             c.click_ticket();
             c.type(a600);
         },
         with([&](DialogView& v) {
             v.field = a600;
             v.send_disabled = false;
         })},
        {"601 characters cannot",
         [&](Coin& c) {
             c.click_ticket();
             c.type(accents);
         },
         with([&](DialogView& v) { v.field = accents; })},
        {"blanks cannot",
         [&](Coin& c) {
             c.click_ticket();
             c.type(blanks);
         },
         with([&](DialogView& v) { v.field = blanks; })},
        {"closed while Ostrel thinks, then the answer on reopening",
         [](Coin& c) {
             c.assistant.chat_replies.push_back({reply(200, "Je suis là."), 3000});
             c.click_ticket();
             c.ask("Tu es là ?");
             // Closing does not drop the request: the answer arrives after 3000 with the dialog
             // closed and is in the thread on reopening.
             c.close();
             c.d.catch_up();
             EXPECT_FALSE(c.dialog_shown());
             c.d.advance(3000);
             c.click_ticket();
         },
         with([](DialogView& v) {
             v.intro = false;
             v.bubbles = {{kUser, "Tu es là ?"}, {kAssistant, "Je suis là."}};
         })},
    };
    for (std::size_t lag : {0u, 2u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (lag ? " (lagging page)" : ""));
            Coin t(c.lesson_screen ? app_screens() : without_lesson_screen());
            t.d.set_lag(lag);
            c.act(t);
            EXPECT_EQ(t.dialog(), c.want);
            // All the cases leave the dialog open, so the ticket offers to close it; only the
            // pastille differs, with the sleeping class when Ostrel is asleep.
            EXPECT_EQ(t.ticket_view(), (TicketView{"Fermer Ostrel", "Fermer Ostrel", "true", c.pastille}));
            EXPECT_TRUE(t.d.reports().empty());
        }
    }
}

// ---- The ticket ------------------------------------------------------------------------------------

TEST(OstrelTicket, OpensAndClosesAsThePupilSawIt) {
    on_both_pages([](Coin& c) {
        c.d.catch_up();
        EXPECT_EQ(c.ticket_view(), (TicketView{"Demander à Ostrel", "Demander à Ostrel", "false", "ostrel-ticket-pastille"}));
        EXPECT_FALSE(c.d.find_all("button[aria-expanded][title] span.ticket-card.ostrel-ticket").empty());
        EXPECT_EQ(c.d.find("button[aria-expanded][title] span.ostrel-ticket-nom").text, "Ostrel");
        const Found avatar = c.d.find("button[aria-expanded][title] img.ostrel-ticket-avatar");
        EXPECT_EQ(avatar.attr("src"), "/ostrel.png");
        EXPECT_EQ(avatar.attr("alt"), "");
        EXPECT_EQ(c.d.find("button[aria-expanded][title]").attr("type"), "button");

        // Two clicks on the closed ticket that reach the program before it runs again open it once.
        const Found ticket = c.ticket();
        for (int i = 0; i < 2; ++i)
            c.d.runtime().dispatch(framework::PageEvent{.kind = framework::PageEvent::Kind::Click, .handler = ticket.click_handler});
        c.d.run_until_idle();
        c.d.catch_up();
        EXPECT_TRUE(c.dialog_shown());
        EXPECT_EQ(c.ticket_view(), (TicketView{"Fermer Ostrel", "Fermer Ostrel", "true", "ostrel-ticket-pastille"}));
        // One check, though there were two clicks: the second did not open the dialog anew.
        EXPECT_EQ(c.assistant.wake_checks, 1);
        const Found header_avatar = c.d.find("[role=dialog] img");
        EXPECT_EQ(header_avatar.attr("src"), "/ostrel.png");
        EXPECT_TRUE(header_avatar.has_class("rounded-full") && header_avatar.has_class("size-8"));
        c.click_ticket();
        c.d.catch_up();
        EXPECT_FALSE(c.dialog_shown());
        EXPECT_EQ(c.ticket_view().expanded, "false");
        // Closed once by the ticket and once by the dialog's own button, so both ways are covered.
        c.click_ticket();
        c.close();
        c.d.catch_up();
        EXPECT_FALSE(c.dialog_shown());
        // Opened again while the first check still waits: a second one starts.
        EXPECT_EQ(c.assistant.wake_checks, 2);
    });
}

TEST(OstrelTicket, OpenedTheDialogHasTheFocusInItsFieldAndClosedByAnyWayTheTicketHasIt) {
    enum class Closing { Ticket, Button, EscapeInField, EscapeOnButton, EscapeAfterAClickOnItsText };
    on_both_pages([](Coin& c) {
        c.d.catch_up();
        for (const Closing by : {Closing::Ticket, Closing::Button, Closing::EscapeInField, Closing::EscapeOnButton,
                                 Closing::EscapeAfterAClickOnItsText}) {
            // Printed with the failures as the position in the enum, from 0 for Ticket to 4 for
            // EscapeAfterAClickOnItsText.
            const auto how = static_cast<int>(by);
            ASSERT_TRUE(c.d.press_key(c.ticket()));
            c.d.catch_up();
            EXPECT_EQ(c.focused(), "Ta question à Ostrel");
            // Typing makes the dialog render again, and a field rebuilt from scratch would lose
            // the focus.
            c.type("Une aire ?");
            c.d.catch_up();
            EXPECT_EQ(c.focused(), "Ta question à Ostrel") << "typing keeps it";
            const auto close_button = c.one("[role=dialog] button[aria-label=Fermer Ostrel]");
            switch (by) {
                case Closing::Ticket: ASSERT_TRUE(c.d.press_key(c.ticket())); break;
                case Closing::Button: ASSERT_TRUE(c.d.press_key(close_button)); break;
                case Closing::EscapeInField: ASSERT_TRUE(c.d.press_escape(c.one("[role=dialog] input"))); break;
                case Closing::EscapeOnButton: ASSERT_TRUE(c.d.press_escape(close_button)); break;
                case Closing::EscapeAfterAClickOnItsText: {
                    // The dialog itself takes the focus of a click on its header's text, so Escape
                    // still acts.
                    ASSERT_TRUE(c.d.press(c.one("[role=dialog] p.font-bold")));
                    EXPECT_EQ(c.focused(), "Ostrel");
                    // Escape goes to whatever holds the focus after the click, not to an element
                    // chosen by the test.
                    ASSERT_TRUE(c.d.press_escape(*c.d.focused()));
                    break;
                }
            }
            c.d.catch_up();
            EXPECT_FALSE(c.dialog_shown()) << how;
            EXPECT_EQ(c.focused(), "Demander à Ostrel") << how;
        }
        // Escape on the ticket, outside the dialog, does nothing.
        ASSERT_TRUE(c.d.press_key(c.ticket()));
        c.d.catch_up();
        // Two signs are checked: the key press is not taken, and the dialog is still open after
        // catching up.
        EXPECT_FALSE(c.d.press_escape(c.ticket()));
        c.d.catch_up();
        EXPECT_TRUE(c.dialog_shown());
    });
}

// ---- Sending ---------------------------------------------------------------------------------------

// The page posts Enter in the field even while the send button is disabled, and a page that lags
// shows the button enabled after the program made it wait: neither sends, and what the pupil typed
// stays in the field until it can be sent.
TEST(OstrelSending, EnterOrAClickWhileOstrelThinksKeepsTheQuestionAndSendsNothing) {
    for (const bool by_enter : {true, false}) {
        for (std::size_t lag : {0u, 2u}) {
            SCOPED_TRACE(std::string(by_enter ? "Enter" : "a click") + (lag ? ", lagging page" : ", prompt page"));
            // The files are not loaded and no lesson is opened, which is why the expected body
            // below holds messages alone.
            Coin c;
            c.assistant.chat_replies.push_back({reply(200, "Première réponse"), 1000});
            c.assistant.chat_replies.push_back({reply(200, "Deuxième réponse")});
            c.d.set_lag(lag);
            c.click_ticket();
            c.ask("Première");
            c.type("Deuxième");
            // Enter must be taken by the field even though nothing is sent, hence the check on its
            // result; the click's result is left open because it depends on the lag.
            if (by_enter) EXPECT_TRUE(c.d.press_enter(c.field()));
            else c.d.click(c.send());  // disabled on a prompt page: the click sends nothing
            EXPECT_EQ(c.assistant.chat_bodies.size(), 1u);
            DialogView v = c.dialog();
            EXPECT_EQ(v.field, "Deuxième");
            EXPECT_EQ(v.bubbles, (std::vector<std::pair<std::string, std::string>>{{kUser, "Première"}}));
            EXPECT_EQ(v.live, std::vector<std::string>{"Ostrel réfléchit…"});

            // Lets the first answer arrive. The text kept in the field can now go out without
            // being typed again.
            c.d.advance(1000);
            EXPECT_TRUE(c.d.press_enter(c.field()));
            EXPECT_EQ(c.assistant.chat_bodies.size(), 2u);
            // Guards the index below without leaving the test, so the other combinations still
            // run.
            if (c.assistant.chat_bodies.size() != 2u) continue;
            // The whole conversation goes with each question, the earlier answer included, in the
            // order it was said.
            EXPECT_EQ(c.assistant.chat_bodies[1],
                      R"({"messages":[{"role":"user","text":"Première"},{"role":"assistant","text":"Première réponse"},)"
                      R"({"role":"user","text":"Deuxième"}]})");
            v = c.dialog();
            EXPECT_EQ(v.field, "");
            EXPECT_EQ(v.bubbles.size(), 4u);
        }
    }
}

// Keys and Enter can all reach the program before it renders again (a busy machine, a fast typist):
// the send button's rule is judged on what was typed and sent by then.
TEST(OstrelSending, EventsThatReachTheProgramBeforeItRendersAgain) {
    // One event from the page: Enter when submit is true, otherwise an input holding the field's
    // full new text and not just the added key.
    struct Event {
        bool submit;
        std::string value;  // of an input
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<std::string> sent;
        std::string field;
    };
    const Event enter{true, {}};
    const auto key = [](std::string v) { return Event{false, std::move(v)}; };
    // Enter twice sends once, since after the first the field is empty and Ostrel is thinking. In
    // the next case R is valid but comes while the answer is awaited, so it stays in the field.
    // Refused text, be it blanks or 601 characters, is kept as typed.
    const std::vector<Case> cases = {
        {"typed, then Enter", {key("Q"), enter}, {"Q"}, ""},
        {"Enter twice", {key("Une fois"), enter, enter}, {"Une fois"}, ""},
        {"typed again while Ostrel thinks, then Enter", {key("Q"), enter, key("R"), enter}, {"Q"}, "R"},
        {"blanks, then Enter", {key("  "), enter}, {}, "  "},
        {"typed and erased, then Enter", {key("Q"), key(""), enter}, {}, ""},
        {"601 characters, then Enter", {key(std::string(601, 'x')), enter}, {}, std::string(601, 'x')},
    };
    for (const Case& k : cases) {
        on_both_pages([&](Coin& c) {
            SCOPED_TRACE(k.name);
            c.assistant.chat_replies.push_back({reply(200, "Oui."), 500});
            c.click_ticket();
            // The handlers come from this one render and are used for all the events of the case,
            // as a page would do that has not yet received an update.
            const Found field = c.field();
            // Dispatched straight to the runtime, which runs only after the loop. A rule judged on
            // the last rendered state would still see an empty field at Enter and send nothing in
            // the first case.
            for (const Event& e : k.events)
                c.d.runtime().dispatch(
                    e.submit ? framework::PageEvent{.kind = framework::PageEvent::Kind::Submit, .handler = field.submit_handler}
                             : framework::PageEvent{.kind = framework::PageEvent::Kind::Input,
                                                    .handler = field.input_handler,
                                                    .value = e.value});
            c.d.run_until_idle();
            std::vector<std::string> sent;
            for (const std::string& body : c.assistant.chat_bodies) sent.push_back(body);
            std::vector<std::string> want;
            // A single message in the body: none of the cases sends a second question, so there is
            // no history to repeat.
            for (const std::string& q : k.sent) want.push_back(R"({"messages":[{"role":"user","text":")" + q + R"("}]})");
            EXPECT_EQ(sent, want);
            EXPECT_EQ(c.dialog().field, k.field);
        });
    }
}

// The question goes out with the lesson in view when it is sent: a question typed on one lesson and
// sent from the next names the next, although the dialog had nothing new to show.
TEST(OstrelSending, TheLessonInViewGoesWithTheQuestion) {
    struct Case {
        const char* name;
        bool curriculum;
        std::vector<std::string> path;  // the routes followed, the question typed on the first
        std::string body;
    };
    const std::string q = R"("messages":[{"role":"user","text":"Q"}])";
    // Bodies are compared as text, so the key order counts: code, level, messages, subject. The
    // lesson's three fields come from the route and are there even while the curriculum loads;
    // outside a lesson they are left out rather than sent empty.
    const std::vector<Case> cases = {
        {"the hall", true, {"/hall"}, "{" + q + "}"},
        {"a class", true, {"/classe/cm1"}, "{" + q + "}"},
        {"a lesson", true, {"/classe/cm1/maths/lecon/M-01"}, R"({"code":"M-01","level":"cm1",)" + q + R"(,"subject":"maths"})"},
        {"a lesson while the curriculum loads", false, {"/classe/cm1/maths/lecon/M-01"},
         R"({"code":"M-01","level":"cm1",)" + q + R"(,"subject":"maths"})"},
        {"typed on one lesson, sent from the next", false,
         {"/classe/cm1/maths/lecon/M-01", "/classe/cm1/maths/lecon/M-02"},
         R"({"code":"M-02","level":"cm1",)" + q + R"(,"subject":"maths"})"},
        {"typed on a lesson, sent from the hall", false, {"/classe/cm1/maths/lecon/M-01", "/hall"}, "{" + q + "}"},
    };
    for (std::size_t lag : {0u, 2u}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (lag ? " (lagging page)" : ""));
            // With the lesson screen empty, that screen cannot move on to another route by itself,
            // so the lesson in view is the one the test opened.
            Coin c(without_lesson_screen());
            if (k.curriculum) c.load(c.files);
            c.d.set_lag(lag);
            c.assistant.chat_replies.push_back({reply(200, "R")});
            c.open(k.path[0]);
            c.click_ticket();
            c.type("Q");
            // Starts at 1 because the first route is already open. With a single route nothing
            // happens here; with two, the question typed on the first is sent from the second.
            for (std::size_t i = 1; i < k.path.size(); ++i) c.open(k.path[i]);
            EXPECT_TRUE(c.d.press_enter(c.field()));
            ASSERT_EQ(c.assistant.chat_bodies.size(), 1u);
            EXPECT_EQ(c.assistant.chat_bodies[0], k.body);
        }
    }
}

// Messages are the pupil's and the server's texts: markup in them is shown as its characters.
TEST(OstrelSending, MessagesArePlainText) {
    // Read as markup, this answer would add an image, a bold element and a script to the dialog,
    // which the counts below would catch. The question does the same for the pupil's side with i
    // and a.
    const std::string answer = "<img src=x onerror=\"document.title='pris'\"><b>gras</b>\n& <script>x()</script>";
    const std::string question = "<i>penché</i> & <a href=\"/hall\">lien</a>";
    Coin c;
    c.assistant.chat_replies.push_back({reply(200, answer)});
    c.click_ticket();
    c.ask(question);
    EXPECT_EQ(c.dialog().bubbles, (std::vector<std::pair<std::string, std::string>>{{kUser, question}, {kAssistant, answer}}));
    EXPECT_EQ(c.d.find_all("[role=dialog] img").size(), 1u);  // the avatar
    for (const char* tag : {"b", "i", "a", "script"}) EXPECT_TRUE(c.d.find_all(std::string("[role=dialog] ") + tag).empty()) << tag;
    const std::string html = c.d.html();
    // The searched pieces stop before the quotes, so the test fixes how angle brackets and
    // ampersands are escaped but not how quotes are.
    EXPECT_NE(html.find("&lt;img src=x onerror="), std::string::npos);
    EXPECT_NE(html.find("&lt;i&gt;penché&lt;/i&gt; &amp; &lt;a href="), std::string::npos);
}

// A long conversation scrolls: everything the thread shows (the introduction, the messages, Ostrel
// thinking, a failure) stands in one named area that the keyboard's focus reaches, and nothing else.
TEST(OstrelDialog, TheThreadStandsInOneNamedAreaTheKeyboardReaches) {
    on_both_pages([](Coin& c) {
        c.assistant.chat_replies.push_back({reply(200, "Une réponse"), 1000});
        c.assistant.chat_replies.push_back({reply(500, "panne")});
        c.click_ticket();
        // Returns the text of the area after checking that there is exactly one, that it is named
        // and that the Tab key reaches it. Its parts are joined without separators, hence strings
        // such as PremièreOstrel réfléchit….
        const auto area = [&c] {
            c.d.catch_up();
            const auto all = c.d.find_all("[role=dialog] [role=region]");
            EXPECT_EQ(all.size(), 1u);
            if (all.empty()) throw std::runtime_error("no message area");
            EXPECT_EQ(all[0].attr("aria-label"), "Conversation avec Ostrel");
            EXPECT_EQ(all[0].attr("tabindex"), "0");
            return all[0].text;
        };
        EXPECT_EQ(area(), kIntro);
        c.ask("Première");
        EXPECT_EQ(area(), "PremièreOstrel réfléchit…");
        c.d.advance(1000);
        // This question gets the queued 500, which leaves three bubbles, two questions and one
        // answer, followed by one failure text.
        c.ask("Deuxième");
        const DialogView v = c.dialog();
        ASSERT_EQ(v.live.size(), 1u);
        EXPECT_EQ(v.bubbles.size(), 3u);
        // The failure text is taken from the view, so this check is about its place at the end of
        // the area and not its wording.
        EXPECT_EQ(area(), "PremièreUne réponseDeuxième" + v.live[0]);
        // Only elements inside the dialog are counted; the dialog's own element, which can take
        // the focus of a click, does not match this selector.
        EXPECT_EQ(c.d.find_all("[role=dialog] [tabindex]").size(), 1u);
    });
}

// ---- Hiding and moving between screens ------------------------------------------------------------------

// While a lesson's questions are on screen neither ticket nor dialog shows; a question sent before
// goes on and its answer is there when the pupil opens the dialog again after the series.
TEST(OstrelHiding, TheSeriesHidesTheTicketAndClosesTheDialogForGood) {
    on_both_pages([](Coin& c) {
        c.assistant.chat_replies.push_back({reply(200, "Pense à la table de 7."), 2000});
        c.open("/classe/cm1/maths/lecon/M-01");
        c.click_ticket();
        c.ask("Avant la série");
        c.d.catch_up();
        // Starting the series is what sets the hidden flag: the test reads the flag below but does
        // not set it.
        EXPECT_TRUE(c.d.click_text("Commencer la leçon"));
        c.d.catch_up();
        EXPECT_TRUE(c.hidden.peek());
        EXPECT_TRUE(c.d.find_all("button[aria-expanded][title]").empty());
        EXPECT_FALSE(c.dialog_shown());
        c.d.advance(2000);  // the answer comes while the ticket is hidden
        c.d.catch_up();
        EXPECT_TRUE(c.d.find_all("button[aria-expanded][title]").empty());

        EXPECT_TRUE(c.d.click_text("Revoir la leçon"));
        c.d.catch_up();
        EXPECT_FALSE(c.hidden.peek());
        // The ticket is back but the dialog stays closed: hiding closed it for good, so the pupil
        // has to open it again to find the answer.
        EXPECT_EQ(c.ticket_view().expanded, "false");
        EXPECT_FALSE(c.dialog_shown());
        c.click_ticket();
        EXPECT_EQ(c.dialog().bubbles, (std::vector<std::pair<std::string, std::string>>{
                                          {kUser, "Avant la série"}, {kAssistant, "Pense à la table de 7."}}));
        EXPECT_EQ(c.dialog().context, "Il regarde ta leçon : Les tables");
    });
}

TEST(OstrelHiding, OutsideLessonsTheTicketShowsWhateverTheFlag) {
    for (const char* path : {"/hall", "/classe/cm1", "/classe/cm1/maths", "/classe/cm1/recitation/t"}) {
        SCOPED_TRACE(path);
        Coin c;
        c.load(c.files);
        c.click_ticket();
        c.open(path);
        // Set by hand, as if a lesson had left the flag on. On these routes it must count for
        // nothing, and the dialog opened before moving must still be open.
        c.hidden.set(true);
        c.d.run_until_idle();
        EXPECT_EQ(c.ticket_view().expanded, "true");
        EXPECT_EQ(c.dialog().context, kOutside);
    }
}

TEST(OstrelHiding, TheConversationAndTheTypedQuestionOutliveMovingBetweenScreens) {
    on_both_pages([](Coin& c) {
        c.assistant.chat_replies.push_back({reply(200, "Bien sûr."), 100});
        c.click_ticket();
        c.ask("Tu m'aides ?");
        c.type("Et la suite");
        // Three moves with the dialog open, the answer to the first question pending and a second
        // one half typed. All three must survive the change of screens.
        for (const char* path : {"/classe/cm1", "/classe/cm1/maths/lecon/M-01", "/classe/cm1/maths"}) c.open(path);
        c.d.advance(100);
        // Two steps back from /classe/cm1/maths pass the lesson M-01 and end on /classe/cm1, so
        // the context must have dropped the lesson again.
        c.d.back();
        c.d.back();
        const DialogView v = c.dialog();
        EXPECT_EQ(v.bubbles, (std::vector<std::pair<std::string, std::string>>{{kUser, "Tu m'aides ?"}, {kAssistant, "Bien sûr."}}));
        EXPECT_EQ(v.field, "Et la suite");
        EXPECT_EQ(v.context, "Ouvre une leçon pour qu'il puisse t'aider dessus.");
        EXPECT_EQ(c.d.path(), "/classe/cm1");
    });
}

}  // namespace
}  // namespace vorla
