#pragma once

// The program's contexts, the shared state of the whole window that every screen reads: content,
// household, notebook, assistant and clock. One function makes and provides them, for the root
// component and for the screen tests alike.

#include <functional>

#include "web/carnet/carnet.h"
#include "web/content/content.h"
#include "web/foyer/foyer.h"
#include "web/ostrel/ostrel.h"
#include "web/screens/screen.h"

namespace vorla {

struct ProgramContexts {
    Contenu contenu;
    FoyerCtx foyer;
    CarnetCtx carnet;
    OstrelCtx ostrel;
    ClockCtx clock;
    bool operator==(const ProgramContexts&) const = default;  // the same signals
};

// Where the contexts start from: the program's own sources, or a test's.
struct ContextSources {
    // The content loaders' source; without one nothing is loaded and the content signals stay
    // as their owner sets them (a test).
    ContentFetch fetch;
    // Where the screens fetch the files they read themselves (the texts to recite); without one,
    // `fetch`.
    ContentFetch screen_fetch{};
    // The notebook of the first render.
    std::function<StoredCarnet()> notebook = read_stored_carnet;
    ClockCtx clock = platform_clock();
};

// Creates the contexts at the first render of the calling component (the root) and provides them
// to everything below it; starts the content loaders, the household's tasks and the notebook's
// sync with the current pupil. Later renders give what the first one created.
ProgramContexts provide_program_contexts(const ContextSources& sources);

}  // namespace vorla
