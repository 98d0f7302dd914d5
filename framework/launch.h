#pragma once

// Starts a program on the window: the runtime renders root into the shell and takes its events,
// on the GLib main loop, until the window is closed.

#include "framework/node.h"
#include "framework/shell.h"

namespace vorla::framework {

// Whether the command line asks for WebDriver automation ("--automation").
bool automation_requested(int argc, char** argv);

void launch(WindowConfig config, Node root);

}  // namespace vorla::framework
