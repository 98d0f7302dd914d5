/*
 * Translates between typed routes and URL paths, and connects both to the navigator. route_path
 * writes a route as text, percent-encoding its variable segments; parse_route cuts off query and
 * fragment, splits at slashes, decodes each segment and picks the route by segment count and fixed
 * words. A path that fits no pattern is still a route, Introuvable with its segments, so an error
 * arises only from text without a leading slash. The two directions list the same patterns
 * separately, so a new route kind has to be added to both.
 */
#include "web/route/route.h"

#include "framework/runtime.h"

namespace vorla {

namespace {

// Control characters, DEL and all bytes from 0x80 up are escaped, so non-ASCII text goes out byte
// by byte: é, which is C3 A9, becomes %C3%A9.
bool needs_escape(unsigned char c) {
    if (c < 0x20 || c >= 0x7F) return true;
    switch (c) {
        case ' ': case '"': case '#': case '<': case '>': case '?': case '^': case '`': case '{': case '}':
            return true;
        default: return false;
    }
}

void append_encoded(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (needs_escape(c)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
}

// Takes both letter cases, while append_encoded writes upper case; -1 tells decode_segment that
// the percent sign starts no escape.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        // The lead byte fixes the length. C0 and C1 could only start overlong forms, and F5 and
        // above only values past U+10FFFF, so they are refused at once.
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid; the test also keeps the loop below
        // inside the view.
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 gives 3 * 64 + 0x29 = 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Catches what the lead byte cannot show: overlong forms such as E0 80 80, which decodes
        // to 0, values above U+10FFFF such as F4 90 80 80, and surrogates.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// A segment whose decoded bytes are not UTF-8 keeps its raw text.
std::string decode_segment(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        int hi, lo;
        // An escape needs two hex digits within the segment; otherwise the percent sign is copied
        // as it stands, so "50%" and "%zz" come through unchanged.
        if (raw[i] == '%' && i + 2 < raw.size() && (hi = hex_value(raw[i + 1])) >= 0 && (lo = hex_value(raw[i + 2])) >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += raw[i];
        }
    }
    // All or nothing: one bad byte brings back the raw text of the whole segment, so "%41%FF" is
    // returned as written and not as "A%FF".
    return valid_utf8(out) ? out : std::string(raw);
}

}  // namespace

std::string route_path(const Route& route) {
    std::string out;
    // Adds the slash and the encoded text together. Fixed words such as "/lecon" are appended
    // directly, as they need no encoding.
    auto seg = [&out](std::string_view s) {
        out += '/';
        append_encoded(out, s);
    };
    std::visit(
        [&](const auto& r) {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, Route::Racine>) {
                out.push_back('/');
            } else if constexpr (std::is_same_v<R, Route::Hall>) {
                out = "/hall";
            } else if constexpr (std::is_same_v<R, Route::Classe>) {
                out = "/classe";
                seg(r.level);
            } else if constexpr (std::is_same_v<R, Route::Curriculum>) {
                out = "/classe";
                seg(r.level);
                seg(r.subject);
            } else if constexpr (std::is_same_v<R, Route::Lecon>) {
                out = "/classe";
                seg(r.level);
                seg(r.subject);
                out += "/lecon";
                seg(r.code);
            } else if constexpr (std::is_same_v<R, Route::Recitation>) {
                out = "/classe";
                seg(r.level);
                out += "/recitation";
                seg(r.texte);
            } else {
                // Takes whichever alternative is left, so a new one without a segments member
                // fails to compile until it gets a branch of its own.
                for (const auto& s : r.segments) seg(s);
            }
        },
        route.value);
    return out;
}

// The same condition under which parse_route succeeds; it does not mean that the path fits a known
// pattern.
bool is_route(std::string_view path) { return path.starts_with('/'); }

std::expected<Route, std::string> parse_route(std::string_view text) {
    // The fragment goes first because a "?" behind "#" belongs to it: "/hall#a?b" and "/hall?a#b"
    // both leave "/hall".
    std::string_view path = text.substr(0, text.find('#'));
    path = path.substr(0, path.find('?'));
    if (!path.starts_with('/')) return std::unexpected(std::string("Route did not match:\nAttempted Matches:\n"));
    // One trailing slash is ignored, so "/hall/" equals "/hall", and "/" becomes empty and yields
    // no segments, which is Racine. A second one counts: "/hall//" gives "hall" and an empty
    // segment.
    if (path.ends_with('/')) path.remove_suffix(1);
    std::vector<std::string> s;
    if (!path.empty()) {
        path.remove_prefix(1);
        while (true) {
            const std::size_t slash = path.find('/');
            // Split first, decoded after, so an encoded slash (%2F) stays inside its segment.
            s.push_back(decode_segment(path.substr(0, slash)));
            if (slash == std::string_view::npos) break;
            path.remove_prefix(slash + 1);
        }
    }
    // The fixed words are compared after decoding and with regard to case. Variable segments are
    // taken unchecked, even empty ones: "/classe//" is Classe with an empty level.
    switch (s.size()) {
        case 0: return Route::Racine{};
        case 1:
            if (s[0] == "hall") return Route::Hall{};
            break;
        case 2:
            if (s[0] == "classe") return Route::Classe{s[1]};
            break;
        case 3:
            if (s[0] == "classe") return Route::Curriculum{s[1], s[2]};
            break;
        case 4:
            if (s[0] == "classe" && s[2] == "recitation") return Route::Recitation{s[1], s[3]};
            break;
        case 5:
            if (s[0] == "classe" && s[3] == "lecon") return Route::Lecon{s[1], s[2], s[4]};
            break;
        default: break;
    }
    return Route::Introuvable{std::move(s)};
}

// A navigator path without a leading slash becomes Introuvable without segments, so callers get a
// route in every case.
Route use_route() {
    auto parsed = parse_route(framework::use_navigator().path());
    return parsed ? std::move(*parsed) : Route(Route::Introuvable{});
}

void push_route(const framework::Navigator& nav, const Route& route) { nav.push(route_path(route)); }
void replace_route(const framework::Navigator& nav, const Route& route) { nav.replace(route_path(route)); }

}  // namespace vorla
