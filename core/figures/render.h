#pragma once

// The figure renderer: named primitives drawn from JSON props as one SVG element, with the
// markup builders and number conversions that every primitive shares.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/numbers.h"  // max_repeats
#include "core/json/value.h"

namespace vorla {

// SVG markup of the named primitive (exact, case-sensitive name), or nothing for an unknown name.
std::optional<std::string> render_primitive(std::string_view name, const json::Value& props);

// Markup builders. An element text grows from "<name" one attribute at a time and is finished by
// one of the closing builders; elements are never self-closed.
std::string open_element(std::string_view name);
// Writes the value unchanged: only literals and texts built from numbers go through here.
std::string& attr(std::string& element, std::string_view name, std::string_view value);
std::string& num_attr(std::string& element, std::string_view name, double value);
std::string& escaped_attr(std::string& element, std::string_view name, std::string_view value);
std::string closing_tag(std::string_view element);
std::string& close_empty(std::string& element);
std::string& close_with_text(std::string& element, std::string_view content);
// The content is written as given: the caller has escaped its plain pieces.
std::string& close_with_markup(std::string& element, std::string_view markup);
// The root start tag of every figure.
std::string svg_root(std::string_view label, std::string_view view_box, std::string_view width);
std::string escape_html(std::string_view text);

// An element under construction, for writing one element per statement.
class Tag {
public:
    explicit Tag(std::string_view name) : text_(open_element(name)) {}
    Tag& a(std::string_view name, std::string_view value) {
        attr(text_, name, value);
        return *this;
    }
    Tag& n(std::string_view name, double value) {
        num_attr(text_, name, value);
        return *this;
    }
    Tag& esc(std::string_view name, std::string_view value) {
        escaped_attr(text_, name, value);
        return *this;
    }
    std::string empty() { return std::move(close_empty(text_)); }
    std::string text(std::string_view content) { return std::move(close_with_text(text_, content)); }
    std::string markup(std::string_view content) { return std::move(close_with_markup(text_, content)); }
    // The start tag of a group with attributes; its children and "</g>" follow.
    std::string open() { return std::move(text_ += '>'); }

private:
    std::string text_;
};

// The horizontal axis of the number line and the timeline at height y, from x = 18 to an arrow
// head whose tip stands `tip` to the right of width - 24; `head` is the head's path template with
// the tip's two places ("M {} {} l -6 -4 l 0 8 z").
std::string arrow_axis(double width, double y, std::string_view stroke_width, double tip, std::string_view head);

// A template with "{}" places filled in order; the numbers form writes each with format_number.
std::string fill_template(std::string_view tmpl, std::initializer_list<std::string_view> args);
std::string fill_numbers(std::string_view tmpl, std::initializer_list<double> numbers);

// Props.
const json::Array* prop_array(const json::Value& props, std::string_view key);
std::vector<std::string_view> array_strings(const json::Array* items);

// Number texts: the minus sign U+2212 for "-", and a decimal comma as well.
std::string format_number_minus(double x);
std::string format_number_fr(double x);

// Float props made whole: truncated toward zero and saturated. A whole count turns NaN and
// values at or below zero into 0; a whole number keeps its sign (NaN gives 0).
std::int64_t whole_count(double x);
std::int64_t whole_number(double x);

// How many times a loop over n runs: n clamped to 0 … max_repeats.
std::int64_t capped(std::int64_t n);
// How many items of a list a figure draws: at most max_repeats, none without a list.
std::size_t capped_size(std::size_t n);
std::size_t capped_items(const json::Array* items);

// Colours and tints shared by the figures.
namespace palette {
inline constexpr std::string_view ink = "currentColor";
inline constexpr std::string_view card = "var(--card)";
inline constexpr std::string_view none = "none";
inline constexpr std::string_view transparent = "transparent";
inline constexpr std::string_view nuit = "#1D3A57";
inline constexpr std::string_view gold = "#E8C87A";
inline constexpr std::string_view teal = "#0E9F8E";
inline constexpr std::string_view brick = "#C46B6B";
inline constexpr std::string_view ochre = "#C89B3C";
inline constexpr std::string_view sun = "#F5B342";
inline constexpr std::string_view leaf = "#4A9D5C";
inline constexpr std::string_view slate = "#4A6D9B";
inline constexpr std::string_view clay = "#D97757";
inline constexpr std::string_view violet = "#6c5ce7";
inline constexpr std::string_view white = "#FFFFFF";
inline constexpr std::string_view nuit_05 = "rgba(29,58,87,0.05)";
inline constexpr std::string_view nuit_06 = "rgba(29,58,87,0.06)";
inline constexpr std::string_view nuit_08 = "rgba(29,58,87,0.08)";
inline constexpr std::string_view nuit_10 = "rgba(29,58,87,0.10)";
inline constexpr std::string_view nuit_15 = "rgba(29,58,87,0.15)";
inline constexpr std::string_view nuit_18 = "rgba(29,58,87,0.18)";
inline constexpr std::string_view nuit_22 = "rgba(29,58,87,0.22)";
inline constexpr std::string_view nuit_25 = "rgba(29,58,87,0.25)";
inline constexpr std::string_view nuit_30 = "rgba(29,58,87,0.3)";
inline constexpr std::string_view gold_20 = "rgba(232,200,122,0.20)";
inline constexpr std::string_view gold_22 = "rgba(232,200,122,0.22)";
inline constexpr std::string_view slate_10 = "rgba(74,109,155,0.10)";
inline constexpr std::string_view ochre_16 = "rgba(200,155,60,0.16)";
}  // namespace palette

// The look of a text label. Every label has a font size; an empty field leaves its attribute out.
struct TextStyle {
    bool central = false;  // dominant-baseline: central
    std::string_view fill = palette::ink;
    double size = 0;
    std::string_view font_style = {};
    std::string_view weight = {};
    std::string_view opacity = {};
    std::string_view anchor = "middle";
};
// A text element at (x, y), centred there unless the style anchors it otherwise; finished by
// text() or markup().
Tag text_label(const TextStyle& style, double x, double y);

// The primitives, one per name of the dispatcher.
std::string draw_fraction_disc(const json::Value& props);
std::string draw_polygon(const json::Value& props);
std::string draw_angle(const json::Value& props);
std::string draw_measured_shape(const json::Value& props);
std::string draw_squared_grid(const json::Value& props);
std::string draw_solid(const json::Value& props);
std::string draw_pattern_strip(const json::Value& props);
std::string draw_column_operation(const json::Value& props);
std::string draw_token_groups(const json::Value& props);
std::string draw_clock(const json::Value& props);
std::string draw_compass(const json::Value& props);
std::string draw_balance(const json::Value& props);
std::string draw_thermometer(const json::Value& props);
std::string draw_unit_ladder(const json::Value& props);
std::string draw_number_line(const json::Value& props);
std::string draw_timeline(const json::Value& props);
std::string draw_solar_system(const json::Value& props);
std::string draw_water_cycle(const json::Value& props);
std::string draw_world_map(const json::Value& props);
std::string draw_french_map(const json::Value& props);
std::string draw_picture_cards(const json::Value& props);
std::string draw_sound_card(const json::Value& props);
std::string draw_sentence_parts(const json::Value& props);
std::string draw_conjugation_card(const json::Value& props);
std::string draw_flow_chain(const json::Value& props);

}  // namespace vorla
