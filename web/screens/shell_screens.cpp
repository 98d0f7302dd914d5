/*
 * Turns the current route into a screen inside one shared shell. Router puts the screen table in
 * the context and mounts Outlet, which stands twice in the tree: the outer one mounts Coquille,
 * and the one inside Coquille picks the screen for the route. An OutletDepth that each outlet
 * provides to its children tells the two apart. The root route and the unknown ones show nothing
 * themselves and send the history on to the hall.
 */
#include "framework/runtime.h"
#include "web/carnet/carnet.h"
#include "web/ostrel/ostrel.h"
#include "web/screens/screens.h"
#include "web/screens/curriculum/curriculum.h"
#include "web/screens/classe/classe.h"
#include "web/screens/hall/hall.h"
#include "web/screens/lecon/lecon.h"
#include "web/screens/recitation/recitation.h"

namespace vorla {

using framework::Node;

namespace {

// How many outlets stand above the reader; a context without one counts as 0.
struct OutletDepth {
    int depth = 0;
};

struct RouterProps {
    ScreenTable screens;
    bool operator==(const RouterProps&) const = default;
};

Node EcranVide() { return framework::empty(); }
// One instance per props type, so that its address fits the matching pointer in ScreenTable.
template <class P>
Node EcranVideAvec(const P&) {
    return framework::empty();
}

Node Router(const RouterProps& props) {
    // Provided here, above both Outlet and Coquille, because each of them reads the table with
    // use_context.
    framework::provide_context(props.screens);
    return framework::component(Outlet);
}

// Both redirecting routes: nothing visible, and the history entry replaced by the hall once mounted.
void redirect_to_hall() {
    auto nav = framework::use_navigator();
    // The navigator is captured by value since the effect runs after this function has returned.
    // Replacing the entry instead of pushing one keeps Back from landing on the redirecting route
    // and being sent forward again.
    framework::use_effect([nav] { replace_route(nav, Route::Hall{}); });
}

}  // namespace

ScreenTable app_screens() {
    // Starting from the placeholders leaves a callable function in a field that has no assignment
    // below.
    ScreenTable screens = default_screens();
    screens.hall = Hall;
    screens.classe = Classe;
    screens.curriculum = Curriculum;
    screens.lecon = Lecon;
    screens.recitation = Recitation;
    screens.assistant = OstrelCoin;
    return screens;
}

ScreenTable default_screens() {
    return ScreenTable{
        .hall = EcranVide,
        .classe = EcranVideAvec<ClasseProps>,
        .curriculum = EcranVideAvec<CurriculumProps>,
        .lecon = EcranVideAvec<LeconProps>,
        .recitation = EcranVideAvec<RecitationProps>,
        .assistant = EcranVide,
    };
}

Node routed_root(ScreenTable screens) { return framework::component(Router, RouterProps{screens}); }

Node Outlet() {
    // Fixed at the first render: later renders would see the depth this outlet provides itself.
    const int depth = framework::use_signal_with([] {
                          auto d = framework::try_use_context<OutletDepth>();
                          return d ? d->depth : 0;
                      }).peek();
    // The Outlet inside Coquille reads 1 from here and shows the screen. An Outlet placed inside a
    // screen would read 2 and stay empty, which also ends any nesting.
    framework::provide_context(OutletDepth{depth + 1});
    if (depth == 0) return framework::component(Coquille);
    if (depth > 1) return framework::empty();
    const auto screens = framework::use_context<ScreenTable>();
    // Branches for the other route types are discarded at compile time, so each may use the fields
    // of its own type. The last else takes whatever remains and needs a segments member there.
    return std::visit(
        [&](auto&& r) -> Node {
            using R = std::decay_t<decltype(r)>;
            using framework::component;
            if constexpr (std::is_same_v<R, Route::Racine>) return component(Racine);
            else if constexpr (std::is_same_v<R, Route::Hall>) return component(screens.hall);
            else if constexpr (std::is_same_v<R, Route::Classe>) return component(screens.classe, ClasseProps{r.level});
            else if constexpr (std::is_same_v<R, Route::Curriculum>)
                return component(screens.curriculum, CurriculumProps{r.level, r.subject});
            else if constexpr (std::is_same_v<R, Route::Lecon>)
                return component(screens.lecon, LeconProps{r.level, r.subject, r.code});
            else if constexpr (std::is_same_v<R, Route::Recitation>)
                return component(screens.recitation, RecitationProps{r.level, r.texte});
            else return component(Introuvable, IntrouvableProps{std::move(r.segments)});
        },
        use_route().value);
}

Node Coquille() {
    const auto screens = framework::use_context<ScreenTable>();
    // The order is the page order. Coquille does not read the route itself: the inner Outlet does.
    return framework::fragment(
        {framework::component(AvisCarnet), framework::component(Outlet), framework::component(screens.assistant)});
}

Node AvisCarnet() {
    using namespace framework;
    const auto carnet = try_use_context<CarnetCtx>();
    // Without a notebook in the context the state counts as Saved, so no notice shows.
    const CarnetDisk disk = carnet ? carnet->disk.read() : CarnetDisk::Saved;
    if (disk == CarnetDisk::Saved) return empty();
    // Any state other than Saved and Protected gets the message about a failed save.
    const char* says = disk == CarnetDisk::Protected
                           ? "Ton carnet ne peut pas être ouvert : son fichier est protégé. Préviens un adulte."
                           : "Ton carnet n'a pas pu être enregistré : le disque est plein ou le dossier est protégé. "
                             "Laisse la fenêtre ouverte et préviens un adulte.";
    // At the top of the page, moving nothing over its links, and kept in view as the page scrolls;
    // above every overlay, and live while a modal card makes the rest of the page inert.
    return div({.cls = "pointer-events-none sticky top-0 z-[60] flex justify-center px-4 pt-3",
                .attrs = {{"data-over-modal", ""}}},
               p({.cls = "pointer-events-auto max-w-2xl rounded-xl border-2 border-red-300 bg-red-50 px-4 py-3 text-center "
                         "text-sm font-semibold text-red-800 shadow-lg",
                  .attrs = {{"role", "alert"}}},
                 says));
}

Node Racine() {
    redirect_to_hall();
    return framework::empty();
}

Node Introuvable(const IntrouvableProps&) {
    redirect_to_hall();
    return framework::empty();
}

}  // namespace vorla
