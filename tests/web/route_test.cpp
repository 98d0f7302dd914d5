/*
 * Checks both directions between an address and a Route: parse_route reads a path into one of the
 * route's forms, and route_path writes a route as a path. Reading fails only for text that doesn't
 * begin with a slash; a path that fits no other form becomes Introuvable with its segments. The
 * last table joins the two by reading each written path back and stating whether the same route
 * returns.
 */
#include <gtest/gtest.h>

#include "web/route/route.h"

namespace vorla {
namespace {

using R = Route;

TEST(RouteTest, ParsesPathsAsTheTableSays) {
    struct Case {
        std::string path;
        Route route;
    };
    // The query and the fragment are dropped, and so is one final slash; a second one leaves an
    // empty segment, as in "/hall//". Escapes are decoded only if the result is UTF-8, otherwise
    // the segment stays as written: "%FF" remains "%FF".
    const std::vector<Case> cases = {
        {"/", R::Racine{}},
        {"/hall", R::Hall{}},
        {"/hall/", R::Hall{}},
        {"/classe", R::Introuvable{{"classe"}}},
        {"/classe/cm1", R::Classe{"cm1"}},
        {"/classe/cm1/recitation", R::Curriculum{"cm1", "recitation"}},
        {"/classe/cm1/recitation/fable", R::Recitation{"cm1", "fable"}},
        {"/classe/cm1/maths/lecon", R::Introuvable{{"classe", "cm1", "maths", "lecon"}}},
        {"/classe/cm1/maths/lecon/abc?x=1#top", R::Lecon{"cm1", "maths", "abc"}},
        {"/classe/cm1/maths/lecon/abc#a?b", R::Lecon{"cm1", "maths", "abc"}},
        {"/classe/cm1/fran%C3%A7ais", R::Curriculum{"cm1", "français"}},
        {"/classe/cm1/fran%c3%a7ais", R::Curriculum{"cm1", "français"}},
        {"/classe/%FF", R::Classe{"%FF"}},
        {"/classe/%E2%82", R::Classe{"%E2%82"}},  // a cut character is not UTF-8 either
        {"/classe/100%", R::Classe{"100%"}},
        {"/classe/%zz", R::Classe{"%zz"}},
        {"/hall//", R::Introuvable{{"hall", ""}}},
        {"/Hall", R::Introuvable{{"Hall"}}},
        {"//", R::Introuvable{{""}}},
        {"/?q", R::Racine{}},
        {"/classe/cm%201", R::Classe{"cm 1"}},
    };
    for (const auto& c : cases) {
        auto parsed = parse_route(c.path);
        // Stops here on a failed parse, since the next line dereferences the result.
        ASSERT_TRUE(parsed) << c.path;
        EXPECT_EQ(*parsed, c.route) << c.path;
    }
}

TEST(RouteTest, TextsNotBeginningWithASlashAreTheOnlyErrors) {
    for (std::string_view text : {"", "hall", "?x", "#/hall", "classe/cm1"}) {
        auto parsed = parse_route(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error(), "Route did not match:\nAttempted Matches:\n");
        EXPECT_FALSE(is_route(text));
    }
    EXPECT_TRUE(is_route("/anything at all"));
}

TEST(RouteTest, PathsEncodeParametersAndParseBack) {
    struct Case {
        Route route;
        std::string path;
        // False where the written path reads as something else. "/classe/cm/1" comes back as a
        // Curriculum of "cm" and "1", "/classe/100%25" as the class "100%", and the empty path is
        // no route at all.
        bool round_trips;
    };
    const std::vector<Case> cases = {
        {R::Racine{}, "/", true},
        {R::Hall{}, "/hall", true},
        {R::Classe{"cm 1"}, "/classe/cm%201", true},
        {R::Curriculum{"cm1", "français"}, "/classe/cm1/fran%C3%A7ais", true},
        {R::Lecon{"cm1", "maths", "a\"#<>?^`{}b"}, "/classe/cm1/maths/lecon/a%22%23%3C%3E%3F%5E%60%7B%7Db", true},
        {R::Lecon{"cm1", "maths", "x\x01\x7f"}, "/classe/cm1/maths/lecon/x%01%7F", true},
        {R::Recitation{"cm1", "le-loup"}, "/classe/cm1/recitation/le-loup", true},
        {R::Introuvable{{"a b", "c"}}, "/a%20b/c", true},
        {R::Introuvable{}, "", false},
        // Slash and percent are written unchanged: the path names another route.
        {R::Classe{"cm/1"}, "/classe/cm/1", false},
        {R::Classe{"100%25"}, "/classe/100%25", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(route_path(c.route), c.path);
        auto back = parse_route(c.path);
        // A path that fails to parse counts as not coming back, and the result is dereferenced
        // only after that check.
        EXPECT_EQ(back && *back == c.route, c.round_trips) << c.path;
    }
}

}  // namespace
}  // namespace vorla
