// The desktop's side of the daxo protocol: the handler's entry read back and launched by the
// desktop's own parser (GIO) for odd program paths, and mimeapps.list edits that keep the user's
// lines and file.

#include "web/platform/desktop/url_handler.h"

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <thread>

#include "tests/web/platform_support.h"

namespace {

using namespace vorla;
using namespace vorla::testing;
namespace uh = vorla::platform::url_handler;

// Private XDG folders of one test.
struct Desktop {
    // Members are built in the order they stand: data and config read home's path, so home comes
    // first. On the way out the order is reversed and the folder goes last.
    TempDir home;
    EnvVar data{"XDG_DATA_HOME", (home.path() / "data").string()};
    EnvVar config{"XDG_CONFIG_HOME", (home.path() / "config").string()};
    fs::path entry() const { return home.path() / "data" / "applications" / std::string(uh::kEntryId); }
    fs::path mimeapps() const { return home.path() / "config" / "mimeapps.list"; }

    // An executable at home/progs/<folder>/prog that writes down its own path and first argument.
    std::string program(const std::string& folder) {
        const fs::path p = home.path() / "progs" / folder / "prog";
        // Writes the path, a newline and the argument with nothing after it, the exact text the
        // launch test compares. The output path stands in single quotes, so the temporary folder's
        // name must hold none.
        write_file(p, "#!/bin/sh\nprintf '%s\\n%s' \"$0\" \"$1\" > '" + ran().string() + "'\n");
        fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        return p.string();
    }
    fs::path ran() const { return home.path() / "ran"; }
};

// Each folder's entry is read in three ways: as a key file for its groups and keys, by hand for
// the arguments its Exec gives, and by GIO, which launches it.
TEST(UrlHandler, OddProgramPathsStartThatProgramWithTheLinkAlone) {
    // The names aim at each layer the path passes through: line breaks at the key file, quotes,
    // dollars and backticks at the quoting, percents at the field codes. The one with
    // Exec=/bin/false would add keys if its breaks were written raw.
    const std::vector<std::string> folders = {
        "plain",        "with space",      "quote\"d",      "it's",        "back\\slash",  "\\\\double",
        "$HOME",        "`id`",            "$(id)",         "100%u",       "%%f",          "semi;colon&amp|pipe",
        "a=b",          "[Desktop Entry]", "line\nExec=/bin/false\nNoDisplay=false", "tab\tin",
        "cr\rin",       "é ü ß",           "~tilde",        "#hash",       "a>b<c*d?e",    "ends with \\",
        " leading",     "\"",              "\\\n",
    };
    const std::string link = "daxo://vorla/classe/cm1?x=1&y=$HOME;z='q'";
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder);
        Desktop d;
        const std::string program = d.program(folder);
        ASSERT_TRUE(uh::route_to(program));

        // Nothing beyond the entry's own keys came in with the path.
        GKeyFile* file = g_key_file_new();
        ASSERT_TRUE(g_key_file_load_from_file(file, d.entry().c_str(), G_KEY_FILE_NONE, nullptr));
        gsize n = 0;
        gchar** groups = g_key_file_get_groups(file, &n);
        ASSERT_EQ(n, 1u);
        EXPECT_STREQ(groups[0], "Desktop Entry");
        g_strfreev(groups);
        gchar** keys = g_key_file_get_keys(file, "Desktop Entry", &n, nullptr);
        std::set<std::string> got(keys, keys + n);
        g_strfreev(keys);
        // Key names alone are compared here. An Exec slipped in a second time would leave this set
        // as it is; the arguments checked below are what would differ.
        EXPECT_EQ(got, (std::set<std::string>{"Type", "Name", "Exec", "MimeType", "NoDisplay"}));
        g_key_file_free(file);

        // The Exec key as the entry spec reads it: field codes, then the quoting.
        file = g_key_file_new();
        ASSERT_TRUE(g_key_file_load_from_file(file, d.entry().c_str(), G_KEY_FILE_NONE, nullptr));
        // Reading the string undoes the key file's own escapes, such as a doubled backslash, so
        // exec holds what is left: the quoting and the field codes.
        gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
        g_key_file_free(file);
        std::string expanded;
        for (const char* c = exec; *c; ++c) {
            // A folder named 100%u must stand in the entry as 100%%u: the two percents become one
            // here and the u is copied, giving 100%u back, while a lone %u takes the link. The ++c
            // below steps over the code's second character.
            if (*c == '%' && (c[1] == '%' || c[1] == 'u')) {
                gchar* quoted = g_shell_quote(link.c_str());
                expanded += *++c == '%' ? "%" : quoted;
                g_free(quoted);
            } else {
                expanded += *c;
            }
        }
        g_free(exec);
        gchar** argv = nullptr;
        // This splits by shell quoting but expands nothing, so $HOME or backticks left in the path
        // stay plain text.
        ASSERT_TRUE(g_shell_parse_argv(expanded.c_str(), nullptr, &argv, nullptr)) << expanded;
        EXPECT_EQ(std::vector<std::string>(argv, argv + g_strv_length(argv)), (std::vector<std::string>{program, link}));
        g_strfreev(argv);

        // GIO looks for the program in the Exec line before its field codes are read: it loads no
        // entry whose program holds a percent, and so runs nothing for it.
        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(d.entry().c_str());
        if (!info && folder.find('%') != std::string::npos) continue;
        ASSERT_NE(info, nullptr) << read_file(d.entry());
        EXPECT_TRUE(g_app_info_supports_uris(G_APP_INFO(info)));
        GList uris{const_cast<char*>(link.c_str()), nullptr, nullptr};
        GError* error = nullptr;
        ASSERT_TRUE(g_app_info_launch_uris(G_APP_INFO(info), &uris, nullptr, &error)) << error->message;
        g_object_unref(info);
        // The launch does not wait for the program, so its file is polled for, up to 1000 times 10
        // ms or about 10 seconds. The shell creates the file before printf fills it, hence the
        // further pause.
        for (int i = 0; i < 1000 && !fs::exists(d.ran()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the printf ends
        EXPECT_EQ(read_file(d.ran()), program + "\n" + link) << read_file(d.entry());
    }
}

TEST(UrlHandler, PathsAnEntryCannotHoldAreRefused) {
    Desktop d;
    const std::string good = d.program("ok");
    const fs::path plain_file = d.home.path() / "not-executable";
    write_file(plain_file, "#!/bin/sh\n");
    // The bell, DEL and latin programs exist and can be run, so what refuses them is their path.
    // The byte E9 opens a three-byte UTF-8 sequence, but a slash follows it. Tabs and line breaks
    // are expected to work, in the test above.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"relative", "progs/ok/prog"},
        {"missing", d.home.path() / "nowhere"},
        {"a folder", d.home.path() / "progs"},
        {"not executable", plain_file},
        {"a control character", d.program(std::string("bell\x07"))},
        {"DEL", d.program(std::string("del\x7f"))},
        {"invalid UTF-8", d.program(std::string("latin\xe9"))},
        {"empty", ""},
    };
    for (const auto& [what, path] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(uh::route_to(path));
        // A refusal must leave nothing behind: neither the entry nor the list may appear.
        EXPECT_FALSE(fs::exists(d.entry()));
        EXPECT_FALSE(fs::exists(d.mimeapps()));
    }
    EXPECT_TRUE(uh::route_to(good));
}

TEST(UrlHandler, MimeappsKeepsEveryOtherLine) {
    const std::string ours = "x-scheme-handler/daxo=brimo-daxo.desktop";
    // Each pair is a file before and after. A missing group goes at the end, after a newline if
    // the last line lacks one. In an existing group our line follows the header, or takes the
    // place of the scheme's present default; if that was an unterminated last line, the result has
    // no final newline either. With CRLF the user's lines keep their endings and ours ends in a
    // plain newline. The last pair shows that a second pass changes nothing.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "[Default Applications]\n" + ours + "\n"},
        {"[Added Associations]\ntext/html=a.desktop;\n",
         "[Added Associations]\ntext/html=a.desktop;\n[Default Applications]\n" + ours + "\n"},
        {"[Added Associations]\ntext/html=a.desktop;", "[Added Associations]\ntext/html=a.desktop;\n[Default Applications]\n" + ours + "\n"},
        // The group is there: one line after its header, the associations of the scheme untouched.
        {"# mine\n[Default Applications]\ntext/html=firefox.desktop\n\n[Added Associations]\nx-scheme-handler/daxo=atlas.desktop;\n",
         "# mine\n[Default Applications]\n" + ours + "\ntext/html=firefox.desktop\n\n[Added Associations]\nx-scheme-handler/daxo=atlas.desktop;\n"},
        {"[Default Applications]", "[Default Applications]\n" + ours + "\n"},
        {"[Default Applications]\r\ntext/html=f.desktop\r\n", "[Default Applications]\r\n" + ours + "\ntext/html=f.desktop\r\n"},
        // Another default of the scheme is replaced where it stands.
        {"[Default Applications]\ntext/html=f.desktop\nx-scheme-handler/daxo=atlas.desktop;\nimage/png=eog.desktop\n",
         "[Default Applications]\ntext/html=f.desktop\n" + ours + "\nimage/png=eog.desktop\n"},
        {"[Default Applications]\n  x-scheme-handler/daxo = atlas.desktop", "[Default Applications]\n" + ours},
        // A repeated group holds the same keys: a later default would win over ours.
        {"[Default Applications]\nx-scheme-handler/daxo=a.desktop\n[Other]\nx-scheme-handler/daxo=k\n[Default Applications]\n"
         "x-scheme-handler/daxo=b.desktop\nz=1\n",
         "[Default Applications]\n" + ours + "\n[Other]\nx-scheme-handler/daxo=k\n[Default Applications]\nz=1\n"},
        // Keys that only look alike, and comments, stay.
        {"[Default Applications]\n#x-scheme-handler/daxo=a.desktop\nx-scheme-handler/daxos=a.desktop\nx-scheme-handler/dax=b\n",
         "[Default Applications]\n" + ours + "\n#x-scheme-handler/daxo=a.desktop\nx-scheme-handler/daxos=a.desktop\nx-scheme-handler/dax=b\n"},
        {"[Default Applications]\n" + ours + "\n", "[Default Applications]\n" + ours + "\n"},
    };
    for (const auto& [before, after] : cases) {
        EXPECT_EQ(uh::with_default(before, uh::kMimeType, uh::kEntryId), after) << before;
    }
}

TEST(UrlHandler, TheUsersMimeappsFileStaysTheirs) {
    {
        SCOPED_TRACE("a link to a file elsewhere, readable by others");
        Desktop d;
        const fs::path kept = d.home.path() / "dotfiles" / "mimeapps.list";
        write_file(kept, "[Default Applications]\ntext/html=f.desktop\n");
        fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
        fs::create_directories(d.mimeapps().parent_path());
        fs::create_symlink(kept, d.mimeapps());
        ASSERT_TRUE(uh::route_to(d.program("p")));
        // Putting a new file at this path would turn the link into a plain file and leave the one
        // in dotfiles unchanged.
        EXPECT_TRUE(fs::is_symlink(d.mimeapps()));
        EXPECT_EQ(read_file(kept), "[Default Applications]\nx-scheme-handler/daxo=brimo-daxo.desktop\ntext/html=f.desktop\n");
        EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms(0644));
        // Written once: the next start finds it as it wants it.
        struct stat before {}, after {};
        ::stat(kept.c_str(), &before);
        ASSERT_TRUE(uh::route_to(d.program("p")));
        ::stat(kept.c_str(), &after);
        // A save through a new file renamed into place would give another inode; the same one
        // shows that no such replacement took place.
        EXPECT_EQ(before.st_ino, after.st_ino);
    }
    {
        SCOPED_TRACE("not a file");
        Desktop d;
        // A folder, and not an empty one, stands where the list should be: the call has to fail
        // and leave its content.
        fs::create_directories(d.mimeapps() / "inside");
        EXPECT_FALSE(uh::route_to(d.program("p")));
        EXPECT_TRUE(fs::is_directory(d.mimeapps() / "inside"));
    }
}

TEST(UrlHandler, TheCommandTheFamilyWrites) {
    // The accepted form is a quoted program, a space and a quoted %1, nothing more. Quotes inside
    // the path are kept, as in /opt/a "b" c/vorla; a bare program, a bare %1, a further argument
    // or an empty path gives no value.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"\"/usr/bin/vorla\" \"%1\"", "/usr/bin/vorla"},
        {"\"/opt/a \"b\" c/vorla\" \"%1\"", "/opt/a \"b\" c/vorla"},
        {"\"\" \"%1\"", std::nullopt},
        {"/usr/bin/vorla \"%1\"", std::nullopt},
        {"\"/usr/bin/vorla\" %1", std::nullopt},
        {"\"/usr/bin/vorla\" \"%1\" --x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [command, program] : cases) EXPECT_EQ(uh::command_program(command), program) << command;
}

}  // namespace
