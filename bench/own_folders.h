#pragma once

// Folders of the benchmark's own for the program's state and caches.

#include <errno.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vorla::bench {

// Points XDG_DATA_HOME, XDG_CACHE_HOME and XDG_CONFIG_HOME of this process and the processes it
// starts (the web view's own caches, the GL library's shader cache) at a temporary folder. The
// folder goes with the object, once every child process has ended.
class OwnFolders {
public:
    OwnFolders() {
        std::string folder = (std::filesystem::temp_directory_path() / "vorla-bench-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) std::abort();
        home_ = folder;
        for (const auto& [name, sub] : {std::pair{"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"}, {"XDG_CONFIG_HOME", "config"}}) {
            std::filesystem::create_directories(home_ / sub);
            setenv(name, (home_ / sub).c_str(), 1);
        }
    }
    ~OwnFolders() {
        // The web view's processes end shortly after their window.
        for (int waited = 0; waited < 500; ++waited) {
            const pid_t pid = waitpid(-1, nullptr, WNOHANG);
            if (pid < 0 && errno == ECHILD) break;
            if (pid == 0) usleep(10000);
        }
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }
    OwnFolders(const OwnFolders&) = delete;
    OwnFolders& operator=(const OwnFolders&) = delete;
    const std::filesystem::path& path() const { return home_; }

private:
    std::filesystem::path home_;
};

}  // namespace vorla::bench
