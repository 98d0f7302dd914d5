#include <gtest/gtest.h>

#include <map>

#include "fake_content.h"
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
using framework::testing::Driver;
using vorla::testing::EnvVar;
using vorla::testing::FakeContent;
using vorla::testing::minimal_files;
using vorla::testing::read_file;
using vorla::testing::TempDir;
using vorla::testing::write_file;
namespace fs = std::filesystem;

constexpr std::string_view kBadge = "Brimo Vorla · 1.0.57";
const std::string kCurriculum =
    R"({"levels":[{"key":"cm1","label":"CM1","stage":"primaire","cycle":"Cycle 3","age":"9-10 ans","teacher":{"name":"Mme A","role":"maîtresse"},"fresco":"f.png","subjects":[{"key":"maths","title":"Maths","objectifs":[],"notions":[],"activites":[]}]}],"lessons":{},)"
    R"("curricula":{"cm1/maths":[{"title":"D","chapters":[{"code":"C","title":"Ch","lessons":[{"code":"M-07","title":"Tables"}]}]}]}})";

struct AppTest : ::testing::Test {
    AppTest() {
        content.files = minimal_files();
        content.files["curriculum.json"] = kCurriculum;
        content.loop = &d.loop();
    }
    void mount() { d.mount(component(AppWith, AppProps{content.fetch(), app_screens()})); }
    bool waiting(std::string_view label) const {
        return d.has_text("Chargement — " + std::string(label) + "…");
    }
    std::string panne_text() const {
        if (!d.has_text("Le contenu n'a pas pu être chargé.")) return "(no Panne)";
        return d.find("div p.text-muted-foreground").text;
    }

    TempDir dir;
    EnvVar data{"XDG_DATA_HOME", dir.path().string()};
    FakeContent content;
    Driver d;
};

TEST_F(AppTest, TheHallWaitsForTheProgrammeThenShowsIt) {
    content.delays["curriculum.json"] = 200;
    mount();
    d.run_until_idle();
    EXPECT_EQ(d.path(), "/hall");
    EXPECT_TRUE(waiting("le programme"));
    EXPECT_TRUE(d.has_text(kBadge));
    d.advance(200);
    EXPECT_FALSE(waiting("le programme"));
    EXPECT_EQ(panne_text(), "(no Panne)");
    EXPECT_EQ(d.find("p.fixed").text, kBadge);
    EXPECT_EQ(d.find("p.fixed").attr("class"),
              "pointer-events-none fixed bottom-2 left-3 z-50 select-none text-[11px] text-muted-foreground/70 tabular-nums");
}

// The program's own root, as main mounts it: the platform's fetch (which this loop never runs).
TEST_F(AppTest, TheProgramsRootMountsAsAComponentWithoutProps) {
    EnvVar base("VORLA_BASE_URL", "http://127.0.0.1:" + std::to_string(vorla::testing::closed_port()));
    Driver program;
    program.mount(component(App));
    EXPECT_EQ(program.path(), "/hall");
    EXPECT_TRUE(program.has_text("Chargement — le programme…"));
    EXPECT_TRUE(program.has_text(kBadge));
    EXPECT_TRUE(program.reports().empty());
}

// "Réessayer" leads to the hall and loads again what failed, and only that: the screens wait for
// it and show what arrived, or the error screen with the new text. Each case prompt and under a
// page that lags two updates behind.
struct RetryCase {
    const char* what;
    std::map<std::string, std::string> failing;  // at start: file -> failure text
    std::string route;                           // where the pupil meets the error screen
    std::string first;                           // its text
    std::map<std::string, std::string> then;     // failing when the pupil follows "Réessayer"
    std::string after;                           // the error screen's text then; empty: the content shows
    std::map<std::string, int> requests;         // fetches of these files by the end
};

const std::string kDown = ": error sending request for url (http://127.0.0.1:9/api/contenu/";
std::map<std::string, std::string> server_down() {
    std::map<std::string, std::string> out;
    for (const auto& [name, text] : minimal_files()) out[name] = name + kDown + name + ")";
    return out;
}

TEST_F(AppTest, ReessayerLoadsAgainWhatFailedAndOnlyThat) {
    const std::string k500 = ": HTTP 500 Internal Server Error";
    const std::vector<RetryCase> cases = {
        // The curriculum loader's own fetch fails; the registry's fetch of the same file does not.
        {"the curriculum view failed", {}, "/hall", "curriculum.json" + k500, {}, "",
         {{"curriculum.json", 3}, {"lessons.json", 1}}},
        {"both failed, the server down then up", server_down(), "/hall", server_down()["curriculum.json"], {}, "",
         {{"curriculum.json", 3}, {"lessons.json", 2}, {"fiches.json", 1}}},
        {"the exercises failed", {{"fiches.json", "fiches.json" + k500}}, "/classe/cm1/maths/lecon/M-07",
         "fiches.json" + k500, {}, "", {{"curriculum.json", 3}, {"lessons.json", 2}, {"fiches.json", 2}}},
        {"a retry that fails again", {{"curriculum.json", "curriculum.json" + k500}}, "/hall", "curriculum.json" + k500,
         {{"curriculum.json", "curriculum.json: HTTP 599 <unknown status code>"}},
         "curriculum.json: HTTP 599 <unknown status code>", {{"curriculum.json", 4}, {"lessons.json", 2}}},
    };
    for (const RetryCase& c : cases) {
        for (const std::size_t lag : {0u, 2u}) {
            SCOPED_TRACE(std::string(c.what) + (lag ? ", lagging page" : ""));
            FakeContent served;
            served.files = content.files;
            served.failures = c.failing;
            if (c.failing.empty()) served.fail_once["curriculum.json"] = {1, "curriculum.json" + k500};
            Driver drv;
            served.loop = &drv.loop();
            drv.mount(component(AppWith, AppProps{served.fetch(), app_screens()}));
            drv.follow(c.route);
            drv.settle();
            drv.set_lag(lag);
            ASSERT_TRUE(drv.has_text("Le contenu n'a pas pu être chargé."));
            EXPECT_EQ(drv.find("div p.text-muted-foreground").text, c.first);
            const auto retry = drv.find_text("Réessayer");
            ASSERT_TRUE(retry);
            EXPECT_EQ(retry->href, "/hall");
            served.failures = c.then;
            drv.click(*retry);
            drv.catch_up();
            drv.settle();
            EXPECT_EQ(drv.path(), "/hall");
            if (c.after.empty()) {
                EXPECT_FALSE(drv.has_text("Le contenu n'a pas pu être chargé."));
                EXPECT_TRUE(drv.has_text("CM1"));
                drv.follow("/classe/cm1/maths/lecon/M-07");
                drv.catch_up();
                drv.settle();
                EXPECT_TRUE(drv.has_text("Tables"));
                EXPECT_FALSE(drv.has_text("Le contenu n'a pas pu être chargé.") || drv.has_text("Chargement"));
                // A late click on the link of the error screen loads nothing more.
                drv.click(*retry);
                drv.catch_up();
                drv.settle();
            } else {
                ASSERT_TRUE(drv.has_text("Le contenu n'a pas pu être chargé."));
                EXPECT_EQ(drv.find("div p.text-muted-foreground").text, c.after);
            }
            for (const auto& [name, n] : c.requests) EXPECT_EQ(served.counts[name], n) << name;
            EXPECT_TRUE(drv.reports().empty());
        }
    }
}

// While a retry loads, the screens wait; a second click on the link (the page still shows it)
// starts no second load.
TEST_F(AppTest, ARetryWhileOneRunsStartsNoSecond) {
    content.failures["curriculum.json"] = "curriculum.json: HTTP 503 Service Unavailable";
    mount();
    d.settle();
    ASSERT_EQ(panne_text(), "curriculum.json: HTTP 503 Service Unavailable");
    const auto retry = d.find_text("Réessayer");
    ASSERT_TRUE(retry);
    content.failures.clear();
    content.delays["curriculum.json"] = 1000;
    d.set_lag(2);
    d.click(*retry);
    d.click(*retry);
    d.advance(10);
    d.catch_up();
    d.set_lag(0);
    EXPECT_TRUE(waiting("le programme"));
    EXPECT_FALSE(d.find_text("Réessayer"));
    EXPECT_EQ(content.counts["curriculum.json"], 4);  // two at start, one per loader again
    EXPECT_EQ(content.counts["lessons.json"], 2);
    d.advance(1000);
    d.settle();
    EXPECT_EQ(panne_text(), "(no Panne)");
    EXPECT_TRUE(d.has_text("CM1"));
    EXPECT_EQ(content.counts["curriculum.json"], 4);
}

// "Réessayer" followed while the exercise content still loads an attempt that began before the
// server came back: that attempt's failure is older than the request, so it loads once more.
TEST_F(AppTest, ARetryAskedWhileALoadRunsIsNotAnsweredByThatLoadsFailure) {
    content.failures["curriculum.json"] = "curriculum.json: HTTP 503 Service Unavailable";
    content.delays["fiches.json"] = 1000;  // the exercise content ends long after the curriculum view
    mount();
    d.advance(10);
    ASSERT_EQ(panne_text(), "curriculum.json: HTTP 503 Service Unavailable");
    const auto retry = d.find_text("Réessayer");
    ASSERT_TRUE(retry);
    content.failures.clear();
    d.click(*retry);
    d.advance(10);
    EXPECT_EQ(panne_text(), "(no Panne)");
    EXPECT_TRUE(d.has_text("CM1"));
    d.settle();
    d.follow("/classe/cm1/maths/lecon/M-07");
    d.settle();
    EXPECT_EQ(panne_text(), "(no Panne)");
    EXPECT_TRUE(d.has_text("Tables"));
    // Two at start, then the view once and the exercise content once more.
    EXPECT_EQ(content.counts["curriculum.json"], 4);
    EXPECT_EQ(content.counts["lessons.json"], 2);
    EXPECT_TRUE(d.reports().empty());
}

TEST_F(AppTest, TheLessonWaitsForTheExercisesAfterItsProgrammeAndShowsTheFailingText) {
    content.delays["lessons.json"] = 500;
    content.failures["fiches.json"] = "fiches.json: HTTP 500 Internal Server Error";
    mount();
    d.follow("/classe/cm1/maths/lecon/M-07");
    d.advance(1);
    EXPECT_TRUE(waiting("les exercices"));
    d.settle();
    EXPECT_EQ(panne_text(), "fiches.json: HTTP 500 Internal Server Error");
    d.follow("/classe/cm1");
    EXPECT_EQ(panne_text(), "(no Panne)");  // the class page needs only the programme
}

TEST_F(AppTest, BothLoadersFailWithTheirOwnTexts) {
    content.failures["curriculum.json"] = "curriculum.json: error sending request for url (http://127.0.0.1:1/api/contenu/curriculum.json)";
    content.files["lessons.json"] = "[";
    mount();
    d.settle();
    EXPECT_EQ(panne_text(), content.failures["curriculum.json"]);
    d.follow("/classe/cm1/maths/lecon/M-07");
    EXPECT_EQ(panne_text(), content.failures["curriculum.json"]);  // the programme's text comes first
}

// A hall that reads the four contexts the root provides.
struct Seen {
    std::vector<std::string> lines;
};
Seen* g_seen = nullptr;
Node ContextHall() {
    const auto contenu = use_context<Contenu>();
    const auto foyer = use_context<FoyerCtx>();
    const auto carnet = use_context<CarnetCtx>();
    const auto ostrel = use_context<OstrelCtx>();
    g_seen->lines.push_back(std::string(contenu.curriculum.read().doc() ? "programme " : "") +
                            "member=" + current_member(foyer).value_or("-") +
                            " attempts=" + std::to_string(attempts_of(carnet.carnet, "k").size()) +
                            " synced=" + carnet.synced_member.peek().value_or("-") +
                            " hidden=" + (ostrel.hidden.read() ? "1" : "0"));
    return empty();
}

TEST_F(AppTest, TheRootProvidesTheFourContextsAndTheStoredNotebook) {
    const fs::path file = dir.path() / "virudav-vorla" / "etat" / "vorla.carnet.v1.json";
    write_file(file, R"({"done":[],"attempts":{"k":[{"at":"t","errors":0,"total":1}]}})");
    Seen seen;
    g_seen = &seen;
    ScreenTable screens = app_screens();
    screens.hall = ContextHall;
    d.mount(component(AppWith, AppProps{content.fetch(), screens}));
    d.settle();
    ASSERT_FALSE(seen.lines.empty());
    EXPECT_EQ(seen.lines.back(), "programme member=- attempts=1 synced=- hidden=0");
    g_seen = nullptr;
}

TEST_F(AppTest, ABrokenNotebookGivesAnEmptyOneAndStaysUntouched) {
    const fs::path file = dir.path() / "virudav-vorla" / "etat" / "vorla.carnet.v1.json";
    for (std::string broken : {std::string(""), std::string("{\"done\":[]}"), std::string("{\"done\":[],\"attempts\":{}}\xff")}) {
        write_file(file, broken);
        Seen seen;
        g_seen = &seen;
        ScreenTable screens = app_screens();
        screens.hall = ContextHall;
        Driver other;
        FakeContent c;
        c.files = content.files;
        c.loop = &other.loop();
        other.mount(component(AppWith, AppProps{c.fetch(), screens}));
        other.settle();
        EXPECT_EQ(seen.lines.back(), "programme member=- attempts=0 synced=- hidden=0");
        EXPECT_EQ(read_file(file), broken);
        g_seen = nullptr;
    }
}

}  // namespace
}  // namespace vorla
