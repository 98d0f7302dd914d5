/*
 * Keeps a tree of component instances in step with the signals they read, and sends the resulting
 * HTML to the page. A signal write invalidates its observers, which mark themselves and post one
 * flush to the loop; the flush renders dirty instances, applies the writes put off meanwhile, runs
 * effects and resources, then sends what changed. Page events come back through dispatch and reach
 * handlers by the ids that bind gave them. The thread's current Scope links all this: hooks,
 * signal reads, context lookups and spawned tasks learn from it whom they belong to.
 */
#include "framework/runtime.h"

#include <cstdio>
#include <algorithm>
#include <list>
#include <unordered_map>
#include <unordered_set>

namespace vorla::framework {

namespace detail {

// Who is running now. owner is whose contexts and tasks are meant, tracker is who gets subscribed
// to the signals read, and rendering is set only while a component's render function runs, which
// is how hooks called elsewhere are refused.
struct Scope {
    Runtime* rt = nullptr;
    Instance* owner = nullptr;
    Observer* tracker = nullptr;
    TaskCtx* task = nullptr;
    Instance* rendering = nullptr;
};

namespace {
thread_local Scope t_scope;

// Scopes nest: a child's render or a handler puts its own in place, and the previous one returns
// even when an exception leaves the block. A copy would restore the saved scope a second time.
class ScopeGuard {
public:
    explicit ScopeGuard(Scope s) : saved_(t_scope) { t_scope = s; }
    ~ScopeGuard() { t_scope = saved_; }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    Scope saved_;
};

// Rethrows to learn the type: a std::exception adds its text, anything else leaves just the label.
// Without a runtime the message goes to stderr.
void report(Runtime* rt, const char* what, std::exception_ptr e) {
    std::string message = what;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        message.append(": ").append(ex.what());
    } catch (...) {
    }
    if (rt != nullptr) rt->report(message);
    else std::fprintf(stderr, "%s\n", message.c_str());
}

void report(const char* what, std::exception_ptr e) { report(t_scope.rt, what, e); }

// How many objects of a kind are alive in the process, for live_instances and live_tasks.
template <int Kind>
struct Counted {
    // A plain count with no lock. Having a copy constructor but no move constructor, a moved
    // object counts twice until its source is destroyed.
    static inline std::size_t alive = 0;
    Counted() { ++alive; }
    Counted(const Counted&) { ++alive; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --alive; }
};
}  // namespace

// A started coroutine with the scope to restore each time it resumes. It is held by its owner's
// task list or by a ResourceRun, and on_done is how the holder lets go of it.
struct TaskCtx {
    Runtime* rt;
    Instance* owner;
    Observer* tracker;
    Task<void> task;
    std::function<void(TaskCtx*)> on_done;
    Counted<1> counted{};
};

// A component's place in the tree, kept from render to render with its hooks, contexts, children
// and tasks. The parent owns its children through shared pointers; others may hold an instance a
// little longer, so they check mounted before using it.
class Instance final : public Observer {
public:
    Instance(Runtime* r, Instance* p, std::string s, std::shared_ptr<const ComponentSpec> sp, std::uint64_t uid)
        : rt(r), parent(p), slot(std::move(s)), spec(std::move(sp)) {
        out.uid = uid;
    }

    // The dirty flag makes repeated writes ask for one flush. It is cleared as a render begins, so
    // a later write counts again.
    void invalidate() override {
        if (mounted && !dirty) {
            dirty = true;
            rt->schedule();
        }
    }

    Runtime* rt;
    Instance* parent;
    std::string slot;
    std::shared_ptr<const ComponentSpec> spec;
    std::vector<std::unique_ptr<HookBase>> hooks;
    std::size_t hook_index = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> contexts;
    std::vector<std::shared_ptr<Instance>> children;
    std::vector<std::string> handler_ids;
    std::list<std::unique_ptr<TaskCtx>> tasks;
    Mounted out;  // uid, cycle of the last render, output
    // Starts true so that the first flush renders the root; other instances are rendered as soon
    // as bind makes them.
    bool dirty = true;
    bool mounted = true;
    Counted<0> counted{};
};

// Effects and resources: re-run by the runtime after a render once invalidated.
class Reaction : public Observer {
public:
    Reaction(Runtime* r, Instance* o) : rt(r), owner(o) {}
    void invalidate() override {
        // At most one place in the queue, however many signals changed.
        if (alive && !queued) {
            queued = true;
            rt->queue_reaction(std::static_pointer_cast<Reaction>(shared_from_this()));
        }
    }
    void run() {
        // Cleared before the rerun, so a reaction that changes what it has read can queue itself
        // for a later flush.
        queued = false;
        // It may have been stopped by an unmount after it was queued.
        if (!alive) return;
        try {
            rerun();
        } catch (...) {
            report(rt, "an effect failed", std::current_exception());
        }
    }
    virtual void rerun() = 0;
    virtual void stop() = 0;

    Runtime* rt;
    Instance* owner;
    bool alive = true;
    bool queued = false;
};

// A close guard, or the pending work of a component, as the runtime asks it.
struct CloseHook {
    Instance* owner;
    std::function<bool()> run;
};

// What the close guards read as they answered the last close request.
class CloseWatch final : public Observer {
public:
    explicit CloseWatch(Runtime* r) : rt(r) {}
    void invalidate() override {
        if (!asking) rt->close_state_changed();
    }
    Runtime* rt;
    bool asking = false;  // a close request runs: its own writes do not count
};

namespace {

class Effect final : public Reaction {
public:
    using Reaction::Reaction;
    void rerun() override {
        // The cleanup is emptied before it is called, so one that throws is not run a second time.
        // The new generation then voids the subscriptions of the previous run, and the body
        // subscribes afresh to what it reads.
        if (cleanup) std::exchange(cleanup, {})();
        ++generation;
        ScopeGuard g({rt, owner, this, nullptr, nullptr});
        cleanup = body();
    }
    void stop() override {
        alive = false;
        ++generation;
        if (cleanup) std::exchange(cleanup, {})();
    }
    std::function<std::function<void()>()> body;
    std::function<void()> cleanup;
};

class ResourceRun final : public Reaction {
public:
    using Reaction::Reaction;
    void rerun() override {
        ctx.reset();  // a replaced run is dropped before it can write
        ++generation;
        Task<void> t;
        {
            // The tracker is this resource, here and on every later resume, so a signal read after
            // an await also restarts the run.
            ScopeGuard g({rt, owner, this, nullptr, nullptr});
            t = start();
        }
        ctx = std::make_unique<TaskCtx>(TaskCtx{rt, owner, this, std::move(t), [this](TaskCtx*) { ctx.reset(); }});
        // Runs at once up to the first suspension. A task that finishes without suspending has
        // already reset ctx when this returns.
        resume_task(ctx.get(), ctx->task.handle());
    }
    void stop() override {
        alive = false;
        ++generation;
        ctx.reset();
    }
    std::function<Task<void>()> start;
    std::unique_ptr<TaskCtx> ctx;
};

// Holds the lasting reference to the reaction; the runtime's queue has a weak one, so a removed
// component's reaction is simply skipped.
struct ReactionHook : HookBase {
    std::shared_ptr<Reaction> reaction;
    void unmount() override { reaction->stop(); }
};

struct DropHook : HookBase {
    std::function<void()> fn;
    void unmount() override {
        if (fn) fn();
    }
};

template <bool PendingWork>
struct CloseHookSlot : HookBase {
    // With PendingWork, a component that leaves still has its work run once, from a copy of the
    // function, since the hook itself is released here. A close guard just goes.
    Runtime* rt = nullptr;
    std::shared_ptr<CloseHook> hook;  // the runtime sees it only while this is mounted
    void unmount() override {
        if constexpr (PendingWork) {
            // Recorded once the render that removes the component has ended, when notebook writes
            // and the like are applied; a runtime that ends drops it.
            if (hook && hook->run && !rt->ending())
                rt->defer([rt = rt, run = hook->run] { rt->run_reported(nullptr, run, "pending work failed"); });
        }
        hook.reset();
    }
};

// Lets the root node be rendered like a component. render gives a copy, because bind moves the
// handlers out of the output it walks and a later render needs them again.
class RootSpec final : public ComponentSpec {
public:
    explicit RootSpec(const Node* n) : node_(n) {}
    bool same_component(const ComponentSpec&) const override { return false; }
    bool same_props(const ComponentSpec&) const override { return false; }
    Node render() const override { return *node_; }

private:
    const Node* node_;
};

Scope& rendering_scope(const char* what) {
    if (t_scope.rendering == nullptr) throw std::logic_error(std::string(what) + " is only used while a component renders");
    return t_scope;
}

template <bool PendingWork>
void use_close_hook(const char* what, std::function<bool()> run) {
    Scope& s = rendering_scope(what);
    auto& slot = use_hook<CloseHookSlot<PendingWork>>([] { return std::make_unique<CloseHookSlot<PendingWork>>(); });
    // Registered with the runtime once, on the first render. Later renders only replace the
    // function, so a close request calls the closure of the latest one.
    if (!slot.hook) {
        slot.rt = s.rt;
        slot.hook = std::make_shared<CloseHook>(CloseHook{s.rendering, {}});
        s.rt->add_close_hook(slot.hook, PendingWork);
    }
    slot.hook->run = std::move(run);
}

template <class R>
R& reaction_hook(std::unique_ptr<HookBase>& slot, Scope& s, bool& fresh) {
    if (!slot) {
        auto h = std::make_unique<ReactionHook>();
        h->reaction = std::make_shared<R>(s.rt, s.rendering);
        slot = std::move(h);
        fresh = true;
    }
    // The casts check that this position still holds the same kind of hook. If a component first
    // calls use_effect and later use_resource in its place, R does not match and the throw makes
    // that render fail, keeping the earlier output.
    auto* h = dynamic_cast<ReactionHook*>(slot.get());
    R* r = h ? dynamic_cast<R*>(h->reaction.get()) : nullptr;
    if (r == nullptr) throw std::logic_error("a component called its hooks in another order");
    return *r;
}

}  // namespace

TaskCtx* current_task() { return t_scope.task; }
Loop* current_loop() { return t_scope.rt ? &t_scope.rt->loop() : nullptr; }

void resume_task(TaskCtx* ctx, std::coroutine_handle<> h) {
    // A coroutine outside any runtime task is resumed in whatever scope is current.
    if (ctx == nullptr) {
        h.resume();
        return;
    }
    {
        // The rendering field is null, so a hook called from a task throws.
        ScopeGuard g({ctx->rt, ctx->owner, ctx->tracker, ctx, nullptr});
        h.resume();
    }
    // Asks the whole task and not h, which is whichever coroutine was waiting. The error is
    // reported before on_done, because the promise holding it may go with ctx.
    if (ctx->task.done()) {
        if (auto e = ctx->task.handle().promise().error) report("task failed", e);
        ctx->on_done(ctx);  // may destroy ctx
    }
}

// defer_write uses the scope's runtime without checking it, so it must be called only where
// in_render() is true.
bool in_render() { return t_scope.rt != nullptr && t_scope.rt->rendering(); }
void defer_write(std::move_only_function<void()> write) { t_scope.rt->defer(std::move(write)); }

void SignalCore::track() {
    Observer* t = t_scope.tracker;
    if (t == nullptr) return;
    // Looks at just the last four entries, enough to catch most repeated reads cheaply. A
    // duplicate that slips through costs little: the observer's own flag ignores the second
    // invalidation. An entry of an older generation does not count as subscribed.
    for (std::size_t i = subs_.size(), n = 0; i > 0 && n < 4; --i, ++n) {
        if (subs_[i - 1].raw == t && subs_[i - 1].generation == t->generation) return;
    }
    // Clears out stale entries when the size is a power of two from 64 up: at 64 and 128 but not
    // at 96. This bounds the waste for a signal read often and never written, as notify would
    // otherwise empty the list.
    if (subs_.size() >= 64 && (subs_.size() & (subs_.size() - 1)) == 0) {
        std::erase_if(subs_, [](const Sub& s) {
            auto o = s.weak.lock();
            return !o || o->generation != s.generation;
        });
    }
    subs_.push_back(Sub{t, t->weak_from_this(), t->generation});
}

void SignalCore::notify() {
    if (subs_.empty()) return;
    // A subscription serves once. The list is taken out before anyone is told, and an observer
    // that still cares subscribes again by reading the signal on its next run.
    auto subs = std::move(subs_);
    subs_.clear();
    for (auto& s : subs) {
        // An observer that has run again since, or was unmounted, has a newer generation and is
        // passed over.
        if (auto o = s.weak.lock(); o && o->generation == s.generation) o->invalidate();
    }
}

// A hook is known by its position in the order of calls, which restarts at 0 with each render. The
// returned reference lasts until another slot is added, since the vector may then move.
std::unique_ptr<HookBase>& next_hook_slot() {
    Instance* inst = rendering_scope("a hook").rendering;
    if (inst->hook_index == inst->hooks.size()) inst->hooks.emplace_back();
    return inst->hooks[inst->hook_index++];
}

void provide(std::type_index type, std::shared_ptr<void> value) {
    rendering_scope("provide_context").rendering->contexts[type] = std::move(value);
}

// The nearest provider wins, starting with the owner itself. It goes by owner, not by rendering,
// so effects, handlers and tasks can look up contexts too.
std::shared_ptr<void> find_context(std::type_index type) {
    for (Instance* i = t_scope.owner; i != nullptr; i = i->parent) {
        if (auto it = i->contexts.find(type); it != i->contexts.end()) return it->second;
    }
    return nullptr;
}

void use_effect_impl(std::function<std::function<void()>()> body, bool changed) {
    Scope& s = rendering_scope("use_effect");
    bool fresh = false;
    auto& e = reaction_hook<Effect>(next_hook_slot(), s, fresh);
    // The body is replaced on every render but runs only when fresh, changed or invalidated by a
    // signal, so a rerun uses the latest closure. Invalidating here queues it until the render is
    // over.
    e.body = std::move(body);
    if (fresh || changed) e.invalidate();
}

void use_resource_impl(std::function<Task<void>()> start, bool changed) {
    Scope& s = rendering_scope("use_resource");
    bool fresh = false;
    auto& r = reaction_hook<ResourceRun>(next_hook_slot(), s, fresh);
    // Setting the new start function leaves a run under way alone; without a change it goes on to
    // its end.
    r.start = std::move(start);
    if (fresh || changed) r.invalidate();
}

}  // namespace detail

std::size_t live_instances() { return detail::Counted<0>::alive; }
std::size_t live_tasks() { return detail::Counted<1>::alive; }

using detail::Instance;
using detail::t_scope;

Sleep::~Sleep() {
    // A sleep destroyed while waiting, as when its task is dropped, must not have the timer resume
    // a dead coroutine. Zero means no timer is pending.
    if (timer_ != 0) loop_->cancel_timer(timer_);
}

void Sleep::await_suspend(std::coroutine_handle<> h) {
    loop_ = detail::current_loop();
    if (loop_ == nullptr) throw std::logic_error("sleep needs a running task of a runtime");
    ctx_ = detail::current_task();
    h_ = h;
    timer_ = loop_->start_timer(ms_, [this] {
        // Cleared first, since the resume may destroy this object and its destructor would cancel
        // a timer that has already fired.
        timer_ = 0;
        detail::resume_task(ctx_, h_);  // may destroy *this
    });
}

Runtime* current_runtime() { return t_scope.rt; }

// The function is replaced on each render, so the one that runs at unmount is the last render's.
void use_drop(std::function<void()> fn) {
    detail::use_hook<detail::DropHook>([] { return std::make_unique<detail::DropHook>(); }).fn = std::move(fn);
}

void use_close_guard(std::function<bool()> guard) { detail::use_close_hook<false>("use_close_guard", std::move(guard)); }

void use_pending_work(std::function<void()> record) {
    // Returns true whenever record returns, so only an exception counts as work not recorded.
    detail::use_close_hook<true>("use_pending_work", [record = std::move(record)] {
        if (record) record();
        return true;
    });
}

namespace {
// Starts task as a task of owner, a mounted instance.
void start_task_of(Instance* owner, Task<void> task) {
    // on_done needs the task's own place in the list, so it is set after the push. List iterators
    // stay valid while other tasks come and go, which lets each task erase itself, perhaps already
    // during the resume below.
    owner->tasks.push_back(std::make_unique<detail::TaskCtx>(detail::TaskCtx{owner->rt, owner, nullptr, std::move(task), {}}));
    auto it = std::prev(owner->tasks.end());
    (*it)->on_done = [owner, it](detail::TaskCtx*) { owner->tasks.erase(it); };
    detail::resume_task(it->get(), (*it)->task.handle());
}
}  // namespace

void spawn(Task<void> task) {
    Runtime* rt = t_scope.rt;
    if (rt == nullptr) throw std::logic_error("spawn needs a runtime");
    // Outside any component the root owns the task. It starts with no tracker, so its reads
    // subscribe nobody.
    Instance* owner = t_scope.owner ? t_scope.owner : rt->root_instance();
    // A task spawned as its component goes (a save on leave, from a drop hook) belongs to the root.
    if (owner != nullptr && !owner->mounted) owner = rt->root_instance();
    if (owner == nullptr || !owner->mounted) {
        std::fprintf(stderr, "a task was spawned while the program ends; it does not run\n");
        return;
    }
    start_task_of(owner, std::move(task));
}

void TaskScope::spawn(Task<void> task) const {
    auto owner = std::static_pointer_cast<Instance>(owner_.lock());
    // Unlike the free spawn, a task whose component has gone is dropped and not handed to the
    // root.
    if (owner && owner->mounted) start_task_of(owner.get(), std::move(task));
}

TaskScope use_task_scope() {
    return TaskScope(std::static_pointer_cast<Instance>(
        detail::rendering_scope("use_task_scope").rendering->shared_from_this()));
}

void run_script(std::string script) {
    Runtime* rt = t_scope.rt;
    if (rt == nullptr) throw std::logic_error("run_script needs a runtime");
    rt->run_script(std::move(script));
}

Navigator use_navigator() {
    Runtime* rt = t_scope.rt;
    if (rt == nullptr) throw std::logic_error("use_navigator needs a runtime");
    return Navigator(&rt->history());
}

Runtime::Runtime(PageHost& host, Loop& loop)
    : loop_(loop), link_(host, [this] { schedule(); }), close_watch_(std::make_shared<detail::CloseWatch>(this)) {}

// alive_ turns false first, so callbacks still waiting on the loop return without touching the
// runtime. ending_ keeps unmounting components from deferring their pending work.
Runtime::~Runtime() {
    *alive_ = false;
    ending_ = true;
    unmount_root();
}

void Runtime::unmount_root() {
    if (!root_) return;
    detail::ScopeGuard g({this, nullptr, nullptr, nullptr, nullptr});
    // Set so that drop hooks run as during a render and their signal writes are put off until the
    // whole tree is gone.
    rendering_ = true;
    unmount(*root_);
    rendering_ = false;
    root_.reset();
    // Writes of drop hooks are applied for whatever still reads them.
    auto writes = std::move(deferred_);
    deferred_.clear();
    for (auto& w : writes) w();
}

void Runtime::mount(Node root) {
    // The old tree goes first, because its RootSpec points at root_node_, which the next line
    // replaces.
    unmount_root();
    root_node_ = std::move(root);
    root_ = std::make_shared<Instance>(this, nullptr, "", std::make_shared<detail::RootSpec>(&root_node_), 0);
    link_.want_whole();
    flush();
}

void Runtime::report(const std::string& message) {
    ++failures_;
    if (reporter_) reporter_(message);
    else std::fprintf(stderr, "%s\n", message.c_str());
}

bool Runtime::run_reported(detail::Instance* owner, const std::function<bool()>& fn, const char* what,
                           detail::Observer* tracker) {
    // The guard stands outside the try block, so the report in the handler still finds this
    // runtime in the scope. An empty function counts as success, and an exception as a refusal.
    detail::ScopeGuard g({this, owner ? owner : root_.get(), tracker, nullptr, nullptr});
    try {
        return !fn || fn();
    } catch (...) {
        detail::report(what, std::current_exception());
        return false;
    }
}

bool Runtime::may_close() {
    detail::CloseWatch& watch = *close_watch_;
    ++watch.generation;  // what the guards read at an earlier request is watched no more
    watch.asking = true;
    const auto ask_all = [this](std::vector<std::weak_ptr<detail::CloseHook>>& hooks, const char* what,
                                detail::Observer* tracker) {
        std::erase_if(hooks, [](const auto& h) { return h.expired(); });
        // A refusal does not end the loop: the remaining hooks still get to record or save.
        bool all = true;
        // A copy, for a hook that changes the list.
        for (const auto& weak : std::vector(hooks)) {
            const auto hook = weak.lock();
            if (!hook || !hook->owner->mounted) continue;
            const auto run = hook->run;
            if (!run_reported(hook->owner, run, what, tracker)) all = false;
        }
        return all;
    };
    // What is still to record goes into the state the guards then save.
    const bool recorded = ask_all(pending_work_, "pending work failed", nullptr);
    // Kept apart from recorded, since joining the two calls with && would skip the guards after a
    // failed recording.
    const bool saved = ask_all(close_guards_, "a close guard failed", &watch);
    watch.asking = false;
    return recorded && saved;
}

void Runtime::close_state_changed() {
    if (!close_watcher_ || close_watch_posted_) return;
    close_watch_posted_ = true;
    // Posted, so the watcher runs after the write that caused it, and several writes before that
    // turn give one call. The weak pointer covers a runtime destroyed in the meantime.
    loop_.post([this, alive = std::weak_ptr<bool>(alive_)] {
        if (auto a = alive.lock(); !a || !*a) return;
        close_watch_posted_ = false;
        if (close_watcher_) close_watcher_();
    });
}

void Runtime::schedule() {
    // One posted flush serves all the changes made before it runs.
    if (flush_posted_ || !root_) return;
    flush_posted_ = true;
    loop_.post([this, alive = std::weak_ptr<bool>(alive_)] {
        if (auto a = alive.lock(); a && *a) flush();
    });
}

void Runtime::queue_reaction(std::weak_ptr<detail::Reaction> r) {
    reactions_.push_back(std::move(r));
    schedule();
}

void Runtime::defer(std::move_only_function<void()> write) { deferred_.push_back(std::move(write)); }

void Runtime::run_script(std::string script) {
    link_.queue_script(std::move(script));
    schedule();
}

void Runtime::flush() {
    // Cleared before the work, so that a change made during this flush posts another.
    flush_posted_ = false;
    if (!root_) return;
    // Runs on the loop: nothing may escape into it.
    try {
        flush_once();
    } catch (...) {
        // An exception can leave flush_once with the flag still set, and later writes would then
        // be deferred as if a render were running.
        rendering_ = false;
        detail::report("an update failed", std::current_exception());
    }
}

void Runtime::flush_once() {
    // Stamped on each instance rendered in this flush. send compares the stamps with sent_cycle_
    // to tell what the page lacks; a stamp of 0 means never rendered.
    ++cycle_;
    {
        detail::ScopeGuard g({this, nullptr, nullptr, nullptr, nullptr});
        rendering_ = true;
        visit(*root_);
        rendering_ = false;
    }
    // Writes made during the render: applied now, rendered on the next idle turn.
    auto writes = std::move(deferred_);
    deferred_.clear();
    for (auto& w : writes) w();
    // The queue is taken out first, so a reaction queued by another one waits for the next flush.
    // An effect that keeps writing what it reads therefore cannot hold up this one.
    auto reactions = std::move(reactions_);
    reactions_.clear();
    for (auto& w : reactions) {
        if (auto r = w.lock()) r->run();
    }
    send();
}

PageUpdate Runtime::whole_page() const {
    PageUpdate u;
    u.whole = true;
    u.generation = link_.generation();
    if (!root_) return u;
    u.patches.push_back(Patch{});
    HtmlWriter w{u.patches.back().html, u.raw};
    write_component_content(root_->out, w);
    return u;
}

void Runtime::send() {
    if (!link_.may_send()) return;  // the renders wait and go out together
    auto rendered = std::move(rendered_);
    rendered_.clear();
    PageUpdate u;
    if (link_.wants_whole()) {
        u = whole_page();
    } else {
        std::unordered_set<const Instance*> done;
        for (const auto& inst : rendered) {
            // The outermost instances that rendered since the last update: the others are written
            // inside their parent's.
            if (!inst->mounted || inst->out.rendered_at <= sent_cycle_ || !done.insert(inst.get()).second) continue;
            // If the last update was at cycle 4, a parent rendered at 5 and its child at 6 give
            // one patch, the parent's. Only the direct parent is asked: below a parent that did
            // not render, the child gets a patch of its own.
            if (inst->parent != nullptr && inst->parent->out.rendered_at > sent_cycle_) continue;
            Patch patch{.component = inst->out.uid, .html = {}};
            HtmlWriter w{patch.html, u.raw, sent_cycle_};
            write_component_content(inst->out, w);
            u.patches.push_back(std::move(patch));
        }
        // An update without patches is still sent when scripts are waiting.
        if (u.patches.empty() && !link_.has_scripts()) return;
    }
    // Moves on only when something is sent, so renders held back keep counting as new.
    sent_cycle_ = cycle_;
    u.screen = history_.screen();
    u.returned = history_.returned();
    link_.send(std::move(u));
}

void Runtime::visit(Instance& inst) {
    // The walk stops at a dirty instance, because its render reaches the children through bind.
    if (inst.dirty) {
        render(inst);
        return;
    }
    for (std::size_t i = 0; i < inst.children.size(); ++i) visit(*inst.children[i]);
}

void Runtime::render(Instance& inst) {
    // Voids the subscriptions of the previous render, so that only signals read this time can make
    // the instance dirty.
    ++inst.generation;
    inst.dirty = false;
    // A render may stop before its later hooks (a screen still waiting for content) and call them
    // on a later render; only the type at each position must stay the same.
    inst.hook_index = 0;
    // Marks where this component's own writes begin. Its children render later, in bind, so theirs
    // are not among those dropped on failure.
    const std::size_t writes_before = deferred_.size();
    Node out;
    try {
        detail::ScopeGuard g({this, &inst, &inst, nullptr, &inst});
        out = inst.spec->render();
    } catch (...) {
        // The component keeps its previous output, children and handlers; its own writes of
        // this render are dropped, so that the failure does not repeat by itself.
        deferred_.resize(writes_before);
        detail::report("a component failed to render", std::current_exception());
        if (inst.out.rendered_at == 0) {
            // Never shown: it is shown empty, so that its place exists on the page.
            inst.out.rendered_at = cycle_;
            rendered_.push_back(std::static_pointer_cast<Instance>(inst.shared_from_this()));
        }
        // bind does not run after a failure, so children that are dirty themselves are visited
        // here.
        for (auto& c : inst.children) visit(*c);
        return;
    }
    // A render replaced that no update carried: no page can name its handlers.
    link_.replace(inst.handler_ids, inst.out.rendered_at <= sent_cycle_);
    inst.handler_ids.clear();
    // Stored before bind, which writes handler ids and child links into it in place.
    inst.out.output = std::move(out);
    inst.out.rendered_at = cycle_;
    rendered_.push_back(std::static_pointer_cast<Instance>(inst.shared_from_this()));
    // previous keeps a reference to every child while the map's are moved out, so those not taken
    // again are still there to be unmounted in order.
    auto previous = std::move(inst.children);
    inst.children.clear();
    std::unordered_map<std::string, std::shared_ptr<Instance>> old;
    old.reserve(previous.size());
    // Two siblings given the same key: the second one cannot be matched again.
    for (auto& c : previous) old.try_emplace(c->slot, c);
    bind(inst, inst.out.output, "", 0, &old);
    // Children not taken again go, the last one first, as the children of an unmounted one do.
    std::unordered_set<const Instance*> kept;
    for (const auto& c : inst.children) kept.insert(c.get());
    for (auto it = previous.rbegin(); it != previous.rend(); ++it)
        if (!kept.contains(it->get())) unmount(**it);
}

namespace {
// The owner of handlers, as the page link keeps it (a pointer to the instance itself).
std::weak_ptr<void> owner_of(Instance& inst) { return std::static_pointer_cast<Instance>(inst.shared_from_this()); }
}  // namespace

// Walks the output depth first, swapping handlers for ids and pairing component calls with the
// instances of the previous render, which old_map holds by slot.
void Runtime::bind(Instance& inst, Node& node, const std::string& path, std::size_t index, void* old_map) {
    auto& old = *static_cast<std::unordered_map<std::string, std::shared_ptr<Instance>>*>(old_map);
    auto bind_children = [&](std::vector<Node>& children) {
        const std::string here = path + "." + std::to_string(index);
        for (std::size_t i = 0; i < children.size(); ++i) bind(inst, children[i], here, i, old_map);
    };
    if (auto* e = std::get_if<Element>(&node.v)) {
        if (e->on_click || e->on_input || e->on_submit) {
            // Noted before the exchanges below leave the element's handlers empty.
            const bool click = bool(e->on_click), input = bool(e->on_input), submit = bool(e->on_submit);
            // One id per element and render, never given again.
            std::string id = link_.add(PageLink::Handlers{owner_of(inst), std::exchange(e->on_click, {}),
                                                          std::exchange(e->on_input, {}),
                                                          std::exchange(e->on_submit, {})});
            if (click) e->click_id = id;
            if (input) e->input_id = id;
            if (submit) e->submit_id = id;
            inst.handler_ids.push_back(std::move(id));
        }
        bind_children(e->children);
    } else if (auto* f = std::get_if<Fragment>(&node.v)) {
        bind_children(f->children);
    } else if (auto* c = std::get_if<ComponentCall>(&node.v)) {
        // For the second child of the outermost element, the slot is ".0.1" without a key and
        // ".0.ka" with key "a". A keyed child so keeps its instance when it moves among its
        // siblings, while one without a key is matched by position.
        std::string slot = c->key.empty() ? path + "." + std::to_string(index) : path + ".k" + c->key;
        std::shared_ptr<Instance> child;
        if (auto it = old.find(slot); it != old.end() && it->second->spec->same_component(*c->spec)) {
            child = std::move(it->second);
            // Taken out of the map, so a second sibling with the same key gets a new instance and
            // does not share this one.
            old.erase(it);
            // Compared before the old spec is overwritten. With equal props the child is only
            // visited, and renders just if it or something below it is dirty.
            const bool same = child->spec->same_props(*c->spec);
            child->spec = c->spec;
            if (same) visit(*child);
            else render(*child);
        } else {
            child = std::make_shared<Instance>(this, &inst, slot, c->spec, next_uid_++);
            render(*child);
        }
        // Points into the child instance, which inst.children keeps alive for as long as this
        // output stands.
        c->mounted = &child->out;
        inst.children.push_back(std::move(child));
    }
}

void Runtime::unmount(Instance& inst) {
    for (auto it = inst.children.rbegin(); it != inst.children.rend(); ++it) unmount(**it);
    inst.children.clear();
    // Marked before the hooks run: later invalidations do nothing, and a task spawned by a drop
    // hook goes to the root.
    inst.mounted = false;
    ++inst.generation;
    link_.drop(inst.handler_ids);
    inst.handler_ids.clear();
    {
        // The owner is still this instance, so drop hooks can look up contexts; its ancestors are
        // unmounted after it.
        detail::ScopeGuard g({this, &inst, nullptr, nullptr, nullptr});
        for (auto h = inst.hooks.begin(); h != inst.hooks.end(); ++h) {
            if (!*h) continue;
            // Caught for each hook, so one failure does not keep the later ones from running.
            try {
                (*h)->unmount();
            } catch (...) {
                detail::report("a drop hook failed", std::current_exception());
            }
        }
    }
    // Tasks are destroyed while the hooks still exist, as a suspended coroutine may refer to state
    // that they hold.
    inst.tasks.clear();
    inst.hooks.clear();
}

void Runtime::dispatch(const PageEvent& event) {
    if (!root_) return;
    using Kind = PageEvent::Kind;
    switch (event.kind) {
        case Kind::Applied:
        case Kind::Failed:
        case Kind::Reloaded: link_.answer(event); return;
        case Kind::Press: link_.pin(event.handler); return;
        case Kind::Link:
            // Only paths within the program pass: "/a" does, while "//host" and a full address are
            // ignored, click handler included.
            if (!event.href.starts_with("/") || event.href.starts_with("//")) return;
            // The link's own click handler first (when it can still be reached), then the path.
            if (!event.handler.empty()) call_handler(event);
            link_.unpin(event.handler);
            {
                detail::ScopeGuard g({this, root_.get(), nullptr, nullptr, nullptr});
                history_.push(event.href);
            }
            return;
        case Kind::Back: {
            detail::ScopeGuard g({this, root_.get(), nullptr, nullptr, nullptr});
            history_.back();
            return;
        }
        case Kind::Click:
        case Kind::Input:
        case Kind::Submit: break;
    }
    call_handler(event);
    // Undoes the pin made by the press; a Link event does the same above.
    if (event.kind == Kind::Click) link_.unpin(event.handler);
}

void Runtime::call_handler(const PageEvent& event) {
    using Kind = PageEvent::Kind;
    const PageLink::Handlers* found = link_.find(event.handler);
    if (found == nullptr) return;
    // The locked pointer keeps the instance alive through the call, even if the handler causes it
    // to be unmounted. An unknown id or a component already gone makes the event do nothing.
    auto owner = std::static_pointer_cast<Instance>(found->owner.lock());
    if (!owner || !owner->mounted) return;
    // A copy: the handler may release its own entry.
    const PageLink::Handlers handlers = *found;
    // There is no tracker, so a handler's reads subscribe nobody.
    detail::ScopeGuard g({this, owner.get(), nullptr, nullptr, nullptr});
    try {
        if ((event.kind == Kind::Click || event.kind == Kind::Link) && handlers.click) handlers.click();
        else if (event.kind == Kind::Input && handlers.input) handlers.input(event.value);
        else if (event.kind == Kind::Submit && handlers.submit) handlers.submit(event.form);
    } catch (...) {
        detail::report("an event handler failed", std::current_exception());
    }
}

}  // namespace vorla::framework
