#pragma once

// The desktop window: one GTK window holding a WebKit web view that shows the pages of the
// component runtime through the page bridge.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/page.h"

namespace vorla::framework {

// The question the window asks when it is closed while the program says work is left unsaved.
struct CloseQuestion {
    std::string title;         // of the dialog
    std::string message;       // its main line
    std::string detail;        // the line below it
    std::string retry;         // the default button (Enter): one more try, and the window closes once it succeeds
    std::string close_anyway;  // the button that closes the window all the same
};

struct WindowConfig {
    std::string title;
    bool maximized = true;
    std::string head_style;          // the text of the page head's one style element
    std::filesystem::path assets;    // files served under the page's own origin ("/ostrel.png")
    bool automation = false;         // accept a WebDriver automation session
    // Asked on a close request while work is left unsaved; without one the window closes after
    // the last try all the same.
    std::optional<CloseQuestion> close_question = std::nullopt;
    // Shown in place of the page once its process keeps ending and the window stops loading it.
    std::string page_lost = {};
};

// The folder "assets" next to the running executable.
std::filesystem::path assets_beside_executable();

class Shell final : public PageHost {
public:
    explicit Shell(WindowConfig config);
    ~Shell() override;
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Receives the page's events in order, its confirmations of updates (Applied, Failed), a
    // Reloaded when the page (re)started empty, and the window's back gestures.
    void on_event(std::function<void(const PageEvent&)> sink);

    void show(const PageUpdate& update) override;
    // Runs a script in the page (after the updates already sent).
    void eval(std::string script);
    // What tells whether the window may close now (Runtime::may_close: every close guard's last
    // try). A close request (the window's close button) asks it, and each "retry" of the question
    // asks again; SIGTERM, SIGINT and SIGHUP ask it once and close the window whatever it answers.
    // Unset, the window closes at once. The end of a WebDriver session asks nothing (and the work
    // components still hold then goes with them: Runtime's use_pending_work).
    void on_close_request(std::function<bool()> may_close);
    // What on_close_request answers may have changed (Runtime::watch_close): while the question
    // shows, the window asks again and closes once the answer is yes, as the close request wanted.
    void close_state_changed();

    // Shows the window; the caller runs the main loop.
    void present();
    // Shows the window and runs the main loop until the window is closed.
    void run();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorla::framework
