/*
 * Connects a shell and a runtime in both directions, page events and close requests one way and
 * close-state changes the other, then mounts the root and runs the shell.
 */
#include "framework/launch.h"

#include <string_view>

#include "framework/loop.h"
#include "framework/runtime.h"

namespace vorla::framework {

bool automation_requested(int argc, char** argv) {
    // Starts at 1 because argv[0] is conventionally the program name.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--automation") return true;
    return false;
}

void launch(WindowConfig config, Node root) {
    Shell shell(std::move(config));
    GLibLoop loop;
    // Declared last, so it is destroyed before the shell and loop it was given.
    Runtime runtime(shell, loop);
    shell.on_event([&runtime](const PageEvent& event) { runtime.dispatch(event); });
    shell.on_close_request([&runtime] { return runtime.may_close(); });
    runtime.watch_close([&shell] { shell.close_state_changed(); });
    runtime.mount(std::move(root));
    shell.run();
}

}  // namespace vorla::framework
