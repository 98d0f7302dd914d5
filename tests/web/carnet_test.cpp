#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>

#include "framework/runtime.h"
#include "framework/testing/driver.h"
#include "platform_support.h"
#include "screen_fixture.h"
#include "web/carnet/carnet.h"
#include "web/foyer/foyer.h"
#include "web/screens/screens.h"

namespace vorla {
namespace {

using framework::Node;
using framework::Signal;
using vorla::testing::EnvVar;
using vorla::testing::read_file;
using vorla::testing::TempDir;
using vorla::testing::write_file;
namespace fs = std::filesystem;

// A state folder of its own for each test.
struct CarnetFiles : ::testing::Test {
    TempDir dir;
    EnvVar data{"XDG_DATA_HOME", dir.path().string()};
    fs::path file = dir.path() / "virudav-vorla" / "etat" / "vorla.carnet.v1.json";
    CarnetCtx ctx{Signal<Carnet>(), Signal<std::optional<std::string>>()};

    std::vector<fs::path> set_aside() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(file.parent_path(), ec))
            if (e.path().filename().string().starts_with("vorla.carnet.v1.json.unreadable-")) out.push_back(e.path());
        return out;
    }
};

TEST_F(CarnetFiles, TheFileAfterTwoAttemptsByteForByteAndReadBack) {
    record_attempt(ctx, "cm1/maths/lesson/M-07", LessonAttempt{"2024-03-05T14:07:09.042Z", 1, 4, 73}, false);
    record_attempt(ctx, "cm1/francais/recitation/fable", LessonAttempt{"2024-03-05T14:09:00.000Z", 0, 3, std::nullopt},
                   true);
    const std::string expected =
        R"({"done":["cm1/francais/recitation/fable"],"attempts":{)"
        R"("cm1/francais/recitation/fable":[{"at":"2024-03-05T14:09:00.000Z","errors":0,"total":3}],)"
        R"("cm1/maths/lesson/M-07":[{"at":"2024-03-05T14:07:09.042Z","errors":1,"total":4,"seconds":73}]}})";
    EXPECT_EQ(read_file(file), expected);
    auto back = parse_carnet(read_file(file));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, ctx.carnet.peek());
    EXPECT_EQ(load_stored_carnet(), ctx.carnet.peek());
    EXPECT_TRUE(set_aside().empty());
}

TEST_F(CarnetFiles, ABrokenNotebookIsKeptAsideNotLost) {
    for (std::string broken : {std::string("{\"done\":[],\"attempts\":"), std::string(""), std::string("{\"done\":[]}"),
                               std::string("{\"done\":[],\"attempts\":{}}\xff")}) {
        SCOPED_TRACE(broken);
        for (const auto& p : set_aside()) fs::remove(p);
        write_file(file, broken);
        EXPECT_EQ(load_stored_carnet(), Carnet{});  // read as empty, the file untouched
        EXPECT_EQ(read_file(file), broken);
        record_attempt(ctx, "k", LessonAttempt{"2024-01-01T00:00:00.000Z", 0, 1, 1}, false);
        const auto aside = set_aside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(read_file(aside[0]), broken);
        EXPECT_EQ(parse_carnet(read_file(file)).value_or(Carnet{}), ctx.carnet.peek());
    }
}

TEST_F(CarnetFiles, ASaveMergesWhatAnotherWindowSavedMeanwhile) {
    // Another window saved an attempt of the same lesson and a done key after this one started.
    write_file(file, R"({"done":["a/b/test/x"],"attempts":{"k":[{"at":"2024-01-02T00:00:00.000Z","errors":2,"total":5}],)"
                     R"("other":[{"at":"2024-01-01T00:00:00.000Z","errors":0,"total":1}]}})");
    record_attempt(ctx, "k", LessonAttempt{"2024-01-01T12:00:00.000Z", 0, 5, 9}, false);
    auto saved = parse_carnet(read_file(file));
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->done, std::vector<std::string>{"a/b/test/x"});
    ASSERT_EQ(saved->attempts.at("k").size(), 2u);
    EXPECT_EQ(saved->attempts.at("k")[0].at, "2024-01-01T12:00:00.000Z");  // ordered by time
    EXPECT_EQ(saved->attempts.at("other").size(), 1u);
    // This window's notebook keeps what it had; the next save merges again.
    EXPECT_EQ(ctx.carnet.peek().attempts.size(), 1u);
}

TEST_F(CarnetFiles, RecordingAndMarkingDone) {
    record_attempt(ctx, "r", LessonAttempt{"t1", 0, 3, std::nullopt}, true);
    record_attempt(ctx, "r", LessonAttempt{"t2", 0, 3, std::nullopt}, true);  // already done: attempt only
    record_attempt(ctx, "l", LessonAttempt{"t3", 1, 4, 2}, false);            // never touches done
    EXPECT_EQ(ctx.carnet.peek().done, std::vector<std::string>{"r"});
    EXPECT_EQ(attempts_of(ctx.carnet, "r").size(), 2u);
    EXPECT_TRUE(attempts_of(ctx.carnet, "none").empty());
    mark_acquired(ctx, {"a", "r", "b", "a"});
    EXPECT_EQ(ctx.carnet.peek().done, (std::vector<std::string>{"r", "a", "b"}));
    EXPECT_TRUE(is_done(ctx.carnet, "b"));
    EXPECT_FALSE(is_done(ctx.carnet, "l"));
    EXPECT_EQ(count_done(ctx.carnet, {"a", "a", "l", "r"}), 3u);
    EXPECT_EQ(count_done(ctx.carnet, {}), 0u);
    fs::remove(file);
    mark_acquired(ctx, {});  // saves even when nothing was added
    EXPECT_EQ(parse_carnet(read_file(file)).value_or(Carnet{}), ctx.carnet.peek());
    EXPECT_EQ(lesson_item_key("cm1", "maths", "M-07"), "cm1/maths/lesson/M-07");
}

// A state folder that cannot be made is a save that failed, and says so; the notebook still works
// in memory.
TEST(CarnetPaths, AStateFolderThatCannotBeMadeIsASaveThatFailedAndTheNotebookStillWorks) {
    TempDir dir;
    write_file(dir.path() / "file", "");
    EnvVar data("XDG_DATA_HOME", (dir.path() / "file").string());  // no folder can be made under a file
    const CarnetCtx ctx{Signal<Carnet>(), Signal<std::optional<std::string>>()};
    EXPECT_FALSE(record_attempt(ctx, "k", LessonAttempt{"t", 0, 1, 1}, true));
    EXPECT_EQ(ctx.disk.peek(), CarnetDisk::Unsaved);
    EXPECT_TRUE(is_done(ctx.carnet, "k"));
    EXPECT_EQ(load_stored_carnet(), Carnet{});
}

TEST(CarnetDocument, ReadingRules) {
    struct Case {
        std::string text;
        std::optional<std::string> error;  // nothing: reads
    };
    const std::string head = R"({"done":[],"attempts":{"k":[)";
    const std::vector<Case> cases = {
        {R"({"done":[]})", "missing field `attempts` at line 1 column 11"},
        {R"({"attempts":{}})", "missing field `done` at line 1 column 15"},
        {R"({"done":[],"attempts":{},"extra":{"x":[1]}})", std::nullopt},
        {head + R"({"at":"t","errors":0,"total":1,"seconds":null,"more":true}]}})", std::nullopt},
        {head + R"({"at":"t","errors":-3,"total":1}]}})", std::nullopt},
        {head + R"({"at":"t","errors":-9223372036854775808,"total":9223372036854775807}]}})", std::nullopt},
        {head + R"({"at":"t","errors":1.0,"total":1}]}})",
         "invalid type: floating point `1.0`, expected i64 at line 1 column 50"},
        {head + R"({"at":"t","errors":1e300,"total":1}]}})",
         "invalid type: floating point `1" + std::string(300, '0') + ".0`, expected i64 at line 1 column 52"},
        {head + R"({"at":"t","errors":18446744073709551616,"total":1}]}})",
         "invalid type: floating point `18446744073709552000.0`, expected i64 at line 1 column 67"},
        {head + R"({"at":"t","errors":9223372036854775808,"total":1}]}})",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 66"},
        {head + R"({"at":"t","errors":-9223372036854775809,"total":1}]}})",
         "invalid type: floating point `-9223372036854776000.0`, expected i64 at line 1 column 67"},
        {head + R"({"at":"t","errors":0,"total":1,"seconds":1.5}]}})",
         "invalid type: floating point `1.5`, expected i64 at line 1 column 72"},
        {head + R"({"at":"t","errors":0,"total":1,"total":2}]}})", "duplicate field `total` at line 1 column 66"},
        {head + R"(["t",0,1],["u",0,1,5],["v",0,1,null]]}})", std::nullopt},
        {head + R"(["t",0]]}})", "invalid length 2, expected struct LessonAttempt with 4 elements at line 1 column 35"},
        {R"([["k"],{}])", std::nullopt},
        {R"({"done":[],"attempts":{}} x)", "trailing characters at line 1 column 27"},
    };
    for (const Case& c : cases) {
        auto read = parse_carnet(c.text);
        if (!c.error) {
            EXPECT_TRUE(read) << c.text << ": " << read.error();
            continue;
        }
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error(), *c.error) << c.text;
    }
    // Written back: the extra member and the null are dropped, the minus sign stays.
    auto c = parse_carnet(head + R"({"at":"t","errors":-3,"total":1,"seconds":null,"x":1}]},"y":2})");
    ASSERT_TRUE(c);
    EXPECT_EQ(write_carnet(*c), R"({"done":[],"attempts":{"k":[{"at":"t","errors":-3,"total":1}]}})");
}

TEST(CarnetDocument, TextsAreEscapedAsJsonRequiresAndNoFurther) {
    Carnet c;
    c.done = {"q\"b\\s\b\t\n\f\r\x01\x1f é ☃ /"};
    c.attempts[""] = {};
    EXPECT_EQ(write_carnet(c), "{\"done\":[\"q\\\"b\\\\s\\b\\t\\n\\f\\r\\u0001\\u001f é ☃ /\"],\"attempts\":{\"\":[]}}");
    EXPECT_EQ(parse_carnet(write_carnet(c)).value_or(Carnet{}), c);
}

TEST(CarnetMerge, PulledNotebooksJoinByTheirAtTexts) {
    Carnet local;
    local.done = {"a"};
    local.attempts["k"] = {{"2024-01-02T00:00:00.000Z", 1, 4, 1}, {"2024-01-01T00:00:00.000Z", 0, 4, 1}};
    local.attempts["untouched"] = {{"2024-01-09T00:00:00.000Z", 0, 1, 1}, {"2024-01-08T00:00:00.000Z", 0, 1, 1}};
    Carnet pulled;
    pulled.done = {"b", "a", "b"};
    pulled.attempts["k"] = {{"2024-01-02T00:00:00.000Z", 9, 9, 9},   // same at: one attempt, the local one kept
                            {"2024-01-01T12:00:00.000Z", 2, 4, 3},   // new: in time order
                            {"2024-01-01T12:00:00.000Z", 3, 4, 3}};  // same at as the one just added
    pulled.attempts["empty"] = {};
    merge_carnet(local, pulled);
    EXPECT_EQ(local.done, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(local.attempts.at("k").size(), 3u);
    EXPECT_EQ(local.attempts.at("k")[0], (LessonAttempt{"2024-01-01T00:00:00.000Z", 0, 4, 1}));
    EXPECT_EQ(local.attempts.at("k")[1], (LessonAttempt{"2024-01-01T12:00:00.000Z", 2, 4, 3}));
    EXPECT_EQ(local.attempts.at("k")[2], (LessonAttempt{"2024-01-02T00:00:00.000Z", 1, 4, 1}));
    EXPECT_EQ(local.attempts.at("untouched")[0].at, "2024-01-09T00:00:00.000Z");  // not sorted
    EXPECT_TRUE(local.attempts.at("empty").empty());
    EXPECT_NE(write_carnet(local).find("\"empty\":[]"), std::string::npos);
}

TEST(CarnetReports, BodiesListTheirMembersInByteOrder) {
    EXPECT_EQ(attempt_report("cm1/maths/lesson/M-07", LessonAttempt{"t", 1, 4, 73}, false, "e-7"),
              R"({"errors":1,"itemKey":"cm1/maths/lesson/M-07","markDone":false,"membre":"e-7","seconds":73,"total":4})");
    EXPECT_EQ(attempt_report("k", LessonAttempt{"t", 0, 3, std::nullopt}, true, "e-7"),
              R"({"errors":0,"itemKey":"k","markDone":true,"membre":"e-7","seconds":null,"total":3})");
    EXPECT_EQ(acquis_report({"b", "a", "b"}, "e-7"), R"({"itemKeys":["b","a","b"],"membre":"e-7"})");
}

struct SyncProps {
    FoyerCtx foyer;
    CarnetCtx carnet;
    int* runs;
    bool operator==(const SyncProps&) const = default;
};

Node Syncing(const SyncProps& p) {
    CarnetCtx carnet = p.carnet;
    carnet.tasks = framework::use_task_scope();  // as the root gives its own
    framework::use_effect([p, carnet] {
        ++*p.runs;
        sync_carnet_member(p.foyer, carnet);
    });
    return framework::button({.on_click = [c = carnet] {
                                 record_attempt(c, "k", LessonAttempt{"t", 0, 1, 1}, false);
                                 mark_acquired(c, {"k"});
                             }},
                             "fin");
}

// The sync effect stores a new current member once, pulls (the platform's seam fails at once, so
// nothing changes), and is not re-run by its own write; a member's attempts are then reported
// through the same seam, which sends nothing.
TEST_F(CarnetFiles, TheSyncEffectFollowsTheCurrentMember) {
    const FoyerCtx foyer{Signal<PupilsState>(PupilsState{}), Signal<std::optional<std::string>>(std::string("e-7")),
                         Signal<std::vector<Etablissement>>(), Signal<std::vector<Inscription>>(),
                         Signal<std::optional<std::string>>()};
    int runs = 0;
    framework::testing::Driver d;
    d.mount(framework::component(Syncing, SyncProps{foyer, ctx, &runs}));
    d.settle();
    EXPECT_EQ(ctx.synced_member.peek(), std::nullopt);  // pupils loading: no member
    foyer.selected.set(std::string("e-8"));             // not read while the pupils are not ready
    d.settle();
    EXPECT_EQ(runs, 1);
    foyer.pupils.set(PupilsState{PupilsState::Ready{{Eleve{"e-8", "Léa", {}, {}}}}});
    d.settle();
    EXPECT_EQ(ctx.synced_member.peek(), "e-8");
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(ctx.carnet.peek(), Carnet{});
    d.click("button");  // reports spawned as tasks of the notebook's owner
    d.settle();
    EXPECT_EQ(ctx.carnet.peek().attempts.at("k").size(), 1u);
    EXPECT_TRUE(d.reports().empty());
}

struct RecordProps {
    CarnetCtx carnet;
    bool* saved;
    bool operator==(const RecordProps&) const = default;
};

Node Recording(const RecordProps& p) {
    CarnetCtx carnet = p.carnet;
    carnet.tasks = framework::use_task_scope();
    return framework::button(
        {.on_click = [carnet, saved = p.saved] { *saved = record_attempt(carnet, "k", LessonAttempt{"t", 0, 1, 1}, false); }},
        "fin");
}

// A save that finds the notebook's lock held by another window is not reported as made: it is
// tried again from the notebook's tasks, and the attempt reaches the disk with no further record.
TEST_F(CarnetFiles, ASaveThatFindsTheLockHeldIsWrittenOnceTheLockIsFree) {
    fs::create_directories(file.parent_path());
    const int other_window = open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other_window, 0);
    ASSERT_EQ(flock(other_window, LOCK_EX), 0);
    bool saved = true;
    framework::testing::Driver d;
    d.mount(framework::component(Recording, RecordProps{ctx, &saved}));
    d.run_until_idle();
    d.click("button");
    d.run_until_idle();
    EXPECT_FALSE(saved);
    EXPECT_FALSE(fs::exists(file));
    d.advance(1000);  // still held: tried and not written
    d.run_until_idle();
    EXPECT_FALSE(fs::exists(file));
    close(other_window);
    d.advance(1000);
    d.run_until_idle();
    auto on_disk = parse_carnet(read_file(file));
    ASSERT_TRUE(on_disk) << on_disk.error();
    EXPECT_EQ(on_disk->attempts.at("k").size(), 1u);
    d.advance(5000);  // written once: tried no more
    d.run_until_idle();
    EXPECT_EQ(parse_carnet(read_file(file))->attempts.at("k").size(), 1u);
}

// What a window adds since its last read or write is counted attempt by attempt, whole: two
// attempts alike are two attempts.
TEST(CarnetMerge, WhatAWindowAddedSinceItsBase) {
    const LessonAttempt x{"2024-01-01T10:00:00.000Z", 0, 4, 9}, y{"2024-01-01T10:00:00.000Z", 1, 4, 9};
    struct Case {
        const char* what;
        Carnet now;
        std::optional<Carnet> base;
        Carnet added;
    };
    const std::vector<Case> cases = {
        {"nothing new", {{"d"}, {{"k", {x}}}}, Carnet{{"d"}, {{"k", {x}}}}, {}},
        {"one attempt alike more", {{}, {{"k", {x, x, x}}}}, Carnet{{}, {{"k", {x, x}}}}, {{}, {{"k", {x}}}}},
        {"the same at, other errors", {{}, {{"k", {x, y}}}}, Carnet{{}, {{"k", {x}}}}, {{}, {{"k", {y}}}}},
        {"a key and a done key", {{"d", "e"}, {{"k", {x}}, {"n", {y}}}}, Carnet{{"d"}, {{"k", {x}}}},
         {{"e"}, {{"n", {y}}}}},
        {"never read: all of it", {{"d"}, {{"k", {x}}}}, std::nullopt, {{"d"}, {{"k", {x}}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(added_since(c.now, c.base), c.added) << c.what;

    // Appended, never folded into what is there: the other window's attempt alike stays.
    Carnet disk{{"d"}, {{"k", {LessonAttempt{"2024-01-01T11:00:00.000Z", 0, 1, 1}, x}}}};
    append_added(disk, Carnet{{"d", "e"}, {{"k", {x}}}});
    EXPECT_EQ(disk, (Carnet{{"d", "e"}, {{"k", {x, x, LessonAttempt{"2024-01-01T11:00:00.000Z", 0, 1, 1}}}}}));
}

// Two windows of one pupil under a clock that stands still: every answer of each is kept, and
// none is written twice, though all share one "at".
TEST_F(CarnetFiles, TwoWindowsRecordingAtOneInstantKeepEveryAttemptOnce) {
    const LessonAttempt earlier{"2024-01-01T09:00:00.000Z", 2, 5, 30};
    write_file(file, write_carnet(Carnet{{}, {{"k", {earlier}}}}));
    const CarnetCtx a = carnet_context(read_stored_carnet());
    const CarnetCtx b = carnet_context(read_stored_carnet());
    const LessonAttempt frozen{"2024-01-01T10:00:00.000Z", 0, 1, 1};
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(record_attempt(i % 2 ? b : a, "k", frozen, false)) << i;
    auto on_disk = parse_carnet(read_file(file));
    ASSERT_TRUE(on_disk) << on_disk.error();
    EXPECT_EQ(on_disk->attempts.at("k").size(), 11u);
    EXPECT_EQ(on_disk->attempts.at("k").front(), earlier);
    // Each window shows its own five beside what it read.
    EXPECT_EQ(a.carnet.peek().attempts.at("k").size(), 6u);
    EXPECT_EQ(b.carnet.peek().attempts.at("k").size(), 6u);
    // Saves with nothing new change nothing.
    EXPECT_TRUE(save_current_carnet(a));
    EXPECT_TRUE(save_current_carnet(b));
    EXPECT_EQ(parse_carnet(read_file(file))->attempts.at("k").size(), 11u);
}

// What this window wrote is on disk again whatever became of the file meanwhile; a notebook pulled
// by two windows joins the file once.
TEST_F(CarnetFiles, WhatThisWindowWroteComesBackWhenTheFileLosesIt) {
    const LessonAttempt h{"2024-01-01T09:00:00.000Z", 2, 5, 30}, a1{"2024-01-02T09:00:00.000Z", 0, 5, 1},
        a2{"2024-01-03T09:00:00.000Z", 0, 5, 2}, b{"2024-01-02T12:00:00.000Z", 1, 5, 3};
    const std::string history = write_carnet(Carnet{{}, {{"k", {h}}}});
    struct Case {
        const char* what;
        std::function<void()> happen;
        std::vector<LessonAttempt> on_disk;
    };
    const std::vector<Case> cases = {
        {"removed", [&] { fs::remove(file); }, {h, a1, a2}},
        {"set aside by another window",
         [&] {
             write_file(file, "{abîmé");
             const CarnetCtx other = carnet_context(read_stored_carnet());
             record_attempt(other, "k", b, false);
         },
         {h, a1, b, a2}},
        {"an older copy put back", [&] { write_file(file, history); }, {h, a1, a2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& p : set_aside()) fs::remove(p);
        write_file(file, history);
        const CarnetCtx window = carnet_context(read_stored_carnet());
        EXPECT_TRUE(record_attempt(window, "k", a1, false));
        c.happen();
        EXPECT_TRUE(record_attempt(window, "k", a2, false));
        auto saved = parse_carnet(read_file(file));
        ASSERT_TRUE(saved) << saved.error();
        EXPECT_EQ(saved->attempts.at("k"), c.on_disk);
    }

    write_file(file, history);
    const CarnetCtx one = carnet_context(read_stored_carnet()), two = carnet_context(read_stored_carnet());
    const Carnet pulled{{"d"}, {{"k", {h, b}}}};
    join_pulled(one, pulled);
    join_pulled(two, pulled);
    EXPECT_EQ(parse_carnet(read_file(file)).value_or(Carnet{}), (Carnet{{"d"}, {{"k", {h, b}}}}));
}

// A stand-in hall that records an attempt at each click, under the program's contexts and shell.
Node RecordingHall() {
    const auto carnet = framework::use_context<CarnetCtx>();
    auto n = framework::use_signal(0);
    return framework::button({.on_click =
                                  [carnet, n] {
                                      n.set(n.peek() + 1);
                                      record_attempt(carnet, "cm1/maths/lesson/M-0" + std::to_string(n.peek()),
                                                     LessonAttempt{"2024-01-01T10:00:00.000Z", 0, 4, 9}, false);
                                  }},
                             "fin");
}

ScreenTable recording_screens() {
    ScreenTable t = default_screens();
    t.hall = RecordingHall;
    return t;
}

constexpr std::string_view kUnsaved = "Ton carnet n'a pas pu être enregistré : le disque est plein ou le dossier est protégé. "
                                      "Laisse la fenêtre ouverte et préviens un adulte.";
constexpr std::string_view kProtected = "Ton carnet ne peut pas être ouvert : son fichier est protégé. Préviens un adulte.";

// The notice as every screen shows it: its text, or nothing.
std::string notice(const framework::testing::Driver& d) {
    const auto found = d.find_all("[role=alert]");
    return found.empty() ? std::string() : found.front().text;
}

// The notice of every screen for each state of the notebook: none while it is on disk. A page
// that lags shows it once it has caught up with the update that brought it.
TEST(CarnetNotice, TheShellSaysWhatIsNotOnDisk) {
    for (const std::size_t lag : {0u, 2u}) {
        SCOPED_TRACE(lag);
        testing::ScreenHarness h(recording_screens());
        h.d.set_lag(lag);
        const std::vector<std::pair<CarnetDisk, std::string_view>> cases = {
            {CarnetDisk::Unsaved, kUnsaved}, {CarnetDisk::Protected, kProtected}, {CarnetDisk::Saved, ""}};
        for (const auto& [disk, text] : cases) {
            h.contexts.carnet.disk.set(disk);
            h.d.run_until_idle();
            h.d.catch_up();
            EXPECT_EQ(notice(h.d), text);
        }
    }
}

// Saves that cannot be written are tried by one timer, each second and with no end, until the
// notebook is on disk; the notice shows the while, and goes once it is written.
TEST(CarnetRetry, OneTimerTriesUntilWrittenAndTheNoticeShowsTheWhile) {
    testing::ScreenHarness h(recording_screens());
    const fs::path file = h.dir.path() / "virudav-vorla" / "etat" / "vorla.carnet.v1.json";
    h.d.click("button");
    const std::string first = read_file(file);
    EXPECT_EQ(notice(h.d), "");
    testing::FullDisk full;
    h.d.click("button");
    h.d.click("button");  // a later change tries too; still one timer
    EXPECT_EQ(notice(h.d), kUnsaved);
    ASSERT_EQ(h.d.find_all("[data-over-modal] [role=alert]").size(), 1u);
    EXPECT_EQ(h.d.loop().timer_count(), 1u);
    for (int second = 0; second < 700; ++second) h.d.advance(1000);  // longer than any cap would be
    EXPECT_EQ(notice(h.d), kUnsaved);
    EXPECT_EQ(h.d.loop().timer_count(), 1u);
    EXPECT_EQ(read_file(file), first);  // never truncated nor emptied
    full.free();
    h.d.advance(1000);
    EXPECT_EQ(notice(h.d), "");
    auto on_disk = parse_carnet(read_file(file));
    ASSERT_TRUE(on_disk) << on_disk.error();
    EXPECT_EQ(on_disk->attempts.size(), 3u);
    EXPECT_EQ(h.contexts.carnet.disk.peek(), CarnetDisk::Saved);
    EXPECT_EQ(h.d.loop().timer_count(), 0u);  // written: tried no more
}

// The last try at closing: nothing left off the disk lets the window close; a save that fails
// again keeps the pupil's answers and says so; once it can be written, the window may close.
TEST(CarnetRetry, TheWindowClosesOnceTheLastTryHasWrittenTheNotebook) {
    testing::ScreenHarness h(recording_screens());
    EXPECT_TRUE(h.d.may_close());
    std::optional<testing::FullDisk> full(std::in_place);
    h.d.click("button");
    EXPECT_FALSE(h.d.may_close());
    EXPECT_EQ(notice(h.d), kUnsaved);
    full.reset();
    EXPECT_TRUE(h.d.may_close());
    EXPECT_EQ(notice(h.d), "");
    EXPECT_EQ(parse_carnet(h.saved_notebook())->attempts.size(), 1u);
}

// A window that waits on its question is told when the retry timer, or another change, has
// written the notebook since the last try said no; a retry that fails tells nothing.
TEST(CarnetRetry, AWindowWaitingOnItsQuestionIsToldOnceASaveHasWrittenTheNotebook) {
    for (const bool by_retry : {true, false}) {
        SCOPED_TRACE(by_retry ? "the retry timer" : "another change");
        testing::ScreenHarness h(recording_screens());
        int told = 0;
        h.d.runtime().watch_close([&told] { ++told; });
        std::optional<testing::FullDisk> full(std::in_place);
        h.d.click("button");
        EXPECT_FALSE(h.d.may_close());
        h.d.advance(3000);
        EXPECT_EQ(told, 0);
        full.reset();
        if (by_retry) h.d.advance(1000);
        else h.d.click("button");
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(h.d.may_close());
        EXPECT_EQ(parse_carnet(h.saved_notebook())->attempts.size(), by_retry ? 1u : 2u);  // all on disk
    }
}

// A notebook, or a folder on the way to it, that the pupil may not open is no damage: it keeps its
// name and its bytes, saves wait, and once it can be read its history and the new attempts are
// merged and shown. A folder of the pupil's own that refuses writing is a save that fails.
TEST(CarnetRights, AFileThePupilMayNotOpenIsKeptAndMergedOnceItCanBeRead) {
    using fs::perms;
    const auto own = [](const std::vector<fs::path>& paths, uid_t uid) {
        for (const fs::path& p : paths) (void)chown(p.c_str(), uid, uid);
    };
    struct Case {
        const char* what;
        bool other_owner;  // the case needs a file or folder of another user (root's)
        // The refusal, made and lifted by root when the tests run as root, given the program's folder.
        std::function<void(const fs::path&)> refuse, mend;
        CarnetDisk at_start, after_record;
    };
    const auto etat = [](const fs::path& app) { return app / "etat"; };
    const auto notebook = [](const fs::path& app) { return app / "etat" / "vorla.carnet.v1.json"; };
    const std::vector<Case> cases = {
        {"a notebook of another user", true,
         [&](const fs::path& app) {
             own({notebook(app)}, 0);
             fs::permissions(notebook(app), perms::owner_read | perms::owner_write);
         },
         [&](const fs::path& app) { own({notebook(app)}, testing::kPupil); }, CarnetDisk::Protected,
         CarnetDisk::Protected},
        {"etat/ of another user", true,
         [&](const fs::path& app) {
             own({etat(app), notebook(app)}, 0);
             fs::permissions(etat(app), perms::owner_all);
         },
         [&](const fs::path& app) { own({etat(app), notebook(app)}, testing::kPupil); }, CarnetDisk::Protected,
         CarnetDisk::Protected},
        {"virudav-vorla/ of another user", true,
         [&](const fs::path& app) {
             own({app, etat(app), notebook(app)}, 0);
             fs::permissions(app, perms::owner_all);
         },
         [&](const fs::path& app) { own({app, etat(app), notebook(app)}, testing::kPupil); }, CarnetDisk::Protected,
         CarnetDisk::Protected},
        {"etat/ of mode 0500, the pupil's own", false,
         [&](const fs::path& app) { fs::permissions(etat(app), perms::owner_read | perms::owner_exec); },
         [&](const fs::path& app) { fs::permissions(etat(app), perms::owner_all); }, CarnetDisk::Saved,
         CarnetDisk::Unsaved},
    };
    const LessonAttempt stored{"2024-01-01T09:00:00.000Z", 2, 5, 30}, fresh{"2024-01-02T09:00:00.000Z", 0, 5, 12};
    const std::string history = write_carnet(Carnet{{"cm1/francais/recitation/fable"}, {{"k", {stored}}}});
    const Carnet whole{{"cm1/francais/recitation/fable"}, {{"k", {stored, fresh}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.other_owner && !testing::can_make_files_of_another_user()) {
            std::printf("skipped \"%s\": only root can make a file of another user\n", c.what);
            continue;
        }
        TempDir dir;
        const fs::path app = dir.path() / "virudav-vorla";
        write_file(notebook(app), history);
        own({dir.path(), app, etat(app), notebook(app)}, testing::kPupil);  // the pupil's own home, as root
        c.refuse(app);
        const bool passed = testing::as_pupil(
            [&](const std::function<void()>& mended) {
                EnvVar data("XDG_DATA_HOME", dir.path().string());
                const StoredCarnet start = read_stored_carnet();
                EXPECT_EQ(start.disk, c.at_start);
                const CarnetCtx ctx = carnet_context(start);
                EXPECT_FALSE(record_attempt(ctx, "k", fresh, false));
                EXPECT_EQ(ctx.disk.peek(), c.after_record);
                EXPECT_FALSE(carnet_may_close(ctx));
                mended();
                {
                    // Readable again on a full disk: the history shows already, and waits to be written.
                    testing::FullDisk full;
                    EXPECT_FALSE(carnet_may_close(ctx));
                    EXPECT_EQ(ctx.disk.peek(), CarnetDisk::Unsaved);
                    EXPECT_EQ(ctx.carnet.peek(), whole);
                }
                EXPECT_TRUE(carnet_may_close(ctx));
                EXPECT_EQ(ctx.disk.peek(), CarnetDisk::Saved);
                EXPECT_EQ(ctx.carnet.peek(), whole);
                EXPECT_EQ(parse_carnet(read_file(notebook(app))).value_or(Carnet{}), whole);
            },
            [&](int) {
                // Until the mend the file kept its name and its bytes, and nothing was set aside.
                EXPECT_EQ(read_file(notebook(app)), history);
                std::vector<std::string> names;
                for (const auto& e : fs::directory_iterator(etat(app))) names.push_back(e.path().filename().string());
                EXPECT_EQ(names, std::vector<std::string>{"vorla.carnet.v1.json"});
                c.mend(app);
            });
        EXPECT_TRUE(passed);
    }
}

// ---- The notebook across processes --------------------------------------------------------------

struct Writer {
    pid_t pid = -1;
    int out = -1;
    std::string got;  // what it printed so far
};

Writer start_writer(const std::string& prefix, long count, const std::string& key) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    Writer w;
    w.pid = fork();
    if (w.pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        const std::string n = std::to_string(count);
        execl(CARNET_WRITER, CARNET_WRITER, prefix.c_str(), n.c_str(), key.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    w.out = fds[0];
    return w;
}

// Blocks until the writer has confirmed its first save.
void await_first_save(Writer& w) {
    char c;
    while (w.got.find('\n') == std::string::npos && read(w.out, &c, 1) == 1) w.got.push_back(c);
}

// Waits for the writer (after killing it, if asked) and gives the indices whose save returned.
std::vector<long> finish_writer(Writer w, bool kill_it) {
    if (kill_it) kill(w.pid, SIGKILL);
    int status = 0;
    waitpid(w.pid, &status, 0);
    std::string text = std::move(w.got);
    char buffer[4096];
    for (ssize_t n; (n = read(w.out, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(w.out);
    if (!kill_it) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<long> done;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        done.push_back(std::stol(text.substr(start, nl - start)));
    return done;
}

std::string at_of(const std::string& prefix, long i) {
    char at[64];
    std::snprintf(at, sizeof at, "%s-%06ld", prefix.c_str(), i);
    return at;
}

// What a writer's confirmed record i left in the notebook: its attempt, and the done key a
// recitation or a test adds (see carnet_writer).
struct Confirmed {
    std::set<std::string> ats, done;
    void add(const std::string& prefix, long i, const std::string& key) {
        const std::string at = at_of(prefix, i);
        ats.insert(at);
        if (i % 3 == 1) done.insert(key + "/recitation/" + at);
        if (i % 3 == 2) done.insert(key + "/lesson/" + at);
    }
    // Every confirmed record is in the notebook; "" when so, else what is missing.
    std::string missing_in(const Carnet& carnet) const {
        std::set<std::string> on_disk;
        for (const auto& [k, list] : carnet.attempts)
            for (const LessonAttempt& a : list) on_disk.insert(a.at);
        for (const std::string& at : ats)
            if (!on_disk.count(at)) return "attempt " + at;
        const std::set<std::string> marked(carnet.done.begin(), carnet.done.end());
        if (marked.size() != carnet.done.size()) return "a done key twice";
        for (const std::string& key : done)
            if (!marked.count(key)) return "done " + key;
        return "";
    }
};

// Lesson, recitation and test records saved by a process killed at random moments: the notebook
// stays valid and holds every record whose save returned.
// VORLA_CRASH_RUNS sets the number of kills (200 by default).
TEST_F(CarnetFiles, ProcessesKilledWhileSavingLeaveAValidNotebookWithEverySavedRecord) {
    const char* runs_env = std::getenv("VORLA_CRASH_RUNS");
    const int runs = runs_env ? std::atoi(runs_env) : 200;
    std::mt19937 rng(20240305);
    Confirmed confirmed;
    int killed_mid_run = 0;
    for (int run = 0; run < runs; ++run) {
        const std::string prefix = "r" + std::to_string(run);
        Writer w = start_writer(prefix, 1'000'000, "cm1/francais");
        // Every other run is killed at any moment from its start, the others at any moment after
        // their first save, so that most kills land inside a later save whatever the machine's load.
        if (run % 2 == 1) await_first_save(w);
        usleep(std::uniform_int_distribution<int>(0, 40'000)(rng));
        const std::vector<long> saved = finish_writer(std::move(w), true);
        killed_mid_run += saved.empty() ? 0 : 1;
        for (long i : saved) confirmed.add(prefix, i, "cm1/francais");
        if (!fs::exists(file)) {
            ASSERT_TRUE(confirmed.ats.empty()) << "run " << run;
            continue;
        }
        auto carnet = parse_carnet(read_file(file));
        ASSERT_TRUE(carnet) << "run " << run << ": " << carnet.error();
        ASSERT_EQ(confirmed.missing_in(*carnet), "") << "run " << run << " lost it";
        ASSERT_TRUE(set_aside().empty()) << "run " << run;
    }
    EXPECT_GE(killed_mid_run, runs / 2);
    std::printf("kills: %d runs, %d killed after a save, %zu records confirmed, none lost\n", runs, killed_mid_run,
                confirmed.ats.size());
}

TEST_F(CarnetFiles, TwoProcessesRecordingAtOnceKeepBothSeries) {
    constexpr long kEach = 60;
    Writer a = start_writer("a", kEach, "shared");
    Writer b = start_writer("b", kEach, "shared");
    const auto saved_a = finish_writer(a, false);
    const auto saved_b = finish_writer(b, false);
    ASSERT_EQ(saved_a.size(), static_cast<std::size_t>(kEach));
    ASSERT_EQ(saved_b.size(), static_cast<std::size_t>(kEach));
    auto carnet = parse_carnet(read_file(file));
    ASSERT_TRUE(carnet) << carnet.error();
    Confirmed confirmed;
    for (long i : saved_a) confirmed.add("a", i, "shared");
    for (long i : saved_b) confirmed.add("b", i, "shared");
    EXPECT_EQ(confirmed.missing_in(*carnet), "");
    std::size_t attempts = 0;
    for (const auto& [key, list] : carnet->attempts) {
        attempts += list.size();
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const auto& x, const auto& y) { return x.at < y.at; }))
            << key;
    }
    EXPECT_EQ(attempts, static_cast<std::size_t>(2 * kEach));  // none twice
    EXPECT_EQ(carnet->done.size(), confirmed.done.size());
}

// Two windows recording into one notebook, both killed at random moments: every record either
// window confirmed is on disk. Two writers saving back to back in a tight loop keep taking the lock
// from each other, so each run lasts seconds: VORLA_CRASH_RUNS / 20 runs (10 by default).
TEST_F(CarnetFiles, TwoProcessesKilledWhileRecordingAtOnceLoseNoSavedRecord) {
    const char* runs_env = std::getenv("VORLA_CRASH_RUNS");
    const int runs = std::max(1, (runs_env ? std::atoi(runs_env) : 200) / 20);
    std::mt19937 rng(20240306);
    Confirmed confirmed;
    for (int run = 0; run < runs; ++run) {
        const std::string pa = "a" + std::to_string(run), pb = "b" + std::to_string(run);
        Writer a = start_writer(pa, 1'000'000, "shared");
        Writer b = start_writer(pb, 1'000'000, "shared");
        await_first_save(a);
        await_first_save(b);
        usleep(std::uniform_int_distribution<int>(0, 40'000)(rng));
        for (long i : finish_writer(std::move(a), true)) confirmed.add(pa, i, "shared");
        for (long i : finish_writer(std::move(b), true)) confirmed.add(pb, i, "shared");
        auto carnet = parse_carnet(read_file(file));
        ASSERT_TRUE(carnet) << "run " << run << ": " << carnet.error();
        ASSERT_EQ(confirmed.missing_in(*carnet), "") << "run " << run << " lost it";
        ASSERT_TRUE(set_aside().empty()) << "run " << run;
    }
    std::printf("two windows killed: %d runs, %zu records confirmed, none lost\n", runs, confirmed.ats.size());
}

}  // namespace
}  // namespace vorla
