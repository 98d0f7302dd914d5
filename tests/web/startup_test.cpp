// The start-up decisions over the registry stand-in: deep links, hand-off, registration and the
// protocol claim, with a hostile registry store.

#include "web/main/startup.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include "tests/web/platform_support.h"
#include "web/platform/desktop/reg.h"

namespace {

using namespace vorla;
using namespace vorla::testing;
using startup::Start;

const std::string kExe = "/opt/brimo/vorla";
const std::string kAtlas = "/opt/brimo/atlas";

// The registry store of one test and a record of what the start did.
struct World {
    // Declared first, because the two folders below are built from its path and it must be
    // destroyed after them.
    TempDir home;
    EnvVar config{"XDG_CONFIG_HOME", (home.path() / "config").string()};
    EnvVar data{"XDG_DATA_HOME", (home.path() / "data").string()};
    std::vector<std::pair<std::string, std::string>> started;
    std::vector<std::string> reg_calls;
    std::optional<std::string> exe = kExe;

    // The functions capture this World, so it must outlive the System. Only the start of a program
    // is faked: it is written down in started and nothing runs.
    startup::System system() {
        return {.run_reg =
                    [this](const std::vector<std::string>& args) {
                        std::string call;
                        // Arguments are joined by one space, so an empty argument shows as two
                        // spaces in a row: "/d", "", "/f" becomes "/d  /f".
                        for (const auto& a : args) call += (call.empty() ? "" : " ") + a;
                        reg_calls.push_back(call);
                        return platform::run_reg(args);
                    },
                .executable_path = [this] { return exe; },
                .start_program = [this](const std::string& p, const std::string& l) { started.emplace_back(p, l); }};
    }
    // Writes a value file of the store directly, as any other program of the family might.
    void store(const std::string& key, const std::optional<std::string>& name, const std::string& file_text) {
        // The text is the type on the first line and the data after it, such as REG_SZ, a line
        // break and a path. No name means the key's default value.
        write_file(*platform::reg::value_file(*platform::reg::store_dir(), key, name), file_text);
    }
    // Gives the whole file, type line included, or nothing when the value was never written.
    std::optional<std::string> value(const std::string& key, const std::optional<std::string>& name = std::nullopt) {
        auto f = platform::reg::value_file(*platform::reg::store_dir(), key, name);
        if (!fs::exists(*f)) return std::nullopt;
        return read_file(*f);
    }
};

const std::string kCommand = "HKCU\\Software\\Classes\\daxo\\shell\\open\\command";

TEST(Startup, DecisionsForEachFirstArgument) {
    // want and atlas_started are separate because a link can be handed off with nothing to start:
    // the start then ends without a window and without a sibling.
    struct Case {
        std::optional<std::string> arg;
        std::optional<std::string> atlas_value;  // the store file of HKCU\Software\Brimo\apps\atlas
        Start want;
        bool atlas_started;
    };
    const std::string sz = "REG_SZ\n" + kAtlas;
    const std::vector<Case> cases = {
        {std::nullopt, sz, Start::Window, false},
        {"--automation", sz, Start::Window, false},
        {"daxo://", sz, Start::Window, false},
        {"daxo:///classe", sz, Start::Window, false},
        {"daxo://vorla", sz, Start::Window, false},
        {"daxo://VORLA/classe/cm1", sz, Start::Window, false},
        {"daxo://Vorla?x=1", sz, Start::Window, false},
        {"DAXO://atlas", sz, Start::Window, false},
        {"daxo:/atlas", sz, Start::Window, false},
        {" daxo://atlas", sz, Start::Window, false},
        {"daxo://atlas", sz, Start::HandedOff, true},
        {"daxo://atlas?x=1", sz, Start::HandedOff, true},
        {"daxo://atlas#fin", sz, Start::HandedOff, true},
        {"daxo://atlas/carte/fr", sz, Start::HandedOff, true},
        {"daxo://ATLAS/carte", sz, Start::HandedOff, true},  // registry keys ignore case
        {"daxo://atlas", std::nullopt, Start::HandedOff, false},     // not registered
        {"daxo://atlas", "REG_SZ\n", Start::HandedOff, false},        // empty value
        {"daxo://atlas", "REG_SZ\n   \t ", Start::HandedOff, false},  // blank value
        {"daxo://atlas", "REG_EXPAND_SZ\n" + kAtlas, Start::HandedOff, false},
        {"daxo://atlas", "REG_DWORD\n0x1", Start::HandedOff, false},
        {"daxo://vorlax", sz, Start::HandedOff, false},  // another id, nothing registered
        {"daxo://vórla", sz, Start::HandedOff, false},   // not an id this start hands on
        {"daxo://at las", sz, Start::HandedOff, false},
        {"daxo://atlas\\..\\vorla", sz, Start::HandedOff, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg.value_or("(no argument)") + " / " + c.atlas_value.value_or("(no key)"));
        World w;
        // The key is stored in lower case, so the row with ATLAS passes only if the lookup ignores
        // case.
        if (c.atlas_value) w.store("HKCU\\Software\\Brimo\\apps\\atlas", std::nullopt, *c.atlas_value);
        const Start got = startup::prepare(c.arg, w.system());
        EXPECT_EQ(got, c.want);
        if (c.atlas_started) {
            ASSERT_EQ(w.started.size(), 1u);
            EXPECT_EQ(w.started[0].first, kAtlas);
            // The link is passed on unchanged, with its id, path, query and fragment, so the
            // sibling can read it by itself.
            EXPECT_EQ(w.started[0].second, *c.arg) << "the sibling gets the whole link";
        } else {
            EXPECT_TRUE(w.started.empty());
        }
        // Registration happens exactly on the starts that go on to the window.
        EXPECT_EQ(w.value("HKCU\\Software\\Brimo\\apps\\vorla"),
                  got == Start::Window ? std::optional<std::string>("REG_SZ\n" + kExe) : std::nullopt);
        // A malformed id may be turned down before the registry is asked, hence at most one call
        // and not exactly one.
        if (got == Start::HandedOff) {
            EXPECT_LE(w.reg_calls.size(), 1u) << "one query at most, no write";
        }
    }
}

TEST(Startup, RegistrationAndTheProtocolClaim) {
    struct Case {
        const char* what;
        std::optional<std::string> command;  // the store file of the protocol's command, if any
        bool writes;
    };
    // The protocol is claimed when nobody holds it, and written again when the command already
    // names this executable. A command key that exists with an empty value counts as held by
    // someone else and is left alone.
    const std::vector<Case> cases = {
        {"protocol key absent", std::nullopt, true},
        {"command names this executable", "REG_SZ\n\"" + kExe + "\" \"%1\"", true},
        {"command names another program", "REG_SZ\n\"/opt/brimo/atlas\" \"%1\"", false},
        {"command without a value", "REG_SZ\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        if (c.command) w.store(kCommand, std::nullopt, *c.command);
        ASSERT_EQ(startup::prepare(std::nullopt, w.system()), Start::Window);
        // These two calls are made in each case: the program registers its own path first, then
        // asks who holds the protocol. The answer decides whether the three writes below follow.
        std::vector<std::string> want = {"add HKCU\\Software\\Brimo\\apps\\vorla /ve /d " + kExe + " /f",
                                         "query " + kCommand + " /ve"};
        if (c.writes) {
            want.push_back("add HKCU\\Software\\Classes\\daxo /ve /d URL:Brimo /f");
            // The value URL Protocol is empty on purpose: its presence is what marks a key as a
            // URL scheme on Windows. The empty data explains the two spaces before /f.
            want.push_back("add HKCU\\Software\\Classes\\daxo /v URL Protocol /t REG_SZ /d  /f");
            want.push_back("add " + kCommand + " /ve /d \"" + kExe + "\" \"%1\" /f");
        }
        // The whole list is compared, so an extra call or another order fails too.
        EXPECT_EQ(w.reg_calls, want);
        if (c.writes) {
            EXPECT_EQ(w.value("HKCU\\Software\\Classes\\daxo"), "REG_SZ\nURL:Brimo");
            EXPECT_EQ(w.value("HKCU\\Software\\Classes\\daxo", "URL Protocol"), "REG_SZ\n");
            EXPECT_EQ(w.value(kCommand), "REG_SZ\n\"" + kExe + "\" \"%1\"");
        } else {
            // A command that belongs to another program must read back exactly as it was stored.
            EXPECT_EQ(w.value(kCommand), c.command);
        }
    }
}

// What the desktop answers for daxo: links, asked as desktops and browsers ask: xdg-utils, and
// GIO's own reading of the same files.
std::string desktop_says(const char* command) {
    std::string out;
    // Only standard output comes through the pipe, so callers add 2>&1 to see the tool's errors in
    // a failed check. If the shell cannot be started, the answer is an empty string.
    if (FILE* p = popen(command, "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

TEST(Startup, TheDesktopRoutesDaxoLinksToTheProtocolsOwner) {
    struct Case {
        const char* what;
        bool command_names_this;             // else a sibling's command, else none
        bool sibling_owns;
        std::optional<std::string> mimeapps;  // before the start
        std::string want_default;
    };
    // A user's own file with a comment and an unrelated type, to show that a claim changes the
    // daxo line and nothing else.
    const std::string atlas_default = "# mine\n[Default Applications]\nx-scheme-handler/daxo=atlas.desktop\ntext/html=f.desktop\n";
    const std::vector<Case> cases = {
        {"a first start", false, false, std::nullopt, "brimo-daxo.desktop"},
        {"this program's claim, the desktop pointing elsewhere", true, false, atlas_default, "brimo-daxo.desktop"},
        {"a sibling's claim", false, true, atlas_default, "atlas.desktop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        // Only these folders: no desktop of the machine, no system defaults.
        EnvVar dirs{"XDG_DATA_DIRS", (w.home.path() / "system").string()};
        EnvVar config_dirs{"XDG_CONFIG_DIRS", (w.home.path() / "system-config").string()};
        // xdg-mime picks its method from the desktop it detects through such variables. They are
        // given no value here, so the result does not depend on the session the tests run in.
        EnvVar current{"XDG_CURRENT_DESKTOP", std::nullopt}, session{"DESKTOP_SESSION", std::nullopt},
            display{"DISPLAY", std::nullopt}, kde{"KDE_FULL_SESSION", std::nullopt},
            gnome{"GNOME_DESKTOP_SESSION_ID", std::nullopt}, bus{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
        // The programs must exist and be executable, because GIO ignores a desktop entry whose
        // Exec program it cannot find.
        const auto program = [&](const std::string& name) {
            const fs::path p = w.home.path() / "bin" / name;
            write_file(p, "#!/bin/sh\n");
            fs::permissions(p, fs::perms::owner_all);
            return p.string();
        };
        // Set before the commands below are stored, since the case of this program's own claim
        // quotes this path.
        w.exe = program("vorla");
        const std::string atlas = program("atlas");
        const fs::path applications = w.home.path() / "data" / "applications";
        // The sibling's entry is there in each case, so on a first start, too, another handler for
        // the scheme is installed.
        write_file(applications / "atlas.desktop", "[Desktop Entry]\nType=Application\nName=Atlas\nExec=" + atlas +
                                                       " %u\nMimeType=x-scheme-handler/daxo;\n");
        if (c.command_names_this) w.store(kCommand, std::nullopt, "REG_SZ\n\"" + *w.exe + "\" \"%1\"");
        if (c.sibling_owns) w.store(kCommand, std::nullopt, "REG_SZ\n\"" + atlas + "\" \"%1\"");
        const fs::path mimeapps = w.home.path() / "config" / "mimeapps.list";
        if (c.mimeapps) write_file(mimeapps, *c.mimeapps);
        // The time is compared only in the sibling's case, which has a file; the empty time merely
        // fills the variable in the case without one.
        const auto mimeapps_time = c.mimeapps ? fs::last_write_time(mimeapps) : fs::file_time_type();

        ASSERT_EQ(startup::prepare(std::nullopt, w.system()), Start::Window);
        EXPECT_EQ(desktop_says("xdg-mime query default x-scheme-handler/daxo 2>&1"), c.want_default + "\n");
        // Only the end of the line is looked for, a colon, the entry's name and the line break, so
        // the words gio puts before it do not matter.
        EXPECT_NE(desktop_says("gio mime x-scheme-handler/daxo 2>&1").find(": " + c.want_default + "\n"), std::string::npos)
            << desktop_says("gio mime x-scheme-handler/daxo 2>&1");
        const fs::path entry = applications / "brimo-daxo.desktop";
        if (c.sibling_owns) {
            EXPECT_FALSE(fs::exists(entry));
            EXPECT_EQ(read_file(mimeapps), *c.mimeapps);
            // Equal text is not enough: the unchanged time shows that the file was not even
            // rewritten. A new row with sibling_owns needs a mimeapps text, since it is
            // dereferenced here.
            EXPECT_EQ(fs::last_write_time(mimeapps), mimeapps_time);
        } else {
            EXPECT_EQ(read_file(entry), "[Desktop Entry]\nType=Application\nName=Brimo\nExec=" + *w.exe +
                                            " %u\nMimeType=x-scheme-handler/daxo;\nNoDisplay=true\n");
            if (c.mimeapps) {
                // The daxo line is replaced in its place, while the comment, the section and the
                // text/html line keep their content and order.
                EXPECT_EQ(read_file(mimeapps),
                          "# mine\n[Default Applications]\nx-scheme-handler/daxo=brimo-daxo.desktop\ntext/html=f.desktop\n");
            }
        }
    }
}

TEST(Startup, WithoutAnExecutablePathNothingIsRegistered) {
    World w;
    w.exe.reset();
    EXPECT_EQ(startup::prepare(std::nullopt, w.system()), Start::Window);
    // Without a path there is nothing to register or compare, so not even the query for the
    // protocol's command is made.
    EXPECT_TRUE(w.reg_calls.empty());
}

TEST(Startup, RegFailuresNeverStopTheStart) {
    World w;
    auto system = w.system();
    // An empty optional means no outcome at all, unlike an outcome with a non-zero exit code.
    system.run_reg = [](const std::vector<std::string>&) { return std::optional<platform::RegOutcome>(); };
    EXPECT_EQ(startup::prepare(std::nullopt, system), Start::Window);
    // The failed lookup does not turn the link into a window start; it still ends as handed off,
    // with nothing started.
    EXPECT_EQ(startup::prepare("daxo://atlas", system), Start::HandedOff);
    EXPECT_TRUE(w.started.empty());
}

// A store written by a hostile program of the family never gets an unregistered program started.
// The real spawner runs here: the scripts "sibling" and "evil" write down that they ran.
TEST(Startup, HostileRegistryStore) {
    TempDir bin;
    const auto script = [&](const std::string& name) {
        const fs::path p = bin.path() / name;
        // printf writes the first argument without a line break, so the file holds exactly the
        // link that was passed.
        write_file(p, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + (bin.path() / ("ran-" + name)).string() + "\"\n");
        fs::permissions(p, fs::perms::owner_all);
        return p.string();
    };
    const std::string sibling = script("sibling"), evil = script("evil");
    const fs::path cwd = fs::current_path();
    // With the scripts' folder as current folder, the relative value "evil" would reach a real
    // script if it were ever started. The folder belongs to the whole process and is restored
    // after the loop; an ASSERT in between would return before that.
    fs::current_path(bin.path());  // where a relative path would lead
    struct Case {
        const char* what;
        std::string link;
        std::string key;  // under HKCU\Software\Brimo\apps\ (written as that key's value file)
        std::string file_text;
        bool sibling_runs;
    };
    // 1 << 20 is 1,048,576 characters.
    const std::string mega(1 << 20, 'a');
    // sibling_runs is true where a full REG_SZ path can be read from the value line. Data after a
    // NUL or after a second REG_SZ is cut off, so sibling runs and evil does not. A value that
    // starts with NUL, is not UTF-8, is relative, has another type or is 1 MB long starts nothing.
    // The NUL is built with an explicit length, because a plain literal would end at it.
    const std::vector<Case> cases = {
        {"a value of 1 MB", "daxo://atlas", "atlas", "REG_SZ\n/" + mega + evil, false},
        {"a registered path", "daxo://atlas/x", "atlas", "REG_SZ\n" + sibling, true},
        {"NUL after the path", "daxo://atlas", "atlas", "REG_SZ\n" + sibling + std::string("\0", 1) + evil, true},
        {"NUL at the start", "daxo://atlas", "atlas", "REG_SZ\n" + std::string("\0", 1) + evil, false},
        {"invalid UTF-8", "daxo://atlas", "atlas", "REG_SZ\n" + evil + "\xFF", false},
        {"REG_SZ inside the value", "daxo://atlas", "atlas", "REG_SZ\n" + sibling + " REG_SZ " + evil, true},
        {"a value line hidden in the data", "daxo://atlas", "atlas",
         "REG_EXPAND_SZ\nx\r\n    (Default)    REG_SZ    " + evil, false},
        {"a line of its own in the data", "daxo://atlas", "atlas", "REG_SZ\nrelatif\n    (Default)    REG_SZ    " + evil,
         false},
        {"a relative path", "daxo://atlas", "atlas", "REG_SZ\nevil", false},
        {"a key named with REG_SZ", "daxo://REG_SZ" + evil, "REG_SZ", "REG_SZ\n", false},
        {"a key named REG_SZ...", "daxo://REG_SZ.evil", "REG_SZ.evil", "REG_NONE\n" + evil, false},
        {"a type line of 1 MB", "daxo://atlas", "atlas", mega + "REG_SZ\n" + evil, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        w.store("HKCU\\Software\\Brimo\\apps\\" + c.key, std::nullopt, c.file_text);
        auto system = w.system();
        // The real spawner replaces the recording one, so started stays empty here and the files
        // left by the scripts are the evidence.
        system.start_program = startup::real_system().start_program;
        EXPECT_EQ(startup::prepare(c.link, system), Start::HandedOff);
        // Waits for the child processes until none is left. Without it the checks below could look
        // for a script's file before the script has written it.
        while (waitpid(-1, nullptr, 0) > 0) {
        }
        EXPECT_FALSE(fs::exists(bin.path() / "ran-evil"));
        EXPECT_EQ(fs::exists(bin.path() / "ran-sibling"), c.sibling_runs);
        if (c.sibling_runs) {
            EXPECT_EQ(read_file(bin.path() / "ran-sibling"), c.link) << "the whole link";
        }
        std::error_code ec;
        // The records are removed so that the next case does not see them. The error code form
        // keeps a failed removal from throwing.
        fs::remove(bin.path() / "ran-sibling", ec);
        fs::remove(bin.path() / "ran-evil", ec);
    }
    fs::current_path(cwd);
}

TEST(Startup, RegisteredPathReadsTheValueLineOnly) {
    struct Case {
        std::string output;
        std::optional<std::string> want;
    };
    // Only a line of the form (Default), REG_SZ, data counts. Spaces inside the data stay and
    // those at its end go, so "/a b/c  " gives "/a b/c". A second REG_SZ ends the data: "/a REG_SZ
    // /b" gives "/a". REG_SZ in a key's name, as part of a longer type name or inside the data of
    // another type is no match, and empty data gives no path.
    const std::vector<Case> cases = {
        {"\r\nHKEY_CURRENT_USER\\Software\\Brimo\\apps\\atlas\r\n    (Default)    REG_SZ    C:\\atlas.exe\r\n\r\n",
         "C:\\atlas.exe"},
        {"\nHKEY_CURRENT_USER\\Software\\Brimo\\apps\\REG_SZ_x\n    (Default)    REG_SZ    /a b/c  \n", "/a b/c"},
        {"HKEY_CURRENT_USER\\Software\\Brimo\\apps\\REG_SZ /evil\r\n", std::nullopt},  // the key line alone
        {"\r\nKEY\r\n    (Default)    REG_SZ    \r\n", std::nullopt},
        {"\r\nKEY\r\n    (Default)    REG_SZX    /evil\r\n", std::nullopt},
        {"\r\nKEY\r\n    (Default)    REG_MULTI_SZ    REG_SZ /evil\r\n", std::nullopt},
        {"\r\nKEY\r\n    (Default)    REG_SZ    /a REG_SZ /b\r\n", "/a"},
        {"\r\nKEY\r\n    (Default)    REG_SZ\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(startup::registered_path(c.output), c.want) << c.output;
    }
}

TEST(RegistryStandIn, PrintsWhatTheToolPrints) {
    World w;
    const std::string key = "HKCU\\Software\\Brimo\\apps\\atlas";
    auto missing = platform::run_reg({"query", key, "/ve"});
    // The outcome holds the exit code, the standard output and the error output, in that order; a
    // missing key writes to the last one only.
    EXPECT_EQ(missing, (platform::RegOutcome{1, "", "ERROR: The system was unable to find the specified registry key or value.\r\n"}));
    EXPECT_EQ(platform::run_reg({"add", key, "/ve", "/d", "/opt/atlas", "/f"}),
              (platform::RegOutcome{0, "The operation completed successfully.\r\n\r\n", ""}));
    // The key is asked for as HKCU but printed with the hive's full name, and the lines end in CR
    // LF. This is the layout registered_path reads.
    EXPECT_EQ(platform::run_reg({"query", key, "/ve"}),
              (platform::RegOutcome{0, "\r\nHKEY_CURRENT_USER\\Software\\Brimo\\apps\\atlas\r\n    (Default)    REG_SZ    /opt/atlas\r\n\r\n", ""}));
    // A key that exists without a default value, as the tool shows it.
    platform::run_reg({"add", "HKCU\\Software\\Vide", "/v", "x", "/d", "1", "/f"});
    EXPECT_EQ(platform::run_reg({"query", "HKCU\\Software\\Vide", "/ve"})->out,
              "\r\nHKEY_CURRENT_USER\\Software\\Vide\r\n    (Default)    REG_SZ    (value not set)\r\n\r\n");
    // In turn: no arguments, an unknown command, a query without /ve, an unknown type, another
    // hive, and a key with an empty part between two backslashes. Each must give an outcome with
    // exit code 1, since the result is dereferenced.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{}, {"delete", key}, {"query", key}, {"add", key, "/t", "REG_WHAT", "/f"},
                                               {"query", "HKLM\\Software", "/ve"}, {"add", "HKCU\\a\\\\b", "/ve", "/f"}})
        EXPECT_EQ(platform::run_reg(bad)->exit_code, 1u);
    // Key names cannot climb out of the store.
    platform::run_reg({"add", "HKCU\\..\\..\\dehors", "/ve", "/d", "x", "/f"});
    // The store is config/Brimo/registry under the home folder. Were the dots followed from a
    // folder HKCU in it, two steps up would lead to config/Brimo/dehors, which is checked next.
    EXPECT_FALSE(fs::exists(w.home.path() / "dehors"));
    EXPECT_FALSE(fs::exists(w.home.path() / "config" / "Brimo" / "dehors"));
    // The store folder is open to its owner alone (0700). The mask keeps the nine access bits and
    // leaves out special ones such as setgid, which a parent folder can pass on.
    EXPECT_EQ((fs::status(w.home.path() / "config" / "Brimo" / "registry").permissions() & fs::perms::all),
              fs::perms::owner_all);
}

}  // namespace
