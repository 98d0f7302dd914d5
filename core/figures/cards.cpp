// Language and sequencing cards: picture cards, sound card, sentence parts, conjugation card and
// flow chain.

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/edits.h>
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

// The full Unicode lower case of a text, with the way back from its bytes to whole characters
// of the original: "İ" (2 bytes) lowers to "i̇" (3 bytes), "ẞ" (3) to "ß" (2), so a position
// found in the lower case is not always a position of the original.
class LowerText {
public:
    explicit LowerText(std::string_view original) : original_size_(original.size()) {
        if (original.size() > static_cast<std::size_t>(INT32_MAX) ||
            std::all_of(original.begin(), original.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            // Plain ASCII: the full mapping only folds A-Z, byte for byte. (ICU takes 32-bit
            // lengths: a text beyond them is only folded so.)
            text_.assign(original);
            for (char& c : text_)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        icu::Edits edits;
        icu::StringByteSink<std::string> sink(&text_);
        icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(original.data(), static_cast<std::int32_t>(original.size())),
                                  sink, &edits, status);
        if (U_FAILURE(status)) {
            text_.assign(original);
            return;
        }
        if (!edits.hasChanges()) return;
        icu::Edits::Iterator it = edits.getFineIterator();
        while (it.next(status)) {
            spans_.push_back({static_cast<std::size_t>(it.sourceIndex()), static_cast<std::size_t>(it.oldLength()),
                              static_cast<std::size_t>(it.destinationIndex()), static_cast<std::size_t>(it.newLength()),
                              it.hasChange() != 0});
        }
    }

    const std::string& text() const { return text_; }

    // The byte of the original where the character whose lower case holds byte `at` begins.
    std::size_t start_of(std::size_t at) const {
        if (spans_.empty()) return std::min(at, original_size_);
        for (const Span& s : spans_) {
            if (at >= s.dst + s.dst_len) continue;
            return s.changed ? s.src : s.src + (at - s.dst);
        }
        return original_size_;
    }

    // The byte of the original after the character whose lower case holds the byte before `at`.
    std::size_t end_of(std::size_t at) const {
        if (spans_.empty()) return std::min(at, original_size_);
        for (const Span& s : spans_) {
            if (at <= s.dst) return s.src;
            if (at > s.dst + s.dst_len) continue;
            return s.changed ? s.src + s.src_len : s.src + (at - s.dst);
        }
        return original_size_;
    }

private:
    struct Span {
        std::size_t src, src_len, dst, dst_len;
        bool changed;
    };
    std::string text_;
    std::vector<Span> spans_;  // empty when the lower case is the original, byte for byte
    std::size_t original_size_;
};

std::string lower(std::string_view text) { return LowerText(text).text(); }

// Plain text, a highlighted tspan, plain text: the content of one text element.
std::string highlighted(std::string_view before, std::string tspan, std::string_view after) {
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
    ArrayCursor cursor(static_cast<const json::Value*>(nullptr));
    cursor.items = items;
    bool first = true;
    while (cursor.pos < count) {
        std::optional<std::string_view> text = next(cursor);
        if (!text || cursor.pos > count) break;
        if (!first) out += separator;
        out += *text;
        first = false;
    }
    return out;
}

// Items of a list prop, at most max_repeats of them.
std::size_t item_count(const json::Array* items) {
    return items ? std::min<std::size_t>(items->size(), max_repeats) : 0;
}

std::string_view member(const json::Value& item, std::string_view key) { return prop_str(item, key).value_or(""); }

// One member of each of the first n items wrapped to the characters that fit a box this wide
// (char_width per character, at least `minimum`).
struct WrappedLabels {
    std::vector<std::vector<std::string>> lines;
    std::size_t most = 0;  // the largest number of lines of an item
};

WrappedLabels wrap_members(const json::Array* items, std::size_t n, std::string_view key, double width,
                           double char_width, std::int64_t minimum) {
    auto length = static_cast<std::size_t>(std::max(whole_count(std::floor(width / char_width)), minimum));
    WrappedLabels out;
    out.lines.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        out.lines[i] = wrap_words(member((*items)[i], key), length);
        out.most = std::max(out.most, out.lines[i].size());
    }
    return out;
}

std::string height_view_box(double height) { return fill_numbers("0 0 420 {}", {height}); }

}  // namespace

std::string draw_picture_cards(const json::Value& props) {
    const json::Array* cards = prop_array(props, "cards");
    std::size_t n = item_count(cards);
    double m = n ? static_cast<double>(n) : 1;
    double cw = ((1 + m) * -10 + 420) / m;
    WrappedLabels wrapped = wrap_members(cards, n, "note", cw, 11 * 0.52, 8);
    const auto& notes = wrapped.lines;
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
        out += Tag("text").a("font-size", "34").a("text-anchor", "middle").n("x", cx).a("y", "52").text(member(card, "emoji"));
        out += Tag("text")
                   .a("fill", ink)
                   .a("font-size", "14")
                   .a("font-weight", "700")
                   .a("text-anchor", "middle")
                   .n("x", cx)
                   .a("y", "76")
                   .text(member(card, "title"));
        for (std::size_t k = 0; k < notes[i].size(); ++k) {
            out += Tag("text")
                       .a("fill", ink)
                       .a("font-size", "11")
                       .a("opacity", "0.75")
                       .a("text-anchor", "middle")
                       .n("x", cx)
                       .n("y", static_cast<double>(k) * 14 + 92)
                       .text(notes[i][k]);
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
    std::size_t n = item_count(words);
    double column = 420 / (n ? static_cast<double>(n) : 1);

    std::string written = "s'\u00e9crit ";
    for (std::size_t i = 0; i < spellings.size(); ++i) {
        if (i > 0) written += " \u00b7 ";
        written += spellings[i];
    }
    std::string out = svg_root("Le son " + std::string(sound) + " et les lettres qui l'\u00e9crivent",
                               n ? "0 0 420 200" : "0 0 420 120", "420");
    out += Tag("rect").a("fill", palette::nuit_08).a("height", "54").a("rx", "27").a("width", "132").n("x", 144).a("y", "10").empty();
    out += Tag("text")
               .a("fill", ink)
               .a("font-size", "30")
               .a("font-weight", "700")
               .a("text-anchor", "middle")
               .n("x", 210)
               .a("y", "48")
               .text(sound);
    out += Tag("text")
               .a("fill", ink)
               .a("font-size", "15")
               .a("opacity", "0.75")
               .a("text-anchor", "middle")
               .n("x", 210)
               .a("y", "86")
               .text(written);
    for (std::size_t i = 0; i < n; ++i) {
        const json::Value& item = (*words)[i];
        double xc = (static_cast<double>(i) + 0.5) * column;
        std::string_view word = member(item, "word");
        std::string_view spelling = member(item, "spelling");
        // Found ignoring case; the cut takes whole characters of the word around the match.
        LowerText low(word);
        std::string needle = lower(spelling);
        std::size_t p = low.text().find(needle);
        std::string_view before = word;
        std::string_view after;
        if (p != std::string::npos) {
            before = word.substr(0, low.start_of(p));
            after = word.substr(low.end_of(p + needle.size()));
        }
        out += "<g>";
        out += Tag("text").a("font-size", "34").a("text-anchor", "middle").n("x", xc).a("y", "148").text(member(item, "emoji"));
        out += Tag("text")
                   .a("fill", ink)
                   .a("font-size", "17")
                   .a("font-weight", "600")
                   .a("text-anchor", "middle")
                   .n("x", xc)
                   .a("y", "180")
                   .markup(highlighted(before, Tag("tspan").a("fill", palette::ochre).text(spelling), after));
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

std::string draw_sentence_parts(const json::Value& props) {
    const json::Array* items = prop_array(props, "parts");
    std::size_t n = item_count(items);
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
        double w = std::fmax(((static_cast<double>(char_count(t)) * 17) * 0.55) + 24, 48);
        double x = cursor;
        if (cursor > 8 && cursor + w > 412) {
            x = 8;
            ++row;
        }
        cursor = (w + 8) + x;
        boxes.push_back({t, prop_str(item, "label"), prop_bool(item, "accent").value_or(false), w, x, row});
    }
    std::size_t rows = row + 1;
    // Each row centred: its boxes move by half of what is left on the right.
    std::vector<double> right(rows, std::nan(""));
    for (const Box& b : boxes) right[b.row] = std::fmax(right[b.row], b.x + b.w);
    for (Box& b : boxes) b.x = b.x + ((420 - right[b.row]) - 8) * 0.5;

    std::string out = svg_root(joined(next_text_prop, items, n, " "), height_view_box(static_cast<double>(rows) * 62 + 16), "420");
    for (const Box& b : boxes) {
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
        out += Tag("text")
                   .a("fill", ink)
                   .n("font-size", 17)
                   .a("font-weight", b.accent ? "700" : "500")
                   .a("text-anchor", "middle")
                   .n("x", centre)
                   .n("y", y + 24)
                   .text(b.text);
        if (b.label) {
            out += Tag("text")
                       .a("fill", ink)
                       .a("font-size", "11")
                       .a("opacity", "0.7")
                       .a("text-anchor", "middle")
                       .n("x", centre)
                       .n("y", y + 50)
                       .text(*b.label);
        }
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

namespace {

// The longest common prefix of two texts in whole characters.
std::string_view common_prefix(std::string_view a, std::string_view b) {
    std::size_t k = std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.begin()).first -
                    a.begin();
    while (k > 0 && k < a.size() && (static_cast<unsigned char>(a[k]) & 0xC0) == 0x80) --k;
    return a.substr(0, k);
}

// The text without Unicode white space at either end.
std::string_view trim_white(std::string_view s) {
    if (s.size() > static_cast<std::size_t>(INT32_MAX)) return s;
    auto length = static_cast<std::int32_t>(s.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(s.data(), next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = next;
    }
    std::int32_t end = length;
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

std::string draw_conjugation_card(const json::Value& props) {
    std::string_view infinitive = prop_str(props, "infinitive").value_or("");
    std::optional<std::string_view> tense = prop_str(props, "tense");
    std::vector<std::string_view> forms = array_strings(prop_array(props, "forms"));
    if (forms.size() > static_cast<std::size_t>(max_repeats)) forms.resize(max_repeats);
    std::vector<std::string> verbs;
    verbs.reserve(forms.size());
    for (std::string_view f : forms) verbs.push_back(strip_pronoun(f));
    std::string_view stem;
    if (!verbs.empty()) {
        stem = verbs[0];
        for (const std::string& v : verbs) stem = common_prefix(stem, v);
    }
    std::string lower_stem = lower(stem);

    std::string title = std::string(infinitive) + " " + std::string(tense.value_or(""));
    std::string out = svg_root(trim_white(title), height_view_box(static_cast<double>(forms.size()) * 26 + 58 + 8), "420");
    out += Tag("text")
               .a("fill", ink)
               .a("font-size", "22")
               .a("font-weight", "700")
               .a("text-anchor", "middle")
               .a("x", "210")
               .a("y", "30")
               .text(infinitive);
    if (tense) {
        out += Tag("text")
                   .a("fill", ink)
                   .a("font-size", "13")
                   .a("opacity", "0.7")
                   .a("text-anchor", "middle")
                   .a("x", "210")
                   .a("y", "48")
                   .text(*tense);
    }
    for (std::size_t i = 0; i < forms.size(); ++i) {
        std::string_view form = forms[i];
        double y = static_cast<double>(i) * 26 + 76;
        std::size_t cut = form.size();
        if (!stem.empty()) {
            // The ending follows the stem's last occurrence, ignoring case, on whole characters.
            LowerText low(form);
            std::size_t p = low.text().rfind(lower_stem);
            if (p != std::string::npos) cut = low.end_of(p + lower_stem.size());
        } else {
            cut = form.size() - verbs[i].size();  // the pronoun with its space or apostrophe
        }
        out += "<g>";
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
        out += Tag("text")
                   .a("fill", ink)
                   .a("font-size", "16")
                   .a("x", "56")
                   .n("y", y)
                   .markup(highlighted(form.substr(0, cut),
                                       Tag("tspan").a("fill", palette::ochre).a("font-weight", "700").text(form.substr(cut)), ""));
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

std::string draw_flow_chain(const json::Value& props) {
    const json::Array* steps = prop_array(props, "steps");
    bool loop = prop_bool(props, "loop").value_or(false);
    std::size_t n = item_count(steps);
    double m = n ? static_cast<double>(n) : 1;
    double sw = ((-1 + m) * -26 + 404) / m;
    double half = sw * 0.5;
    WrappedLabels wrapped = wrap_members(steps, n, "label", sw, 13 * 0.52, 6);
    const auto& lines = wrapped.lines;
    double bh = 15 * static_cast<double>(std::max<std::size_t>(wrapped.most, 1)) + 34;
    double ym = 0.5 * bh + 10;
    double below = bh + 10;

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
        if (emoji) out += Tag("text").a("font-size", "22").a("text-anchor", "middle").n("x", cx).n("y", 36).text(*emoji);
        double t0 = emoji ? 54 : 36;
        for (std::size_t k = 0; k < lines[i].size(); ++k) {
            out += Tag("text")
                       .a("fill", ink)
                       .n("font-size", 13)
                       .a("font-weight", accent ? "700" : "500")
                       .a("text-anchor", "middle")
                       .n("x", cx)
                       .n("y", static_cast<double>(k) * 15 + t0)
                       .text(lines[i][k]);
        }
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
            out += Tag("path").a("d", fill_numbers("M {} {} l -7 -5 l 0 10 z", {((x + sw) + 26) - 5, ym})).a("fill", ink).empty();
            out += "</g>";
        }
        out += "</g>";
    }
    if (loop) {
        // The only markup with line feeds: each turn of the return arrow on its own line.
        constexpr std::string_view turn_path = "M {} {}\n                L {} {}\n                L {} {}\n                L {} {}";
        out += "<g>";
        out += Tag("path")
                   .a("d", fill_numbers(turn_path, {412 - half, 6 + below, 412 - half, 22 + below, half + 8, 22 + below,
                                                    half + 8, 12 + below}))
                   .a("fill", "none")
                   .a("stroke", ink)
                   .a("stroke-width", "2")
                   .empty();
        out += Tag("path").a("d", fill_numbers("M {} {} l -5 8 l 10 0 z", {half + 8, 6 + below})).a("fill", ink).empty();
        out += Tag("text")
                   .a("fill", ink)
                   .a("font-size", "11")
                   .a("opacity", "0.7")
                   .a("text-anchor", "middle")
                   .a("x", "210")
                   .n("y", below + 36)
                   .text("et tout recommence");
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

}  // namespace vorla
