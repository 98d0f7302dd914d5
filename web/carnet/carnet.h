#pragma once

// The progress notebook: which items are done and every attempt, kept in the notebook context
// for the whole run, read once from its state file and written back whole after every change.

#include <chrono>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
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

// Where this window's notebook stands against its state file.
enum class CarnetDisk {
    Saved,      // what the pupil did is on disk (or there is no state folder at all to keep it in)
    Unsaved,    // a save could not be written: a full disk, a folder that refuses it, a held lock
    Protected,  // the file, or a folder on the way to it, may not be opened for its rights
};

// What a save merges against, shared by every copy of the context.
struct CarnetStore {
    // What of this window's notebook is on disk: the notebook as it was read, then as it was at
    // the last write. Nothing while the file could never be read for its rights: all of the
    // notebook in memory is then this window's own.
    std::optional<Carnet> base = Carnet{};
    // Notebooks pulled from the server since the last write: they join the file by their times,
    // as a pull joins them, since other windows may hold them too.
    std::vector<Carnet> pulled;
    bool retrying = false;  // the retry timer runs
};

struct CarnetCtx {
    framework::Signal<Carnet> carnet;
    framework::Signal<std::optional<std::string>> synced_member;  // read without tracking
    // The root's tasks: a report or a pull outlives the screen whose handler started it.
    framework::TaskScope tasks{};
    // What the shell's notice shows.
    framework::Signal<CarnetDisk> disk{};
    std::shared_ptr<CarnetStore> store = std::make_shared<CarnetStore>();
    bool operator==(const CarnetCtx&) const = default;  // the same signals
};

// The notebook as the state file holds it at start.
struct StoredCarnet {
    Carnet carnet;
    std::optional<Carnet> base;  // what the file held: the notebook, or nothing when denied
    CarnetDisk disk = CarnetDisk::Saved;
    // A notebook given as it stands (a test's): what it holds counts as on disk.
    StoredCarnet(Carnet c = {}) : carnet(c), base(std::move(c)) {}  // NOLINT: implicit on purpose
    StoredCarnet(Carnet c, std::optional<Carnet> b, CarnetDisk d) : carnet(std::move(c)), base(std::move(b)), disk(d) {}
};

// A context over a notebook read at start.
CarnetCtx carnet_context(StoredCarnet stored, framework::TaskScope tasks = {});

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
// file is not a notebook; empty and Protected when the file may not be opened for its rights.
// The file is not touched.
StoredCarnet read_stored_carnet();
Carnet load_stored_carnet();

// What this window added to the notebook since `base`: the attempts of `now` not in `base` (as
// many times as they are more there) and its done keys not in `base`. All of `now` without a base.
Carnet added_since(const Carnet& now, const std::optional<Carnet>& base);
// `into` with the additions appended: done keys unless present, attempts at the end of their key's
// list, which is then ordered by `at` (stable). Nothing is ever dropped: two attempts with the same
// `at` are both kept.
void append_added(Carnet& into, const Carnet& added);

// Puts the notebook on disk: under the file's lock, what is on disk now (another window may have
// saved since) gets this window's additions since its last read or write, and what this window had
// written that the file no longer holds, and the result replaces the file atomically. A notebook
// that could never be read takes in the history it finds. A file that is not a notebook is moved
// aside, not lost; a file that may not be opened is left as it is.
// The lock is tried for up to lock_wait. Gives where the notebook stands; a failure is logged once
// per cause. Without a state folder at all there is nowhere to write, and that is no failure.
CarnetDisk save_carnet(const CarnetCtx& ctx, std::chrono::milliseconds lock_wait = std::chrono::milliseconds(100));
bool save_current_carnet(const CarnetCtx& ctx);
// Whether something this window did is not on disk (reading where the notebook stands tracked).
bool carnet_unsaved(const CarnetCtx& ctx);
// The last try before the window closes: true when nothing the pupil did is left off the disk.
// As a close guard, it is asked again once a later save writes the notebook.
bool carnet_may_close(const CarnetCtx& ctx);
// Starts the retry timer unless it runs or the notebook is on disk.
void keep_trying(const CarnetCtx& ctx);

// Reads that subscribe the running component, so that it renders again when the notebook changes.
std::vector<LessonAttempt> attempts_of(const framework::Signal<Carnet>& carnet, std::string_view item_key);
bool is_done(const framework::Signal<Carnet>& carnet, std::string_view item_key);
// How many of the keys are done (a key given twice counts twice).
std::size_t count_done(const framework::Signal<Carnet>& carnet, const std::vector<std::string>& item_keys);

// "{level}/{subject}/lesson/{code}"
std::string lesson_item_key(std::string_view level, std::string_view subject, std::string_view code);

// Appends the attempt under the key (and the key to the done list when mark_done and new), saves,
// and reports the attempt for the member whose notebook was last pulled, if any. True when the
// save was written; when not, one timer of the notebook's tasks tries again each second for as
// long as the window is open, until the notebook is written.
bool record_attempt(const CarnetCtx& ctx, std::string item_key, LessonAttempt attempt, bool mark_done);
// Appends each key to the done list unless there, saves as record_attempt does, and reports them
// for the synced member.
bool mark_acquired(const CarnetCtx& ctx, const std::vector<std::string>& item_keys);

// The effect that keeps the notebook in step with the current pupil: a new member is stored as
// synced and its notebook pulled.
void sync_carnet_member(const FoyerCtx& foyer, const CarnetCtx& ctx);

// A notebook pulled from the server joins this one by its attempts' times (merge_carnet), and is
// saved; the file gets it the same way, whichever windows pulled it too.
void join_pulled(const CarnetCtx& ctx, Carnet pulled);

// The server side, through the platform's api_request (which fails at once on this program).
framework::Task<void> pull_carnet(std::string member, CarnetCtx ctx);
framework::Task<void> post_carnet_attempt(std::string body);
framework::Task<void> post_carnet_acquis(std::string body);

// The report bodies: compact JSON, members in byte order of their names.
std::string attempt_report(std::string_view item_key, const LessonAttempt& attempt, bool mark_done,
                           std::string_view member);
std::string acquis_report(const std::vector<std::string>& item_keys, std::string_view member);

}  // namespace vorla
