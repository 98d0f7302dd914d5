/*
 * Plays the browser for component tests: page updates go into a model, and clicks, keys and form
 * input become events for the runtime. Queries flatten the model's tree into a fresh list of
 * snapshots, so a Found is a copy that later updates leave behind. Actions take the handler name
 * from that copy or from the gesture the host has noted, dispatch an event and run the virtual
 * loop until idle. Updates return through show, wait in a queue as long as lag asks, and are
 * confirmed by a task on the same loop. A release or later click needs a press before it.
 */
#include "framework/testing/driver.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "framework/bridge.h"

namespace vorla::framework::testing {

namespace {

// One element in the flat list. parent is the index of the enclosing element in the same list, -1
// at the top; walk adds parents first, so it is lower than the element's own index.
struct Snap {
    Found found;
    int parent = -1;
};

bool control(const std::string& tag) {
    return tag == "button" || tag == "input" || tag == "select" || tag == "textarea";
}

// Fills out in document order. stack holds the open elements as indices, not pointers, because out
// moves its entries when it grows.
struct Builder {
    std::vector<Snap> out;
    std::vector<int> stack;

    void walk(const PageNode& node) {
        if (node.kind == PageNode::Kind::Text) {
            // Text is added to all the open elements, not just the innermost, so an element ends
            // up with the text of its whole subtree in document order.
            for (int i : stack) out[i].found.text += node.data;
            return;
        }
        // Other kinds of node are dropped along with whatever lies under them.
        if (node.kind != PageNode::Kind::Element) return;
        Snap s;
        s.parent = stack.empty() ? -1 : stack.back();
        Found& f = s.found;
        f.node = &node;
        f.tag = node.tag;
        f.attrs = node.attrs;
        f.raw = node.raw;
        // Points into out, so it must not be used after the push_back below, which may move the
        // entries.
        const Found* up = s.parent >= 0 ? &out[s.parent].found : nullptr;
        // What lies inside a disabled button is no more clickable than the button.
        f.disabled = (control(f.tag) && f.attr("disabled")) || (up && up->disabled && !control(f.tag));
        // The parent's value was already resolved the same way, so one step up gives the nearest
        // ancestor's. An attribute that is present but empty still counts as the element's own and
        // stops the inheriting.
        const auto inherit = [&](const char* name, std::string Found::*member) {
            auto own = f.attr(name);
            f.*member = own ? *own : up ? up->*member : "";
        };
        inherit("data-on-click", &Found::click_handler);
        inherit("data-on-input", &Found::input_handler);
        inherit("data-on-submit", &Found::submit_handler);
        auto href = f.attr("href");
        const bool link = node.tag == "a" && href;
        f.href = link ? *href : up ? up->href : "";
        // Taken from the link alone: a link without data-on-click yields an empty name even when
        // an element around it has a click handler.
        f.link_handler = link ? f.attr("data-on-click").value_or("") : up ? up->link_handler : "";
        out.push_back(std::move(s));
        const int me = static_cast<int>(out.size()) - 1;
        if (node.tag == "input" || node.tag == "textarea" || node.tag == "select") {
            const Found& field = out[me].found;
            const auto type = field.attr("type");
            const bool toggle = node.tag == "input" && (type == "checkbox" || type == "radio");
            // As the form's data: no disabled field, no toggle that is not checked.
            const bool sent = !field.attr("disabled") && (!toggle || field.attr("checked"));
            if (auto name = field.attr("name"); name && sent) {
                // A checked toggle without a value attribute posts "on", other fields post an
                // empty string.
                std::string value = field.attr("value").value_or(toggle ? "on" : "");
                // The field goes to the nearest form above it and no further. Fields are met in
                // document order, so the form's list keeps that order.
                for (int i = out[me].parent; i >= 0; i = out[i].parent) {
                    if (out[i].found.tag == "form") {
                        out[i].found.form.emplace_back(*name, value);
                        break;
                    }
                }
            }
        }
        stack.push_back(me);
        for (const auto& c : node.children) walk(*c);
        stack.pop_back();
    }
};

// Lists what is not text, so a missing or unknown type counts as a text field. A textarea is
// refused at the first test.
bool text_like(const Found& f) {
    if (f.tag != "input") return false;
    const std::string type = f.attr("type").value_or("text");
    for (const char* other : {"button", "submit", "reset", "checkbox", "radio", "file", "image", "hidden", "range", "color"})
        if (type == other) return false;
    return true;
}

// The forms need a second pass: an element that stands before a field in its form is walked before
// that field is collected, so copying the list during the walk would miss it.
std::vector<Snap> snapshot(const PageModel& page) {
    Builder b;
    for (const auto& c : page.root().children) b.walk(*c);
    // Fields are collected on the form; every element inside sees the form's values.
    for (auto& s : b.out) {
        if (s.found.tag == "form") continue;
        for (int i = s.parent; i >= 0; i = b.out[i].parent) {
            if (b.out[i].found.tag == "form") {
                s.found.form = b.out[i].found.form;
                break;
            }
        }
    }
    return b.out;
}

// One blank-free part of a selector, whose conditions must all hold. An empty tag fits any
// element; an attribute without a value asks just for its presence.
struct Compound {
    std::string tag;
    std::vector<std::string> ids, classes;
    std::vector<std::pair<std::string, std::optional<std::string>>> attrs;
};

// Splits a selector into compounds in the order written. "form.login [name=email]" gives two: tag
// form with class login, then no tag with the attribute name equal to email. A blank selector
// gives an empty list; an unclosed quote or bracket throws.
std::vector<Compound> parse_selector(std::string_view sel) {
    std::vector<Compound> out;
    std::size_t i = 0;
    auto ident = [&] {
        std::size_t start = i;
        while (i < sel.size() && sel[i] != ' ' && sel[i] != '#' && sel[i] != '.' && sel[i] != '[' && sel[i] != ']' &&
               sel[i] != '=')
            ++i;
        return std::string(sel.substr(start, i - start));
    };
    while (i < sel.size()) {
        if (sel[i] == ' ') {
            ++i;
            continue;
        }
        Compound c;
        while (i < sel.size() && sel[i] != ' ') {
            char ch = sel[i];
            if (ch == '#') {
                ++i;
                c.ids.push_back(ident());
            } else if (ch == '.') {
                ++i;
                c.classes.push_back(ident());
            } else if (ch == '[') {
                ++i;
                std::string name = ident();
                std::optional<std::string> value;
                if (i < sel.size() && sel[i] == '=') {
                    ++i;
                    if (i < sel.size() && (sel[i] == '"' || sel[i] == '\'')) {
                        const char q = sel[i++];
                        // The search is for the closing quote, so a quoted value may hold blanks
                        // and brackets.
                        std::size_t end = sel.find(q, i);
                        if (end == std::string_view::npos) throw std::invalid_argument("unclosed quote in selector");
                        value = std::string(sel.substr(i, end - i));
                        i = end + 1;
                    } else {
                        std::size_t end = sel.find(']', i);
                        if (end == std::string_view::npos) throw std::invalid_argument("unclosed [ in selector");
                        value = std::string(sel.substr(i, end - i));
                        i = end;
                    }
                }
                if (i >= sel.size() || sel[i] != ']') throw std::invalid_argument("unclosed [ in selector");
                ++i;
                c.attrs.emplace_back(std::move(name), std::move(value));
            } else {
                c.tag = ident();
                // A stray "]" or "=" gives an empty name and does not move i, so without this
                // throw the loop would not end. A ">" is no delimiter here and becomes part of the
                // tag name.
                if (c.tag.empty()) throw std::invalid_argument("bad selector");
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

bool matches(const Found& f, const Compound& c) {
    if (!c.tag.empty() && c.tag != f.tag) return false;
    for (auto& id : c.ids) {
        // A missing id differs from any string, so an element without one fails here.
        if (f.attr("id") != id) return false;
    }
    for (auto& cls : c.classes) {
        if (!f.has_class(cls)) return false;
    }
    for (auto& [name, value] : c.attrs) {
        auto v = f.attr(name);
        if (!v || (value && *v != *value)) return false;
    }
    return true;
}

}  // namespace

// Keeps at most lag updates back. With a lag of 2, the first two calls just queue, and the third
// applies the first update.
void HeadlessHost::show(const PageUpdate& update) {
    ++shows;
    waiting.push_back(update);
    while (waiting.size() > lag) apply_front();
}

void HeadlessHost::catch_up() {
    while (!waiting.empty()) apply_front();
}

namespace {

// Handler attributes are left out so that a new render which changes just their names still counts
// as the same look. A button with class "x" and text "OK" gives "button class=x>OK".
std::string look_of(const Found& f) {
    std::string look = f.tag;
    for (const auto& [name, value] : f.attrs)
        if (!name.starts_with("data-on-")) look += " " + name + "=" + value;
    return look + ">" + f.text + (f.raw ? "|" + *f.raw : "");
}

// An empty href counts as no link, here and in act.
std::string click_handler_of(const Found& f) { return f.href.empty() ? f.click_handler : f.link_handler; }

}  // namespace

// Replaces any gesture still noted, and its click count starts again from 0.
void HeadlessHost::begin(const Found& control, bool key) {
    gesture_ = Gesture{.key = key, .look = look_of(control), .handler = click_handler_of(control), .showed = page.applied()};
}

// Returning no value means the click must do nothing. An empty string is different: the click goes
// through without a handler name, and act may still find a link to follow or a form to submit.
std::optional<std::string> HeadlessHost::through(const Found& under, int detail) {
    if (detail == 0) {
        if (!gesture_ || !gesture_->key) return click_handler_of(under);
        // Taking the gesture out lets one key press activate once.
        const Gesture g = *std::exchange(gesture_, std::nullopt);
        if (look_of(under) != g.look) return std::nullopt;
        return g.handler;
    }
    // Clicks must come in sequence: after a press, 1 is accepted, then 2. A second 1 is refused,
    // because clicks is then 1 and 2 is expected.
    if (!gesture_ || gesture_->key || detail != gesture_->clicks + 1) return std::nullopt;
    // Counted before the checks below, so a refused click still takes its place and the next one
    // can follow it.
    gesture_->clicks = detail;
    // The first click tolerates an update since the press, provided the look is unchanged; later
    // ones do not tolerate any.
    if (detail > 1 && gesture_->showed != page.applied()) return std::nullopt;
    if (look_of(under) != gesture_->look) return std::nullopt;
    return gesture_->handler;
}

// The queue must not be empty. The update leaves it before it is applied, and a failed one runs no
// scripts but is still reported with its generation.
void HeadlessHost::apply_front() {
    PageUpdate u = std::move(waiting.front());
    waiting.pop_front();
    const bool ok = page.apply(u);
    if (ok) {
        scripts.insert(scripts.end(), u.scripts.begin(), u.scripts.end());
        // The scripts that move the focus or the scroll, as the page runs them after the update.
        for (const std::string& script : u.scripts) {
            if (const auto id = bridge::focus_script_target(script)) page.focus_id(*id);
            else if (script == bridge::heading_script()) page.focus_heading();
            else if (script == bridge::scroll_to_top_script()) page.scroll_to(0);
        }
    } else {
        ++failures;
    }
    if (report)
        report(PageEvent{.kind = ok ? PageEvent::Kind::Applied : PageEvent::Kind::Failed, .generation = u.generation});
}

// The first attribute of that name wins. An empty value is returned as an empty string, which
// differs from no attribute.
std::optional<std::string> Found::attr(std::string_view name) const {
    for (auto& [n, v] : attrs) {
        if (n == name) return v;
    }
    return std::nullopt;
}

bool Found::has_class(std::string_view cls) const {
    auto c = attr("class");
    return c && names_class(*c, cls);
}

// The runtime is built from host_ and loop_, which are declared before it and so exist by then,
// and it is destroyed before them. Confirmations are posted to the loop, so the runtime is not
// entered again from inside show.
Driver::Driver() : runtime_(std::make_unique<Runtime>(host_, loop_)) {
    // The page confirms asynchronously, as the real one does.
    host_.report = [this](const PageEvent& event) { loop_.post([this, event] { runtime_->dispatch(event); }); };
    runtime_->set_reporter([this](const std::string& message) { reports_.push_back(message); });
}
Driver::~Driver() = default;

void Driver::mount(Node root) {
    runtime_->mount(std::move(root));
    run_until_idle();
}

std::string Driver::text() const {
    std::string out;
    for (auto& s : snapshot(host_.page)) {
        // Top-level elements already hold the text of everything inside them; adding deeper ones
        // would repeat it.
        if (s.parent < 0) out += s.found.text;
    }
    return out;
}

bool Driver::text_contains(std::string_view t) const { return text().find(t) != std::string::npos; }

// The last compound must fit the element itself; the others are matched from right to left while
// climbing its ancestors. For ".a .b button" need starts at 1, an ancestor with class b lowers it
// to 0, and one with class a above that to -1, which keeps the element. With one compound need
// starts at -1 and no ancestor is asked. Results are in document order.
std::vector<Found> Driver::find_all(std::string_view selector) const {
    const auto parts = parse_selector(selector);
    const auto snaps = snapshot(host_.page);
    std::vector<Found> out;
    if (parts.empty()) return out;
    for (const auto& s : snaps) {
        if (!matches(s.found, parts.back())) continue;
        int need = static_cast<int>(parts.size()) - 2;
        for (int i = s.parent; i >= 0 && need >= 0; i = snaps[i].parent) {
            if (matches(snaps[i].found, parts[need])) --need;
        }
        if (need < 0) out.push_back(s.found);
    }
    return out;
}

Found Driver::find(std::string_view selector) const {
    auto all = find_all(selector);
    if (all.empty()) throw std::runtime_error("no element matches " + std::string(selector) + " in " + html());
    return std::move(all.front());
}

// Takes the first element that holds the text while none of its child elements does. Text split
// between children still counts: for "Hel" followed by a bold "lo", "Hello" finds the element
// around both.
std::optional<Found> Driver::find_text(std::string_view t) const {
    const auto snaps = snapshot(host_.page);
    std::vector<bool> child_holds(snaps.size(), false);
    for (const auto& s : snaps) {
        if (s.parent >= 0 && s.found.text.find(t) != std::string::npos) child_holds[s.parent] = true;
    }
    for (std::size_t i = 0; i < snaps.size(); ++i) {
        if (!child_holds[i] && snaps[i].found.text.find(t) != std::string::npos) return snaps[i].found;
    }
    return std::nullopt;
}

std::optional<Found> Driver::focused() const {
    const PageNode* node = host_.page.focused();
    if (!node) return std::nullopt;
    for (auto& s : snapshot(host_.page))
        if (s.found.node == node) return s.found;
    return std::nullopt;
}

bool Driver::focus(const Found& el) {
    host_.page.pupil_acts();
    return host_.page.focus(el.node);
}

std::optional<Found> Driver::tab(bool back) {
    host_.page.pupil_acts();
    host_.page.tab(back);
    return focused();
}

void Driver::scroll(double y) {
    host_.page.pupil_acts();
    host_.page.scroll_to(y);
}

bool Driver::press_escape(const Found& el) {
    host_.page.pupil_acts();
    if (!host_.page.key_focus(el.node)) return false;
    // The dialog around the focus, and the control it names for Escape.
    const auto dialog_of = [](const PageNode* n) {
        while (n && n->attr("role") != "dialog") n = n->parent;
        return n;
    };
    const PageNode* dialog = dialog_of(el.node);
    if (!dialog) return false;
    // Both must have the same nearest dialog, so a control in a dialog nested inside this one, or
    // in one around it, is passed over.
    for (const Found& control : find_all("[data-escape]"))
        if (dialog_of(control.node) == dialog) return click(control, 0);
    return false;
}

// A Found without a node counts as reachable.
bool Driver::reachable(const Found& el) const { return !el.node || host_.page.live(el.node); }

bool Driver::click(const Found& el, int detail) {
    if (detail == 0) return press_key(el);
    // A disabled control gets no click event: it neither begins nor continues a sequence; an
    // inert one gets none at all.
    if (el.disabled || !reachable(el)) return false;
    if (detail == 1) press(el);
    // For a first click, el is the same copy that press noted, so the look matches whatever the
    // press handler changed. To test such a change, call press, find the element again and call
    // release.
    const auto handler = host_.through(el, detail);
    return handler && act(el, *handler);
}

bool Driver::press(const Found& el) {
    host_.page.pupil_acts();
    if (el.disabled || !reachable(el)) return false;
    host_.page.press_focus(el.node);
    // Must come before the Press event: firing it runs the loop, which may apply updates, and the
    // gesture has to record the page as it was at the press.
    host_.begin(el, false);
    if (const auto handler = click_handler_of(el); !handler.empty())
        fire(PageEvent{.kind = PageEvent::Kind::Press, .handler = handler});
    return true;
}

bool Driver::release(const Found& under) {
    if (under.disabled || !reachable(under)) return false;
    const auto handler = host_.through(under, 1);
    return handler && act(under, *handler);
}

bool Driver::press_key(const Found& el, bool repeat) {
    host_.page.pupil_acts();
    // The key goes to the focused element: the pupil has moved the focus there.
    if (repeat || el.disabled || !host_.page.key_focus(el.node)) return false;
    host_.begin(el, true);
    // begin has just noted the look of this same el as a key's gesture, so through has a value to
    // return here.
    return act(el, *host_.through(el, 0));
}

// A link wins over a click handler, and a click handler, even one inherited from an ancestor, wins
// over submitting the form. A button without a type submits. An element with none of these throws,
// so a test learns that its click had no target.
bool Driver::act(const Found& el, const std::string& handler) {
    if (!el.href.empty()) {
        follow(el.href, handler);
    } else if (!handler.empty()) {
        fire(PageEvent{.kind = PageEvent::Kind::Click, .handler = handler});
    } else if (el.tag == "button" && el.attr("type") != "button" && !el.submit_handler.empty()) {
        submit(el);
    } else {
        throw std::runtime_error("nothing to click on <" + el.tag + ">");
    }
    return true;
}

bool Driver::click_text(std::string_view t) {
    auto el = find_text(t);
    if (!el) throw std::runtime_error("no element holds the text " + std::string(t));
    return click(*el);
}

bool Driver::press_enter(const Found& field, bool repeat) {
    host_.page.pupil_acts();
    if (repeat || !text_like(field) || field.submit_handler.empty() || !reachable(field)) return false;
    FormValues form = field.form;
    // The default button is the first submit button in document order whose submit handler is the
    // field's own. The search ends there even if that button is disabled, so a later enabled one
    // does not add its entry instead.
    for (const Snap& s : snapshot(host_.page)) {
        const Found& b = s.found;
        const bool submits = (b.tag == "button" && b.attr("type").value_or("submit") == "submit") ||
                             (b.tag == "input" && b.attr("type") == "submit");
        if (!submits || b.submit_handler != field.submit_handler) continue;
        // The default button stands as the submitter while it is enabled.
        if (auto name = b.attr("name"); name && !b.disabled) form.emplace_back(*name, b.attr("value").value_or(""));
        break;
    }
    fire(PageEvent{.kind = PageEvent::Kind::Submit, .handler = field.submit_handler, .form = std::move(form)});
    return true;
}

// el is a copy, so its form keeps the old values; find the element again before a submit that
// should post what the page shows now.
void Driver::input(const Found& el, std::string value) {
    if (el.input_handler.empty()) throw std::runtime_error("no input handler on <" + el.tag + ">");
    fire(PageEvent{.kind = PageEvent::Kind::Input, .handler = el.input_handler, .value = std::move(value)});
}

// A given value replaces the entries of its name, or is appended if there are none. Fields a=1,
// b=2 with values b=3, c=4 post a=1, b=3, c=4. If a new name is given twice, the second value
// overwrites the first.
void Driver::submit(const Found& el, FormValues values) {
    if (el.submit_handler.empty()) throw std::runtime_error("no form to submit around <" + el.tag + ">");
    FormValues form = el.form;
    for (auto& [name, value] : values) {
        bool replaced = false;
        for (auto& f : form) {
            if (f.first == name) {
                f.second = value;
                replaced = true;
            }
        }
        if (!replaced) form.emplace_back(name, value);
    }
    fire(PageEvent{.kind = PageEvent::Kind::Submit, .handler = el.submit_handler, .form = std::move(form)});
}

void Driver::follow(std::string href, std::string link_handler) {
    fire(PageEvent{.kind = PageEvent::Kind::Link, .handler = std::move(link_handler), .href = std::move(href)});
}

void Driver::back() { fire(PageEvent{.kind = PageEvent::Kind::Back}); }

// Applying the updates posts their confirmations to the loop, which must then run for the runtime
// to receive them.
void Driver::catch_up() {
    host_.catch_up();
    run_until_idle();
}

// The loop is idle again on return, so an element found earlier may describe a page no longer
// shown.
void Driver::fire(const PageEvent& event) {
    runtime_->dispatch(event);
    run_until_idle();
}

bool Driver::may_close() {
    // The answer is taken before the loop runs, so work done afterwards does not change it.
    const bool answer = runtime_->may_close();
    run_until_idle();
    return answer;
}

void Driver::run_until_idle() { loop_.run_until_idle(); }
void Driver::advance(std::uint64_t ms) { loop_.advance(ms); }
void Driver::settle() { loop_.settle(); }

}  // namespace vorla::framework::testing
