#include "core/engine/college_shared.h"

#include <cmath>

#include "core/engine/numbers.h"

namespace vorla::college {

namespace {

std::int64_t pow10_int(int p) {
    std::int64_t v = 1;
    for (int i = 0; i < p; ++i) v *= 10;
    return v;
}

}  // namespace

RandomDecimal random_decimal_parts(Rng& rng, int places) {
    const std::int64_t i = randint(rng, 1, 99);
    const std::int64_t scale = pow10_int(places);
    const std::int64_t f = randint(rng, 1, scale - 1);
    return {static_cast<double>(f) / static_cast<double>(scale) + static_cast<double>(i), i, f};
}

double random_decimal(Rng& rng, int places) { return random_decimal_parts(rng, places).value; }

std::int64_t random_signed(Rng& rng, std::int64_t n) {
    const std::int64_t m = randint(rng, 1, n);
    return rng.next_f64() < 0.5 ? -m : m;
}

std::string bracketed_signed(std::int64_t v) {
    if (v >= 0) return "(+" + format_int(v) + ")";
    // -v is safe: generator values are small.
    return "(\u2212" + format_int(-v) + ")";
}

std::string reduced_fraction_text(std::int64_t n, std::int64_t d) {
    std::int64_t a = n < 0 ? -n : n;
    std::int64_t b = d;
    while (b != 0) {
        const std::int64_t t = a % b;
        a = b;
        b = t;
    }
    const std::int64_t g = n == 0 ? d : a;
    return format_int(n / g) + "/" + format_int(d / g);
}

std::string comparison_sign(double x, double y) {
    if (x < y) return "<";
    if (x > y) return ">";
    return "=";
}

std::vector<std::string> other_signs(std::string_view s) {
    std::vector<std::string> out;
    for (std::string_view sign : {"<", ">", "="})
        if (sign != s) out.emplace_back(sign);
    return out;
}

std::string fr(double x) { return format_decimal_fr(x); }
std::string int_text(std::int64_t n) { return format_int(n); }

Question typed_question(std::string prompt, double v, std::optional<json::Value> figure) {
    return numeric_question(std::move(prompt), v, std::move(figure));
}

Question unit_conversion_question(Rng& rng, std::span<const UnitRow> rows) {
    const UnitRow& row = random_element(rng, rows);
    const std::int64_t n = randint(rng, 2, 40);
    const double x = static_cast<double>(n * row.factor);
    std::string prompt = int_text(n) + " " + std::string(row.from) + " = \u2026 " + std::string(row.to);
    return multiple_choice_question(rng, std::move(prompt), fr(x), {fr(x / 10), fr(x * 10)});
}

Question decimal_unit_conversion_question(Rng& rng, std::span<const UnitRow> rows) {
    const UnitRow& row = random_element(rng, rows);
    const std::int64_t n = randint(rng, 11, 99);
    const double v = static_cast<double>(n) / 10;
    const double x = std::floor(static_cast<double>(row.factor) * v * 1000 + 0.5) / 1000;
    std::string prompt = fr(v) + " " + std::string(row.from) + " = \u2026 " + std::string(row.to);
    return multiple_choice_question(rng, std::move(prompt), fr(x), {fr(x * 10), fr(x / 10)});
}

}  // namespace vorla::college
