#pragma once

// The contract between the component runtime and whatever shows its pages (the web-view window,
// or the headless test driver).
//
// Members of PageEvent carry empty default initializers so that hosts can name only the ones an
// event uses in designated initializers without -Wextra warnings.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorla::framework {

// Markup inserted as the inner HTML of its own placeholder element, never parsed into the page
// around it. The placeholder is rendered as an element carrying data-raw="<id>" and no children.
struct RawInsert {
    std::string id;
    std::string html;
};

// The content between the boundary comments of one component instance; component 0 stands for
// the whole page (the inner HTML of the application root).
struct Patch {
    std::uint64_t component = 0;
    std::string html;
};

// One step of the page. Updates are numbered from 1 and each builds on the one before it (`base`),
// except a whole one, which holds the whole page and builds on nothing.
//  - patches: the content of each component that rendered (the outermost ones). Markup is the
//    renderer's: elements, text, comments <!--[N-->...<!--]N--> around each child component, and
//    <!--=N--> where an unchanged child is kept as the page shows it. Handlers are attributes naming
//    a handler id: data-on-click, data-on-input, data-on-submit. Internal links are <a href="/...">.
//  - raw: the raw inserts placed in these patches; a host leaves a placeholder untouched when
//    its markup is the same as it shows.
//  - An input, textarea or select carrying data-force-value had its value changed by the program
//    on purpose: the host overwrites it even while it has the focus, though never over input that
//    the program has not heard yet.
//  - screen, returned: the history's screen that the update shows (History::screen), and whether
//    the pupil came back to it. An update that shows another screen than the page showed opens it
//    at its top with the focus on its main heading (its first h1, tabindex -1), or, returned to,
//    brings back the scroll and the focused control it was left with; a screen that is still
//    filling ([aria-busy=true]) gets that once it is whole.
//  - scripts: run by the host after the page was patched, in order.
//  - The host keeps the keyboard's focus as framework.h says (a removed focused element hands it
//    on, a newly shown [autofocus] element takes it, [aria-modal=true] makes the rest inert but for
//    [data-over-modal]).
struct PageUpdate {
    std::uint64_t generation = 0;
    std::uint64_t base = 0;
    bool whole = false;
    std::uint64_t screen = 0;
    bool returned = false;
    std::vector<Patch> patches{};
    std::vector<RawInsert> raw{};
    std::vector<std::string> scripts{};
};

// What the page reports, in the order it happened.
//  - Applied: the page shows update `generation` (and so every earlier one).
//  - Failed: update `generation` could not be applied; the page needs a whole update.
//  - Reloaded: the page (re)started empty and needs a whole update.
//  - Back: the pupil asked the window to go back (Alt+Left, the mouse's back button).
//  - Press: a gesture began on a control naming `handler`; its click, which may come after the
//    page has moved on, acts through that handler.
struct PageEvent {
    enum class Kind { Click, Input, Submit, Link, Applied, Failed, Reloaded, Back, Press };
    Kind kind = Kind::Click;
    std::string handler{};  // handler id (Click, Input, Submit, Press; Link: the link's own click handler, if any)
    std::string value{};    // Input: the field's whole value
    std::vector<std::pair<std::string, std::string>> form{};  // Submit: the form's named values
    std::string href{};     // Link: the internal path that was followed
    std::uint64_t generation{};  // Applied, Failed
};
class PageHost {
public:
    virtual ~PageHost() = default;
    virtual void show(const PageUpdate& update) = 0;
};

}  // namespace vorla::framework
