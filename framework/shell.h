#pragma once

// The desktop window: one GTK window holding a WebKit web view that shows the pages of the
// component runtime through the page bridge.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "framework/page.h"

namespace vorla::framework {

struct WindowConfig {
    std::string title;
    bool maximized = true;
    std::string head_style;          // the text of the page head's one style element
    std::filesystem::path assets;    // files served under the page's own origin ("/ostrel.png")
    bool automation = false;         // accept a WebDriver automation session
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

    // Shows the window; the caller runs the main loop.
    void present();
    // Shows the window and runs the main loop until the window is closed.
    void run();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorla::framework
