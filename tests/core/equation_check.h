#pragma once

// Written sums of generated questions ("12 + ? = 20", "3 × 4 = 4 × ?", "2 + 2 + 2 = ?") checked
// against their answer in exact arithmetic, wider than the engine's integers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorla::testing {

// A decimal integer of up to 30 digits, "-" before a negative one.
inline std::optional<__int128> wide_int(std::string_view t) {
    const bool negative = !t.empty() && t[0] == '-';
    if (negative) t.remove_prefix(1);
    if (t.empty() || t.size() > 30) return std::nullopt;
    __int128 v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

// Left to right; a division by 0 or with a remainder gives none.
inline std::optional<__int128> evaluate(const std::vector<std::string>& tokens) {
    if (tokens.size() % 2 == 0) return std::nullopt;
    std::optional<__int128> v = wide_int(tokens[0]);
    for (std::size_t i = 1; v && i + 1 < tokens.size(); i += 2) {
        const std::optional<__int128> r = wide_int(tokens[i + 1]);
        const std::string& op = tokens[i];
        if (!r) return std::nullopt;
        if (op == "+") v = *v + *r;
        else if (op == "\u2212") v = *v - *r;
        else if (op == "\u00d7") v = *v * *r;
        else if (op == "\u00f7" && *r != 0 && *v % *r == 0) v = *v / *r;
        else return std::nullopt;
    }
    return v;
}

enum class Equation { not_one, holds, fails };

// A prompt made only of integers, operators, one "=" and one "?" is an equation: it holds when
// the answer in place of "?" makes both sides equal.
inline Equation equation_of(std::string_view prompt, const std::string& answer) {
    std::vector<std::string> left, right;
    std::vector<std::string>* side = &left;
    int unknowns = 0;
    for (std::size_t start = 0; start <= prompt.size();) {
        std::size_t end = prompt.find(' ', start);
        if (end == std::string_view::npos) end = prompt.size();
        std::string t(prompt.substr(start, end - start));
        start = end + 1;
        if (t == "=") {
            if (side == &right) return Equation::not_one;
            side = &right;
            continue;
        }
        if (t == "?") {
            ++unknowns;
            t = answer;
        } else if (!wide_int(t) && t != "+" && t != "\u2212" && t != "\u00d7" && t != "\u00f7") {
            return Equation::not_one;
        }
        side->push_back(std::move(t));
    }
    if (unknowns != 1 || side != &right) return Equation::not_one;
    const std::optional<__int128> l = evaluate(left), r = evaluate(right);
    return l && r && *l == *r ? Equation::holds : Equation::fails;
}

}  // namespace vorla::testing
