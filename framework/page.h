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

// One rendered state of the page.
//  - html: the inner HTML of the application root. Handlers are attributes naming a handler id of
//    this render: data-on-click, data-on-input, data-on-submit. Internal links are plain <a href="/...">.
//  - raw: every raw insert of this render; a host leaves a placeholder untouched when its markup is
//    the same as last time.
//  - An input, textarea or select carrying data-force-value had its value changed by the program on
//    purpose: the host overwrites it even while it has the focus. Otherwise a focused field keeps
//    what the user typed.
//  - scripts: run by the host after the page was patched, in order.
struct PageUpdate {
    std::uint64_t generation = 0;
    std::string html;
    std::vector<RawInsert> raw;
    std::vector<std::string> scripts;
};

// What the page reports, in the order it happened.
struct PageEvent {
    enum class Kind { Click, Input, Submit, Link };
    Kind kind = Kind::Click;
    std::string handler{};  // handler id (Click, Input, Submit)
    std::string value{};    // Input: the field's whole value
    std::vector<std::pair<std::string, std::string>> form{};  // Submit: the form's named values
    std::string href{};     // Link: the internal path that was followed
};

class PageHost {
public:
    virtual ~PageHost() = default;
    virtual void show(const PageUpdate& update) = 0;
};

}  // namespace vorla::framework
