#pragma once

// Typed reading of documents: records (an object of members or an array of their values in
// declaration order), lists, maps, optional members and scalars, with the reader's messages.

#include <algorithm>
#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/json/reader.h"
#include "core/json/value.h"

namespace vorla::json {

template <class T, class M>
struct Field {
    std::string_view name;
    M T::*member;
    // In the array form, an optional member that may be left off at the end.
    bool may_end_early = false;
};

template <class T, class M>
constexpr Field<T, M> field(std::string_view name, M T::*member, bool may_end_early = false) {
    return Field<T, M>{name, member, may_end_early};
}

// Specialise with `static constexpr std::string_view name` (as messages name the record)
// and `static constexpr auto fields = std::tuple{field(...), ...}` in declaration order.
template <class T>
struct Record;

// Specialise for types read by hand: `static T read(Reader&)`.
template <class T>
struct Reading;

template <class T>
T read_as(Reader& r);

// Reads into an existing value; records are filled in place.
template <class T>
void read_into(Reader& r, T& out);

namespace detail {

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_text : std::false_type {};
template <class Tr, class A>
struct is_text<std::basic_string<char, Tr, A>> : std::true_type {};
template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};
template <class T>
struct is_map : std::false_type {};
template <class K, class V, class C, class A>
struct is_map<std::map<K, V, C, A>> : is_text<K> {};
template <class K, class V, class H, class E, class A>
struct is_map<std::unordered_map<K, V, H, E, A>> : is_text<K> {};
template <class T>
struct is_array : std::false_type {};
template <class T, std::size_t N>
struct is_array<std::array<T, N>> : std::true_type {};

template <class T, class = void>
struct has_reading : std::false_type {};
template <class T>
struct has_reading<T, std::void_t<decltype(Reading<T>::read(std::declval<Reader&>()))>> : std::true_type {};

// A type read as a record: one that has its Record field table.
template <class T, class = void>
struct is_record : std::false_type {};
template <class T>
struct is_record<T, std::void_t<decltype(Record<T>::fields)>> : std::true_type {};

template <class Tuple, class Fn>
void each_field(const Tuple& fields, Fn&& fn) {
    std::apply([&](const auto&... f) {
        std::size_t k = 0;
        (fn(f, k++), ...);
    }, fields);
}

// Member names mostly differ in their first byte: that settles most keys without a memcmp call.
inline bool same_name(std::string_view name, std::string_view key) {
    return name.size() == key.size() && (name.empty() || (name[0] == key[0] && name == key));
}

// "struct <name>", built once per record type.
template <class T>
struct StructText {
    static constexpr std::string_view prefix = "struct ";
    static constexpr std::array<char, prefix.size() + Record<T>::name.size()> chars = [] {
        std::array<char, prefix.size() + Record<T>::name.size()> out{};
        std::copy(prefix.begin(), prefix.end(), out.begin());
        std::copy(Record<T>::name.begin(), Record<T>::name.end(), out.begin() + prefix.size());
        return out;
    }();
    static constexpr std::string_view text{chars.data(), chars.size()};
};

template <class T>
void read_record(Reader& r, T& out) {
    constexpr auto& fields = Record<T>::fields;
    constexpr std::size_t count = std::tuple_size_v<std::remove_cvref_t<decltype(fields)>>;
    constexpr std::string_view expected = StructText<T>::text;
    r.read_struct(
        expected,
        [&](Reader::Map& map) {
            std::array<bool, count> seen{};
            while (auto key = map.next_key()) {
                bool matched = false;
                each_field(fields, [&](const auto& f, std::size_t k) {
                    if (matched || !same_name(f.name, *key)) return;
                    matched = true;
                    if (seen[k]) fail_duplicate_field(f.name);
                    seen[k] = true;
                    map.colon();
                    read_into(r, out.*(f.member));
                });
                if (!matched) {
                    map.colon();
                    r.skip_value();
                }
            }
            each_field(fields, [&](const auto& f, std::size_t k) {
                using M = std::remove_cvref_t<decltype(out.*(f.member))>;
                if (!seen[k] && !is_optional<M>::value) fail_missing_field(f.name);
            });
        },
        [&](Reader::Seq& seq) {
            each_field(fields, [&](const auto& f, std::size_t k) {
                using M = std::remove_cvref_t<decltype(out.*(f.member))>;
                if (seq.has_next()) {
                    read_into(r, out.*(f.member));
                } else if (!(is_optional<M>::value && f.may_end_early)) {
                    fail_invalid_length(k, std::string(expected) + " with " + std::to_string(count) + " elements");
                }
            });
        });
}

}  // namespace detail

template <class T>
T read_as(Reader& r) {
    if constexpr (std::is_same_v<T, std::string>) {
        return r.read_string();
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return r.read_i64();
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return r.read_u32();
    } else if constexpr (std::is_same_v<T, double>) {
        return r.read_f64();
    } else if constexpr (std::is_same_v<T, bool>) {
        return r.read_bool();
    } else if constexpr (std::is_same_v<T, Value>) {
        return r.read_value();
    } else if constexpr (detail::is_optional<T>::value) {
        if (r.read_null()) return std::nullopt;
        return read_as<typename T::value_type>(r);
    } else if constexpr (detail::has_reading<T>::value) {
        return Reading<T>::read(r);
    } else {
        T out{};
        read_into(r, out);
        return out;
    }
}

// Texts, lists, maps and records are filled in place, so that they keep the allocator of the
// value they are read into (a registry's arena) and so do their elements.
template <class T>
void read_into(Reader& r, T& out) {
    if constexpr (detail::is_record<T>::value) {
        detail::read_record(r, out);
    } else if constexpr (detail::is_text<T>::value) {
        out.assign(r.read_str());
    } else if constexpr (detail::is_vector<T>::value) {
        out.clear();
        r.read_seq("a sequence", [&](Reader::Seq& seq) {
            // Lists in content are mostly short: one allocation serves most of them.
            if (seq.has_next()) {
                out.reserve(4);
                do read_into(r, out.emplace_back());
                while (seq.has_next());
            }
        });
    } else if constexpr (detail::is_array<T>::value) {
        constexpr std::size_t n = std::tuple_size_v<T>;
        std::string expected = "an array of length " + std::to_string(n);
        r.read_seq(expected, [&](Reader::Seq& seq) {
            for (std::size_t k = 0; k < n; ++k) {
                if (!seq.has_next()) fail_invalid_length(k, expected);
                read_into(r, out[k]);
            }
        });
    } else if constexpr (detail::is_map<T>::value) {
        out.clear();
        r.read_map("a map", [&](Reader::Map& map) {
            while (auto key = map.next_key()) {
                typename T::key_type k(*key, out.get_allocator());
                map.colon();
                auto value = std::make_obj_using_allocator<typename T::mapped_type>(out.get_allocator());
                read_into(r, value);
                // A key given twice keeps its later value.
                out.insert_or_assign(std::move(k), std::move(value));
            }
        });
    } else {
        out = read_as<T>(r);
    }
}

// A whole document: its value, then only white space. The error is
// "<message> at line L column C".
template <class T>
std::expected<T, std::string> read_document(std::string_view text) {
    Reader r(text);
    try {
        T value = read_as<T>(r);
        r.finish();
        return value;
    } catch (ReadError& e) {
        r.fix(e);
        return std::unexpected(r.message_of(e));
    }
}

// The same, the document built with the given allocator (its texts and lists in an arena).
template <class T, class Alloc>
std::expected<T, std::string> read_document(std::string_view text, const Alloc& alloc) {
    Reader r(text);
    try {
        T value = std::make_obj_using_allocator<T>(alloc);
        read_into(r, value);
        r.finish();
        return value;
    } catch (ReadError& e) {
        r.fix(e);
        return std::unexpected(r.message_of(e));
    }
}

// The generic value of a JSON text.
std::expected<Value, std::string> parse(std::string_view text);

// One JSON string at the reader, after white space; what follows is the caller's to check.
std::string read_json_string(Reader& r);

}  // namespace vorla::json
