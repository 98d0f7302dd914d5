/*
 * Judges a typed answer against the expected text and builds the two ways of answering, a
 * one-field form and a row of choice buttons. Neither builder keeps state: the text, flags and
 * callbacks arrive in the props, and what the pupil does leaves through the callbacks. Submitting
 * passes no text, so the caller relies on what on_input reported before.
 */
#include "web/screens/answer.h"

#include <cstddef>
#include <utility>

namespace vorla {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The place of the point in an optional minus, digits, a point and digits; npos otherwise.
std::size_t decimal_point_of(std::string_view text) {
    // For "-0.25", first is 1, the point is found at 2, the fraction starts at 3 and the scan ends
    // at 5, the size, so 2 is returned.
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t first = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    // Needs a digit before the point: ".5", "-.5" and the whole number "75" give npos.
    if (i == first || i == text.size() || text[i] != '.') return std::string_view::npos;
    const std::size_t point = i++;
    const std::size_t fraction = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    // Refuses "7." and anything after the fraction, as in "7.5.1".
    if (i == fraction || i != text.size()) return std::string_view::npos;
    return point;
}

}  // namespace

bool same_answer(std::string_view given, std::string_view expected) {
    if (given == expected) return true;
    const std::size_t point = decimal_point_of(expected);
    // Equal sizes keep given[point] in range; they also mean that "7,50" does not match "7.5".
    if (point == std::string_view::npos || given.size() != expected.size()) return false;
    // For "7,5" against "7.5" the point is 1: "7" and "5" match around the comma. Only the
    // expected text may hold the point, so "7.5" does not match an expected "7,5".
    return given.substr(0, point) == expected.substr(0, point) && given[point] == ',' &&
           given.substr(point + 1) == expected.substr(point + 1);
}

framework::Node AnswerForm(const AnswerFormProps& props) {
    using namespace framework;
    Attrs button_attrs{.cls = "rounded-md bg-nuit px-5 py-2 font-semibold text-white hover:bg-nuit-survol "
                              "disabled:opacity-50",
                       .attrs = {{"type", "submit"}}};
    // In HTML the mere presence of this attribute disables the button, whatever its value, so it
    // is added only when needed. The field itself stays editable.
    if (props.disabled) button_attrs.attrs.emplace_back("disabled", "");
    auto on_input = props.on_input;
    auto on_submit = props.on_submit;
    return form({.cls = "mt-8 flex justify-center gap-2", .on_submit = [on_submit](const FormValues&) { on_submit(); }},
                input({.cls = "w-48 rounded-md border bg-background px-4 py-2 text-center text-lg tabular-nums",
                       .attrs = {{"type", "text"},
                                 {"aria-label", "Votre réponse"},
                                 {"inputmode", "numeric"},
                                 {"autocomplete", "off"},
                                 {"autofocus", ""},
                                 {"value", props.value}},
                       .on_input = [on_input](const std::string& v) { on_input(v); }}),
                button(std::move(button_attrs), "Valider"));
}

framework::Node ChoiceButtons(const ChoiceButtonsProps& props) {
    using namespace framework;
    std::vector<Node> buttons;
    buttons.reserve(props.choices.size());
    for (const std::string& choice : props.choices) {
        std::string cls = "min-h-12 min-w-16 whitespace-normal rounded-md border px-4 py-2 text-center text-lg "
                          "hover:bg-muted/40";
        // An unset `right` equals no choice, so before an answer nothing stands out, and the
        // second test keeps everything unfaded too.
        if (props.right == choice) cls += " bg-or/30";
        else if (props.dim_others && props.right) cls += " opacity-40";
        // The handler owns its copy of the choice, since it runs long after this loop.
        buttons.push_back(button({.cls = std::move(cls),
                                  .attrs = {{"type", "button"}},
                                  .on_click = [on_choose = props.on_choose, choice] { on_choose(choice); }},
                                 choice));
    }
    return element("div", {.cls = "mt-8 flex flex-wrap justify-center gap-3"}, std::move(buttons));
}

}  // namespace vorla
