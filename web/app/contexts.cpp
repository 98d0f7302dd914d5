#include "web/app/contexts.h"

#include "framework/runtime.h"

namespace vorla {

// Every render goes through the same hooks in the same order; each keeps its first value.
ProgramContexts provide_program_contexts(const ContextSources& sources) {
    using namespace framework;
    auto curriculum = use_signal(LoadState<CurriculumDoc>{});
    auto registry = use_signal(LoadState<ContentRegistry>{});
    const Contenu contenu{curriculum, registry};
    provide_context(contenu);
    // Loading again what failed: tasks of this component too.
    const ContentLoaders loaders{contenu, sources.fetch, use_task_scope(), use_signal(false), use_signal(false)};
    if (sources.fetch) {
        use_spawn([loaders] { return load_curriculum_view_as_asked(loaders); });
        use_spawn([loaders] { return load_content_as_asked(loaders); });
    }
    provide_context(loaders);
    provide_context(ContentSource{sources.screen_fetch ? sources.screen_fetch : sources.fetch});
    provide_foyer();
    const auto tasks = use_task_scope();
    const CarnetCtx notebook = use_signal_with([&] {
                                   return carnet_context(sources.notebook ? sources.notebook() : StoredCarnet{}, tasks);
                               }).peek();
    const auto foyer = use_context<FoyerCtx>();
    provide_context(notebook);
    // A notebook that could not be opened is tried again, so that it is read once it can be.
    use_effect([notebook] { keep_trying(notebook); });
    // The window makes one last try before it closes, and asks while the pupil's work is not on disk.
    use_close_guard([notebook] { return carnet_may_close(notebook); });
    use_effect([foyer, notebook] { sync_carnet_member(foyer, notebook); });
    const OstrelCtx ostrel{use_signal(false)};
    provide_context(ostrel);
    provide_context(sources.clock);
    return ProgramContexts{contenu, foyer, notebook, ostrel, sources.clock};
}

}  // namespace vorla
