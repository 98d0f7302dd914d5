#include "framework/page_recovery.h"

#include <algorithm>

namespace vorla::framework {

PageRecovery::Action PageRecovery::ended(std::uint64_t now_ms) {
    // A clock value earlier than a kept one (never, on a monotonic clock) still counts as recent.
    while (!recent_.empty() && recent_.front() + kWindowMs <= now_ms) recent_.pop_front();
    recent_.push_back(now_ms);
    ++ends_since_up_;
    const auto series = std::max(static_cast<int>(recent_.size()), ends_since_up_);
    if (given_up_) return Action::GiveUp;
    if (!fallen_back_) {
        if (series < kEndsBeforeFallBack) return Action::Reload;
        fallen_back_ = true;
        return Action::ReloadWithoutGl;
    }
    if (series == 1) return Action::Reload;
    given_up_ = true;
    return Action::GiveUp;
}

}  // namespace vorla::framework
