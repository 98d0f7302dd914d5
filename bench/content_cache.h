#pragma once

// The program's folders for a benchmark: a temporary home whose content cache holds the files of
// content/, a server address where nothing listens, and a hall that shows content once it is read.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/runtime.h"
#include "web/screens/screens.h"

namespace vorla::bench {

namespace fs = std::filesystem;

// Sets XDG_DATA_HOME, XDG_CACHE_HOME, XDG_CONFIG_HOME and VORLA_BASE_URL for this process and its children; the
// folder stays for the life of the object.
class CachedContent {
public:
    CachedContent() {
        std::string tmpl = (fs::temp_directory_path() / "vorla-bench-XXXXXX").string();
        root_ = mkdtemp(tmpl.data());
        const fs::path cache = root_ / "cache" / "virudav-vorla" / "contenu";
        fs::create_directories(cache);
        for (const auto& e : fs::directory_iterator(fs::path(VORLA_SOURCE_DIR) / "content"))
            if (e.path().extension() == ".json") fs::copy_file(e.path(), cache / e.path().filename());
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("VORLA_BASE_URL", ("http://127.0.0.1:" + std::to_string(closed_port())).c_str(), 1);
    }
    ~CachedContent() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    CachedContent(const CachedContent&) = delete;
    CachedContent& operator=(const CachedContent&) = delete;

private:
    static int closed_port() {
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
    fs::path root_;
};

// A hall standing in for the one to come: the loading and failure screens, then the classes of
// the curriculum view once both content signals are ready.
inline framework::Node ContentHall() {
    using namespace framework;
    const auto contenu = use_context<Contenu>();
    if (auto gate = content_gate(contenu.curriculum.read(), "le programme")) return std::move(*gate);
    if (auto gate = content_gate(contenu.registry.read(), "les exercices")) return std::move(*gate);
    std::vector<Node> levels;
    for (const LevelUi& l : contenu.curriculum.read().doc()->levels) levels.push_back(li({}, "Classe de " + l.label));
    return ul({.id = "contenu-pret"}, fragment(std::move(levels)));
}

}  // namespace vorla::bench
