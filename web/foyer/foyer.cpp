/*
 * Keeps the household's state in five signals shared through FoyerCtx. provide_foyer creates them,
 * takes the selected pupil from the state file and starts the two loading tasks. The schools are
 * requested once the pupil list is ready, and their reply fills three signals at once. The query
 * functions at the end read those signals and return copies, and select_pupil writes the choice to
 * both the file and the signal.
 */
#include "web/foyer/foyer.h"

#include <algorithm>
#include <ranges>

#include "core/json/record.h"
#include "core/json/writer.h"
#include "framework/runtime.h"
#include "web/platform/desktop/desktop.h"
#include "web/platform/desktop/text.h"

namespace vorla::json {

template <>
struct Record<Eleve> {
    static constexpr std::string_view name = "Eleve";
    static constexpr auto fields = std::tuple{field("id", &Eleve::id), field("firstName", &Eleve::first_name),
                                              field("birthDate", &Eleve::birth_date), field("userId", &Eleve::user_id)};
};

template <>
struct Record<ElevesDoc> {
    static constexpr std::string_view name = "ElevesDoc";
    static constexpr auto fields = std::tuple{field("eleves", &ElevesDoc::eleves)};
};

template <>
struct Record<Enseignant> {
    static constexpr std::string_view name = "Enseignant";
    static constexpr auto fields = std::tuple{field("label", &Enseignant::label), field("name", &Enseignant::name)};
};

template <>
struct Record<Etablissement> {
    static constexpr std::string_view name = "Etablissement";
    static constexpr auto fields =
        std::tuple{field("stage", &Etablissement::stage),       field("name", &Etablissement::name),
                   field("imageUrl", &Etablissement::image_url), field("address", &Etablissement::address),
                   field("teachers", &Etablissement::teachers),  field("id", &Etablissement::id)};
};

template <>
struct Record<Inscription> {
    static constexpr std::string_view name = "Inscription";
    static constexpr auto fields =
        std::tuple{field("level", &Inscription::level), field("schoolId", &Inscription::school_id)};
};

template <>
struct Record<EtablissementsDoc> {
    static constexpr std::string_view name = "EtablissementsDoc";
    static constexpr auto fields = std::tuple{field("etablissements", &EtablissementsDoc::etablissements),
                                              field("inscriptions", &EtablissementsDoc::inscriptions),
                                              field("foyerUrl", &EtablissementsDoc::foyer_url)};
};

}  // namespace vorla::json

namespace vorla {

namespace {

// A file that exists but is not one JSON string is moved aside rather than replaced.
bool holds_pupil_id(const platform::StateSnapshot& file) {
    // A missing file counts as fine, since there is nothing to move aside. One that exists but has
    // no readable text, is not UTF-8 or is not a single JSON string gives false.
    return !file.exists || (file.text && platform::valid_utf8(*file.text) && read_selected_pupil(*file.text));
}

// Gives the selection its starting value. No path, no readable text or a malformed file all mean
// that no pupil is selected, without an error.
std::optional<std::string> stored_pupil() {
    auto path = platform::state_file_path(kEleveKey);
    if (!path) return std::nullopt;
    platform::StateSnapshot file = platform::read_state_file(*path);
    if (!file.text) return std::nullopt;
    return read_selected_pupil(*file.text);
}

// use_resource wants a value; the schools run has none of its own.
framework::Task<bool> schools_run(FoyerCtx ctx) {
    co_await load_schools(std::move(ctx));
    co_return true;
}

}  // namespace

std::expected<ElevesDoc, std::string> read_eleves(std::string_view text) { return json::read_document<ElevesDoc>(text); }

std::expected<EtablissementsDoc, std::string> read_etablissements(std::string_view text) {
    return json::read_document<EtablissementsDoc>(text);
}

std::optional<std::string> read_selected_pupil(std::string_view text) {
    json::Reader r(text);
    try {
        std::string id = json::read_json_string(r);
        // Rejects anything but white space after the string, so "p1" in quotes followed by a stray
        // x gives no id instead of p1.
        r.finish();
        return id;
    } catch (json::ReadError&) {
        return std::nullopt;
    }
}

FoyerCtx provide_foyer() {
    using framework::use_signal;
    // The pupils start as Loading, the variant's first alternative, which keeps load_schools from
    // sending a request until a list is ready.
    FoyerCtx ctx{
        .pupils = use_signal(PupilsState{}),
        .selected = framework::use_signal_with(stored_pupil),
        .schools = use_signal(std::vector<Etablissement>{}),
        .enrolments = use_signal(std::vector<Inscription>{}),
        .household_url = use_signal(std::optional<std::string>{}),
    };
    framework::provide_context(ctx);
    // Copying ctx into the lambdas copies handles to the same signals, so what the tasks set is
    // seen through the context provided above.
    framework::use_spawn([ctx] { return load_pupils(ctx); });
    framework::use_resource([ctx] { return schools_run(ctx); });
    return ctx;
}

framework::Task<void> load_pupils(FoyerCtx ctx) {
    // This program has no source for the pupil list.
    ctx.pupils.set(PupilsState{PupilsState::Unavailable{}});
    co_return;
}

// A reply that is absent and one that can't be parsed both end as Unavailable. Otherwise a pupil
// may be preselected: the first with a user id, or the sole pupil of the list. Two pupils of whom
// the second has a user id select the second; two without one select nobody.
void apply_pupil_list(const FoyerCtx& ctx, std::optional<std::string_view> reply) {
    std::optional<ElevesDoc> doc;
    if (reply)
        if (auto read = read_eleves(*reply)) doc = std::move(*read);
    if (!doc) {
        ctx.pupils.set(PupilsState{PupilsState::Unavailable{}});
        return;
    }
    const std::vector<Eleve>& list = doc->eleves;
    const Eleve* chosen = nullptr;
    auto with_user = std::find_if(list.begin(), list.end(), [](const Eleve& e) { return e.user_id.has_value(); });
    if (with_user != list.end()) chosen = &*with_user;
    else if (list.size() == 1) chosen = &list.front();
    // A pupil already selected, for example from the state file, is kept.
    if (chosen && !ctx.selected.peek()) ctx.selected.set(chosen->id);
    // Must come last: chosen points into this list, and its id has to be copied out before the
    // list is moved away.
    ctx.pupils.set(PupilsState{PupilsState::Ready{std::move(doc->eleves)}});
}

framework::Task<void> load_schools(FoyerCtx ctx) {
    // Both signals are read before the early return and before the await, so each run tracks both,
    // even one that stops because the list isn't ready.
    const bool ready = ctx.pupils.read().ready() != nullptr;
    const std::optional<std::string> selected = ctx.selected.read();
    if (!ready) co_return;
    // The id is encoded because it may hold characters with a meaning in a URL: "a&b" becomes
    // membre=a%26b and stays one parameter.
    std::string path = selected ? "/api/etablissements?membre=" + query_value(*selected) : "/api/etablissements";
    platform::ApiResult reply = co_await platform::api_request(std::move(path), std::nullopt);
    // A failed request or an unreadable reply leaves the three signals as they were.
    if (!reply) co_return;
    auto doc = read_etablissements(*reply);
    if (!doc) co_return;
    ctx.schools.set(std::move(doc->etablissements));
    ctx.enrolments.set(std::move(doc->inscriptions));
    ctx.household_url.set(std::move(doc->foyer_url));
}

// Gives nothing until the list is ready, even when an id was restored from the file.
std::optional<std::string> current_member(const FoyerCtx& ctx) {
    if (ctx.pupils.read().ready() == nullptr) return std::nullopt;
    return ctx.selected.read();
}

// An empty result can mean still loading, unavailable or a household without pupils; callers who
// must tell these apart need ctx.pupils.
std::vector<Eleve> household_pupils(const FoyerCtx& ctx) {
    const std::vector<Eleve>* list = ctx.pupils.read().ready();
    return list ? *list : std::vector<Eleve>{};
}

// Tries the level keys from last to first, and the first one with an enrolment decides. With keys
// "a", "b" and enrolments for both, the school of "b" is returned. If no key has an enrolment, or
// the deciding one names an unknown school, the first school of the stage is taken, and failing
// that nothing.
std::optional<Etablissement> school_for_stage(const FoyerCtx& ctx, std::string_view stage,
                                              const std::vector<std::string>& level_keys) {
    const std::vector<Etablissement>& schools = ctx.schools.read();
    const std::vector<Inscription>& enrolments = ctx.enrolments.read();
    for (const std::string& key : level_keys | std::views::reverse) {
        auto enrolment =
            std::find_if(enrolments.begin(), enrolments.end(), [&](const Inscription& i) { return i.level == key; });
        if (enrolment == enrolments.end()) continue;
        auto school = std::find_if(schools.begin(), schools.end(),
                                   [&](const Etablissement& s) { return s.id == enrolment->school_id; });
        if (school != schools.end()) return *school;
        break;  // the enrolment's school is missing: other keys are not tried
    }
    auto by_stage =
        std::find_if(schools.begin(), schools.end(), [&](const Etablissement& s) { return s.stage == stage; });
    if (by_stage != schools.end()) return *by_stage;
    return std::nullopt;
}

std::optional<std::string> household_space_link(const FoyerCtx& ctx) {
    const std::optional<std::string>& url = ctx.household_url.read();
    if (!url) return std::nullopt;
    return *url + "/fr";
}

// The signal is set even when there is no state file path, so the choice then still holds for this
// session.
void select_pupil(const FoyerCtx& ctx, std::string id) {
    if (auto path = platform::state_file_path(kEleveKey)) {
        std::string text;
        // Written as a JSON string, quotes and escapes included, because read_selected_pupil
        // accepts no other form.
        json::write_string(text, id);
        // The callback judges the snapshot it is handed at update time, not one read earlier. The
        // second value is true when the existing content is not a pupil id.
        platform::update_state_file(*path, [&](const platform::StateSnapshot& now) {
            return std::optional<platform::StateWrite>(platform::StateWrite{text, !holds_pupil_id(now)});
        });
    }
    ctx.selected.set(std::move(id));
}

std::string query_value(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // Without the cast, a byte above 127 could be negative where char is signed, and the shift
        // below would index outside the hex table.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out.push_back(ch);
        } else {
            // Works byte by byte, high half first: é in UTF-8 is the bytes C3 A9 and comes out as
            // %C3%A9.
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

}  // namespace vorla
