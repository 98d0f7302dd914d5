/*
 * Models a rendered page as a tree of nodes: it parses markup, morphs the tree in place as updates
 * arrive, and tracks the focus and the scroll position. PageModel::apply drives an update: it
 * notes where the focus is, runs one Morph over the patches, fills the raw placeholders, then
 * settles focus and scroll. Morph reuses matching nodes instead of rebuilding them, so pointers
 * such as focus_ stay meaningful. Child lists are edited through insert_child and remove_child,
 * which keep the registered points in step. Dropped nodes go to removed_ instead of being
 * destroyed, so apply can still read them.
 */
#include "framework/testing/page_model.h"

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>

#include "framework/node.h"

namespace vorla::framework::testing {

namespace {

// Shared by the parser, which looks for no children or end tag after these, and by write_markup,
// which writes none; the two must agree for markup to survive a round trip.
bool is_void(std::string_view tag) {
    for (std::string_view v : {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
                               "track", "wbr"})
        if (tag == v) return true;
    return false;
}

// Decodes in one pass and does not rescan its output, so "&amp;lt;" gives the text "&lt;" and not
// "<". An ampersand that starts none of the listed references throws, which makes PageModel::patch
// refuse the patch.
std::string unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] != '&') {
            out += s[i++];
            continue;
        }
        static constexpr std::pair<std::string_view, char> entities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
        bool done = false;
        for (auto [name, c] : entities) {
            if (s.substr(i, name.size()) == name) {
                out += c;
                i += name.size();
                done = true;
                break;
            }
        }
        if (!done) throw std::invalid_argument("unknown character reference in markup");
    }
    return out;
}

// A strict recursive descent: nodes() reads siblings and calls element(), which calls nodes() for
// its children. Both share the cursor i, so each must leave it just past what it has read. The
// view is not owned, so the text must outlive the parser; the nodes hold copies.
struct Parser {
    std::string_view s;
    std::size_t i = 0;

    [[noreturn]] void fail(const char* what) const {
        throw std::invalid_argument(std::string(what) + " at " + std::to_string(i));
    }

    // The closing argument is the tag whose children are being read. An empty one means the top
    // level, where running out of input is a normal finish; inside an element it is a failure.
    void nodes(std::vector<std::unique_ptr<PageNode>>& out, PageNode* parent, std::string_view closing) {
        while (i < s.size()) {
            // This test has to come before the one for a plain '<', which would match a comment as
            // well. The data is kept verbatim, without unescaping: "<!--[12-->" gives "[12", the
            // form the boundary marks are read from.
            if (s.substr(i, 4) == "<!--") {
                const auto end = s.find("-->", i + 4);
                if (end == std::string_view::npos) fail("unclosed comment");
                auto n = std::make_unique<PageNode>();
                n->kind = PageNode::Kind::Comment;
                n->data = std::string(s.substr(i + 4, end - i - 4));
                n->parent = parent;
                out.push_back(std::move(n));
                i = end + 3;
            } else if (s.substr(i, 2) == "</") {
                // The name must equal the open element's exactly. "<b><i></b>" therefore fails
                // instead of being repaired.
                const auto end = s.find('>', i);
                if (end == std::string_view::npos || s.substr(i + 2, end - i - 2) != closing) fail("unexpected end tag");
                i = end + 1;
                return;
            } else if (s[i] == '<') {
                out.push_back(element(parent));
            } else {
                // Text runs to the next '<' or to the end of the input. Since s[i] is not '<'
                // here, stop is past i and the loop makes progress.
                const auto end = s.find('<', i);
                const auto stop = end == std::string_view::npos ? s.size() : end;
                auto n = std::make_unique<PageNode>();
                n->kind = PageNode::Kind::Text;
                n->data = unescape(s.substr(i, stop - i));
                n->parent = parent;
                out.push_back(std::move(n));
                i = stop;
            }
        }
        if (!closing.empty()) fail("unclosed element");
    }

    // Expects the cursor on '<'. Tag and attributes are separated by a space, and each attribute
    // is read as name="value" with double quotes; other forms are not interpreted.
    std::unique_ptr<PageNode> element(PageNode* parent) {
        auto n = std::make_unique<PageNode>();
        n->parent = parent;
        ++i;
        const auto name_end = s.find_first_of(" >", i);
        if (name_end == std::string_view::npos) fail("unclosed tag");
        n->tag = std::string(s.substr(i, name_end - i));
        i = name_end;
        while (i < s.size() && s[i] == ' ') {
            ++i;
            // With i on the name, ="  ends it and the next quote ends the value. For id="a", eq is
            // i + 2, the value starts at eq + 2 and the cursor resumes after the closing quote. A
            // quote inside a value has to arrive as a reference, which is why unescaping happens
            // after the cut.
            const auto eq = s.find("=\"", i);
            if (eq == std::string_view::npos) fail("attribute without value");
            const auto close = s.find('"', eq + 2);
            if (close == std::string_view::npos) fail("unclosed attribute");
            n->attrs.emplace_back(std::string(s.substr(i, eq - i)), unescape(s.substr(eq + 2, close - eq - 2)));
            i = close + 1;
        }
        if (i >= s.size() || s[i] != '>') fail("unclosed tag");
        ++i;
        // An engaged raw, even an empty one, is what marks an element as a placeholder; the
        // lookups below test it before they compare ids.
        if (n->attr("data-raw")) n->raw = std::string();
        // The children get n.get() as their parent. That address stays valid when the unique_ptr
        // is returned and moved into a list.
        if (!is_void(n->tag)) nodes(n->children, n.get(), n->tag);
        return n;
    }
};

using Nodes = std::vector<std::unique_ptr<PageNode>>;

// Searches depth first, so the first placeholder in page order wins if an id occurs twice.
PageNode* find_placeholder(PageNode& node, const std::string& id) {
    for (auto& c : node.children) {
        if (c->kind != PageNode::Kind::Element) continue;
        if (c->raw && c->attr("data-raw") == id) return c.get();
        if (auto* found = find_placeholder(*c, id)) return found;
    }
    return nullptr;
}

// Dereferences data-raw without a test, relying on raw being engaged only where that attribute
// exists. Morph::element keeps the two together when attributes change. If an id repeats, the
// later element in page order overwrites the earlier.
void collect_raws(const PageNode& node, std::map<std::string, std::string>& out) {
    for (const auto& c : node.children) {
        if (c->kind != PageNode::Kind::Element) continue;
        if (c->raw) out[*c->attr("data-raw")] = *c->raw;
        collect_raws(*c, out);
    }
}

// A boundary comment's mark: '[' (start), ']' (end), '=' (a kept child), or 0.
char mark_of(const PageNode& n) {
    if (n.kind != PageNode::Kind::Comment || n.data.empty()) return 0;
    const char c = n.data[0];
    return c == '[' || c == ']' || c == '=' ? c : 0;
}

// As the page keys nodes: components by number, elements by raw placeholder or id.
std::optional<std::string> key_of(const PageNode& n) {
    if (n.kind == PageNode::Kind::Comment) {
        const char m = mark_of(n);
        // The prefixes keep the kinds of key apart: component 12 gives "c12", data-raw "x" gives
        // "rx", and a div with id "m" gives "#div#m". A start mark and a kept mark share a key,
        // while an end mark has none.
        if (m == '[' || m == '=') return "c" + n.data.substr(1);
        return std::nullopt;
    }
    if (n.kind != PageNode::Kind::Element) return std::nullopt;
    if (auto raw = n.attr("data-raw")) return "r" + *raw;
    // The tag is part of the key, so an element whose id stays but whose tag changes is replaced,
    // not morphed. An empty id counts as no id.
    if (auto id = n.attr("id"); id && !id->empty()) return "#" + n.tag + "#" + *id;
    return std::nullopt;
}

// A node stores no index, because insertions and removals would make it stale; the position is
// searched each time. The node must have a parent.
std::size_t index_in_parent(const PageNode* n) {
    const auto& list = n->parent->children;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == n) return i;
    throw std::logic_error("a node out of its parent");
}

PageNode* next_sibling(const PageNode* n) {
    const std::size_t i = index_in_parent(n) + 1;
    return i < n->parent->children.size() ? n->parent->children[i].get() : nullptr;
}

PageNode* previous_sibling(const PageNode* n) {
    const std::size_t i = index_in_parent(n);
    return i > 0 ? n->parent->children[i - 1].get() : nullptr;
}

// Looks among later siblings only, so a component's start and end must share a parent. Nested
// components are passed over because the number has to match: "[3" ends at "]3" alone. The
// exception is a runtime_error, which apply turns into a refused update when it comes from a
// morph.
PageNode* end_of(const PageNode* start) {
    const std::string close = "]" + start->data.substr(1);
    for (PageNode* n = next_sibling(start); n; n = next_sibling(n))
        if (n->kind == PageNode::Kind::Comment && n->data == close) return n;
    throw std::runtime_error("component without its end");
}

// Compares the whole data, so "[1" does not find "[12".
PageNode* find_comment(PageNode& node, const std::string& data) {
    for (auto& c : node.children) {
        if (c->kind == PageNode::Kind::Comment && c->data == data) return c.get();
        if (c->kind == PageNode::Kind::Element)
            if (auto* found = find_comment(*c, data)) return found;
    }
    return nullptr;
}

// The node itself is visited too, not just its descendants. The callback must not change the tree
// during the walk; callers that move nodes collect pointers first and act afterwards.
void visit_comments(PageNode& node, const std::function<void(PageNode&)>& f) {
    if (node.kind == PageNode::Kind::Comment) return f(node);
    for (auto& c : node.children) visit_comments(*c, f);
}

// Elements in the page's order.
void elements_of(const PageNode& node, std::vector<const PageNode*>& out) {
    for (const auto& c : node.children) {
        if (c->kind != PageNode::Kind::Element) continue;
        out.push_back(c.get());
        elements_of(*c, out);
    }
}

// The first element in the page's order that `matches`, or null.
template <class Pred>
const PageNode* first_element(const PageNode& node, const Pred& matches) {
    for (const auto& c : node.children) {
        if (c->kind != PageNode::Kind::Element) continue;
        if (matches(*c)) return c.get();
        if (const PageNode* found = first_element(*c, matches)) return found;
    }
    return nullptr;
}

// An element without an id does not match even an empty one, since a missing attribute is distinct
// from an empty value.
const PageNode* element_with_id(const PageNode& root, std::string_view id) {
    return first_element(root, [id](const PageNode& n) { return n.attr("id") == id; });
}

// A node counts as inside itself, and a null node is inside nothing.
bool inside(const PageNode* node, const PageNode* around) {
    for (const PageNode* n = node; n; n = n->parent)
        if (n == around) return true;
    return false;
}

// Decides whether an unkeyed old node may be reused for a new one by place. Only a is tested for a
// key, because the morph asks this only once it knows that b has none. For elements the type must
// agree as well, so a text input is not turned into a checkbox.
bool soft(const PageNode& a, const PageNode& b) {
    if (a.kind != b.kind || key_of(a)) return false;
    return a.kind != PageNode::Kind::Element || (a.tag == b.tag && a.attr("type") == b.attr("type"));
}

}  // namespace

// The morph of the page script, step for step, on the model's nodes.
struct Morph {
    PageModel& page;
    std::set<std::string> wanted;      // components named anywhere in the patch
    std::vector<PageNode**> frames;    // insertion points of the lists being morphed

    // Components that the patch names, taken out of an element it drops, until the patch places them.
    PageNode aside;

    // Ownership passes to the caller. The parent must not be null.
    std::unique_ptr<PageNode> detach(PageNode* n) { return page.remove_child(n->parent, index_in_parent(n)); }
    bool named(const PageNode& c) const { return mark_of(c) == '[' && wanted.contains(c.data.substr(1)); }
    // A component may have been taken out with an element dropped earlier, so aside is searched
    // after the page. One Morph serves all the patches of an update, so aside outlasts a single
    // patch.
    PageNode* find_start(const std::string& uid) {
        if (PageNode* start = find_comment(*page.root_, "[" + uid)) return start;
        return find_comment(aside, "[" + uid);
    }
    void set_aside(PageNode* start) { move_range(start, end_of(start), &aside, nullptr); }
    // Removes a node but first rescues the components inside it that the patch still names. The
    // starts are collected before anything moves, because moving them changes the child lists
    // being walked.
    void drop(PageNode* n) {
        std::vector<PageNode*> starts;
        if (n->kind == PageNode::Kind::Element)
            visit_comments(*n, [&](PageNode& c) {
                if (named(c)) starts.push_back(&c);
            });
        // Where one named component contains another, setting the outer one aside has already
        // carried the inner one off. The second test then fails and the inner one keeps its place
        // in the outer.
        for (PageNode* start : starts)
            if (inside(start, n)) set_aside(start);
        // The node is kept alive because focus_, the cursor maps and apply's record of the focus
        // may still point at it.
        page.removed_.push_back(detach(n));
    }
    // A null before appends. The returned pointer lets the caller go on with a node whose
    // ownership has gone to the parent.
    PageNode* insert_before(PageNode* parent, std::unique_ptr<PageNode> n, PageNode* before) {
        PageNode* raw = n.get();
        page.insert_child(parent, before ? index_in_parent(before) : parent->children.size(), std::move(n));
        return raw;
    }

    // A kept component's markup is not in the patch, so it cannot be rebuilt if absent; the
    // exception makes apply report failure.
    PageNode* kept(const std::string& uid) {
        PageNode* start = find_start(uid);
        if (!start) throw std::runtime_error("kept component " + uid + " is not on the page");
        return start;
    }

    // Moves start through end, both included. End must be start or a later sibling, and before
    // must lie outside the range. The nodes are gathered first because detaching one cuts the
    // sibling chain that the walk follows.
    void move_range(PageNode* start, PageNode* end, PageNode* parent, PageNode* before) {
        std::vector<PageNode*> nodes;
        for (PageNode* n = start;; n = next_sibling(n)) {
            nodes.push_back(n);
            if (n == end) break;
        }
        // A cursor of any list in progress that stands on a moved node would follow it to its new
        // place. Such cursors are set to the node after the range, which is read before the nodes
        // leave.
        PageNode* after = next_sibling(end);
        for (PageNode** f : frames)
            if (std::find(nodes.begin(), nodes.end(), *f) != nodes.end()) *f = after;
        for (PageNode* n : nodes) insert_before(parent, detach(n), before);
    }

    // Puts the kept components named inside fresh markup in place.
    void adopt(PageNode* node) {
        // For fresh markup holding "=7", the live range "[7" to "]7" is moved in just before that
        // mark, and the mark is then dropped. The marks are collected first, since the moves alter
        // the lists being visited.
        std::vector<PageNode*> keeps;
        visit_comments(*node, [&](PageNode& c) {
            if (mark_of(c) == '=') keeps.push_back(&c);
        });
        for (PageNode* c : keeps) {
            PageNode* start = kept(c->data.substr(1));
            move_range(start, end_of(start), c->parent, c);
            drop(c);
        }
    }

    // Turns the siblings from first up to, but not including, end into fresh. A null first means
    // an empty range and a null end means the end of the parent. The cursor at splits the work:
    // what lies before it is final, what lies from it on is old and still to be matched or
    // dropped.
    void list(PageNode* parent, PageNode* first, PageNode* end, Nodes fresh) {
        PageNode* at = first ? first : end;
        // Registered so that move_range can push the cursor on when a nested list or a drop takes
        // away the node it stands on.
        frames.push_back(&at);
        std::set<std::string> here;
        // Keys of the elements this list will hold. Components are left out, as they may move
        // between lists and are judged by wanted instead.
        for (const auto& n : fresh)
            if (n->kind == PageNode::Kind::Element)
                if (auto k = key_of(*n)) here.insert(*k);
        // Old keyed elements of this range, found by key wherever they stand in it. With duplicate
        // keys the first one is kept.
        std::map<std::string, PageNode*> local;
        if (!here.empty())
            for (PageNode* n = at; n && n != end; n = next_sibling(n))
                if (auto k = key_of(*n); k && (*k)[0] != 'c' && !local.contains(*k)) local.emplace(*k, n);
        // Keyed nodes that nothing wants any more go at once, so that those after them still meet
        // their match by place.
        const auto skip_gone = [&] {
            while (at && at != end) {
                const auto k = key_of(*at);
                // An unkeyed node stops the skipping, as it may still match by place. A component
                // survives if the patch names it anywhere, an element only if this very list wants
                // its key.
                if (!k || ((*k)[0] == 'c' ? wanted.contains(k->substr(1)) : here.contains(*k))) return;
                PageNode* gone = at;
                if ((*k)[0] == 'c') {
                    PageNode* close = end_of(gone);
                    at = next_sibling(close);
                    // Drops the whole range from start mark to end mark. The next sibling is read
                    // before each drop, because a detached node has none.
                    for (PageNode* n = gone;;) {
                        PageNode* next = n == close ? nullptr : next_sibling(n);
                        drop(n);
                        if (!next) break;
                        n = next;
                    }
                } else {
                    at = next_sibling(gone);
                    drop(gone);
                }
            }
        };
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            skip_gone();
            PageNode& nn = *fresh[i];
            const char m = mark_of(nn);
            // A kept component is placed but its content is left alone. If it already stands at
            // the cursor, stepping past its end is enough.
            if (m == '=') {
                PageNode* start = kept(nn.data.substr(1));
                PageNode* close = end_of(start);
                if (start == at) at = next_sibling(close);
                else move_range(start, close, parent, at);
                continue;
            }
            if (m == '[') {
                const std::string uid = nn.data.substr(1);
                // Finds the matching end mark in the new nodes. For "[3", text, "]3" at 0 to 2, j
                // is 2, the inner list gets the text, and i = j lets the loop go on at 3.
                std::size_t j = i + 1;
                while (j < fresh.size() && !(fresh[j]->kind == PageNode::Kind::Comment && fresh[j]->data == "]" + uid)) ++j;
                if (j == fresh.size()) throw std::runtime_error("component without its end");
                // The component is put in place first and its inside morphed afterwards, so a
                // component that changes lists keeps its nodes. Its own marks are reused; the new
                // ones are not inserted.
                if (PageNode* start = find_start(uid)) {
                    PageNode* close = end_of(start);
                    if (start == at) at = next_sibling(close);
                    else move_range(start, close, parent, at);
                    Nodes inner;
                    for (std::size_t k = i + 1; k < j; ++k) inner.push_back(std::move(fresh[k]));
                    PageNode* after_start = next_sibling(start);
                    list(parent, after_start == close ? nullptr : after_start, close, std::move(inner));
                } else {
                    // A component that is not there yet goes in whole, marks included, and each
                    // node inserted then has its kept components filled in.
                    for (std::size_t k = i; k <= j; ++k) adopt(insert_before(parent, std::move(fresh[k]), at));
                }
                i = j;
                continue;
            }
            PageNode* match = nullptr;
            // A keyed node matches by key only. The parent test skips an old node that has been
            // moved or dropped since the map was built. Erasing the entry stops a second new node
            // with the same key from claiming the same old one.
            if (const auto key = key_of(nn)) {
                if (auto old = local.find(*key); old != local.end() && old->second->parent == parent) {
                    match = old->second;
                    local.erase(old);
                }
            } else if (at && at != end && soft(*at, nn)) {
                match = at;
            }
            if (!match) {
                // Goes in before the cursor, which does not move, so the old node there is still
                // open to the next new one.
                adopt(insert_before(parent, std::move(fresh[i]), at));
                continue;
            }
            // With old items A, B and new order B, A, both keyed: the cursor is on A, B is found
            // by key and moved before it, then A matches at the cursor and is stepped over. Both
            // nodes survive.
            if (match == at) at = next_sibling(match);
            else insert_before(parent, detach(match), at);
            if (match->kind == PageNode::Kind::Element) element(match, std::move(fresh[i]));
            else match->data = nn.data;
        }
        // Whatever is left up to end was matched by nothing.
        while (at && at != end) {
            PageNode* gone = at;
            // The cursor is not advanced here by hand: it stands on the range being moved, so
            // move_range sets it to the node after the end mark. That is what lets this loop
            // finish.
            if (named(*gone)) {
                set_aside(gone);
                continue;
            }
            at = next_sibling(gone);
            drop(gone);
        }
        // The registered pointer refers to a local variable, so it must go before the list
        // returns.
        frames.pop_back();
    }

    // Makes a live element equal to the new one while keeping the node itself, so focus and other
    // pointers to it hold.
    void element(PageNode* old, std::unique_ptr<PageNode> nw) {
        // Both are copied before the attributes are replaced, because the next step but one
        // empties the new element's list and overwrites the old one's.
        const auto old_raw = old->attr("data-raw");
        const auto new_raw = nw->attr("data-raw");
        old->attrs = std::move(nw->attrs);
        if (old_raw && old_raw == new_raw) return;  // the insert keeps its markup
        // The element became a placeholder, stopped being one, or has a new id: old children and
        // old raw markup no longer apply. A placeholder starts empty and is filled by apply; a
        // plain element goes on to have its children listed.
        if (old_raw || new_raw) {
            while (!old->children.empty()) drop(old->children.back().get());
            old->raw = new_raw ? std::optional<std::string>(std::string()) : std::nullopt;
            if (new_raw) return;
        }
        list(old, old->children.empty() ? nullptr : old->children.front().get(), nullptr, std::move(nw->children));
    }

    // Rebuilds wanted for each patch, counting marks at any depth, so drops made early in the
    // morph already know what later nodes will need. Malformed markup throws before wanted or the
    // page is touched.
    Nodes parse(std::string_view html) {
        Nodes nodes = parse_markup(html);
        wanted.clear();
        for (auto& n : nodes)
            visit_comments(*n, [&](PageNode& c) {
                if (mark_of(c) == '[' || mark_of(c) == '=') wanted.insert(c.data.substr(1));
            });
        return nodes;
    }
};

namespace {

// Links are absent because they take the focus only with an href; callers test them separately.
const std::set<std::string_view>& natively_focusable() {
    static const std::set<std::string_view> tags{"button", "input", "select", "textarea", "summary", "iframe"};
    return tags;
}

// The element's tab index as the page reads it.
int tab_index(const PageNode& n) {
    // A value that std::stoi rejects, such as "abc", falls through to the default of the element's
    // kind. Callers only tell negative from the rest, so a positive index brings no earlier turn.
    if (auto t = n.attr("tabindex")) {
        try {
            return std::stoi(*t);
        } catch (const std::exception&) {
        }
    }
    if ((n.tag == "a" || n.tag == "area") && n.attr("href")) return 0;
    if (natively_focusable().contains(n.tag)) return n.tag == "input" && n.attr("type") == "hidden" ? -1 : 0;
    return -1;
}

// Unlike tab_index, this accepts tabindex="-1": such an element can be focused by script or press
// but is no tab stop.
bool focusable_kind(const PageNode& n) {
    if (n.kind != PageNode::Kind::Element) return false;
    if (n.attr("tabindex")) return true;
    if (n.tag == "a" || n.tag == "area") return n.attr("href").has_value();
    if (n.tag == "input") return n.attr("type") != "hidden";
    return natively_focusable().contains(n.tag);
}

// Presence is what counts, so disabled="" disables. On other tags the attribute has no effect.
bool disabled(const PageNode& n) {
    return (n.tag == "button" || n.tag == "input" || n.tag == "select" || n.tag == "textarea") && n.attr("disabled");
}

}  // namespace

// Returns a copy, so it outlives changes to the attributes. The first of two equal names wins, and
// a missing attribute differs from an empty one.
std::optional<std::string> PageNode::attr(std::string_view name) const {
    for (const auto& [n, v] : attrs)
        if (n == name) return v;
    return std::nullopt;
}

// The root is a container of the model's own: html() writes only its children, and the walks up
// from a node stop at it.
PageModel::PageModel() : root_(std::make_unique<PageNode>()) {
    root_->tag = "div";
    root_->attrs.emplace_back("id", "app");
}

// The top-level nodes have a null parent until insert_child places them. Throws
// std::invalid_argument on markup the parser does not accept.
std::vector<std::unique_ptr<PageNode>> parse_markup(std::string_view html) {
    Parser p{html};
    Nodes out;
    p.nodes(out, nullptr, "");
    return out;
}

// Raw markup is not written here, only the placeholder element with its children; raws() gives the
// inserted markup by id.
void write_markup(const PageNode& node, std::string& out) {
    switch (node.kind) {
        case PageNode::Kind::Text: out += escape_text(node.data); return;
        case PageNode::Kind::Comment: out.append("<!--").append(node.data).append("-->"); return;
        case PageNode::Kind::Element: break;
    }
    out += '<';
    out += node.tag;
    for (const auto& [name, value] : node.attrs) out.append(" ").append(name).append("=\"").append(escape_attr(value)).append("\"");
    out += '>';
    if (is_void(node.tag)) return;
    for (const auto& c : node.children) write_markup(*c, out);
    out.append("</").append(node.tag).append(">");
}

// Removes comments that begin with a boundary mark and leaves other comments in place. If such a
// comment is not closed, the rest of the text goes with it.
std::string without_boundaries(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    std::size_t from = 0;
    for (auto at = html.find("<!--"); at != std::string_view::npos; at = html.find("<!--", at + 4)) {
        if (at + 4 >= html.size() || (html[at + 4] != '[' && html[at + 4] != ']' && html[at + 4] != '=')) continue;
        out.append(html.substr(from, at - from));
        const auto end = html.find("-->", at);
        from = end == std::string_view::npos ? html.size() : end + 3;
        // The loop searches on from at + 4, so this makes it resume exactly at from. In
        // "a<!--[1-->b", from becomes 10 and at 6, and adjacent boundaries are not skipped.
        at = from - 4;
    }
    if (from < html.size()) out.append(html.substr(from));
    return out;
}

std::string PageModel::html() const {
    std::string out;
    for (const auto& c : root_->children) write_markup(*c, out);
    return out;
}

std::map<std::string, std::string> PageModel::raws() const {
    std::map<std::string, std::string> out;
    collect_raws(*root_, out);
    return out;
}

PageModel::~PageModel() = default;

// The index may equal the number of children, which appends. A point at offset 2 stays at 2 when a
// node goes in at 2, and becomes 3 when one goes in at 1.
void PageModel::insert_child(PageNode* parent, std::size_t at, std::unique_ptr<PageNode> node) {
    // As a live range of the page: a node inserted at a point goes after it.
    for (Point* p : points_)
        if (p->container == parent && p->offset > at) ++p->offset;
    node->parent = parent;
    parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
}

// Passes ownership to the caller and clears the parent, which is how on_page later tells that the
// node has gone.
std::unique_ptr<PageNode> PageModel::remove_child(PageNode* parent, std::size_t at) {
    PageNode* gone = parent->children[at].get();
    for (Point* p : points_) {
        // A point at offset 3 becomes 2 when child 1 goes. A point within the removed subtree
        // collapses to the spot the subtree held, so it marks a place on the page and does not
        // travel with a node that is moved.
        if (p->container == parent && p->offset > at) --p->offset;
        else if (inside(p->container, gone)) *p = Point{parent, at};
    }
    std::unique_ptr<PageNode> out = std::move(parent->children[at]);
    parent->children.erase(parent->children.begin() + static_cast<std::ptrdiff_t>(at));
    out->parent = nullptr;
    return out;
}

// Component 0 stands for the whole page; any other number limits the morph to what lies between
// that component's marks. Parsing comes first, so malformed markup is refused before this patch
// changes anything. Failures inside the morph are thrown on to apply.
bool PageModel::patch(const Patch& p, Morph& m) {
    Nodes fresh;
    try {
        fresh = m.parse(p.html);
    } catch (const std::invalid_argument&) {
        return false;
    }
    if (p.component == 0) {
        m.list(root_.get(), root_->children.empty() ? nullptr : root_->children.front().get(), nullptr, std::move(fresh));
        return true;
    }
    PageNode* start = find_comment(*root_, "[" + std::to_string(p.component));
    if (!start) return false;
    PageNode* close = end_of(start);
    PageNode* first = next_sibling(start);
    // When the end mark follows the start directly, there is no first node and the range is passed
    // as empty.
    m.list(start->parent, first == close ? nullptr : first, close, std::move(fresh));
    return true;
}

// An update that is not whole must build on the generation last applied, or it is refused before
// any change. A failure once patches have begun undoes nothing already done to the tree, but
// applied_ does not advance.
bool PageModel::apply(const PageUpdate& update) {
    if (!update.whole && update.base != applied_) return false;
    const bool arrival = update.screen != shown_screen_;
    std::optional<Left> leaving;
    // A dialog that holds the focus and outlives the update keeps it (the assistant's).
    const PageNode* dialog_before = dialog_holding();
    // Recorded before the patches, because identities are read from the old screen's nodes. They
    // describe elements instead of pointing at them, so they can be looked up on a later copy of
    // the screen.
    if (arrival && shown_screen_ != 0)
        leaving = Left{scroll_y_, dialog_before ? std::nullopt : identity_of(focus_), seen()};
    // Where the focus is: a point before the focused element and before each element around it.
    std::vector<std::pair<const PageNode*, std::unique_ptr<Point>>> place;
    for (const PageNode* n = focus_; n && n != root_.get() && n->parent; n = n->parent) {
        // Each Point has its own allocation because points_ keeps its address, which must not
        // change as the vector grows.
        place.emplace_back(n, std::make_unique<Point>(Point{n->parent, index_in_parent(n)}));
        points_.push_back(place.back().second.get());
    }
    // Before the first update nothing the page shows was shown by an update.
    std::set<const PageNode*> autofocus_before;
    if (applied_ != 0) {
        std::vector<const PageNode*> all;
        elements_of(*root_, all);
        for (const PageNode* n : all)
            if (n->attr("autofocus")) autofocus_before.insert(n);
    }
    bool ok = true;
    Morph m{*this, {}, {}, {}};
    try {
        for (const auto& p : update.patches)
            if (!patch(p, m)) {
                ok = false;
                break;
            }
        // Runs after the patches, since they may be what brings a placeholder onto the page. An
        // insert with no placeholder fails the update.
        for (std::size_t i = 0; ok && i < update.raw.size(); ++i) {
            PageNode* el = find_placeholder(*root_, update.raw[i].id);
            if (el == nullptr) ok = false;
            else el->raw = update.raw[i].html;
        }
    } catch (const std::runtime_error&) {
        ok = false;
    }
    // What the patch named but did not place is gone.
    while (!m.aside.children.empty()) removed_.push_back(remove_child(&m.aside, 0));
    // These pointers lead into place, which ends with this call. Clearing also freezes the points
    // before one is copied below.
    points_.clear();
    // The page's elements once updated, and the first [autofocus] the update shows: it takes the
    // focus.
    std::vector<const PageNode*> all;
    const PageNode* fresh = nullptr;
    if (ok) {
        elements_of(*root_, all);
        for (const PageNode* n : all)
            if (n->attr("autofocus") && !autofocus_before.contains(n)) {
                fresh = n;
                break;
            }
    }
    // The focused element keeps the focus while it can take it; one that went hands it on from the
    // place it held (the point before the outermost element around it that went).
    if (ok && arrival && !(dialog_before && on_page(dialog_before))) {
        // The control that led here is not the new screen's: the screen says where the focus goes;
        // a dialog that outlives the screen keeps it.
        focus_ = nullptr;
    } else if (focus_ && !can_focus(focus_)) {
        // The entries run from the focused element outwards. If a button and the div around it
        // went but the form stayed, i is 2 and the div's point, entry 1, is used. If i is 0 the
        // element is still there but can no longer take the focus, so its own point serves.
        std::size_t i = 0;
        while (i < place.size() && !on_page(place[i].first)) ++i;
        const Point at = *place[i == place.size() ? place.size() - 1 : i == 0 ? 0 : i - 1].second;
        // Cleared first because hand_off changes focus_ only when it finds a taker.
        focus_ = nullptr;
        // What the update shows anew to take the focus gets it with no stop on the way.
        if (!(fresh && can_focus(fresh))) hand_off(at);
    }
    if (ok) {
        applied_ = update.generation;
        // Stored under the screen being left, so it has to precede the change of shown_screen_.
        if (leaving) left_[shown_screen_] = *leaving;
        const PageNode* dialog = dialog_holding();
        // New autofocus does not pull the focus out of a dialog that holds it, unless it appears
        // inside that dialog.
        if (fresh && (!dialog || inside(fresh, dialog))) focus(fresh);
        if (arrival) {
            shown_screen_ = update.screen;
            arriving_ = Arriving{};
            // Focus and scroll are restored only on a return to a screen with a record; any other
            // arrival starts at the top.
            if (update.returned)
                if (const auto it = left_.find(update.screen); it != left_.end()) arriving_->back = it->second;
            scroll_y_ = arriving_->back ? arriving_->back->y : 0;
        }
        // Called on every successful update, not only on arrival, because a screen may need
        // several updates before its heading or content shows.
        settle();
        // A modal holds the focus.
        if (modal() && !(focus_ && in_live_root(focus_)))
            for (const PageNode* n : all)
                if (inside(n, modal()) && tab_index(*n) >= 0 && focus(n)) break;
    }
    return ok;
}

namespace {

// The name a pupil reads on a control: its aria-label, else its text, white space collapsed.
std::string name_of(const PageNode& node) {
    std::string text;
    if (const auto label = node.attr("aria-label"); label && !label->empty()) {
        text = *label;
    } else {
        // Held in a std::function because the lambda has to call itself.
        std::function<void(const PageNode&)> gather = [&](const PageNode& n) {
            if (n.kind == PageNode::Kind::Text) text += n.data;
            for (const auto& c : n.children) gather(*c);
        };
        gather(node);
    }
    // A blank is written only after a non-blank, and one left at the end is removed: "  Save \n
    // file " becomes "Save file".
    std::string out;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f';
        if (!blank) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool is_link(const PageNode& n) { return n.tag == "a" && n.attr("href"); }

// What a pupil acts on: a link, or an element focusable by its kind but a frame.
bool is_control(const PageNode& n) { return is_link(n) || (n.tag != "iframe" && natively_focusable().contains(n.tag)); }

}  // namespace

// Links are compared by href and other elements by tag, both with their visible name. The result
// is in page order, which is what gives the rank nth its meaning.
std::vector<const PageNode*> PageModel::alike(const Identity& identity) const {
    std::vector<const PageNode*> all, out;
    elements_of(*root_, all);
    for (const PageNode* n : all) {
        const bool kind = identity.kind == Identity::Kind::Link
                              ? is_link(*n) && n->attr("href") == identity.value
                              : !is_link(*n) && n->tag == identity.value;
        if (kind && name_of(*n) == identity.name) out.push_back(n);
    }
    return out;
}

// Prefers the most specific description: an id, then being the heading, then the nearest control
// at or above the node. Nodes with none of these have no identity.
std::optional<PageModel::Identity> PageModel::identity_of(const PageNode* node) const {
    if (!node || !on_page(node)) return std::nullopt;
    if (const auto id = node->attr("id"); id && !id->empty()) return Identity{Identity::Kind::Id, *id, {}, 0};
    if (node == heading()) return Identity{Identity::Kind::Heading, {}, {}, 0};
    for (const PageNode* n = node; n && n != root_.get(); n = n->parent) {
        if (n->kind != PageNode::Kind::Element || !is_control(*n)) continue;
        Identity identity{is_link(*n) ? Identity::Kind::Link : Identity::Kind::Control,
                          is_link(*n) ? *n->attr("href") : n->tag, name_of(*n), 0};
        const auto same = alike(identity);
        // The element is among its own look-alikes, so the search succeeds. The third "Delete"
        // button gets rank 2.
        identity.nth = static_cast<std::size_t>(std::find(same.begin(), same.end(), n) - same.begin());
        return identity;
    }
    return std::nullopt;
}

// Landmarks for deciding whether a saved scroll position still makes sense. At the top there is
// nothing to decide, as settle would end at 0 either way, so the list stays empty.
std::vector<PageModel::Identity> PageModel::seen() const {
    std::vector<Identity> out;
    if (scroll_y_ == 0) return out;
    std::vector<const PageNode*> all;
    elements_of(*root_, all);
    for (const PageNode* n : all)
        if (n->attr("id") || is_link(*n))
            if (auto identity = identity_of(n)) out.push_back(std::move(*identity));
    return out;
}

// Resolves against the present tree, so it works after the described node has gone. Null means no
// match.
const PageNode* PageModel::found_by(const Identity& identity) const {
    if (identity.kind == Identity::Kind::Id) return element_with_id(*root_, identity.value);
    if (identity.kind == Identity::Kind::Heading) return heading();
    // The very control, never a look-alike: none where the screen has fewer alike than its rank.
    const auto same = alike(identity);
    return identity.nth < same.size() ? same[identity.nth] : nullptr;
}

// Gives the innermost dialog around the focus, the focused element itself included.
const PageNode* PageModel::dialog_holding() const {
    for (const PageNode* n = focus_; n && n != root_.get(); n = n->parent)
        if (n->attr("role") == "dialog") return n;
    return nullptr;
}

const PageNode* PageModel::heading() const {
    return first_element(*root_, [](const PageNode& n) { return n.tag == "h1"; });
}

bool PageModel::filling() const {
    return first_element(*root_, [](const PageNode& n) { return n.attr("aria-busy") == "true"; }) != nullptr;
}

bool PageModel::focus_heading() { return focus(heading()); }

// Finishes an arrival once the screen has enough to show. Returning before arriving_ is reset
// keeps the arrival pending, and the next applied update tries again.
void PageModel::settle() {
    if (!arriving_) return;
    const Arriving a = *arriving_;
    if (!a.back) {
        // A first visit waits for a heading. The focus goes there only if nothing else, such as an
        // autofocus element, has taken it.
        if (!heading()) return;
        arriving_.reset();
        if (!focus_) focus_heading();
        return;
    }
    // While part of the screen is busy, the content sought may still be to come, so only the
    // scroll position is held and the choice of focus waits. Once moved is set, the scroll
    // position is left alone.
    if (filling()) {
        if (!a.moved) scroll_y_ = a.back->y;
        return;
    }
    // What the pupil came through may not be on the screen as it comes back: the heading then. Its
    // place holds while what he came through or saw there shows on it, else the top.
    const PageNode* found = a.back->focus ? found_by(*a.back->focus) : nullptr;
    // An element can be found yet be hidden or disabled; it then does not count as something to
    // return the focus to.
    const PageNode* control = found && can_focus(found) ? found : nullptr;
    // One shown landmark is enough to keep the old position, even when the control itself has
    // gone.
    const bool placed = control || std::any_of(a.back->seen.begin(), a.back->seen.end(), [&](const Identity& identity) {
                            const PageNode* n = found_by(identity);
                            return n && shown(n);
                        });
    if (!a.moved) scroll_y_ = placed ? a.back->y : 0;
    // Nothing to give the focus to yet (the screen still shows its wait): again as it fills.
    if (!focus_ && !(control && focus(control)) && !focus_heading() && !a.moved) return;
    // Reached when something has the focus, or when moved is set, which ends the arrival even if
    // nothing could take it.
    arriving_.reset();
}

// Climbs to the topmost ancestor. Dropped nodes end at themselves or their dropped parent, and
// null is not on the page.
bool PageModel::on_page(const PageNode* node) const {
    const PageNode* n = node;
    while (n && n->parent) n = n->parent;
    return n == root_.get();
}

// A hidden ancestor hides everything below it. The root itself is not tested.
bool PageModel::shown(const PageNode* node) const {
    if (!on_page(node)) return false;
    for (const PageNode* n = node; n && n != root_.get(); n = n->parent)
        if (hides(*n)) return false;
    return true;
}

// The null test comes first because the later checks dereference the node.
bool PageModel::can_focus(const PageNode* node) const {
    return node && focusable_kind(*node) && !disabled(*node) && shown(node) && live(node);
}

// On refusal focus_ is left as it was, so callers can try one candidate after another.
bool PageModel::focus(const PageNode* node) {
    if (!can_focus(node)) return false;
    focus_ = node;
    return true;
}

bool PageModel::focus_id(std::string_view id) { return focus(element_with_id(*root_, id)); }

// Gives the focus to the nearest focusable kind at or above the node. If that one cannot take it,
// as when it is disabled, the search stops there and the focus is cleared.
void PageModel::press_focus(const PageNode* node) {
    for (const PageNode* n = node; n && n != root_.get(); n = n->parent)
        if (focusable_kind(*n)) {
            if (!focus(n)) focus_ = nullptr;
            return;
        }
    focus_ = nullptr;
}

// The same search as for a press, but a refusal leaves the present focus alone.
bool PageModel::key_focus(const PageNode* node) {
    for (const PageNode* n = node; n && n != root_.get(); n = n->parent)
        if (focusable_kind(*n)) return focus(n);
    return false;
}

// The last shown modal in page order wins, so one nested in another takes precedence over the
// outer.
const PageNode* PageModel::modal() const {
    std::vector<const PageNode*> all;
    elements_of(*root_, all);
    const PageNode* found = nullptr;
    for (const PageNode* n : all)
        if (n->attr("aria-modal") == "true" && shown(n)) found = n;
    return found;
}

// With no modal everything is reachable. Otherwise a node must lie in the modal or within an
// element marked data-over-modal.
bool PageModel::in_live_root(const PageNode* node) const {
    const PageNode* m = modal();
    if (!m || inside(node, m)) return true;
    for (const PageNode* n = node; n; n = n->parent)
        if (n->attr("data-over-modal")) return true;
    return false;
}

// Wider than in_live_root: elements around the modal, or around something marked data-over-modal,
// stay live as well. tab applies the narrower test on top, so such containers are no tab stops.
bool PageModel::live(const PageNode* node) const {
    const PageNode* m = modal();
    if (!m || in_live_root(node) || inside(m, node)) return true;
    std::vector<const PageNode*> all;
    elements_of(*node, all);
    return std::any_of(all.begin(), all.end(), [](const PageNode* n) { return n->attr("data-over-modal").has_value(); });
}

const PageNode* PageModel::tab(bool back) {
    std::vector<const PageNode*> all, order;
    elements_of(*root_, all);
    // While a modal shows, only what lies in it or above it (not around them).
    for (const PageNode* n : all)
        if (tab_index(*n) >= 0 && can_focus(n) && in_live_root(n)) order.push_back(n);
    // With no stops at all the focus stays where it is.
    if (order.empty()) return focus_;
    // From where the focus is (an element outside the order too, such as a heading that takes the
    // focus from scripts only; from nothing, the page's start or end), the next one in the page's
    // order, and at an end the one at the other end.
    const auto rank = [&](const PageNode* n) { return std::find(all.begin(), all.end(), n) - all.begin(); };
    const auto place = std::find(all.begin(), all.end(), focus_);
    // The values for no focus lie just outside the list. With five elements, here is -1 going
    // forward, so the first stop follows it, and 5 going back, so the last stop precedes it.
    const auto here = place != all.end() ? place - all.begin() : back ? static_cast<std::ptrdiff_t>(all.size()) : -1;
    // Preset to the wrap-around target, which stands if the loops find no stop beyond here.
    const PageNode* to = back ? order.back() : order.front();
    if (back) {
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (rank(*it) < here) {
                to = *it;
                break;
            }
    } else {
        for (const PageNode* n : order)
            if (rank(n) > here) {
                to = n;
                break;
            }
    }
    focus_ = to;
    return focus_;
}

// Looks for a new holder near the point where the focus was lost. It tries the innermost component
// range first, then wider ones, then the page; within each, elements after the point nearest
// first, then those before it. If none can take the focus, focus_ is unchanged.
void PageModel::hand_off(Point at) {
    // The ranges around the point, innermost first: their start comments, walking back.
    std::vector<const PageNode*> starts;
    const PageNode* node = at.offset > 0 ? at.container->children[at.offset - 1].get() : nullptr;
    const PageNode* parent = at.container;
    while (parent) {
        // Counts closed ranges while walking back, so that only ranges still open at the point are
        // collected. Over "[1", "[2", "]2" the end mark raises the count, "[2" lowers it, and "[1"
        // is the one enclosing start.
        int open = 0;
        for (const PageNode* n = node; n; n = previous_sibling(n)) {
            const char m = mark_of(*n);
            if (m == ']') ++open;
            else if (m == '[' && open > 0) --open;
            else if (m == '[') starts.push_back(n);
        }
        if (parent == root_.get() || !parent->parent) break;
        // Goes on one level up from the sibling before the parent, so that ranges around the
        // parent are found next, inner before outer.
        node = previous_sibling(parent);
        parent = parent->parent;
    }
    // Every node in the page's order, to place elements, boundaries and the point.
    std::vector<const PageNode*> order;
    std::function<void(const PageNode&)> walk = [&](const PageNode& n) {
        for (const auto& c : n.children) {
            order.push_back(c.get());
            walk(*c);
        }
    };
    walk(*root_);
    const auto rank = [&](const PageNode* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    // The point becomes a rank in page order: that of the node right after it. At the end of a
    // container it is one past the container's deepest last descendant, or one past the container
    // itself if that is empty.
    std::ptrdiff_t point = 0;
    if (at.offset < at.container->children.size()) {
        point = rank(at.container->children[at.offset].get());
    } else {
        const PageNode* last = at.container;
        while (!last->children.empty()) last = last->children.back().get();
        point = last == at.container ? (at.container == root_.get() ? 0 : rank(at.container) + 1) : rank(last) + 1;
    }
    std::vector<const PageNode*> after, before;
    for (const PageNode* n : order) {
        if (n->kind != PageNode::Kind::Element || tab_index(*n) < 0) continue;
        (rank(n) >= point ? after : before).push_back(n);
    }
    // Reversed so that the nearest element before the point is tried first.
    std::reverse(before.begin(), before.end());
    starts.push_back(nullptr);  // the whole page
    for (const PageNode* start : starts) {
        // The bounds are exclusive, so for the whole page they are set to -1 and the number of
        // nodes.
        const std::ptrdiff_t from = start ? rank(start) : -1;
        const std::ptrdiff_t to = start ? rank(end_of(start)) : static_cast<std::ptrdiff_t>(order.size());
        for (const auto* list : {&after, &before})
            for (const PageNode* n : *list)
                if (rank(n) > from && rank(n) < to && focus(n)) return;
    }
}

// Judges this element alone; shown() applies it to the ancestors. The hidden attribute is
// decisive, while a "hidden" class gives way to a prefixed display class.
bool hides(const PageNode& node) {
    if (node.kind != PageNode::Kind::Element) return false;
    if (node.attr("hidden")) return true;
    const auto cls = node.attr("class");
    if (!cls || !names_class(*cls, "hidden")) return false;
    for (const char* shown : {":block", ":inline", ":flex", ":grid", ":inline-flex", ":inline-block", ":table"}) {
        for (std::size_t at = cls->find(shown); at != std::string::npos; at = cls->find(shown, at + 1)) {
            // The match must end its class name. In "hidden md:flex" it does, so the element
            // shows; in "hidden md:flex-row" a '-' follows and it stays hidden.
            const std::size_t end = at + std::string_view(shown).size();
            if (end == cls->size() || (*cls)[end] == ' ') return false;
        }
    }
    return true;
}

// Compares whole space-separated names, so "hidden" is not found in "overflow-hidden". For the
// last name sp is npos, and substr then takes the rest.
bool names_class(std::string_view class_attr, std::string_view cls) {
    std::string_view rest = class_attr;
    while (!rest.empty()) {
        const std::size_t sp = rest.find(' ');
        if (rest.substr(0, sp) == cls) return true;
        if (sp == std::string_view::npos) break;
        rest.remove_prefix(sp + 1);
    }
    return false;
}

}  // namespace vorla::framework::testing
