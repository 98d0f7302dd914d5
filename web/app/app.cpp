/*
 * Builds the root component for both entry points through one function, so App and AppWith differ
 * only in the fetch and screens they pass.
 */
#include "web/app/app.h"

#include "framework/runtime.h"
#include "web/app/contexts.h"

namespace vorla {

using framework::Node;

namespace {

Node root(const ContentFetch& fetch, const ScreenTable& screens) {
    using namespace framework;
    // Runs before the router is built, so that the contexts are in place for it.
    provide_program_contexts(ContextSources{.fetch = fetch});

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
