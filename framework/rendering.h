#pragma once

// How the window draws. GTK and the web view keep their defaults (the view compositing on
// OpenGL) on every machine: even where OpenGL runs only in software (no GPU, as on many school
// machines) a large page repaints several times faster so. GTK without GL and the view without
// compositing start a little sooner there, for a machine where that serves better.

#include <string>
#include <vector>

namespace vorla::framework {

enum class Rendering { Defaults, Software };

// The environment variable that chooses the mode: "software", or "gpu" for the defaults.
inline constexpr const char* kRenderingOverride = "VORLA_GL";

// The choice for this process: software when VORLA_GL names it, else the defaults.
Rendering rendering_for_this_process();

// Sets in the environment, before GTK and the web view start, what the mode needs: for software,
// GDK_GL=disable and WEBKIT_DISABLE_COMPOSITING_MODE=1, each unless the environment names it
// already. Gives the names it set (the program's own, not for the programs it starts).
std::vector<std::string> apply_rendering(Rendering mode);

}  // namespace vorla::framework
