#pragma once

// How the window draws. Where OpenGL runs only in software (no GPU, as on many school machines),
// GTK without GL and the web view without its compositing start sooner and look the same (only the
// smoothing of some curved edges differs by a shade); where a GPU is present the defaults of GTK
// and the web view stay.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vorla::framework {

enum class Rendering { Defaults, Software };

// The environment variable that overrides the machine's answer: "software" or "gpu".
inline constexpr const char* kRenderingOverride = "VORLA_GL";

// Whether `dev` holds the device node of a GPU that OpenGL can render on: a DRM render node
// (dri/renderD*) or NVIDIA's own (nvidia0, nvidia1, …). A display-only DRM card is no GPU.
bool gpu_device_present(const std::filesystem::path& dev = "/dev");

// The override when it names a mode, else software exactly when no GPU is present.
Rendering choose_rendering(std::string_view override_value, bool gpu_present);

// The choice for this process, from VORLA_GL and /dev.
Rendering rendering_for_this_machine();

// Sets in the environment, before GTK and the web view start, what the mode needs: for software,
// GDK_GL=disable and WEBKIT_DISABLE_COMPOSITING_MODE=1, each unless the environment names it
// already. Gives the names it set (the program's own, not for the programs it starts).
std::vector<std::string> apply_rendering(Rendering mode);

}  // namespace vorla::framework
