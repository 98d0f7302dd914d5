/*
 * Supplies the pieces from which exercises are assembled: random numbers, French number text, a
 * small template filler, and builders that return a complete Question. The builders draw their
 * values, put them into a prompt with fill and end in typed_question or multiple_choice_question.
 * Where a whole answer is wanted, the answer or a factor of it is drawn first and the prompt
 * worked out from it. The callers' lists of counts, denominators, percentages and units set the
 * difficulty, so those lists must suit the arithmetic here.
 */
#include "core/engine/college_shared.h"

#include <algorithm>
#include <cmath>

#include "core/engine/numbers.h"

namespace vorla::college {

// The fraction part starts at 1, so the value is never whole: places = 2, i = 12 and f = 5 give
// 12.05. places must be at least 1, since a scale of 1 leaves no value for f. Both parts are
// returned too, which spares callers from recovering digits from a double.
RandomDecimal random_decimal_parts(Rng& rng, int places) {
    const std::int64_t i = randint(rng, 1, 99);
    const std::int64_t scale = power_of_ten(places);
    const std::int64_t f = randint(rng, 1, scale - 1);
    return {static_cast<double>(f) / static_cast<double>(scale) + static_cast<double>(i), i, f};
}

double random_decimal(Rng& rng, int places) { return random_decimal_parts(rng, places).value; }

// Never gives zero, because the magnitude starts at 1 and the sign is drawn separately afterwards.
std::int64_t random_signed(Rng& rng, std::int64_t n) {
    const std::int64_t m = randint(rng, 1, n);
    return rng.next_f64() < 0.5 ? -m : m;
}

// Zero takes the plus sign and reads "(+0)".
std::string bracketed_signed(std::int64_t v) {
    if (v >= 0) return "(+" + format_int(v) + ")";
    // The digits after format_int's "-": no negation, so the smallest integer is safe too.
    return "(\u2212" + format_int(v).substr(1) + ")";
}

// Needs a positive d. The sign stays on the numerator and a denominator of 1 is still written: -6
// and 8 give "-3/4", 6 and 3 give "2/1".
std::string reduced_fraction_text(std::int64_t n, std::int64_t d) {
    // Euclid on magnitudes in unsigned arithmetic: |n| of the smallest integer does not overflow.
    const std::uint64_t un = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    std::uint64_t a = un;
    std::uint64_t b = d > 0 ? static_cast<std::uint64_t>(d) : 0;
    while (b != 0) {
        const std::uint64_t t = a % b;
        a = b;
        b = t;
    }
    // a is gcd(|n|, d), which is d when n is 0; it is at most d, so it fits a signed integer.
    const std::int64_t g = a == 0 ? 1 : static_cast<std::int64_t>(a);
    return format_int(n / g) + "/" + format_int(d / g);
}

// The comparison is exact, with no tolerance, so two values meant to be equal must have been
// computed to the same double.
std::string comparison_sign(double x, double y) {
    if (x < y) return "<";
    if (x > y) return ">";
    return "=";
}

// Holds the same three strings that comparison_sign returns; a change to one of them has to be
// made in both places.
const std::vector<std::string> SIGNS = {"<", ">", "="};

std::string fr(double x) { return format_decimal_fr(x); }
std::string int_text(std::int64_t n) { return format_int(n); }

// Replaces "{}" with the next argument, "{:02}" with the next one padded to two characters, and
// "{0}" to "{9}" with the argument at that index. Inserted text is not scanned again, so braces
// inside an argument survive. The arguments need to live only during the call, which lets callers
// pass temporaries.
std::string fill(std::string_view tmpl, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(tmpl.size() + 16 * args.size());
    std::size_t next = 0;
    // A placeholder without a matching argument becomes empty text and does not read past the
    // list.
    auto arg = [&](std::size_t k) { return k < args.size() ? *(args.begin() + k) : std::string_view(); };
    for (std::size_t i = 0; i < tmpl.size();) {
        if (tmpl[i] == '{') {
            const std::size_t close = tmpl.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view spec = tmpl.substr(i + 1, close - i - 1);
                if (spec.empty()) {
                    out += arg(next++);
                    i = close + 1;
                    continue;
                }
                if (spec == ":02") {
                    const std::string_view a = arg(next++);
                    // Pads on the left by bytes: "5" becomes "05".
                    if (a.size() < 2) out.append(2 - a.size(), '0');
                    out += a;
                    i = close + 1;
                    continue;
                }
                // An indexed placeholder leaves next alone, so it does not shift the plain ones
                // after it.
                if (spec.size() == 1 && spec[0] >= '0' && spec[0] <= '9') {
                    out += arg(static_cast<std::size_t>(spec[0] - '0'));
                    i = close + 1;
                    continue;
                }
            }
        }
        // Also reached for an unclosed brace or an unknown placeholder: only the brace is copied
        // and the scan goes on, so the text comes out unchanged.
        out += tmpl[i++];
    }
    return out;
}

std::string joined(const std::vector<std::string>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += " \u00B7 ";
        out += values[i];
    }
    return out;
}

std::string joined(const std::vector<std::int64_t>& values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (std::int64_t v : values) texts.push_back(int_text(v));
    return joined(texts);
}

Question two_word_question(Rng& rng, std::string prompt, std::string_view right, std::string_view other) {
    return multiple_choice_question(rng, std::move(prompt), std::string(right), {std::string(other)});
}

Question yes_no_question(Rng& rng, std::string prompt, bool yes) {
    return two_word_question(rng, std::move(prompt), yes ? "oui" : "non", yes ? "non" : "oui");
}

// The mean m is chosen first, k - 1 values are drawn, and the last one brings the sum to k * m.
// With k = 4, m = 12 and draws 10, 15 and 9, the last is 48 - 34 = 14.
Question mean_question(Rng& rng, std::span<const std::int64_t> counts, std::int64_t lo, std::int64_t hi) {
    const std::int64_t k = pick(rng, counts);
    const std::int64_t m = randint(rng, 8, 16);
    std::vector<std::int64_t> values;
    std::int64_t sum = 0;
    for (std::int64_t i = 0; i + 1 < k; ++i) {
        values.push_back(randint(rng, lo, hi));
        sum += values.back();
    }
    const std::int64_t last = k * m - sum;
    // When the balancing value falls outside 0 to 20, the draws are dropped and the list becomes k
    // copies of m, which keeps the mean right.
    if (last >= 0 && last <= 20) values.push_back(last);
    else values.assign(static_cast<std::size_t>(k), m);
    return typed_question(fill("Quelle est la moyenne de {} ?", {joined(values)}), static_cast<double>(m));
}

// The quantity is a multiple of d, so the answer is whole: 3/4 of 4 * 7 = 28 is 21. Denominators
// must be at least 2 to leave a numerator below d.
Question fraction_of_quantity_question(Rng& rng, std::span<const std::int64_t> denominators, std::int64_t max_c) {
    const std::int64_t d = pick(rng, denominators);
    const std::int64_t n = randint(rng, 1, d - 1);
    const std::int64_t c = randint(rng, 3, max_c);
    return typed_question(fill("Combien font les {}/{} de {} ?", {int_text(n), int_text(d), int_text(d * c)}),
                          static_cast<double>(n * c));
}

Question percentage_of_question(Rng& rng, std::span<const std::int64_t> percents, std::int64_t max_k) {
    const std::int64_t p = pick(rng, percents);
    // With a multiple of 20, any percentage divisible by 5 gives a whole answer: 15 % of 60 is 9.
    const std::int64_t q = randint(rng, 2, max_k) * 20;
    return typed_question(fill("Combien font {} % de {} ?", {int_text(p), int_text(q)}),
                          static_cast<double>(q * p) / 100);
}

Question typed_question(std::string prompt, double v, std::optional<json::Value> figure) {
    return numeric_question(std::move(prompt), v, std::move(figure));
}

namespace {

// The wrong answers are the right one with the decimal point moved one place either way; order
// only decides which of them is listed first. x must not be zero, or all three would coincide.
Question conversion_question(Rng& rng, std::string_view value, const UnitRow& row, double x, WrongFirst order) {
    std::string prompt = fill("{} {} = \u2026 {}", {value, row.from, row.to});
    std::vector<std::string> wrong{fr(x / 10), fr(x * 10)};
    if (order == WrongFirst::ten_times) std::swap(wrong[0], wrong[1]);
    return multiple_choice_question(rng, std::move(prompt), fr(x), wrong);
}

}  // namespace

Question unit_conversion_question(Rng& rng, std::span<const UnitRow> rows, WrongFirst order) {
    const UnitRow& row = pick(rng, rows);
    const std::int64_t n = randint(rng, 2, 40);
    return conversion_question(rng, int_text(n), row, static_cast<double>(n * row.factor), order);
}

Question decimal_unit_conversion_question(Rng& rng, std::span<const UnitRow> rows) {
    const UnitRow& row = pick(rng, rows);
    const std::int64_t n = randint(rng, 11, 99);
    const double v = static_cast<double>(n) / 10;
    // Rounds to the nearest thousandth to remove binary noise: 2.3 times 100 comes out just under
    // 230 and is brought back to 230 before it is printed.
    const double x = std::floor(static_cast<double>(row.factor) * v * 1000 + 0.5) / 1000;
    return conversion_question(rng, fr(v), row, x, WrongFirst::ten_times);
}

}  // namespace vorla::college
