/*
 * Builds SVG text by appending to strings, and finds the drawing function that goes with a figure
 * name. render_primitive passes the props to that function, which starts its text with svg_root,
 * appends finished elements and adds the closing svg tag itself. An element begins without its
 * closing bracket, takes its attributes, and is finished by one of the close functions, which read
 * the element name back from the text. Escaping happens in escaped_attr and close_with_text, while
 * attr and close_with_markup write what they are given. Attributes must be added in ascending name
 * order, which checking builds enforce.
 */
#include "core/figures/render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/engine/numbers.h"
#include "core/json/props.h"

#if !defined(VORLA_MARKUP_CHECKS) && !defined(NDEBUG)
// Checks are on by default when NDEBUG is not defined. A value set by the build wins: 1 keeps them
// in a release build and 0 removes them from a debug one.
#define VORLA_MARKUP_CHECKS 1
#endif

namespace vorla {

namespace {

#if VORLA_MARKUP_CHECKS
// The name of the last attribute written into an element text, empty when it has none yet.
// Values never hold a quotation mark (content values are escaped), so the last two quotes
// delimit the last value.
std::string_view last_attribute_name(std::string_view element) {
    // Text that does not end in a quote, such as a fresh "<g", has no attribute yet.
    if (element.empty() || element.back() != '"') return {};
    // The search starts just before the final quote, which also works for an empty value. In <g
    // fill="none" it finds the quote before none, the equals sign is one place back, and the name
    // lies between that and the preceding blank: fill.
    std::size_t open_quote = element.rfind('"', element.size() - 2);
    if (open_quote == std::string_view::npos || open_quote == 0) return {};
    std::size_t name_end = open_quote - 1;  // the '='
    std::size_t blank = element.rfind(' ', name_end);
    if (blank == std::string_view::npos) return {};
    return element.substr(blank + 1, name_end - blank - 1);
}

// The order is strict, so a repeated attribute stops the program just as a misplaced one does.
// Comparison is by bytes and a prefix comes first: stroke before stroke-width, viewBox before
// width.
void check_attribute_order(std::string_view element, std::string_view name) {
    std::string_view last = last_attribute_name(element);
    if (!last.empty() && !(last < name)) {
        std::fprintf(stderr, "markup: attribute %.*s after %.*s in %.*s\n", static_cast<int>(name.size()),
                     name.data(), static_cast<int>(last.size()), last.data(), static_cast<int>(element.size()),
                     element.data());
        std::abort();
    }
}
#endif

}  // namespace

// The opening tag is left without its closing bracket so that attributes can still be appended.
std::string open_element(std::string_view name) {
    std::string element;
    element.reserve(256);  // most elements fit: one allocation each
    element += '<';
    element += name;
    return element;
}

namespace {

// Writes ` name="`; the caller adds the value and the closing quote.
void begin_attr(std::string& element, std::string_view name) {
#if VORLA_MARKUP_CHECKS
    check_attribute_order(element, name);
#endif
    element += ' ';
    element += name;
    element += "=\"";
}

}  // namespace

// The value is written as it stands, so it must hold no quotation mark; content text goes through
// escaped_attr instead.
std::string& attr(std::string& element, std::string_view name, std::string_view value) {
    begin_attr(element, name);
    element += value;
    element += '"';
    return element;
}

std::string& num_attr(std::string& element, std::string_view name, double value) {
    begin_attr(element, name);
    append_number(element, value);
    element += '"';
    return element;
}

std::string& escaped_attr(std::string& element, std::string_view name, std::string_view value) {
    return attr(element, name, escape_html(value));
}

// Skips the opening bracket and reads up to the first blank or closing bracket: an element
// starting with <path d= gives path>. Callers write the </ themselves. The result is a separate
// string, so it stays valid while the element grows.
std::string closing_tag(std::string_view element) {
    std::string_view rest = element.substr(element.empty() ? 0 : 1);
    std::size_t end = rest.find_first_of(" >");
    std::string tag(rest.substr(0, end));
    tag += '>';
    return tag;
}

// Writes an explicit end tag rather than the short self-closing form.
std::string& close_empty(std::string& element) {
    std::string tag = closing_tag(element);
    element += "></";
    element += tag;
    return element;
}

std::string& close_with_text(std::string& element, std::string_view content) {
    return close_with_markup(element, escape_html(content));
}

// The markup is not escaped, which is what lets elements be nested; plain text has to come through
// close_with_text.
std::string& close_with_markup(std::string& element, std::string_view markup) {
    std::string tag = closing_tag(element);
    element += '>';
    element += markup;
    element += "</";
    element += tag;
    return element;
}

// Returns the root still open, so the caller must append the closing svg tag. Only the label is
// escaped; the view box and width are expected to be ready-made attribute text.
std::string svg_root(std::string_view label, std::string_view view_box, std::string_view width) {
    std::string root = open_element("svg");
    root.reserve(8192);  // the whole figure grows in this text
    escaped_attr(root, "aria-label", label);
    attr(root, "class", "text-nuit dark:text-ciel");
    attr(root, "role", "img");
    attr(root, "viewBox", view_box);
    attr(root, "width", width);
    root += '>';
    return root;
}

// Works in one pass, so the ampersands it writes are not escaped again: a<b&c becomes
// a&lt;b&amp;c. Bytes of accented UTF-8 letters match none of the cases and are copied through.
std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '\'': out += "&#x27;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

namespace {

// Places are filled from left to right and inserted text is not scanned again, so an argument may
// itself contain braces. Places beyond the arguments stay in the output as {}, and surplus
// arguments are ignored.
std::string fill_places(std::string_view tmpl, const std::string_view* args, std::size_t count) {
    std::string out;
    out.reserve(tmpl.size() + 16 * count);
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < tmpl.size()) {
        if (next < count && tmpl.compare(i, 2, "{}") == 0) {
            out += args[next++];
            i += 2;
        } else {
            out += tmpl[i++];
        }
    }
    return out;
}

}  // namespace

std::string fill_template(std::string_view tmpl, std::initializer_list<std::string_view> args) {
    return fill_places(tmpl, args.begin(), args.size());
}

// Takes at most 16 numbers; later ones are dropped and their places stay unfilled. The texts array
// owns the strings that the views point to, so it has to live until fill_places returns.
std::string fill_numbers(std::string_view tmpl, std::initializer_list<double> numbers) {
    std::string texts[16];
    std::string_view views[16];
    std::size_t count = std::min<std::size_t>(numbers.size(), 16);
    std::size_t k = 0;
    for (double x : numbers) {
        if (k == count) break;
        texts[k] = format_number(x);
        views[k] = texts[k];
        ++k;
    }
    return fill_places(tmpl, views, count);
}

const json::Array* prop_array(const json::Value& props, std::string_view key) {
    const json::Value* v = prop(props, key);
    return v ? v->as_array() : nullptr;
}

// The result holds views, not copies, so the JSON values must outlive it. A null array gives an
// empty list.
std::vector<std::string_view> array_strings(const json::Array* items) {
    std::vector<std::string_view> out;
    if (!items) return out;
    // The cursor starts on a typed null and is then pointed at the array, because the caller has
    // already taken the array out of its JSON value.
    ArrayCursor cursor(static_cast<const json::Value*>(nullptr));
    cursor.items = items;
    while (auto s = next_str_item(cursor)) out.push_back(*s);
    return out;
}

std::string format_number_minus(double x) { return replace_char(format_number(x), "-", "\u2212"); }

// For text people read: -2.5 becomes −2,5. Coordinates must keep using format_number, since SVG
// expects a point and a plain hyphen.
std::string format_number_fr(double x) {
    return replace_char(replace_char(format_number(x), ".", ","), "-", "\u2212");
}

// The line runs 6 units past the 24-unit margins at both ends: for width 320, from 18 to 302. A
// tip of 8 puts the arrow point at 304, beyond the line's rounded end. The head template needs two
// places, for x and then y.
std::string arrow_axis(double width, double y, std::string_view stroke_width, double tip, std::string_view head) {
    std::string out = Tag("line")
                          .a("stroke", palette::ink)
                          .a("stroke-linecap", "round")
                          .a("stroke-width", stroke_width)
                          .n("x1", 18)
                          .n("x2", (width - 24) + 6)
                          .n("y1", y)
                          .n("y2", y)
                          .empty();
    out += Tag("path").a("d", fill_numbers(head, {(width - 24) + tip, y})).a("fill", palette::ink).empty();
    return out;
}

std::int64_t whole_count(double x) {
    // Written as a negation so that NaN, for which every comparison is false, gives 0 along with
    // zero and negative values.
    if (!(x > 0)) return 0;
    return saturate_floor<std::int64_t>(x);
}

// Truncating first rounds towards zero: -2.7 gives -2, where the floor alone would give -3.
std::int64_t whole_number(double x) { return saturate_floor<std::int64_t>(std::trunc(x)); }

// Keeps counts taken from the props between 0 and max_repeats, so that they can bound a drawing
// loop.
std::int64_t capped(std::int64_t n) { return std::clamp<std::int64_t>(n, 0, max_repeats); }

std::size_t capped_size(std::size_t n) { return std::min(n, static_cast<std::size_t>(max_repeats)); }

std::size_t capped_items(const json::Array* items) { return items ? capped_size(items->size()) : 0; }

// Empty style fields write no attribute, leaving the inherited or default value in force. The
// optional attributes sit between the fixed ones in ascending name order, so a new field must be
// slotted in by name. The element is returned unfinished for the caller to add its text.
Tag text_label(const TextStyle& style, double x, double y) {
    Tag tag("text");
    if (style.central) tag.a("dominant-baseline", "central");
    if (!style.fill.empty()) tag.a("fill", style.fill);
    tag.n("font-size", style.size);
    if (!style.font_style.empty()) tag.a("font-style", style.font_style);
    if (!style.weight.empty()) tag.a("font-weight", style.weight);
    if (!style.opacity.empty()) tag.a("opacity", style.opacity);
    if (!style.anchor.empty()) tag.a("text-anchor", style.anchor);
    tag.n("x", x).n("y", y);
    return tag;
}

namespace {

using Draw = std::string (*)(const json::Value&);

struct Primitive {
    std::string_view name;
    Draw draw;
};

// A figure can be reached by name only through this table. Names are compared exactly and the
// first match wins, so each must be unique.
constexpr Primitive primitives[] = {
    {"FractionDisc", draw_fraction_disc},
    {"Polygon", draw_polygon},
    {"Clock", draw_clock},
    {"Compass", draw_compass},
    {"Balance", draw_balance},
    {"Angle", draw_angle},
    {"PatternStrip", draw_pattern_strip},
    {"Thermometer", draw_thermometer},
    {"MeasuredShape", draw_measured_shape},
    {"SquaredGrid", draw_squared_grid},
    {"ColumnOperation", draw_column_operation},
    {"TokenGroups", draw_token_groups},
    {"Solid", draw_solid},
    {"NumberLine", draw_number_line},
    {"SolarSystem", draw_solar_system},
    {"WaterCycle", draw_water_cycle},
    {"UnitLadder", draw_unit_ladder},
    {"PictureCards", draw_picture_cards},
    {"SoundCard", draw_sound_card},
    {"SentenceParts", draw_sentence_parts},
    {"ConjugationCard", draw_conjugation_card},
    {"FlowChain", draw_flow_chain},
    {"Timeline", draw_timeline},
    {"WorldMap", draw_world_map},
    {"FrenchMap", draw_french_map},
};

}  // namespace

// An unknown name gives nullopt, which callers can tell apart from a figure whose text is empty.
std::optional<std::string> render_primitive(std::string_view name, const json::Value& props) {
    for (const Primitive& p : primitives) {
        if (p.name != name) continue;
        return p.draw(props);
    }
    return std::nullopt;
}

}  // namespace vorla
