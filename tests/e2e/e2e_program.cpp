// The real window, runtime and routed shell, with a test hall: it shows the history, a field that
// re-renders on every key, a raw insert carrying an image handler, and a way back.

#include <string>

#include "framework/launch.h"
#include "framework/runtime.h"
#include "web/screens/screens.h"

using namespace vorla::framework;

namespace {

Node HallEssai() {
    auto value = use_signal(std::string());
    auto nav = use_navigator();
    std::string entries;
    for (const auto& entry : current_runtime()->history().entries()) entries += (entries.empty() ? "" : " ") + entry;
    return div({.id = "hall"},
               p({.id = "historique"}, text(entries)),
               input({.id = "champ", .attrs = {{"value", value.read()}},
                      .on_input = [value](const std::string& typed) { value.set(typed); }}),
               p({.id = "echo"}, text(value.read())),
               raw_html("div", {.id = "brut"},
                        "<b id=\"marque\">insert</b><img id=\"piege\" src=\"/absent.png\" "
                        "onerror=\"document.body.setAttribute('data-ran','image')\">"),
               button({.id = "retour", .on_click = [nav] { nav.back(); }}, text("Retour")));
}

}  // namespace

int main(int argc, char** argv) {
    auto screens = vorla::default_screens();
    screens.hall = HallEssai;
    launch(WindowConfig{.title = "Brimo Vorla 1.0.57",
                        .maximized = true,
                        .head_style = "",
                        .assets = assets_beside_executable(),
                        .automation = automation_requested(argc, argv)},
           vorla::routed_root(screens));
}
