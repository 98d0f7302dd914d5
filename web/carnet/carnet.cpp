/*
 * Holds the pupil's progress in memory and merges it into a state file that several windows may
 * share. A change edits the signal, saves, then reports to the server when a member is synced. A
 * save is a three-way merge: memory is compared with the store's `base` to find this window's
 * additions, which then join whatever the file holds by now. Copies of a context share one store,
 * and with it `base`, `pulled` and `retrying`. A failed save leaves the new work out of `base`, so
 * the timer's next save finds it again.
 */
#include "web/carnet/carnet.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <tuple>
#include <unordered_set>

#include "core/json/record.h"
#include "core/json/writer.h"
#include "framework/runtime.h"
#include "web/foyer/foyer.h"
#include "web/platform/desktop/desktop.h"
#include "web/platform/desktop/text.h"

namespace vorla::json {

template <>
struct Record<LessonAttempt> {
    static constexpr std::string_view name = "LessonAttempt";
    // The names must stay those that write_carnet spells out by hand, or saved notebooks no longer
    // read back. It leaves `seconds` out when there is none, so an attempt without that member has
    // to be readable.
    static constexpr auto fields =
        std::tuple{field("at", &LessonAttempt::at), field("errors", &LessonAttempt::errors),
                   field("total", &LessonAttempt::total), field("seconds", &LessonAttempt::seconds, true)};
};

template <>
struct Record<Carnet> {
    static constexpr std::string_view name = "Carnet";
    static constexpr auto fields = std::tuple{field("done", &Carnet::done), field("attempts", &Carnet::attempts)};
};

}  // namespace vorla::json

namespace vorla {

namespace {

// The longest 64-bit value, the minimum, takes 20 characters with its sign, so 24 bytes always
// suffice and `ec` needs no check.
void write_int(std::string& out, std::int64_t n) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, end);
}

void write_key(std::string& out, std::string_view key) {
    json::write_string(out, key);
    out.push_back(':');
}

}  // namespace

std::expected<Carnet, std::string> parse_carnet(std::string_view text) { return json::read_document<Carnet>(text); }

// Written by hand rather than from the records above, so a new field must be added in both places.
// An empty notebook gives {"done":[],"attempts":{}}. The map walks its keys in order, so equal
// notebooks give equal text.
std::string write_carnet(const Carnet& carnet) {
    std::string out = "{\"done\":[";
    for (std::size_t k = 0; k < carnet.done.size(); ++k) {
        if (k) out.push_back(',');
        json::write_string(out, carnet.done[k]);
    }
    out += "],\"attempts\":{";
    bool first_key = true;
    for (const auto& [key, list] : carnet.attempts) {
        if (!first_key) out.push_back(',');
        first_key = false;
        write_key(out, key);
        out.push_back('[');
        for (std::size_t k = 0; k < list.size(); ++k) {
            const LessonAttempt& a = list[k];
            if (k) out.push_back(',');
            out += "{\"at\":";
            json::write_string(out, a.at);
            out += ",\"errors\":";
            write_int(out, a.errors);
            out += ",\"total\":";
            write_int(out, a.total);
            if (a.seconds) {
                out += ",\"seconds\":";
                write_int(out, *a.seconds);
            }
            out.push_back('}');
        }
        out.push_back(']');
    }
    out += "}}";
    return out;
}

namespace {

// Appends each key to the done list unless it is there (a key given twice lands once).
void append_done(Carnet& into, const std::vector<std::string>& keys) {
    // The set holds its own copies, so growing `into.done` cannot disturb it, and the list keeps
    // its order with new keys at the end.
    std::unordered_set<std::string> done(into.done.begin(), into.done.end());
    for (const std::string& key : keys)
        if (done.insert(key).second) into.done.push_back(key);
}

// The times are fixed-width UTC text with the largest unit first, so comparing them as strings
// orders them in time. Attempts with equal times keep the order they had.
void order_by_at(std::vector<LessonAttempt>& list) {
    std::stable_sort(list.begin(), list.end(), [](const LessonAttempt& x, const LessonAttempt& y) { return x.at < y.at; });
}

}  // namespace

// Here `at` alone identifies an attempt, and the one already in `into` wins. With T1 (2 errors)
// local, and T1 (0 errors) and T2 pulled, the result is T1 with 2 errors, then T2. Merging the
// same notebook again therefore changes nothing.
void merge_carnet(Carnet& into, const Carnet& from) {
    append_done(into, from.done);
    for (const auto& [key, pulled] : from.attempts) {
        std::vector<LessonAttempt>& local = into.attempts[key];
        std::unordered_set<std::string> seen;
        for (const LessonAttempt& a : local) seen.insert(a.at);
        for (const LessonAttempt& a : pulled)
            if (seen.insert(a.at).second) local.push_back(a);
        if (local.size() >= 2) order_by_at(local);
    }
}

namespace {

// Attempts compare whole: two windows can record the same `at`, with other numbers or the same.
using AttemptKey = std::tuple<std::string, std::int64_t, std::int64_t, std::optional<std::int64_t>>;

// The tuple supplies the ordering that std::map needs, which LessonAttempt lacks. A field added to
// LessonAttempt must be added here too, or attempts differing in that field alone would count as
// the same.
AttemptKey attempt_key(const LessonAttempt& a) { return {a.at, a.errors, a.total, a.seconds}; }

}  // namespace

Carnet added_since(const Carnet& now, const std::optional<Carnet>& base) {
    if (!base) return now;
    Carnet added;
    const std::unordered_set<std::string> done(base->done.begin(), base->done.end());
    for (const std::string& key : now.done)
        if (!done.count(key)) added.done.push_back(key);
    for (const auto& [key, list] : now.attempts) {
        const auto was = base->attempts.find(key);
        if (was == base->attempts.end()) {
            // An empty list is no addition: keeping it would make the result differ from Carnet{},
            // which callers compare with to learn that nothing was added.
            if (!list.empty()) added.attempts[key] = list;
            continue;
        }
        // Counts rather than a set, because identical attempts may occur several times. If the
        // base holds an attempt twice and `now` three times, the first two use up the count and
        // the third is added.
        std::map<AttemptKey, std::size_t> there;
        for (const LessonAttempt& a : was->second) ++there[attempt_key(a)];
        for (const LessonAttempt& a : list) {
            auto it = there.find(attempt_key(a));
            if (it != there.end() && it->second > 0) --it->second;
            else added.attempts[key].push_back(a);
        }
    }
    return added;
}

// Attempts are not checked for duplicates, so `added` must already be a difference from
// added_since; appending the same additions twice would double them.
void append_added(Carnet& into, const Carnet& added) {
    append_done(into, added.done);
    for (const auto& [key, list] : added.attempts) {
        std::vector<LessonAttempt>& there = into.attempts[key];
        there.insert(there.end(), list.begin(), list.end());
        order_by_at(there);
    }
}

StoredCarnet read_stored_carnet() {
    const platform::StateLocation where = platform::state_file_location(kCarnetKey);
    std::optional<platform::StateError> denied;
    platform::StateSnapshot file;
    if (where.file) {
        file = platform::read_state_file(*where.file);
        if (file.denied) denied = platform::StateError{*where.file, file.error};
    } else if (where.error && platform::refused_for_rights(where.error->error)) {
        denied = where.error;
    }
    // Without a base, added_since later treats everything in memory as this window's own work, so
    // it can still join the history once the file can be read.
    if (denied) {
        platform::warn_state_failure(kCarnetKey, "the notebook cannot be opened", *denied);
        return StoredCarnet(Carnet{}, std::nullopt, CarnetDisk::Protected);
    }
    // No text or invalid UTF-8 gives an empty notebook with an empty base, marked Saved. If a file
    // is there, it stays in place until the first save deals with it.
    if (!file.text || !platform::valid_utf8(*file.text)) return {};
    auto carnet = parse_carnet(*file.text);
    return carnet ? StoredCarnet(std::move(*carnet)) : StoredCarnet{};
}

Carnet load_stored_carnet() { return read_stored_carnet().carnet; }

// The base goes into the shared store, so every copy of the returned context sees later changes to
// it. The synced member starts empty, so the first member found by sync_carnet_member triggers a
// pull.
CarnetCtx carnet_context(StoredCarnet stored, framework::TaskScope tasks) {
    CarnetCtx ctx{framework::Signal<Carnet>(std::move(stored.carnet)), framework::Signal<std::optional<std::string>>(),
                  std::move(tasks), framework::Signal<CarnetDisk>(stored.disk)};
    ctx.store->base = std::move(stored.base);
    return ctx;
}

// Works in three steps: find this window's additions, merge them into the file inside the update
// callback, then move `base` forward if that succeeded. The notebook is read with peek, so calling
// this from a render or an effect does not subscribe it to the notebook.
CarnetDisk save_carnet(const CarnetCtx& ctx, std::chrono::milliseconds lock_wait) {
    const platform::StateLocation where = platform::state_file_location(kCarnetKey);
    CarnetDisk disk = CarnetDisk::Saved;
    if (where.error) {
        platform::warn_state_failure(kCarnetKey, "the notebook's folder cannot be made", *where.error);
        disk = platform::refused_for_rights(where.error->error) ? CarnetDisk::Protected : CarnetDisk::Unsaved;
    } else if (where.file) {
        CarnetStore& store = *ctx.store;
        const Carnet memory = ctx.carnet.peek();
        // This window's own since what it last had on disk; the notebooks pulled from the server
        // join by their times instead, as a pull joins them.
        Carnet added = added_since(memory, store.base);
        // Pulled attempts are in memory but not in `base`, so they would pass for this window's
        // work. Having recorded A and pulled P, the window adds just A here, and P goes through
        // merge_carnet below. Were P appended, a file in which another window had already saved P
        // would hold it twice.
        for (const Carnet& pulled : store.pulled) added = added_since(added, pulled);
        std::optional<Carnet> read;  // the notebook on disk
        std::optional<Carnet> next;  // what the file is given (the write may still fail)
        const platform::StateUpdate update = platform::update_state_file(
            *where.file,
            [&](const platform::StateSnapshot& now) -> std::optional<platform::StateWrite> {
                if (now.text && platform::valid_utf8(*now.text))
                    if (auto parsed = parse_carnet(*now.text)) read = std::move(*parsed);
                if (!read) {
                    // Nothing there, or something that is no notebook (kept aside): this window's
                    // whole notebook is all there is.
                    next = memory;
                    // The flag is true when a file is there but holds no notebook, so that it is
                    // set aside instead of being overwritten; with no file there is nothing to
                    // keep.
                    return platform::StateWrite{write_carnet(*next), now.exists};
                }
                // What this window had put on disk and the file no longer holds (removed, set aside
                // by another window, an older copy put back) goes back too.
                const Carnet lost = store.base ? added_since(*store.base, *read) : Carnet{};
                next = *read;
                // Nothing to write still counts as success: `next` is already set, so the branch
                // after the update moves `base` forward and the state becomes Saved.
                if (added == Carnet{} && lost == Carnet{} && store.pulled.empty()) return std::nullopt;
                append_added(*next, lost);
                append_added(*next, added);
                // Pulled notebooks come last, so that an attempt of this window wins over a pulled
                // one with the same `at`, as it did when the pull joined the memory. Merged first,
                // both would end up in the file.
                for (const Carnet& pulled : store.pulled) merge_carnet(*next, pulled);
                return platform::StateWrite{write_carnet(*next), false};
            },
            lock_wait);
        if (!store.base && read) {
            // The history is read at last: the screens show it whole (what the file is given, this
            // window's work joined to it), whether it could be written or not.
            store.base = std::move(*read);
            // Must come before `base` is taken from the signal below. A base lacking the history
            // just read, while memory holds it, would make the next save append that history
            // again.
            if (*next != memory) ctx.carnet.set(*next);
        }
        if (update.error) {
            platform::warn_state_failure(
                kCarnetKey, update.denied ? "the notebook cannot be opened" : "the notebook cannot be written", *update.error);
            disk = update.denied ? CarnetDisk::Protected : CarnetDisk::Unsaved;
        } else if (next) {
            // All this window shows is on disk now, beside what other windows saved.
            platform::state_file_written(kCarnetKey);
            // Takes the memory and not `next`, which may hold attempts from other windows that
            // this one has not shown. `base` records this window's share of the file.
            store.base = ctx.carnet.peek();
            store.pulled.clear();
        }
    }
    // Set on a change alone, so repeated failures of the same kind do not wake the readers of the
    // signal every second.
    if (ctx.disk.peek() != disk) ctx.disk.set(disk);
    return disk;
}

// The value read is dropped; the tracked read makes the caller run again when the notebook
// changes, which save_carnet's own peek would not do.
bool save_current_carnet(const CarnetCtx& ctx) {
    (void)ctx.carnet.read();
    return save_carnet(ctx) == CarnetDisk::Saved;
}

// A failed state alone is not enough: if the file is Protected but nothing was recorded, the
// difference from an absent base is empty and the answer is false.
bool carnet_unsaved(const CarnetCtx& ctx) {
    // Tracked: whoever asks learns when a save has written it all.
    if (ctx.disk.read() == CarnetDisk::Saved) return false;
    return added_since(ctx.carnet.peek(), ctx.store->base) != Carnet{};
}

// Waits up to 500 ms for the lock instead of the usual 100, as no later tick may follow. The save
// comes first, so the question is put to the updated state and base.
bool carnet_may_close(const CarnetCtx& ctx) {
    if (ctx.disk.peek() != CarnetDisk::Saved) save_carnet(ctx, std::chrono::milliseconds(500));
    return !carnet_unsaved(ctx);
}

namespace {

// One timer for the whole window, however many saves failed: it ends once the notebook is on
// disk, and the next failure starts it again.
framework::Task<void> retry_until_written(CarnetCtx ctx) {
    // The destructor clears the flag however the coroutine ends, including when its frame is
    // destroyed mid-wait; a flag left set would keep keep_trying from ever starting another timer.
    // It holds its own handle on the store.
    struct Running {
        std::shared_ptr<CarnetStore> store;
        ~Running() { store->retrying = false; }
    } running{ctx.store};
    ctx.store->retrying = true;
    while (ctx.disk.peek() != CarnetDisk::Saved) {
        // Sleeps before saving, because the timer starts after a save has just failed.
        co_await platform::sleep_ms(1000);
        // Another window holding the lock lets go within milliseconds: the next tick comes soon.
        save_carnet(ctx, std::chrono::milliseconds(0));
    }
}

// The result tells of this first try alone; a later success of the timer shows through the `disk`
// signal.
bool save_or_try_again(const CarnetCtx& ctx) {
    if (save_carnet(ctx) == CarnetDisk::Saved) return true;
    keep_trying(ctx);
    return false;
}

}  // namespace

void keep_trying(const CarnetCtx& ctx) {
    if (!ctx.store->retrying && ctx.disk.peek() != CarnetDisk::Saved) ctx.tasks.spawn(retry_until_written(ctx));
}

// Returns a copy, which stays valid when the notebook changes, and an empty list for an item never
// attempted.
std::vector<LessonAttempt> attempts_of(const framework::Signal<Carnet>& carnet, std::string_view item_key) {
    const Carnet& c = carnet.read();
    auto it = c.attempts.find(std::string(item_key));
    return it == c.attempts.end() ? std::vector<LessonAttempt>{} : it->second;
}

bool is_done(const framework::Signal<Carnet>& carnet, std::string_view item_key) {
    const Carnet& c = carnet.read();
    return std::find(c.done.begin(), c.done.end(), item_key) != c.done.end();
}

// Each key is searched through the whole done list. With "a" done, the keys a, a, b give 2.
std::size_t count_done(const framework::Signal<Carnet>& carnet, const std::vector<std::string>& item_keys) {
    const Carnet& c = carnet.read();
    std::size_t n = 0;
    for (const std::string& key : item_keys)
        if (std::find(c.done.begin(), c.done.end(), key) != c.done.end()) ++n;
    return n;
}

std::string lesson_item_key(std::string_view level, std::string_view subject, std::string_view code) {
    std::string key;
    // The 9 covers the fixed characters: one slash, then the eight of "/lesson/". For "cm1",
    // "maths" and "N1" that makes 3 + 5 + 2 + 9 = 19, the length of "cm1/maths/lesson/N1".
    key.reserve(level.size() + subject.size() + code.size() + 9);
    key.append(level).append("/").append(subject).append("/lesson/").append(code);
    return key;
}

// The attempt's `at` is not sent. Unlike in the state file, absent seconds are written as null, so
// the body always has the same six members.
std::string attempt_report(std::string_view item_key, const LessonAttempt& attempt, bool mark_done,
                           std::string_view member) {
    std::string out = "{\"errors\":";
    write_int(out, attempt.errors);
    out += ",\"itemKey\":";
    json::write_string(out, item_key);
    out += mark_done ? ",\"markDone\":true" : ",\"markDone\":false";
    out += ",\"membre\":";
    json::write_string(out, member);
    out += ",\"seconds\":";
    if (attempt.seconds) write_int(out, *attempt.seconds);
    else out += "null";
    out += ",\"total\":";
    write_int(out, attempt.total);
    out.push_back('}');
    return out;
}

std::string acquis_report(const std::vector<std::string>& item_keys, std::string_view member) {
    std::string out = "{\"itemKeys\":[";
    for (std::size_t k = 0; k < item_keys.size(); ++k) {
        if (k) out.push_back(',');
        json::write_string(out, item_keys[k]);
    }
    out += "],\"membre\":";
    json::write_string(out, member);
    out.push_back('}');
    return out;
}

// Changes memory, saves, then reports. The report is sent even if the save failed, and nothing is
// sent without a synced member.
bool record_attempt(const CarnetCtx& ctx, std::string item_key, LessonAttempt attempt, bool mark_done) {
    // Captured by value: a write made while a render runs is applied after it.
    ctx.carnet.with_mut([item_key, attempt, mark_done](Carnet& c) {
        // Goes at the end without sorting, so the list stays oldest first as long as the caller
        // gives a time no earlier than the last one's.
        c.attempts[item_key].push_back(attempt);
        if (mark_done && std::find(c.done.begin(), c.done.end(), item_key) == c.done.end())
            c.done.push_back(item_key);
    });
    const bool saved = save_or_try_again(ctx);
    if (const auto& member = ctx.synced_member.peek())
        ctx.tasks.spawn(post_carnet_attempt(attempt_report(item_key, attempt, mark_done, *member)));
    return saved;
}

// A key given twice is added once, since each search sees the keys just appended. The report names
// all the keys given, even those already done; an empty list is still saved but not reported.
bool mark_acquired(const CarnetCtx& ctx, const std::vector<std::string>& item_keys) {
    ctx.carnet.with_mut([item_keys](Carnet& c) {
        for (const std::string& key : item_keys)
            if (std::find(c.done.begin(), c.done.end(), key) == c.done.end()) c.done.push_back(key);
    });
    const bool saved = save_or_try_again(ctx);
    if (const auto& member = ctx.synced_member.peek(); member && !item_keys.empty())
        ctx.tasks.spawn(post_carnet_acquis(acquis_report(item_keys, *member)));
    return saved;
}

void sync_carnet_member(const FoyerCtx& foyer, const CarnetCtx& ctx) {
    std::optional<std::string> member = current_member(foyer);
    // Read with peek because this effect sets the same signal below: a tracked read would make it
    // trigger itself.
    if (member == ctx.synced_member.peek()) return;
    // Set before the pull starts, so another run for the same member returns early instead of
    // pulling twice. With no current member the empty value is stored, which also stops the
    // reports.
    ctx.synced_member.set(member);
    if (member) ctx.tasks.spawn(pull_carnet(*member, ctx));
}

void join_pulled(const CarnetCtx& ctx, Carnet pulled) {
    ctx.carnet.with_mut([p = pulled](Carnet& c) { merge_carnet(c, p); });
    // Must precede the save, which needs the list to tell pulled attempts from this window's own.
    // The list is kept until a save succeeds, so a failed one loses nothing.
    ctx.store->pulled.push_back(std::move(pulled));
    save_or_try_again(ctx);
}

// Member and context are taken by value because the coroutine outlives the call that spawned it. A
// failed request or an unreadable reply leaves the notebook as it was.
framework::Task<void> pull_carnet(std::string member, CarnetCtx ctx) {
    platform::ApiResult reply = co_await platform::api_request("/api/carnet?membre=" + query_value(member), std::nullopt);
    if (!reply) co_return;
    auto pulled = parse_carnet(*reply);
    if (!pulled) co_return;
    join_pulled(ctx, std::move(*pulled));
}

// The outcome is dropped: a failed report is not repeated and does not affect the notebook,
// already changed and saved separately.
framework::Task<void> post_carnet_attempt(std::string body) {
    (void)co_await platform::api_request("/api/carnet", std::move(body));
}

framework::Task<void> post_carnet_acquis(std::string body) {
    (void)co_await platform::api_request("/api/carnet/acquis", std::move(body));
}

}  // namespace vorla
