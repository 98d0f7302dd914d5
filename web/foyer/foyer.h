#pragma once

// The household: its pupils, the selected pupil (state file vorla.eleve.v1), its schools with the
// enrolments of its pupils, and the address of its web space. On this desktop program the pupil
// list has no source, so it becomes unavailable at once and no pupil is ever current.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "framework/signal.h"
#include "framework/task.h"

namespace vorla {

struct Eleve {
    std::string id;
    std::string first_name;                // "firstName"
    std::optional<std::string> birth_date;  // "birthDate"
    std::optional<std::string> user_id;     // "userId"
    bool operator==(const Eleve&) const = default;
};

struct ElevesDoc {
    std::vector<Eleve> eleves;
    bool operator==(const ElevesDoc&) const = default;
};

struct Enseignant {
    std::string label;
    std::string name;
    bool operator==(const Enseignant&) const = default;
};

struct Etablissement {
    std::string stage;
    std::optional<std::string> name;
    std::optional<std::string> image_url;  // "imageUrl"
    std::optional<std::string> address;
    std::vector<Enseignant> teachers;
    std::string id;
    bool operator==(const Etablissement&) const = default;
};

struct Inscription {
    std::string level;
    std::string school_id;  // "schoolId"
    bool operator==(const Inscription&) const = default;
};

struct EtablissementsDoc {
    std::vector<Etablissement> etablissements;
    std::vector<Inscription> inscriptions;
    std::optional<std::string> foyer_url;  // "foyerUrl"
    bool operator==(const EtablissementsDoc&) const = default;
};

struct PupilsState {
    struct Loading {
        bool operator==(const Loading&) const = default;
    };
    struct Unavailable {
        bool operator==(const Unavailable&) const = default;
    };
    struct Ready {
        std::vector<Eleve> eleves;
        bool operator==(const Ready&) const = default;
    };
    std::variant<Loading, Unavailable, Ready> value;
    // The list when ready, else null.
    const std::vector<Eleve>* ready() const {
        const Ready* r = std::get_if<Ready>(&value);
        return r ? &r->eleves : nullptr;
    }
    bool operator==(const PupilsState&) const = default;
};

struct FoyerCtx {
    framework::Signal<PupilsState> pupils;
    framework::Signal<std::optional<std::string>> selected;
    framework::Signal<std::vector<Etablissement>> schools;
    framework::Signal<std::vector<Inscription>> enrolments;
    framework::Signal<std::optional<std::string>> household_url;
    bool operator==(const FoyerCtx&) const = default;  // the same signals
};

// Storage key of the selected pupil's state file.
inline constexpr std::string_view kEleveKey = "vorla.eleve.v1";

// The readers of the server's documents (one value, nothing but white space after it).
std::expected<ElevesDoc, std::string> read_eleves(std::string_view text);
std::expected<EtablissementsDoc, std::string> read_etablissements(std::string_view text);

// The stored pupil id: the file's text as one JSON string with only white space around it.
std::optional<std::string> read_selected_pupil(std::string_view text);
// Creates, provides and returns FoyerCtx, and starts the household tasks (first render only;
// later renders return what the first one created). Called by the root component's render.
FoyerCtx provide_foyer();

framework::Task<void> load_pupils(FoyerCtx ctx);
framework::Task<void> load_schools(FoyerCtx ctx);
// The shared household code's handling of a pupil list reply (never obtained on this program).
void apply_pupil_list(const FoyerCtx& ctx, std::optional<std::string_view> reply);

// Tracked reads.
std::optional<std::string> current_member(const FoyerCtx& ctx);
std::vector<Eleve> household_pupils(const FoyerCtx& ctx);
std::optional<Etablissement> school_for_stage(const FoyerCtx& ctx, std::string_view stage,
                                              const std::vector<std::string>& level_keys);
std::optional<std::string> household_space_link(const FoyerCtx& ctx);

void select_pupil(const FoyerCtx& ctx, std::string id);

// A text percent-encoded as a URL query value: every byte but ASCII letters, digits and "-._~".
std::string query_value(std::string_view text);

}  // namespace vorla
