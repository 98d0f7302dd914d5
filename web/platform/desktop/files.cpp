// Folders, state files and atomic writes.

#include "web/platform/desktop/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "web/platform/desktop/desktop.h"

namespace vorla::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kProgramFolder = "virudav-vorla";

std::optional<fs::path> home_dir() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return fs::path(home);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return fs::path(found->pw_dir);
    return std::nullopt;
}

// Closes the descriptor when it goes.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The advisory lock of a state file: an exclusive flock on "<name>.lock" beside it. The file
// itself cannot carry the lock, since every save renames a new file over it.
class StateLock {
public:
    explicit StateLock(const fs::path& path) : fd_(::open((path.string() + ".lock").c_str(),
                                                           O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_.fd < 0) return;
        // Another window saves in milliseconds; a holder that never lets go costs this save only.
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (::flock(fd_.fd, LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            ::usleep(10000);
        }
    }
    bool held() const { return held_; }

private:
    Fd fd_;
    bool held_ = false;
};

// Moves the file out of the way as "<name>.unreadable-<ms>", never over an earlier one.
bool set_aside(const fs::path& path) {
    const std::string stem = path.string() + ".unreadable-" + std::to_string(now_ms());
    for (int n = 0; n < 100; ++n) {
        const std::string target = n == 0 ? stem : stem + "-" + std::to_string(n);
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0) continue;
        return ::rename(path.c_str(), target.c_str()) == 0;
    }
    return false;
}

}  // namespace

std::optional<fs::path> xdg_dir(const char* name, std::string_view fallback) {
    if (const char* value = std::getenv(name); value != nullptr && value[0] == '/') return fs::path(value);
    auto home = home_dir();
    if (!home) return std::nullopt;
    return *home / fs::path(fallback);
}

bool make_private_dirs(const fs::path& path) {
    fs::path at;
    for (const auto& part : path) {
        at /= part;
        if (part == "/" || part.empty()) continue;
        if (::mkdir(at.c_str(), 0700) == 0) continue;
        struct stat st {};
        if (errno != EEXIST || ::stat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    }
    return true;
}

bool plain_component(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\:\0", 4)) ==
                                                                  std::string_view::npos;
}

std::optional<fs::path> roaming_data_dir() { return xdg_dir("XDG_DATA_HOME", ".local/share"); }
std::optional<fs::path> local_data_dir() { return xdg_dir("XDG_CACHE_HOME", ".cache"); }

std::optional<fs::path> app_data_dir(const std::optional<fs::path>& base, std::string_view sub) {
    if (!base) return std::nullopt;
    fs::path dir = *base / kProgramFolder / fs::path(sub);
    if (!make_private_dirs(dir)) return std::nullopt;
    return dir;
}

std::optional<fs::path> state_file_path(std::string_view key) {
    auto dir = app_data_dir(roaming_data_dir(), "etat");
    if (!dir) return std::nullopt;
    return *dir / (std::string(key) + ".json");
}

StateSnapshot read_state_file(const fs::path& path) {
    StateSnapshot snapshot;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.fd < 0) {
        snapshot.exists = errno != ENOENT && errno != ENOTDIR;
        return snapshot;
    }
    snapshot.exists = true;
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) return snapshot;
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return snapshot;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    snapshot.text = std::move(text);
    return snapshot;
}

bool write_file_atomic(const fs::path& path, std::string_view bytes) {
    std::string name = ".";
    name.append(path.filename().string()).append(".tmp-XXXXXX");
    std::string temp = (path.parent_path() / name).string();
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.fd < 0) return false;
    const bool written = write_all(fd.fd, bytes) && ::fsync(fd.fd) == 0;
    const bool closed = ::close(std::exchange(fd.fd, -1)) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    if (Fd dir(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir.fd >= 0) ::fsync(dir.fd);
    return true;
}

bool update_state_file(const fs::path& path,
                       const std::function<std::optional<StateWrite>(const StateSnapshot& current)>& merge) {
    StateLock lock(path);
    if (!lock.held()) return false;
    const StateSnapshot current = read_state_file(path);
    std::optional<StateWrite> next = merge(current);
    if (!next) return false;
    if (current.exists && (next->set_aside_current || !current.text) && !set_aside(path)) return false;
    return write_file_atomic(path, next->text);
}

}  // namespace vorla::platform
