// The daxo link handler's desktop entry and its line in mimeapps.list.

#include "web/platform/desktop/url_handler.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "web/platform/desktop/desktop.h"
#include "web/platform/desktop/files.h"
#include "web/platform/desktop/text.h"

namespace vorla::platform::url_handler {

namespace fs = std::filesystem;

namespace {

// Any of these makes exec_argument quote the whole argument. The carriage return is not among them
// and is tested separately there.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
constexpr std::string_view kDefaults = "Default Applications";

// Strips line ends only at the back, so whole lines with their "\n" or "\r\n" can be passed in.
std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// The name of a group header line ("[name]"), or nothing for any other line.
std::optional<std::string_view> group_of(std::string_view line) {
    line = trim_blanks(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return line.substr(1, line.size() - 2);
}

// The key of a "key=value" line, or nothing for comments, blanks and headers.
std::optional<std::string_view> key_of(std::string_view line) {
    const std::string_view t = trim_blanks(line);
    if (t.empty() || t.front() == '#' || t.front() == '[') return std::nullopt;
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return trim_blanks(t.substr(0, eq));
}

// Checked before anything is written. Tab and line ends pass because exec_argument has escapes for
// them; for other control characters it has none.
bool writable_in_entry(std::string_view path) {
    if (!valid_utf8(path)) return false;
    for (unsigned char c : path)
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f) return false;
    return true;
}

// stat follows links, so a link to a program counts. The regular-file test is needed because a
// directory can pass the X_OK check too.
bool is_executable_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Writes the text unless the file holds it already.
bool put(const fs::path& path, const std::string& text) {
    const StateSnapshot now = read_state_file(path);
    return now.text == text || write_file_atomic(path, text);
}

// Reads, edits and writes back the list; a missing file is treated as empty text and created.
bool set_default(const fs::path& mimeapps) {
    fs::path target = mimeapps;
    struct stat st {};
    const bool exists = ::lstat(mimeapps.c_str(), &st) == 0;
    // The link is resolved first so that the write goes to the file behind it and the link stays.
    // A dangling link fails here. The second stat replaces the link's own mode in st with the
    // file's, which the chmod below needs.
    if (exists && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        target = fs::canonical(mimeapps, ec);
        if (ec || ::stat(target.c_str(), &st) != 0) return false;
    }
    const StateSnapshot now = read_state_file(target);
    if (now.exists && !now.text) return false;  // not a file this can read: not ours to replace
    const std::string next = with_default(now.text.value_or(""), kMimeType, kEntryId);
    // The default is already in place, so the file is not touched.
    if (now.text == next) return true;
    if (!write_file_atomic(target, next)) return false;
    // Gives the rewritten file the permission bits read before the write. A failure here is not
    // reported, as the new default is already written.
    if (now.exists) ::chmod(target.c_str(), st.st_mode & 07777);
    return true;
}

}  // namespace

// Two layers, in this order: quoting and percent doubling first, then the key-file escapes over
// that result, so the backslashes of the first are escaped by the second. /opt/a b becomes "/opt/a
// b" in quotes; inside quotes a dollar sign ends up behind two backslashes and a backslash becomes
// four.
std::string exec_argument(std::string_view argument) {
    std::string quoted;
    const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos ||
                       argument.find('\r') != std::string_view::npos;
    if (quote) quoted += '"';
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
        quoted += c;
        // A single percent would start a field code such as the %u that entry_text adds.
        if (c == '%') quoted += '%';
    }
    if (quote) quoted += '"';
    std::string out;
    for (char c : quoted) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// Matches the fixed form only, with no general command parsing. For "/a/b" "%1", 11 characters,
// the tail takes 6 and the opening quote 1, which leaves the 4 of /a/b. The size test demands at
// least one character of path.
std::optional<std::string> command_program(std::string_view command) {
    constexpr std::string_view kTail = "\" \"%1\"";
    if (command.size() <= kTail.size() + 1 || command.front() != '"' || !command.ends_with(kTail)) return std::nullopt;
    return std::string(command.substr(1, command.size() - 1 - kTail.size()));
}

// The %u stays outside exec_argument, which would double its percent sign and turn it into plain
// text.
std::string entry_text(std::string_view program) {
    return "[Desktop Entry]\nType=Application\nName=Brimo\nExec=" + exec_argument(program) +
           " %u\nMimeType=" + std::string(kMimeType) + ";\nNoDisplay=true\n";
}

// Copies the text line by line into out, each line with its own end, so untouched lines stay byte
// for byte the same. Applying it to its own result changes nothing, which lets set_default skip
// the write.
std::string with_default(std::string_view mimeapps, std::string_view mime, std::string_view entry_id) {
    const std::string line = std::string(mime) + "=" + std::string(entry_id);
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < mimeapps.size();) {
        std::size_t end = mimeapps.find('\n', at);
        end = end == std::string_view::npos ? mimeapps.size() : end + 1;
        lines.push_back(mimeapps.substr(at, end - at));
        at = end;
    }
    std::string out;
    bool in_defaults = false, set = false;
    std::optional<std::size_t> header_end;  // where the first [Default Applications] header ends in out
    for (std::string_view l : lines) {
        if (auto group = group_of(l)) {
            in_defaults = *group == kDefaults;
            out += l;
            // Only the first header is remembered, though keys under a repeated one are replaced
            // too. A header on an unfinished last line gets its line feed here, or the inserted
            // line would be glued to it.
            if (in_defaults && !header_end) {
                if (!out.ends_with('\n')) out += '\n';
                header_end = out.size();
            }
            continue;
        }
        if (in_defaults && key_of(l) == mime) {
            if (!set) out += line + (l.ends_with('\n') ? "\n" : "");
            set = true;
            continue;
        }
        out += l;
    }
    if (set) return out;
    // Text is only ever appended to out after the header, so the offset still points just behind
    // it.
    if (header_end) return out.insert(*header_end, line + "\n");
    if (!out.empty() && !out.ends_with('\n')) out += '\n';
    return out + "[" + std::string(kDefaults) + "]\n" + line + "\n";
}

// The checks come first, so a refused program leaves no file behind. A later failure can leave the
// entry written without the default; calling again completes it, since put accepts an entry that
// is already there.
bool route_to(const std::string& program) {
    if (program.empty() || program.front() != '/' || !writable_in_entry(program) || !is_executable_file(program))
        return false;
    const auto data = xdg_dir("XDG_DATA_HOME", ".local/share");
    const auto config = xdg_dir("XDG_CONFIG_HOME", ".config");
    if (!data || !config) return false;
    const fs::path applications = *data / "applications";
    // The default names an entry that is there.
    if (!make_private_dirs(applications) || !put(applications / std::string(kEntryId), entry_text(program)))
        return false;
    return make_private_dirs(*config) && set_default(*config / "mimeapps.list");
}

}  // namespace vorla::platform::url_handler
