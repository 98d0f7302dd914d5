/*
 * Checks the JSON reader through two entry points: json::parse, which builds a generic value, and
 * json::read_document, which fills a typed record. Refused inputs are mostly listed in tables
 * beside the exact message, and check_all runs each table through a small reading function that
 * turns the outcome into text. Accepted inputs are inspected field by field or written back with
 * json::write. Columns count the bytes read so far on the line, so an expected number can be
 * checked by counting bytes up to where the reader stopped. The tests share no state and need no
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/content/reading.h"
#include "core/core.h"

using namespace vorla;

namespace {

// Turns the outcome of a typed read into one string, so that a table can compare it directly. A
// document that is accepted by mistake then fails as a plain mismatch between "(accepted)" and the
// expected message.
template <class T>
std::string error_of(std::string_view text) {
    auto r = json::read_document<T>(text);
    if (r) return "(accepted)";
    return r.error();
}

// The input is a std::string and not a C string because some cases hold a NUL byte, which would
// otherwise end the text early.
struct Case {
    std::string text;
    std::string expected;
};

// The reading function is a plain function pointer, so the lambdas passed in must capture nothing.
// The record type is chosen inside the lambda, which lets one loop serve every table.
void check_all(const std::vector<Case>& cases, std::string (*read)(std::string_view)) {
    for (const Case& c : cases) {
        // The comparison below is the same line for every case; the trace names the input that
        // failed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read(c.text), c.expected);
    }
}

}  // namespace

TEST(JsonReader, SyntaxMessagesWithPositions) {
    check_all(
        {
            {"", "EOF while parsing a value at line 1 column 0"},
            {"   ", "EOF while parsing a value at line 1 column 3"},
            {"[", "EOF while parsing a list at line 1 column 1"},
            {"{", "EOF while parsing an object at line 1 column 1"},
            {"\"abc", "EOF while parsing a string at line 1 column 4"},
            {"[1,", "EOF while parsing a value at line 1 column 3"},
            {"{\"a\" 1}", "expected `:` at line 1 column 6"},
            {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
            {"[1 2]", "expected `,` or `]` at line 1 column 4"},
            {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
            {"nul", "EOF while parsing a value at line 1 column 3"},
            {"nulx", "expected ident at line 1 column 4"},
            {"x", "expected value at line 1 column 1"},
            {"\"\\x\"", "invalid escape at line 1 column 3"},
            {"\"\\uZZZZ\"", "invalid escape at line 1 column 7"},
            {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
            {"01", "invalid number at line 1 column 2"},
            {"-x", "invalid number at line 1 column 2"},
            {"1.x", "invalid number at line 1 column 3"},
            {"1.", "EOF while parsing a value at line 1 column 2"},
            {"1e+", "EOF while parsing a value at line 1 column 3"},
            {"1e999", "number out of range at line 1 column 5"},
            {"-1e99999999999", "number out of range at line 1 column 13"},
            {"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
            {"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
            {"\"\\uD800\"", "unexpected end of hex escape at line 1 column 8"},
            {"\"\\uD800\\n\"", "unexpected end of hex escape at line 1 column 9"},
            {std::string("\"a\x01\""), "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
            {std::string("\"a\0b\"", 5), "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
            {std::string("\0", 1), "expected value at line 1 column 1"},
            {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
            {"\"\xc3\x28\"", "invalid unicode code point at line 1 column 4"},
            {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 5"},
            {"{1:2}", "key must be a string at line 1 column 2"},
            {"{\"a\":1,}", "trailing comma at line 1 column 8"},
            {"[1,]", "trailing comma at line 1 column 4"},
            {"[1] x", "trailing characters at line 1 column 5"},
            {"{}\n\n  ]", "trailing characters at line 3 column 3"},
            {"[\n1,\n  x]", "expected value at line 3 column 3"},
            {std::string(128, '[') + std::string(128, ']'), "recursion limit exceeded at line 1 column 128"},
        },
        [](std::string_view t) {
            auto r = json::parse(t);
            return r ? std::string("(accepted)") : r.error();
        });
    // The other side of the last case above: 127 nested lists are accepted, and the 128th opening
    // bracket is the one refused.
    EXPECT_TRUE(json::parse(std::string(127, '[') + std::string(127, ']')));
}

// Long strings are checked 16 bytes at a time: every sequence is tried at each offset across a
// chunk edge, in a string long enough (and a document with room after it) for the wide scan.
TEST(JsonReader, Utf8CheckedAtEveryOffset) {
    struct Utf8Case {
        std::string text;
        bool valid;
    };
    // The refused texts cover a lead byte without its continuation, a continuation byte without a
    // lead, the overlong form c0 80 and an encoded surrogate. Those with \n put an escape right
    // beside the broken sequence, where the plain run of bytes is interrupted.
    const std::vector<Utf8Case> cases = {
        {"\xc3\xa9", true},                   // é
        {"\xc2\xab \xc2\xbb\xc3\xa8", true},  // « » è
        {"\xe2\x80\x99\xc3\xa9", true},       // ’é
        {"\xf0\x9f\x98\x80", true},
        {"\xc3\xa9\\n\xc3\xa9", true},
        {"\xc3", false},
        {"\xa9", false},
        {"\xc3\xc3\xa9", false},
        {"\xc3\xa9\xa9", false},
        {"\xc0\x80", false},
        {"\xc3\\n", false},
        {"\\n\xa9", false},
        {"\xe2\x80\x99\xa9", false},
        {"\xed\xa0\x80", false},
    };
    for (const Utf8Case& c : cases) {
        // The text starts at byte k + 1, after the quote and k letters. The 34 consecutive starts
        // take every position modulo 16 at least twice, so a sequence is split at each possible
        // point. With k = 14, for instance, the two bytes of é lie at offsets 15 and 16.
        for (std::size_t k = 0; k < 34; ++k) {
            std::string doc(k + 1, 'a');
            doc[0] = '"';
            doc += c.text;
            doc += '"';
            // Taken after the closing quote and before the padding, so it is the column of that
            // quote, where bad UTF-8 is reported. For a lone c3 with k = 0 it is 3.
            std::size_t after = doc.size();
            doc += std::string(20, ' ');
            SCOPED_TRACE(doc);
            auto r = json::parse(doc);
            if (c.valid) EXPECT_TRUE(r);
            else EXPECT_EQ(r.error(), "invalid unicode code point at line 1 column " + std::to_string(after));
        }
    }
}

// Covers what a generic value keeps of the text. Object members come out sorted by key, not in the
// order read: "b" arrives first, yet "a" is at the front and the written form runs a, b, b2.
TEST(JsonReader, GenericValueKeepsNumberKindsAndKeyOrder) {
    auto v = json::parse(R"({"b":[1,-2,2.0,18446744073709551615,-9223372036854775808],"a":"\u00e9\ud83d\ude00","b2":null,"a":true})");
    ASSERT_TRUE(v) << v.error();
    const json::Object& o = *v->as_object();
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o.begin()->first, "a");
    EXPECT_EQ(o.at("a"), json::Value(true));  // the later duplicate wins
    const json::Array& b = *o.at("b").as_array();
    // The kind follows the spelling of the number: no sign gives UInt, a minus sign gives Int, and
    // a fraction gives Float even when the value is whole, which is why 2.0 is written back as
    // 2.0.
    EXPECT_EQ(b[0].kind(), json::Value::Kind::UInt);
    EXPECT_EQ(b[1].kind(), json::Value::Kind::Int);
    EXPECT_EQ(b[2].kind(), json::Value::Kind::Float);
    // The two ends of the integer range, 2^64 - 1 and -2^63, must survive exactly. A detour
    // through a double would round the first one up to 2^64.
    EXPECT_EQ(*b[3].as_uint(), 18446744073709551615ull);
    EXPECT_EQ(*b[4].as_negative(), INT64_MIN);
    EXPECT_EQ(json::write(*v), R"({"a":true,"b":[1,-2,2.0,18446744073709551615,-9223372036854775808],"b2":null})");
    auto s = json::parse(R"("\u00e9\ud83d\ude00")");
    // The two escapes d83d and de00 form one surrogate pair, U+1F600, and must become a single
    // four-byte sequence, not two three-byte ones.
    EXPECT_EQ(*s->as_string(), "\xc3\xa9\xf0\x9f\x98\x80");
    // One more than the largest unsigned integer: the value becomes a Float and is not refused.
    auto big = json::parse("18446744073709551616");
    EXPECT_EQ(big->kind(), json::Value::Kind::Float);
    // Too small for a double, yet accepted, unlike 1e999, which is out of range. The sign must
    // outlive the underflow.
    auto tiny = json::parse("-1e-400");
    EXPECT_EQ(tiny->kind(), json::Value::Kind::Float);
    EXPECT_TRUE(std::signbit(*tiny->as_float()));
}

// A record may be an object or an array of its fields in order. A wrong scalar is reported at its
// last byte, but a wrong list or map just before its opening bracket: in {"capitals":{} the colon
// is byte 12. A missing field is reported at the closing brace, and a repeated one just before the
// colon, so a space after the key moves 41 to 42. 2^63 still fits an unsigned integer and is an
// invalid value, whereas -2^63 - 1 fits no integer, turns into a float and is an invalid type.
TEST(JsonReader, RecordMessages) {
    check_all(
        {
            {"{}", "missing field `capitals` at line 1 column 2"},
            {"{\"capitals\":[]}", "missing field `rivers` at line 1 column 15"},
            {"[]", "invalid length 0, expected struct Geo with 2 elements at line 1 column 2"},
            {"[[],[],[]]", "trailing characters at line 1 column 8"},
            {"[[],[],]", "trailing comma at line 1 column 8"},
            {"\"geo\"", "invalid type: string \"geo\", expected struct Geo at line 1 column 5"},
            {"null", "invalid type: null, expected struct Geo at line 1 column 4"},
            {"{\"capitals\":{},\"rivers\":[]}", "invalid type: map, expected a sequence at line 1 column 12"},
            {"{\"capitals\":[{\"x\":12.5}],\"rivers\":[]}",
             "invalid type: floating point `12.5`, expected i64 at line 1 column 22"},
            {"{\"capitals\":[{\"x\":12.0}],\"rivers\":[]}",
             "invalid type: floating point `12.0`, expected i64 at line 1 column 22"},
            {"{\"capitals\":[{\"x\":1e2}],\"rivers\":[]}",
             "invalid type: floating point `100.0`, expected i64 at line 1 column 21"},
            {"{\"capitals\":[{\"x\":-0}],\"rivers\":[]}",
             "invalid type: floating point `-0.0`, expected i64 at line 1 column 20"},
            {"{\"capitals\":[{\"x\":\"a\\n\"}],\"rivers\":[]}",
             "invalid type: string \"a\\n\", expected i64 at line 1 column 23"},
            {"{\"capitals\":[{\"x\":9223372036854775808}],\"rivers\":[]}",
             "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 37"},
            {"{\"capitals\":[{\"x\":-9223372036854775809}],\"rivers\":[]}",
             "invalid type: floating point `-9223372036854776000.0`, expected i64 at line 1 column 38"},
            {"{\"capitals\":[{\"x\":true}],\"rivers\":[]}", "invalid type: boolean `true`, expected i64 at line 1 column 22"},
            {"{\"capitals\":[],\"rivers\":[{\"key\":\"a\",\"key\":\"b\"}]}",
             "duplicate field `key` at line 1 column 41"},
            {"{\"capitals\":[],\"rivers\":[{\"key\":\"a\",\"key\" :\"b\"}]}",
             "duplicate field `key` at line 1 column 42"},
        },
        [](std::string_view t) { return error_of<Geo>(t); });

    EXPECT_EQ(error_of<Lesson>("{\"code\":5}"), "invalid type: integer `5`, expected a string at line 1 column 9");
    EXPECT_EQ(error_of<ConjugationsDoc>("{\"PRESENT\":[]}"),
              "invalid type: sequence, expected a map at line 1 column 11");
    // The forms must number exactly six. Five are noticed at the closing bracket, byte 26; a
    // seventh is noticed at its first byte, 31, without being read.
    EXPECT_EQ(error_of<Conjugation>("[\"x\",[\"a\",\"b\",\"c\",\"d\",\"e\"]]"),
              "invalid length 5, expected an array of length 6 at line 1 column 26");
    EXPECT_EQ(error_of<Conjugation>("[\"x\",[\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"]]"),
              "trailing characters at line 1 column 31");
    EXPECT_EQ(error_of<Conjugation>("{\"infinitive\":\"x\",\"forms\":{}}"),
              "invalid type: map, expected an array of length 6 at line 1 column 26");
    // The message speaks of 4 elements, but the fourth, the figure, may be left out, as
    // RecordForms shows. It is the absent answer that fails here.
    EXPECT_EQ(error_of<std::vector<Fact>>("[[\"p\",[\"a\"]]]"),
              "invalid length 2, expected struct Fact with 4 elements at line 1 column 12");
    EXPECT_EQ(error_of<FichesDoc>("{\"g\":{\"c\":{\"markdown\":\"m\"}}}"),
              "missing field `figures` at line 1 column 26");
    EXPECT_EQ(error_of<LessonsDoc>("{} {}"), "trailing characters at line 1 column 4");
}

// Covers the accepted spellings of a record, and how members that no field claims are passed over.
TEST(JsonReader, RecordForms) {
    // The array gives file, export and lesson by position. The object gives them in another order
    // with an unknown "note" between them, and both must yield equal records. The member called
    // "export" fills export_name.
    auto a = json::read_document<BankRef>(R"(["f.json","EXP","k"])");
    auto o = json::read_document<BankRef>(R"({"lesson":"k","note":{"deep":[1,{"x":[]}]},"export":"EXP","file":"f.json"})");
    ASSERT_TRUE(a && o);
    EXPECT_EQ(*a, *o);
    EXPECT_EQ(a->export_name, "EXP");

    // Four ways to give the optional figure: left off the end of an array, null in an object, null
    // in an array, and present. The first three must all read as no figure.
    auto facts = json::read_document<std::vector<Fact>>(
        R"([["p",["a","b"],"a"],{"prompt":"q","choices":[],"answer":"x","figure":null},["p",["a"],"a",null],
            {"prompt":"r","choices":["1"],"answer":"1","figure":{"primitive":"fractionDisc","parts":4,"filled":1}}])");
    ASSERT_TRUE(facts) << facts.error();
    EXPECT_FALSE((*facts)[0].figure);
    EXPECT_FALSE((*facts)[1].figure);
    EXPECT_FALSE((*facts)[2].figure);
    ASSERT_TRUE((*facts)[3].figure);
    EXPECT_EQ(std::get<FigureSpec::FractionDisc>((*facts)[3].figure->value).parts, 4u);

    // In a map a repeated key is no fault: the later entry replaces the earlier one, so file is
    // "b". In a record the same repetition is refused as a duplicate field.
    auto lessons = json::read_document<LessonsDoc>(
        R"({"cm1/maths":{"T":{"file":"a","export":"E","lesson":"1"},"T":{"file":"b","export":"E","lesson":"2"}}})");
    ASSERT_TRUE(lessons);
    EXPECT_EQ(lessons->at("cm1/maths").at("T").file, "b");

    auto cap = json::read_document<CapitalEntry>(R"(["France","de la France","Paris","Europe",-40,7])");
    ASSERT_TRUE(cap);
    EXPECT_EQ(cap->x, -40);

    // These documents are maps at the top level, so an empty object is a complete document, with
    // or without spaces around it.
    for (auto text : {"{}", " {} "}) {
        EXPECT_TRUE(json::read_document<LessonsDoc>(text));
        EXPECT_TRUE(json::read_document<CodedRegistryDoc>(text));
        EXPECT_TRUE(json::read_document<ConjugationsDoc>(text));
        EXPECT_TRUE(json::read_document<FichesEngineDoc>(text));
        EXPECT_TRUE(json::read_document<FichesDoc>(text));
        EXPECT_TRUE(json::read_document<BankDoc>(text));
    }
    // Skipped members may nest without limit and are not counted.
    std::string deep = R"({"levels":[],"x":)" + std::string(5000, '[') + std::string(5000, ']') + R"(,"lessons":{}})";
    EXPECT_TRUE(json::read_document<Programme>(deep));
    // Skipped values are judged by the skipping rules: a trailing comma shows as a missing value.
    EXPECT_EQ(error_of<Lesson>(R"({"x":[1,],"code":"a","title":"b"})"), "expected value at line 1 column 9");
    // The same slip in a value that is kept would be called a trailing comma. While skipping, the
    // reader looks for the next key and meets the brace at byte 13.
    EXPECT_EQ(error_of<Lesson>(R"({"x":{"a":1,},"code":"a","title":"b"})"), "key must be a string at line 1 column 13");
    EXPECT_EQ(error_of<Lesson>("{\"x\":\"\x01\"}"),
              "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 6");
    // Skipped strings are still searched for control characters, as the case before shows, but
    // their UTF-8 is not checked, so this stray ff passes.
    EXPECT_TRUE(json::read_document<Lesson>("{\"x\":\"\xff\",\"code\":\"a\",\"title\":\"b\"}"));
    EXPECT_EQ(error_of<Lesson>(R"({"x":-,"code":"a"})"), "invalid number at line 1 column 7");
}

// The variant is named by a tag, "kind" or "primitive". In an object the tag may follow other
// members, as here, where the caption is read before the variant is known. In an array the tag
// must come first.
TEST(JsonReader, TaggedFigures) {
    auto svg = json::read_document<FicheFigure>(R"({"caption":"c","kind":"svg","width":3})");
    ASSERT_TRUE(svg) << svg.error();
    EXPECT_EQ(std::get<FicheFigure::Svg>(svg->value).caption, "c");
    // An explicit null for props means the same as leaving it out. The chart's spec differs: it is
    // required, and a null there is kept as a null value.
    auto noprops = json::read_document<FicheFigure>(R"({"kind":"svg","primitive":"Clock","props":null})");
    ASSERT_TRUE(noprops);
    EXPECT_FALSE(std::get<FicheFigure::Svg>(noprops->value).props);
    auto props = json::read_document<FicheFigure>(R"({"kind":"svg","props":{"b":1,"a":[2.5]}})");
    ASSERT_TRUE(props);
    EXPECT_EQ(json::write(*std::get<FicheFigure::Svg>(props->value).props), R"({"a":[2.5],"b":1})");
    auto chart = json::read_document<FicheFigure>(R"({"kind":"chart","spec":null})");
    ASSERT_TRUE(chart);
    EXPECT_TRUE(std::get<FicheFigure::Chart>(chart->value).spec.is_null());
    auto image = json::read_document<FicheFigure>(R"(["image","a.png","un chat",null])");
    ASSERT_TRUE(image);
    EXPECT_EQ(std::get<FicheFigure::Image>(image->value).alt, "un chat");
    EXPECT_FALSE(std::get<FicheFigure::Image>(image->value).caption);
    auto disc = json::read_document<FigureSpec>(R"(["fractionDisc",4,1])");
    ASSERT_TRUE(disc);
    EXPECT_EQ(std::get<FigureSpec::FractionDisc>(disc->value).filled, 1u);

    // Faults in the tag are reported at once: a second "kind" at byte 20, the 5 at byte 9. Faults
    // in the other fields wait until the figure has closed, so "caption":5 is placed at the brace,
    // byte 26, and not at the 5. The length messages leave out the tag: ["image","a","b"] counts
    // 2, and here the optional caption must be given, if only as null.
    check_all(
        {
            {R"({"kind":"Svg"})", "unknown variant `Svg`, expected one of `svg`, `chart`, `image` at line 1 column 13"},
            {R"({"src":"a","alt":"b"})", "missing field `kind` at line 1 column 21"},
            {R"({"kind":"image","src":"a"})", "missing field `alt` at line 1 column 26"},
            {R"({"kind":"chart"})", "missing field `spec` at line 1 column 16"},
            {R"({"kind":"svg","caption":"a","caption":"b"})", "duplicate field `caption` at line 1 column 42"},
            {R"({"kind":"svg","kind":"svg"})", "duplicate field `kind` at line 1 column 20"},
            {R"({"kind":5})", "invalid type: integer `5`, expected variant identifier at line 1 column 9"},
            {R"({"kind":"svg","caption":5})", "invalid type: integer `5`, expected a string at line 1 column 26"},
            {R"("x")", "invalid type: string \"x\", expected internally tagged enum FicheFigure at line 1 column 3"},
            {R"(null)", "invalid type: null, expected internally tagged enum FicheFigure at line 1 column 4"},
            {R"([])", "missing field `kind` at line 1 column 2"},
            {R"(["image","a","b"])", "invalid length 2, expected struct variant FicheFigure::Image with 3 elements at line 1 column 17"},
            {R"(["svg"])", "invalid length 3, expected struct variant FicheFigure::Svg with 4 elements at line 1 column 7"},
            {R"(["chart",1])", "invalid length 1, expected struct variant FicheFigure::Chart with 2 elements at line 1 column 11"},
            {R"(["svg",null,null,null,null,5])", "invalid length 5, expected 4 elements in sequence at line 1 column 29"},
        },
        [](std::string_view t) { return error_of<FicheFigure>(t); });

    // Both counts are u32, so 2^32 and -1 are invalid values, while 4.0 is an invalid type
    // although it is whole.
    check_all(
        {
            {R"({"primitive":"fractionDisc","parts":4,"filled":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 50"},
            {R"({"primitive":"fractionDisc","parts":4.0,"filled":1})", "invalid type: floating point `4.0`, expected u32 at line 1 column 51"},
            {R"({"primitive":"fractionDisc","parts":4294967296,"filled":1})", "invalid value: integer `4294967296`, expected u32 at line 1 column 58"},
            {R"({"primitive":"disc"})", "unknown variant `disc`, expected `fractionDisc` at line 1 column 19"},
            {R"(["fractionDisc",4,1,null,2])", "invalid length 4, expected 3 elements in sequence at line 1 column 27"},
            {R"(["fractionDisc"])", "invalid length 0, expected struct variant FigureSpec::FractionDisc with 3 elements at line 1 column 16"},
        },
        [](std::string_view t) { return error_of<FigureSpec>(t); });

    // A fault judged after the figure closed is placed where the list's end check stopped.
    EXPECT_EQ(error_of<FicheDoc>(R"({"markdown":"m","figures":[{"kind":"image"},{"kind":"svg"}]})"),
              "missing field `src` at line 1 column 44");
    // The figure's brace is byte 43. Byte 44 is a comma in the case above and the closing bracket
    // here, and the column is the same for both.
    EXPECT_EQ(error_of<FicheDoc>(R"({"markdown":"m","figures":[{"kind":"image"}]})"),
              "missing field `src` at line 1 column 44");
    // Unlike skipped members, props count towards the nesting limit. The document, its list and
    // the figure make three levels, so the 125th bracket is the 128th level. It stands at byte 49
    // + 125 = 174.
    EXPECT_EQ(error_of<FicheDoc>(R"({"markdown":"m","figures":[{"kind":"svg","props":)" + std::string(125, '[') +
                                 std::string(125, ']') + "}]}"),
              "recursion limit exceeded at line 1 column 174");
}
