#pragma once

// The progress notebook: which items are done and every attempt, kept in the notebook context
// for the whole run, read once from its state file and written back whole after every change.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime.h"
#include "framework/signal.h"
#include "framework/task.h"

namespace vorla {

struct FoyerCtx;

struct LessonAttempt {
    std::string at;  // UTC "YYYY-MM-DDTHH:MM:SS.mmmZ"
    std::int64_t errors = 0;
    std::int64_t total = 0;
    std::optional<std::int64_t> seconds;
    bool operator==(const LessonAttempt&) const = default;
};

struct Carnet {
    std::vector<std::string> done;                               // item keys, never twice
    std::map<std::string, std::vector<LessonAttempt>> attempts;  // by item key, oldest first
    bool operator==(const Carnet&) const = default;
};

struct CarnetCtx {
    framework::Signal<Carnet> carnet;
    framework::Signal<std::optional<std::string>> synced_member;  // read without tracking
    // The root's tasks: a report or a pull outlives the screen whose handler started it.
    framework::TaskScope tasks{};
    bool operator==(const CarnetCtx&) const = default;  // the same signals
};

// Storage key of the notebook's state file.
inline constexpr std::string_view kCarnetKey = "vorla.carnet.v1";

// One notebook document with nothing but white space after it, or the JSON reader's error.
std::expected<Carnet, std::string> parse_carnet(std::string_view text);
// Compact JSON: "done", then "attempts"; in each attempt "at", "errors", "total", "seconds"
// (left out when absent).
std::string write_carnet(const Carnet& carnet);

// Merges a notebook into `into`: done keys appended unless present; for each item key of `from`,
// its attempts appended unless one with the same `at` is there, the list then sorted by `at`
// (stable). Keys that `from` does not name are left as they are.
void merge_carnet(Carnet& into, const Carnet& from);

// The notebook read at start from its state file: empty when there is no path, no file, or the
// file is not a notebook. The file is not touched.
Carnet load_stored_carnet();

// Writes the notebook to its state file. Another window of the program may have saved since this
// one read the file: under the file's lock, what is on disk now is re-read and merged in, and the
// result replaces the file atomically. A file that is not a notebook is moved aside, not lost.
// False when the file could not be written (its lock not had in time, a full disk); without a
// state path there is nowhere to write, and that is no failure.
bool save_carnet(const Carnet& carnet);
bool save_current_carnet(const framework::Signal<Carnet>& carnet);

// Reads that subscribe the running component, so that it renders again when the notebook changes.
std::vector<LessonAttempt> attempts_of(const framework::Signal<Carnet>& carnet, std::string_view item_key);
bool is_done(const framework::Signal<Carnet>& carnet, std::string_view item_key);
// How many of the keys are done (a key given twice counts twice).
std::size_t count_done(const framework::Signal<Carnet>& carnet, const std::vector<std::string>& item_keys);

// "{level}/{subject}/lesson/{code}"
std::string lesson_item_key(std::string_view level, std::string_view subject, std::string_view code);

// Appends the attempt under the key (and the key to the done list when mark_done and new), saves,
// and reports the attempt for the member whose notebook was last pulled, if any. True when the
// save was written; when not, the save is tried again each second in the notebook's tasks.
bool record_attempt(const CarnetCtx& ctx, std::string item_key, LessonAttempt attempt, bool mark_done);
// Appends each key to the done list unless there, saves as record_attempt does, and reports them
// for the synced member.
bool mark_acquired(const CarnetCtx& ctx, const std::vector<std::string>& item_keys);

// The effect that keeps the notebook in step with the current pupil: a new member is stored as
// synced and its notebook pulled.
void sync_carnet_member(const FoyerCtx& foyer, const CarnetCtx& ctx);

// The server side, through the platform's api_request (which fails at once on this program).
framework::Task<void> pull_carnet(std::string member, framework::Signal<Carnet> carnet);
framework::Task<void> post_carnet_attempt(std::string body);
framework::Task<void> post_carnet_acquis(std::string body);

// The report bodies: compact JSON, members in byte order of their names.
std::string attempt_report(std::string_view item_key, const LessonAttempt& attempt, bool mark_done,
                           std::string_view member);
std::string acquis_report(const std::vector<std::string>& item_keys, std::string_view member);

}  // namespace vorla
