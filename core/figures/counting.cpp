// Pattern strip, written column operation and token groups.

#include <algorithm>

#include "core/engine/numbers.h"
#include "core/engine/texts.h"
#include "core/figures/render.h"
#include "core/json/props.h"

namespace vorla {

namespace {

using palette::ink;

}  // namespace

// Lays the items out in slots of 46 units, a 38-wide box and a gap of 8, starting at x = 4. Three
// items give a width of 146 with boxes at 4, 50 and 96; no items give an empty strip 8 wide. An
// unknownAt beyond the last index matches no box, so nothing is highlighted.
std::string draw_pattern_strip(const json::Value& props) {
    std::vector<std::string_view> items = array_strings(prop_array(props, "items"));
    std::optional<double> unknown_at = prop_f64(props, "unknownAt");
    std::int64_t asked = unknown_at ? whole_count(*unknown_at) : -1;
    double width = 46 * static_cast<double>(items.size()) + 8;

    std::string out = svg_root("Suite \u00e0 continuer", fill_numbers("0 0 {} 60", {width}), format_number(width));
    for (std::size_t i = 0; i < items.size(); ++i) {
        bool is_asked = unknown_at && static_cast<std::int64_t>(i) == asked;
        double left = 4 + 46 * static_cast<double>(i);
        Tag box("rect");
        box.a("fill", is_asked ? palette::gold : palette::transparent)
            .a("fill-opacity", is_asked ? "0.25" : "1")
            .a("height", "44")
            .a("rx", "10")
            .a("stroke", is_asked ? palette::gold : ink);
        if (is_asked) box.a("stroke-dasharray", "5 4");
        box.a("stroke-width", is_asked ? "2.5" : "1.5").n("width", 38).n("x", left).a("y", "8");
        out += "<g>";
        out += box.empty();
        // left + 19 is the middle of the 38-wide box. The text size follows the item's own length,
        // even when a question mark is shown in its place.
        out +=
            text_label(
                {.central = true, .size = char_count(items[i]) < 3 ? 24.0 : 18.0, .weight = is_asked ? "700" : "400"},
                left + 19, 31)
                .text(is_asked ? std::string_view("?") : items[i]);
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

namespace {

// One text per digit, the minus sign included, right-aligned on columns `step` wide.
std::string digit_row(std::string_view digits, double right, double step, double y) {
    std::string out;
    std::size_t count = digits.size();
    for (std::size_t k = 0; k < count; ++k) {
        // p is the place counted from the right, 0 for the units. With three columns, right is 146
        // and step 30: the units digit sits at 146 - 12 - 15 = 119, the tens at 89, the hundreds
        // at 59. A shorter number thus lines up under a longer one without padding.
        double p = static_cast<double>(count - 1 - k);
        out += text_label({.size = 26}, ((right - 12) - p * step) - 0.5 * step, y).text(digits.substr(k, 1));
    }
    return out;
}

// Columns (units first) that receive a carry mark in the addition of a and b, both >= 0.
std::vector<std::size_t> carry_columns(std::string_view a, std::string_view b, std::size_t columns) {
    std::vector<std::size_t> marked;
    DigitCursor da(a);
    DigitCursor db(b);
    int carry = 0;
    for (std::size_t k = 0; k < columns; ++k) {
        // The shorter number runs out first and then counts as 0. The sum is at most 9 + 9 + 1 =
        // 19, so a carry of 1 is enough. For 478 + 65: 13 marks column 1, 7 + 6 + 1 = 14 marks
        // column 2, and 4 + 0 + 1 = 5 marks nothing.
        int s = next_digit(da).value_or(0) + next_digit(db).value_or(0) + carry;
        carry = s >= 10 ? 1 : 0;
        // A carry out of the leftmost column has no column to sit on and is dropped: 95 + 7 marks
        // column 2 only if a three-digit result has widened the layout.
        if (carry == 1 && k + 1 < columns) marked.push_back(k + 1);
    }
    return marked;
}

}  // namespace

// Writes a over b, aligned on the right. The result is drawn as given, not computed, and the
// operator is plain text except that a plus allows carries.
std::string draw_column_operation(const json::Value& props) {
    std::int64_t a = whole_number(prop_f64(props, "a").value_or(0));
    std::int64_t b = whole_number(prop_f64(props, "b").value_or(0));
    std::string_view op = prop_str(props, "operator").value_or("+");
    std::optional<double> result_prop = prop_f64(props, "result");
    bool carries = prop_bool(props, "carries").value_or(false);

    std::string a_text = format_int(a);
    std::string b_text = format_int(b);
    std::optional<std::string> result_text;
    if (result_prop) result_text = format_int(whole_number(*result_prop));
    std::size_t columns = std::max(a_text.size(), b_text.size());
    if (result_text) columns = std::max(columns, result_text->size());
    // For 478 + 65 = 543, three columns give 146: 12 at the right, 90 of digits and 44 at the left
    // for the operator. A minus sign takes a column too, as the count comes from the texts.
    double wd = 30 * static_cast<double>(columns) + 56;
    auto column_edge = [&](double k) { return (-12 + wd) + (-30 * k); };

    std::string out = svg_root(a_text + " " + std::string(op) + " " + b_text + " pos\u00e9e en colonnes",
                               fill_numbers("0 0 {} 130", {wd}), format_number(wd));
    for (std::size_t k = 0; k < columns; ++k) {
        double x = column_edge(static_cast<double>(k));
        out += Tag("line")
                   .a("stroke", ink)
                   .a("stroke-opacity", "0.18")
                   .a("stroke-width", "1")
                   .n("x1", x)
                   .n("x2", x)
                   .a("y1", "6")
                   .a("y2", "120")
                   .empty();
    }
    // A minus sign is no digit: the carry rule has nothing to say about negative operands.
    if (carries && op == "+" && a >= 0 && b >= 0) {
        for (std::size_t k : carry_columns(a_text, b_text, columns)) {
            out += text_label({.fill = palette::brick, .size = 15, .weight = "700"},
                              -9 + (-15 + column_edge(static_cast<double>(k))), 22)
                       .text("1");
        }
    }
    out += digit_row(a_text, wd, 30, 52);
    out += text_label({.size = 24, .anchor = {}}, 8, 84).text(op);
    out += digit_row(b_text, wd, 30, 84);
    out += Tag("line").a("stroke", ink).a("stroke-width", "2").a("x1", "6").n("x2", wd - 6).a("y1", "94").a("y2", "94").empty();
    if (result_text) {
        out += digit_row(*result_text, wd, 30, 120);
    } else {
        // One 22-wide box is centred in each column: with three columns the units box runs from
        // 108 to 130, between the edges 104 and 134.
        for (std::size_t k = 0; k < columns; ++k) {
            out += Tag("rect")
                       .a("fill", palette::gold)
                       .a("fill-opacity", "0.18")
                       .a("height", "24")
                       .a("rx", "4")
                       .a("stroke", palette::gold)
                       .a("stroke-dasharray", "4 3")
                       .a("stroke-width", "1.5")
                       .n("width", 22)
                       .n("x", 4 + column_edge(1 + static_cast<double>(k)))
                       .a("y", "100")
                       .empty();
        }
    }
    out += "</svg>";
    return out;
}

namespace {

// Exact integer arithmetic for token numbers: products and sums of 64-bit content values fit.
using Wide = __int128;

// x and y are the token's centre. An absent token gives the gold disc; a present one is written as
// text, even if empty. The cross is added last so that it lies on top.
std::string draw_token(double x, double y, std::optional<std::string_view> token, bool crossed) {
    std::string out = "<g>";
    if (token) {
        out += text_label({.central = true, .fill = {}, .size = 22}, x, y).text(*token);
    } else {
        out += Tag("circle")
                   .n("cx", x)
                   .n("cy", y)
                   .a("fill", palette::gold)
                   .a("r", "11")
                   .a("stroke", ink)
                   .a("stroke-width", "1.5")
                   .empty();
    }
    if (crossed) {
        out += Tag("path")
                   .a("d", fill_numbers("M {} {} L {} {} M {} {} L {} {}",
                                        {x - 10, y - 10, x + 10, y + 10, x + 10, y - 10, x - 10, y + 10}))
                   .a("stroke", palette::brick)
                   .a("stroke-linecap", "round")
                   .a("stroke-width", "2.5")
                   .empty();
    }
    out += "</g>";
    return out;
}

// Returns the frame unfinished: the caller still chains stroke, position and width and ends with
// empty() in the same expression, while the returned temporary is alive.
Tag group_frame(std::string_view height, std::string_view rx) {
    Tag frame("rect");
    frame.a("fill", palette::teal).a("fill-opacity", "0.08").a("height", height).a("rx", rx);
    return frame;
}

}  // namespace

// Draws a rows by cols array when groups yields no sizes. Otherwise it draws one line of framed
// groups, where rows, cols and boxed play no part. In both layouts the crossed tokens are the last
// ones in reading order.
std::string draw_token_groups(const json::Value& props) {
    std::int64_t rows = whole_number(prop_f64(props, "rows").value_or(1));
    std::int64_t cols = whole_number(prop_f64(props, "cols").value_or(1));
    std::vector<std::int64_t> sizes;
    {
        ArrayCursor cursor(prop(props, "groups"));
        while (auto n = next_i64_item(cursor)) sizes.push_back(*n);
    }
    std::optional<std::string_view> token = prop_str(props, "token");
    bool boxed = prop_bool(props, "boxed").value_or(false);
    Wide crossed = whole_number(prop_f64(props, "crossed").value_or(0));
    // Tokens drawn in all; the rows and groups may ask for far more.
    std::int64_t budget = max_repeats;

    std::string out;
    if (sizes.empty()) {
        double p = 32 * static_cast<double>(cols);
        double width = p + 20;
        double height = 32 * static_cast<double>(rows) + 16;
        out = svg_root(format_int(rows) + " rang\u00e9es de " + format_int(cols),
                       fill_numbers("0 0 {} {}", {width, height}), format_number(width));
        // Index of the first crossed token, counted row by row. 3 rows of 5 with 4 crossed give
        // 11, so row 2 is crossed from i = 1 on. Zero crossed gives 15, which no index reaches;
        // more crossed than tokens gives a negative index and crosses them all.
        Wide first_crossed = Wide(cols) * rows - crossed;
        std::int64_t shown_cols = capped(cols);
        std::int64_t shown_rows = capped(rows);
        // Without columns a row spends no budget, so that case is let through to keep its rows and
        // frames; shown_rows still ends the loop.
        for (std::int64_t r = 0; r < shown_rows && (shown_cols == 0 || budget > 0); ++r) {
            out += "<g>";
            if (boxed) {
                out += group_frame("30", "10")
                           .a("stroke", palette::teal)
                           .a("stroke-width", "1.5")
                           .n("width", p + 4)
                           .a("x", "4")
                           .n("y", 9 + 32 * static_cast<double>(r))
                           .empty();
            }
            std::int64_t shown = std::min(shown_cols, budget);
            for (std::int64_t i = 0; i < shown; ++i) {
                out += draw_token((32 * static_cast<double>(i) + 10) + 16, (32 * static_cast<double>(r) + 8) + 16,
                                  token, Wide(r) * cols + i >= first_crossed);
            }
            budget -= shown;
            out += "</g>";
        }
    } else {
        Wide total = 0;
        double width = 0;
        std::string list;
        for (std::int64_t n : sizes) {
            total += n;
            width += (32 * static_cast<double>(n) + 10) + 20;
            if (!list.empty()) list += " et ";
            list += format_int(n);
        }
        width += 8;
        out = svg_root("Groupes de " + list, fill_numbers("0 0 {} 62", {width}), format_number(width));
        Wide first_crossed = total - crossed;
        Wide before = 0;
        double left = 6;
        for (std::int64_t n : sizes) {
            double frame_width = 32 * static_cast<double>(n) + 10;
            out += "<g>";
            out += group_frame("46", "12")
                       .a("stroke", palette::teal)
                       .a("stroke-width", "1.5")
                       .n("width", frame_width)
                       .n("x", left)
                       .a("y", "8")
                       .empty();
            // Once the budget is spent, shown is 0 and later groups become bare frames, still at
            // full width.
            std::int64_t shown = std::min(capped(n), budget);
            for (std::int64_t j = 0; j < shown; ++j)
                out += draw_token(32 * static_cast<double>(j) + (left + 5) + 16, 31, token, before + j >= first_crossed);
            budget -= shown;
            // Advances by the real size, not by shown, so that indices stay comparable with
            // first_crossed. Groups of 3 and 4 with 2 crossed: first_crossed is 5 and before is 3,
            // so j = 2 and j = 3 are crossed.
            before += n;
            out += "</g>";
            left += frame_width + 20;
        }
    }
    out += "</svg>";
    return out;
}

}  // namespace vorla
