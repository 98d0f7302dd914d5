#include "framework/rendering.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using vorla::framework::apply_rendering;
using vorla::framework::rendering_for_this_process;
using vorla::framework::Rendering;

// The environment variables of the rendering, cleared for one test and put back after it.
struct RenderingEnvironment {
    RenderingEnvironment() {
        for (auto& [name, value] : saved) {
            if (const char* v = std::getenv(name)) value = v;
            unsetenv(name);
        }
    }
    ~RenderingEnvironment() {
        for (auto& [name, value] : saved)
            if (value) setenv(name, value->c_str(), 1); else unsetenv(name);
    }
    static std::string get(const char* name) {
        const char* v = std::getenv(name);
        return v ? v : "(unset)";
    }
    std::pair<const char*, std::optional<std::string>> saved[3] = {
        {"VORLA_GL", {}}, {"GDK_GL", {}}, {"WEBKIT_DISABLE_COMPOSITING_MODE", {}}};
};

TEST(Rendering, TheDefaultsUnlessVorlaGlAsksForSoftware) {
    const struct {
        std::optional<std::string> value;
        Rendering mode;
    } cases[] = {
        {std::nullopt, Rendering::Defaults},  // whatever the machine has
        {"", Rendering::Defaults},
        {"software", Rendering::Software},
        {"gpu", Rendering::Defaults},
        {"SOFTWARE", Rendering::Defaults},  // not a mode
        {"software ", Rendering::Defaults},
        {"auto", Rendering::Defaults},
    };
    for (const auto& c : cases) {
        RenderingEnvironment env;
        if (c.value) setenv("VORLA_GL", c.value->c_str(), 1);
        EXPECT_EQ(rendering_for_this_process(), c.mode) << '"' << c.value.value_or("(unset)") << '"';
    }
}

TEST(Rendering, SoftwareTurnsOffGlInGtkAndCompositingInTheViewButKeepsWhatTheUserSet) {
    {
        RenderingEnvironment env;
        EXPECT_TRUE(apply_rendering(Rendering::Defaults).empty());
        EXPECT_EQ(env.get("GDK_GL"), "(unset)");
        EXPECT_EQ(env.get("WEBKIT_DISABLE_COMPOSITING_MODE"), "(unset)");
    }
    {
        RenderingEnvironment env;
        EXPECT_EQ(apply_rendering(Rendering::Software), (std::vector<std::string>{"GDK_GL", "WEBKIT_DISABLE_COMPOSITING_MODE"}));
        EXPECT_EQ(env.get("GDK_GL"), "disable");
        EXPECT_EQ(env.get("WEBKIT_DISABLE_COMPOSITING_MODE"), "1");
    }
    {
        RenderingEnvironment env;
        setenv("GDK_GL", "gles", 1);
        EXPECT_EQ(apply_rendering(Rendering::Software), (std::vector<std::string>{"WEBKIT_DISABLE_COMPOSITING_MODE"}));
        EXPECT_EQ(env.get("GDK_GL"), "gles");
    }
}

}  // namespace
