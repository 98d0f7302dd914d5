/*
 * Builds node trees and turns them into markup. The factory functions wrap their arguments in the
 * matching variant alternative, and write_html walks the result depth first, appending to the
 * writer's shared output string. At a mounted child component it writes either a short reference
 * or the full content through write_component_content, which calls back into write_html. Raw
 * markup is never put in that string: it is collected in the writer's raws, and the element
 * carries only its id.
 */
#include "framework/node.h"

namespace vorla::framework {

namespace {

// Spec for a component function without props; the function pointer alone is its identity.
class PlainSpec final : public detail::ComponentSpec {
public:
    explicit PlainSpec(Node (*fn)()) : fn_(fn) {}
    bool same_component(const ComponentSpec& other) const override {
        // The pointer form of dynamic_cast gives null for another kind of spec, so a mismatch
        // compares as different instead of throwing.
        auto* o = dynamic_cast<const PlainSpec*>(&other);
        return o != nullptr && o->fn_ == fn_;
    }
    // With no props there is nothing that could differ between two calls of the same function.
    bool same_props(const ComponentSpec&) const override { return true; }
    Node render() const override { return fn_(); }

private:
    Node (*fn_)();
};

bool is_void_tag(std::string_view tag) {
    for (std::string_view v : {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
                               "source", "track", "wbr"}) {
        if (tag == v) return true;
    }
    return false;
}

// Works byte by byte, so multi-byte UTF-8 sequences pass through unchanged. Quotes are replaced
// only for attributes, where a double quote would end the value written by write_attr; in text
// they have no special meaning.
void append_escaped(std::string& out, std::string_view text, bool attr) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"':
                if (attr) out += "&quot;";
                else out += c;
                break;
            case '\'':
                if (attr) out += "&#39;";
                else out += c;
                break;
            default: out += c;
        }
    }
}

void write_attr(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    append_escaped(out, value, true);
    out += '"';
}

}  // namespace

Node component(Node (*fn)(), std::string key) {
    return ComponentCall{std::make_shared<PlainSpec>(fn), std::move(key)};
}

Node empty() { return Node{}; }
Node text(std::string t) { return Node{std::move(t)}; }
Node fragment(std::vector<Node> children) { return Node{std::move(children)}; }

Node element(std::string tag, Attrs attrs, std::vector<Node> children) {
    Element e;
    e.tag = std::move(tag);
    // The two extra places are for id and class, which are kept apart in Attrs and go first when
    // not empty.
    e.attrs.reserve(attrs.attrs.size() + 2);
    if (!attrs.id.empty()) e.attrs.emplace_back("id", std::move(attrs.id));
    if (!attrs.cls.empty()) e.attrs.emplace_back("class", std::move(attrs.cls));
    for (auto& a : attrs.attrs) e.attrs.push_back(std::move(a));
    e.on_click = std::move(attrs.on_click);
    e.on_input = std::move(attrs.on_input);
    e.on_submit = std::move(attrs.on_submit);
    e.force_value = attrs.force_value;
    e.children = std::move(children);
    return Node{std::move(e)};
}

Node raw_html(std::string tag, Attrs attrs, std::string html) {
    Node n = element(std::move(tag), std::move(attrs), {});
    // std::get cannot throw here, since element() always returns a node holding an Element. Once
    // raw is set, even to an empty string, write_html ignores the children.
    std::get<Element>(n.v).raw = std::move(html);
    return n;
}

std::string escape_text(std::string_view text) {
    std::string out;
    append_escaped(out, text, false);
    return out;
}

std::string escape_attr(std::string_view text) {
    std::string out;
    append_escaped(out, text, true);
    return out;
}

void write_html(const Node& node, HtmlWriter& w) {
    std::string& out = w.out;
    if (auto* t = std::get_if<Text>(&node.v)) {
        append_escaped(out, t->text, false);
    } else if (auto* f = std::get_if<Fragment>(&node.v)) {
        for (const Node& c : f->children) write_html(c, w);
    } else if (auto* c = std::get_if<ComponentCall>(&node.v)) {
        // A call that the runtime has not tied to an instance has no number or output, so it
        // writes nothing.
        if (c->mounted == nullptr) return;
        const std::string uid = std::to_string(c->mounted->uid);
        // With since 5, a child last rendered in cycle 5 becomes a reference and one rendered in
        // cycle 6 is written in full. A since of 0 writes every mounted child in full.
        if (w.since != 0 && c->mounted->rendered_at <= w.since) {
            out.append("<!--=").append(uid).append("-->");
            return;
        }
        out.append("<!--[").append(uid).append("-->");
        write_component_content(*c->mounted, w);
        out.append("<!--]").append(uid).append("-->");
    } else if (auto* e = std::get_if<Element>(&node.v)) {
        out += '<';
        out += e->tag;
        for (const auto& [name, value] : e->attrs) write_attr(out, name, value);
        if (!e->click_id.empty()) write_attr(out, "data-on-click", e->click_id);
        if (!e->input_id.empty()) write_attr(out, "data-on-input", e->input_id);
        if (!e->submit_id.empty()) write_attr(out, "data-on-submit", e->submit_id);
        if (e->force_value) out += " data-force-value=\"\"";
        if (e->raw) {
            // The first two inserts of instance 7 get the ids "7.0" and "7.1"; the id in the
            // attribute and the one in raws must be the same.
            std::string id = std::to_string(w.owner) + "." + std::to_string(w.raw_index++);
            write_attr(out, "data-raw", id);
            w.raws.push_back(RawInsert{std::move(id), *e->raw});
        }
        out += '>';
        // Void elements have no closing tag, so the children of one are not written either.
        if (is_void_tag(e->tag)) return;
        if (!e->raw) {
            for (const Node& c : e->children) write_html(c, w);
        }
        out += "</";
        out += e->tag;
        out += '>';
    }
}

void write_component_content(const Mounted& m, HtmlWriter& w) {
    // Each instance counts its own inserts from 0. Saving and restoring both values lets the
    // parent go on where it was: if 7 wrote "7.0" before child 9, its next insert after the child
    // is still "7.1".
    const auto owner = std::exchange(w.owner, m.uid);
    const auto index = std::exchange(w.raw_index, 0);
    write_html(m.output, w);
    w.owner = owner;
    w.raw_index = index;
}

}  // namespace vorla::framework
