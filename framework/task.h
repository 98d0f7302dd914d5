/*
 * Builds coroutines that hand control to each other directly. Awaiting a Task stores the awaiting
 * coroutine as its continuation and switches to the task; when the task ends, its final suspension
 * switches back and the awaiter takes the result or the stored exception. The joins wrap each task
 * in a driver coroutine and count the drivers down in a shared JoinState, and the last one to
 * finish resumes the parent.
 */
#pragma once

// Tasks: C++20 coroutines run on the runtime's loop, one thread. A task is started lazily when
// awaited or spawned; destroying it (its component unmounted) cancels whatever it waits for.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/loop.h"

namespace vorla::framework {

template <class T = void>
class Task;

namespace detail {

struct TaskCtx;
TaskCtx* current_task();
Loop* current_loop();
// Resumes h under the context of the spawned task it belongs to (tracking, owner).
void resume_task(TaskCtx* ctx, std::coroutine_handle<> h);

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Final {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            // The frame stays suspended here instead of freeing itself, so the result can still be
            // read and the owning Task destroys it. Returning the continuation switches to it
            // without growing the stack; without one, control goes back to whoever resumed the
            // task.
            auto c = h.promise().continuation;
            return c ? c : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    // Kept until take() rethrows it in the awaiter, so it doesn't pass through the code that
    // resumed this task.
    void unhandled_exception() { error = std::current_exception(); }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T take() {
        // Must come first: after an exception value is empty. The result is moved out, so it can
        // be taken only once.
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object();
    void return_void() {}
    void take() {
        if (error) std::rethrow_exception(error);
    }
};

}  // namespace detail

template <class T>
class Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return h_ && h_.done(); }
    Handle handle() const { return h_; }

    // The task must hold a coroutine that has not started, since awaiting is what starts it. The
    // awaiter keeps only the handle, so the Task has to outlive the wait.
    auto operator co_await() {
        struct Awaiter {
            Handle h;
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
                h.promise().continuation = awaiting;
                return h;
            }
            T await_resume() { return h.promise().take(); }
        };
        return Awaiter{h_};
    }

private:
    Handle h_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

// co_await sleep(ms): resumes after ms milliseconds of the loop's clock.
class Sleep {
public:
    explicit Sleep(std::uint64_t ms) : ms_(ms) {}
    // The awaiter sits in the waiting coroutine's frame, so destroying that frame in mid-wait runs
    // ~Sleep.
    Sleep(const Sleep&) = delete;
    Sleep& operator=(const Sleep&) = delete;
    ~Sleep();
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}

private:
    std::uint64_t ms_;
    TimerId timer_ = 0;
    Loop* loop_ = nullptr;
    detail::TaskCtx* ctx_ = nullptr;
    std::coroutine_handle<> h_;
};

inline Sleep sleep(std::uint64_t ms) { return Sleep(ms); }

namespace detail {

// Shared by the drivers of one join and kept in the parent's frame. The error kept is the first
// one caught; later ones are dropped.
struct JoinState {
    std::size_t remaining = 0;
    bool starting = true;
    std::coroutine_handle<> parent;
    std::vector<Task<void>> drivers;
    std::exception_ptr error;

    void finish(std::size_t i) {
        // The count drops even while starting. The parent becomes the last driver's continuation
        // rather than being resumed here, so that driver has reached its final suspension before
        // the parent can destroy it.
        if (--remaining == 0 && !starting) drivers[i].handle().promise().continuation = parent;
    }
    void rethrow() const {
        if (error) std::rethrow_exception(error);
    }
};

struct JoinAwait {
    JoinState& st;
    bool await_ready() const noexcept { return st.drivers.empty(); }
    bool await_suspend(std::coroutine_handle<> h) {
        st.parent = h;
        st.remaining = st.drivers.size();
        // A driver may finish inside this loop; starting keeps it from resuming the parent, which
        // could destroy the list being walked. With three tasks, one finishing at once leaves
        // remaining at 2 and the parent suspends; if all three do, it is 0 and the parent goes on
        // without suspending.
        for (auto& d : st.drivers) d.handle().resume();
        st.starting = false;
        return st.remaining != 0;
    }
    void await_resume() const noexcept {}
};

// Catches whatever the task throws so that finish() is reached either way and the count can get to
// zero. The references must outlive the driver.
template <class T>
Task<void> drive_into(Task<T>& task, std::optional<T>& slot, JoinState& st, std::size_t i) {
    try {
        slot.emplace(co_await task);
    } catch (...) {
        if (!st.error) st.error = std::current_exception();
    }
    st.finish(i);
}

inline Task<void> drive_void(Task<void>& task, JoinState& st, std::size_t i) {
    try {
        co_await task;
    } catch (...) {
        if (!st.error) st.error = std::current_exception();
    }
    st.finish(i);
}

template <class... T, std::size_t... I>
Task<std::tuple<T...>> join_indexed(std::index_sequence<I...>, Task<T>... tasks) {
    std::tuple<std::optional<T>...> slots;
    JoinState st;
    (st.drivers.push_back(drive_into(tasks, std::get<I>(slots), st, I)), ...);
    // Errors surface only after every task has ended, and rethrow() must precede reading the
    // slots, as a failed task leaves its slot empty.
    co_await JoinAwait{st};
    st.rethrow();
    co_return std::tuple<T...>{std::move(*std::get<I>(slots))...};
}

}  // namespace detail

// Runs every task at once and completes when all have completed, results in the given order.
template <class T>
Task<std::vector<T>> join_all(std::vector<Task<T>> tasks) {
    // Sized up front because drivers hold references to the elements. Declared before st, so the
    // drivers are destroyed before the slots they point into.
    std::vector<std::optional<T>> slots(tasks.size());
    detail::JoinState st;
    for (std::size_t i = 0; i < tasks.size(); ++i) st.drivers.push_back(detail::drive_into(tasks[i], slots[i], st, i));
    co_await detail::JoinAwait{st};
    st.rethrow();
    std::vector<T> out;
    out.reserve(slots.size());
    for (auto& s : slots) out.push_back(std::move(*s));
    co_return out;
}

inline Task<void> join_all(std::vector<Task<void>> tasks) {
    detail::JoinState st;
    for (std::size_t i = 0; i < tasks.size(); ++i) st.drivers.push_back(detail::drive_void(tasks[i], st, i));
    co_await detail::JoinAwait{st};
    st.rethrow();
}

template <class... T>
Task<std::tuple<T...>> join(Task<T>... tasks) {
    return detail::join_indexed(std::index_sequence_for<T...>{}, std::move(tasks)...);
}

}  // namespace vorla::framework
