#pragma once

// A window of the benchmarks in the real web view: the runtime showing its pages there, the page's
// confirmations counted, and waits for the page to have applied what an action caused.

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "framework/runtime.h"
#include "framework/shell.h"

namespace webview_bench {

using namespace vorla::framework;

// Passes updates to the window and remembers the last one sent.
struct Counting final : PageHost {
    explicit Counting(Shell& s) : shell(s) {}
    void show(const PageUpdate& u) override {
        sent = u.generation;
        shell.show(u);
    }
    Shell& shell;
    std::uint64_t sent = 0;
};

struct WebviewPage {
    // `aside` sees each event of the page first and keeps it from the runtime by returning true.
    explicit WebviewPage(WindowConfig config, std::function<bool(const PageEvent&)> aside = {})
        : window(std::move(config)) {
        window.on_event([this, aside = std::move(aside)](const PageEvent& event) {
            if (event.kind == PageEvent::Kind::Applied) applied = std::max(applied, event.generation);
            if (aside && aside(event)) return;
            runtime.dispatch(event);
        });
    }
    // Shows root and waits for the page to show it.
    void mount(Node root) {
        runtime.mount(std::move(root));
        window.present();
        wait_applied(0);
    }
    // Waits until an update after `before` was sent and the page applied every update sent.
    void wait_applied(std::uint64_t before) {
        while (host.sent == before || applied < host.sent) g_main_context_iteration(nullptr, TRUE);
    }
    // Runs the script in the page and waits until the page has applied what it caused.
    void act(const std::string& script) {
        const std::uint64_t before = host.sent;
        window.eval(script);
        wait_applied(before);
    }
    // Runs the loop for `us` microseconds.
    void run_for(gint64 us) {
        const gint64 end = g_get_monotonic_time() + us;
        while (g_get_monotonic_time() < end) g_main_context_iteration(nullptr, FALSE);
    }

    Shell window;
    Counting host{window};
    GLibLoop loop;
    Runtime runtime{host, loop};
    std::uint64_t applied = 0;
};

}  // namespace webview_bench
