#pragma once

// The node tree a component returns: elements, text, raw inserts, fragments and child components.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "framework/page.h"

namespace vorla::framework {

struct Node;
using FormValues = std::vector<std::pair<std::string, std::string>>;

// A callback prop. It compares equal to every other callback, so a child is not re-rendered only
// because its parent made a new closure; capture signal handles rather than values in it.
template <class Sig>
struct Callback : std::function<Sig> {
    using std::function<Sig>::function;
    Callback() = default;
    bool operator==(const Callback&) const { return true; }
};

// What an element is given. Other attributes keep their order; handler attributes are added by
// the runtime.
struct Attrs {
    std::string id{};
    std::string cls{};
    std::vector<std::pair<std::string, std::string>> attrs{};
    std::function<void()> on_click{};
    std::function<void(const std::string&)> on_input{};
    std::function<void(const FormValues&)> on_submit{};
    // The program changed this field's value on purpose: the page overwrites it even while focused.
    bool force_value = false;
};

struct Text {
    std::string text;
};

struct Element {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attrs;
    std::function<void()> on_click;
    std::function<void(const std::string&)> on_input;
    std::function<void(const FormValues&)> on_submit;
    bool force_value = false;
    std::optional<std::string> raw;  // inner HTML sent aside from the page markup
    std::vector<Node> children;
    // Handler ids given by the runtime when the element was rendered (the callbacks move to it).
    std::string click_id, input_id, submit_id;
};

struct Fragment {
    std::vector<Node> children;
};

namespace detail {
class ComponentSpec {
public:
    virtual ~ComponentSpec() = default;
    virtual bool same_component(const ComponentSpec& other) const = 0;
    virtual bool same_props(const ComponentSpec& other) const = 0;
    virtual Node render() const = 0;
};
}  // namespace detail

struct Mounted;

struct ComponentCall {
    std::shared_ptr<const detail::ComponentSpec> spec;
    std::string key;
    const Mounted* mounted = nullptr;  // the child instance, set by the runtime
};

struct Node {
    Node() = default;
    Node(std::string text) : v(Text{std::move(text)}) {}
    Node(const char* text) : v(Text{text}) {}
    Node(std::vector<Node> children) : v(Fragment{std::move(children)}) {}
    Node(Element e) : v(std::move(e)) {}
    Node(ComponentCall c) : v(std::move(c)) {}

    std::variant<std::monostate, Text, Element, Fragment, ComponentCall> v;
};

// What the page knows of a component instance: its number (never reused), the update cycle of
// its last successful render and what that render gave.
struct Mounted {
    std::uint64_t uid = 0;
    std::uint64_t rendered_at = 0;
    Node output;
};

namespace detail {
template <class P>
class TypedSpec final : public ComponentSpec {
public:
    TypedSpec(Node (*fn)(const P&), P props) : fn_(fn), props_(std::move(props)) {}
    bool same_component(const ComponentSpec& other) const override {
        auto* o = dynamic_cast<const TypedSpec*>(&other);
        return o != nullptr && o->fn_ == fn_;
    }
    bool same_props(const ComponentSpec& other) const override {
        return static_cast<const TypedSpec&>(other).props_ == props_;
    }
    Node render() const override { return fn_(props_); }

private:
    Node (*fn_)(const P&);
    P props_;
};

struct NoProps {
    bool operator==(const NoProps&) const = default;
};
}  // namespace detail

// A child component, known by its function and props type; the key tells apart siblings at one place.
template <class P>
Node component(Node (*fn)(const P&), P props, std::string key = {}) {
    return ComponentCall{std::make_shared<detail::TypedSpec<P>>(fn, std::move(props)), std::move(key)};
}
Node component(Node (*fn)(), std::string key = {});

Node empty();
Node text(std::string text);
Node fragment(std::vector<Node> children);
Node element(std::string tag, Attrs attrs, std::vector<Node> children);
// An element whose inner HTML is the given markup, placed by the page as the placeholder's innerHTML.
Node raw_html(std::string tag, Attrs attrs, std::string html);

namespace detail {
inline void add_children(std::vector<Node>&) {}
template <class C, class... Rest>
void add_children(std::vector<Node>& out, C&& child, Rest&&... rest) {
    out.emplace_back(std::forward<C>(child));
    add_children(out, std::forward<Rest>(rest)...);
}
template <class... C>
std::vector<Node> children(C&&... c) {
    std::vector<Node> out;
    out.reserve(sizeof...(C));
    add_children(out, std::forward<C>(c)...);
    return out;
}
}  // namespace detail

#define VORLA_FRAMEWORK_TAG(name)                                                   \
    template <class... C>                                                           \
    Node name(Attrs attrs, C&&... c) {                                              \
        return element(#name, std::move(attrs), detail::children(std::forward<C>(c)...)); \
    }
VORLA_FRAMEWORK_TAG(div)
VORLA_FRAMEWORK_TAG(span)
VORLA_FRAMEWORK_TAG(p)
VORLA_FRAMEWORK_TAG(a)
VORLA_FRAMEWORK_TAG(button)
VORLA_FRAMEWORK_TAG(form)
VORLA_FRAMEWORK_TAG(input)
VORLA_FRAMEWORK_TAG(textarea)
VORLA_FRAMEWORK_TAG(select)
VORLA_FRAMEWORK_TAG(option)
VORLA_FRAMEWORK_TAG(label)
VORLA_FRAMEWORK_TAG(h1)
VORLA_FRAMEWORK_TAG(h2)
VORLA_FRAMEWORK_TAG(h3)
VORLA_FRAMEWORK_TAG(h4)
VORLA_FRAMEWORK_TAG(ul)
VORLA_FRAMEWORK_TAG(ol)
VORLA_FRAMEWORK_TAG(li)
VORLA_FRAMEWORK_TAG(img)
VORLA_FRAMEWORK_TAG(section)
VORLA_FRAMEWORK_TAG(aside)
VORLA_FRAMEWORK_TAG(header)
VORLA_FRAMEWORK_TAG(footer)
VORLA_FRAMEWORK_TAG(nav)
VORLA_FRAMEWORK_TAG(article)
VORLA_FRAMEWORK_TAG(strong)
VORLA_FRAMEWORK_TAG(em)
VORLA_FRAMEWORK_TAG(small)
VORLA_FRAMEWORK_TAG(table)
VORLA_FRAMEWORK_TAG(thead)
VORLA_FRAMEWORK_TAG(tbody)
VORLA_FRAMEWORK_TAG(tr)
VORLA_FRAMEWORK_TAG(th)
VORLA_FRAMEWORK_TAG(td)
VORLA_FRAMEWORK_TAG(details)
VORLA_FRAMEWORK_TAG(summary)
VORLA_FRAMEWORK_TAG(br)
VORLA_FRAMEWORK_TAG(hr)
VORLA_FRAMEWORK_TAG(pre)
VORLA_FRAMEWORK_TAG(code)
#undef VORLA_FRAMEWORK_TAG

std::string escape_text(std::string_view text);
std::string escape_attr(std::string_view text);

// Writes the markup of rendered trees. A child component is written between the comments
// <!--[N--> and <!--]N--> (N its instance number), so that a boundary adds no element to the page.
// When `since` is not 0, a child that did not render after that render cycle is written as the
// reference <!--=N--> to what the page already shows of it. Raw inserts are named by their owner and their
// place among its own inserts ("N.i"), so showing an insert elsewhere never renames another.
struct HtmlWriter {
    std::string& out;
    std::vector<RawInsert>& raws;
    std::uint64_t since = 0;
    std::uint64_t owner = 0;
    std::size_t raw_index = 0;
};
void write_html(const Node& node, HtmlWriter& w);
// The output of one instance, without its own boundary (the content between its two comments).
void write_component_content(const Mounted& m, HtmlWriter& w);

}  // namespace vorla::framework
