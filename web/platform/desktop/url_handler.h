#pragma once

// The desktop's side of the daxo protocol. On Windows the protocol key of the registry routes
// daxo: links to its command; here the registry stand-in hands each write of that command to
// route_to, which writes the desktop entry of the family's link handler under
// $XDG_DATA_HOME/applications and makes it the default handler in $XDG_CONFIG_HOME/mimeapps.list.
// Nothing here runs while another program of the family owns the protocol: the start then writes
// no command.

#include <optional>
#include <string>
#include <string_view>

namespace vorla::platform::url_handler {

inline constexpr std::string_view kEntryId = "brimo-daxo.desktop";
inline constexpr std::string_view kMimeType = "x-scheme-handler/daxo";

// One argument of an Exec key as desktop entries read it back: quoted only when it holds a
// reserved character (xdg-utils takes the program as the line's first word, quotes and all),
// field-code percents doubled, then escaped as a key-file string (backslash, tab, line ends), so
// that no argument can end the line or add one.
std::string exec_argument(std::string_view argument);

// The program of a protocol command as the family writes it ("\"PATH\" \"%1\""), or nothing.
std::optional<std::string> command_program(std::string_view command);

// The handler's desktop entry starting this program with the link.
std::string entry_text(std::string_view program);

// The mimeapps.list text with `mime` set to `entry_id` under [Default Applications]: the first line
// of that key replaced (later ones, which would only repeat the key, dropped), else one line added
// after the group's first header, else the group added at the end. Every other line kept as it was.
std::string with_default(std::string_view mimeapps, std::string_view mime, std::string_view entry_id);

// Writes the entry and the default for an absolute path of an executable file; false when the path
// cannot be written in a desktop entry (invalid UTF-8, control characters other than tab and line
// ends) or a file could not be written. A mimeapps.list that exists but cannot be read is left
// alone; a linked one is written through its link, keeping its permissions.
bool route_to(const std::string& program);

}  // namespace vorla::platform::url_handler
