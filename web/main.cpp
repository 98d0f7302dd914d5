// The program's entry: the window on the routed shell.

#include "framework/launch.h"
#include "web/screens/screens.h"
#include "web/style/page_head.h"

int main(int argc, char** argv) {
    using namespace vorla::framework;
    launch(WindowConfig{.title = "Brimo Vorla 1.0.57",
                        .maximized = true,
                        .head_style = std::string(vorla::page_head_style()),
                        .assets = assets_beside_executable(),
                        .automation = automation_requested(argc, argv)},
           vorla::routed_root());
}
