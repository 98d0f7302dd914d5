#include "framework/testing/page_model.h"

#include <functional>
#include <stdexcept>

#include "framework/node.h"

namespace vorla::framework::testing {

namespace {

bool is_void(std::string_view tag) {
    for (std::string_view v : {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
                               "track", "wbr"})
        if (tag == v) return true;
    return false;
}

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

struct Parser {
    std::string_view s;
    std::size_t i = 0;

    [[noreturn]] void fail(const char* what) const {
        throw std::invalid_argument(std::string(what) + " at " + std::to_string(i));
    }

    void nodes(std::vector<std::unique_ptr<PageNode>>& out, PageNode* parent, std::string_view closing) {
        while (i < s.size()) {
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
                const auto end = s.find('>', i);
                if (end == std::string_view::npos || s.substr(i + 2, end - i - 2) != closing) fail("unexpected end tag");
                i = end + 1;
                return;
            } else if (s[i] == '<') {
                out.push_back(element(parent));
            } else {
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
            const auto eq = s.find("=\"", i);
            if (eq == std::string_view::npos) fail("attribute without value");
            const auto close = s.find('"', eq + 2);
            if (close == std::string_view::npos) fail("unclosed attribute");
            n->attrs.emplace_back(std::string(s.substr(i, eq - i)), unescape(s.substr(eq + 2, close - eq - 2)));
            i = close + 1;
        }
        if (i >= s.size() || s[i] != '>') fail("unclosed tag");
        ++i;
        if (n->attr("data-raw")) n->raw = std::string();
        if (!is_void(n->tag)) nodes(n->children, n.get(), n->tag);
        return n;
    }
};

using Nodes = std::vector<std::unique_ptr<PageNode>>;

// The list holding the boundary comment "[uid" at or under `nodes`, and its place there.
std::optional<std::pair<Nodes*, std::size_t>> find_boundary(Nodes& nodes, const std::string& start) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        PageNode& n = *nodes[i];
        if (n.kind == PageNode::Kind::Comment && n.data == start) return std::pair{&nodes, i};
        if (n.kind == PageNode::Kind::Element)
            if (auto found = find_boundary(n.children, start)) return found;
    }
    return std::nullopt;
}

// Takes the nodes of the boundary at `at` out of `list`, comments included when `with_marks`.
std::optional<Nodes> take_range(Nodes& list, std::size_t at, const std::string& end_mark, bool with_marks) {
    std::size_t end = at + 1;
    while (end < list.size() && !(list[end]->kind == PageNode::Kind::Comment && list[end]->data == end_mark)) ++end;
    if (end == list.size()) return std::nullopt;
    const std::size_t from = with_marks ? at : at + 1, to = with_marks ? end + 1 : end;
    Nodes taken;
    for (std::size_t i = from; i < to; ++i) taken.push_back(std::move(list[i]));
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from), list.begin() + static_cast<std::ptrdiff_t>(to));
    return taken;
}

// Puts the kept children (<!--=N-->) of `fresh` back from `old`; false when one is missing.
bool keep_children(Nodes& fresh, Nodes& old, PageNode* parent) {
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        PageNode& n = *fresh[i];
        if (n.kind == PageNode::Kind::Element) {
            if (!keep_children(n.children, old, &n)) return false;
            continue;
        }
        if (n.kind != PageNode::Kind::Comment || !n.data.starts_with('=')) continue;
        const std::string uid = n.data.substr(1);
        auto found = find_boundary(old, "[" + uid);
        if (!found) return false;
        auto range = take_range(*found->first, found->second, "]" + uid, true);
        if (!range) return false;
        for (auto& r : *range) r->parent = parent;
        fresh.erase(fresh.begin() + static_cast<std::ptrdiff_t>(i));
        const std::size_t count = range->size();
        fresh.insert(fresh.begin() + static_cast<std::ptrdiff_t>(i), std::make_move_iterator(range->begin()),
                     std::make_move_iterator(range->end()));
        i += count - 1;
    }
    return true;
}

PageNode* find_placeholder(PageNode& node, const std::string& id) {
    for (auto& c : node.children) {
        if (c->kind != PageNode::Kind::Element) continue;
        if (c->raw && c->attr("data-raw") == id) return c.get();
        if (auto* found = find_placeholder(*c, id)) return found;
    }
    return nullptr;
}

void collect_raws(const PageNode& node, std::map<std::string, std::string>& out) {
    for (const auto& c : node.children) {
        if (c->kind != PageNode::Kind::Element) continue;
        if (c->raw) out[*c->attr("data-raw")] = *c->raw;
        collect_raws(*c, out);
    }
}

}  // namespace

std::optional<std::string> PageNode::attr(std::string_view name) const {
    for (const auto& [n, v] : attrs)
        if (n == name) return v;
    return std::nullopt;
}

PageModel::PageModel() : root_(std::make_unique<PageNode>()) {
    root_->tag = "div";
    root_->attrs.emplace_back("id", "app");
}

std::vector<std::unique_ptr<PageNode>> parse_markup(std::string_view html) {
    Parser p{html};
    Nodes out;
    p.nodes(out, nullptr, "");
    return out;
}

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

std::string without_boundaries(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    std::size_t from = 0;
    for (auto at = html.find("<!--"); at != std::string_view::npos; at = html.find("<!--", at + 4)) {
        if (at + 4 >= html.size() || (html[at + 4] != '[' && html[at + 4] != ']' && html[at + 4] != '=')) continue;
        out.append(html.substr(from, at - from));
        const auto end = html.find("-->", at);
        from = end == std::string_view::npos ? html.size() : end + 3;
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

bool PageModel::patch(const Patch& p) {
    Nodes fresh;
    try {
        fresh = parse_markup(p.html);
    } catch (const std::invalid_argument&) {
        return false;
    }
    Nodes* list = &root_->children;
    PageNode* parent = root_.get();
    std::size_t at = 0;
    Nodes old;
    if (p.component == 0) {
        old = std::move(root_->children);
        root_->children.clear();
    } else {
        const std::string uid = std::to_string(p.component);
        auto found = find_boundary(root_->children, "[" + uid);
        if (!found) return false;
        list = found->first;
        at = found->second + 1;
        parent = (*list)[found->second]->parent;
        if (parent == nullptr) parent = root_.get();
        auto range = take_range(*list, found->second, "]" + uid, false);
        if (!range) return false;
        old = std::move(*range);
    }
    for (auto& n : fresh) n->parent = parent;
    if (!keep_children(fresh, old, parent)) return false;
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
    return true;
}

bool PageModel::apply(const PageUpdate& update) {
    if (!update.whole && update.base != applied_) return false;
    if (update.whole) root_->children.clear();
    for (const auto& p : update.patches)
        if (!patch(p)) return false;
    for (const auto& insert : update.raw) {
        PageNode* el = find_placeholder(*root_, insert.id);
        if (el == nullptr) return false;
        el->raw = insert.html;
    }
    applied_ = update.generation;
    return true;
}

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
