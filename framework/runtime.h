#pragma once

// The component runtime: renders a tree of components into page updates for a PageHost, keeps
// hook state per component instance, runs effects, resources and tasks on a Loop, and takes the
// page's events.
//
//   GLibLoop loop;
//   Runtime rt(host, loop);
//   rt.mount(component(App));          // first page shown at once
//   host callback: rt.dispatch(event); // re-render happens on the next idle turn

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/loop.h"
#include "framework/node.h"
#include "framework/page.h"
#include "framework/page_link.h"
#include "framework/router.h"
#include "framework/signal.h"
#include "framework/task.h"

namespace vorla::framework {

namespace detail {
class Instance;
class Reaction;
class CloseWatch;
struct CloseHook;
}  // namespace detail

class Runtime {
public:
    static constexpr std::uint64_t kInFlight = PageLink::kInFlight;
    static constexpr std::size_t kKeptRenders = PageLink::kKeptRenders;

    Runtime(PageHost& host, Loop& loop);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Renders root (usually a component) and shows the first page before returning.
    void mount(Node root);
    // Feeds one event of the page: the page link answers for what an event can still reach (see
    // PageLink); a handler is called while its component is mounted; a Link event calls the link's
    // own click handler, if it names one, then pushes an internal path ("/...").
    void dispatch(const PageEvent& event);
    // Queues a script to run in the page after the next update (one is sent even if nothing changed).
    void run_script(std::string script);

    History& history() { return history_; }
    Loop& loop() { return loop_; }
    // The whole page as it stands (what a whole update would carry), for hosts and tests.
    PageUpdate whole_page() const;
    // Handler ids that an event can still reach.
    std::size_t live_handlers() const { return link_.live(); }
    // A render, effect, handler, task or drop hook that threw is reported once, here (to stderr
    // unless a reporter is set), and the program goes on.
    void set_reporter(std::function<void(const std::string&)> reporter) { reporter_ = std::move(reporter); }
    void report(const std::string& message);
    std::size_t failures() const { return failures_; }
    // A close request. First the work that mounted components hold (use_pending_work) is recorded,
    // then the close guard of every mounted component (use_close_guard) is asked, each in the order
    // they were registered, every one even after one has said no: each makes its last try. True
    // when all answer that nothing is left unsaved (and when there is none); a guard or pending
    // work that throws says no.
    bool may_close();
    // Told, on a later turn of the loop, when a signal that a close guard read (tracked) as it
    // answered the last may_close has changed: what may_close answers may have changed. What a
    // guard writes while it answers does not count, so it reads after its own try.
    void watch_close(std::function<void()> changed) { close_watcher_ = std::move(changed); }

    // Internal: used by the hooks.
    void schedule();
    void queue_reaction(std::weak_ptr<detail::Reaction> r);
    void defer(std::move_only_function<void()> write);
    bool rendering() const { return rendering_; }
    detail::Instance* root_instance() { return root_.get(); }
    void add_close_hook(std::weak_ptr<detail::CloseHook> hook, bool pending_work) {
        (pending_work ? pending_work_ : close_guards_).push_back(std::move(hook));
    }
    // The runtime is being destroyed: what its components still hold goes with them.
    bool ending() const { return ending_; }
    void close_state_changed();
    // Runs fn as a handler of owner (the root when null) would run, reporting what it throws as
    // `what` (and answering false then).
    bool run_reported(detail::Instance* owner, const std::function<bool()>& fn, const char* what,
                      detail::Observer* tracker = nullptr);

private:
    void flush();
    void flush_once();
    void unmount_root();
    void render(detail::Instance& inst);
    void visit(detail::Instance& inst);
    void unmount(detail::Instance& inst);
    void bind(detail::Instance& inst, Node& node, const std::string& path, std::size_t index, void* old_map);
    void send();
    void call_handler(const PageEvent& event);

    Loop& loop_;
    PageLink link_;
    History history_;
    Node root_node_;
    std::shared_ptr<detail::Instance> root_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool flush_posted_ = false;
    bool rendering_ = false;
    std::uint64_t next_uid_ = 1;
    std::uint64_t cycle_ = 0;       // number of the running render cycle (one per flush)
    std::uint64_t sent_cycle_ = 0;  // the render cycle that the last update sent showed
    std::vector<std::shared_ptr<detail::Instance>> rendered_;  // instances rendered since the last update
    std::vector<std::move_only_function<void()>> deferred_;
    std::vector<std::weak_ptr<detail::Reaction>> reactions_;
    std::vector<std::weak_ptr<detail::CloseHook>> pending_work_;
    std::vector<std::weak_ptr<detail::CloseHook>> close_guards_;
    std::shared_ptr<detail::CloseWatch> close_watch_;
    std::function<void()> close_watcher_;
    bool close_watch_posted_ = false;
    bool ending_ = false;
    std::function<void(const std::string&)> reporter_;
    std::size_t failures_ = 0;
};

// The runtime of the component, handler, effect or task that is running, or null.
Runtime* current_runtime();

// Components mounted and tasks not yet ended, in the whole process (every runtime): what a long
// run must not leave behind.
std::size_t live_instances();
std::size_t live_tasks();

namespace detail {

struct HookBase {
    virtual ~HookBase() = default;
    virtual void unmount() {}
};

// The hook at the current position of the rendering component (null on its first render).
std::unique_ptr<HookBase>& next_hook_slot();

template <class H, class Make>
H& use_hook(Make make) {
    auto& slot = next_hook_slot();
    if (!slot) slot = make();
    auto* h = dynamic_cast<H*>(slot.get());
    if (h == nullptr) throw std::logic_error("a component called its hooks in another order");
    return *h;
}

void provide(std::type_index type, std::shared_ptr<void> value);
std::shared_ptr<void> find_context(std::type_index type);

void use_effect_impl(std::function<std::function<void()>()> body, bool changed);
void use_resource_impl(std::function<Task<void>()> start, bool changed);

// The dependency value of an effect or resource, as its last render gave it.
template <class D>
struct DepsHook : HookBase {
    std::optional<D> last;
    // Whether `now` differs from the value of the previous render (a first render counts as none).
    bool update(const D& now) {
        if (!last) {
            last.emplace(now);
            return false;
        }
        if (*last == now) return false;
        *last = now;
        return true;
    }
};

template <class D>
bool deps_changed(const D& deps) {
    return use_hook<DepsHook<D>>([] { return std::make_unique<DepsHook<D>>(); }).update(deps);
}

template <class F>
std::function<std::function<void()>()> effect_body(F body) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
        return [body = std::move(body)]() mutable -> std::function<void()> {
            body();
            return {};
        };
    } else {
        return [body = std::move(body)]() mutable -> std::function<void()> { return body(); };
    }
}

template <class T>
struct SignalHook : HookBase {
    explicit SignalHook(T v) : signal(std::move(v)) {}
    Signal<T> signal;
};

template <class T>
struct ResourceSignals : HookBase {
    Signal<std::optional<T>> value;
    Signal<bool> pending{true};
};

template <class T>
Task<void> resource_run(Task<T> inner, Signal<std::optional<T>> value, Signal<bool> pending) {
    if (!pending.peek()) pending.set(true);
    T result = co_await inner;
    value.set(std::move(result));
    pending.set(false);
}

template <class T>
struct TaskValue;
template <class T>
struct TaskValue<Task<T>> {
    using type = T;
};

}  // namespace detail

// State kept by this component instance, created from init at its first render.
template <class T>
Signal<T> use_signal(T init) {
    return detail::use_hook<detail::SignalHook<T>>([&] { return std::make_unique<detail::SignalHook<T>>(std::move(init)); })
        .signal;
}
// Same, with the first value made by make() only at the first render.
template <class F>
auto use_signal_with(F make) {
    using T = std::invoke_result_t<F&>;
    return detail::use_hook<detail::SignalHook<T>>([&] { return std::make_unique<detail::SignalHook<T>>(make()); }).signal;
}

// Contexts by type. A provided value is seen by the providing component and everything below it.
// A context is not itself reactive: put signal handles in it.
template <class T>
void provide_context(T value) {
    detail::provide(std::type_index(typeid(T)), std::make_shared<T>(std::move(value)));
}
template <class T>
std::optional<T> try_use_context() {
    auto p = detail::find_context(std::type_index(typeid(T)));
    if (!p) return std::nullopt;
    return *static_cast<T*>(p.get());
}
template <class T>
T use_context() {
    auto v = try_use_context<T>();
    if (!v) throw std::logic_error(std::string("no context provided for ") + typeid(T).name());
    return std::move(*v);
}

// Runs body after the render, and again after any render once a signal it read has changed.
// body may return a cleanup (std::function<void()>), run before the next run and at unmount.
// The latest body given is the one run.
template <class F>
void use_effect(F body) {
    detail::use_effect_impl(detail::effect_body(std::move(body)), false);
}

// The same, and re-run also after a render whose `deps` differ (==) from the previous render's:
// the way to make an effect follow props. body gets the current deps.
//   use_effect_on(props.code, [](const std::string& code) { ... });
template <class D, class F>
void use_effect_on(D deps, F body) {
    const bool changed = detail::deps_changed(deps);
    detail::use_effect_impl(detail::effect_body([body = std::move(body), deps = std::move(deps)]() mutable {
                                return body(std::as_const(deps));
                            }),
                            changed);
}

// Runs fn when the component is removed.
void use_drop(std::function<void()> fn);

// Asked before the window closes, for as long as this component is mounted (Runtime::may_close):
// guard makes its last try (a save, say) and answers true when nothing of its state is left
// unsaved. The latest render's guard is the one asked. It runs as a handler of this component.
// The signals it reads (tracked) after its try are watched (Runtime::watch_close): a window that
// waits on its answer asks again when one changes.
void use_close_guard(std::function<bool()> guard);

// Work this component holds that is not recorded yet and must not be lost (an answer whose pause
// would record it): record records it now. It runs on each close request before any close guard
// is asked (Runtime::may_close), so that the guards' last try saves it, and as the component is
// removed while the program runs, after the render that removes it. record is the component's to
// make idempotent: it is asked again at every close request and at the removal. A runtime that
// ends drops it with the component, as a task: a window closes only after a close request.
// The latest render's record is the one run, as a handler of this component.
void use_pending_work(std::function<void()> record);

template <class T>
class Resource {
public:
    Resource(Signal<std::optional<T>> value, Signal<bool> pending) : value_(value), pending_(pending) {}
    const std::optional<T>& value() const { return value_.read(); }
    const std::optional<T>& peek() const { return value_.peek(); }
    bool pending() const { return pending_.read(); }

private:
    Signal<std::optional<T>> value_;
    Signal<bool> pending_;
};

// make() returns the Task of one run. It runs after the first render and again when a signal read
// by its last run changes; a run still pending is then dropped and writes nothing. The value of
// the last completed run stays until the next run completes. make must not be a coroutine lambda
// with captures: let it call a coroutine function with its inputs as parameters.
template <class F>
auto use_resource(F make) {
    using T = typename detail::TaskValue<std::invoke_result_t<F&>>::type;
    auto& sig = detail::use_hook<detail::ResourceSignals<T>>([] { return std::make_unique<detail::ResourceSignals<T>>(); });
    detail::use_resource_impl([make = std::move(make), value = sig.value, pending = sig.pending]() mutable {
        return detail::resource_run<T>(make(), value, pending);
    }, false);
    return Resource<T>(sig.value, sig.pending);
}

// The same, and re-run also after a render whose `deps` differ (==) from the previous render's
// (a screen kept across two lessons loads the second): make gets the current deps.
//   auto lesson = use_resource_on(props.code, [](const std::string& code) { return load(code); });
template <class D, class F>
auto use_resource_on(D deps, F make) {
    using T = typename detail::TaskValue<std::invoke_result_t<F&, const D&>>::type;
    const bool changed = detail::deps_changed(deps);
    auto& sig = detail::use_hook<detail::ResourceSignals<T>>([] { return std::make_unique<detail::ResourceSignals<T>>(); });
    detail::use_resource_impl([make = std::move(make), deps = std::move(deps), value = sig.value, pending = sig.pending]() mutable {
        return detail::resource_run<T>(make(std::as_const(deps)), value, pending);
    }, changed);
    return Resource<T>(sig.value, sig.pending);
}

// Starts task at once as a task of the running component (or of the root outside any, and from a
// drop hook, whose component is going); it is destroyed, whatever it waits for, when that
// component is removed. In a handler the running component is the one whose element carried the
// handler: a handler that starts work for state living higher up spawns into that state's
// TaskScope instead.
void spawn(Task<void> task);

// The tasks of one component instance, as a handle cheap to copy into handlers, props and other
// tasks. A task spawned into it is a task of that instance, wherever it is spawned from, and is
// destroyed, whatever it waits for, when that instance is removed.
class TaskScope {
public:
    TaskScope() = default;
    // Starts task at once; when the instance is gone (or the scope is empty) the task is dropped
    // without running.
    void spawn(Task<void> task) const;
    bool operator==(const TaskScope& other) const {
        return !owner_.owner_before(other.owner_) && !other.owner_.owner_before(owner_);
    }

private:
    friend TaskScope use_task_scope();
    explicit TaskScope(std::weak_ptr<void> owner) : owner_(std::move(owner)) {}
    std::weak_ptr<void> owner_;
};

// The task scope of the rendering component: call it in the component whose state the tasks serve.
//   auto tasks = use_task_scope();
//   ... .on_submit = [tasks, state](const FormValues&) { tasks.spawn(pause_then_next(state)); }
TaskScope use_task_scope();

namespace detail {
template <class T>
struct LatestHook : HookBase {
    std::shared_ptr<std::optional<T>> cell = std::make_shared<std::optional<T>>();
};
}  // namespace detail

// What the latest render of a component computed, for its handlers and tasks: a handler made by
// an older render (the page may still show it) acts on the latest values, never on a copy its own
// render captured. Written by each render, read when the handler runs.
template <class T>
class Latest {
public:
    explicit Latest(std::shared_ptr<std::optional<T>> cell) : cell_(std::move(cell)) {}
    const T& operator*() const { return **cell_; }
    const T* operator->() const { return &**cell_; }
    bool operator==(const Latest&) const = default;  // the same cell

private:
    std::shared_ptr<std::optional<T>> cell_;
};

// Keeps value as the latest render's (a hook: call it on every render, in the same place).
template <class T>
Latest<T> use_latest(T value) {
    auto& hook = detail::use_hook<detail::LatestHook<T>>([] { return std::make_unique<detail::LatestHook<T>>(); });
    *hook.cell = std::move(value);
    return Latest<T>(hook.cell);
}

// Queues a script for the page of the running runtime (see Runtime::run_script).
void run_script(std::string script);

// Spawns make()'s task at the first render of this component only.
template <class F>
void use_spawn(F make) {
    auto& once = detail::use_hook<detail::SignalHook<bool>>([] { return std::make_unique<detail::SignalHook<bool>>(false); });
    if (once.signal.peek()) return;
    once.signal = Signal<bool>(true);
    spawn(make());
}

// The history of the running runtime.
Navigator use_navigator();

}  // namespace vorla::framework
