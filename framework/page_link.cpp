/*
 * Keeps the table of callable handlers in step with what the page may still show. Replaced ids
 * wait in retiring_ until send() ties them to the new generation in superseded_, and answer()
 * erases them once that generation is applied. The same generation numbers limit how many updates
 * are unanswered and decide whether a failure calls for a whole page.
 */
#include "framework/page_link.h"

namespace vorla::framework {

PageLink::PageLink(PageHost& host, std::function<void()> wake) : host_(host), wake_(std::move(wake)) {}

std::string PageLink::add(Handlers handlers) {
    std::string id(1, 'h');
    id += std::to_string(next_handler_++);
    handlers_.emplace(id, std::move(handlers));
    return id;
}

void PageLink::replace(const std::vector<std::string>& ids, bool shown) {
    if (shown) retiring_.insert(retiring_.end(), ids.begin(), ids.end());
    else drop(ids);
}

void PageLink::drop(const std::vector<std::string>& ids) {
    for (const auto& id : ids) handlers_.erase(id);
}

void PageLink::pin(const std::string& id) {
    // Ends the previous gesture first, which erases its handler if that was already due to go.
    unpin(pinned_);
    if (handlers_.contains(id)) pinned_ = id;
}

void PageLink::unpin(const std::string& id) {
    if (id != pinned_) return;
    if (pinned_retired_) handlers_.erase(pinned_);
    pinned_retired_ = false;
    pinned_.clear();
}

const PageLink::Handlers* PageLink::find(const std::string& id) const {
    auto it = handlers_.find(id);
    return it == handlers_.end() ? nullptr : &it->second;
}

bool PageLink::may_send() {
    // With generation_ 10 and answered_ 2, eight updates are unanswered and the next one waits.
    // withheld_ remembers this so that answered() knows to call wake_.
    withheld_ = !need_whole_ && generation_ - answered_ >= kInFlight;
    return !withheld_;
}

void PageLink::send(PageUpdate u) {
    u.base = generation_;
    u.generation = ++generation_;
    if (u.whole) {
        last_whole_ = u.generation;
        need_whole_ = false;
    }
    u.scripts = std::move(scripts_);
    scripts_.clear();
    // Queued in rising generation order, which lets release_until stop at the first newer entry.
    if (!retiring_.empty()) superseded_.emplace_back(u.generation, std::exchange(retiring_, {}));
    while (superseded_.size() > kKeptRenders) release_until(superseded_.front().first);
    host_.show(u);
}

void PageLink::answer(const PageEvent& event) {
    using Kind = PageEvent::Kind;
    switch (event.kind) {
        case Kind::Applied:
            release_until(event.generation);
            answered(event.generation);
            return;
        case Kind::Failed:
            // A failure counts as an answer but releases no handlers, because the page has not
            // confirmed the update that replaced them.
            answered(event.generation);
            // Updates after the last whole one build on it; older failures are already mended.
            if (event.generation < last_whole_ || event.generation > generation_) return;
            need_whole_ = true;
            // A whole page that cannot be shown is sent again with the next change, not in a loop.
            if (event.generation != last_whole_) wake_();
            return;
        case Kind::Reloaded:
            answered_ = generation_;  // what was sent to the page before is gone with it
            need_whole_ = true;
            wake_();
            return;
        default: return;
    }
}

void PageLink::answered(std::uint64_t generation) {
    // Ignores numbers never sent and late answers, so answered_ only moves forward and never
    // passes generation_.
    if (generation > generation_ || generation <= answered_) return;
    answered_ = generation;
    if (withheld_) wake_();
}

void PageLink::release_until(std::uint64_t generation) {
    while (!superseded_.empty() && superseded_.front().first <= generation) {
        for (const auto& id : superseded_.front().second) {
            // The pinned handler outlives its release here; unpin() erases it later because of
            // this flag.
            if (id == pinned_) pinned_retired_ = true;
            else handlers_.erase(id);
        }
        superseded_.pop_front();
    }
}

}  // namespace vorla::framework
