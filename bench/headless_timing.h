#pragma once

// What the headless screen benchmarks share: the goal counters of bench/report.py, and the time of
// one page event to its update written, without the driver's own page work.

#include <benchmark/benchmark.h>

#include <chrono>

#include "framework/testing/driver.h"

namespace screen_bench {

// The measured time (µs per iteration) must stay at or under `us`.
inline void goal_at_most(benchmark::State& state, double us) {
    state.counters["goal"] = us;
    state.counters["goal_is_max"] = 1;
    state.counters["goal_measure"] = 0;
}

// Fires the event and runs the loop: the seconds of the handler, the render and the writing of
// its update. The driver's page holds the update back meanwhile and applies it after.
inline double timed_dispatch(vorla::framework::testing::Driver& d, const vorla::framework::PageEvent& event) {
    d.set_lag(1);
    const auto start = std::chrono::steady_clock::now();
    d.runtime().dispatch(event);
    d.loop().run_until_idle();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    d.set_lag(0);
    d.catch_up();
    return seconds;
}

}  // namespace screen_bench
