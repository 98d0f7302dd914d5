// The program's entry: hand a foreign deep link on, or register and open the window.

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "framework/launch.h"
#include "web/main/logging.h"
#include "web/main/startup.h"
#include "web/app/app.h"
#include "web/style/page_head.h"

// The order matters: prepare comes first because a start that only passes a link on must exit,
// with code 0, before logging is set up or a window opens. Logging is ready before launch, so the
// window's code can use it.
int main(int argc, char** argv) {
    using namespace vorla;
    // argv[1] is looked at only when argc says it exists; without it, prepare goes straight to
    // registration.
    const std::optional<std::string_view> first = argc > 1 ? std::optional<std::string_view>(argv[1]) : std::nullopt;
    if (startup::prepare(first, startup::real_system()) == startup::Start::HandedOff) return 0;

    // getenv returns null for an unset variable, and building a std::string from null is
    // undefined, hence the test before the conversion.
    const char* filter = std::getenv("SPDLOG_LEVEL");
    startup::setup_logging(filter != nullptr ? std::optional<std::string>(filter) : std::nullopt);
    // The title and the page style are copied into strings that the configuration owns.
    framework::launch(framework::WindowConfig{.title = std::string(startup::kTitle),
                                              .maximized = true,
                                              .head_style = std::string(page_head_style()),
                                              .assets = platform::assets_dir(),
                                              .automation = framework::automation_requested(argc, argv),
                                              .close_question =
                                                  framework::CloseQuestion{
                                                      .title = "Carnet non enregistré",
                                                      .message = "Ton carnet n'a pas pu être enregistré.",
                                                      .detail = "Si tu fermes la fenêtre maintenant, les réponses de "
                                                                "cette séance seront perdues.",
                                                      .retry = "Réessayer",
                                                      .close_anyway = "Fermer quand même"},
                                              .page_lost = "Le programme n'arrive pas à afficher ses pages. "
                                                           "Ferme-le et relance-le."},
                      framework::component(App));
}
