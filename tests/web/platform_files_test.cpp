// Folders, state files and their atomic writes, clocks, the base URL and the logger's filter.

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <chrono>
#include <sstream>

#include "tests/web/platform_support.h"
#include "web/main/logging.h"
#include "web/platform/desktop/desktop.h"
#include "web/platform/desktop/text.h"

namespace {

using namespace vorla;
using namespace vorla::testing;

// Exercises the desktop platform layer against the real file system, environment and kernel.
// Folder and URL tests set variables through EnvVar, which puts the old value back at the end of
// its scope, so tests do not leak into each other. State file tests share a fixture with a
// temporary folder: they pass small merge callbacks to update_state_file, then compare the file's
// text and the names left beside it. Work that might block, must be killed or needs another user
// runs in a forked child, and the parent judges it by exit status or by the files it left.
fs::perms mode_of(const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; }

TEST(Folders, StateAndCacheFoldersAreMadePrivateUnderTheXdgBases) {
    TempDir t;
    EnvVar data("XDG_DATA_HOME", (t.path() / "data").string());
    EnvVar cache("XDG_CACHE_HOME", (t.path() / "cache").string());
    // Asking for the path also makes the folders, so this call has to come before the mode checks
    // below.
    EXPECT_EQ(platform::state_file_path("vorla.carnet.v1"), t.path() / "data/virudav-vorla/etat/vorla.carnet.v1.json");
    // Each level is checked, the XDG base included: it did not exist either, and must be made with
    // mode 0700 like the folders under it.
    for (const char* dir : {"data", "data/virudav-vorla", "data/virudav-vorla/etat"})
        EXPECT_EQ(mode_of(t.path() / dir), fs::perms::owner_all) << dir;
    EXPECT_EQ(platform::app_data_dir(platform::local_data_dir(), "contenu"), t.path() / "cache/virudav-vorla/contenu");
    EXPECT_EQ(mode_of(t.path() / "cache/virudav-vorla/contenu"), fs::perms::owner_all);
    EXPECT_EQ(platform::app_data_dir(std::nullopt, "etat"), std::nullopt);
    // A file where a folder should be: nothing, and the caller goes on without.
    write_file(t.path() / "bloque", "x");
    EXPECT_EQ(platform::app_data_dir(t.path() / "bloque", "etat"), std::nullopt);
}

TEST(Folders, RelativeXdgValuesAreIgnored) {
    TempDir t;
    EnvVar data("XDG_DATA_HOME", "relatif");
    // HOME points into the temporary root, so the fallback gives a path the test can predict.
    EnvVar home("HOME", t.path().string());
    EXPECT_EQ(platform::roaming_data_dir(), t.path() / ".local/share");
    // An empty value counts as unset: the cache folder falls back to .cache under HOME, as the
    // relative data value above fell back to .local/share.
    EnvVar cache("XDG_CACHE_HOME", "");
    EXPECT_EQ(platform::local_data_dir(), t.path() / ".cache");
}

TEST(Folders, PageAssetsBesideTheProgramElseInTheInstalledDataFolder) {
    struct Case {
        const char* what;
        std::vector<std::string> folders;  // made under the temporary root
        std::string want;                  // for the program root/usr/bin/vorla
    };
    // The folder beside the program wins when both exist. In the last case share/vorla is there
    // but has no assets in it, so the answer is the path beside the program although nothing is
    // there.
    const std::vector<Case> cases = {
        {"installed", {"usr/share/vorla/assets"}, "usr/share/vorla/assets"},
        {"the build tree", {"usr/bin/assets", "usr/share/vorla/assets"}, "usr/bin/assets"},
        {"neither: the folder beside it, serving nothing", {"usr/share/vorla"}, "usr/bin/assets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        for (const auto& f : c.folders) fs::create_directories(t.path() / f);
        // write_file makes the parent folders, so usr/bin exists even in the cases that do not
        // list anything under it.
        write_file(t.path() / "usr/bin/vorla", "");
        EXPECT_EQ(platform::assets_dir_of(t.path() / "usr/bin/vorla"), t.path() / c.want);
    }
    // The running program is found through its link in /proc, wherever it was started from.
    EXPECT_EQ(platform::assets_dir(), fs::canonical("/proc/self/exe").parent_path() / "assets");
}

class StateFileTest : public ::testing::Test {
protected:
    // Declared before file, whose initializer calls t.path(): members are initialized in the order
    // of their declaration.
    TempDir t;
    fs::path file = t.path() / "vorla.carnet.v1.json";

    // Sorted because directory_iterator gives no fixed order. Tests that index the result rely on
    // it: the plain file name is a prefix of its set-aside copies, so it comes first.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(t.path())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(StateFileTest, LockReadMergeWrite) {
    // Records what each merge was shown. The first append sees no file and writes "a"; the second
    // must be given that "a" and writes "ab".
    std::vector<std::pair<bool, std::optional<std::string>>> seen;
    auto append = [&](const std::string& line) {
        return platform::update_state_file(file, [&](const platform::StateSnapshot& now) -> std::optional<platform::StateWrite> {
            seen.emplace_back(now.exists, now.text);
            return platform::StateWrite{.text = now.text.value_or("") + line};
        }).written;
    };
    EXPECT_TRUE(append("a"));
    EXPECT_TRUE(append("b"));
    EXPECT_EQ(read_file(file), "ab");
    EXPECT_EQ(seen, (std::vector<std::pair<bool, std::optional<std::string>>>{{false, std::nullopt}, {true, "a"}}));
    // A merge that decides to write nothing leaves the file as it is.
    const auto declined = platform::update_state_file(file, [](const platform::StateSnapshot&) { return std::nullopt; });
    // Declining is not a failure: written is false as after an error, and only the empty error
    // tells the two apart.
    EXPECT_FALSE(declined.written);
    EXPECT_FALSE(declined.error);
    EXPECT_EQ(read_file(file), "ab");
    EXPECT_EQ(names(), std::vector<std::string>{"vorla.carnet.v1.json"});  // the lock is the folder's
}

TEST_F(StateFileTest, AFileTheCallerCannotReadIsMovedAsideNotOverwritten) {
    write_file(file, "{pas du json");
    EXPECT_TRUE(platform::update_state_file(file, [](const platform::StateSnapshot& now) {
        // The merge itself judges the text: "{pas du json" differs from "{}", so the flag is true
        // and the old bytes are kept under another name before the new text takes the place.
        return std::optional<platform::StateWrite>({.text = "{}", .set_aside_current = now.text != "{}"});
    }).written);
    EXPECT_EQ(read_file(file), "{}");
    const auto n = names();
    // ASSERT rather than EXPECT, since n[1] below would be out of range with fewer names.
    ASSERT_EQ(n.size(), 2u);
    EXPECT_TRUE(n[1].starts_with("vorla.carnet.v1.json.unreadable-")) << n[1];
    EXPECT_EQ(read_file(t.path() / n[1]), "{pas du json");
    // A second unreadable file in the same millisecond keeps the first one too.
    write_file(file, "encore");
    platform::update_state_file(file, [](const platform::StateSnapshot&) {
        return std::optional<platform::StateWrite>({.text = "{}", .set_aside_current = true});
    });
    // The current file and two set-aside copies: the second move did not land on the first one's
    // name.
    EXPECT_EQ(names().size(), 3u);
}

TEST_F(StateFileTest, AFileWhoseBytesCannotBeReadIsAlwaysSetAside) {
    // A folder stands in for the unreadable file, as this works for root too. The merge below does
    // not ask for set_aside_current, yet the write must succeed, which it can only do once the
    // folder is out of the way.
    fs::create_directory(file);  // something is there, but it cannot be read
    EXPECT_TRUE(platform::update_state_file(file, [](const platform::StateSnapshot& now) {
        EXPECT_TRUE(now.exists);
        EXPECT_FALSE(now.text);
        return std::optional<platform::StateWrite>({.text = "{}"});
    }).written);
    EXPECT_EQ(read_file(file), "{}");
}

TEST_F(StateFileTest, AHeldLockMakesTheSaveGiveUpAndLeaveTheFile) {
    write_file(file, "ancien");
    // The lock is taken on the folder, not on the file. flock belongs to the open file
    // description, so this descriptor conflicts with the one the update opens, even within one
    // process.
    const int fd = open(t.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    const auto held = platform::update_state_file(file, [](const platform::StateSnapshot&) {
        return std::optional<platform::StateWrite>({.text = "nouveau"});
    });
    EXPECT_FALSE(held.written);
    ASSERT_TRUE(held.error);
    EXPECT_EQ(held.error->error, EWOULDBLOCK);
    close(fd);
    EXPECT_EQ(read_file(file), "ancien");
}

// What is not a regular file is never waited on: a FIFO (whose reader would block until a writer
// comes), a link to one, a socket. It is there without a text, and an update moves it aside as it
// does an unreadable file.
TEST_F(StateFileTest, WhatIsNotARegularFileIsNeverWaitedOn) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const auto fifo = [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); };
    const std::vector<Case> cases = {
        {"a FIFO", fifo},
        {"a link to a FIFO",
         [&](const fs::path& p) {
             fifo(p.string() + ".fifo");
             fs::create_symlink(p.string() + ".fifo", p);
         }},
        {"a socket",
         [](const fs::path& p) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
             ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
             // Closing does not remove the name that bind made, so the socket file stays in the
             // folder for the test.
             close(fd);
         }},
        {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All the cases share one fixture, so what the case before left, set-aside entries
        // included, is cleared first.
        for (const auto& e : fs::directory_iterator(t.path())) fs::remove(e.path());
        c.make(file);
        const auto read_then_update = [&] {
            const platform::StateSnapshot now = platform::read_state_file(file);
            EXPECT_TRUE(now.exists);
            EXPECT_FALSE(now.text);
            EXPECT_FALSE(now.denied);
            EXPECT_TRUE(platform::update_state_file(file, [](const platform::StateSnapshot&) {
                return std::optional<platform::StateWrite>({.text = "{}"});
            }).written);
        };
        // Runs in a child that is killed after 10 seconds, so a blocking open, or an endless read
        // of /dev/zero, fails the case instead of hanging the run. Failed expectations inside come
        // back as false too.
        const bool returned = returns_within(std::chrono::seconds(10), read_then_update);
        ASSERT_TRUE(returned) << "blocked, or failed";
        EXPECT_EQ(read_file(file), "{}");
    }
}

// A file that may not be opened for its rights is not damage: an update leaves it as it is, and
// says why. Root passes every right check: the pupil's side runs as another user.
TEST_F(StateFileTest, AFileOfAnotherUserIsLeftAsItIs) {
    if (!can_make_files_of_another_user()) GTEST_SKIP() << "only root can make a file of another user";
    write_file(file, "autre");
    // The file stays root's with mode 0600, so the pupil cannot open it, while the folder is
    // handed to the pupil, who could rename entries in it. That the file stays put is therefore
    // the update's decision, not a lack of rights.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    (void)chown(t.path().c_str(), kPupil, kPupil);
    EXPECT_TRUE(as_pupil([&](const std::function<void()>&) {
        const platform::StateSnapshot now = platform::read_state_file(file);
        EXPECT_TRUE(now.exists);
        EXPECT_TRUE(now.denied);
        EXPECT_EQ(now.error, EACCES);
        // The merge must not even be called when the file is denied; its set_aside_current would
        // otherwise move the file away.
        bool merged = false;
        const platform::StateUpdate update = platform::update_state_file(file, [&](const platform::StateSnapshot&) {
            merged = true;
            return std::optional<platform::StateWrite>({.text = "{}", .set_aside_current = true});
        });
        EXPECT_FALSE(merged);
        EXPECT_FALSE(update.written);
        EXPECT_TRUE(update.denied);
        ASSERT_TRUE(update.error);
        EXPECT_EQ(update.error->path, file);
    }));
    EXPECT_EQ(read_file(file), "autre");
    EXPECT_EQ(names(), std::vector<std::string>{"vorla.carnet.v1.json"});
}

// Two windows saving at once: each save re-reads under the lock, so no line is lost.
TEST_F(StateFileTest, TwoProcessesAppendingLoseNothing) {
    // Results are not checked here: a save that gave up or overwrote the other's text shows as a
    // count below 40.
    auto append_many = [&](char tag) {
        for (int i = 0; i < 40; ++i)
            platform::update_state_file(file, [&](const platform::StateSnapshot& now) {
                return std::optional<platform::StateWrite>({.text = now.text.value_or("") + tag});
            });
    };
    const pid_t child = fork();
    if (child == 0) {
        append_many('b');
        // _exit ends the child here; returning would let it carry on with the rest of the test run
        // as a second copy.
        _exit(0);
    }
    append_many('a');
    waitpid(child, nullptr, 0);
    const std::string text = read_file(file);
    EXPECT_EQ(std::count(text.begin(), text.end(), 'a'), 40);
    EXPECT_EQ(std::count(text.begin(), text.end(), 'b'), 40);
}

// A writer killed in the middle of a write leaves the last good copy, never half a file.
TEST_F(StateFileTest, AWriteKilledHalfwayLeavesTheLastGoodCopy) {
    const std::string old_text(1000, 'o');
    // 64 MiB, large enough that a kill after a few milliseconds can land inside the write. The
    // delays vary the point reached, and since the write may also finish first, both whole texts
    // are accepted below.
    const std::string new_text(64 << 20, 'n');
    for (int delay_ms : {1, 5, 20, 60}) {
        // Put back on each round, as the round before may have completed its write.
        write_file(file, old_text);
        const pid_t child = fork();
        if (child == 0) {
            platform::write_file_atomic(file, new_text);
            _exit(0);
        }
        usleep(static_cast<useconds_t>(delay_ms) * 1000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::string now = read_file(file);
        EXPECT_TRUE(now == old_text || now == new_text) << "after " << delay_ms << " ms: " << now.size() << " bytes";
    }
}

TEST(Clock, MillisecondsAndRfc3339) {
    using namespace std::chrono;
    const auto at = [](std::int64_t ms) { return system_clock::time_point(duration_cast<system_clock::duration>(milliseconds(ms))); };
    EXPECT_EQ(platform::unix_ms(at(0)), 0u);
    EXPECT_EQ(platform::unix_ms(at(-1)), 0u) << "before 1970";
    EXPECT_EQ(platform::unix_ms(at(1709251199999)), 1709251199999u);
    // 1999 microseconds are 1.999 ms, which gives 1.
    EXPECT_EQ(platform::unix_ms(system_clock::time_point(microseconds(1999))), 1u) << "cut off, not rounded";
    EXPECT_EQ(platform::rfc3339(at(0)), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(platform::rfc3339(at(1709251199999)), "2024-02-29T23:59:59.999Z");
    EXPECT_EQ(platform::rfc3339(system_clock::time_point(microseconds(1999))), "1970-01-01T00:00:00.001Z");
    // Before 1970 the time is rounded down, so -1 ms is the last millisecond of 1969; unix_ms,
    // being unsigned, gives 0 for the same instant.
    EXPECT_EQ(platform::rfc3339(at(-1)), "1969-12-31T23:59:59.999Z");
    const std::string now = platform::now_rfc3339();
    EXPECT_EQ(now.size(), 24u);
    EXPECT_EQ(now.back(), 'Z');
    // A lower bound that a count of seconds, about a thousand times smaller, would not reach.
    EXPECT_GT(platform::now_ms(), 1700000000000u);
}

TEST(BaseUrl, TheVariableUnchangedElseTheBuiltInServer) {
    {
        EnvVar unset("VORLA_BASE_URL", std::nullopt);
        EXPECT_EQ(platform::base_url(), "https://vorla.example");
    }
    // An empty value is kept as it is, unlike an unset one, and a trailing slash is not removed.
    for (const std::string v : {"", "http://127.0.0.1:8000/", "http://h"}) {
        EnvVar set("VORLA_BASE_URL", v);
        EXPECT_EQ(platform::base_url(), v);
    }
    // The byte FF never occurs in UTF-8, so the value is dropped whole for the built-in server
    // rather than repaired.
    EnvVar bad("VORLA_BASE_URL", "http://h\xFF");
    EXPECT_EQ(platform::base_url(), "https://vorla.example");
}

TEST(Text, LossyUtf8AndTrim) {
    EXPECT_EQ(platform::lossy_utf8("caf\xC3\xA9"), "caf\xC3\xA9");
    // The literal is split because a hex escape takes every hex digit that follows, and "b" is
    // one.
    EXPECT_EQ(platform::lossy_utf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(platform::lossy_utf8("\xE2\x82"), "\xEF\xBF\xBD") << "one replacement for a broken sequence";
    // E2 82 above is a valid start cut short, so it gives one replacement. Here A0 may not follow
    // ED, so the sequence breaks at once and each of the three bytes is replaced on its own.
    EXPECT_EQ(platform::lossy_utf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD") << "a surrogate";
    // The no-break space U+00A0 and the ideographic space U+3000 are trimmed like ASCII white
    // space; the space inside stays.
    EXPECT_EQ(platform::trim_white(" \t\xC2\xA0x y\xE3\x80\x80\n"), "x y");
}

// A state file that keeps failing is logged once for each cause, with its path and the system's
// reason, not once for each try; once written, a new failure is logged again.
TEST(Logging, StateFailuresOncePerCauseUntilWritten) {
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(out);
    sink->set_pattern("%l %v");
    const auto before = spdlog::default_logger();
    // The sink writes into the local stream out, so the former default logger has to be back
    // before this test returns.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("", sink));
    const platform::StateError full{"/d/etat/vorla.carnet.v1.json", ENOSPC}, denied{"/d/etat", EACCES};
    // Three tries give one line. The key "other" gives a second, the new cause under "k" a third
    // and its repeat none; state_file_written then clears "k", so the last call gives the fourth.
    for (int tries = 0; tries < 3; ++tries) platform::warn_state_failure("k", "the notebook cannot be written", full);
    platform::warn_state_failure("other", "the notebook cannot be written", full);  // another file's own
    platform::warn_state_failure("k", "the notebook's folder cannot be made", denied);
    platform::warn_state_failure("k", "the notebook's folder cannot be made", denied);
    platform::state_file_written("k");
    platform::warn_state_failure("k", "the notebook's folder cannot be made", denied);
    spdlog::set_default_logger(before);
    EXPECT_EQ(out.str(),
              "warning the notebook cannot be written /d/etat/vorla.carnet.v1.json: No space left on device\n"
              "warning the notebook cannot be written /d/etat/vorla.carnet.v1.json: No space left on device\n"
              "warning the notebook's folder cannot be made /d/etat: Permission denied\n"
              "warning the notebook's folder cannot be made /d/etat: Permission denied\n");
}

TEST(Logging, FilterFromTheVariableAndHttpCappedAtWarnings) {
    struct Case {
        std::optional<std::string> filter;
        spdlog::level::level_enum main, http;
    };
    using L = spdlog::level::level_enum;
    // The http level is the stricter of warn and what the filter gives it: trace or debug is
    // raised to warn, while error and off, already stricter, are kept.
    const std::vector<Case> cases = {
        {std::nullopt, L::info, L::warn},        {"debug", L::debug, L::warn},
        {"trace,http=trace", L::trace, L::warn}, {"error", L::err, L::err},
        {"warn,http=off", L::warn, L::off},      {"info,http=debug", L::info, L::warn},
    };
    for (const auto& c : cases) {
        // Called again for each case in one process, so every call must replace the levels the one
        // before had set.
        startup::setup_logging(c.filter);
        EXPECT_EQ(spdlog::default_logger()->level(), c.main) << c.filter.value_or("(none)");
        EXPECT_EQ(spdlog::get("http")->level(), c.http) << c.filter.value_or("(none)");
    }
}

}  // namespace
