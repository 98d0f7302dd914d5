#pragma once

// The program's end of the page: the rules that make every pupil action reach the handler of the
// page the pupil acted on, apart from the renders that make the pages.
//
// The road of an event: the page posts it -> find() gives the handlers of the page it came from
// -> the handler writes state -> the runtime renders -> send() numbers the update and ties the
// handlers it replaced to it -> the page applies it and confirms -> answer() releases them.
//
// - Every render's handlers get new ids, never given again (add).
// - Handlers that a newer render replaced stay callable until the page confirms an update that
//   replaced them; confirmations are cumulative. Handlers of a removed component go at once.
// - A page that confirms nothing keeps at most kKeptRenders replaced renders callable.
// - The handler a gesture began on stays callable until its click or the next gesture, replaced
//   or not: the click can come after the page has moved on (a press outlasting its page).
// - At most kInFlight updates are on their way unanswered: later renders wait and go out together
//   once the page answers, so that a slow page falls no further behind.
// - An update the page could not apply brings the whole page, once; so does a page that started
//   again empty.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/node.h"
#include "framework/page.h"

namespace vorla::framework {

class PageLink {
public:
    // Updates sent that the page has not answered yet (applied or failed), at most.
    static constexpr std::uint64_t kInFlight = 8;
    // Replaced renders whose handlers stay callable while the page has not confirmed them.
    static constexpr std::size_t kKeptRenders = 32;

    struct Handlers {
        std::weak_ptr<void> owner;  // the component whose render made them
        std::function<void()> click;
        std::function<void(const std::string&)> input;
        std::function<void(const FormValues&)> submit;
    };

    // wake asks the program for an update: the page wants the whole page, or updates that waited
    // for the page may go.
    PageLink(PageHost& host, std::function<void()> wake);

    // ---- Handlers ----
    // Registers the handlers of one element of a render under a new id.
    std::string add(Handlers handlers);
    // The ids of a render that a newer render of the same component replaced. When no update
    // carried them (shown false) no page can name them and they go at once; otherwise they go
    // once the page confirms the next update sent.
    void replace(const std::vector<std::string>& ids, bool shown);
    // The ids of a removed component: its events are dropped from now on, whatever page they
    // come from.
    void drop(const std::vector<std::string>& ids);
    // A gesture began on the control naming id: it stays callable until the gesture's click or the
    // next gesture, even once replaced (while its component is mounted).
    void pin(const std::string& id);
    // The gesture's click came: the handler goes like any other.
    void unpin(const std::string& id);
    // The handlers an event naming id reaches, or null.
    const Handlers* find(const std::string& id) const;
    std::size_t live() const { return handlers_.size(); }

    // ---- Updates ----
    void queue_script(std::string script) { scripts_.push_back(std::move(script)); }
    bool has_scripts() const { return !scripts_.empty(); }
    // The next update must be the whole page (at the start, after a failure or a reload).
    void want_whole() { need_whole_ = true; }
    bool wants_whole() const { return need_whole_; }
    // Whether an update may go now: not while kInFlight sent updates are unanswered, unless the
    // whole page is wanted. When not, the link wakes the program once the page answers.
    bool may_send();
    // The number of the last update sent.
    std::uint64_t generation() const { return generation_; }
    // Numbers the update on the last one, adds the queued scripts, ties the handlers replaced since
    // the last update to it, and shows it.
    void send(PageUpdate update);
    // What the page reports of the updates: Applied, Failed, Reloaded (other kinds are not the
    // link's and are ignored).
    void answer(const PageEvent& event);

private:
    void release_until(std::uint64_t generation);
    void answered(std::uint64_t generation);

    PageHost& host_;
    std::function<void()> wake_;
    std::uint64_t next_handler_ = 1;
    std::unordered_map<std::string, Handlers> handlers_;
    std::string pinned_;           // the handler the last gesture began on
    bool pinned_retired_ = false;  // replaced, and kept only for that gesture
    std::vector<std::string> retiring_;  // ids replaced since the last update sent
    // Ids replaced by the update of each generation, released once the page confirms it.
    std::deque<std::pair<std::uint64_t, std::vector<std::string>>> superseded_;
    std::uint64_t generation_ = 0;  // the last update sent
    std::uint64_t answered_ = 0;    // the newest update the page applied or refused
    std::uint64_t last_whole_ = 0;  // the last whole update sent
    bool withheld_ = false;         // updates are waiting for the page to answer
    bool need_whole_ = true;
    std::vector<std::string> scripts_;
};

}  // namespace vorla::framework
