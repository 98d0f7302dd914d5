#pragma once

// The event loop the runtime schedules on: the GLib main loop in the program, a virtual loop with a
// virtual clock in tests.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <utility>

namespace vorla::framework {

using TimerId = std::uint64_t;

class Loop {
public:
    virtual ~Loop() = default;
    // Runs fn on a later turn of the loop, once the events and timers due are handled, before the
    // window lays out and paints.
    virtual void post(std::function<void()> fn) = 0;
    // Runs fn once after ms milliseconds; 0 is never returned.
    virtual TimerId start_timer(std::uint64_t ms, std::function<void()> fn) = 0;
    virtual void cancel_timer(TimerId id) = 0;
    virtual std::uint64_t now_ms() const = 0;
};

// The default GLib main context.
class GLibLoop final : public Loop {
public:
    void post(std::function<void()> fn) override;
    TimerId start_timer(std::uint64_t ms, std::function<void()> fn) override;
    void cancel_timer(TimerId id) override;
    std::uint64_t now_ms() const override;  // monotonic
};

// Nothing runs until asked; time only moves when advanced.
class VirtualLoop final : public Loop {
public:
    void post(std::function<void()> fn) override;
    TimerId start_timer(std::uint64_t ms, std::function<void()> fn) override;
    void cancel_timer(TimerId id) override;
    std::uint64_t now_ms() const override { return now_; }

    // Runs posted work (and work it posts) until none is left. Throws when the work never ends.
    void run_until_idle();
    // Moves the clock forward by ms, firing due timers in order, each followed by the idle work.
    void advance(std::uint64_t ms);
    // Runs idle work and fires every timer, however far ahead, until nothing is pending.
    void settle();
    bool has_timers() const { return !timers_.empty(); }
    std::size_t timer_count() const { return timers_.size(); }

private:
    bool fire_next(std::uint64_t limit);

    std::uint64_t now_ = 0;
    TimerId next_id_ = 1;
    std::deque<std::function<void()>> idle_;
    // (due, id) keeps timers of the same due time in start order.
    std::map<std::pair<std::uint64_t, TimerId>, std::function<void()>> timers_;
};

}  // namespace vorla::framework
