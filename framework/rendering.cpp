#include "framework/rendering.h"

#include <stdlib.h>

#include <cstdlib>
#include <utility>

namespace vorla::framework {

namespace {

bool digits_after(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
    for (char c : name.substr(prefix.size()))
        if (c < '0' || c > '9') return false;
    return true;
}

bool any_entry(const std::filesystem::path& folder, std::string_view prefix) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (digits_after(it->path().filename().native(), prefix)) return true;
    return false;
}

}  // namespace

bool gpu_device_present(const std::filesystem::path& dev) {
    return any_entry(dev / "dri", "renderD") || any_entry(dev, "nvidia");
}

Rendering choose_rendering(std::string_view override_value, bool gpu_present) {
    if (override_value == "software") return Rendering::Software;
    if (override_value == "gpu") return Rendering::Defaults;
    return gpu_present ? Rendering::Defaults : Rendering::Software;
}

Rendering rendering_for_this_machine() {
    const char* value = std::getenv(kRenderingOverride);
    return choose_rendering(value != nullptr ? value : "", gpu_device_present());
}

std::vector<std::string> apply_rendering(Rendering mode) {
    std::vector<std::string> set;
    if (mode != Rendering::Software) return set;
    for (const auto& [name, value] : {std::pair{"GDK_GL", "disable"}, {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}})
        if (std::getenv(name) == nullptr && setenv(name, value, 0) == 0) set.emplace_back(name);
    return set;
}

}  // namespace vorla::framework
