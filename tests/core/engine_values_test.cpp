/*
 * Pins the building blocks beneath the questions: number and text formatting, the seeded random
 * source, question assembly, figure values, property lookup and JSON output. Many tests are tables
 * of inputs with exact expected texts, run in a loop that prints the input on failure. Limits get
 * particular care, such as NaN, negative zero, the ends of the integer types and empty text. The
 * random tests also watch the state of the source, since the number of steps taken decides what
 * later draws return.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/core.h"

using namespace vorla;

TEST(NumberTexts, FormatNumber) {
    // Doubles are written with just the digits needed to read them back, and without an exponent
    // even at 1e21 or 1.5e-7. Negative zero loses its sign.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "0"},
        {-0.0, "0"},
        {2.5, "2.5"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.1 + 0.2, "0.30000000000000004"},
        {999999999999999.0, "999999999999999"},
        {-7.0, "-7"},
        {1e15, "1000000000000000"},
        {1e21, "1000000000000000000000"},
        {0.000001, "0.000001"},
        {1.5e-7, "0.00000015"},
        {-1234.5, "-1234.5"},
        {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& [x, text] : cases) EXPECT_EQ(format_number(x), text) << x;
    EXPECT_EQ(format_int(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(NumberTexts, FrenchDecimalsAndYears) {
    // At most six decimals are kept and trailing zeros go. Halves round upwards, not away from
    // zero: 0.0000005 becomes 0,000001, but the same value below zero becomes a plain 0.
    const std::vector<std::pair<double, std::string>> cases = {
        {2.5, "2,5"},          {2.0 / 3.0, "0,666667"}, {0.1 + 0.2, "0,3"},  {-1.25, "-1,25"},
        {0.0000005, "0,000001"}, {0.0000001, "0"},      {-0.0000005, "0"},   {1234.5678949, "1234,567895"},
        {3.0, "3"},
    };
    for (const auto& [x, text] : cases) EXPECT_EQ(format_decimal_fr(x), text) << x;
    // A negative year loses its sign and gains the era; year 0 is written as it is.
    EXPECT_EQ(format_year(-52), "52 av. J.-C.");
    EXPECT_EQ(format_year(0), "0");
    EXPECT_EQ(format_year(1789), "1789");
    EXPECT_EQ(format_year(std::nan("")), "NaN");
    EXPECT_EQ(replace_char("-1.5", ".", ","), "-1,5");
    // All occurrences are replaced, not only the first, and the replacement may be longer than the
    // original.
    EXPECT_EQ(replace_char("-1-2", "-", "\u2212"), "\u22121\u22122");
}

TEST(NumberTexts, SaturatingConversions) {
    // NaN has no nearest integer and gives 0; values beyond the type stop at its nearest limit,
    // where a plain cast would be undefined behaviour.
    EXPECT_EQ(saturate_floor<std::int64_t>(std::nan("")), 0);
    EXPECT_EQ(saturate_floor<std::int64_t>(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(saturate_floor<std::int64_t>(-1e300), std::numeric_limits<std::int64_t>::min());
    // Rounds down, not towards zero, so −2.5 gives −3.
    EXPECT_EQ(saturate_floor<std::int64_t>(-2.5), -3);
    EXPECT_EQ(saturate_floor<std::uint64_t>(-1.0), 0u);
    // This double is exactly 2^64, one more than the largest uint64, so it must be caught before
    // the conversion.
    EXPECT_EQ(saturate_floor<std::uint64_t>(1.8446744073709552e19), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(saturate_floor<std::uint32_t>(7.9), 7u);
}

TEST(Texts, CountsWrapsAndPronouns) {
    // Counts characters and not bytes: the word takes 7 bytes in UTF-8.
    EXPECT_EQ(char_count("élève"), 5u);
    using Lines = std::vector<std::string>;
    // A line may fill the width exactly, as "un deux" does with 7. In the next case a word longer
    // than the width is kept whole on its own line.
    EXPECT_EQ(wrap_words("un deux trois", 7), (Lines{"un deux", "trois"}));
    EXPECT_EQ(wrap_words("un deux trois", 2), (Lines{"un", "deux", "trois"}));
    EXPECT_EQ(wrap_words("a  b", 10), (Lines{"a  b"}));
    // Two spaces enclose an empty word. It still fits after "a" within a width of 2, which leaves
    // a trailing space, and "b" moves to the next line.
    EXPECT_EQ(wrap_words("a  b", 2), (Lines{"a ", "b"}));
    EXPECT_EQ(wrap_words("", 5), Lines{});
    EXPECT_EQ(wrap_words(std::optional<std::string>{}, 5), Lines{});
    EXPECT_EQ(wrap_words("élève élève", 5), (Lines{"élève", "élève"}));

    // The cut comes after the first apostrophe that follows a letter, or after the first space,
    // whichever is earlier. In "2'x y" a digit precedes the apostrophe, so the space is used; a
    // space with nothing after it, as in "chante ", cuts nothing.
    const std::vector<std::pair<std::string, std::string>> forms = {
        {"j'aime", "aime"},           {"nous chantons", "chantons"}, {"il a chanté", "a chanté"},
        {"chante", "chante"},         {"chante ", "chante "},        {"qu'il chante", "il chante"},
        {"l'élève chante", "élève chante"}, {"2'x y", "y"},          {"Ça'va", "va"},
    };
    for (const auto& [form, stripped] : forms) EXPECT_EQ(strip_pronoun(form), stripped) << form;

    // Digits come out from the last to the first, the order of written addition, and a leading
    // minus sign ends the run.
    DigitCursor c("305");
    std::vector<int> digits;
    while (auto d = next_digit(c)) digits.push_back(*d);
    EXPECT_EQ(digits, (std::vector<int>{5, 0, 3}));
    DigitCursor neg("-12");
    digits.clear();
    while (auto d = next_digit(neg)) digits.push_back(*d);
    EXPECT_EQ(digits, (std::vector<int>{2, 1}));

    std::vector<std::string> list{"a", "b", "a", "c"};
    // The position belongs to the caller and moves on with each call, which is how the loop
    // resumes after the last text found.
    std::size_t pos = 0;
    std::vector<std::string_view> others;
    while (auto t = next_text_other_than(list, pos, "a")) others.push_back(*t);
    EXPECT_EQ(others, (std::vector<std::string_view>{"b", "c"}));
    EXPECT_EQ(repeat_string("x", 3).size(), 3u);
    // The result pairs the width with the character count: 3 characters × size 10 × ratio 0.58
    // gives 17.4.
    EXPECT_EQ(text_width(0.58, "abc", 10).second, 3.0);
    EXPECT_EQ(text_width(0.58, "abc", 10).first, 3.0 * 10 * 0.58);
}

TEST(Rng, Mulberry32Sequence) {
    Rng zero(0);
    // Each expected value is the raw 32-bit output, divided by 2^32 to land between 0 and 1, with
    // 1 excluded.
    for (double expected : {1144304738.0, 1416247.0, 958946056.0}) EXPECT_EQ(zero.next_f64(), expected / 4294967296.0);
    Rng one(1);
    for (double expected : {2693262067.0, 11749833.0, 2265367787.0}) EXPECT_EQ(one.next_f64(), expected / 4294967296.0);
    EXPECT_EQ(Rng(1).next_f64(), 0.6270739405881613);
    Rng r(1);
    // The first draw for seed 1 is about 0.627; times 6 that is 3.76, rounded down to 3, and
    // adding the lower bound 1 gives 4.
    EXPECT_EQ(randint(r, 1, 6), 4);
}

TEST(Rng, DrawsStayInRangeAndCountSteps) {
    Rng r(7);
    // A size of 0 gives index 0 without a draw, so the state stays at 7. A size of 1 also gives 0
    // but does take a step.
    EXPECT_EQ(random_index(r, 0), 0u);
    EXPECT_EQ(r.state(), 7u);
    EXPECT_EQ(random_index(r, 1), 0u);
    EXPECT_NE(r.state(), 7u);

    constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        Rng g(seed);
        // The full range holds 2^64 values, a count that does not fit in 64 bits, so computing the
        // span must not break the draw.
        std::int64_t v = randint(g, lo, hi);
        EXPECT_TRUE(v >= lo && v <= hi);
        std::int64_t w = randint(g, hi - 1, hi);
        EXPECT_TRUE(w == hi - 1 || w == hi);
        std::uint32_t before = g.state();
        EXPECT_EQ(randint(g, 5, 2), 5);  // empty range: lo, still one step
        EXPECT_NE(g.state(), before);
        EXPECT_LT(random_index(g, 3), 3u);
    }
}

TEST(Questions, MultipleChoiceRotationAndDistractors) {
    Rng r(1);
    Question q = multiple_choice_question(r, "2 + 2 ?", "4", {"5", "6"});
    // The order matches the list 4, 5, 6 turned left by one: the first draw, 0.627 × 3, rounds
    // down to 1.
    EXPECT_EQ(q.choices, (std::vector<std::string>{"5", "6", "4"}));
    EXPECT_TRUE(q.multiple_choice);
    EXPECT_EQ(q.answer, "4");

    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        Rng g(seed);
        // The distractor equal to the answer is dropped, the repeated 5 counts once, and the first
        // two left, 5 and 6, are used; 7 is not reached. Sorting then removes the effect of the
        // rotation, which varies with the seed.
        Question d = multiple_choice_question(g, "p", "4", {"4", "5", "5", "6", "7"});
        ASSERT_EQ(d.choices->size(), 3u);
        std::vector<std::string> sorted = *d.choices;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"4", "5", "6"}));
    }
    Rng single(3);
    Question s = multiple_choice_question(single, "p", "4", {});
    EXPECT_EQ(s.choices, std::vector<std::string>{"4"});
    // Even a single choice uses up a step, so the draws that follow do not depend on how many
    // distractors there were.
    EXPECT_NE(single.state(), 3u);

    EXPECT_EQ(numeric_question("p", std::int64_t{-3}).answer, "-3");
    EXPECT_EQ(numeric_question("p", 2.5).answer, "2.5");
    EXPECT_EQ(numeric_question("p", 4.0).answer, "4");
    EXPECT_FALSE(numeric_question("p", 4.0).multiple_choice);
    EXPECT_FALSE(numeric_question("p", 4.0).choices);
}

TEST(Figures, FigureValueAndJsonNumbers) {
    json::Object props;
    props.emplace("hour", json::Value(3));
    EXPECT_EQ(json::write(figure_json("Clock", json::Value(props), "Il est 3 h")),
              R"({"caption":"Il est 3 h","kind":"svg","primitive":"Clock","props":{"hour":3}})");
    EXPECT_EQ(json::write(figure_json("Clock", json::Value(props))),
              R"({"caption":null,"kind":"svg","primitive":"Clock","props":{"hour":3}})");
    // Whole doubles become JSON integers, so 12.0 is written 12, and negative zero becomes 0. At
    // 1e15 the value stays a float, and NaN turns into null.
    EXPECT_EQ(json_number(12.0), json::Value(12));
    EXPECT_EQ(json_number(-2.0), json::Value(-2));
    EXPECT_EQ(json_number(-0.0), json::Value(0));
    EXPECT_EQ(json_number(0.5), json::Value(0.5));
    EXPECT_EQ(json_number(1e15).kind(), json::Value::Kind::Float);
    EXPECT_TRUE(json_number(std::nan("")).is_null());
}

TEST(Props, LookupsByKind) {
    auto v = json::parse(R"({"n":3,"s":"3","b":true,"i":1,"list":[1,2.0,"3",-4,18446744073709551615],
                            "items":[{"label":"a"},{"label":1},"x",{"label":"b","title":"t"}]})");
    ASSERT_TRUE(v);
    EXPECT_EQ(prop_f64(*v, "n"), 3.0);
    // Lookups do not convert between kinds: the text "3" is not a number, and the number 1 is not
    // a boolean.
    EXPECT_FALSE(prop_f64(*v, "s"));
    EXPECT_FALSE(prop_bool(*v, "i"));
    EXPECT_EQ(prop_bool(*v, "b"), true);
    EXPECT_EQ(prop_str(*v, "s"), "3");
    EXPECT_FALSE(prop(json::Value(json::Array{}), "n"));
    EXPECT_FALSE(prop(json::Value("n"), "n"));
    EXPECT_FALSE(prop(*v, "missing"));

    std::vector<std::int64_t> ints;
    ArrayCursor ci(prop(*v, "list"));
    while (auto x = next_i64_item(ci)) ints.push_back(*x);
    // The cursor skips what is not an int64: 2.0 is a float, "3" is text, and the last number is
    // too large.
    EXPECT_EQ(ints, (std::vector<std::int64_t>{1, -4}));
    std::vector<double> floats;
    ArrayCursor cf(prop(*v, "list"));
    while (auto x = next_f64_item(cf)) floats.push_back(*x);
    // Integers are accepted as doubles here, and the largest uint64 is rounded to the nearest
    // double, 2^64.
    EXPECT_EQ(floats, (std::vector<double>{1, 2, -4, 18446744073709551615.0}));
    std::vector<std::string_view> labels;
    ArrayCursor cl(prop(*v, "items"));
    while (auto x = next_label_prop(cl)) labels.push_back(*x);
    EXPECT_EQ(labels, (std::vector<std::string_view>{"a", "b"}));
    // A cursor over a value that is not an array simply has no items.
    ArrayCursor none(prop(*v, "n"));
    EXPECT_FALSE(next_str_item(none));
    EXPECT_EQ(json::write(strings_to_json({"a", "b"})), R"(["a","b"])");
}

TEST(JsonWriter, EscapesAndFloats) {
    EXPECT_EQ(json::write(json::Value(std::string("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f é"))),
              "\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f é\"");
    // Unlike format_number, floats keep a trailing .0 and the sign of negative zero, so they
    // remain floats when read back; the exponent form appears at 1e16 and at 1e-7.
    const std::vector<std::pair<double, std::string>> floats = {
        {1.0, "1.0"},       {0.1, "0.1"},     {-2.5, "-2.5"},    {1e15, "1000000000000000.0"}, {1e16, "1e16"},
        {1.5e300, "1.5e300"}, {1e-7, "1e-7"}, {0.0001, "0.0001"}, {-0.0, "-0.0"},
    };
    for (const auto& [x, text] : floats) EXPECT_EQ(json::write(json::Value(x)), text) << x;
    // JSON has no infinity, so null is written.
    EXPECT_EQ(json::write(json::Value(std::numeric_limits<double>::infinity())), "null");
    for (const std::string text : {R"({"a":[1,-2,3.5,"x",null,true,false,{}]})", R"([])", R"("é\n")"})
        EXPECT_EQ(json::write(*json::parse(text)), text);
}

TEST(TextHelpers, UpperFirst) {
    // Works on characters and not bytes, as É takes two bytes, and the capital may be longer than
    // the letter, as with ß and SS. Empty text and a leading digit are left as they are.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"la Seine", "La Seine"}, {"écluse du Rhône", "Écluse du Rhône"}, {"ßa", "SSa"}, {"", ""}, {"1 h", "1 h"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(upper_first(in), out) << in;
}
