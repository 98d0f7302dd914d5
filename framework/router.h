#pragma once

// In-memory history and links. Paths are texts; typed routes are the program's business.
//
// Each entry shows a screen, numbered: a push or a replace makes a new one, Back returns to the one
// the entry showed. The page opens a new screen at its top with the focus on its heading, and
// brings a screen returned to back as it was left (PageUpdate::screen).

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/node.h"
#include "framework/signal.h"

namespace vorla::framework {

class History {
public:
    History();  // one entry: "/"

    const std::string& path() const { return path_.read(); }  // tracked
    const std::string& peek_path() const { return path_.peek(); }
    // Adds an entry after the current one, dropping those ahead; nothing when path is the current one.
    void push(std::string path);
    // A new screen in place of the current entry; nothing when path is the current one.
    void replace(std::string path);
    // False at the first entry.
    bool back();
    const std::vector<std::string>& entries() const { return entries_; }
    std::size_t index() const { return index_; }
    // The number of the screen the current entry shows (never given to another), and whether the
    // pupil came back to it.
    std::uint64_t screen() const { return screens_[index_]; }
    bool returned() const { return returned_; }

private:
    Signal<std::string> path_;
    std::vector<std::string> entries_;
    std::vector<std::uint64_t> screens_;
    std::size_t index_ = 0;
    std::uint64_t next_screen_ = 2;
    bool returned_ = false;
};

// A handle on the history, cheap to copy into handlers and tasks.
class Navigator {
public:
    explicit Navigator(History* history) : history_(history) {}
    const std::string& path() const { return history_->path(); }
    void push(std::string path) const { history_->push(std::move(path)); }
    void replace(std::string path) const { history_->replace(std::move(path)); }
    bool back() const { return history_->back(); }
    bool operator==(const Navigator&) const = default;

private:
    History* history_;
};

// <a href="path">: the page reports a click on it as a Link event, and the runtime pushes the path,
// after calling the link's own on_click when it carries one.
template <class... C>
Node Link(std::string href, Attrs attrs, C&&... children) {
    attrs.attrs.insert(attrs.attrs.begin(), {"href", std::move(href)});
    return element("a", std::move(attrs), detail::children(std::forward<C>(children)...));
}

}  // namespace vorla::framework
