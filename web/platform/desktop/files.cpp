// Folders, state files and atomic writes.

#include "web/platform/desktop/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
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

// The advisory lock of a state file: an exclusive flock on its folder. The file itself cannot
// carry the lock, since every save renames a new file over it, and a lock file of its own could
// be left behind by another user, refusing every save after it.
class StateLock {
public:
    StateLock(const fs::path& path, std::chrono::milliseconds wait)
        : fd_(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_.fd < 0) {
            error_ = errno;
            return;
        }
        // Another window saves in milliseconds; a holder that never lets go costs this save only.
        const auto end = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (::flock(fd_.fd, LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                return;
            }
            error_ = errno;
            if (error_ != EWOULDBLOCK && error_ != EINTR) return;
            if (std::chrono::steady_clock::now() >= end) return;
            ::usleep(10000);
        }
    }
    bool held() const { return held_; }
    int error() const { return error_; }

private:
    Fd fd_;
    bool held_ = false;
    int error_ = 0;
};

// 0, or why the file could not be put in place.
int write_atomic(const fs::path& path, std::string_view bytes) {
    std::string name = ".";
    name.append(path.filename().string()).append(".tmp-XXXXXX");
    std::string temp = (path.parent_path() / name).string();
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.fd < 0) return errno;
    int error = write_all(fd.fd, bytes) && ::fsync(fd.fd) == 0 ? 0 : errno;
    if (::close(std::exchange(fd.fd, -1)) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return error;
    }
    // The rename itself reaches the disk with the folder.
    if (Fd dir(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir.fd >= 0) ::fsync(dir.fd);
    return 0;
}

// Opened without waiting: a FIFO would block its reader until a writer comes, a device or a
// terminal could be anything.
int open_state(const fs::path& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); }

// Moves the file out of the way as "<name>.unreadable-<ms>", never over an earlier one: 0, or
// why it could not be moved.
int set_aside(const fs::path& path) {
    const std::string stem = path.string() + ".unreadable-" + std::to_string(now_ms());
    for (int n = 0; n < 100; ++n) {
        const std::string target = n == 0 ? stem : stem + "-" + std::to_string(n);
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0) continue;
        return ::rename(path.c_str(), target.c_str()) == 0 ? 0 : errno;
    }
    return EEXIST;
}

}  // namespace

std::optional<fs::path> xdg_dir(const char* name, std::string_view fallback) {
    if (const char* value = std::getenv(name); value != nullptr && value[0] == '/') return fs::path(value);
    auto home = home_dir();
    if (!home) return std::nullopt;
    return *home / fs::path(fallback);
}

std::optional<StateError> private_dirs_error(const fs::path& path) {
    fs::path at;
    for (const auto& part : path) {
        at /= part;
        if (part == "/" || part.empty()) continue;
        if (::mkdir(at.c_str(), 0700) == 0) continue;
        const int made = errno;
        struct stat st {};
        if (made != EEXIST) return StateError{at, made};
        if (::stat(at.c_str(), &st) != 0) return StateError{at, errno};
        if (!S_ISDIR(st.st_mode)) return StateError{at, ENOTDIR};
    }
    return std::nullopt;
}

bool make_private_dirs(const fs::path& path) { return !private_dirs_error(path); }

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

bool refused_for_rights(int error) { return error == EACCES || error == EPERM; }

StateLocation state_file_location(std::string_view key) {
    auto base = roaming_data_dir();
    if (!base) return {};
    fs::path dir = *base / kProgramFolder / "etat";
    if (auto error = private_dirs_error(dir)) return {std::nullopt, std::move(error)};
    return {dir / (std::string(key) + ".json"), std::nullopt};
}

std::optional<fs::path> state_file_path(std::string_view key) { return state_file_location(key).file; }

StateSnapshot read_state_file(const fs::path& path) {
    StateSnapshot snapshot;
    Fd fd(open_state(path));
    if (fd.fd < 0) {
        snapshot.exists = errno != ENOENT && errno != ENOTDIR;
        snapshot.denied = refused_for_rights(errno);
        snapshot.error = snapshot.exists ? errno : 0;
        return snapshot;
    }
    snapshot.exists = true;
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0) {
        snapshot.error = errno;
        return snapshot;
    }
    if (!S_ISREG(st.st_mode)) return snapshot;
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            snapshot.error = errno;
            return snapshot;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    snapshot.text = std::move(text);
    return snapshot;
}

bool write_file_atomic(const fs::path& path, std::string_view bytes) { return write_atomic(path, bytes) == 0; }

StateUpdate update_state_file(const fs::path& path,
                              const std::function<std::optional<StateWrite>(const StateSnapshot& current)>& merge,
                              std::chrono::milliseconds lock_wait) {
    // A file this user may not open is not ours to lock, merge or replace; its folder may still
    // let a lock be made.
    if (Fd probe(open_state(path)); probe.fd < 0 && refused_for_rights(errno))
        return {.written = false, .denied = true, .error = StateError{path, errno}};
    StateLock lock(path, lock_wait);
    if (!lock.held()) return {.error = StateError{path.parent_path(), lock.error()}};
    const StateSnapshot current = read_state_file(path);
    if (current.denied) return {.written = false, .denied = true, .error = StateError{path, current.error}};
    std::optional<StateWrite> next = merge(current);
    if (!next) return {};
    if (current.exists && (next->set_aside_current || !current.text))
        if (const int error = set_aside(path)) return {.error = StateError{path, error}};
    if (const int error = write_atomic(path, next->text)) return {.error = StateError{path, error}};
    return {.written = true};
}

namespace {

// The causes logged for each storage key, until its file is written again.
std::map<std::string, std::set<std::string>, std::less<>>& logged_causes() {
    static std::map<std::string, std::set<std::string>, std::less<>> causes;
    return causes;
}

}  // namespace

void warn_state_failure(std::string_view key, std::string_view what, const StateError& error) {
    const char* reason = std::strerror(error.error);
    if (!logged_causes()[std::string(key)].insert(std::string(what) + "\n" + error.path.string() + "\n" + reason).second)
        return;
    spdlog::warn("{} {}: {}", what, error.path.string(), reason);
}

void state_file_written(std::string_view key) {
    if (auto it = logged_causes().find(key); it != logged_causes().end()) logged_causes().erase(it);
}

}  // namespace vorla::platform
