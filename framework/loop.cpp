#include "framework/loop.h"

#include <glib.h>

#include <stdexcept>

namespace vorla::framework {

namespace {

using Callback = std::function<void()>;

gboolean run_once(gpointer data) {
    (*static_cast<Callback*>(data))();
    return G_SOURCE_REMOVE;
}

void free_callback(gpointer data) { delete static_cast<Callback*>(data); }

constexpr int kIdleLimit = 1'000'000;

}  // namespace

// Ahead of the window's layout and paint (GTK's from G_PRIORITY_HIGH_IDLE + 10): where painting
// hardly catches up (a large view on software OpenGL, a busy machine), work at the default idle
// priority waited behind it for seconds, and a timer due meanwhile overtook the render of the
// state written before it, which was then never shown.
void GLibLoop::post(std::function<void()> fn) {
    g_idle_add_full(G_PRIORITY_HIGH_IDLE, run_once, new Callback(std::move(fn)), free_callback);
}

TimerId GLibLoop::start_timer(std::uint64_t ms, std::function<void()> fn) {
    const guint interval = ms > G_MAXUINT ? G_MAXUINT : static_cast<guint>(ms);
    return g_timeout_add_full(G_PRIORITY_DEFAULT, interval, run_once, new Callback(std::move(fn)),
                              free_callback);
}

void GLibLoop::cancel_timer(TimerId id) {
    if (id != 0) g_source_remove(static_cast<guint>(id));
}

std::uint64_t GLibLoop::now_ms() const { return static_cast<std::uint64_t>(g_get_monotonic_time() / 1000); }

void VirtualLoop::post(std::function<void()> fn) { idle_.push_back(std::move(fn)); }

TimerId VirtualLoop::start_timer(std::uint64_t ms, std::function<void()> fn) {
    const TimerId id = next_id_++;
    const std::uint64_t due = ms > UINT64_MAX - now_ ? UINT64_MAX : now_ + ms;
    timers_.emplace(std::pair{due, id}, std::move(fn));
    return id;
}

void VirtualLoop::cancel_timer(TimerId id) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->first.second == id) {
            timers_.erase(it);
            return;
        }
    }
}

void VirtualLoop::run_until_idle() {
    for (int n = 0; !idle_.empty(); ++n) {
        if (n == kIdleLimit) throw std::runtime_error("the loop never becomes idle");
        auto fn = std::move(idle_.front());
        idle_.pop_front();
        fn();
    }
}

bool VirtualLoop::fire_next(std::uint64_t limit) {
    if (timers_.empty() || timers_.begin()->first.first > limit) return false;
    auto node = timers_.extract(timers_.begin());
    now_ = node.key().first;
    node.mapped()();
    run_until_idle();
    return true;
}

void VirtualLoop::advance(std::uint64_t ms) {
    run_until_idle();
    const std::uint64_t target = ms > UINT64_MAX - now_ ? UINT64_MAX : now_ + ms;
    while (fire_next(target)) {
    }
    now_ = target;
}

void VirtualLoop::settle() {
    run_until_idle();
    for (int n = 0; fire_next(UINT64_MAX); ++n) {
        if (n == kIdleLimit) throw std::runtime_error("timers never stop");
    }
}

}  // namespace vorla::framework
