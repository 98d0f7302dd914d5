#pragma once

// Steps shared by the collège and lycée generators.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/question.h"
#include "core/engine/rng.h"
#include "core/json/value.h"

namespace vorla::college {

// A decimal i + f / 10^p with i in 1..99 and f in 1..10^p - 1; p in 1..3. The integers stay
// available where an exact digit is needed.
struct RandomDecimal {
    double value;
    std::int64_t integer_part;
    std::int64_t fraction_units;
};
RandomDecimal random_decimal_parts(Rng& rng, int places);
double random_decimal(Rng& rng, int places);

// A signed integer from -n..-1 or 1..n, never 0.
std::int64_t random_signed(Rng& rng, std::int64_t n);

// "(+3)" or "(−3)" with the minus sign U+2212.
std::string bracketed_signed(std::int64_t v);

// "n/d" reduced by the gcd; d > 0. 0/12 gives "0/1".
std::string reduced_fraction_text(std::int64_t n, std::int64_t d);

// "<", ">" or "=".
std::string comparison_sign(double x, double y);
// The three signs, in the order a question offers the two wrong ones.
extern const std::vector<std::string> SIGNS;

// fr() and int() of the generators.
std::string fr(double x);
std::string int_text(std::int64_t n);

// A prompt template filled in: "{}" takes the next argument, "{N}" argument N again, "{:02}" the
// next argument padded with zeros to two characters. A missing argument leaves the text empty.
std::string fill(std::string_view tmpl, std::initializer_list<std::string_view> args);
// Values joined with " · ".
std::string joined(const std::vector<std::string>& values);

// Whole numbers joined with " · ".
std::string joined(const std::vector<std::int64_t>& values);

// Two answers offered, such as "oui"/"non": the right word and the other one, rotated.
Question two_word_question(Rng& rng, std::string prompt, std::string_view right, std::string_view other);
Question yes_no_question(Rng& rng, std::string prompt, bool yes);

// Questions that both years ask with their own lists and ranges.
// The mean m of k values (k from `counts`, the first k - 1 drawn in lo..hi, the last one making the
// mean); k copies of m when the last one would fall outside 0..20.
Question mean_question(Rng& rng, std::span<const std::int64_t> counts, std::int64_t lo, std::int64_t hi);
// "Combien font les n/d de d·c ?", c in 3..max_c.
Question fraction_of_quantity_question(Rng& rng, std::span<const std::int64_t> denominators, std::int64_t max_c);
// "Combien font p % de q ?", q a multiple of 20 from 40 to 20·max_k.
Question percentage_of_question(Rng& rng, std::span<const std::int64_t> percents, std::int64_t max_k);

// A typed question whose answer is format_number(v).
Question typed_question(std::string prompt, double v, std::optional<json::Value> figure = std::nullopt);

struct UnitRow {
    std::string_view from;
    std::string_view to;
    std::int64_t factor;
};
// The wrong choices of a conversion are the value divided by ten and ten times it: which comes first.
enum class WrongFirst { tenth, ten_times };
// "n from = … to" with n in 2..40, answered in fr.
Question unit_conversion_question(Rng& rng, std::span<const UnitRow> rows, WrongFirst order = WrongFirst::tenth);
// The same with a one-decimal value v in 1.1..9.9, ten times first.
Question decimal_unit_conversion_question(Rng& rng, std::span<const UnitRow> rows);

}  // namespace vorla::college
