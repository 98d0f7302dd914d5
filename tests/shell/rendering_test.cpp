#include "framework/rendering.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vorla::framework::apply_rendering;
using vorla::framework::choose_rendering;
using vorla::framework::gpu_device_present;
using vorla::framework::Rendering;

// A stand-in /dev holding empty files of the given names.
struct DevFolder {
    explicit DevFolder(const std::vector<std::string>& names) {
        std::string tmpl = (fs::temp_directory_path() / "vorla-dev-XXXXXX").string();
        path = mkdtemp(tmpl.data());
        for (const auto& name : names) {
            fs::create_directories((path / name).parent_path());
            std::ofstream(path / name).put('\0');
        }
    }
    ~DevFolder() { fs::remove_all(path); }
    fs::path path;
};

TEST(Rendering, AGpuIsARenderNodeOrAnNvidiaDevice) {
    const struct {
        std::vector<std::string> nodes;
        bool gpu;
    } cases[] = {
        {{}, false},
        {{"null", "tty0", "dri/card0"}, false},           // a display without a GPU (simpledrm, KMS only)
        {{"dri/card0", "dri/renderD128"}, true},
        {{"dri/renderD"}, false},
        {{"dri/renderD128x"}, false},
        {{"nvidiactl", "nvidia-modeset"}, false},
        {{"nvidia0", "nvidiactl"}, true},
        {{"nvidia12"}, true},
    };
    for (const auto& c : cases) {
        DevFolder dev(c.nodes);
        EXPECT_EQ(gpu_device_present(dev.path), c.gpu) << testing::PrintToString(c.nodes);
    }
    EXPECT_FALSE(gpu_device_present("/nonexistent-dev-folder"));
}

TEST(Rendering, SoftwareWithoutAGpuUnlessOverridden) {
    const struct {
        const char* override_value;
        bool gpu;
        Rendering mode;
    } cases[] = {
        {"", false, Rendering::Software},
        {"", true, Rendering::Defaults},
        {"software", true, Rendering::Software},
        {"gpu", false, Rendering::Defaults},
        {"GPU", false, Rendering::Software},  // not a mode: the machine decides
        {"auto", true, Rendering::Defaults},
    };
    for (const auto& c : cases)
        EXPECT_EQ(choose_rendering(c.override_value, c.gpu), c.mode) << c.override_value << " " << c.gpu;
}

// The environment variables of the software mode, cleared for one test and put back after it.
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
    std::pair<const char*, std::optional<std::string>> saved[2] = {{"GDK_GL", {}}, {"WEBKIT_DISABLE_COMPOSITING_MODE", {}}};
};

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
