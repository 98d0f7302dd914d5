/*
 * Settles how the process draws, then puts that choice into environment variables.
 * choose_rendering obeys an explicit override first; failing that, gpu_gl lists the render nodes
 * and asks each for its renderer name until one is not a software rasterizer. A node is asked by
 * finding the EGL device with the same device number and starting a short-lived GLES context on
 * it. apply_rendering then turns the mode into variables, leaving alone those already present.
 */
#include "framework/rendering.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace vorla::framework {

namespace {

// Compares whole names, since a substring search would also accept a name that merely begins a
// longer one. With "A BC", the first turn compares "A" and drops two characters; the second finds
// no space, compares "BC" and drops the rest. A null list counts as empty.
bool has_extension(const char* list, std::string_view name) {
    for (std::string_view rest = list ? list : ""; !rest.empty();) {
        const auto end = std::min(rest.find(' '), rest.size());
        if (rest.substr(0, end) == name) return true;
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return false;
}

// The renderer of a GLES context made current without a surface on the display, which it ends.
std::optional<std::string> renderer_of(EGLDisplay display) {
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return std::nullopt;
    std::optional<std::string> renderer;
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    // With both extensions a context needs neither a chosen config nor a surface. Without them the
    // renderer stays unknown, and the display is still terminated below.
    if (has_extension(extensions, "EGL_KHR_no_config_context") && has_extension(extensions, "EGL_KHR_surfaceless_context") &&
        eglBindAPI(EGL_OPENGL_ES_API)) {
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (context != EGL_NO_CONTEXT) {
            if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
                constexpr unsigned kGlRenderer = 0x1F01;
                using GetString = const unsigned char* (*)(unsigned);
                // The name is copied into a std::string here, while the context that owns the text
                // is still current.
                if (auto get_string = reinterpret_cast<GetString>(eglGetProcAddress("glGetString")))
                    if (const unsigned char* name = get_string(kGlRenderer)) renderer = reinterpret_cast<const char*>(name);
                // Released before it is destroyed, because EGL puts off destroying a context that
                // is still current.
                eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            }
            eglDestroyContext(display, context);
        }
    }
    eglTerminate(display);
    // Also undoes the eglBindAPI above, which is state of the thread and not of the display.
    eglReleaseThread();
    return renderer;
}

// Whether one of the folder's render nodes gives a GPU's GL.
bool gpu_gl(const GlMachine& machine) {
    // A folder that cannot be opened gives no nodes, and so no GPU. Directory order is
    // unspecified, so the nodes are sorted to be tried in the same order each time; the search
    // stops at the first GPU.
    std::vector<std::filesystem::path> nodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(machine.dri, error))
        if (entry.path().filename().string().starts_with("renderD")) nodes.push_back(entry.path());
    std::sort(nodes.begin(), nodes.end());
    return std::any_of(nodes.begin(), nodes.end(), [&](const std::filesystem::path& node) {
        const std::optional<std::string> renderer = machine.renderer(node);
        return renderer && !software_renderer(*renderer);
    });
}

}  // namespace

// Through EGL's device platform, as the web view reaches the node through its driver: a node
// whose driver fails or falls back to software says so here too.
std::optional<std::string> render_node_renderer(const std::filesystem::path& node) {
    struct stat wanted {};
    // Only a device file has a meaningful st_rdev, which is what the devices are matched by below.
    if (stat(node.c_str(), &wanted) != 0 || !S_ISCHR(wanted.st_mode)) return std::nullopt;
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!has_extension(client, "EGL_EXT_device_enumeration") || !has_extension(client, "EGL_EXT_platform_device"))
        return std::nullopt;
    const auto query_devices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    const auto device_string = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
    const auto platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLint count = 0;
    // The first call, with no array, only asks for the count. The second fills the array and
    // writes the count again, and the vector is cut to that number.
    if (!query_devices || !device_string || !platform_display || !query_devices(0, nullptr, &count) || count <= 0)
        return std::nullopt;
    std::vector<EGLDeviceEXT> devices(static_cast<std::size_t>(count));
    if (!query_devices(count, devices.data(), &count)) return std::nullopt;
    devices.resize(static_cast<std::size_t>(std::max<EGLint>(count, 0)));
    for (EGLDeviceEXT device : devices) {
        if (!has_extension(device_string(device, EGL_EXTENSIONS), "EGL_EXT_device_drm_render_node")) continue;
        const char* file = device_string(device, EGL_DRM_RENDER_NODE_FILE_EXT);
        struct stat found {};
        // Matched by device number, not by path, so a link or another name for the same node is
        // still found.
        if (file != nullptr && stat(file, &found) == 0 && found.st_rdev == wanted.st_rdev)
            return renderer_of(platform_display(EGL_PLATFORM_DEVICE_EXT, device, nullptr));
    }
    return std::nullopt;
}

bool software_renderer(std::string_view renderer) {
    std::string lower(renderer);
    // The lambda takes unsigned char because tolower is undefined for negative values. Lower case
    // lets "Software Rasterizer" match the list.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    constexpr std::string_view kSoftware[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer"};
    return std::any_of(std::begin(kSoftware), std::end(kSoftware),
                       [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

// The override is compared exactly: "GPU" or an empty text falls through to asking the machine.
// Either accepted value returns before any node is opened.
Rendering choose_rendering(const char* override_value, const GlMachine& machine) {
    const std::string_view value = override_value ? override_value : "";
    if (value == "software") return Rendering::Software;
    if (value == "gpu") return Rendering::Defaults;
    return gpu_gl(machine) ? Rendering::Defaults : Rendering::CpuPainting;
}

Rendering rendering_for_this_process() { return choose_rendering(std::getenv(kRenderingOverride), GlMachine{}); }

std::vector<std::string> apply_rendering(Rendering mode) {
    std::vector<std::pair<const char*, const char*>> needed;
    if (mode == Rendering::Software) needed = {{"GDK_GL", "disable"}, {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}};
    if (mode == Rendering::CpuPainting) needed = {{"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1"}};
    std::vector<std::string> set;
    // setenv without overwriting also succeeds when the name exists, so getenv is asked first;
    // otherwise a variable set by the user would be listed as the window's own. A variable set to
    // empty text counts as present.
    for (const auto& [name, value] : needed)
        if (std::getenv(name) == nullptr && setenv(name, value, 0) == 0) set.emplace_back(name);
    return set;
}

}  // namespace vorla::framework
