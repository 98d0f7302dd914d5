#pragma once

// The harness of every web-view benchmark (run under a display, e.g. xvfb-run):
// - fresh processes started and ended whole, and the page's report of its paint (the start
//   benchmarks);
// - a window showing a root through the runtime (WebviewPage): its updates counted and their
//   confirmations heard, actions run in the page and waited for;
// - the floor of an action (WebviewPage::beside_floor): the same change of the page, made by a
//   script in the same view on the same event, without the bridge;
// - the figures: percentiles, and the counters bench/report.py reads;
// - an end of the page's process ends the benchmark with the reason (end_with_the_page).
//
// The floor. While the program's action runs, the page notes every change its updates make to the
// document (a mutation observer around the bridge's apply). The page is then put back as it was
// (outside the measure), and the same action is played again: a script of the page catches its
// event before the bridge hears of it and makes the noted change itself. Both are timed the same
// way: from the script that acts, run by the benchmark, to the page's report heard by the
// benchmark, once when the change is made ("confirmed": for the program, the bridge's confirmation
// of its last update) and once when the frame after it is painted ("painted"). Both the program
// and its floor end with the page as the program rendered it. Fields' values, set by the bridge
// as properties, and the focus are not played again: the floor's change is at most the program's.

#include <errno.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/runtime.h"
#include "framework/shell.h"
#include "own_folders.h"
#include "painted_script.h"
#include "web/style/page_head.h"

extern char** environ;

namespace vorla::bench {

namespace fs = std::filesystem;

// ---- Time and figures ---------------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

inline long long now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Microseconds from a steady-clock reading (nanoseconds) to now.
inline double us_since(long long start_ns) { return static_cast<double>(now_ns() - start_ns) / 1000.0; }

inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

inline double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

// The 95th percentile as the measured value, the median beside it, and a goal of at most `goal_us`
// when one is given.
inline void report_p95(benchmark::State& state, const std::vector<double>& samples, double goal_us = 0) {
    state.counters["measured_us"] = percentile(samples, 0.95);
    state.counters["p50_us"] = median(samples);
    if (goal_us > 0) {
        state.counters["goal"] = goal_us;
        state.counters["goal_is_max"] = 1;
    }
}

// ---- Processes ----------------------------------------------------------------------------------

// One start of a program: its microseconds from before the start to its report, and the numbers
// of its report line.
struct Sample {
    double us = 0;
    std::vector<double> report;
};

// Starts argv in a process group of its own, with "{fd}" and "{start}" in its arguments replaced
// by the number of the report pipe and the start time (steady clock, nanoseconds); waits up to 30 s
// for one report line; then ends the whole group (the web view's processes with it) and waits for
// every process of it, so that one sample never runs into the next.
inline std::optional<Sample> start_sample(std::vector<std::string> argv) {
    // Processes the child leaves behind come back here to be waited for.
    static const bool reaper = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    (void)reaper;
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    const long long start = now_ns();
    for (auto& arg : argv) {
        if (arg == "{fd}") arg = std::to_string(out[1]);
        if (arg == "{start}") arg = std::to_string(start);
    }
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out[1]);
    std::string line;
    pollfd ready{out[0], POLLIN, 0};
    while (spawned && line.find('\n') == std::string::npos && poll(&ready, 1, 30000) == 1) {
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    const double us = us_since(start);
    close(out[0]);
    if (spawned) {  // pid 0 would be the benchmark's own group
        kill(-pid, SIGKILL);
        while (waitpid(-pid, nullptr, 0) > 0 || errno == EINTR) {
        }
    }
    if (line.find('\n') == std::string::npos) return std::nullopt;
    Sample sample{us, {}};
    const char* at = line.c_str();
    char* end = nullptr;
    for (double v = std::strtod(at, &end); end != at; v = std::strtod(at, &end)) {
        sample.report.push_back(v);
        at = end;
    }
    return sample;
}

inline std::string self_path() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).string();
}

// ---- The page's reports -------------------------------------------------------------------------

// The web view of the process's one window (the shell's).
inline WebKitWebView* window_view() {
    GList* windows = gtk_window_list_toplevels();
    WebKitWebView* view = nullptr;
    for (GList* w = windows; w != nullptr && view == nullptr; w = w->next)
        if (GTK_IS_BIN(w->data))
            if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->data)); child && WEBKIT_IS_WEB_VIEW(child))
                view = WEBKIT_WEB_VIEW(child);
    g_list_free(windows);
    return view;
}

// Ends the benchmark, with the reason, when the view's page's process ends: the window loads its
// page again, without the benchmark's scripts, and a wait for what they report would never end.
inline void end_with_the_page(WebKitWebView* view) {
    g_signal_connect(view, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
                         if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
                         std::fprintf(stderr, "the page's process ended (%s): the benchmark stops\n",
                                      reason == WEBKIT_WEB_PROCESS_CRASHED ? "it crashed" : "over its memory limit");
                         std::fflush(stderr);
                         _exit(3);
                     }),
                     nullptr);
}

// Runs `heard` with the text of each message the page posts to the benchmark's own handler
// ("bench"), as the program's own messages reach it.
inline void on_message(WebKitWebView* view, std::function<void(const std::string&)> heard) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    using Heard = std::function<void(const std::string&)>;
    g_signal_connect_data(content, "script-message-received::bench",
                          G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
                              char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
                              (*static_cast<Heard*>(data))(text);
                              g_free(text);
                          }),
                          new Heard(std::move(heard)), +[](gpointer data, GClosure*) { delete static_cast<Heard*>(data); },
                          GConnectFlags{});
    webkit_user_content_manager_register_script_message_handler(content, "bench");
}

// Runs `painted` once the page has painted an element matching `selector` with its fonts: the
// benchmark's own script beside the program's watches the page from its start (painted_script.h).
// Call it before the main loop first runs: the page is loading by then, and the script is in place
// before its document starts.
inline void on_painted(WebKitWebView* view, const std::string& selector, std::function<void()> painted) {
    on_message(view, [painted = std::move(painted)](const std::string&) { painted(); });
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    const std::string script = "const selector = '" + selector + "';" VORLA_PAINTED_SCRIPT;
    WebKitUserScript* user_script = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                           WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);
}

// ---- The window ---------------------------------------------------------------------------------

// The page's side of the floor (see the top of this file), run once the bridge is there. Posts to
// "bench": "idle" once the frames under way are done (with compositing, a frame the page has
// painted is still composited until the next one begins); "painted G" after the frame following
// update G of an action; "undone" once the page is back as it was before the action and painted;
// "floor 1" when the floor made its change ("floor 0" when an update came between and the sample
// is spoiled), "floor-painted" after its frame.
constexpr const char* kFloorScript = R"(window.__bench = (() => {
  const post = (text) => window.webkit.messageHandlers.bench.postMessage(text);
  const app = document.getElementById("app");
  const watched = {subtree: true, childList: true, attributes: true, attributeOldValue: true,
                   characterData: true, characterDataOldValue: true};
  // A frame callback runs before its frame's layout and paint; a task it queues, after them.
  const afterPaint = (fn) => requestAnimationFrame(() => setTimeout(fn, 0));
  let steps = [], recording = false, reporting = false, undone = false, spoiled = false, armed = false;
  let generation = 0, applyMs = 0;
  const set = (el, name, value) => value === null ? el.removeAttribute(name) : el.setAttribute(name, value);
  // The changes of one update in order, each with the value it gave: the old value of the next
  // change of the same attribute or text, or the value there now.
  const noted = (records) => {
    const out = [], last = new Map();
    const follow = (target, name, step) => {
      let byName = last.get(target);
      if (!byName) last.set(target, byName = new Map());
      const before = byName.get(name);
      if (before) before.value = step.old;
      byName.set(name, step);
    };
    for (const r of records) {
      if (r.type === "attributes") {
        const step = {kind: "a", target: r.target, name: r.attributeName, old: r.oldValue, value: null};
        follow(r.target, "a" + r.attributeName, step);
        out.push(step);
      } else if (r.type === "characterData") {
        const step = {kind: "d", target: r.target, old: r.oldValue, value: null};
        follow(r.target, "d", step);
        out.push(step);
      } else {
        out.push({kind: "c", target: r.target, added: [...r.addedNodes], removed: [...r.removedNodes], next: r.nextSibling});
      }
    }
    for (const [target, byName] of last)
      for (const [name, step] of byName)
        step.value = name === "d" ? target.data : target.getAttribute(step.name);
    return out;
  };
  const undo = () => {
    for (let i = steps.length - 1; i >= 0; --i) {
      const s = steps[i];
      if (s.kind === "a") set(s.target, s.name, s.old);
      else if (s.kind === "d") s.target.data = s.old;
      else {
        for (const n of s.added) n.remove();
        for (const n of s.removed) s.target.insertBefore(n, s.next);
      }
    }
  };
  const redo = () => {
    for (const s of steps) {
      if (s.kind === "a") set(s.target, s.name, s.value);
      else if (s.kind === "d") s.target.data = s.value;
      else {
        for (const n of s.removed) n.remove();
        for (const n of s.added) s.target.insertBefore(n, s.next);
      }
    }
  };
  const apply = window.__vorla.apply;
  window.__vorla.apply = (update) => {
    // The program's updates build on the page it rendered.
    if (undone) {
      redo();
      undone = false;
      spoiled = true;
    }
    const watch = recording ? new MutationObserver(() => {}) : null;
    if (watch) watch.observe(app, watched);
    const start = performance.now();
    try {
      apply(update);
    } finally {
      applyMs += performance.now() - start;
      if (watch) {
        steps.push(...noted(watch.takeRecords()));
        watch.disconnect();
      }
    }
    generation = update.generation;
    if (reporting) afterPaint(() => post("painted " + generation));
  };
  // The floor takes the next event of the action before the bridge.
  const take = (event) => {
    if (!armed) return;
    armed = false;
    event.preventDefault();
    event.stopImmediatePropagation();
    const made = undone && !spoiled;
    if (undone) redo();
    undone = false;
    post("floor " + (made ? 1 : 0));
    afterPaint(() => post("floor-painted"));
  };
  for (const type of ["click", "input", "submit"]) window.addEventListener(type, take, true);
  return {
    ours: () => { steps = []; applyMs = 0; recording = reporting = true; spoiled = false; },
    undo: () => {
      recording = reporting = false;
      undo();
      undone = true;
      afterPaint(() => post("undone " + Math.round(applyMs * 1000)));
    },
    floor: () => { armed = true; },
    paints: () => { reporting = true; },
    idle: () => requestAnimationFrame(() => afterPaint(() => post("idle"))),
  };
})();)";

// The window without the page head (the framework's own benchmarks), or with it and the assets
// (the program's screens).
inline framework::WindowConfig bare_window() {
    return framework::WindowConfig{.title = "bench", .maximized = true, .head_style = "", .assets = {}, .automation = false};
}
inline framework::WindowConfig program_window() {
    return framework::WindowConfig{.title = "bench",
                                   .maximized = true,
                                   .head_style = std::string(page_head_style()),
                                   .assets = fs::path(VORLA_BUILD_DIR) / "web" / "assets",
                                   .automation = false};
}

// One action beside its floor, in microseconds from the script that acts.
struct Timing {
    double confirmed = 0, painted = 0;              // the program: its last update confirmed, painted
    double floor_confirmed = 0, floor_painted = 0;  // the floor: its change made, painted
    bool floor_made = false;                        // no update came between: the floor is a sample
    // Where the program's time went, from the script that acts: the page's event heard, the render
    // that answered it begun, its update given to the view; the page's time applying the updates.
    double heard = 0, render_began = 0, sent = 0, apply = 0;
};

class WebviewPage {
public:
    explicit WebviewPage(framework::WindowConfig config = bare_window())
        : window_(std::move(config)), host_(*this), runtime_(host_, loop_) {
        window_.on_event([this](const framework::PageEvent& event) {
            using Kind = framework::PageEvent::Kind;
            if (event.kind == Kind::Applied) {
                applied_ = std::max(applied_, event.generation);
                if (applied_ >= host_.sent) applied_at_ = now_ns();
            }
            if (heard_at_ == 0 && (event.kind == Kind::Click || event.kind == Kind::Input ||
                                   event.kind == Kind::Submit || event.kind == Kind::Link))
                heard_at_ = now_ns();
            runtime_.dispatch(event);
        });
        on_message(window_view(), [this](const std::string& text) { message(text); });
        end_with_the_page(window_view());
    }
    WebviewPage(framework::Node root, framework::WindowConfig config = bare_window()) : WebviewPage(std::move(config)) {
        mount(std::move(root));
    }
    WebviewPage(const WebviewPage&) = delete;
    WebviewPage& operator=(const WebviewPage&) = delete;

    // Shows root and waits for the page to show it.
    void mount(framework::Node root) {
        runtime_.mount(std::move(root));
        window_.present();
        wait_applied(0);
        window_.eval(kFloorScript);
    }

    framework::Runtime& runtime() { return runtime_; }
    framework::Shell& window() { return window_; }
    std::uint64_t sent() const { return host_.sent; }
    // Every update sent was applied.
    bool settled() const { return applied_ >= host_.sent; }

    // Runs the loop until an update after `before` was sent and the page applied every one sent.
    void wait_applied(std::uint64_t before) {
        while (host_.sent == before || !settled()) g_main_context_iteration(nullptr, TRUE);
    }
    // Runs the loop for `us` microseconds (timers, pauses, loads).
    void run_for(gint64 us) {
        const gint64 end = g_get_monotonic_time() + us;
        while (g_get_monotonic_time() < end) g_main_context_iteration(nullptr, FALSE);
    }
    // Runs the loop until a timer of the program has fired and the page has painted every update
    // sent since (a screen the program changes by itself, at the end of a pause); microseconds
    // from the firing to the painted page.
    double timer_to_painted() {
        const std::uint64_t before = host_.sent;
        loop_.fired = 0;
        painted_at_ = 0;
        window_.eval("window.__bench.paints()");
        while (loop_.fired == 0 || host_.sent == before || !settled() || painted_ < host_.sent)
            g_main_context_iteration(nullptr, TRUE);
        return static_cast<double>(painted_at_ - loop_.fired) / 1000.0;
    }
    // Runs the loop until the page posts a message to "bench" starting with `prefix`; its text.
    // Messages heard before are passed over.
    std::string wait_message(std::string_view prefix) {
        for (;;) {
            while (heard_.empty()) g_main_context_iteration(nullptr, TRUE);
            std::string text = std::move(heard_.front());
            heard_.pop_front();
            if (text.starts_with(prefix)) return text;
        }
    }
    void eval(const std::string& script) { window_.eval(script); }
    // Runs the script in the page and waits until the page has applied the update it caused; its
    // microseconds.
    double act(const std::string& script) {
        const std::uint64_t before = host_.sent;
        const long long start = now_ns();
        window_.eval(script);
        wait_applied(before);
        return us_since(start);
    }
    // Runs the loop until the program shows `path` (after its redirects) and the page applied it.
    void wait_path(std::string_view path) {
        while (runtime_.history().peek_path() != path || !settled()) g_main_context_iteration(nullptr, TRUE);
    }
    // Follows an internal path and waits for its page.
    void open(std::string path) {
        const std::uint64_t before = host_.sent;
        runtime_.history().push(std::move(path));
        wait_applied(before);
    }
    // Whether the page as the program last rendered it holds the text.
    bool shown(std::string_view text) const {
        for (const auto& patch : runtime_.whole_page().patches)
            if (patch.html.find(text) != std::string::npos) return true;
        return false;
    }

    // Runs the script (an action of the pupil) for the program and then for its floor, and leaves
    // the page as the program rendered it.
    Timing beside_floor(const std::string& script) {
        // From a page that has painted what came before: a frame still being painted would hold
        // the action back.
        window_.eval("window.__bench.idle()");
        wait_message("idle");
        Timing t;
        const std::uint64_t before = host_.sent;
        painted_ = 0;
        heard_at_ = render_began_ = sent_at_ = applied_at_ = painted_at_ = 0;
        long long start = now_ns();
        window_.eval("window.__bench.ours();" + script);
        while (host_.sent == before || !settled() || painted_ < host_.sent) g_main_context_iteration(nullptr, TRUE);
        const auto since = [&](long long at) { return at == 0 ? 0 : static_cast<double>(at - start) / 1000.0; };
        t.confirmed = since(applied_at_);
        t.painted = since(painted_at_);
        t.heard = since(heard_at_);
        t.render_began = since(render_began_);
        t.sent = since(sent_at_);

        window_.eval("window.__bench.undo()");
        t.apply = static_cast<double>(std::stoll(wait_message("undone ").substr(7)));
        // The floor too starts from a page whose frames are all done: with compositing, the
        // frame of the undo is still on its way when the page reports it painted.
        window_.eval("window.__bench.idle()");
        wait_message("idle");

        made_at_ = painted_at_ = 0;
        start = now_ns();
        window_.eval("window.__bench.floor();" + script);
        t.floor_made = wait_message("floor ") == "floor 1";
        wait_message("floor-painted");
        t.floor_confirmed = since(made_at_);
        t.floor_painted = since(painted_at_);
        return t;
    }

private:
    void message(const std::string& text) {
        const long long at = now_ns();
        if (text.starts_with("painted ")) {
            painted_ = std::max<std::uint64_t>(painted_, std::stoull(text.substr(8)));
            if (painted_ >= host_.sent) painted_at_ = at;
            return;
        }
        if (text.starts_with("floor ")) made_at_ = at;
        if (text == "floor-painted") painted_at_ = at;
        heard_.push_back(text);
    }

    // Passes updates to the window, remembering the last one sent and when.
    struct Counting final : framework::PageHost {
        explicit Counting(WebviewPage& p) : page(p) {}
        void show(const framework::PageUpdate& u) override {
            sent = u.generation;
            const long long began = page.loop_.began;
            page.window_.show(u);
            if (page.sent_at_ == 0) {
                page.render_began_ = began;
                page.sent_at_ = now_ns();
            }
        }
        WebviewPage& page;
        std::uint64_t sent = 0;
    };
    // The program's loop, noting when the work it last ran began (the runtime's renders) and when
    // the first of its timers fired since `fired` was cleared.
    struct Noting final : framework::Loop {
        void post(std::function<void()> fn) override {
            loop.post([this, fn = std::move(fn)] {
                began = now_ns();
                fn();
            });
        }
        framework::TimerId start_timer(std::uint64_t ms, std::function<void()> fn) override {
            return loop.start_timer(ms, [this, fn = std::move(fn)] {
                if (fired == 0) fired = now_ns();
                fn();
            });
        }
        void cancel_timer(framework::TimerId id) override { loop.cancel_timer(id); }
        std::uint64_t now_ms() const override { return loop.now_ms(); }
        framework::GLibLoop loop;
        long long began = 0, fired = 0;
    };

    framework::Shell window_;
    Counting host_;
    Noting loop_;
    framework::Runtime runtime_;
    std::uint64_t applied_ = 0;
    std::uint64_t painted_ = 0;  // the newest update the page reported painted
    std::deque<std::string> heard_;  // the page's messages to "bench" not yet waited for
    long long heard_at_ = 0, render_began_ = 0, sent_at_ = 0, applied_at_ = 0, painted_at_ = 0, made_at_ = 0;
};

// A script clicking the first button whose text is `text`.
inline std::string click_text(const std::string& text) {
    return "for (const b of document.querySelectorAll('button'))"
           "  if (b.textContent.trim() === '" + text + "') { b.click(); break; }";
}

// The samples of an action beside its floor, and their counters: the measure is the 95th
// percentile of click to painted page, the floor's beside it; the same to the confirmation
// (bench/report.py gives it a row of its own); the medians of where the time went.
class BesideFloor {
public:
    void add(const Timing& t) {
        confirmed_.push_back(t.confirmed);
        painted_.push_back(t.painted);
        heard_.push_back(t.heard);
        waited_.push_back(t.render_began - t.heard);
        rendered_.push_back(t.sent - t.render_began);
        to_applied_.push_back(t.confirmed - t.sent);
        to_painted_.push_back(t.painted - t.confirmed);
        apply_.push_back(t.apply);
        if (!t.floor_made) return;
        floor_confirmed_.push_back(t.floor_confirmed);
        floor_painted_.push_back(t.floor_painted);
    }
    // Goals, when given: within `ratio` times the floor, and at most `goal_us` to the confirmation
    // (to the painted page with `goal_painted`: the floor's own paint waits for the next frame).
    void report(benchmark::State& state, double ratio, double goal_us = 0, bool goal_painted = false) const {
        report_p95(state, painted_, goal_us);
        if (goal_us > 0 && goal_painted) state.counters["goal_painted"] = 1;
        state.counters["floor_us"] = percentile(floor_painted_, 0.95);
        state.counters["floor_p50_us"] = median(floor_painted_);
        if (ratio > 0) state.counters["goal_ratio"] = ratio;
        state.counters["confirmed_us"] = percentile(confirmed_, 0.95);
        state.counters["confirmed_p50_us"] = median(confirmed_);
        state.counters["floor_confirmed_us"] = percentile(floor_confirmed_, 0.95);
        state.counters["floor_confirmed_p50_us"] = median(floor_confirmed_);
        state.counters["floor_samples"] = static_cast<double>(floor_painted_.size());
        state.counters["heard_p50_us"] = median(heard_);
        state.counters["waited_p50_us"] = median(waited_);
        state.counters["rendered_p50_us"] = median(rendered_);
        state.counters["to_applied_p50_us"] = median(to_applied_);
        state.counters["apply_mean_us"] = mean(apply_);
        state.counters["to_painted_p50_us"] = median(to_painted_);
    }

private:
    // The page's clock counts whole milliseconds: over many samples the mean is still the time's.
    static double mean(const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return v.empty() ? 0 : sum / static_cast<double>(v.size());
    }
    std::vector<double> confirmed_, painted_, floor_confirmed_, floor_painted_;
    std::vector<double> heard_, waited_, rendered_, to_applied_, apply_, to_painted_;
};

// Measures the pupil's action `script(i)` beside its floor at each iteration i, with the goals of
// BesideFloor::report; `between` runs after each, outside the measure (a pupil's pace, the page
// made ready for the next action).
inline void actions_beside_floor(benchmark::State& state, WebviewPage& page, const std::function<std::string(int)>& script,
                                 const std::function<void()>& between, double goal_us, bool goal_painted = false,
                                 double ratio = 0) {
    BesideFloor samples;
    int i = 0;
    for (auto _ : state) {
        const Timing t = page.beside_floor(script(i++));
        samples.add(t);
        state.SetIterationTime(t.painted / 1e6);
        if (between) between();
    }
    samples.report(state, ratio, goal_us, goal_painted);
}

// The main of a web-view benchmark program: its caches in folders of its own.
inline int webview_main(int argc, char** argv) {
    OwnFolders folders;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace vorla::bench
