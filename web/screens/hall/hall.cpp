// The hall: its gate (the curriculum view), its page with the chosen school, the school's card and
// its classes, and the pupil banner.

#include "web/screens/hall/hall.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/runtime.h"
#include "web/foyer/foyer.h"
#include "web/platform/desktop/text.h"
#include "web/route/route.h"
#include "web/screens/screen.h"
#include "web/ui/widgets.h"

namespace vorla {

using framework::Node;
using framework::Signal;

namespace {

// The document is held by shared pointer, so the defaulted comparison looks at which document it
// is, not at its contents. The pointer also keeps the levels alive while the page works with
// addresses into them.
struct HallPageProps {
    std::shared_ptr<const CurriculumDoc> doc;
    bool operator==(const HallPageProps&) const = default;
};

// The catalogue record of the id, or the first one for an id that none has.
const SchoolRecord& shown_school(std::string_view id) {
    // The reference returned points into the constexpr catalogue, which lives as long as the
    // program, so callers may keep it without copying the record.
    for (const SchoolRecord& r : kSchools)
        if (r.id == id) return r;
    // The fallback is "primaire", the first entry, so the page has a record to show whatever id it
    // is given. Reordering kSchools would change this default.
    return kSchools[0];
}

std::string str(std::string_view s) { return std::string(s); }

// A text kept only when it has something besides white space, trimmed or as it stands.
std::optional<std::string> trimmed(const std::optional<std::string>& text) {
    // Absent text and text made only of white space both come back as nullopt, so callers test one
    // condition before showing a line.
    if (!text) return std::nullopt;
    const std::string_view t = platform::trim_white(*text);
    if (t.empty()) return std::nullopt;
    // The view points into the caller's string, so the result is copied into a string of its own.
    return std::string(t);
}

// ---- Handlers ------------------------------------------------------------------------------------

void select_school(const Signal<std::string>& selected, const std::string& id) { selected.set(id); }

// From what the pupil saw: a second click sent before the page showed the first one's change
// does not undo it.
void toggle_pupil_chooser(const Signal<bool>& open, bool shown) { open.set(!shown); }

// The chooser closes after any choice, including that of the pupil who is already current.
void choose_pupil(const FoyerCtx& foyer, const Signal<bool>& open, const std::string& id) {
    select_pupil(foyer, id);
    open.set(false);
}

// ---- The page ------------------------------------------------------------------------------------

Node figure(std::string value, std::string label) {
    using namespace framework;
    return div({.cls = "flex flex-col gap-1"}, p({.cls = "font-bold font-heading text-2xl text-or"}, std::move(value)),
               p({.cls = "text-[11px] text-white/60 uppercase tracking-wider"}, std::move(label)));
}

// What the household knows of the shown school, and whether to ask the parent to name it.
struct HouseholdSchool {
    // Each of these stays absent when the household has given nothing usable, and school_card then
    // falls back to the catalogue or leaves the line out.
    std::optional<std::string> name, picture, address;
    std::vector<Enseignant> teachers;
    bool notice = false;
};

// Looks up the household's school by the stage and the keys of its classes, then keeps the fields
// that hold something. The result owns its strings, so it does not depend on the looked-up record.
HouseholdSchool household_school(const FoyerCtx& foyer, std::string_view stage, const std::vector<std::string>& keys) {
    HouseholdSchool out;
    const std::optional<Etablissement> school = school_for_stage(foyer, stage, keys);
    if (!school) {
        // Without a matching school the other fields stay empty. The notice is asked for only when
        // there is a current member: a visitor with no known pupil sees the plain catalogue card
        // and no request to fill anything in.
        out.notice = current_member(foyer).has_value();
        return out;
    }
    out.name = trimmed(school->name);
    // An empty address counts as no picture, so the card leaves the image out instead of rendering
    // one with an empty source.
    if (school->image_url && !school->image_url->empty()) out.picture = school->image_url;
    out.address = trimmed(school->address);
    out.teachers = school->teachers;
    return out;
}

// A plain function called during HallPage's render, not a component: it uses no hooks and gets
// every figure already computed. The space link matters only when the household's notice is set.
Node school_card(const SchoolRecord& record, const HouseholdSchool& household, std::size_t classes,
                 std::uint64_t missions, const std::optional<std::string>& space) {
    using namespace framework;
    std::vector<Node> body;
    // A name given by the household takes over the heading, and the catalogue title moves to the
    // line below, as in "Collège · Le temps des disciplines". Without one, the title is the
    // heading and the subtitle stands alone, so the title is not shown twice.
    body.push_back(h2({.cls = "font-bold font-heading text-3xl leading-tight sm:text-4xl"},
                      household.name ? *household.name : str(record.title)));
    body.push_back(p({.cls = "font-medium text-or text-sm"},
                     household.name ? str(record.title) + " · " + str(record.subtitle) : str(record.subtitle)));
    if (!household.teachers.empty()) {
        std::vector<Node> chips;
        // A teacher whose label is blank is shown by name alone, which avoids a chip that starts
        // with a dangling dash.
        for (const Enseignant& t : household.teachers)
            chips.push_back(span({.cls = "rounded-full bg-white/10 px-3 py-1 text-white/90 text-xs"},
                                 platform::trim_white(t.label).empty() ? t.name : t.label + " — " + t.name));
        body.push_back(element("div", {.cls = "flex flex-wrap gap-2"}, std::move(chips)));
    }
    body.push_back(p({.cls = "text-sm text-white/80 leading-relaxed"}, str(record.description)));
    // A school that is not available has no counts to show: "superieure" reads "Bac +" over
    // "filières", "—" over "matières" and "Bientôt" over "missions", where the others show their
    // number of classes and missions.
    body.push_back(div({.cls = "grid grid-cols-3 gap-4 border-white/10 border-t pt-4"},
                       figure(str(record.class_range),
                              record.available ? std::to_string(classes) + " classes" : std::string("filières")),
                       figure(str(record.subject_count), "matières"),
                       figure(record.available ? std::to_string(missions) : std::string("Bientôt"), "missions")));
    if (household.address) body.push_back(p({.cls = "text-white/50 text-xs"}, *household.address));
    // The explanation stands without the link when no space address was obtained, so the notice
    // still tells the parent where to go.
    if (household.notice) {
        std::vector<Node> notice;
        notice.push_back(p({}, "Cette école n'a pas encore de nom ici — le sien, sa photo, ses professeurs se "
                               "renseignent dans votre espace, sur la fiche de votre enfant."));
        if (space)
            notice.push_back(a({.cls = "font-medium text-or underline underline-offset-4",
                                .attrs = {{"href", *space}, {"target", "_blank"}, {"rel", "noreferrer"}}},
                               "Ouvrir mon espace Brimo"));
        body.push_back(element("div", {.cls = "flex flex-col gap-2 rounded-xl border border-white/20 bg-white/5 p-4 "
                                              "text-sm text-white/90"},
                               std::move(notice)));
    }
    // The picture goes in before the body to sit at the top edge, outside the body's padding; the
    // section's overflow-hidden clips it to the rounded corners.
    std::vector<Node> card;
    if (household.picture)
        card.push_back(img({.cls = "h-48 w-full object-cover",
                            .attrs = {{"src", *household.picture}, {"alt", ""}, {"loading", "lazy"}}}));
    card.push_back(element("div", {.cls = "flex flex-col gap-4 p-6 sm:p-8"}, std::move(body)));
    return element("section", {.cls = "overflow-hidden rounded-3xl bg-nuit text-white shadow-sm"}, std::move(card));
}

// The page of the hall, the curriculum view read: its hooks in this order on every render.
Node HallPage(const HallPageProps& props) {
    using namespace framework;
    const auto foyer = use_context<FoyerCtx>();
    // The chosen school is state of this page alone. The buttons below write its id, and
    // everything under them is derived from it again on each render.
    const Signal<std::string> selected = use_signal(std::string("primaire"));
    const SchoolRecord& record = shown_school(selected.read());

    // These pointers lead into the document held by props and are good for this render only.
    // Whatever outlives it, such as a card's props, takes a copy.
    const std::vector<const LevelUi*> classes = levels_of_stage(props.doc->levels, record.id);
    std::vector<std::string> keys;
    std::uint64_t missions = 0;
    // One pass gathers the class keys that household_school needs and the total of missions:
    // classes of 40 and 35 missions give 75.
    for (const LevelUi* l : classes) {
        keys.push_back(l->key);
        missions += mission_count(*l);
    }
    const HouseholdSchool household = household_school(foyer, record.id, keys);
    const std::optional<std::string> space = household.notice ? household_space_link(foyer) : std::nullopt;

    std::vector<Node> buttons;
    for (const SchoolRecord& r : kSchools) {
        // The click handler runs after this render has returned, so it captures its own string and
        // its own copy of the signal.
        const std::string id = str(r.id);
        // A space between the two lines, so that the button's name reads as two words.
        buttons.push_back(button({.cls = r.id == record.id ? "rounded-2xl border-2 border-or bg-or/10 p-4 text-left"
                                                            : "rounded-2xl border bg-card p-4 text-left hover:bg-muted/40",
                                  .attrs = {{"type", "button"}},
                                  .on_click = [selected, id] { select_school(selected, id); }},
                                 span({.cls = "block font-bold"}, str(r.title)), " ",
                                 span({.cls = "block text-muted-foreground text-sm"}, str(r.subtitle))));
    }

    // The record's availability decides here, not the number of classes found: an available school
    // without classes gets an empty grid, not the "arrive" message.
    Node under;
    if (record.available) {
        std::vector<Node> cards;
        // ClassCardProps holds the level by value, so each card carries a full copy and can be
        // compared without the document.
        for (const LevelUi* l : classes) cards.push_back(component(ClassCard, ClassCardProps{*l}, l->key));
        under = element("div", {.cls = "grid gap-4 sm:grid-cols-2"}, std::move(cards));
    } else {
        under = p({.cls = "rounded-2xl border border-dashed p-8 text-center text-muted-foreground text-sm"},
                  "Le programme de l'école supérieure arrive.");
    }

    return element(
        "main", {.cls = "mx-auto flex w-full max-w-6xl flex-col gap-8 px-4 py-8 sm:px-6 sm:py-12"},
        {header({.cls = "flex flex-col gap-3"},
                screen_heading("font-bold font-heading text-4xl leading-tight sm:text-5xl", "Les écoles"),
                p({.cls = "text-muted-foreground"}, "Quatre écoles sous un même toit — choisis la tienne, puis ta classe."),
                component(BandeauEleve)),
         div({.cls = "grid items-start gap-6 md:grid-cols-[280px_1fr]"},
             element("div", {.cls = "flex flex-col gap-3"}, std::move(buttons)),
             div({.cls = "flex flex-col gap-6"}, school_card(record, household, classes.size(), missions, space),
                 std::move(under)))});
}

}  // namespace

// Both the total on the school's card and the line on each class card come from here, so the two
// agree. A class without subjects counts 0.
std::uint64_t mission_count(const LevelUi& level) {
    std::uint64_t n = 0;
    for (const SubjectUi& s : level.subjects) n += s.objectifs.size();
    return n;
}

// HallPage is a separate component so that its hooks do not sit behind the gate's early return.
Node Hall() {
    const auto contenu = framework::use_context<Contenu>();
    const LoadState<CurriculumDoc>& curriculum = contenu.curriculum.read();
    if (auto gate = content_gate(curriculum, "le programme")) return std::move(*gate);
    // std::get throws if the state is not Ready, so this line relies on content_gate having
    // returned a node for every other state.
    return framework::component(HallPage, HallPageProps{std::get<LoadState<CurriculumDoc>::Ready>(curriculum.value).doc});
}

Node BandeauEleve() {
    using namespace framework;
    const auto foyer = use_context<FoyerCtx>();
    // Both hooks run before the early returns below, which keeps their order the same whether or
    // not a pupil is known.
    const Signal<bool> open = use_signal(false);
    const std::optional<std::string> member = current_member(foyer);
    if (!member) return empty();
    const std::vector<Eleve> pupils = household_pupils(foyer);
    // A current member who is not among the household's pupils gives no banner. The iterator stays
    // good because the local list is not changed afterwards.
    const auto pupil = std::find_if(pupils.begin(), pupils.end(), [&](const Eleve& e) { return e.id == *member; });
    if (pupil == pupils.end()) return empty();

    const bool chooser_open = open.read();
    std::vector<Node> row;
    row.push_back(span({.cls = "rounded-full bg-or/15 px-3 py-1 font-medium text-or-sombre-survol text-sm"},
                       "Parcours de " + pupil->first_name));
    // A single child leaves nothing to switch to, and one child with a user_id is enough to hide
    // the button for the whole household.
    const bool switchable = pupils.size() >= 2 &&
                            std::none_of(pupils.begin(), pupils.end(), [](const Eleve& e) { return e.user_id.has_value(); });
    if (switchable)
        row.push_back(saying_button(chooser_open ? "Fermer" : "Changer d'enfant",
                                    "rounded-full border px-3 py-1 text-sm hover:bg-muted/40",
                                    [open, chooser_open] { toggle_pupil_chooser(open, chooser_open); }));
    std::vector<Node> banner;
    banner.push_back(element("div", {.cls = "flex flex-wrap items-center gap-2"}, std::move(row)));
    if (chooser_open) {
        std::vector<Node> chips;
        // The current pupil is listed too. The id is copied into each handler because the list is
        // local to this render.
        for (const Eleve& e : pupils)
            chips.push_back(button({.cls = "rounded-full border bg-card px-3 py-1 text-sm hover:bg-muted/40",
                                    .attrs = {{"type", "button"}},
                                    .on_click = [foyer, open, id = e.id] { choose_pupil(foyer, open, id); }},
                                   e.first_name));
        banner.push_back(element("div", {.cls = "flex flex-wrap gap-2"}, std::move(chips)));
    }
    return element("div", {.cls = "flex flex-col gap-2"}, std::move(banner));
}

Node ClassCard(const ClassCardProps& props) {
    using namespace framework;
    const LevelUi& l = props.level;
    // The whole card is one link, so the spaces between its texts keep label, cycle and figures
    // apart in the link's name. The image has an empty alt and adds nothing to that name.
    return route_link(
        Route::Classe{l.key},
        {.cls = "group flex flex-col overflow-hidden rounded-2xl border bg-card text-left shadow-sm transition-shadow "
                "hover:shadow-md"},
        div({.cls = "flex flex-col gap-2 p-5"},
            div({.cls = "flex items-start justify-between gap-3"},
                div({.cls = "flex flex-col"}, span({.cls = "font-bold font-heading text-2xl"}, l.label), " ",
                    span({.cls = "text-muted-foreground text-sm"}, l.cycle + " · " + l.age)),
                icon("ArrowRight", "size-5 flex-none text-muted-foreground transition-transform group-hover:translate-x-1")),
            " ",
            span({.cls = "text-muted-foreground text-xs"}, std::to_string(l.subjects.size()) + " matières · " +
                                                                std::to_string(mission_count(l)) + " missions — " +
                                                                l.teacher.name)),
        div({.cls = "h-28 overflow-hidden"},
            img({.cls = "h-full w-full object-cover transition-transform duration-500 group-hover:scale-105",
                 .attrs = {{"src", l.fresco}, {"alt", ""}, {"loading", "lazy"}}})));
}

}  // namespace vorla
