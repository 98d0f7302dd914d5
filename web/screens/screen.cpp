#include "web/screens/screen.h"

#include "web/platform/desktop/desktop.h"

namespace vorla {

using framework::Node;

Node Panne(const PanneProps& props) {
    using namespace framework;
    // Following the link loads again what failed (retry_failed_content): the screens show
    // Patience while it loads, then what arrived or this screen with the new text.
    std::function<void()> retry;
    if (const auto loaders = try_use_context<ContentLoaders>()) retry = [l = *loaders] { retry_failed_content(l); };
    return div({.cls = "mx-auto flex w-full max-w-2xl flex-col items-center gap-3 px-6 py-24 text-center"},
               p({.cls = "font-semibold"}, "Le contenu n'a pas pu être chargé."),
               p({.cls = "text-muted-foreground text-sm"}, props.message),
               route_link(Route::Hall{}, {.cls = "text-sm underline underline-offset-4", .on_click = std::move(retry)},
                          "Réessayer"));
}

Node Patience(const PatienceProps& props) {
    using namespace framework;
    // Busy: the page brings a screen the pupil comes back to to its place once it is whole.
    return div({.cls = "mx-auto flex w-full max-w-4xl flex-col items-center gap-3 px-6 py-24",
                .attrs = {{"aria-busy", "true"}}},
               p({.cls = "text-muted-foreground text-sm"}, "Chargement — " + props.label + "…"));
}

SubjectGate subject_gate(const Contenu& contenu, const framework::Navigator& nav, const std::string& level,
                         const std::string& subject) {
    const LoadState<CurriculumDoc>& curriculum = contenu.curriculum.read();
    if (auto gate = content_gate(curriculum, "le programme")) return SubjectGate{.instead = std::move(gate)};
    const CurriculumDoc& doc = *curriculum.doc();
    const LevelUi* found = find_level(doc.levels, level);
    if (found == nullptr) {
        replace_route(nav, Route::Hall{});
        return SubjectGate{.instead = framework::empty()};
    }
    for (const SubjectUi& s : found->subjects)
        if (s.key == subject) return SubjectGate{.instead = std::nullopt, .doc = &doc, .level = found, .subject = &s};
    replace_route(nav, Route::Classe{level});
    return SubjectGate{.instead = framework::empty()};
}

ClockCtx platform_clock() { return ClockCtx{platform::now_ms, platform::now_rfc3339}; }

}  // namespace vorla
