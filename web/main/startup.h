#pragma once

// The program's start before any window: the first argument, the deep-link hand-off to a sibling
// program of the family, the program's own registration and the claim of the daxo protocol.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/platform/desktop/desktop.h"

namespace vorla::startup {

inline constexpr std::string_view kProgramId = "vorla";
inline constexpr std::string_view kTitle = "Brimo Vorla 1.0.57";

// What the start reaches outside the process.
struct System {
    std::function<std::optional<platform::RegOutcome>(const std::vector<std::string>&)> run_reg;
    std::function<std::optional<std::string>()> executable_path;
    // Starts the program with the link as its one argument; not waited for, failures ignored.
    std::function<void(const std::string& program, const std::string& link)> start_program;
};

// The real one: run_reg, /proc/self/exe, posix_spawn.
System real_system();

enum class Start {
    Window,    // go on to the window
    HandedOff  // the link was for another program: end now, no window
};

// Steps 1 to 4 of the start, given the first command-line argument (if any).
Start prepare(std::optional<std::string_view> first_argument, const System& system);

// The program id of a deep link ("daxo://<id>[/?#...]"), or nothing when the text is none.
std::optional<std::string_view> link_program_id(std::string_view argument);

// The registered path in the output of "reg query KEY /ve": the data of the first value line
// when its type is REG_SZ, up to a second "REG_SZ", trimmed; nothing when empty or absent.
std::optional<std::string> registered_path(std::string_view reg_output);

// The key line and value lines of a reg output, U+FFFD for invalid bytes, "\r" removed.
std::vector<std::string> output_lines(std::string_view reg_output);

}  // namespace vorla::startup
