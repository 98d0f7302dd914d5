#pragma once

// A small model of the page for headless tests: it applies page updates as the page script does
// (whole pages, component patches with kept children, raw inserts), morphing what it shows so that
// an element the update keeps is the same element after it, and serialises the result in the
// renderer's own syntax, so that a patched page can be compared with a whole render.
//
// It keeps the keyboard's focus as the page does: a focused element that an update removes,
// hides or disables hands the focus to the first element at or after its former place in its
// component's range (else the last one before it there, then the same in each range around it);
// a newly shown [autofocus] element takes it; Tab wraps at the ends of the page; while a modal
// ([aria-modal=true]) shows, everything but the modal and what is marked [data-over-modal] is
// inert, Tab wraps within what is live, and the modal holds the focus. Between two screens it does
// as the page does (bridge.js): a new one opens at its top with the focus on its heading, one
// returned to gets its scroll and focused control back once it is whole.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/page.h"

namespace vorla::framework::testing {

struct PageNode {
    enum class Kind { Element, Text, Comment };
    Kind kind = Kind::Element;
    std::string tag;   // Element
    std::string data;  // Text (unescaped) or Comment
    std::vector<std::pair<std::string, std::string>> attrs;  // unescaped
    std::vector<std::unique_ptr<PageNode>> children;
    PageNode* parent = nullptr;
    std::optional<std::string> raw;  // a raw placeholder: the markup it shows

    std::optional<std::string> attr(std::string_view name) const;
};

class PageModel {
public:
    PageModel();
    ~PageModel();

    // Applies update as the page does; false when the page cannot (a patch on another base, a
    // boundary or placeholder it does not have), after which only a whole update mends it.
    bool apply(const PageUpdate& update);
    std::uint64_t applied() const { return applied_; }
    const PageNode& root() const { return *root_; }
    // The page in the renderer's syntax, boundary comments included.
    std::string html() const;
    // Raw placeholder id -> the markup it shows.
    std::map<std::string, std::string> raws() const;

    // ---- focus and the modal ----
    // The element that has the focus, or null (the body).
    const PageNode* focused() const { return focus_; }
    // Gives node the focus, as a script or a pupil's Tab does; false (and the focus unchanged)
    // when it cannot take it: not on the page, hidden, disabled, inert, or no element that takes
    // the focus.
    bool focus(const PageNode* node);
    // The program's element of that id takes the focus, if it can (a script of an update).
    bool focus_id(std::string_view id);
    // A pointer's press on node: the nearest element around it that takes the focus gets it,
    // else the focus goes to the body.
    void press_focus(const PageNode* node);
    // A key's press on node: the element around it that takes the focus must have it (a pupil
    // moved the focus there); false when none can.
    bool key_focus(const PageNode* node);
    // Tab (Shift+Tab when back): the next element in the page's order takes the focus, and at an
    // end the one at the other end, within what is live while a modal shows; when none can take
    // it, the focus stays.
    const PageNode* tab(bool back);
    // The modal shown, if any.
    const PageNode* modal() const;
    // Whether a pupil can reach node: no modal shows, or node lies in the modal or in what stays
    // above it (or around them).
    bool live(const PageNode* node) const;
    // Whether node is on the page and shown (neither it nor an element around it is hidden).
    bool shown(const PageNode* node) const;

    // ---- the scroll and the screens ----
    // Where the window's top lies in the page. The model has no layout: the scroll is what the
    // pupil, the scripts and the page's rule between screens set.
    double scroll_y() const { return scroll_y_; }
    void scroll_to(double y) { scroll_y_ = y; }
    // The pupil scrolls, presses a key or a pointer: a screen still settling keeps the place.
    void pupil_acts() {
        if (arriving_) arriving_->moved = true;
    }
    // The main heading (the first h1) takes the focus, if it can.
    bool focus_heading();

private:
    friend struct Morph;
    struct Point {
        PageNode* container = nullptr;
        std::size_t offset = 0;
    };
    bool patch(const Patch& p, struct Morph& m);
    bool can_focus(const PageNode* node) const;
    bool in_live_root(const PageNode* node) const;  // in the modal or above it
    bool on_page(const PageNode* node) const;
    void hand_off(Point at);
    // Tree changes during an update keep the points of the focus's place where the page's ranges
    // would be.
    void insert_child(PageNode* parent, std::size_t at, std::unique_ptr<PageNode> node);
    std::unique_ptr<PageNode> remove_child(PageNode* parent, std::size_t at);

    // What finds a control again on a screen rendered anew, and tells it from its look-alikes: its
    // id; else the heading; else its link's target or its tag, with its name and its rank among
    // the controls alike.
    struct Identity {
        enum class Kind { Id, Heading, Link, Control } kind = Kind::Id;
        std::string value;  // the id, the link's target or the tag
        std::string name;
        std::size_t nth = 0;
    };
    std::vector<const PageNode*> alike(const Identity& identity) const;
    // The dialog of the program around the focused element, if any (one that outlives a screen
    // keeps the focus).
    const PageNode* dialog_holding() const;
    struct Left {
        double y = 0;
        std::optional<Identity> focus;
        std::vector<Identity> seen;  // what showed: without a layout, every link and named element
    };
    struct Arriving {
        std::optional<Left> back;  // how it was left, when returned to
        bool moved = false;
    };
    std::optional<Identity> identity_of(const PageNode* node) const;
    std::vector<Identity> seen() const;
    const PageNode* found_by(const Identity& identity) const;
    const PageNode* heading() const;
    bool filling() const;
    void settle();

    std::unique_ptr<PageNode> root_;
    std::uint64_t applied_ = 0;
    double scroll_y_ = 0;
    std::uint64_t shown_screen_ = 0;
    std::map<std::uint64_t, Left> left_;
    std::optional<Arriving> arriving_;
    const PageNode* focus_ = nullptr;
    std::vector<Point*> points_;                        // live during an update
    // What updates dropped, kept while the model lives: an element found before is never another.
    std::vector<std::unique_ptr<PageNode>> removed_;
};

// The nodes of renderer markup (throws std::invalid_argument on markup it cannot have written).
std::vector<std::unique_ptr<PageNode>> parse_markup(std::string_view html);
// The renderer markup of nodes.
void write_markup(const PageNode& node, std::string& out);
// Whether a class attribute's text names the class among its blank-separated classes.
bool names_class(std::string_view class_attr, std::string_view cls);
// Markup with the component boundary comments taken out.
std::string without_boundaries(std::string_view html);
// Whether an element is not displayed by itself: the hidden attribute, or the class "hidden"
// without a class that displays it again from some breakpoint on.
bool hides(const PageNode& node);

}  // namespace vorla::framework::testing
