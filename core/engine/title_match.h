#pragma once

// Inside the engine: what the title matcher saw in a title, and the readers it uses.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/dispatcher.h"
#include "core/engine/family_generators.h"
#include "core/engine/texts.h"  // lower_case, which reads every title

namespace vorla {

// What a title matched, kept inspectable: the row of the title table, the family and the
// parameters it captured. `family_for_title` builds the Generator from exactly these fields.
struct TitleMatch {
    int test = 0;                       // row of the title table, 1 to 86
    std::string_view family;            // "single_table", ..., "fact_list", "mixed_with_facts"
    std::vector<std::int64_t> numbers;  // numbers, lists and flags (0 or 1), in field order
    families::CarryMode carry = families::CarryMode::unset;
    std::string_view mixed_family;  // the generated family of a mix
    std::string_view facts_name;    // the fact list of fact_list and mixed_with_facts
    families::FactList facts;
    double share = 0;  // of generated questions in a mix
    Generator (*make)(const TitleMatch&) = nullptr;
};

std::optional<TitleMatch> match_title(std::string_view title);

// ---- Title readers -----------------------------------------------------------------------------

struct LeadingNumber {
    std::int64_t value;
    std::size_t length;  // in bytes
};
// The ASCII digits at the very start; none without a digit or when they leave the signed 64-bit range.
std::optional<LeadingNumber> leading_number(std::string_view text);
// The value when the whole text is ASCII digits (leading zeros allowed) within range.
std::optional<std::int64_t> whole_number(std::string_view text);

// The digits right after "jusqu'à" once every White_Space character is removed, else `fallback`.
std::int64_t upto_number(std::string_view title, std::int64_t fallback);

families::CarryMode carry_mode(std::string_view title);

// The tables named after "tables de multiplication de " (2, 3 when none); none when a number is
// out of range.
std::optional<std::vector<std::int64_t>> table_list(std::string_view text);

// The divisors of a rest such as "2, 5 et 10"; none when it is no list. A divisor 0 is dropped,
// and a list left empty is none.
std::optional<std::vector<std::int64_t>> divisor_list(std::string_view rest);

// Whether the title is a written-addition title ("Additions posées à trois chiffres avec retenue").
bool column_addition_title(std::string_view title);

}  // namespace vorla
