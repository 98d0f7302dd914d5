#pragma once

// A screen under the program's router with the program's own contexts (provide_program_contexts,
// as the root gives them) over the driver's virtual loop: content set from files given as texts
// (or left loading, or failed) instead of being fetched, the files the screens fetch themselves
// served from memory (served.files), a notebook whose saves go to a temporary state folder, the
// household (pupils and schools set ready by the test), the assistant's flag and its endpoint in
// memory (`assistant`: no request reaches the network), and the program's clock on the driver's
// virtual clock. Tests of every screen start from here:
//
//   struct MyScreenTest : ::testing::Test, ScreenHarness {};
//   TEST_F(MyScreenTest, ...) { load(files); open("/classe/cm1/maths/lecon/M-01"); d.click_text("…"); }
//
// The router is mounted when the harness is made, on the hall; a harness is a plain object too,
// so that a table of cases gets a fresh one per case.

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
#include "fake_assistant.h"
#include "fake_content.h"
#include "platform_support.h"
#include "web/app/contexts.h"
#include "web/platform/desktop/desktop.h"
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
        f->contexts = provide_program_contexts(ContextSources{
            .fetch = {},
            .screen_fetch = f->served.fetch(),
            .clock = ClockCtx{[f] { return f->now(); },
                              [f] {
                                  return platform::rfc3339(
                                      std::chrono::system_clock::time_point(std::chrono::milliseconds(f->now())));
                              }}});
        framework::provide_context(f->assistant.link());
        return routed_root(f->screens);
    }

    explicit ScreenHarness(ScreenTable table = app_screens()) : screens(table) {
        served.loop = &d.loop();
        d.mount(framework::component(Root, RootProps{this}));
        curriculum = contexts.contenu.curriculum;
        registry = contexts.contenu.registry;
        carnet = contexts.carnet.carnet;
        hidden = contexts.ostrel.hidden;
    }
    ScreenHarness(const ScreenHarness&) = delete;
    ScreenHarness& operator=(const ScreenHarness&) = delete;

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

    // Follows the path, as a link of the program would (pushed over the hall).
    void open(const std::string& path) {
        d.follow(path);
        d.run_until_idle();
    }

    // The household with its pupils ready, one of them selected, and its schools.
    void set_pupils(std::vector<Eleve> eleves, std::optional<std::string> selected = std::nullopt) {
        contexts.foyer.selected.set(std::move(selected));
        contexts.foyer.pupils.set(PupilsState{PupilsState::Ready{std::move(eleves)}});
        d.run_until_idle();
    }
    void set_schools(std::vector<Etablissement> schools, std::vector<Inscription> enrolments = {}) {
        contexts.foyer.schools.set(std::move(schools));
        contexts.foyer.enrolments.set(std::move(enrolments));
        d.run_until_idle();
    }

    // ---- answering questions as a pupil does ----

    // The button showing exactly the text.
    std::optional<framework::testing::Found> choice(const std::string& text) {
        for (const framework::testing::Found& b : d.find_all("button"))
            if (b.text == text) return b;
        return std::nullopt;
    }
    framework::testing::Found field() { return d.find("input[aria-label=Votre réponse]"); }
    // The accessible name of what has the focus (its aria-label, else its text), as the page gives it.
    std::string focused() {
        const auto f = d.focused();
        return f ? f->attr("aria-label").value_or(f->text) : "nothing";
    }
    // Two clicks that both reach the program before it runs again (a double click on a busy machine).
    void double_click(const framework::testing::Found& el) {
        for (int i = 0; i < 2; ++i)
            d.runtime().dispatch(framework::PageEvent{.kind = framework::PageEvent::Kind::Click, .handler = el.click_handler});
        d.run_until_idle();
    }
    void answer_typed(const std::string& text) {
        d.input(field(), text);
        d.press_enter(field());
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
    std::uint64_t clock_base = 1'797'000'000'000;  // 2026-12-11
    ScreenTable screens;
    // The files that the screens fetch themselves (the texts to recite), by name.
    FakeContent served;
    FakeAssistant assistant;
    ProgramContexts contexts;  // as the root made them
    framework::testing::Driver d;
    // The contexts' signals most tests set or read.
    framework::Signal<LoadState<CurriculumDoc>> curriculum;
    framework::Signal<LoadState<ContentRegistry>> registry;
    framework::Signal<Carnet> carnet;
    framework::Signal<bool> hidden;
};

}  // namespace vorla::testing
