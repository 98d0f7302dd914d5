// The class page: its gate (the curriculum view and the level key), its page, the teacher's card
// and the subjects' cards.

#include "web/screens/classe/classe.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/runtime.h"
#include "web/carnet/carnet.h"
#include "web/route/route.h"
#include "web/screens/recitation/recitation.h"
#include "web/ui/widgets.h"

namespace vorla {

using framework::Node;
using framework::Signal;

namespace {

// Keeps the document beside the pointer into it, so `level` stays valid as long as these props do.
// The default comparison compares both addresses, not contents: a reloaded document with the same
// text still counts as a change.
struct ClassePageProps {
    std::shared_ptr<const CurriculumDoc> doc;
    const LevelUi* level = nullptr;  // in doc
    bool operator==(const ClassePageProps&) const = default;
};

std::string count_text(std::uint64_t done, std::uint64_t total) {
    return std::to_string(done) + "/" + std::to_string(total);
}

// The two cards' handlers: each turns its own card's flag from what the pupil saw, so a second
// click that the page sent before it showed the first one's change does not undo it.
void flip_card(const Signal<bool>& flipped, bool shown) { flipped.set(!shown); }
void toggle_missions(const Signal<bool>& expanded, bool shown) { expanded.set(!shown); }

// Builds the banner from figures counted by the caller, so that it shows the same progress as the
// teacher's card. The pointers in `school` are used only during this call; the links take copies
// of the keys.
Node hero(const LevelUi& level, std::uint64_t done, std::uint64_t total, const std::vector<const LevelUi*>& school) {
    using namespace framework;
    std::vector<Node> links;
    // The current class gets the filled style when it is in the list, recognised by its key, and
    // remains a link like the others.
    for (const LevelUi* other : school)
        links.push_back(route_link(Route::Classe{other->key},
                                   {.cls = other->key == level.key
                                               ? "rounded-full bg-white px-3 py-1.5 text-nuit text-sm hover:bg-white/90"
                                               : "rounded-full border border-white/25 bg-white/10 px-3 py-1.5 text-sm "
                                                 "text-white backdrop-blur-sm hover:bg-white/20"},
                                   other->label));
    // "isolate" gives the banner its own stacking context, so the two -z-10 layers stay above its
    // background and below its text. Both have the same level, so document order decides: the
    // gradient must follow the picture to darken it. The empty alt marks the picture as decoration
    // for screen readers.
    return section(
        {.cls = "relative isolate overflow-hidden rounded-3xl bg-nuit text-white shadow-sm"},
        img({.cls = "absolute inset-0 -z-10 h-full w-full object-cover", .attrs = {{"src", level.fresco}, {"alt", ""}}}),
        div({.cls = "absolute inset-0 -z-10 bg-linear-to-t from-nuit-profonde via-nuit/75 to-nuit/10"}),
        div({.cls = "flex min-h-80 flex-col justify-between gap-10 p-6 sm:p-8"},
            route_link(Route::Hall{},
                       {.cls = "flex items-center self-start rounded-md px-2 py-1 text-sm text-white/85 hover:bg-white/10"},
                       icon("ArrowLeft", "mr-1.5 size-4"), "Les écoles"),
            div({.cls = "flex flex-col gap-4"},
                div({.cls = "flex items-center gap-4"},
                    div({.cls = "grid size-12 flex-none place-items-center rounded-2xl bg-white/15 backdrop-blur-sm"},
                        icon("GraduationCap", "size-6")),
                    div({.cls = "flex flex-col gap-1"},
                        screen_heading("font-bold font-heading text-4xl leading-tight sm:text-5xl", "Classe de " + level.label),
                        p({.cls = "text-sm text-white/85"},
                          level.cycle + " · " + level.age + " — votre " + level.teacher.role + " : ",
                          strong({.cls = "font-semibold text-white"}, level.teacher.name)))),
                div({.cls = "flex max-w-md items-center gap-3"},
                    div({.cls = "flex-1"}, component(ProgressBar, ProgressBarProps{done, total, "bg-white/20"})),
                    span({.cls = "text-sm text-white/85 tabular-nums"}, count_text(done, total) + " leçons")),
                element("div", {.cls = "flex flex-wrap gap-2"}, std::move(links)))));
}

// An empty list still gives an empty ul, so a caption placed above it by the caller stays without
// rows.
Node list_of(const std::vector<std::string>& items, const char* cls) {
    std::vector<Node> rows;
    rows.reserve(items.size());
    for (const std::string& item : items) rows.push_back(framework::li({}, item));
    return framework::element("ul", {.cls = cls}, std::move(rows));
}

// The page of one class, found in the curriculum view (the key of its instance).
Node ClassePage(const ClassePageProps& props) {
    using namespace framework;
    const auto carnet = use_context<CarnetCtx>();
    // Both references point into the document that the props share, so they hold for the whole
    // render.
    const CurriculumDoc& doc = *props.doc;
    const LevelUi& level = *props.level;

    // One pass builds the subjects' cards and gathers the keys of the whole class, so that the
    // banner and the teacher's card can be given totals made of the same keys as the subjects'
    // own.
    std::vector<Node> subjects;
    std::vector<std::string> class_keys;
    for (const SubjectUi& s : level.subjects) {
        std::vector<std::string> keys = subject_item_keys(doc, level.key, s.key);
        // The keys must be copied into the class's list before the next line moves them into the
        // card's props; in the other order the class would count nothing.
        class_keys.insert(class_keys.end(), keys.begin(), keys.end());
        // The subject's key names the instance, so the open or closed state of a card belongs to
        // its subject and not to its place in the list.
        subjects.push_back(component(SubjectMissions, SubjectMissionsProps{level.key, s, std::move(keys)}, s.key));
    }
    // Counts rows, not distinct lessons: subjects with 30 and 12 keys give 42, and a code listed
    // twice counts twice.
    const std::uint64_t total = class_keys.size();
    const std::uint64_t done = count_done(carnet.carnet, class_keys);
    // Added after the counting and without keys: the recitation card has no part in the lesson
    // figures.
    subjects.push_back(component(CartesRecitation, CartesRecitationProps{level.key}));

    return element(
        "main", {.cls = "mx-auto flex w-full max-w-6xl flex-col gap-8 px-4 py-6 sm:px-6 sm:py-10"},
        {hero(level, done, total, levels_of_stage(doc.levels, level.stage)),
         div({.cls = "flex flex-col gap-6 lg:flex-row lg:items-start"},
             div({.cls = "flex-none self-center lg:sticky lg:top-6 lg:self-start"},
                 component(TeacherCard, TeacherCardProps{level, done, total})),
             element("div", {.cls = "flex min-w-0 flex-1 flex-col gap-4"}, std::move(subjects))),
         p({.cls = "flex items-center justify-center gap-2 text-center text-muted-foreground text-xs"},
           icon("Home", "size-3.5"),
           "Programmes officiels de l'Éducation nationale — les missions se cochent au rythme de l'enfant.")});
}

}  // namespace

// Walks domains, chapters and lessons in that order and makes one key per row. The subject page
// builds its keys by the same walk and with the same lesson_item_key, and marks lessons done under
// such keys after a test, so a change to the order or the key here must be made there too.
std::vector<std::string> subject_item_keys(const CurriculumDoc& doc, std::string_view level, std::string_view subject) {
    // The lookup key joins both parts with a slash: level "a" and subject "b" give "a/b".
    std::string group(level);
    group += '/';
    group += subject;
    // The rows of subject_lessons in their order, without copying their chapters.
    std::vector<std::string> keys;
    for (const DomainUi& domain : subject_domains(doc, group))
        for (const ChapterUi& chapter : domain.chapters)
            for (const LessonRefUi& lesson : chapter.lessons) keys.push_back(lesson_item_key(level, subject, lesson.code));
    return keys;
}

// Goes through the checks in order: the curriculum must be loaded, then the level must exist, and
// only then is the page built. Both the context and the navigator are fetched before the first
// early return, so the hooks run in the same order on every render.
Node Classe(const ClasseProps& props) {
    using namespace framework;
    const auto contenu = use_context<Contenu>();
    const auto nav = use_navigator();
    const LoadState<CurriculumDoc>& curriculum = contenu.curriculum.read();
    // Must come before the std::get below, which throws when the state is not Ready. While the
    // gate has something to show, it replaces the whole page.
    if (auto gate = content_gate(curriculum, "le programme")) return std::move(*gate);
    const auto& doc = std::get<LoadState<CurriculumDoc>::Ready>(curriculum.value).doc;
    const LevelUi* level = find_level(doc->levels, props.level);
    // An unknown level key, for instance from a mistyped address, leads to the hall. Replacing the
    // history entry instead of pushing one keeps the Back button from returning to the bad address
    // and being redirected again. The empty node fills the render until the new route shows.
    if (level == nullptr) {
        replace_route(nav, Route::Hall{});
        return empty();
    }
    // The shared document is copied into the props with the level found in it, which keeps that
    // pointer alive after this function returns.
    return component(ClassePage, ClassePageProps{doc, level}, props.level);
}

// Keeps a single flag of its own and fills one button with either face; the figures come from the
// props, so flipping the card counts nothing again.
Node TeacherCard(const TeacherCardProps& props) {
    using namespace framework;
    const Signal<bool> flipped = use_signal(false);
    const LevelUi& l = props.level;
    // Read once per render: the same value picks the face, sets aria-pressed and is what the click
    // handler negates, so the three cannot disagree.
    const bool back = flipped.read();
    std::vector<Node> face;
    if (!back) {
        face.push_back(div({.cls = "flex flex-col items-center gap-3 bg-nuit px-5 py-6 text-center text-white"},
                           div({.cls = "grid size-16 place-items-center rounded-full bg-white/10 text-or"},
                               icon("GraduationCap", "size-8")),
                           " ", span({.cls = "block font-bold"}, l.teacher.name), " ",
                           span({.cls = "block text-[11px] text-or uppercase tracking-wider"},
                                l.teacher.role + " de " + l.label)));
        // The " " children separate the neighbouring spans in the button's text, which would
        // otherwise run together, as the label and the cycle would here.
        face.push_back(div({.cls = "flex flex-col gap-1 px-5 py-4"}, " ",
                           span({.cls = "block font-bold font-heading text-3xl"}, l.label), " ",
                           span({.cls = "block text-muted-foreground text-sm"}, l.cycle + " · " + l.age)));
        face.push_back(" ");
        face.push_back(span({.cls = "block border-t px-5 py-3 text-muted-foreground text-xs"},
                            "Cliquer pour retourner la carte"));
    } else {
        face.push_back(div({.cls = "flex flex-col gap-1 bg-nuit px-5 py-4 text-white"},
                           span({.cls = "block font-bold"}, l.teacher.name), " ",
                           span({.cls = "block text-[11px] text-or uppercase tracking-wider"}, "La classe en chiffres")));
        // The number of subjects comes from the level itself, the missions from the props, for
        // example "12/42". The bar gets no track class here, whereas the banner passes one for its
        // dark background.
        face.push_back(div(
            {.cls = "flex flex-col gap-3 px-5 py-4"}, " ",
            component(CardStat, CardStatProps{"BookOpen", "Matières", std::to_string(l.subjects.size())}), " ",
            component(CardStat, CardStatProps{"Check", "Missions faites", count_text(props.done, props.total)}), " ",
            component(CardStat, CardStatProps{"GraduationCap", "Cycle", l.cycle + " · " + l.age}),
            component(ProgressBar, ProgressBarProps{props.done, props.total, std::nullopt})));
    }
    // The face is a vector because the two sides have different numbers of children.
    return element("button",
                   {.cls = "w-60 overflow-hidden rounded-2xl border bg-card text-left shadow-sm",
                    .attrs = {{"type", "button"}, {"aria-pressed", back ? "true" : "false"}},
                    .on_click = [flipped, back] { flip_card(flipped, back); }},
                   std::move(face));
}

// The value arrives already formatted, so counts and plain texts share one layout.
Node CardStat(const CardStatProps& props) {
    using namespace framework;
    return span({.cls = "flex items-center gap-3"}, icon(props.icon, "size-4 flex-none text-nuit dark:text-ciel"),
                span({.cls = "flex flex-col"},
                     span({.cls = "text-[11px] text-muted-foreground uppercase tracking-wider"}, props.label), " ",
                     span({.cls = "font-semibold"}, props.value)));
}

// Counts progress over the keys handed down by the page, shows it in a header that is there in
// both states, and appends the details only while the card is open.
Node SubjectMissions(const SubjectMissionsProps& props) {
    using namespace framework;
    const auto carnet = use_context<CarnetCtx>();
    const Signal<bool> expanded = use_signal(false);
    const SubjectUi& s = props.subject;
    const std::uint64_t done = count_done(carnet.carnet, props.keys);
    const std::uint64_t total = props.keys.size();
    const bool open = expanded.read();

    std::vector<Node> card;
    // The gold badge needs total > 0: in a subject without lessons, done == total holds as 0 == 0
    // and would show it as finished. A subject without an icon falls back to the book. The chevron
    // turns and aria-expanded changes with the same `open` value that the click handler negates.
    card.push_back(button(
        // Rounded as the card, which does not clip it: the focus ring lies outside the button.
        {.cls = std::string("flex w-full items-center gap-4 p-4 text-left hover:bg-muted/30 ") +
                (open ? "rounded-t-2xl" : "rounded-2xl"),
         .attrs = {{"type", "button"}, {"aria-expanded", open ? "true" : "false"}},
         .on_click = [expanded, open] { toggle_missions(expanded, open); }},
        span({.cls = total > 0 && done == total
                         ? "grid size-10 flex-none place-items-center rounded-xl bg-or/20 text-or-sombre-survol"
                         : "grid size-10 flex-none place-items-center rounded-xl bg-nuit/10 text-nuit dark:bg-ciel/10 "
                           "dark:text-ciel"},
             icon(s.icon.value_or("BookOpen"), "size-5")),
        span({.cls = "flex min-w-0 flex-1 flex-col gap-2"},
             span({.cls = "flex items-center justify-between gap-3"},
                  h3({.cls = "font-heading font-semibold text-xl"}, s.title), " ",
                  span({.cls = "flex-none rounded-full bg-muted px-2 py-0.5 text-muted-foreground text-xs tabular-nums"},
                       count_text(done, total) + " leçons")),
             component(ProgressBar, ProgressBarProps{done, total, std::nullopt})),
        icon("ChevronDown", open ? "size-4 flex-none rotate-180 text-muted-foreground transition-transform"
                                 : "size-4 flex-none text-muted-foreground transition-transform")));
    // While closed, the details are not built at all, rather than built and hidden.
    if (open) {
        std::vector<Node> details;
        // The note is optional and has no caption; the three lists below keep theirs even when
        // they are empty.
        if (s.note) details.push_back(p({.cls = "rounded-xl border border-or/40 bg-or/10 p-3 text-sm"}, *s.note));
        constexpr const char* caption = "mb-2 font-semibold text-muted-foreground text-xs uppercase tracking-wider";
        details.push_back(div({}, h4({.cls = caption}, "Ce qu'on vise cette année"),
                              list_of(s.objectifs, "flex list-disc flex-col gap-1 pl-5 text-sm")));
        details.push_back(div({.cls = "grid gap-4 sm:grid-cols-2"},
                              div({}, h4({.cls = caption}, "Notions travaillées"),
                                  list_of(s.notions, "flex list-disc flex-col gap-1 pl-5 text-sm")),
                              div({}, h4({.cls = caption}, "Activités à la maison"),
                                  list_of(s.activites, "flex list-disc flex-col gap-1 pl-5 text-sm"))));
        // Without lessons there is nothing to open, so the link is left out. Otherwise its number
        // equals the one in the subject page's heading, which counts the same rows.
        if (total > 0)
            details.push_back(route_link(Route::Curriculum{props.level, s.key},
                                         {.cls = "mt-4 flex w-full items-center justify-center gap-1.5 rounded-md border "
                                                 "px-4 py-2 text-sm hover:bg-muted/40"},
                                         "Ouvrir les " + std::to_string(total) + " leçons", icon("ArrowRight", "size-3.5")));
        card.push_back(element("div", {.cls = "flex flex-col gap-4 border-t p-4"}, std::move(details)));
    }
    return element("article", {.cls = "rounded-2xl border bg-card shadow-sm"}, std::move(card));
}

}  // namespace vorla
