#pragma once

// Reactive cells. A read through read() subscribes whatever is running (a component render, an
// effect, a resource run); a write re-runs the subscribers. Writes made while a render runs are
// applied after the render.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vorla::framework {

class Runtime;

namespace detail {

// Something that re-runs when a signal it read changes. Each run bumps the generation, which
// retires the subscriptions of earlier runs.
class Observer : public std::enable_shared_from_this<Observer> {
public:
    virtual ~Observer() = default;
    virtual void invalidate() = 0;
    std::uint64_t generation = 0;
};

class SignalCore {
public:
    void track();
    void notify();

private:
    struct Sub {
        Observer* raw;
        std::weak_ptr<Observer> weak;
        std::uint64_t generation;
    };
    std::vector<Sub> subs_;
};

bool in_render();
void defer_write(std::move_only_function<void()> write);

}  // namespace detail

template <class T>
class Signal {
public:
    Signal()
        requires std::is_default_constructible_v<T>
        : Signal(T{}) {}
    explicit Signal(T value) : cell_(std::make_shared<Cell>(std::move(value))) {}

    // Tracked: the running component, effect or resource re-runs when the value changes.
    const T& read() const {
        cell_->track();
        return cell_->value;
    }
    // Untracked.
    const T& peek() const { return cell_->value; }

    void set(T value) const {
        with_mut([v = std::move(value)](T& slot) mutable { slot = std::move(v); });
    }

    // Changes the value in place: f(T&). Called during a render, f runs after the render, so it
    // must not hold references to the render's locals.
    template <class F>
    void with_mut(F&& f) const {
        if (detail::in_render()) {
            detail::defer_write([cell = cell_, f = std::forward<F>(f)]() mutable {
                f(cell->value);
                cell->notify();
            });
            return;
        }
        f(cell_->value);
        cell_->notify();
    }

    // Handles compare by identity: two handles of the same cell are equal.
    bool operator==(const Signal& other) const { return cell_ == other.cell_; }

private:
    struct Cell : detail::SignalCore {
        explicit Cell(T v) : value(std::move(v)) {}
        T value;
    };
    std::shared_ptr<Cell> cell_;
};

}  // namespace vorla::framework
