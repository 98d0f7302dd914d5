#pragma once

// Strict pull reader for content documents. Every fault ends the reading with one message and
// the byte position where the reader stopped ("... at line L column C"). Values that a record
// judges only after it closed (missing members, wrong kinds inside tagged unions) carry no
// position of their own; the enclosing array or object gives them the position it reached
// once it checked its own end.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/value.h"

namespace vorla::json {

struct ReadError {
    std::string message;
    std::size_t index = 0;
    bool positioned = false;
};

// A value held as written: members in file order, repeated keys kept. Tagged unions read
// their members into this before the variant is known.
struct ContentMember;
struct Content {
    enum class Kind { Null, Bool, UInt, Int, Float, String, Seq, Map };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::uint64_t uint = 0;
    std::int64_t sint = 0;
    double real = 0;
    std::string text;
    std::vector<Content> items;
    std::vector<ContentMember> members;
};

struct ContentMember {
    std::string key;
    Content value;
};

namespace msg {
inline constexpr std::string_view eof_list = "EOF while parsing a list";
inline constexpr std::string_view eof_object = "EOF while parsing an object";
inline constexpr std::string_view eof_string = "EOF while parsing a string";
inline constexpr std::string_view eof_value = "EOF while parsing a value";
inline constexpr std::string_view expected_colon = "expected `:`";
inline constexpr std::string_view expected_list_comma = "expected `,` or `]`";
inline constexpr std::string_view expected_object_comma = "expected `,` or `}`";
inline constexpr std::string_view expected_ident = "expected ident";
inline constexpr std::string_view expected_value = "expected value";
inline constexpr std::string_view expected_quote = "expected `\"`";
inline constexpr std::string_view invalid_escape = "invalid escape";
inline constexpr std::string_view invalid_number = "invalid number";
inline constexpr std::string_view number_out_of_range = "number out of range";
inline constexpr std::string_view invalid_code_point = "invalid unicode code point";
inline constexpr std::string_view control_character =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view key_must_be_string = "key must be a string";
inline constexpr std::string_view lone_surrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view trailing_comma = "trailing comma";
inline constexpr std::string_view trailing_characters = "trailing characters";
inline constexpr std::string_view unexpected_end_of_hex = "unexpected end of hex escape";
inline constexpr std::string_view recursion_limit = "recursion limit exceeded";
}  // namespace msg

// Messages without a position, completed by the enclosing value.
[[noreturn]] void fail(std::string message);
[[noreturn]] void fail_invalid_type(std::string_view unexpected, std::string_view expected);
[[noreturn]] void fail_invalid_value(std::string_view unexpected, std::string_view expected);
[[noreturn]] void fail_invalid_length(std::size_t count, std::string_view expected);
[[noreturn]] void fail_missing_field(std::string_view key);
[[noreturn]] void fail_duplicate_field(std::string_view key);

// How a value of a kind shows in "invalid type" messages: "null", "integer `5`", "string \"a\"" ...
std::string describe(const Content& c);
std::string describe_string(std::string_view s);

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    class Seq;
    class Map;

    // The next byte after white space, without taking it; -1 at the end.
    int parse_whitespace() {
        while (i_ < s_.size()) {
            unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c == ' ' || c == '\n' || c == '\t' || c == '\r') ++i_;
            else return c;
        }
        return -1;
    }
    void eat() { ++i_; }
    std::size_t index() const { return i_; }

    [[noreturn]] void error(std::string_view message) const;       // at the current position
    [[noreturn]] void peek_error(std::string_view message) const;  // counting the next byte
    // Gives an unpositioned error the current position.
    void fix(ReadError& e) const {
        if (!e.positioned) {
            e.index = i_;
            e.positioned = true;
        }
    }
    std::string message_of(const ReadError& e) const;

    // A string value; the view lives until the next read.
    std::string_view read_str();
    std::string read_string() { return std::string(read_str()); }
    std::int64_t read_i64();
    std::uint32_t read_u32();
    double read_f64();
    bool read_bool();
    // Takes a null and answers true; anything else is left for the caller.
    bool read_null();
    Value read_value();
    Content read_content();
    void skip_value();
    // A string naming one of `names` (exact bytes); its index.
    std::size_t read_variant(std::span<const std::string_view> names);
    // Only white space may follow the document's value.
    void finish();

    // Raises "invalid type: <what stands here>, expected <expected>", reading the offending
    // scalar so that the position follows it.
    [[noreturn]] void invalid_type_here(std::string_view expected);

    template <class Body>
    void read_seq(std::string_view expected, Body&& body);
    template <class Body>
    void read_map(std::string_view expected, Body&& body);
    // A record: an object of its members or an array of their values.
    template <class OnObject, class OnArray>
    void read_struct(std::string_view expected, OnObject&& on_object, OnArray&& on_array);

    // The array or object at the reader: counts nesting, takes the opening byte, runs the body,
    // then checks the end. A failing body still lets the end be checked first: the end's
    // position is where an unpositioned fault is reported.
    template <class Body>
    void within(bool seq, Body&& body);

private:
    struct Number {
        enum class Kind { UInt, Int, Float } kind = Kind::UInt;
        std::uint64_t u = 0;
        std::int64_t i = 0;
        double f = 0;
    };

    void parse_ident(std::string_view rest);
    Number parse_number(bool positive, std::size_t start);
    Number number_at(int c, std::string_view expected);
    double float_value(std::size_t start, bool positive, bool nonzero_mantissa);
    std::string_view parse_str(bool keep);
    void parse_escape(std::string& out);
    void ignore_escape();
    std::uint16_t decode_hex_escape();
    void skip_to_escape();
    void ignore_number();
    void end_seq();
    void end_map();
    void parse_colon();
    Value value_body(int c);
    Content content_body(int c);
    static std::string describe_number(const Number& n);

    std::string_view s_;
    std::size_t i_ = 0;
    int remaining_depth_ = 128;
    std::string scratch_;
    // Of the string being read: bytes the scan left to the full UTF-8 check, and a fault it found.
    bool utf8_unchecked_ = false;
    bool utf8_invalid_ = false;
};

class Reader::Seq {
public:
    explicit Seq(Reader& r) : r_(r) {}
    // Whether another element follows; takes the comma before it.
    bool has_next();

private:
    Reader& r_;
    bool first_ = true;
};

class Reader::Map {
public:
    explicit Map(Reader& r) : r_(r) {}
    // The next key, or nothing at the closing brace (left for the end check).
    std::optional<std::string_view> next_key();
    // Takes the colon before a member's value.
    void colon() { r_.parse_colon(); }

private:
    Reader& r_;
    bool first_ = true;
};

// The steps between values: inline, as they run for every element and member.
inline void Reader::end_seq() {
    int c = parse_whitespace();
    if (c == ']') {
        eat();
        return;
    }
    if (c == ',') {
        eat();
        peek_error(parse_whitespace() == ']' ? msg::trailing_comma : msg::trailing_characters);
    }
    peek_error(c < 0 ? msg::eof_list : msg::trailing_characters);
}

inline void Reader::end_map() {
    int c = parse_whitespace();
    if (c == '}') {
        eat();
        return;
    }
    if (c == ',') peek_error(msg::trailing_comma);
    peek_error(c < 0 ? msg::eof_object : msg::trailing_characters);
}

inline void Reader::parse_colon() {
    int c = parse_whitespace();
    if (c == ':') {
        eat();
        return;
    }
    peek_error(c < 0 ? msg::eof_object : msg::expected_colon);
}

inline bool Reader::Seq::has_next() {
    int c = r_.parse_whitespace();
    if (c < 0) r_.peek_error(msg::eof_list);
    if (c == ']') return false;
    if (first_) {
        first_ = false;
        return true;
    }
    if (c != ',') r_.peek_error(msg::expected_list_comma);
    r_.eat();
    int d = r_.parse_whitespace();
    if (d == ']') r_.peek_error(msg::trailing_comma);
    if (d < 0) r_.peek_error(msg::eof_value);
    return true;
}

inline std::optional<std::string_view> Reader::Map::next_key() {
    int c = r_.parse_whitespace();
    if (c == '}') return std::nullopt;
    if (c == ',' && !first_) {
        r_.eat();
        c = r_.parse_whitespace();
    } else if (c < 0) {
        r_.peek_error(msg::eof_object);
    } else if (first_) {
        first_ = false;
    } else {
        r_.peek_error(msg::expected_object_comma);
    }
    if (c == '"') {
        r_.eat();
        return r_.parse_str(true);
    }
    if (c == '}') r_.peek_error(msg::trailing_comma);
    if (c < 0) r_.peek_error(msg::eof_value);
    r_.peek_error(msg::key_must_be_string);
}

template <class Body>
void Reader::within(bool seq, Body&& body) {
    if (--remaining_depth_ == 0) peek_error(msg::recursion_limit);
    eat();
    try {
        body();
    } catch (ReadError& e) {
        ++remaining_depth_;
        try {
            seq ? end_seq() : end_map();
        } catch (ReadError&) {
        }
        fix(e);
        throw;
    }
    ++remaining_depth_;
    seq ? end_seq() : end_map();
}

template <class Body>
void Reader::read_seq(std::string_view expected, Body&& body) {
    int c = parse_whitespace();
    if (c < 0) peek_error(msg::eof_value);
    if (c != '[') invalid_type_here(expected);
    within(true, [&] {
        Seq seq(*this);
        body(seq);
    });
}

template <class Body>
void Reader::read_map(std::string_view expected, Body&& body) {
    int c = parse_whitespace();
    if (c < 0) peek_error(msg::eof_value);
    if (c != '{') invalid_type_here(expected);
    within(false, [&] {
        Map map(*this);
        body(map);
    });
}

template <class OnObject, class OnArray>
void Reader::read_struct(std::string_view expected, OnObject&& on_object, OnArray&& on_array) {
    int c = parse_whitespace();
    if (c < 0) peek_error(msg::eof_value);
    if (c == '[') {
        within(true, [&] {
            Seq seq(*this);
            on_array(seq);
        });
    } else if (c == '{') {
        within(false, [&] {
            Map map(*this);
            on_object(map);
        });
    } else {
        invalid_type_here(expected);
    }
}

// Content judged after the fact: conversions whose faults carry no position.
std::string content_string(const Content& c);
std::optional<std::string> content_opt_string(const Content& c);
std::uint32_t content_u32(const Content& c);
Value content_value(Content&& c);

}  // namespace vorla::json
