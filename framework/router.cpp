#include "framework/router.h"

namespace vorla::framework {

History::History() : path_(std::string("/")), entries_{"/"}, screens_{1} {}

void History::push(std::string path) {
    // A link followed twice, or to the page shown, makes no entry that Back would land on again.
    if (path == entries_[index_]) return;
    entries_.resize(index_ + 1);
    screens_.resize(index_ + 1);
    entries_.push_back(path);
    screens_.push_back(next_screen_++);
    index_ = entries_.size() - 1;
    returned_ = false;
    path_.set(std::move(path));
}

void History::replace(std::string path) {
    if (path == entries_[index_]) return;
    entries_[index_] = path;
    screens_[index_] = next_screen_++;
    returned_ = false;
    path_.set(std::move(path));
}

bool History::back() {
    if (index_ == 0) return false;
    --index_;
    returned_ = true;
    path_.set(entries_[index_]);
    return true;
}

}  // namespace vorla::framework
