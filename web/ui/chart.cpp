/*
 * Draws bar, line and pie charts as SVG text from a JSON description. render_chart picks the
 * drawing function by kind; that function first reads the data into Point values and returns
 * nothing if an element is malformed or there is too little to draw, so a chart is whole or
 * absent. The text is then appended front to back to one string through El, which escapes nothing:
 * strings from the description are escaped before they reach it. Positions are units of a fixed
 * 420 by 220 view box.
 */
#include "web/ui/chart.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <string_view>
#include <vector>

#include "core/core.h"
#include "core/json/props.h"

namespace vorla {

namespace {

constexpr std::string_view kInk = palette::ink;
constexpr std::string_view kNuit = palette::nuit;
constexpr std::string_view kGold = palette::gold;
// pie_chart indexes this with i % 6, so the length and that divisor must change together; a
// seventh slice takes the first colour again.
constexpr std::string_view kPiePalette[] = {palette::nuit, palette::gold, palette::violet,
                                            palette::leaf, palette::clay, "#7FB0E0"};

// Chart texts stand as element content only, where these two are all that can open markup.
std::string escape_chart_text(std::string_view text) {
    // Quotes pass unchanged, so the result does not fit an attribute value; pie_chart uses
    // escape_html for its colours. Going byte by byte is fine for UTF-8, where the bytes of a
    // longer character never equal either sign.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else out += c;
    }
    return out;
}

// Content values are finite, so this is the figures' number text.
std::string chart_number(double v) { return format_number(v); }

// A number with exactly one digit after the point.
void append_tenths(std::string& out, double x) {
    // Infinity and NaN have no digit after the point, so they are left to append_number.
    if (!std::isfinite(x)) {
        append_number(out, x);
        return;
    }
    // A sign, 309 digits, the point and one decimal make 312 characters at most, so the conversion
    // cannot run out of room and its error code is not checked.
    char buf[400];  // the widest finite double takes 309 digits before the point
    // Writes 12 as "12.0" and 12.34 as "12.3". to_chars ignores the locale, so the separator stays
    // the point that SVG expects, where a comma would split the coordinate.
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 1);
    out.append(buf, res.ptr);
}

std::string tenths(double x) {
    std::string out;
    append_tenths(out, x);
    return out;
}

// One element written straight into the chart text, attributes in the order given.
class El {
public:
    // Opens the tag at once. After the attributes, empty() or content() must end it;
    // chart_svg_start leaves both out on purpose, to close the root tag by hand.
    El(std::string& out, std::string_view name) : out_(out), name_(name) {
        out_ += '<';
        out_ += name;
    }
    // The value goes in as it stands, so one that may hold a quote must be escaped by the caller.
    El& a(std::string_view name, std::string_view value) {
        begin(name);
        out_ += value;
        out_ += '"';
        return *this;
    }
    El& num(std::string_view name, double value) {
        begin(name);
        append_number(out_, value);
        out_ += '"';
        return *this;
    }
    El& tenth(std::string_view name, double value) {
        begin(name);
        append_tenths(out_, value);
        out_ += '"';
        return *this;
    }
    void empty() { out_ += "/>"; }
    // The content has been escaped by the caller.
    void content(std::string_view escaped) {
        out_ += '>';
        out_ += escaped;
        out_ += "</";
        out_ += name_;
        out_ += '>';
    }

private:
    // Leaves the value's opening quote behind; each caller adds the value and the closing quote.
    void begin(std::string_view name) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
    }
    // Both members refer to the caller's data: the string and the name must outlive the element,
    // which holds for the literals used here.
    std::string& out_;
    std::string_view name_;
};

std::string chart_svg_start() {
    std::string out;
    out.reserve(4096);
    El(out, "svg")
        .a("viewBox", "0 0 420 220")
        .a("width", "420")
        .a("height", "220")
        .a("xmlns", "http://www.w3.org/2000/svg")
        .a("font-family", "inherit");
    // Ends the opening tag only. The charts append their shapes after it, and chart_svg_end closes
    // the root.
    out += '>';
    return out;
}

std::string chart_svg_end(std::string body) {
    body += "</svg>";
    return body;
}

struct Point {
    std::string label;
    double value = 0;
    std::optional<std::string> color;
};

// Whether a label may be a number, as on bar and line charts, or must be text, as for pie slices.
enum class Labels { TextOrNumber, TextOnly };

// The data points, or nothing as soon as one element is not a point of this kind.
std::optional<std::vector<Point>> read_points(const json::Value& spec, std::string_view label_key,
                                              std::string_view value_key, Labels labels) {
    const json::Value* data = prop(spec, "data");
    // Missing or non-array data gives nothing, while an empty array gives an empty list; the
    // charts check the length themselves.
    if (!data || !data->as_array()) return std::nullopt;
    std::vector<Point> points;
    points.reserve(data->as_array()->size());
    for (const json::Value& item : *data->as_array()) {
        const json::Value* label = prop(item, label_key);
        const json::Value* value = prop(item, value_key);
        Point p;
        // as_f64 stores the number in p.value and reports whether there was one, so a value given
        // as text rejects the whole chart.
        if (!label || !value || !value->as_f64(p.value)) return std::nullopt;
        // Left unset: it is read only after as_f64 has succeeded in the condition below.
        double label_number;
        if (label->as_string()) p.label = *label->as_string();
        else if (labels == Labels::TextOrNumber && label->as_f64(label_number)) p.label = chart_number(label_number);
        else return std::nullopt;
        points.push_back(std::move(p));
    }
    return points;
}

std::optional<std::vector<Point>> read_slices(const json::Value& spec) {
    auto slices = read_points(spec, "label", "value", Labels::TextOnly);
    if (!slices) return std::nullopt;
    // Needs no check: read_points has succeeded, so data exists and is an array. It also added one
    // point per element in order, so index i means the same slice in both.
    const json::Array& items = *prop(spec, "data")->as_array();
    for (std::size_t i = 0; i < slices->size(); ++i) {
        if (auto color = prop_str(items[i], "color")) (*slices)[i].color = std::string(*color);
    }
    return slices;
}

void axis_line(std::string& out, std::string_view x1, std::string_view y1, std::string_view x2, std::string_view y2) {
    El(out, "line")
        .a("x1", x1)
        .a("y1", y1)
        .a("x2", x2)
        .a("y2", y2)
        .a("stroke", kInk)
        .a("stroke-opacity", "0.25")
        .empty();
}

std::optional<std::string> bar_chart(const json::Value& spec) {
    auto points = read_points(spec, "label", "value", Labels::TextOrNumber);
    if (!points || points->empty()) return std::nullopt;
    const auto unit = prop_str(spec, "unit");
    // A tiny positive floor, so that values that are all zero or negative do not lead to a
    // division by zero below.
    double top = std::numeric_limits<double>::epsilon();
    for (const Point& p : *points) top = std::fmax(top, p.value);
    // The base line from 12 to 408 is shared out evenly. Four bars get slots of 99 and a width of
    // 54.45; three get slots of 132, where 72.6 is capped at 56, and an inset of 38 puts the first
    // bar at x = 50.
    const double slot = 396.0 / static_cast<double>(points->size());
    const double width = std::fmin(0.55 * slot, 56.0);
    const double inset = (slot - width) / 2;

    std::string out = chart_svg_start();
    axis_line(out, "12", "194", "408", "194");
    for (std::size_t i = 0; i < points->size(); ++i) {
        const Point& p = (*points)[i];
        // The largest value takes the full 176 units and ends at y = 18, which leaves room above
        // it for its number at y = 13.
        double height = p.value / top * 176;
        if (!(height > 0)) height = 0;  // a negative value stands on the base line, like a zero
        const double x = 12 + static_cast<double>(i) * slot + inset;
        const double y = 194 - height;
        const double centre = x + width / 2;
        std::string value_text = chart_number(p.value);
        if (unit) {
            value_text += ' ';
            value_text += *unit;
        }
        El(out, "rect")
            .tenth("x", x)
            .tenth("y", y)
            .tenth("width", width)
            .tenth("height", height)
            .a("rx", "6")
            .a("fill", kNuit)
            .empty();
        El(out, "text")
            .tenth("x", centre)
            .tenth("y", y - 5)
            .a("text-anchor", "middle")
            .a("font-size", "12")
            .a("fill", kInk)
            .content(escape_chart_text(value_text));
        El(out, "text")
            .tenth("x", centre)
            .tenth("y", 210)
            .a("text-anchor", "middle")
            .a("font-size", "12")
            .a("fill", kInk)
            .a("opacity", "0.65")
            .content(escape_chart_text(p.label));
    }
    return chart_svg_end(std::move(out));
}

struct LinePoint {
    double x, y;
};

std::optional<std::string> line_chart(const json::Value& spec) {
    auto points = read_points(spec, "x", "y", Labels::TextOrNumber);
    // At least two points are needed, since the step divides by their number less one.
    if (!points || points->size() < 2) return std::nullopt;
    double low = points->front().value, high = low;
    for (const Point& p : *points) {
        low = std::fmin(low, p.value);
        high = std::fmax(high, p.value);
    }
    // When all values are equal the range would be 0; 1 avoids the division by zero and puts the
    // points on the base line.
    const double range = low < high ? high - low : 1;
    const double step = 370.0 / static_cast<double>(points->size() - 1);
    auto line_point = [&](std::size_t i, double v) {
        // The lowest value lies at y = 194 and the highest at 14. For the values 2, 4 and 6 the
        // step is 185, and the middle point lands at x = 34 + 185 = 219, y = 194 - 180 * 2 / 4 =
        // 104.
        return LinePoint{34 + static_cast<double>(i) * step, 194 - (194 - 14) * (v - low) / range};
    };

    std::string out = chart_svg_start();
    axis_line(out, "34", "194", "404", "194");
    axis_line(out, "34", "14", "34", "194");
    // Only the two extremes are written on the axis. The highest stands at 18, a little below the
    // end of the axis at 14.
    for (auto [y, v] : {std::pair<std::string_view, double>{"18", high}, {"194", low}}) {
        El(out, "text")
            .a("x", "34")
            .a("y", y)
            .a("text-anchor", "end")
            .a("font-size", "11")
            .a("fill", kInk)
            .a("opacity", "0.65")
            .a("dx", "-4")
            .content(escape_chart_text(chart_number(v)));
    }
    // For the values 2, 4 and 6 this becomes "34.0,194.0 219.0,104.0 404.0,14.0".
    std::string pairs;
    for (std::size_t i = 0; i < points->size(); ++i) {
        const LinePoint at = line_point(i, (*points)[i].value);
        if (i > 0) pairs += ' ';
        append_tenths(pairs, at.x);
        pairs += ',';
        append_tenths(pairs, at.y);
    }
    El(out, "polyline")
        .a("points", pairs)
        .a("fill", "none")
        .a("stroke", kNuit)
        .a("stroke-width", "2.5")
        .a("stroke-linejoin", "round")
        .empty();
    // A second pass after the polyline, because SVG paints in document order and the dots must lie
    // over the line.
    for (std::size_t i = 0; i < points->size(); ++i) {
        const LinePoint at = line_point(i, (*points)[i].value);
        El(out, "circle")
            .tenth("cx", at.x)
            .tenth("cy", at.y)
            .a("r", "3.5")
            .a("fill", kGold)
            .a("stroke", kNuit)
            .a("stroke-width", "1.5")
            .empty();
        El(out, "text")
            .tenth("x", at.x)
            .a("y", "210")
            .a("text-anchor", "middle")
            .a("font-size", "11")
            .a("fill", kInk)
            .a("opacity", "0.65")
            .content(escape_chart_text((*points)[i].label));
    }
    return chart_svg_end(std::move(out));
}

// A pie has no room for a negative share: such a slice holds nothing.
double pie_share(double v) { return v > 0 ? v : 0.0; }

std::optional<std::string> pie_chart(const json::Value& spec) {
    auto slices = read_slices(spec);
    if (!slices || slices->empty()) return std::nullopt;
    double total = -0.0;
    for (const Point& s : *slices) total += pie_share(s.value);
    // Without a positive share there is no pie to draw, and the divisions by total below would
    // fail.
    if (!(total > 0)) return std::nullopt;

    constexpr double cx = 118, cy = 110, r = 88;
    std::string out = chart_svg_start();
    // Starts at twelve o'clock. SVG's y axis points down, so growing angles run clockwise.
    double a = -std::numbers::pi / 2;
    for (std::size_t i = 0; i < slices->size(); ++i) {
        const Point& s = (*slices)[i];
        const double v = pie_share(s.value);
        // For the values 1 and 3 the first sweep is a quarter turn, from "118.0 22.0" to "206.0
        // 110.0". The second is three quarters, more than half a turn, so it sets the large-arc
        // flag, and it ends back at the top.
        const double sweep = v / total * (2 * std::numbers::pi);
        const double b = a + sweep;
        // A colour from the data lands in an attribute, hence escape_html. The fallback goes by
        // position, so slices with their own colour, or with no share, still use up a palette
        // entry.
        const std::string color = s.color ? escape_html(*s.color) : std::string(kPiePalette[i % 6]);
        const bool large = sweep > std::numbers::pi;
        const std::string start = tenths(cx + r * std::cos(a)) + ' ' + tenths(cy + r * std::sin(a));
        const std::string end = tenths(cx + r * std::cos(b)) + ' ' + tenths(cy + r * std::sin(b));
        // The rounded texts are compared because they are what the path would hold. With 99999
        // against 1, the big slice ends within 0.01 of its start and is drawn as a circle. The
        // tiny one also has equal ends, but it is not large and stays a path.
        if (v > 0 && large && start == end) {
            // The slice goes all the way round: an arc back onto its own start would draw nothing.
            El(out, "circle")
                .num("cx", cx)
                .num("cy", cy)
                .num("r", r)
                .a("fill", color)
                .a("stroke", "var(--card, #fff)")
                .a("stroke-width", "1.5")
                .empty();
        } else if (v > 0) {
            std::string d = "M 118 110 L " + start + " A 88 88 0 " + (large ? "1" : "0") + " 1 " + end + " Z";
            El(out, "path").a("d", d).a("fill", color).a("stroke", "var(--card, #fff)").a("stroke-width", "1.5").empty();
        }
        // Each slice has a legend row, 24 units below the previous one, even when its share is 0
        // and nothing is drawn for it.
        const double row = 30 + 24 * static_cast<double>(i);
        // Each percentage is rounded by itself, so the legend need not add up to 100: three equal
        // slices read 33% each.
        const double percent = std::round(v / total * 100);
        El(out, "rect")
            .a("x", "232")
            .num("y", row - 10)
            .a("width", "12")
            .a("height", "12")
            .a("rx", "3")
            .a("fill", color)
            .empty();
        El(out, "text")
            .a("x", "252")
            .num("y", row)
            .a("font-size", "12")
            .a("fill", kInk)
            .content(escape_chart_text(s.label) + " — " + format_number(percent) + "%");
        // The next slice starts where this one ends; one without a share has a sweep of 0 and
        // leaves the angle as it was.
        a = b;
    }
    return chart_svg_end(std::move(out));
}

}  // namespace

std::optional<std::string> render_chart(const json::Value& spec) {
    const auto kind = prop_str(spec, "kind");
    // A missing kind and an unknown one end alike, with nothing to show.
    if (!kind) return std::nullopt;
    if (*kind == "bar") return bar_chart(spec);
    if (*kind == "line") return line_chart(spec);
    if (*kind == "pie") return pie_chart(spec);
    return std::nullopt;
}

}  // namespace vorla
