#pragma once

// Test helpers of the platform layer: temporary folders, environment variables, the development
// server as a child process, and running a task on the real GLib loop.

#include <glib.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "framework/task.h"
#include "../temp_dir.h"

namespace vorla::testing {

namespace fs = std::filesystem;

// Sets (or unsets) an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Writes of this process to files fail as on a full disk (EFBIG: no file may grow) while the
// object lives, whoever runs the test: root passes every right check but not this one.
class FullDisk {
public:
    FullDisk() {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit none = before_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() { free(); }
    void free() { setrlimit(RLIMIT_FSIZE, &before_); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit before_{};
};

// The user the pupil is, when the tests run as root: root passes every right check.
inline constexpr uid_t kPupil = 65534;

// Whether files of another user than the pupil can be made (the tests run as root).
inline bool can_make_files_of_another_user() { return geteuid() == 0; }

// Runs body in a child process as the pupil (as this user when not root, else as kPupil) and gives
// whether it passed: its failures are its own, reported with its exit. `between` runs here while
// the child waits at each call of the step function it is given, so that the test can change what
// only root may change in the middle of the pupil's work.
inline bool as_pupil(const std::function<void(const std::function<void()>& step)>& body,
                     const std::function<void(int)>& between = {}) {
    int to_child[2], to_parent[2];
    if (pipe(to_child) != 0 || pipe(to_parent) != 0) return false;
    const pid_t child = fork();
    if (child == 0) {
        close(to_child[1]);
        close(to_parent[0]);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kPupil) != 0 || setuid(kPupil) != 0)) _exit(3);
        int steps = 0;
        body([&] {
            const char c = static_cast<char>(steps++);
            char got;
            if (write(to_parent[1], &c, 1) != 1 || read(to_child[0], &got, 1) != 1) _exit(4);
        });
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    close(to_child[0]);
    close(to_parent[1]);
    for (char c; read(to_parent[0], &c, 1) == 1;) {
        if (between) between(c);
        const char go = 1;
        if (write(to_child[1], &go, 1) != 1) break;
    }
    close(to_child[1]);
    close(to_parent[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether fn returns within the time, run in a child process (one that blocks is killed).
inline bool returns_within(std::chrono::milliseconds limit, const std::function<void()>& fn) {
    const pid_t child = fork();
    if (child == 0) {
        fn();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        usleep(5000);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the task to its end on the default GLib main context (at most 30 s).
template <class T>
T run_on_glib(framework::Task<T> task) {
    std::optional<T> out;
    auto driver = [](framework::Task<T>& t, std::optional<T>& o) -> framework::Task<void> { o.emplace(co_await t); }(
        task, out);
    const guint tick = g_timeout_add(20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    driver.handle().resume();
    while (!driver.done() && std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
    if (!driver.done()) throw std::runtime_error("the task did not end within 30 s");
    return std::move(*out);
}

// Turns the loop for a while (lets late callbacks of cancelled work run).
inline void spin_glib(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    const guint tick = g_timeout_add(10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
}

// A plain blocking HTTP/1.1 exchange with the loopback server (control requests of the tests).
inline std::string loopback_request(int port, const std::string& method, const std::string& path,
                                    const std::string& body = "") {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        throw std::runtime_error("devserver unreachable");
    }
    const std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                                "\r\n\r\n" + body;
    if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
        close(fd);
        throw std::runtime_error("devserver write failed");
    }
    std::string reply;
    char buffer[8192];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    const std::size_t head = reply.find("\r\n\r\n");
    return head == std::string::npos ? reply : reply.substr(head + 4);
}

// tools/devserver over a content folder, on a free loopback port.
class Devserver {
public:
    explicit Devserver(const fs::path& content) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives a test that crashed
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            const std::string script = std::string(VORLA_SOURCE_DIR) + "/tools/devserver/devserver.py";
            execlp("python3", "python3", "-B", script.c_str(), "0", content.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* in = fdopen(out[0], "r");
        if (fscanf(in, "%d", &port_) != 1) throw std::runtime_error("the devserver did not start");
        fclose(in);
    }
    ~Devserver() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    Devserver(const Devserver&) = delete;
    Devserver& operator=(const Devserver&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void mode(const std::string& file, const std::string& mode, int delay_ms = 0) {
        loopback_request(port_, "POST", "/_devserver/mode",
                         "{\"file\":\"" + file + "\",\"mode\":\"" + mode + "\",\"delay_ms\":" + std::to_string(delay_ms) + "}");
    }
    void assistant(const std::string& mode) {
        loopback_request(port_, "POST", "/_devserver/assistant", "{\"mode\":\"" + mode + "\"}");
    }
    void reset() { loopback_request(port_, "POST", "/_devserver/reset"); }
    std::string log() { return loopback_request(port_, "GET", "/_devserver/log"); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// A loopback port with nothing listening on it.
inline int closed_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace vorla::testing
