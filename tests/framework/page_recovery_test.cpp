/*
 * Plays scripted timelines of page ends through PageRecovery and compares the action asked for at
 * each end. A step with a clock value goes to ended(), whose answer is checked; a step marked kUp
 * calls came_up() and checks nothing. Each case gets a fresh PageRecovery, so the ends counted and
 * the fall-back already used carry over between the steps of one case, never into the next.
 */
#include "framework/page_recovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorla::framework {
namespace {

using Action = PageRecovery::Action;

constexpr auto R = Action::Reload;
constexpr auto G = Action::ReloadWithoutGl;
constexpr auto X = Action::GiveUp;
constexpr std::uint64_t kUp = ~std::uint64_t{0};  // the page came up (not an end)

struct Step {
    std::uint64_t at;  // an end at this clock value, or kUp
    // Defaults to a plain reload, so the tables spell out only the ends that ask for something
    // else.
    Action action = R;  // what the end asks for
};

std::string name(Action a) { return a == R ? "reload" : a == G ? "reload without GL" : "give up"; }

TEST(PageRecovery, ThreeEndsWithinAMinuteSetGlAsideOnceThenTheWindowGivesUpUnlessAnEndIsAlone) {
    const std::uint64_t min = 60'000;
    // Clock values are milliseconds and must not go backwards within a case. In the sliding case,
    // the end at 70'000 no longer counts the one at 0, leaving two and a reload; at 99'999 the one
    // at 40'000 is 59'999 old, still counts, and makes three.
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"the page comes up between ends: the cap does not start again",
         {{1'000}, {kUp}, {5'000}, {kUp}, {9'000, G}, {kUp}, {12'000, X}}},
        {"ends before the page ever comes up", {{1'000}, {2'000}, {3'000, G}, {4'000, X}}},
        {"ends a minute apart, the page up in between: each is alone",
         {{0}, {kUp}, {min}, {kUp}, {2 * min}, {kUp}, {3 * min}, {kUp}, {4 * min}}},
        {"three within a sliding minute, not from the first", {{0}, {kUp}, {40'000}, {kUp}, {70'000}, {kUp}, {99'999, G}}},
        {"the minute's edge: 60 s after the first, it is no longer counted",
         {{0}, {kUp}, {30'000}, {kUp}, {min}, {kUp}, {min + 29'999, G}}},
        {"ends slower than a minute, the page never up: no more than the cap",
         {{0}, {2 * min}, {4 * min, G}, {kUp}, {20 * min}, {kUp}, {30 * min}}},
        {"after the fall-back, an end much later is alone and reloads; one soon after it gives up",
         {{0}, {kUp}, {1'000}, {kUp}, {2'000, G}, {kUp}, {30 * min}, {kUp}, {30 * min + 59'999, X}}},
        {"after the fall-back, an end of a page that never came up again gives up",
         {{0}, {1'000}, {2'000, G}, {30 * min, X}}},
        {"given up is for good", {{0}, {1}, {2, G}, {3, X}, {kUp}, {60 * min, X}, {kUp}, {120 * min, X}}},
    };
    for (const auto& c : cases) {
        PageRecovery recovery;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            if (step.at == kUp) {
                recovery.came_up();
                continue;
            }
            EXPECT_EQ(name(recovery.ended(step.at)), name(step.action)) << c.what << ", step " << i;
        }
    }
}

}  // namespace
}  // namespace vorla::framework
