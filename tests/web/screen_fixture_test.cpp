// The screen harness gives a screen the program's own contexts: what a screen reads of each is
// there, the household included, and time follows the virtual clock.

#include <gtest/gtest.h>

#include <string>

#include "screen_fixture.h"

namespace vorla {
namespace {

using vorla::testing::ScreenHarness;

// A hall that shows what it reads of every context.
framework::Node ContextProbe() {
    using namespace framework;
    // The signals behind these contexts are read during the render, so setting one of them draws
    // the paragraph again. The clock is reached through plain function calls, so the time shown is
    // that of the last render.
    const auto contenu = use_context<Contenu>();
    const auto foyer = use_context<FoyerCtx>();
    const auto carnet = use_context<CarnetCtx>();
    const auto ostrel = use_context<OstrelCtx>();
    const auto clock = use_context<ClockCtx>();
    std::string school = "-";
    // The dash stays when no school matches the stage and level; a match without a name gives a
    // question mark.
    if (auto s = school_for_stage(foyer, "primaire", {"cm1"})) school = s->name.value_or("?");
    return p({}, std::string(contenu.curriculum.read().loading() ? "programme en attente" : "programme prêt") +
                     " | élèves " + std::to_string(household_pupils(foyer).size()) + " membre " +
                     current_member(foyer).value_or("-") + " école " + school + " | tentatives " +
                     std::to_string(carnet.carnet.read().attempts.size()) + " | caché " +
                     (ostrel.hidden.read() ? "oui" : "non") + " | " + clock.now_rfc3339());
}

ScreenTable probe_screens() {
    ScreenTable t = app_screens();
    t.hall = ContextProbe;
    return t;
}

TEST(ScreenHarnessTest, GivesEveryContextOfTheProgramWithTheHouseholdSetReady) {
    ScreenHarness h(probe_screens());
    EXPECT_EQ(h.d.path(), "/hall");
    EXPECT_EQ(h.d.find("p").text,
              "programme en attente | élèves 0 membre - école - | tentatives 0 | caché non | 2026-12-11T14:40:00.000Z");
    h.set_pupils({Eleve{"e-1", "Lina", std::nullopt, std::nullopt}, Eleve{"e-2", "Sami", std::nullopt, "u-2"}}, "e-2");
    h.set_schools({Etablissement{"primaire", "École des Tilleuls", std::nullopt, std::nullopt, {}, "s-1"}},
                  {Inscription{"cm1", "s-1"}});
    // 61'000 ms is one minute and one second, so 14:40:00 at the harness's clock base becomes
    // 14:41:01.
    h.d.advance(61'000);
    h.load_curriculum(R"({"levels":[],"lessons":{},"curricula":{}})");
    // The household setters run the loop to idle themselves, but load_curriculum only sets its
    // signal, so this run is needed before the paragraph is read.
    h.d.run_until_idle();
    EXPECT_EQ(h.d.find("p").text,
              "programme prêt | élèves 2 membre e-2 école École des Tilleuls | tentatives 0 | caché non | "
              "2026-12-11T14:41:01.000Z");
}

}  // namespace
}  // namespace vorla
