/*
 * Checks how the program picks a rendering mode and turns it into environment variables. The
 * choice is tested on FakeMachine, a temporary folder of plain files with a table of renderer
 * names, so the result does not depend on the GPU of the machine running the tests. The second
 * half works on the real process environment, and RenderingEnvironment must therefore be alive
 * around each call of apply_rendering.
 */
#include "framework/rendering.h"
#include "../temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vorla::framework::apply_rendering;
using vorla::framework::choose_rendering;
using vorla::framework::GlMachine;
using vorla::framework::render_node_renderer;
using vorla::framework::Rendering;

// The environment variables of the rendering, cleared for one test and put back after it.
struct RenderingEnvironment {
    // The value is copied before the variable is removed, as the pointer from getenv does not
    // survive the change. The table declared below is already filled when this body runs.
    RenderingEnvironment() {
        for (auto& [name, value] : saved) {
            if (const char* v = std::getenv(name)) value = v;
            unsetenv(name);
        }
    }
    ~RenderingEnvironment() {
        // A variable that was absent is removed again, so that what a test set does not reach the
        // next one; one that was set but empty comes back empty.
        for (auto& [name, value] : saved)
            if (value) setenv(name, value->c_str(), 1); else unsetenv(name);
    }
    // Tells an unset variable from an empty one, which a plain empty string could not.
    static std::string get(const char* name) {
        const char* v = std::getenv(name);
        return v ? v : "(unset)";
    }
    std::pair<const char*, std::optional<std::string>> saved[4] = {
        {"VORLA_GL", {}}, {"GDK_GL", {}}, {"WEBKIT_DISABLE_COMPOSITING_MODE", {}}, {"WEBKIT_SKIA_ENABLE_CPU_RENDERING", {}}};
};

// A machine of files: a folder standing for /dev/dri with the nodes named, each giving the
// renderer of the table (a node missing from it starts no GL). The nodes asked are noted.
struct FakeMachine {
    // The folder and its path are ready before the body creates the files, since members are
    // initialised in the order of their declaration, not in the order written here.
    explicit FakeMachine(const std::vector<std::string>& files, std::map<std::string, std::string> renderers)
        : renderers(std::move(renderers)) {
        for (const auto& name : files) std::ofstream(dri / name).put('\n');
    }
    GlMachine machine() {
        // The probe captures this, so the machine must not be used after its FakeMachine is gone.
        // The node is noted before the lookup, so that one which starts no GL is counted as asked
        // too.
        return GlMachine{.dri = dri, .renderer = [this](const fs::path& node) -> std::optional<std::string> {
                             asked.push_back(node.filename().string());
                             const auto found = renderers.find(node.filename().string());
                             return found == renderers.end() ? std::nullopt : std::optional(found->second);
                         }};
    }
    // Must stay above dri, which is initialised from its path.
    vorla::testing::TempDir folder;
    fs::path dri = folder.path();
    std::map<std::string, std::string> renderers;
    std::vector<std::string> asked;
};

// Stands for a software renderer. It shares the word LLVM with the Radeon below, so a search for
// that word alone would take the GPU for software.
constexpr const char* kLlvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
// A GPU whose driver is built on LLVM too.
constexpr const char* kRadeon = "AMD Radeon RX 580 Series (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)";
constexpr const char* kIntel = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";

TEST(Rendering, TheMachinesGlDecidesUnlessVorlaGlNamesAMode) {
    // The last column lists the nodes that must be probed, in order; it is empty when VORLA_GL
    // decides or no render node exists. In the "GPU first" case renderD129 is created first and
    // renderD128 is still asked first, so the order of creation must not matter. In the zink case
    // the software name stands inside parentheses, not at the start.
    const struct {
        const char* what;
        std::vector<std::string> files;
        std::map<std::string, std::string> renderers;
        std::optional<std::string> vorla_gl;
        Rendering mode;
        std::vector<std::string> asked;
    } cases[] = {
        {"no render node", {}, {}, std::nullopt, Rendering::CpuPainting, {}},
        {"a card without its render node", {"card0"}, {{"card0", kIntel}}, std::nullopt, Rendering::CpuPainting, {}},
        {"a render node whose driver fails", {"card0", "renderD128"}, {}, std::nullopt, Rendering::CpuPainting, {"renderD128"}},
        {"a render node on llvmpipe", {"renderD128"}, {{"renderD128", kLlvmpipe}}, std::nullopt, Rendering::CpuPainting,
         {"renderD128"}},
        {"softpipe", {"renderD128"}, {{"renderD128", "softpipe"}}, std::nullopt, Rendering::CpuPainting, {"renderD128"}},
        {"zink over llvmpipe", {"renderD128"}, {{"renderD128", "zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits))"}},
         std::nullopt, Rendering::CpuPainting, {"renderD128"}},
        {"a GPU built on LLVM", {"card0", "renderD128"}, {{"renderD128", kRadeon}}, std::nullopt, Rendering::Defaults,
         {"renderD128"}},
        {"a failing node, then a GPU", {"renderD128", "renderD129"}, {{"renderD129", kIntel}}, std::nullopt,
         Rendering::Defaults, {"renderD128", "renderD129"}},
        {"a GPU first: the next node is not asked", {"renderD129", "renderD128"},
         {{"renderD128", kIntel}, {"renderD129", kLlvmpipe}}, std::nullopt, Rendering::Defaults, {"renderD128"}},
        {"gpu where the GL is software", {"renderD128"}, {{"renderD128", kLlvmpipe}}, "gpu", Rendering::Defaults, {}},
        {"gpu without a node", {}, {}, "gpu", Rendering::Defaults, {}},
        {"software on a GPU", {"renderD128"}, {{"renderD128", kIntel}}, "software", Rendering::Software, {}},
        {"not a mode: the machine decides", {}, {}, "SOFTWARE", Rendering::CpuPainting, {}},
        {"empty: the machine decides", {"renderD128"}, {{"renderD128", kIntel}}, "", Rendering::Defaults, {"renderD128"}},
    };
    for (const auto& c : cases) {
        FakeMachine fake(c.files, c.renderers);
        // No value is passed as a null pointer, which is a different case from the empty string;
        // in both the machine decides.
        EXPECT_EQ(choose_rendering(c.vorla_gl ? c.vorla_gl->c_str() : nullptr, fake.machine()), c.mode) << c.what;
        EXPECT_EQ(fake.asked, c.asked) << c.what;
    }
}

TEST(Rendering, NoFolderOfRenderNodesIsASoftwareGl) {
    FakeMachine fake({}, {});
    GlMachine machine = fake.machine();
    // Here the folder itself does not exist, unlike the "no render node" case above, where it
    // exists and is empty.
    machine.dri /= "missing";
    EXPECT_EQ(choose_rendering(nullptr, machine), Rendering::CpuPainting);
}

TEST(Rendering, TheRealProbeStartsNoGlOnWhatIsNoRenderNode) {
    FakeMachine fake({"renderD128"}, {});
    // Three ways of being no render node: a device of another kind, a plain file with the right
    // name, and a path that does not exist, since only renderD128 was created.
    for (const fs::path& node : {fs::path("/dev/null"), fake.dri / "renderD128", fake.dri / "renderD129"})
        EXPECT_EQ(render_node_renderer(node), std::nullopt) << node;
}

TEST(Rendering, EachModeSetsWhatItNeedsButKeepsWhatTheUserSet) {
    const struct {
        Rendering mode;
        std::vector<std::string> set;
    } cases[] = {
        {Rendering::Defaults, {}},
        {Rendering::CpuPainting, {"WEBKIT_SKIA_ENABLE_CPU_RENDERING"}},
        {Rendering::Software, {"GDK_GL", "WEBKIT_DISABLE_COMPOSITING_MODE"}},
    };
    const std::map<std::string, std::string> values = {
        {"GDK_GL", "disable"}, {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}, {"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1"}};
    for (const auto& c : cases) {
        // A new environment for each case: otherwise the variables set by one mode would look like
        // the user's own in the next.
        RenderingEnvironment env;
        // The returned list names the variables really set, and its order is compared too.
        EXPECT_EQ(apply_rendering(c.mode), c.set);
        for (const auto& [name, value] : values) {
            const bool needed = std::find(c.set.begin(), c.set.end(), name) != c.set.end();
            // The variables a mode does not need are checked as well, and must still be unset.
            EXPECT_EQ(env.get(name.c_str()), needed ? value : "(unset)") << name;
        }
    }
    {
        RenderingEnvironment env;
        setenv("GDK_GL", "gles", 1);
        // The user's GDK_GL is left out of the list and keeps its value, but the other variable of
        // the mode is still set.
        EXPECT_EQ(apply_rendering(Rendering::Software), (std::vector<std::string>{"WEBKIT_DISABLE_COMPOSITING_MODE"}));
        EXPECT_EQ(env.get("GDK_GL"), "gles");
    }
    {
        RenderingEnvironment env;
        // Being set is what counts, not the value: even "0" is the user's choice and is kept.
        setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "0", 1);
        EXPECT_TRUE(apply_rendering(Rendering::CpuPainting).empty());
        EXPECT_EQ(env.get("WEBKIT_SKIA_ENABLE_CPU_RENDERING"), "0");
    }
}

}  // namespace
