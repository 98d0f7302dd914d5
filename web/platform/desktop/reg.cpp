// The registry tool's "query" and "add", printing what the Windows tool prints.

#include "web/platform/desktop/reg.h"

#include <sys/stat.h>

#include <string_view>

#include "web/platform/desktop/files.h"
#include "web/platform/desktop/url_handler.h"

namespace vorla::platform::reg {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNotFound = "ERROR: The system was unable to find the specified registry key or value.\r\n";
constexpr std::string_view kSyntax = "ERROR: Invalid syntax.\r\nType \"REG /?\" for usage.\r\n";
constexpr std::string_view kBadKey = "ERROR: Invalid key name.\r\nType \"REG /?\" for usage.\r\n";
constexpr std::string_view kDenied = "ERROR: Access is denied.\r\n";
constexpr std::string_view kDone = "The operation completed successfully.\r\n\r\n";
// add compares the key of each REG_SZ default value it writes with this name and dereferences
// key_of's result without a check, so it must stay a name key_of accepts.
constexpr std::string_view kProtocolCommand = "HKCU\\Software\\Classes\\daxo\\shell\\open\\command";

// ASCII only and independent of the locale, so a name stored under one locale is found again under
// another.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string folded(std::string_view s) {
    std::string out;
    for (char c : s) out += lower(c);
    return out;
}

// A key or value name as a file name: ASCII case folded, anything but letters, digits, "-", "_"
// and inner "." percent-encoded, so no name can climb out of the store or hide another.
std::string encoded(std::string_view name) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up index hex with 8 to 15 and not with a negative
        // number.
        const auto c = static_cast<unsigned char>(lower(name[i]));
        // A leading dot is encoded, so ".." becomes "%2E.". "%" itself becomes "%25", which keeps
        // the names "a b" and "a%20b" apart as "a%20b" and "a%2520b".
        const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || (c == '.' && i > 0);
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// dir is folded and encoded, so names that differ only in ASCII case share it; shown keeps the
// caller's spelling after the root, which is written out in full.
struct Key {
    fs::path dir;
    std::string shown;  // the full name the tool prints
};

// Works on the name alone, without touching the disk. HKCU\Software\Brimo gives the folder
// HKCU/software/brimo in the store and the shown name HKEY_CURRENT_USER\Software\Brimo. Any root
// but the current user's, short or long, gives nothing, which query and add report as a bad key.
std::optional<Key> key_of(const fs::path& store, std::string_view name) {
    if (!name.empty() && name.back() == '\\') name.remove_suffix(1);
    const std::size_t cut = name.find('\\');
    const std::string root = folded(name.substr(0, cut));
    if (root != "hkcu" && root != "hkey_current_user") return std::nullopt;
    Key key{store / "HKCU", "HKEY_CURRENT_USER"};
    // The bare root is a key too, and so is "HKCU\", whose one trailing backslash is already gone.
    if (cut == std::string_view::npos) return key;
    std::string_view rest = name.substr(cut + 1);
    key.shown += "\\";
    key.shown += rest;
    while (true) {
        const std::size_t end = rest.find('\\');
        const std::string_view part = rest.substr(0, end);
        // An empty part, as in HKCU\a\\b or after a second trailing backslash, refuses the whole
        // name; appended to the path it would silently stand for the parent key.
        if (part.empty()) return std::nullopt;
        key.dir /= encoded(part);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return key;
}

// The "=" in front keeps value files apart from the folders of subkeys, because encoded turns "="
// into "%3D" and no key folder can start with it. The default value is "=" alone, and an empty
// value name gives the same file.
fs::path value_path(const Key& key, const std::optional<std::string>& value_name) {
    std::string name = "=";
    if (value_name) name.append(encoded(*value_name));
    return key.dir / name;
}

bool is_dir(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_switch(const std::string& arg, std::string_view name) { return folded(arg) == name; }

RegOutcome fail(std::string_view err) { return RegOutcome{.exit_code = 1, .out = {}, .err = std::string(err)}; }

// query KEY (/ve | /v NAME)
RegOutcome query(const fs::path& store, const std::vector<std::string>& args) {
    if (args.size() < 3) return fail(kSyntax);
    std::optional<std::string> value_name;
    // Nothing to do: an unset value_name stands for the default value from here on.
    if (args.size() == 3 && is_switch(args[2], "/ve")) {
    } else if (args.size() == 4 && is_switch(args[2], "/v")) {
        value_name = args[3];
    } else {
        return fail(kSyntax);
    }
    auto key = key_of(store, args[1]);
    if (!key) return fail(kBadKey);
    // The folder is what makes a key exist. Without it even the default value is not found; with
    // it, an unset default is answered with "(value not set)" and success, while a missing named
    // value is an error.
    if (!is_dir(key->dir)) return fail(kNotFound);
    const StateSnapshot value = read_state_file(value_path(*key, value_name));
    std::string type = "REG_SZ";
    std::string data = "(value not set)";
    if (value.exists) {
        if (!value.text) return fail(kDenied);
        // "REG_SZ\nabc" gives the type REG_SZ and the data abc. Only the first line feed
        // separates, so the data may hold more of them; with none, the whole text is the type and
        // the data is empty.
        const std::size_t line = value.text->find('\n');
        type = value.text->substr(0, line);
        data = line == std::string::npos ? std::string() : value.text->substr(line + 1);
        // Text values end at their first NUL, as the registry stores them.
        if (type == "REG_SZ" || type == "REG_EXPAND_SZ") data = data.substr(0, data.find('\0'));
    } else if (value_name) {
        return fail(kNotFound);
    }
    RegOutcome outcome;
    outcome.out = "\r\n" + key->shown + "\r\n    " + (value_name ? *value_name : std::string("(Default)")) + "    " +
                  type + "    " + data + "\r\n\r\n";
    return outcome;
}

// add KEY (/ve | /v NAME) [/t TYPE] [/d DATA] /f
RegOutcome add(const fs::path& store, const std::vector<std::string>& args) {
    if (args.size() < 2) return fail(kSyntax);
    std::optional<std::string> value_name;
    bool default_value = false, force = false;
    std::string type = "REG_SZ", data;
    // Switches come in any order, and one that takes an argument consumes the next word whatever
    // it looks like: "/v /f" names a value "/f". /ve and /v exclude each other and cannot repeat,
    // while the last /t or /d wins. With neither /ve nor /v the default value is written.
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool has_next = i + 1 < args.size();
        if (is_switch(a, "/ve") && !default_value && !value_name) {
            default_value = true;
        } else if (is_switch(a, "/v") && has_next && !default_value && !value_name) {
            value_name = args[++i];
        } else if (is_switch(a, "/t") && has_next) {
            type = args[++i];
            // Stored in upper case, since query prints the type as stored and compares it with
            // upper-case names.
            for (char& c : type) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            if (type != "REG_SZ" && type != "REG_EXPAND_SZ" && type != "REG_MULTI_SZ" && type != "REG_DWORD" &&
                type != "REG_QWORD" && type != "REG_BINARY" && type != "REG_NONE")
                return fail(kSyntax);
        } else if (is_switch(a, "/d") && has_next) {
            data = args[++i];
        } else if (is_switch(a, "/f")) {
            force = true;
        } else {
            return fail(kSyntax);
        }
    }
    // Resolved after the switches, so a syntax error is reported before a bad key, and neither
    // leaves anything written.
    auto key = key_of(store, args[1]);
    if (!key) return fail(kBadKey);
    const fs::path file = value_path(*key, value_name);
    // Without /f the tool would ask before replacing; with no one to answer, nothing is replaced.
    const StateSnapshot before = read_state_file(file);
    if (!force && before.exists) return fail("The operation was cancelled.\r\n");
    // The layout query splits again. The type is one of the names above and holds no line feed, so
    // the first one in the file ends it, whatever the data contains.
    const std::string text = type + "\n" + data;
    // Every start registers again: a value that is already there costs no write.
    if (before.text != text && (!make_private_dirs(key->dir) || !write_file_atomic(file, text))) return fail(kDenied);
    // What Windows does with the protocol's command, routing daxo: links to it, the desktop does
    // through its own files. Their failure leaves the registry write as it is.
    if (!value_name && type == "REG_SZ" && key->dir == key_of(store, kProtocolCommand)->dir)
        if (auto program = url_handler::command_program(data)) url_handler::route_to(*program);
    return RegOutcome{.exit_code = 0, .out = std::string(kDone), .err = {}};
}

}  // namespace

std::optional<fs::path> store_dir() {
    auto config = xdg_dir("XDG_CONFIG_HOME", ".config");
    if (!config) return std::nullopt;
    return *config / "Brimo" / "registry";
}

// The same mapping query and add use, so the result is the file they read and write; it need not
// exist.
std::optional<fs::path> value_file(const fs::path& store, const std::string& key,
                                   const std::optional<std::string>& value_name) {
    auto k = key_of(store, key);
    if (!k) return std::nullopt;
    return value_path(*k, value_name);
}

// args starts with the verb, matched in any ASCII case, so the key name is args[1] in both
// commands.
RegOutcome run(const fs::path& store, const std::vector<std::string>& args) {
    if (args.empty()) return fail(kSyntax);
    if (is_switch(args[0], "query")) return query(store, args);
    if (is_switch(args[0], "add")) return add(store, args);
    return fail(kSyntax);
}

}  // namespace vorla::platform::reg

namespace vorla::platform {

// Nothing means that no configuration directory was found and the command did not run; a command
// that ran and failed is an outcome with exit code 1.
std::optional<RegOutcome> run_reg(const std::vector<std::string>& args) {
    auto store = reg::store_dir();
    if (!store) return std::nullopt;
    return reg::run(*store, args);
}

}  // namespace vorla::platform
