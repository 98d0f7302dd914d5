#pragma once

// What the window does when its page's process ends: load the page again, once more drawn
// without GL, or give up and say so. Pure: the window gives the clock and applies the answer.
//
// - An end is counted in a series: the ends of the last 60 s, or those since the page last came
//   up, whichever is more (a page that never comes up gets no more reloads for being slow to end).
// - A series of 3 sets GL aside once: the page is loaded again drawn in software.
// - After that, an end reloads only when it is alone in its series: the page had come up and no
//   other end came within 60 s (a crash much later in a long session). Any other gives up for good.
// So the window never reloads for ever: after the fall-back it reloads at most once per quiet
// minute of a page that ran.

#include <cstdint>
#include <deque>

namespace vorla::framework {

class PageRecovery {
public:
    static constexpr std::uint64_t kWindowMs = 60'000;
    static constexpr int kEndsBeforeFallBack = 3;

    enum class Action {
        Reload,           // load the page again as it was drawn
        ReloadWithoutGl,  // draw without GL from now on, and load the page again
        GiveUp,           // stop loading it; show the message in place of the page
    };

    // The page's process ended at now_ms (a monotonic clock).
    Action ended(std::uint64_t now_ms);
    // The page came up (its bridge runs).
    void came_up() { ends_since_up_ = 0; }

private:
    std::deque<std::uint64_t> recent_;  // ends of the last kWindowMs
    int ends_since_up_ = 0;
    bool fallen_back_ = false;
    bool given_up_ = false;
};

}  // namespace vorla::framework
