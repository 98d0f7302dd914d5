/*
 * Reads the two tagged unions of the content, FicheFigure and FigureSpec, in two passes.
 * read_tagged takes the whole value from the reader, finds the variant's index and keeps the other
 * members unconverted in a Content, because in an object the tag may come after the members it
 * governs. build_variant then matches what was kept against a table of members and hands each one
 * to the caller's lambda, which converts it into its field. An object and an array are both
 * accepted, with separate rules for what may be left out.
 */
#include "core/content/reading.h"

#include <array>

namespace vorla::json {

namespace {

// A tagged union as read: which variant, and its other members held as written (an object's
// members without the tag, or an array's elements after it).
struct Tagged {
    // Index into the `variants` list given to read_tagged; the switch for FicheFigure depends on
    // that order.
    std::size_t variant = 0;
    Content body;
};

// {"src":"a","kind":"image","alt":"b"} gives variant 2 with src and alt held in written order;
// ["image","a","b",null] gives variant 2 with three items. A value that is neither object nor
// array fails with a type error.
Tagged read_tagged(Reader& r, std::string_view tag, std::string_view expecting,
                   std::span<const std::string_view> variants) {
    int c = r.parse_whitespace();
    if (c < 0) r.peek_error(msg::eof_value);
    Tagged out;
    if (c == '[') {
        out.body.kind = Content::Kind::Seq;
        r.within(true, [&] {
            Reader::Seq seq(r);
            // An array must lead with its tag, so an empty one is reported as lacking the tag, not
            // as too short.
            if (!seq.has_next()) fail_missing_field(tag);
            out.variant = r.read_variant(variants);
            while (seq.has_next()) out.body.items.push_back(r.read_content());
        });
    } else if (c == '{') {
        out.body.kind = Content::Kind::Map;
        r.within(false, [&] {
            Reader::Map map(r);
            out.body.members.reserve(4);
            bool have_tag = false;
            while (auto key = map.next_key()) {
                if (*key == tag) {
                    if (have_tag) fail_duplicate_field(tag);
                    map.colon();
                    out.variant = r.read_variant(variants);
                    have_tag = true;
                } else {
                    // The name is copied before read_content moves the reader on, since the held
                    // member has to own it.
                    std::string k(*key);
                    map.colon();
                    out.body.members.push_back(json::ContentMember{std::move(k), r.read_content()});
                }
            }
            // Known only once the object has ended, as the tag may be its last member.
            if (!have_tag) fail_missing_field(tag);
        });
    } else {
        // The value is read first so that describe can tell what was found. The error is caught
        // only to pass through r.fix, then goes on to the caller.
        Content scalar = r.read_content();
        try {
            fail_invalid_type(describe(scalar), expecting);
        } catch (ReadError& e) {
            r.fix(e);
            throw;
        }
    }
    return out;
}

// The two flags are independent. The caption of a Chart is {false, false}: an object may omit it,
// but an array must have an item in its place.
struct MemberSpec {
    std::string_view name;
    bool required;       // in the object form
    bool may_end_early;  // in the array form
};

// Builds a variant from its held members, member by member in the order they were written
// (object) or declared (array). Faults carry no position: the enclosing value gives it.
template <std::size_t N, class Convert>
void build_variant(Content& body, const MemberSpec (&members)[N], std::string_view variant_text,
                   Convert&& convert) {
    constexpr std::size_t n = N;
    const MemberSpec* spec = members;
    if (body.kind == Content::Kind::Map) {
        std::array<bool, N> seen{};
        for (auto& [key, value] : body.members) {
            std::size_t k = 0;
            while (k < n && spec[k].name != key) ++k;
            // Unknown names are skipped, even repeated ones; only a declared member can be a
            // duplicate.
            if (k == n) continue;
            if (seen[k]) fail_duplicate_field(spec[k].name);
            seen[k] = true;
            convert(k, std::move(value));
        }
        // An omitted member that is not required never reaches convert, so its field keeps its
        // default.
        for (std::size_t k = 0; k < n; ++k)
            if (!seen[k] && spec[k].required) fail_missing_field(spec[k].name);
        return;
    }
    const std::size_t given = body.items.size();
    for (std::size_t k = 0; k < n; ++k) {
        // For a Chart, ["chart", {}] leaves one item: k = 0 is converted, then k = 1 fails with
        // length 1.
        if (k < given) convert(k, std::move(body.items[k]));
        else if (!spec[k].may_end_early) fail_invalid_length(k, variant_text);
    }
    // Checked after the conversions, so a bad item among the first n is reported before the
    // surplus. Four items for an Image fail with length 4 against "3 elements in sequence".
    if (given > n)
        fail_invalid_length(given, n == 1 ? std::string("1 element in sequence")
                                          : std::to_string(n) + " elements in sequence");
}

// Makes an explicit null equal to a member that was left out.
std::optional<Value> opt_value(Content&& c) {
    if (c.kind == Content::Kind::Null) return std::nullopt;
    return content_value(std::move(c));
}

}  // namespace

FicheFigure Reading<FicheFigure>::read(Reader& r) {
    static constexpr std::string_view variants[] = {"svg", "chart", "image"};
    Tagged t = read_tagged(r, "kind", "internally tagged enum FicheFigure", variants);
    FicheFigure out;
    // The cases follow the order of `variants`, and default stands for index 2, image. A kind
    // added to the list needs its own case, or it would be built as an Image.
    switch (t.variant) {
    case 0: {
        FicheFigure::Svg v;
        build_variant(t.body,
                      {{"primitive", false, true}, {"props", false, true}, {"raw", false, true}, {"caption", false, false}},
                      "struct variant FicheFigure::Svg with 4 elements", [&](std::size_t k, Content&& c) {
                          // k is the place in the member table above, so the table and these
                          // branches have to change together.
                          if (k == 0) v.primitive = content_opt_string(c);
                          else if (k == 1) v.props = opt_value(std::move(c));
                          else if (k == 2) v.raw = content_opt_string(c);
                          else v.caption = content_opt_string(c);
                      });
        out.value = std::move(v);
        break;
    }
    case 1: {
        FicheFigure::Chart v;
        build_variant(t.body, {{"spec", true, false}, {"caption", false, false}},
                      "struct variant FicheFigure::Chart with 2 elements", [&](std::size_t k, Content&& c) {
                          // No null test here, unlike props: an explicit null is passed to
                          // content_value as the spec.
                          if (k == 0) v.spec = content_value(std::move(c));
                          else v.caption = content_opt_string(c);
                      });
        out.value = std::move(v);
        break;
    }
    default: {
        FicheFigure::Image v;
        build_variant(t.body, {{"src", true, false}, {"alt", true, false}, {"caption", false, false}},
                      "struct variant FicheFigure::Image with 3 elements", [&](std::size_t k, Content&& c) {
                          if (k == 0) v.src = content_string(c);
                          else if (k == 1) v.alt = content_string(c);
                          else v.caption = content_opt_string(c);
                      });
        out.value = std::move(v);
        break;
    }
    }
    return out;
}

FigureSpec Reading<FigureSpec>::read(Reader& r) {
    static constexpr std::string_view variants[] = {"fractionDisc"};
    // With a single variant the index is not looked at, but this call still makes the tag
    // compulsory.
    Tagged t = read_tagged(r, "primitive", "internally tagged enum FigureSpec", variants);
    FigureSpec::FractionDisc v;
    // The caption may be missing in both forms: ["fractionDisc", 4, 3] sets parts to 4 and filled
    // to 3 and leaves caption empty.
    build_variant(t.body, {{"parts", true, false}, {"filled", true, false}, {"caption", false, true}},
                  "struct variant FigureSpec::FractionDisc with 3 elements", [&](std::size_t k, Content&& c) {
                      if (k == 0) v.parts = content_u32(c);
                      else if (k == 1) v.filled = content_u32(c);
                      else v.caption = content_opt_string(c);
                  });
    return FigureSpec{v};
}

}  // namespace vorla::json
