#pragma once

// Headless driver for component tests: mounts a root on a virtual loop, keeps the pages it would
// show, finds elements by selector or text, fires the events the page would send.
//
//   Driver d;
//   d.mount(component(Counter));
//   d.click(d.find("button"));     // runs the loop until idle
//   EXPECT_EQ(d.find("button").text, "1");
//   d.advance(900);                // virtual clock
//
// It models what the page does for the pupil: the focus as the page keeps it (focused(): a
// pointer's press or a key's gives it, Tab moves it, an update that removes the focused element
// hands it on, a newly shown [autofocus] element takes it, a script of an update moves it), Enter
// in a text field posts its form's submit as the page does (press_enter), a click on a disabled
// control sends nothing, nothing reaches what a modal makes inert, and a gesture acts only on
// what the pupil was shown when it began: a click on the control it was pressed on, as it was
// then (press, release), the later clicks of a pointer's double click on the page its first click
// was made on (click's `detail`), and a held key's repeats not at all.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/loop.h"
#include "framework/node.h"
#include "framework/page.h"
#include "framework/runtime.h"
#include "framework/testing/page_model.h"

namespace vorla::framework::testing {

// One element of the page as it was when found.
struct Found {
    const PageNode* node = nullptr;  // the page's element (kept by the model, also once removed)
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attrs;  // as rendered, handler attributes included
    std::string text;                                        // all text inside, unescaped
    std::optional<std::string> raw;                          // inner markup of a raw insert
    // What a click, input or submit on this element reaches: the element or its nearest ancestor.
    std::string click_handler, input_handler, submit_handler, href;
    // The click handler of the link around this element, its own (a link reports it as followed).
    std::string link_handler;
    FormValues form;  // named fields of the enclosing form with their value attributes (not those of raw inserts)
    // A control carrying the disabled attribute, or an element inside a disabled button: the page
    // sends nothing for a click on it.
    bool disabled = false;

    std::optional<std::string> attr(std::string_view name) const;
    bool has_class(std::string_view cls) const;
};

// The page of the headless driver: it applies each update to a page model as the page script
// does and confirms it to the runtime; with a lag of N, it shows an update only once N newer ones
// have been sent, so events fired meanwhile name the handlers of an older page, as a pupil's do.
class HeadlessHost final : public PageHost {
public:
    void show(const PageUpdate& update) override;
    // Applies every update still waiting.
    void catch_up();

    std::size_t lag = 0;
    PageModel page;
    std::deque<PageUpdate> waiting;
    std::size_t shows = 0;             // updates received
    std::size_t failures = 0;          // updates the page could not apply
    std::vector<std::string> scripts;  // every script run, in order
    std::function<void(const PageEvent&)> report;  // Applied or Failed, back to the program

    // A gesture begins on `control`, by a pointer's press or a key's: the page notes how the
    // control looks and the handler a click on it names (the link's own for a link).
    void begin(const Found& control, bool key);
    // The handler a click on `under` acts through, `detail` being its place in the pointer's
    // sequence of clicks at one spot (as the DOM counts it; 0 is a key's activation), or none: it
    // acts only on the control pressed, as it looked then, and a later click of a sequence only
    // while the page shows what its first press was made on.
    std::optional<std::string> through(const Found& under, int detail);

private:
    void apply_front();

    struct Gesture {
        bool key = false;
        std::string look;     // of the control, its handler names aside
        std::string handler;  // the click handler it named
        std::uint64_t showed = 0;
        int clicks = 0;
    };
    std::optional<Gesture> gesture_;
};

class Driver {
public:
    Driver();
    ~Driver();

    void mount(Node root);

    // The page shown, without the component boundary comments; page_html() keeps them.
    std::string html() const { return without_boundaries(host_.page.html()); }
    std::string page_html() const { return host_.page.html(); }
    // The page shows updates only once n newer ones were sent (0: at once; n below
    // Runtime::kInFlight, or the program waits for the page); catch_up shows them all.
    void set_lag(std::size_t n) { host_.lag = n; }
    void catch_up();
    std::string text() const;  // all text of the page
    // Selector subset: tag, #id, .class, [attr], [attr=value], compounds of these, and descendant
    // lists separated by blanks.
    std::vector<Found> find_all(std::string_view selector) const;
    Found find(std::string_view selector) const;  // throws when nothing matches
    std::optional<Found> find_text(std::string_view text) const;  // innermost element holding the text
    bool has_text(std::string_view text) const { return text_contains(text); }

    // The element that has the focus, if any.
    std::optional<Found> focused() const;
    // The focus moved to el, as a pupil's Tab to it (false when it cannot take it, the focus then
    // unchanged); Tab or Shift+Tab (back) from where the focus is, as the page moves it.
    bool focus(const Found& el);
    std::optional<Found> tab(bool back = false);
    // The pupil scrolls the page to y (the model has no layout: any place is one), and where the
    // page is scrolled.
    void scroll(double y);
    double scroll_y() const { return host_.page.scroll_y(); }
    // Escape on el, which takes the focus first: in a dialog, the control it names for Escape
    // ([data-escape]) is activated as by a key; false when there is none.
    bool press_escape(const Found& el);

    // Each fires the event the page would send, then runs the loop until idle.
    // A click inside a link follows it (with the link's own click handler, if any), else reaches
    // a handler, else a submit button's form; it sends nothing on a disabled control, nor when it
    // continues a pointer's sequence (detail 2 and up) begun on a page shown before (false). A
    // pupil's double click is click(a) then click(b, 2), b being what lies under the pointer then;
    // detail 0 is a key's activation (Enter on the focused control).
    bool click(const Found& el, int detail = 1);
    // A pointer's press on el (false on a disabled control, which takes none), and its release on
    // `under`, what lies under the pointer then (found again): the click acts only when it is the
    // control pressed, looking as it did, and then through the handler it named at the press,
    // which the program keeps for it. click(el) is press(el) then release(el) at once.
    bool press(const Found& el);
    bool release(const Found& under);
    // Enter on el, which takes the focus first (false when it cannot: disabled, hidden, inert):
    // its first press activates it, its repeats while held never.
    bool press_key(const Found& el, bool repeat = false);
    bool click(std::string_view selector) { return click(find(selector)); }
    bool click_text(std::string_view text);
    // Enter in a text field: the page posts its form's submit even while the default button is
    // disabled (the program decides), with that button's entry while it is enabled; outside a
    // form of the program, or in a field that is not text, nothing is sent (false).
    // A held Enter's repeats (repeat) send nothing.
    bool press_enter(const Found& field, bool repeat = false);
    void input(const Found& el, std::string value);
    void submit(const Found& el, FormValues values = {});  // values override the fields' own
    void follow(std::string href, std::string link_handler = {});
    void back();  // the window's back gesture
    void fire(const PageEvent& event);

    // A close request of the window: asks the close guards (Runtime::may_close), then runs the
    // loop until idle, so that what they wrote shows.
    bool may_close();

    // What the runtime reported (failed renders, handlers, effects, tasks), in order.
    const std::vector<std::string>& reports() const { return reports_; }

    void run_until_idle();
    void advance(std::uint64_t ms);
    void settle();

    const std::string& path() const { return runtime_->history().peek_path(); }
    Runtime& runtime() { return *runtime_; }
    VirtualLoop& loop() { return loop_; }
    HeadlessHost& host() { return host_; }

private:
    bool text_contains(std::string_view text) const;
    bool reachable(const Found& el) const;  // not inert under a modal
    bool act(const Found& el, const std::string& handler);

    VirtualLoop loop_;
    HeadlessHost host_;
    std::vector<std::string> reports_;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace vorla::framework::testing
