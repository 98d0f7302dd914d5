#include "framework/router.h"

namespace vorla::framework {

History::History() : path_(std::string("/")), entries_{"/"} {}

void History::push(std::string path) {
    // A link followed twice, or to the page shown, makes no entry that Back would land on again.
    if (path == entries_[index_]) return;
    entries_.resize(index_ + 1);
    entries_.push_back(path);
    index_ = entries_.size() - 1;
    path_.set(std::move(path));
}

void History::replace(std::string path) {
    entries_[index_] = path;
    path_.set(std::move(path));
}

bool History::back() {
    if (index_ == 0) return false;
    --index_;
    path_.set(entries_[index_]);
    return true;
}

}  // namespace vorla::framework
