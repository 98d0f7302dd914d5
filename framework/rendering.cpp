#include "framework/rendering.h"

#include <stdlib.h>

#include <cstdlib>
#include <string_view>
#include <utility>

namespace vorla::framework {

Rendering rendering_for_this_process() {
    const char* value = std::getenv(kRenderingOverride);
    return value != nullptr && std::string_view(value) == "software" ? Rendering::Software : Rendering::Defaults;
}

std::vector<std::string> apply_rendering(Rendering mode) {
    std::vector<std::string> set;
    if (mode != Rendering::Software) return set;
    for (const auto& [name, value] : {std::pair{"GDK_GL", "disable"}, {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}})
        if (std::getenv(name) == nullptr && setenv(name, value, 0) == 0) set.emplace_back(name);
    return set;
}

}  // namespace vorla::framework
