// The root component and the assistant requests on the real GLib loop and HTTP client, against
// tools/devserver, whose request log tells what went over the wire.

#include <gtest/gtest.h>

#include "core/json/record.h"
#include "framework/runtime.h"
#include "framework/testing/driver.h"
#include "platform_support.h"
#include "web/app/app.h"
#include "web/carnet/carnet.h"
#include "web/foyer/foyer.h"
#include "web/ostrel/ostrel.h"

namespace vorla {
namespace {

using namespace framework;
using vorla::testing::Devserver;
using vorla::testing::EnvVar;
using vorla::testing::TempDir;
namespace fs = std::filesystem;

// A runtime on the default GLib context with a headless page.
struct GlibPage {
    // The runtime is built from host and loop, so both are declared before it; it is then also
    // destroyed before them.
    GLibLoop loop;
    framework::testing::HeadlessHost host;
    Runtime runtime{host, loop};
    GlibPage() {
        // An event is posted to the loop instead of dispatched on the spot, so its handler runs in
        // a later turn and not inside the host's report call.
        host.report = [this](const PageEvent& e) { loop.post([this, e] { runtime.dispatch(e); }); };
    }
    // Turns the loop until done() holds, for at most 20 s.
    bool run_until(const std::function<bool()>& done) {
        // The iteration below blocks until some source is ready. This empty 10 ms tick wakes it
        // regularly, so done() and the deadline are looked at even when no request or timer is
        // pending.
        const guint tick = g_timeout_add(10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, TRUE);
        // The tick sits on the default context and would outlive this call, so it is taken off
        // again.
        g_source_remove(tick);
        // Asked once more, so a condition that came true in the last turn before the deadline
        // still counts.
        return done();
    }
};

// Gives the request paths in log order. A log that is not a JSON array gives an empty list, and
// entries without a text path are skipped.
std::vector<std::string> logged_paths(Devserver& server) {
    auto log = json::parse(server.log());
    std::vector<std::string> paths;
    if (!log || !log->as_array()) return paths;
    for (const json::Value& entry : *log->as_array())
        if (const json::Value* p = entry.find("path"); p && p->as_string()) paths.push_back(*p->as_string());
    return paths;
}

// What the hall read from its contexts, kept so that the test can act on it from outside any
// render. The optionals are empty until the hall has rendered once.
struct Shared {
    std::optional<Contenu> contenu;
    std::optional<CarnetCtx> carnet;
    std::optional<FoyerCtx> foyer;
};
// The hall of a ScreenTable takes no props, so it finds its output through this pointer, which
// must be set before the root is mounted.
Shared* g_shared = nullptr;

Node ExposingHall() {
    g_shared->contenu = use_context<Contenu>();
    g_shared->carnet = use_context<CarnetCtx>();
    g_shared->foyer = use_context<FoyerCtx>();
    return empty();
}

TEST(ServicesOverTheWire, TheRootFetchesInOrderAndNothingReachesTheHouseholdOrNotebookServer) {
    TempDir dir;
    EnvVar data("XDG_DATA_HOME", (dir.path() / "data").string());
    EnvVar cache("XDG_CACHE_HOME", (dir.path() / "cache").string());
    Devserver server(fs::path(VORLA_SOURCE_DIR) / "content");
    // The address is known only once the server runs, and it must be in the environment before the
    // mount starts the requests.
    EnvVar base("VORLA_BASE_URL", server.url());

    Shared shared;
    g_shared = &shared;
    ScreenTable screens = app_screens();
    screens.hall = ExposingHall;
    GlibPage page;
    page.runtime.mount(component(AppWith, AppProps{platform::fetch_content, screens}));
    // A failed load ends the wait too, since it is no longer loading; the doc() checks below tell
    // the two apart.
    ASSERT_TRUE(page.run_until([&] {
        return shared.contenu && !shared.contenu->curriculum.peek().loading() && !shared.contenu->registry.peek().loading();
    }));
    ASSERT_NE(shared.contenu->curriculum.peek().doc(), nullptr);
    ASSERT_NE(shared.contenu->registry.peek().doc(), nullptr)
        << (shared.contenu->registry.peek().failure() ? *shared.contenu->registry.peek().failure() : "");
    // The notebook and the household at work: an attempt, a done item, a pupil chosen.
    record_attempt(*shared.carnet, "cm1/maths/lesson/M-07", LessonAttempt{platform::now_rfc3339(), 0, 4, 12}, false);
    mark_acquired(*shared.carnet, {"cm1/maths/lesson/M-07"});
    select_pupil(*shared.foyer, "e-7");
    vorla::testing::spin_glib(300);  // nothing more may go out meanwhile
    // shared is a local of this test, so the pointer is cleared before it could dangle. The hall
    // must not render after this.
    g_shared = nullptr;

    const std::vector<std::string> paths = logged_paths(server);
    std::map<std::string, int> count;
    for (const std::string& p : paths) ++count[p];
    const std::string prefix = "/api/contenu/";
    const auto lessons = std::find(paths.begin(), paths.end(), prefix + "lessons.json");
    ASSERT_NE(lessons, paths.end());
    for (auto it = paths.begin(); it != paths.end(); ++it) {
        EXPECT_FALSE(it->starts_with("/api/carnet") || it->starts_with("/api/etablissements") ||
                     it->starts_with("/api/recitations"))
            << *it;
        if (it->ends_with("Exercises.json")) {
            // Both iterators point into the log-ordered list, so a greater one means a later
            // request.
            EXPECT_GT(it, lessons) << *it << " before lessons.json";
        }
    }
    // curriculum.json is expected twice and the other paths once, so a repeated or extra fetch
    // fails here under its own path.
    for (const auto& [path, n] : count) EXPECT_EQ(n, path == prefix + "curriculum.json" ? 2 : 1) << path;
    for (const char* bank : {"cpExercises.json", "ce1Exercises.json", "ce2Exercises.json", "cm1FrancaisExercises.json",
                             "cm1MathsExercises.json", "cm1MondeExercises.json", "cm2Exercises.json",
                             "collegeExercises.json", "lyceeExercises.json"})
        EXPECT_EQ(count[prefix + bank], 1) << bank;
    EXPECT_EQ(count.count(prefix + "recitations.json"), 0u);
}

struct TicketProps {
    ChatState* out;
    std::optional<LessonInView> lesson;
    FoyerCtx foyer;
    bool operator==(const TicketProps&) const = default;
};

// The ticket's part of the assistant: the chat state on the platform's own requests.
Node RealTicket(const TicketProps& props) {
    // The state is made inside the component and copied out. The copy works on the same signals,
    // which lets the test drive and watch the chat without going through the page.
    ChatState state = use_chat_state();
    *props.out = state;
    return form({.on_submit = [state, props](const FormValues&) { send_question(props.lesson, props.foyer, state); }},
                button({.attrs = {{"type", "button"}}, .on_click = [state] { toggle_panel(state); }}, "ticket"));
}

TEST(ServicesOverTheWire, AssistantRequestsAndTheirOutcomes) {
    Devserver server(fs::path(VORLA_SOURCE_DIR) / "content");
    EnvVar base("VORLA_BASE_URL", server.url());
    const FoyerCtx foyer{Signal<PupilsState>(PupilsState{PupilsState::Unavailable{}}), Signal<std::optional<std::string>>(),
                         Signal<std::vector<Etablissement>>(), Signal<std::vector<Inscription>>(),
                         Signal<std::optional<std::string>>()};
    // mode is what the server's assistant is told to play; error is the text expected after the
    // question, none when an answer comes.
    struct Case {
        std::string mode;
        std::optional<LessonInView> lesson;
        std::optional<std::string> error;
        bool awake;
    };
    const std::vector<Case> cases = {
        {"awake", LessonInView{"cm1", "maths", "M-07", "Les tables"}, std::nullopt, true},
        {"awake", std::nullopt, std::nullopt, true},
        {"asleep", std::nullopt, std::string(kAsleepText), false},
        {"503", std::nullopt, std::string(kUnreachableText), false},
        {"500", std::nullopt, std::string(kUnreachableText), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The log is emptied for each case, because the check below counts exactly one POST.
        server.reset();
        server.assistant(c.mode);
        // Declared before the page, so it outlives the component that writes into it through the
        // pointer.
        ChatState state;
        GlibPage page;
        page.runtime.mount(component(RealTicket, TicketProps{&state, c.lesson, foyer}));
        toggle_panel(state);  // opens the dialog: the wake check goes out
        ASSERT_TRUE(page.run_until([&] { return state.awake_state.peek().has_value(); }));
        EXPECT_EQ(*state.awake_state.peek(), c.awake);
        state.input.set("  Pourquoi ?  ");
        // The question is sent even where the wake check said no; those cases expect one POST as
        // well.
        send_question(c.lesson, foyer, state);
        ASSERT_TRUE(page.run_until([&] { return !state.busy.peek(); }));
        EXPECT_EQ(state.error_text.peek(), c.error);
        // After an error only the question is in the conversation (1); otherwise the answer
        // follows it (2).
        EXPECT_EQ(state.conversation.peek().size(), c.error ? 1u : 2u);

        auto log = json::parse(server.log());
        ASSERT_TRUE(log && log->as_array());
        std::vector<std::string> posted;
        for (const json::Value& e : *log->as_array())
            if (*e.find("method")->as_string() == "POST") posted.push_back(*e.find("body")->as_string());
        ASSERT_EQ(posted.size(), 1u);
        // The body carries the question without the spaces typed around it.
        EXPECT_EQ(posted[0], chat_body({{"user", "Pourquoi ?"}}, c.lesson, std::nullopt));
    }
}

}  // namespace
}  // namespace vorla
