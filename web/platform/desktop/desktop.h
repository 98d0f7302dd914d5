#pragma once

// The desktop platform layer: the only place where the program touches the network, the disk, the
// clock, the environment, child processes and the page's scripting. Everything runs on the UI
// thread; the asynchronous operations are framework tasks on the GLib loop.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/task.h"

namespace vorla::platform {

// ---- Server access ---------------------------------------------------------------------------

// A content file's text, or one error text that begins with the file name and ": ".
using FetchResult = std::expected<std::string, std::string>;

// GET "{base_url}/api/contenu/{name}", falling back on the disk cache ("contenu" folder) when the
// request fails. A successful reply (2xx, body read whole, taken as UTF-8 with U+FFFD for invalid
// bytes) replaces the cache file atomically. Connect and idle time-outs of 30 s count as failures.
framework::Task<FetchResult> fetch_content(std::string name);

// The failure of a server call; it carries no text.
struct ApiFailure {
    bool operator==(const ApiFailure&) const = default;
};
using ApiResult = std::expected<std::string, ApiFailure>;

// The seam of the household, notebook and recitation server calls. This program's form makes no
// request: it drops the body and completes with the failure at once, touching nothing.
framework::Task<ApiResult> api_request(std::string path, std::optional<std::string> body);

// A reply of the assistant endpoint: its status and its body as text (U+FFFD for invalid bytes);
// no body when it could not be read whole.
struct HttpReply {
    std::uint32_t status = 0;
    std::optional<std::string> body{};
    bool operator==(const HttpReply&) const = default;
};
// The reply, or the HTTP client's one-line description of a request that got none.
using HttpResult = std::expected<HttpReply, std::string>;

// GET "{base_url}/api/ostrel" (the wake check), no header of the program's own.
framework::Task<HttpResult> ostrel_wake_request();
// POST "{base_url}/api/ostrel" with Content-Type "application/json" and the given body.
// Both assistant requests end after 60 s at most with a failure.
framework::Task<HttpResult> ostrel_chat_request(std::string json_body);

// VORLA_BASE_URL, read at every call, used unchanged when set and valid UTF-8 (even empty or
// ending in "/"); else the built-in default server.
std::string base_url();

// ---- Folders and state files -----------------------------------------------------------------

// The roaming and local application-data folders: $XDG_DATA_HOME and $XDG_CACHE_HOME when set to
// absolute paths, else ~/.local/share and ~/.cache; nothing without a usable home folder.
std::optional<std::filesystem::path> roaming_data_dir();
std::optional<std::filesystem::path> local_data_dir();

// base / "virudav-vorla" / sub, every missing folder created with mode 0700; nothing when base is
// nothing or a folder cannot be created.
std::optional<std::filesystem::path> app_data_dir(const std::optional<std::filesystem::path>& base,
                                                  std::string_view sub);

// Why a state file, or a folder on the way to it, refused: its path and the system's error number.
struct StateError {
    std::filesystem::path path;
    int error = 0;
    bool operator==(const StateError&) const = default;
};

// Whether the error is a refusal for the rights (EACCES, EPERM): the file is another user's, or
// behind a folder of another user; not damage.
bool refused_for_rights(int error);

// The state file "{key}.json" in the roaming "etat" folder (created by every call). No file and no
// error when there is no roaming folder at all; no file and the error when a folder on the way
// cannot be made or entered.
struct StateLocation {
    std::optional<std::filesystem::path> file;
    std::optional<StateError> error;
};
StateLocation state_file_location(std::string_view key);
// The same file, or nothing.
std::optional<std::filesystem::path> state_file_path(std::string_view key);

// The folder of the page's assets ("/ostrel.png") for the running executable, or for the given
// one: "assets" beside it (the build tree), else the data folder of the installed layout
// ("<prefix>/share/vorla/assets" for "<prefix>/bin/vorla"); empty when the path cannot be read.
std::filesystem::path assets_dir();
std::filesystem::path assets_dir_of(const std::filesystem::path& executable);

// A state file as found on disk.
struct StateSnapshot {
    bool exists = false;              // something is at the path
    std::optional<std::string> text;  // its bytes, when it is a regular file that could be read whole
    // It may not be opened for its rights (refused_for_rights): nothing to move aside or replace.
    bool denied = false;
    int error = 0;  // why it exists without a text (errno; 0 for a file that is not a regular one)
};

// Reads the file without locking (for the reads at start). Never blocks: what is not a regular
// file (a FIFO, a device, a socket, or a link to one) is opened without waiting and has no text.
StateSnapshot read_state_file(const std::filesystem::path& path);

// What a merge decides to write.
struct StateWrite {
    std::string text;
    // The file on disk is not a document the caller can read (bad UTF-8, bad JSON): it is moved
    // aside as "<name>.unreadable-<ms>" instead of being replaced. A file whose bytes could not be
    // read at all is always moved aside.
    bool set_aside_current = false;
};

// What became of an update.
struct StateUpdate {
    bool written = false;              // the new text is in place
    bool denied = false;               // the file may not be opened for its rights: left as it is
    std::optional<StateError> error{};  // why nothing was written (none when merge declined)
};

// Lock, re-read, merge, write in one call: takes the advisory lock of the file (a flock on its
// folder, tried for up to lock_wait), reads the file as it is now, hands it to merge and
// writes what merge returns atomically (temporary file in the same folder, flushed, renamed over
// the file). merge returning nothing writes nothing; a file denied for its rights is neither
// handed to merge nor touched. A failure leaves the previous file untouched.
StateUpdate update_state_file(const std::filesystem::path& path,
                              const std::function<std::optional<StateWrite>(const StateSnapshot& current)>& merge,
                              std::chrono::milliseconds lock_wait = std::chrono::milliseconds(2000));

// Replaces the file's contents atomically (temporary file in the same folder, flush, rename);
// false on any failure, the previous file then untouched.
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes);

// Logs a warning for the state file of a storage key that could not be read or written: what
// failed, the path that refused and the system's reason; once for each cause, until
// state_file_written says the key's file was written again.
void warn_state_failure(std::string_view key, std::string_view what, const StateError& error);
void state_file_written(std::string_view key);

// ---- Clocks, timer, page ---------------------------------------------------------------------

// Whole milliseconds since the Unix epoch; 0 before it.
std::uint64_t now_ms();
// The current UTC time as "YYYY-MM-DDTHH:MM:SS.mmmZ" (milliseconds cut off, not rounded).
std::string now_rfc3339();
// The same two for a given instant.
std::uint64_t unix_ms(std::chrono::system_clock::time_point t);
std::string rfc3339(std::chrono::system_clock::time_point t);

// Completes after ms milliseconds on the runtime's timer; must run as a task of a runtime.
framework::Task<void> sleep_ms(std::uint32_t ms);

// Runs "window.scrollTo(0, 0);" in the page after the next update; must be called from a
// component, handler, effect or task of a runtime.
void scroll_to_top();
// Scrolls the page, as little as it takes, to show the whole element of that id, after the next
// update; the same callers.
void scroll_into_view(std::string_view id);

// ---- The registry tool -----------------------------------------------------------------------

struct RegOutcome {
    std::uint32_t exit_code = 0;
    std::string out;  // standard output bytes
    std::string err;  // standard error bytes
    bool operator==(const RegOutcome&) const = default;
};

// Runs the registry tool with these arguments and waits for it: here served in-process by an
// emulation of "query KEY /ve" and "add KEY (/ve | /v NAME [/t TYPE]) /d DATA /f" over a file
// store under $XDG_CONFIG_HOME (else ~/.config) "/Brimo/registry". Nothing when the store cannot
// be reached at all.
std::optional<RegOutcome> run_reg(const std::vector<std::string>& args);

}  // namespace vorla::platform
