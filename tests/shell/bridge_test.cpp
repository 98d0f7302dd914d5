/*
 * Checks the text that goes to the web view as script and the message numbers accepted by the
 * program. js_string turns text into a quoted literal, apply_script uses such literals to build
 * the call for a page update, and message_number turns a double into a count or nothing. No web
 * view is started: each test compares returned values, so a change in spacing or field order also
 * fails.
 */
#include "framework/bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using vorla::framework::PageUpdate;
using namespace vorla::framework::bridge;

TEST(BridgeScript, StringLiteralsKeepEveryCharacterAndCannotEndTheScript) {
    const struct {
        std::string text, literal;
    } cases[] = {
        {"", R"("")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"l1\nl2\r\t", R"("l1\nl2\r\t")"},
        {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001f\u007f")"},
        {"</script><!--", R"("\u003c/script>\u003c!--")"},
        {"\u2028\u2029", R"("\u2028\u2029")"},
        {"élève — “x”", "\"élève — “x”\""},
        {"\U0001F600", "\"\U0001F600\""},
    };
    for (const auto& c : cases) EXPECT_EQ(js_string(c.text), c.literal) << c.text;
}

// A sequence cut short gives one replacement for all its bytes, while bytes that could never begin
// a valid sequence together give one each: three for the surrogate.
TEST(BridgeScript, BrokenUtf8BecomesOneReplacementPerBrokenSequence) {
    // The web view drops a whole script that is not UTF-8, and the page with it.
    const struct {
        std::string text, literal;
    } cases[] = {
        {"a\xff" "b", R"("a\ufffdb")"},
        {"a\xe2\x80", R"("a\ufffd")"},                      // cut short at the end
        {"\xe2\x80" "c", R"("\ufffdc")"},                    // cut short before a plain character
        {"\xc0\xaf", R"("\ufffd\ufffd")"},                   // overlong "/"
        {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},          // a surrogate
        {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // beyond U+10FFFF
        {"\x80\xe2\x80\xa8", R"("\ufffd\u2028")"},
    };
    for (const auto& c : cases) EXPECT_EQ(js_string(c.text), c.literal) << testing::PrintToString(c.text);
}

TEST(BridgeScript, ApplyCarriesThePageThenRunsEachScriptApart) {
    PageUpdate update{.generation = 4, .base = 3, .whole = false, .screen = 6, .returned = true,
                      .patches = {{7, "<p>a</p>"}, {9, "<!--=12-->"}},
                      .raw = {{"7.0", "<svg/>"}}, .scripts = {"one()", "two()"}};
    const auto script = apply_script(update, 17);
    EXPECT_THAT(script, testing::StartsWith(
        R"(window.__vorla.apply({generation:4,base:3,screen:6,returned:true,whole:false,patches:[{c:7,html:"\u003cp>a\u003c/p>"},)"
        R"({c:9,html:"\u003c!--=12-->"}],raw:[{id:"7.0",html:"\u003csvg/>"}],seen:17});)"));
    const auto one = script.find("one()"), two = script.find("two()");
    ASSERT_NE(one, std::string::npos);
    ASSERT_NE(two, std::string::npos);
    EXPECT_LT(one, two);
    EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 5) << "a script's own line comment cannot swallow the next";
}

TEST(BridgeScript, OnlyWholePositiveMessageNumbersCount) {
    const double inf = std::numeric_limits<double>::infinity();
    // 9007199254740992 is 2^53 and still counts; 2^53 + 1 has no double of its own, so the first
    // value beyond the limit is 2^53 + 2.
    for (double seq : {0.0, -1.0, 2.5, std::nan(""), inf, -inf, 1e300, 9007199254740994.0})
        EXPECT_EQ(message_number(seq), std::nullopt) << seq;
    EXPECT_EQ(message_number(1), 1u);
    EXPECT_EQ(message_number(9007199254740992.0), 9007199254740992u);
}

}  // namespace
