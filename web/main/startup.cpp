/*
 * Decides whether this start opens the window or passes a link to another program of the family.
 * prepare takes the program id from the link; for a foreign id, hand_off looks up that program's
 * path in the registry and starts it. Otherwise this program records its own path and claims the
 * link protocol unless another program holds it. Registry and process access goes through the
 * functions in System, which real_system fills with the real ones.
 */
#include "web/main/startup.h"

#include <spawn.h>
#include <unistd.h>


#include "web/platform/desktop/text.h"

extern char** environ;

namespace vorla::startup {

namespace {

constexpr std::string_view kLinkPrefix = "daxo://";
const std::string kFamilyKey = "HKCU\\Software\\Brimo\\apps\\";
const std::string kProtocolKey = "HKCU\\Software\\Classes\\daxo";
// Built from kProtocolKey, so it must stay below it: globals of one file are initialised in the
// order they are written.
const std::string kCommandKey = kProtocolKey + "\\shell\\open\\command";

// In a reg query listing the key stands at the start of its line and its values are indented.
bool is_value_line(std::string_view line) { return !line.empty() && (line[0] == ' ' || line[0] == '\t'); }

// Only ids the registry key can hold unambiguously are handed on.
bool safe_id(std::string_view id) {
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.'))
            return false;
    return true;
}

// Ignores ASCII case in the id alone, so kProgramId has to be in lower case to match. The size
// test keeps the index within both texts.
bool is_this_program(std::string_view id) {
    if (id.size() != kProgramId.size()) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i] >= 'A' && id[i] <= 'Z' ? static_cast<char>(id[i] - 'A' + 'a') : id[i];
        if (c != kProgramId[i]) return false;
    }
    return true;
}

// A failed query or an entry without a usable path starts nothing, and the caller is not told.
void hand_off(std::string_view id, std::string_view link, const System& system) {
    auto outcome = system.run_reg({"query", kFamilyKey + std::string(id), "/ve"});
    if (!outcome || outcome->exit_code != 0) return;
    if (auto path = registered_path(outcome->out)) system.start_program(*path, std::string(link));
}

// Repeated at each start that opens the window, so the entry follows the program when it moves; /f
// overwrites without a prompt.
void register_program(const System& system) {
    if (auto exe = system.executable_path()) system.run_reg({"add", kFamilyKey + std::string(kProgramId), "/ve", "/d", *exe, "/f"});
}

void claim_protocol(const System& system) {
    auto exe = system.executable_path();
    if (!exe) return;
    auto outcome = system.run_reg({"query", kCommandKey, "/ve"});
    // A failed query is taken as an unclaimed protocol and leads to the writes below.
    if (outcome && outcome->exit_code == 0) {
        bool names_this = false;
        // Only value lines count, so a path that appears in the key's own line proves nothing.
        for (const auto& line : output_lines(outcome->out))
            if (is_value_line(line) && line.find(*exe) != std::string::npos) names_this = true;
        if (!names_this) return;  // another program of the family owns it
    }
    system.run_reg({"add", kProtocolKey, "/ve", "/d", "URL:Brimo", "/f"});
    system.run_reg({"add", kProtocolKey, "/v", "URL Protocol", "/t", "REG_SZ", "/d", "", "/f"});
    // The quotes keep a path with blanks, and the link put in place of %1, as one argument each.
    system.run_reg({"add", kCommandKey, "/ve", "/d", "\"" + *exe + "\" \"%1\"", "/f"});
}

std::optional<std::string> proc_self_exe() {
    std::string buffer(4096, '\0');
    for (int attempt = 0; attempt < 6; ++attempt) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return std::nullopt;
        // readlink cuts a long path without an error, so a completely filled buffer may hold just
        // part of it. The buffer then doubles, from 4096 to 131072 bytes at the sixth and last
        // attempt.
        if (static_cast<std::size_t>(n) < buffer.size()) return platform::lossy_utf8(std::string_view(buffer.data(), n));
        buffer.resize(buffer.size() * 2);
    }
    return std::nullopt;
}

void spawn_program(const std::string& program, const std::string& link) {
    // A registered path is the full path of a program: nothing relative to wherever this start
    // happens to be.
    if (program.empty() || program[0] != '/' || program.find('\0') != std::string::npos) return;
    // posix_spawn wants writable char pointers, so both texts are copied into local strings that
    // outlive the call.
    std::string arg0 = program, arg1 = link;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
}

}  // namespace

// Splits at line feeds and drops one carriage return before each. The condition at <= size yields
// a last line even when it is empty: "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string> output_lines(std::string_view reg_output) {
    const std::string text = platform::lossy_utf8(reg_output);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

std::optional<std::string> registered_path(std::string_view reg_output) {
    for (const auto& line : output_lines(reg_output)) {
        if (!is_value_line(line)) continue;  // the key line names the key, never its value
        // The one value line of a /ve query: name, type and data, four blanks apart.
        std::string_view rest = platform::trim_white(line);
        // A run of four blanks ends the name, so a name with single blanks inside stays whole. An
        // indented line reading (Default), REG_SZ and /opt/x, four blanks apart, gives /opt/x.
        const std::size_t name_end = rest.find("    ");
        if (name_end == std::string_view::npos) return std::nullopt;
        rest = platform::trim_white(rest.substr(name_end));
        // The type must be exactly REG_SZ: the character after it has to be a blank or a tab, or
        // the text must end there.
        if (!rest.starts_with("REG_SZ") || (rest.size() > 6 && rest[6] != ' ' && rest[6] != '\t')) return std::nullopt;
        rest.remove_prefix(6);
        // Stops at a second REG_SZ if there is one; otherwise find returns npos and the whole rest
        // is kept.
        rest = rest.substr(0, rest.find("REG_SZ"));
        const std::string_view value = platform::trim_white(rest);
        if (value.empty()) return std::nullopt;
        return std::string(value);
    }
    return std::nullopt;
}

// Takes what lies between the prefix and the first "/", "?" or "#": after the prefix, "abc/x?y"
// gives "abc". No value means the argument is not such a link, and an empty one a link without an
// id. The view points into the argument.
std::optional<std::string_view> link_program_id(std::string_view argument) {
    if (!argument.starts_with(kLinkPrefix)) return std::nullopt;
    std::string_view rest = argument.substr(kLinkPrefix.size());
    return rest.substr(0, rest.find_first_of("/?#"));
}

// A link with a foreign id ends this start as HandedOff even when safe_id refuses the id or the
// other program can't be started. A link without an id, or with this program's own, opens the
// window like a plain start.
Start prepare(std::optional<std::string_view> first_argument, const System& system) {
    if (first_argument) {
        if (auto id = link_program_id(*first_argument); id && !id->empty() && !is_this_program(*id)) {
            if (safe_id(*id)) hand_off(*id, *first_argument, system);
            return Start::HandedOff;
        }
    }
    register_program(system);
    claim_protocol(system);
    return Start::Window;
}

System real_system() {
    return System{.run_reg = platform::run_reg, .executable_path = proc_self_exe, .start_program = spawn_program};
}

}  // namespace vorla::startup
