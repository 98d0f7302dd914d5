#include "framework/bridge.h"


namespace vorla::framework::bridge {

namespace {

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0; `part` gets the length of
// its longest valid beginning, which one U+FFFD replaces when the sequence is broken.
std::size_t utf8_sequence(std::string_view text, std::size_t& part) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) length = 3, low = lead == 0xe0 ? 0xa0 : 0x80, high = lead == 0xed ? 0x9f : 0xbf;
    else if (lead >= 0xf0 && lead <= 0xf4) length = 4, low = lead == 0xf0 ? 0x90 : 0x80, high = lead == 0xf4 ? 0x8f : 0xbf;
    part = 1;
    if (length == 0) return 0;
    for (; part < length; ++part) {
        if (part >= text.size()) return 0;
        const auto c = byte(part);
        if (part == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xbf)) return 0;
    }
    return length;
}

}  // namespace

std::string js_string(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // The web view refuses a whole script that is not UTF-8: a broken sequence becomes U+FFFD.
            std::size_t part = 0;
            const auto length = utf8_sequence(text.substr(i), part);
            if (length == 0) {
                out += "\\ufffd";
                i += part;
            } else if (length == 3 && c == 0xe2 && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                       (static_cast<unsigned char>(text[i + 2]) & 0xfe) == 0xa8) {
                // U+2028 and U+2029 end a line in older JavaScript parsers.
                out += (static_cast<unsigned char>(text[i + 2]) == 0xa8) ? "\\u2028" : "\\u2029";
                i += 3;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            // "<" keeps "</script" and "<!--" out of the literal wherever the script ends up.
            case '<': out += "\\u003c"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string apply_script(const PageUpdate& update, std::uint64_t seen) {
    std::string out = "window.__vorla.apply({generation:";
    out += std::to_string(update.generation);
    out += ",base:";
    out += std::to_string(update.base);
    out += ",screen:";
    out += std::to_string(update.screen);
    out += update.returned ? ",returned:true" : ",returned:false";
    out += update.whole ? ",whole:true,patches:[" : ",whole:false,patches:[";
    for (std::size_t i = 0; i < update.patches.size(); ++i) {
        if (i) out += ',';
        out += "{c:";
        out += std::to_string(update.patches[i].component);
        out += ",html:";
        out += js_string(update.patches[i].html);
        out += '}';
    }
    out += "],raw:[";
    for (std::size_t i = 0; i < update.raw.size(); ++i) {
        if (i) out += ',';
        out += "{id:";
        out += js_string(update.raw[i].id);
        out += ",html:";
        out += js_string(update.raw[i].html);
        out += '}';
    }
    out += "],seen:";
    out += std::to_string(seen);
    out += "});\n";
    // Each script on its own, so one failing does not keep the next from running.
    for (const auto& script : update.scripts) {
        out += "try{(function(){";
        out += script;
        out += "\n})();}catch(e){console.error(e);}\n";
    }
    return out;
}

namespace {
constexpr std::string_view kFocusStart = "window.__vorla.focus(";
constexpr std::string_view kFocusEnd = ");";
}  // namespace

std::string focus_script(std::string_view id) {
    std::string out(kFocusStart);
    out += js_string(id);
    out += kFocusEnd;
    return out;
}

std::optional<std::string> focus_script_target(std::string_view script) {
    if (!script.starts_with(kFocusStart) || !script.ends_with(kFocusEnd)) return std::nullopt;
    script.remove_prefix(kFocusStart.size());
    script.remove_suffix(kFocusEnd.size());
    // Ids of the program are plain: a literal with escapes is not one of its scripts.
    if (script.size() < 2 || script.front() != '"' || script.back() != '"') return std::nullopt;
    script = script.substr(1, script.size() - 2);
    if (script.find_first_of("\\\"") != std::string_view::npos) return std::nullopt;
    return std::string(script);
}

std::string_view heading_script() { return "window.__vorla.heading();"; }
std::string_view pointer_script() { return "window.__vorla.pointer();"; }
std::string_view scroll_to_top_script() { return "window.scrollTo(0, 0);"; }

std::optional<std::uint64_t> message_number(double seq) {
    // Page numbers are exact doubles up to 2^53; NaN fails every comparison.
    if (!(seq >= 1 && seq <= 9007199254740992.0) || seq != static_cast<double>(static_cast<std::uint64_t>(seq)))
        return std::nullopt;
    return static_cast<std::uint64_t>(seq);
}

}  // namespace vorla::framework::bridge
