// Language and sequencing cards: picture cards, sound card, sentence parts, conjugation card and
// flow chain.

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/engine/numbers.h"
#include "core/engine/texts.h"
#include "core/figures/render.h"
#include "core/json/props.h"

namespace vorla {

namespace {

using palette::ink;

// Plain text, a highlighted tspan, plain text: the content of one text element.
std::string highlighted(std::string_view before, std::string tspan, std::string_view after) {
    // The plain parts are escaped here, but the tspan goes in as it stands, so it must already be
    // finished markup.
    std::string markup = escape_html(before);
    markup += tspan;
    markup += escape_html(after);
    return markup;
}

// Texts of one member of the array's objects, as the accessible labels list them.
std::string joined(std::optional<std::string_view> (*next)(ArrayCursor&), const json::Array* items,
                   std::size_t count, std::string_view separator) {
    std::string out;
    if (!items) return out;
    // Built from a typed null, then pointed at the array by hand, since callers hold the array and
    // not the JSON value around it.
    ArrayCursor cursor(static_cast<const json::Value*>(nullptr));
    cursor.items = items;
    bool first = true;
    while (cursor.pos < count) {
        std::optional<std::string_view> text = next(cursor);
        // A reader that passes over items can stop beyond count; its text is then dropped, so the
        // label does not name an item left out of the drawing.
        if (!text || cursor.pos > count) break;
        if (!first) out += separator;
        out += *text;
        first = false;
    }
    return out;
}

// A missing member reads as an empty text, so an incomplete item is still drawn with its place
// kept.
std::string_view member(const json::Value& item, std::string_view key) { return prop_str(item, key).value_or(""); }

// One member of each of the first n items wrapped to the characters that fit a box this wide
// (char_width per character, at least `minimum`).
struct WrappedLabels {
    std::vector<std::vector<std::string>> lines;
    std::size_t most = 0;  // the largest number of lines of an item
};

WrappedLabels wrap_members(const json::Array* items, std::size_t n, std::string_view key, double width,
                           double char_width, std::int64_t minimum) {
    // Four picture cards are 92.5 wide; at 5.72 per character that makes 16.17, so 16 characters.
    // The minimum keeps very narrow boxes from wrapping at almost every letter, at the price of
    // lines that may be wider than the box.
    auto length = static_cast<std::size_t>(std::max(whole_count(std::floor(width / char_width)), minimum));
    WrappedLabels out;
    out.lines.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The array is dereferenced without a test, so n must be 0 when items is null.
        out.lines[i] = wrap_words(member((*items)[i], key), length);
        out.most = std::max(out.most, out.lines[i].size());
    }
    return out;
}

std::string height_view_box(double height) { return fill_numbers("0 0 420 {}", {height}); }

}  // namespace

std::string draw_picture_cards(const json::Value& props) {
    const json::Array* cards = prop_array(props, "cards");
    std::size_t n = capped_items(cards);
    // Counting at least one card avoids a division by zero when there are none; the loops still
    // run on n.
    double m = n ? static_cast<double>(n) : 1;
    // The width left once the m + 1 gaps of 10 are taken off, shared equally: three cards get (420
    // - 40) / 3, about 126.67.
    double cw = ((1 + m) * -10 + 420) / m;
    WrappedLabels wrapped = wrap_members(cards, n, "note", cw, 11 * 0.52, 8);
    const auto& notes = wrapped.lines;
    // The card with the most note lines sets the height of all of them. With two lines h is 124:
    // the frame runs from 6 to 118 and the last baseline is at 106.
    double h = 96 + 14 * static_cast<double>(wrapped.most);

    std::string out = svg_root(joined(next_title_prop, cards, n, ", "), height_view_box(h), "420");
    for (std::size_t i = 0; i < n; ++i) {
        const json::Value& card = (*cards)[i];
        double x = static_cast<double>(i) * (cw + 10) + 10;
        double cx = cw * 0.5 + x;
        out += "<g>";
        out += Tag("rect")
                   .a("fill", palette::nuit_05)
                   .n("height", h - 12)
                   .a("rx", "12")
                   .a("stroke", palette::nuit_18)
                   .a("stroke-width", "1")
                   .n("width", cw)
                   .n("x", x)
                   .a("y", "6")
                   .empty();
        out += text_label({.fill = {}, .size = 34}, cx, 52).text(member(card, "emoji"));
        out += text_label({.size = 14, .weight = "700"}, cx, 76).text(member(card, "title"));
        for (std::size_t k = 0; k < notes[i].size(); ++k) {
            out += text_label({.size = 11, .opacity = "0.75"}, cx, static_cast<double>(k) * 14 + 92).text(notes[i][k]);
        }
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

std::string draw_sound_card(const json::Value& props) {
    std::string_view sound = prop_str(props, "sound").value_or("");
    std::vector<std::string_view> spellings = array_strings(prop_array(props, "spellings"));
    const json::Array* words = prop_array(props, "words");
    std::size_t n = capped_items(words);
    // Without words the divisor is 1, and the shorter view box chosen below leaves out their band.
    double column = 420 / (n ? static_cast<double>(n) : 1);

    std::string written = "s'\u00e9crit ";
    for (std::size_t i = 0; i < spellings.size(); ++i) {
        // The dot goes between spellings, not after the last: "o" and "au" give "s'écrit o · au".
        if (i > 0) written += " \u00b7 ";
        written += spellings[i];
    }
    std::string out = svg_root("Le son " + std::string(sound) + " et les lettres qui l'\u00e9crivent",
                               n ? "0 0 420 200" : "0 0 420 120", "420");
    // The pill is centred on 210, the middle of the drawing (144 + 132 / 2), and its corner radius
    // is half its height, which rounds the ends fully.
    out += Tag("rect").a("fill", palette::nuit_08).a("height", "54").a("rx", "27").a("width", "132").n("x", 144).a("y", "10").empty();
    out += text_label({.size = 30, .weight = "700"}, 210, 48).text(sound);
    out += text_label({.size = 15, .opacity = "0.75"}, 210, 86).text(written);
    for (std::size_t i = 0; i < n; ++i) {
        const json::Value& item = (*words)[i];
        // The middle of the word's column: three words have columns of 140 and centres at 70, 210
        // and 350.
        double xc = (static_cast<double>(i) + 0.5) * column;
        std::string_view word = member(item, "word");
        std::string_view spelling = member(item, "spelling");
        // Found ignoring case; the cut takes whole characters of the word around the match.
        LowerText low(word);
        // The spelling is lowered by the same mapping as the word, so the two can be compared byte
        // for byte.
        std::string needle = LowerText(spelling).text();
        std::size_t p = low.text().find(needle);
        std::string_view before = word;
        std::string_view after;
        if (p != std::string::npos) {
            // Positions in the lower case are mapped back before cutting, since lengths can
            // differ. For "autour" and "ou" the match is at 3, which leaves "aut" before and "r"
            // after.
            before = word.substr(0, low.start_of(p));
            after = word.substr(low.end_of(p + needle.size()));
        }
        out += "<g>";
        out += text_label({.fill = {}, .size = 34}, xc, 148).text(member(item, "emoji"));
        out += text_label({.size = 17, .weight = "600"}, xc, 180)
                   .markup(highlighted(before, Tag("tspan").a("fill", palette::ochre).text(spelling), after));
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

// Works in two passes: boxes are first laid out from the left and broken into rows, then each row
// is centred once its right edge is known. Nothing is drawn before that, because x changes in the
// second pass.
std::string draw_sentence_parts(const json::Value& props) {
    const json::Array* items = prop_array(props, "parts");
    std::size_t n = capped_items(items);
    struct Box {
        std::string_view text;
        std::optional<std::string_view> label;
        bool accent;
        double w, x;
        std::size_t row;
    };
    std::vector<Box> boxes;
    boxes.reserve(n);
    double cursor = 8;
    std::size_t row = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const json::Value& item = (*items)[i];
        std::string_view t = member(item, "text");
        // An estimate, not a measure: 0.55 of the 17 font size per character plus 24 of padding.
        // "chat" gives 61.4, while "Le" would give 42.7 and is raised to 48.
        double w = std::fmax(((static_cast<double>(char_count(t)) * 17) * 0.55) + 24, 48);
        double x = cursor;
        // 412 leaves the same margin of 8 on the right as on the left. A box wider than the row
        // stays put when it comes first, because moving it down would leave an empty row.
        if (cursor > 8 && cursor + w > 412) {
            x = 8;
            ++row;
        }
        // The next box starts 8 after this one.
        cursor = (w + 8) + x;
        boxes.push_back({t, prop_str(item, "label"), prop_bool(item, "accent").value_or(false), w, x, row});
    }
    // row is the index of the last row, so there is one row even without parts, and the height
    // stays positive.
    std::size_t rows = row + 1;
    // Each row centred: its boxes move by half of what is left on the right.
    std::vector<double> right(rows, std::nan(""));
    // fmax ignores a NaN operand, so the first box of a row simply replaces the starting value.
    for (const Box& b : boxes) right[b.row] = std::fmax(right[b.row], b.x + b.w);
    // A row ending at 212 leaves 200 before the right margin and moves by 100, which makes both
    // margins 108.
    for (Box& b : boxes) b.x = b.x + ((420 - right[b.row]) - 8) * 0.5;

    std::string out = svg_root(joined(next_text_prop, items, n, " "), height_view_box(static_cast<double>(rows) * 62 + 16), "420");
    for (const Box& b : boxes) {
        // Rows are 62 apart: a box takes the first 36, and the label's baseline falls at 50,
        // before the next box starts.
        double y = static_cast<double>(b.row) * 62 + 12;
        double centre = b.w * 0.5 + b.x;
        out += "<g>";
        out += Tag("rect")
                   .a("fill", b.accent ? palette::ochre_16 : palette::nuit_06)
                   .a("height", "36")
                   .a("rx", "9")
                   .a("stroke", b.accent ? palette::ochre : palette::nuit_25)
                   .a("stroke-width", b.accent ? "2" : "1")
                   .n("width", b.w)
                   .n("x", b.x)
                   .n("y", y)
                   .empty();
        out += text_label({.size = 17, .weight = b.accent ? "700" : "500"}, centre, y + 24).text(b.text);
        if (b.label) {
            out += text_label({.size = 11, .opacity = "0.7"}, centre, y + 50).text(*b.label);
        }
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

namespace {

// The longest common prefix of two texts in whole characters.
std::string_view common_prefix(std::string_view a, std::string_view b) {
    // k is the first byte that differs, which may lie inside a character: "é" (C3 A9) and "è" (C3
    // A8) differ at byte 1. The step back then returns to 0, so half a character is not kept.
    std::size_t k = std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.begin()).first -
                    a.begin();
    while (k > 0 && k < a.size() && (static_cast<unsigned char>(a[k]) & 0xC0) == 0x80) --k;
    // The result is a view into the first text, so it lasts as long as that one does.
    return a.substr(0, k);
}

// The text without Unicode white space at either end.
std::string_view trim_white(std::string_view s) {
    // The ICU macros below index with 32 bits; a longer text is returned untrimmed.
    if (s.size() > static_cast<std::size_t>(INT32_MAX)) return s;
    auto length = static_cast<std::int32_t>(s.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(s.data(), next, length, c);
        // `next` is a trial position and `begin` follows it past white space alone. A malformed
        // sequence stops the trimming and stays in the text.
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = next;
    }
    std::int32_t end = length;
    // Going back no further than `begin` makes a text of nothing but white space come out empty.
    while (end > begin) {
        std::int32_t prev = end;
        UChar32 c = 0;
        U8_PREV(s.data(), begin, prev, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = prev;
    }
    return s.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

}  // namespace

// Finds the part common to all the verb forms, pronouns removed, and colours what follows it in
// each form. With "chante", "chantons" and "chantez" the stem is "chant" and the endings are "e",
// "ons" and "ez".
std::string draw_conjugation_card(const json::Value& props) {
    std::string_view infinitive = prop_str(props, "infinitive").value_or("");
    std::optional<std::string_view> tense = prop_str(props, "tense");
    std::vector<std::string_view> forms = array_strings(prop_array(props, "forms"));
    // Capped before the verbs are built, so forms and verbs share their indexes and hidden forms
    // have no say in the stem.
    forms.resize(capped_size(forms.size()));
    std::vector<std::string> verbs;
    verbs.reserve(forms.size());
    for (std::string_view f : forms) verbs.push_back(strip_pronoun(f));
    std::string_view stem;
    if (!verbs.empty()) {
        stem = verbs[0];
        // The stem remains a view into verbs[0] through the whole loop, so verbs must not change
        // while it is in use. Forms such as "suis" and "es" bring it down to empty.
        for (const std::string& v : verbs) stem = common_prefix(stem, v);
    }
    std::string lower_stem = LowerText(stem).text();

    std::string title = std::string(infinitive) + " " + std::string(tense.value_or(""));
    // Without a tense, or without an infinitive, the joined title has a space at one end; trimming
    // removes it from the accessible label.
    std::string out = svg_root(trim_white(title), height_view_box(static_cast<double>(forms.size()) * 26 + 58 + 8), "420");
    out += text_label({.size = 22, .weight = "700"}, 210, 30).text(infinitive);
    if (tense) {
        out += text_label({.size = 13, .opacity = "0.7"}, 210, 48).text(*tense);
    }
    for (std::size_t i = 0; i < forms.size(); ++i) {
        std::string_view form = forms[i];
        double y = static_cast<double>(i) * 26 + 76;
        // By default nothing is coloured: a form in which the stem is not found stays plain.
        std::size_t cut = form.size();
        if (!stem.empty()) {
            // The ending follows the stem's last occurrence, ignoring case, on whole characters.
            LowerText low(form);
            // Searching from the end passes over a match in the pronoun in front. In "nous
            // chantons" the stem "chant" is found at 5, the cut falls at 10 and "ons" is coloured.
            std::size_t p = low.text().rfind(lower_stem);
            if (p != std::string::npos) cut = low.end_of(p + lower_stem.size());
        } else {
            // With no common stem the whole verb is coloured. strip_pronoun returns the tail of
            // the form, so the sizes subtract exactly: "tu es" is 5 - 2 = 3, which leaves "tu "
            // plain.
            cut = form.size() - verbs[i].size();  // the pronoun with its space or apostrophe
        }
        out += "<g>";
        // Bands lie behind every other row, from the first on, and are drawn before the text so as
        // not to cover it.
        if (i % 2 == 0) {
            out += Tag("rect")
                       .a("fill", palette::nuit_05)
                       .n("height", 22)
                       .a("rx", "6")
                       .a("width", "340")
                       .a("x", "40")
                       .n("y", y - 16)
                       .empty();
        }
        out += text_label({.size = 16, .anchor = {}}, 56, y).markup(highlighted(form.substr(0, cut),
                                       Tag("tspan").a("fill", palette::ochre).a("font-weight", "700").text(form.substr(cut)), ""));
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

std::string draw_flow_chain(const json::Value& props) {
    const json::Array* steps = prop_array(props, "steps");
    bool loop = prop_bool(props, "loop").value_or(false);
    std::size_t n = capped_items(steps);
    double m = n ? static_cast<double>(n) : 1;
    // 404 is the width between the side margins of 8; the m - 1 gaps of 26 that hold the arrows
    // come off before sharing. Three steps get (404 - 52) / 3, about 117.33.
    double sw = ((-1 + m) * -26 + 404) / m;
    double half = sw * 0.5;
    WrappedLabels wrapped = wrap_members(steps, n, "label", sw, 13 * 0.52, 6);
    const auto& lines = wrapped.lines;
    // Boxes share one height, set by the longest label, with room for at least one line. Two lines
    // give 64, so the box ends at 74, under the baseline at 69 that the second line has when an
    // emoji sits above it.
    double bh = 15 * static_cast<double>(std::max<std::size_t>(wrapped.most, 1)) + 34;
    // Boxes start at y 10, so this is their middle, where the arrows run, and `below` is their
    // bottom edge.
    double ym = 0.5 * bh + 10;
    double below = bh + 10;

    // The loop needs 34 more at the bottom for the return arrow and its caption.
    std::string out =
        svg_root(joined(next_label_prop, steps, n, " puis "), height_view_box(loop ? (bh + 20) + 34 : bh + 20), "420");
    for (std::size_t i = 0; i < n; ++i) {
        const json::Value& step = (*steps)[i];
        bool accent = prop_bool(step, "accent").value_or(false);
        std::optional<std::string_view> emoji = prop_str(step, "emoji");
        double x = static_cast<double>(i) * (26 + sw) + 8;
        double cx = half + x;
        out += "<g>";
        out += Tag("rect")
                   .a("fill", accent ? palette::ochre_16 : palette::nuit_06)
                   .n("height", bh)
                   .a("rx", "10")
                   .a("stroke", accent ? palette::ochre : palette::nuit_22)
                   .a("stroke-width", accent ? "2" : "1")
                   .n("width", sw)
                   .n("x", x)
                   .n("y", 10)
                   .empty();
        if (emoji) out += text_label({.fill = {}, .size = 22}, cx, 36).text(*emoji);
        // The label starts 18 lower when an emoji takes the first line; the box height does not
        // depend on it.
        double t0 = emoji ? 54 : 36;
        for (std::size_t k = 0; k < lines[i].size(); ++k) {
            out += text_label({.size = 13, .weight = accent ? "700" : "500"}, cx, static_cast<double>(k) * 15 + t0)
                       .text(lines[i][k]);
        }
        // The last step has no arrow to its right; the way back to the start is drawn apart when
        // looping.
        if (i + 1 < n) {
            out += "<g>";
            out += Tag("line")
                       .a("stroke", ink)
                       .a("stroke-width", "2")
                       .n("x1", (x + sw) + 5)
                       .n("x2", ((x + sw) + 26) - 9)
                       .n("y1", ym)
                       .n("y2", ym)
                       .empty();
            // The tip stops 5 before the next box and the head is 7 long, so its base lies 12
            // before that box. The line ends 9 before it, inside the head, which leaves no gap
            // between them.
            out += Tag("path").a("d", fill_numbers("M {} {} l -7 -5 l 0 10 z", {((x + sw) + 26) - 5, ym})).a("fill", ink).empty();
            out += "</g>";
        }
        out += "</g>";
    }
    if (loop) {
        // The only markup with line feeds: each turn of the return arrow on its own line.
        constexpr std::string_view turn_path = "M {} {}\n                L {} {}\n                L {} {}\n                L {} {}";
        out += "<g>";
        // Leaves from under the middle of the last box (its right edge is at 412), goes down, runs
        // left and climbs to under the middle of the first. It ends 12 below the boxes, inside the
        // head that spans 6 to 14.
        out += Tag("path")
                   .a("d", fill_numbers(turn_path, {412 - half, 6 + below, 412 - half, 22 + below, half + 8, 22 + below,
                                                    half + 8, 12 + below}))
                   .a("fill", "none")
                   .a("stroke", ink)
                   .a("stroke-width", "2")
                   .empty();
        out += Tag("path").a("d", fill_numbers("M {} {} l -5 8 l 10 0 z", {half + 8, 6 + below})).a("fill", ink).empty();
        // The caption sits 14 under the horizontal run of the arrow and 8 above the bottom of the
        // view box.
        out += text_label({.size = 11, .opacity = "0.7"}, 210, below + 36).text("et tout recommence");
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

}  // namespace vorla
