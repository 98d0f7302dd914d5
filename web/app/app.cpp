#include "web/app/app.h"

#include "framework/runtime.h"
#include "web/carnet/carnet.h"
#include "web/foyer/foyer.h"
#include "web/ostrel/ostrel.h"

namespace vorla {

using framework::Node;

namespace {

// Every render goes through the same hooks in the same order; each keeps its first value.
Node root(const ContentFetch& fetch, const ScreenTable& screens) {
    using namespace framework;
    auto curriculum = use_signal(LoadState<CurriculumDoc>{});
    auto registry = use_signal(LoadState<ContentRegistry>{});
    provide_context(Contenu{curriculum, registry});
    use_spawn([curriculum, fetch] { return load_curriculum_view(curriculum, fetch); });
    use_spawn([registry, fetch] { return load_content(registry, fetch); });
    provide_foyer();
    auto carnet = use_signal_with(load_stored_carnet);
    const auto foyer = use_context<FoyerCtx>();
    auto synced = use_signal(std::optional<std::string>{});
    const CarnetCtx notebook{carnet, synced};
    provide_context(notebook);
    use_effect([foyer, notebook] { sync_carnet_member(foyer, notebook); });
    auto hidden = use_signal(false);
    provide_context(OstrelCtx{hidden});

    std::string badge = "Brimo Vorla · ";
    badge += kVersion;
    return fragment({routed_root(screens),
                     // clang-format off
                     p({.cls = "pointer-events-none fixed bottom-2 left-3 z-50 select-none text-[11px] text-muted-foreground/70 tabular-nums"},
                       std::move(badge))});
                     // clang-format on
}

}  // namespace

Node App() { return root(platform::fetch_content, app_screens()); }

Node AppWith(const AppProps& props) { return root(props.fetch, props.screens); }

}  // namespace vorla
