#pragma once

// What the web-view benchmarks share: folders of their own for the caches of the web view and of
// the GL library, fresh processes started and ended whole, and the page's report of its paint.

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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "own_folders.h"
#include "painted_script.h"

extern char** environ;

namespace vorla::bench {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

inline long long now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Microseconds from a steady-clock reading (nanoseconds) to now.
inline double us_since(long long start_ns) { return static_cast<double>(now_ns() - start_ns) / 1000.0; }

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

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

inline std::string self_path() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).string();
}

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

// Runs `heard` at each message the page posts to the benchmark's own handler ("bench").
inline void on_message(WebKitWebView* view, std::function<void()> heard) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    auto* handler = new std::function<void()>(std::move(heard));
    g_signal_connect_data(content, "script-message-received::bench",
                          G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
                              (*static_cast<std::function<void()>*>(data))();
                          }),
                          handler,
                          +[](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); },
                          GConnectFlags{});
    webkit_user_content_manager_register_script_message_handler(content, "bench");
}

// Runs `painted` once the page has painted an element matching `selector` with its fonts: the
// benchmark's own script beside the program's watches the page from its start (painted_script.h),
// and its report reaches the program as the program's own messages do. Call it before the main
// loop first runs: the page is loading by then, and the script is in place before its document
// starts.
inline void on_painted(WebKitWebView* view, const std::string& selector, std::function<void()> painted) {
    on_message(view, std::move(painted));
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    const std::string script = "const selector = '" + selector + "';" VORLA_PAINTED_SCRIPT;
    WebKitUserScript* user_script = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                           WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);
}

}  // namespace vorla::bench
