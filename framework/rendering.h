#pragma once

// How the window draws. GTK and the web view keep their defaults (the view compositing on
// OpenGL, its tiles painted through GL) where the GL is a GPU's. Where it runs only in software
// (no GPU, as on many school machines) the view still composites on GL, which repaints a large
// page several times faster than without, but paints its tiles on the CPU: its painting threads
// crash inside the software rasterizer now and then, taking the page's process with them.
// GTK without GL and the view without compositing start a little sooner there, for a machine
// where that serves better.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorla::framework {

enum class Rendering {
    Defaults,     // GTK's and the web view's own
    CpuPainting,  // the defaults, the view's tiles painted on the CPU
    Software,     // no GL in GTK, no compositing in the view
};

// The environment variable that chooses the mode: "software", or "gpu" for the defaults on any
// machine. Unset (or anything else), the machine's GL decides.
inline constexpr const char* kRenderingOverride = "VORLA_GL";

// The GL_RENDERER of the GL that EGL gives on the render node at `node`, or nothing when none
// starts there (no EGL device has that node, or its driver fails).
std::optional<std::string> render_node_renderer(const std::filesystem::path& node);

// What the machine's GL is read from: the folder of its render nodes, and the renderer each gives.
struct GlMachine {
    std::filesystem::path dri = "/dev/dri";
    std::function<std::optional<std::string>(const std::filesystem::path&)> renderer = render_node_renderer;
};

// Whether a GL_RENDERER names one of Mesa's software rasterizers (llvmpipe, softpipe, swrast).
bool software_renderer(std::string_view renderer);

// VORLA_GL's value (null when unset) and the machine decide: the defaults when some render node
// gives a GPU's GL, else the CPU painting.
Rendering choose_rendering(const char* override_value, const GlMachine& machine);

// The choice for this process, from its environment and this machine.
Rendering rendering_for_this_process();

// Sets in the environment, before GTK and the web view start, what the mode needs, each variable
// unless the environment names it already: for software, GDK_GL=disable and
// WEBKIT_DISABLE_COMPOSITING_MODE=1; for the CPU painting, WEBKIT_SKIA_ENABLE_CPU_RENDERING=1.
// Gives the names it set (the window's own, not for the programs it starts).
std::vector<std::string> apply_rendering(Rendering mode);

}  // namespace vorla::framework
