#pragma once

// A screen under the program's router with the contexts the root gives it: content already loaded
// (or loading, or failed) from files given as texts, a notebook whose saves go to a temporary state
// folder, the assistant's flag, and series clocks that follow the driver's virtual clock. Tests of
// every screen start from here:
//
//   struct MyScreenTest : ::testing::Test, ScreenHarness {};
//   TEST_F(MyScreenTest, ...) { load(files); open("/classe/cm1/maths/lecon/M-01"); d.click_text("…"); }
//
// A harness is a plain object too, so that a table of cases gets a fresh one per case.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "framework/runtime.h"
#include "framework/testing/driver.h"
#include "fake_content.h"
#include "platform_support.h"
#include "web/carnet/carnet.h"
#include "web/content/content.h"
#include "web/ostrel/ostrel.h"
#include "web/platform/desktop/desktop.h"
#include "web/screens/lecon/lecon.h"
#include "web/screens/screens.h"

namespace vorla::testing {

// Local dates are read in one known zone.
struct ParisTime {
    EnvVar tz{"TZ", std::string("Europe/Paris")};
    ParisTime() { tzset(); }
    ~ParisTime() { tzset(); }
};

struct ScreenHarness {
    struct RootProps {
        ScreenHarness* fixture;
        bool operator==(const RootProps&) const = default;
    };

    static framework::Node Root(const RootProps& props) {
        ScreenHarness* f = props.fixture;
        framework::provide_context(Contenu{f->curriculum, f->registry});
        framework::provide_context(CarnetCtx{f->carnet, f->synced});
        framework::provide_context(OstrelCtx{f->hidden});
        framework::provide_context(LessonClock{
            [f] { return f->now(); },
            [f] { return platform::rfc3339(std::chrono::system_clock::time_point(std::chrono::milliseconds(f->now()))); }});
        return routed_root(app_screens());
    }

    // The documents read from the files, as the loaders would give them.
    void load(const std::map<std::string, std::string>& files) {
        load_curriculum(files.at("curriculum.json"));
        load_registry(files);
    }
    void load_curriculum(const std::string& text) {
        auto doc = read_curriculum_view(text);
        ASSERT_TRUE(doc.has_value()) << doc.error();
        curriculum.set(LoadState<CurriculumDoc>::ready(std::move(*doc)));
    }
    void load_registry(const std::map<std::string, std::string>& files) {
        std::vector<std::pair<std::string, std::string>> list{{"lessons.json", files.at("lessons.json")}};
        for (const auto& [name, text] : files)
            if (name != "lessons.json") list.emplace_back(name, text);
        auto built = build_registry(std::move(list));
        ASSERT_TRUE(built.has_value()) << built.error();
        registry.set(LoadState<ContentRegistry>::ready(std::move(*built)));
    }

    // Mounts the router and follows the path (pushed over "/", which redirects to the hall).
    void open(const std::string& path) {
        d.mount(framework::component(Root, RootProps{this}));
        d.follow(path);
        d.run_until_idle();
    }

    std::uint64_t now() { return clock_base + d.loop().now_ms(); }
    std::vector<LessonAttempt> attempts(const std::string& key) const {
        auto it = carnet.peek().attempts.find(key);
        return it == carnet.peek().attempts.end() ? std::vector<LessonAttempt>{} : it->second;
    }
    std::string saved_notebook() const {
        return read_file(dir.path() / "virudav-vorla" / "etat" / "vorla.carnet.v1.json");
    }
    std::size_t scrolls() {
        std::size_t n = 0;
        for (const std::string& s : d.host().scripts) n += s == "window.scrollTo(0, 0);";
        return n;
    }

    TempDir dir;
    EnvVar data{"XDG_DATA_HOME", dir.path().string()};
    framework::testing::Driver d;
    framework::Signal<LoadState<CurriculumDoc>> curriculum{LoadState<CurriculumDoc>{}};
    framework::Signal<LoadState<ContentRegistry>> registry{LoadState<ContentRegistry>{}};
    framework::Signal<Carnet> carnet{Carnet{}};
    framework::Signal<std::optional<std::string>> synced{std::nullopt};
    framework::Signal<bool> hidden{false};
    std::uint64_t clock_base = 1'797'000'000'000;  // 2026-12-11
};

}  // namespace vorla::testing
