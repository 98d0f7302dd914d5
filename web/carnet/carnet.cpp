#include "web/carnet/carnet.h"

#include <algorithm>
#include <charconv>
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

void merge_carnet(Carnet& into, const Carnet& from) {
    std::unordered_set<std::string> done(into.done.begin(), into.done.end());
    for (const std::string& key : from.done)
        if (done.insert(key).second) into.done.push_back(key);
    for (const auto& [key, pulled] : from.attempts) {
        std::vector<LessonAttempt>& local = into.attempts[key];
        std::unordered_set<std::string> seen;
        for (const LessonAttempt& a : local) seen.insert(a.at);
        for (const LessonAttempt& a : pulled)
            if (seen.insert(a.at).second) local.push_back(a);
        if (local.size() >= 2)
            std::stable_sort(local.begin(), local.end(),
                             [](const LessonAttempt& x, const LessonAttempt& y) { return x.at < y.at; });
    }
}

Carnet load_stored_carnet() {
    auto path = platform::state_file_path(kCarnetKey);
    if (!path) return {};
    platform::StateSnapshot file = platform::read_state_file(*path);
    if (!file.text || !platform::valid_utf8(*file.text)) return {};
    auto carnet = parse_carnet(*file.text);
    return carnet ? std::move(*carnet) : Carnet{};
}

bool save_carnet(const Carnet& carnet) {
    auto path = platform::state_file_path(kCarnetKey);
    if (!path) return true;
    return platform::update_state_file(*path, [&](const platform::StateSnapshot& now) -> std::optional<platform::StateWrite> {
        Carnet merged = carnet;
        bool readable = !now.exists;
        if (now.exists && now.text && platform::valid_utf8(*now.text)) {
            if (auto stored = parse_carnet(*now.text)) {
                merge_carnet(merged, *stored);
                readable = true;
            }
        }
        return platform::StateWrite{write_carnet(merged), !readable};
    });
}

bool save_current_carnet(const framework::Signal<Carnet>& carnet) { return save_carnet(carnet.read()); }

namespace {

// What is recorded lives only in memory until a save is written: one that found the lock held by
// another window, or the disk full, is tried again, so it reaches the disk with no further record.
framework::Task<void> save_until_written(framework::Signal<Carnet> carnet) {
    for (int tries = 0; tries < 600; ++tries) {
        co_await platform::sleep_ms(1000);
        if (save_carnet(carnet.peek())) co_return;
    }
}

bool save_or_try_again(const CarnetCtx& ctx) {
    if (save_current_carnet(ctx.carnet)) return true;
    ctx.tasks.spawn(save_until_written(ctx.carnet));
    return false;
}

}  // namespace

std::vector<LessonAttempt> attempts_of(const framework::Signal<Carnet>& carnet, std::string_view item_key) {
    const Carnet& c = carnet.read();
    auto it = c.attempts.find(std::string(item_key));
    return it == c.attempts.end() ? std::vector<LessonAttempt>{} : it->second;
}

bool is_done(const framework::Signal<Carnet>& carnet, std::string_view item_key) {
    const Carnet& c = carnet.read();
    return std::find(c.done.begin(), c.done.end(), item_key) != c.done.end();
}

std::size_t count_done(const framework::Signal<Carnet>& carnet, const std::vector<std::string>& item_keys) {
    const Carnet& c = carnet.read();
    std::size_t n = 0;
    for (const std::string& key : item_keys)
        if (std::find(c.done.begin(), c.done.end(), key) != c.done.end()) ++n;
    return n;
}

std::string lesson_item_key(std::string_view level, std::string_view subject, std::string_view code) {
    std::string key;
    key.reserve(level.size() + subject.size() + code.size() + 9);
    key.append(level).append("/").append(subject).append("/lesson/").append(code);
    return key;
}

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

bool record_attempt(const CarnetCtx& ctx, std::string item_key, LessonAttempt attempt, bool mark_done) {
    // Captured by value: a write made while a render runs is applied after it.
    ctx.carnet.with_mut([item_key, attempt, mark_done](Carnet& c) {
        c.attempts[item_key].push_back(attempt);
        if (mark_done && std::find(c.done.begin(), c.done.end(), item_key) == c.done.end())
            c.done.push_back(item_key);
    });
    const bool saved = save_or_try_again(ctx);
    if (const auto& member = ctx.synced_member.peek())
        ctx.tasks.spawn(post_carnet_attempt(attempt_report(item_key, attempt, mark_done, *member)));
    return saved;
}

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
    if (member == ctx.synced_member.peek()) return;
    ctx.synced_member.set(member);
    if (member) ctx.tasks.spawn(pull_carnet(*member, ctx.carnet));
}

framework::Task<void> pull_carnet(std::string member, framework::Signal<Carnet> carnet) {
    platform::ApiResult reply = co_await platform::api_request("/api/carnet?membre=" + query_value(member), std::nullopt);
    if (!reply) co_return;
    auto pulled = parse_carnet(*reply);
    if (!pulled) co_return;
    carnet.with_mut([p = std::move(*pulled)](Carnet& c) { merge_carnet(c, p); });
    save_carnet(carnet.peek());
}

framework::Task<void> post_carnet_attempt(std::string body) {
    (void)co_await platform::api_request("/api/carnet", std::move(body));
}

framework::Task<void> post_carnet_acquis(std::string body) {
    (void)co_await platform::api_request("/api/carnet/acquis", std::move(body));
}

}  // namespace vorla
