/*
 * Maps the French title of a maths exercise to the Generator that serves it. family_for_title
 * calls match_title, which runs an ordered table of tests in which the first fit wins, and gets
 * back a TitleMatch with a test number, a family name, the values read from the title and a maker
 * function. It then calls that maker on the same match, and the maker hands the stored values to a
 * function of the families namespace. The small readers pull numbers, lists and carry modes out of
 * the text. The code here keeps no state between calls, so the order of the tests is what a change
 * must respect.
 */
#include "core/engine/families.h"
#include "core/engine/texts.h"
#include "core/engine/title_match.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <initializer_list>

namespace vorla {

namespace fam = families;

namespace {

// ---- Text helpers ------------------------------------------------------------------------------

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The text helpers compare byte for byte, so a title matches only if its accents and apostrophes
// are encoded exactly as in the literals below.
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool contains_any(std::string_view text, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(), [&](std::string_view p) { return contains(text, p); });
}

bool starts_any(std::string_view text, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return text.starts_with(p); });
}

bool equals_any(std::string_view text, std::initializer_list<std::string_view> titles) {
    return std::find(titles.begin(), titles.end(), text) != titles.end();
}

// An empty view means that the text is exactly the prefix, while nullopt means that the prefix is
// absent; decompose_maximum depends on that difference.
std::optional<std::string_view> after_prefix(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return std::nullopt;
    return text.substr(prefix.size());
}

// Consumes the first of the pieces that the text starts with.
bool consume_first(std::string_view& text, std::initializer_list<std::string_view> pieces) {
    // The first piece that fits wins, not the longest, so a caller must list "Additions" before
    // "Addition" or the final "s" would stay behind. The text is left unchanged when nothing fits.
    for (std::string_view p : pieces)
        if (text.starts_with(p)) {
            text.remove_prefix(p.size());
            return true;
        }
    return false;
}

// The character at `pos` (advanced past it); a negative value for a broken UTF-8 sequence.
UChar32 next_char(std::string_view text, std::size_t& pos) {
    // The ICU macro works on a 32-bit index, hence the casts, and needs pos to be below the size
    // of the text. It moves forward by at least one byte even over a broken sequence, so the loops
    // built on this function end.
    std::int32_t i = static_cast<std::int32_t>(pos);
    UChar32 c = 0;
    U8_NEXT(text.data(), i, static_cast<std::int32_t>(text.size()), c);
    pos = static_cast<std::size_t>(i);
    return c;
}

// The test on the sign keeps the negative code of a broken sequence away from ICU. The Unicode
// property also covers no-break spaces, which French uses to group digits as in "1 000".
bool is_white_space(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

// Appends one digit to a value, or reports that the value leaves the signed 64-bit range.
bool push_digit(std::int64_t& value, char digit) {
    // After a failure the value holds a wrapped result, so the caller must give it up and not push
    // further digits. The multiplication runs first, and the addition is skipped if it overflowed.
    return !__builtin_mul_overflow(value, 10, &value) && !__builtin_add_overflow(value, digit - '0', &value);
}

// The "angle" of a title, not counting the one inside "rectangle".
bool names_angle(std::string_view lowered) {
    constexpr std::string_view angle = "angle";
    // An occurrence at an offset below 4 has no room for "rect" before it and counts at once,
    // which also keeps p - 4 from wrapping. "rectangle" alone gives false, but "rectangle et
    // angle" goes on to the second occurrence and gives true.
    for (std::size_t p = lowered.find(angle); p != std::string_view::npos; p = lowered.find(angle, p + 1))
        if (p < 4 || lowered.substr(p - 4, 4) != "rect") return true;
    return false;
}

// ---- Building the match ------------------------------------------------------------------------

using Maker = Generator (*)(const TitleMatch&);

// The maker is a bare function pointer, so the lambdas passed here cannot capture: whatever they
// need has to travel inside the match. The order of the numbers is a contract between each call
// and its own maker, which reads them by index.
TitleMatch found(int test, std::string_view family, std::vector<std::int64_t> numbers, Maker make) {
    TitleMatch m;
    m.test = test;
    m.family = family;
    m.numbers = std::move(numbers);
    m.make = make;
    return m;
}

// Gives a family function without parameters the signature of a Maker. The function is a template
// argument, so each family gets its own instance and nothing has to be captured.
template <Generator (*F)()>
Generator plain(const TitleMatch&) {
    return F();
}

TitleMatch found(int test, std::string_view family, Maker make) { return found(test, family, {}, make); }

// Pairs a list with its name, so that the match can report which facts it uses. The list is held
// by reference and must outlive the call that receives the pair.
struct NamedFacts {
    std::string_view name;
    const fam::FactList& list;
};

// Builds a match that rests on facts alone. The maker reads the list back from the match, so
// m.facts has to be filled before make is called.
TitleMatch facts_found(int test, NamedFacts facts) {
    TitleMatch m = found(test, "fact_list", [](const TitleMatch& t) { return fam::fact_list(t.facts); });
    m.facts_name = facts.name;
    m.facts = facts.list;
    return m;
}

// Maker for a family combined with facts: it builds the generator of F, then passes it on with the
// facts and the share stored by mix_found.
template <Generator (*F)()>
Generator mixed(const TitleMatch& m) {
    return fam::mixed_with_facts(F(), m.facts, m.share);
}

// The family field reads "mixed_with_facts" for each of these matches, and the family that is
// mixed in goes to mixed_family. The maker should be an instance of mixed for that same family,
// since nothing here checks that the two agree.
TitleMatch mix_found(int test, std::string_view family, Maker make, NamedFacts facts, double share) {
    TitleMatch m = found(test, "mixed_with_facts", make);
    m.mixed_family = family;
    m.facts_name = facts.name;
    m.facts = facts.list;
    m.share = share;
    return m;
}

// The carry mode has its own field instead of a place in numbers, so the makers of the column
// families read m.carry.
TitleMatch carry_found(int test, std::string_view family, std::vector<std::int64_t> numbers, fam::CarryMode carry,
                       Maker make) {
    TitleMatch m = found(test, family, std::move(numbers), make);
    m.carry = carry;
    return m;
}

// The numbers vector holds integers only, so a yes or no choice is stored as 1 or 0 and the makers
// turn it back with "!= 0".
std::int64_t flag(bool b) { return b ? 1 : 0; }

// The maximum after "Décomposer des nombres": none gives 99, " jusqu'à " then digits and blanks
// their value, capped at 9999.
std::optional<std::int64_t> decompose_maximum(std::string_view rest) {
    // An empty rest means that the title stops after the words, which is a match with the default.
    // Other text that does not begin with " jusqu'à " is a refusal, so the title goes on to the
    // later tests.
    if (rest.empty()) return 99;
    std::optional<std::string_view> digits = after_prefix(rest, " jusqu'à ");
    if (!digits) return std::nullopt;
    std::int64_t v = 0;
    bool any = false;
    // Blanks between digits are skipped, so " jusqu'à 1 000" gives 1000 and " jusqu'à 12 000"
    // gives 12000, cut to 9999 at the end. Another character refuses the title. In the blank case
    // next_char has already moved pos.
    for (std::size_t pos = 0; pos < digits->size();) {
        const char c = (*digits)[pos];
        if (is_digit(c)) {
            if (!push_digit(v, c)) return std::nullopt;
            any = true;
            ++pos;
        } else if (!is_white_space(next_char(*digits, pos))) {
            return std::nullopt;
        }
    }
    // Blanks alone would otherwise pass as a maximum of 0.
    if (!any) return std::nullopt;
    return std::min<std::int64_t>(v, 9999);
}

// The step of "Compter de N en N".
std::optional<std::int64_t> count_by_step(std::string_view title) {
    // Both numbers must be equal: "Compter de 5 en 5" gives 5 and "Compter de 2 en 3" gives
    // nothing. Text after the second number is ignored, so "Compter de 10 en 10 jusqu'à 100" still
    // gives 10.
    std::optional<std::string_view> rest = after_prefix(title, "Compter de ");
    if (!rest) return std::nullopt;
    std::optional<LeadingNumber> n = leading_number(*rest);
    if (!n) return std::nullopt;
    std::optional<std::string_view> after = after_prefix(rest->substr(n->length), " en ");
    if (!after) return std::nullopt;
    std::optional<LeadingNumber> m = leading_number(*after);
    if (!m || m->value != n->value) return std::nullopt;
    return n->value;
}

// The flags of "Soustraction à un chiffre", "Addition avec un nombre à plusieurs chiffres"…
std::optional<TitleMatch> digits_operation(std::string_view title) {
    // The remainder must be one of three exact wordings, so "Addition jusqu'à 20" is refused here
    // and left to a later test. "Soustraction avec un nombre à un chiffre" gives the numbers {0,
    // 1}, and "Addition à trois chiffres" gives {1, 0}.
    bool subtract = true;
    std::optional<std::string_view> rest = after_prefix(title, "Soustraction ");
    if (!rest) {
        subtract = false;
        rest = after_prefix(title, "Addition ");
    }
    if (!rest) return std::nullopt;
    // These words are optional, so the result is ignored and both forms of the title reach the
    // same comparison.
    consume_first(*rest, {"avec un nombre "});
    bool several;
    if (*rest == "à un chiffre")
        several = false;
    else if (*rest == "à trois chiffres" || *rest == "à plusieurs chiffres")
        several = true;
    else
        return std::nullopt;
    return found(43, "add_subtract_digits", {flag(several), flag(subtract)},
                 [](const TitleMatch& m) { return fam::add_subtract_digits(m.numbers[0] != 0, m.numbers[1] != 0); });
}

}  // namespace

// ---- Title readers -----------------------------------------------------------------------------

std::optional<LeadingNumber> leading_number(std::string_view text) {
    // Returns the value with the count of digits read, so that a caller can go on just after them:
    // "12 en 12" gives 12 with length 2. No digit at all, or a value beyond 64 bits, gives
    // nullopt.
    std::size_t n = 0;
    std::int64_t value = 0;
    bool in_range = true;
    // Once the range is left, the remaining digits are passed over without being pushed, because
    // the value is no longer meaningful.
    for (; n < text.size() && is_digit(text[n]); ++n)
        if (in_range) in_range = push_digit(value, text[n]);
    if (n == 0 || !in_range) return std::nullopt;
    return LeadingNumber{value, n};
}

// Accepts digits and nothing else. "10" gives 10, while "10 et 5", "1 000" and an empty text give
// nullopt.
std::optional<std::int64_t> whole_number(std::string_view text) {
    std::optional<LeadingNumber> n = leading_number(text);
    if (!n || n->length != text.size()) return std::nullopt;
    return n->value;
}

// Finds the number after "jusqu'à" anywhere in the title. Blanks are removed first, so "jusqu'à 1
// 000" is searched as "jusqu'à1000" and gives 1000. Without the marker, without a digit right
// after it, or on overflow, the caller's fallback comes back.
std::int64_t upto_number(std::string_view title, std::int64_t fallback) {
    std::string packed;
    packed.reserve(title.size());
    for (std::size_t pos = 0; pos < title.size();) {
        const std::size_t start = pos;
        // next_char moves pos past the character, and the bytes from start to pos are copied
        // whole, so accented letters and even broken bytes survive the packing.
        if (!is_white_space(next_char(title, pos))) packed.append(title.substr(start, pos - start));
    }
    constexpr std::string_view marker = "jusqu'à";
    // The marker holds no blank, so the packing cannot hide it. Only its first occurrence is
    // looked at.
    const std::size_t at = packed.find(marker);
    if (at == std::string::npos) return fallback;
    std::optional<LeadingNumber> n = leading_number(std::string_view(packed).substr(at + marker.size()));
    return n ? n->value : fallback;
}

// The singular wording also matches the plural "retenues". A title that mentions neither gives
// unset, which is a third state and not the same as without_carries.
fam::CarryMode carry_mode(std::string_view title) {
    if (contains(title, "avec retenue")) return fam::CarryMode::with_carries;
    if (contains(title, "sans retenue")) return fam::CarryMode::without_carries;
    return fam::CarryMode::unset;
}

// Reads a list such as "2, 5 et 10" into {2, 5, 10}, keeping order and duplicates. It is lenient:
// an unknown character ends the reading and keeps what was found, and a text that yields no number
// gives {2, 3}. Only a number beyond 64 bits gives nullopt.
std::optional<std::vector<std::int64_t>> table_list(std::string_view text) {
    std::vector<std::int64_t> tables;
    std::int64_t buffer = 0;
    bool buffered = false;
    // The flag tells a buffered 0 from no number, so the comma and the blank in "2, 5" close one
    // number and not two.
    const auto end_number = [&] {
        if (buffered) tables.push_back(buffer);
        buffer = 0;
        buffered = false;
    };
    bool et = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const char c = text[pos];
        // next_char advances this copy, so pos still points at the character if it is not a blank
        // and can be tested for "et ".
        std::size_t next = pos;
        if (is_digit(c)) {
            if (!push_digit(buffer, c)) return std::nullopt;
            buffered = true;
            ++pos;
        } else if (c == ',') {
            end_number();
            ++pos;
        } else if (is_white_space(next_char(text, next))) {
            end_number();
            pos = next;
        } else if (!et && text.substr(pos).starts_with("et ")) {
            et = true;
            pos += 3;
        } else {
            break;
        }
    }
    end_number();
    if (tables.empty()) tables = {2, 3};
    return tables;
}

// Stricter than table_list: one unexpected character refuses the whole text, and there is no
// default. "2, 5 et 10" gives {2, 5, 10}, "0 et 5" gives {5}, and "0 et 0" gives nullopt because
// nothing remains.
std::optional<std::vector<std::int64_t>> divisor_list(std::string_view rest) {
    // An empty text lacks "et " and returns on the first condition, so back() is never reached on
    // it. A list must also end with a digit.
    if (!contains(rest, "et ") || rest.empty() || !is_digit(rest.back())) return std::nullopt;
    std::vector<std::int64_t> divisors;
    std::int64_t value = 0;
    bool in_number = false;
    // Nothing is ever divided by 0: such a divisor is left out.
    const auto end_number = [&] {
        if (in_number && value != 0) divisors.push_back(value);
        value = 0;
        in_number = false;
    };
    // The letters of "et" are treated as separators one by one, like commas. In the blank case
    // next_char has already moved pos, so that branch only closes the number.
    for (std::size_t pos = 0; pos < rest.size();) {
        const char c = rest[pos];
        if (is_digit(c)) {
            if (!push_digit(value, c)) return std::nullopt;
            in_number = true;
            ++pos;
        } else if (c == ',' || c == 'e' || c == 't') {
            end_number();
            ++pos;
        } else if (is_white_space(next_char(rest, pos))) {
            end_number();
        } else {
            return std::nullopt;
        }
    }
    end_number();
    if (divisors.empty()) return std::nullopt;
    return divisors;
}

// Tells whether the whole title is a column addition, by removing its parts from left to right and
// checking that nothing is left. "Addition posée à trois chiffres, sans retenue" is used up and
// fits; "Additions posées à trou" leaves " à trou" and does not.
bool column_addition_title(std::string_view title) {
    std::string_view rest = title;
    if (consume_first(rest, {"Additions", "Addition"}) && consume_first(rest, {" posées", " posée", " posés", " posé"})) {
        // The three parts that follow are optional, so their results are ignored, but they are
        // accepted only in this order and once each.
        consume_first(rest, {" de nombres"});
        consume_first(rest, {" à deux chiffres", " à trois chiffres", " à quatre chiffres"});
        consume_first(rest, {", avec retenues", ", avec retenue", ", sans retenues", ", sans retenue", " avec retenues",
                             " avec retenue", " sans retenues", " sans retenue"});
        if (rest.empty()) return true;
    }
    return title == "Les additions posées";
}

// ---- The title table ---------------------------------------------------------------------------

std::optional<TitleMatch> match_title(std::string_view title) {
    // Tests on lowered ignore case, while tests on title need the exact capitals. A test whose
    // number or list cannot be read does not end the search but lets the title fall through. The
    // first argument of found rises down the table, and the two forms of "Diviser par " share
    // number 8.
    const std::string lowered_text = lower_case(title);
    const std::string_view lowered = lowered_text;
    // Reads the maximum named by the title, with a default suited to each test. It never fails, so
    // a test that uses it is decided by its wording alone.
    const auto U = [title](std::int64_t fallback) { return upto_number(title, fallback); };

    // The digits need only come first here, so text after them is ignored, whereas the tests built
    // on whole_number refuse it.
    if (auto rest = after_prefix(title, "Table de "))
        if (auto n = leading_number(*rest))
            return found(1, "single_table", {n->value}, [](const TitleMatch& m) { return fam::single_table(m.numbers[0]); });
    constexpr std::string_view tables_of = "tables de multiplication de ";
    // The list is cut from the lowered text at an offset found in that same text; lower_case may
    // change lengths, so such an offset should not be applied to title.
    if (const std::size_t at = lowered.find(tables_of); at != std::string_view::npos)
        if (auto list = table_list(lowered.substr(at + tables_of.size())))
            return found(2, "chosen_tables", std::move(*list), [](const TitleMatch& m) { return fam::chosen_tables(m.numbers); });
    if (auto rest = after_prefix(title, "Les tables de multiplication jusqu'à "))
        if (auto n = whole_number(*rest))
            return found(3, "tables_up_to", {*n}, [](const TitleMatch& m) { return fam::tables_up_to(m.numbers[0]); });
    if (title == "Les tables de multiplication") return found(4, "all_tables", plain<fam::all_tables>);
    if (title == "Les tables de division") return found(5, "division_tables", plain<fam::division_tables>);
    if (equals_any(title, {"Multiplication jusqu'à 5 × 5", "Multiplications jusqu'à 5 × 5"}))
        return found(6, "small_products", plain<fam::small_products>);
    // Has to come before the broader test for multiples of 10 further down, which would also
    // accept this title.
    if (title == "Multiplier par un multiple de 10") return found(7, "multiply_by_tens", plain<fam::multiply_by_tens>);
    if (auto rest = after_prefix(title, "Diviser par ")) {
        // "Diviser par 0" names no division that can be asked.
        if (auto n = whole_number(*rest); n && *n != 0)
            return found(8, "divide_by", {*n}, [](const TitleMatch& m) { return fam::divide_by(m.numbers[0]); });
        // Reached for "Diviser par 2, 5 et 10", where whole_number fails on the comma. "Diviser
        // par 0" arrives here too and is refused for lack of "et ".
        if (auto list = divisor_list(*rest))
            return found(8, "divide_by_list", std::move(*list),
                         [](const TitleMatch& m) { return fam::divide_by_list(m.numbers); });
    }
    {
        std::optional<std::string_view> rest = after_prefix(title, "Divisions avec un diviseur jusqu'à ");
        // Recorded before the second prefix is tried, because rest is filled again by the "à trou"
        // form. "Divisions à trou avec un diviseur jusqu'à 5" gives {5, 1}.
        const bool missing = !rest;
        if (!rest) rest = after_prefix(title, "Divisions à trou avec un diviseur jusqu'à ");
        if (rest)
            if (auto n = whole_number(*rest))
                return found(9, "division_up_to", {*n, flag(missing)},
                             [](const TitleMatch& m) { return fam::division_up_to(m.numbers[0], m.numbers[1] != 0); });
    }
    if (starts_any(title, {"Comprendre la division", "Approche de la division", "Associer multiplication et division"}))
        return found(10, "division_meaning", plain<fam::division_meaning>);
    // Requiring a bare number keeps "Ajouter ou retrancher un multiple de 10" out of this test, so
    // that it reaches the one for multiples.
    if (auto rest = after_prefix(title, "Ajouter "))
        if (auto n = whole_number(*rest))
            return found(11, "add_n", {*n}, [](const TitleMatch& m) { return fam::add_n(m.numbers[0]); });
    if (auto rest = after_prefix(title, "Soustraire "))
        if (auto n = whole_number(*rest))
            return found(12, "subtract_n", {*n}, [](const TitleMatch& m) { return fam::subtract_n(m.numbers[0]); });
    if (contains(lowered, "compléments à 10")) return found(13, "complements_to_ten", plain<fam::complements_to_ten>);
    if (equals_any(title, {"Le double", "Moitié et double"})) return found(14, "doubles", plain<fam::doubles>);
    if (title == "La moitié") return found(15, "halves", plain<fam::halves>);
    if (contains(lowered, "double plus un")) return found(16, "double_plus_one", plain<fam::double_plus_one>);
    if (contains(lowered, "double moins un")) return found(17, "double_minus_one", plain<fam::double_minus_one>);
    if (title == "Demi, tiers et quart") return found(18, "unit_fractions", plain<fam::unit_fractions>);
    if (contains_any(lowered, {"fractions simples", "comprendre les fractions"}))
        return found(19, "simple_fractions", plain<fam::simple_fractions>);
    if (auto step = count_by_step(title))
        return found(20, "count_by", {*step}, [](const TitleMatch& m) { return fam::count_by(m.numbers[0]); });
    // This exact title and the next one begin with "Suites de nombres", so they must be tested
    // before the prefix test that follows them.
    if (title == "Suites de nombres croissants")
        return found(21, "increasing_sequences", plain<fam::increasing_sequences>);
    if (title == "Suites de nombres décroissants")
        return found(22, "decreasing_sequences", plain<fam::decreasing_sequences>);
    if (starts_any(title, {"Compléter des suites de nombres", "Suites de nombres"})) {
        // The vector packs two arguments: its first four values, which depend on the range, then
        // the maximum. "Suites de nombres jusqu'à 1 000" gives {10, 100, 5, 2, 1000}; a title
        // without a maximum gives {2, 5, 10, 1, 100}.
        const std::int64_t max = U(100);
        std::vector<std::int64_t> numbers = max <= 100 ? std::vector<std::int64_t>{2, 5, 10, 1, max}
                                                       : std::vector<std::int64_t>{10, 100, 5, 2, max};
        return found(23, "number_sequences", std::move(numbers), [](const TitleMatch& m) {
            // Splits the vector again, so both forms above must keep exactly four values before
            // the maximum.
            return fam::number_sequences({m.numbers.begin(), m.numbers.begin() + 4}, m.numbers[4]);
        });
    }
    if (contains(lowered, "ordre croissant et décroissant"))
        return found(24, "count_on_and_back", plain<fam::count_on_and_back>);
    {
        constexpr std::string_view places[] = {"Unités et dizaines", "Unités, dizaines et centaines",
                                               "Unités, dizaines, centaines et milliers"};
        // Paired with places by index: "Unités, dizaines et centaines" is entry 1 and gives 999.
        // The loop bound has to follow if an entry is added to both arrays.
        constexpr std::int64_t maxima[] = {99, 999, 9999};
        for (std::size_t i = 0; i < 3; ++i)
            if (title == places[i])
                return found(25, "place_value", {maxima[i]}, [](const TitleMatch& m) { return fam::place_value(m.numbers[0]); });
    }
    {
        std::optional<std::string_view> rest = after_prefix(title, "Décomposer des nombres");
        // Taken before rest is tried again with the second verb, so it marks the "Recomposer"
        // form. "Décomposer des nombres jusqu'à 1 000" gives {1000, 0}.
        const bool recompose = !rest;
        if (!rest) rest = after_prefix(title, "Recomposer des nombres");
        if (rest)
            if (auto max = decompose_maximum(*rest))
                return found(26, "decompose_numbers", {*max, flag(recompose)}, [](const TitleMatch& m) {
                    return fam::decompose_numbers(m.numbers[0], m.numbers[1] != 0);
                });
    }
    // Uses the same family as the test before it, with the second number fixed at 1 as for
    // "Recomposer".
    if (title.starts_with("Compter des dizaines et des unités"))
        return found(27, "decompose_numbers", {U(99), 1},
                     [](const TitleMatch& m) { return fam::decompose_numbers(m.numbers[0], m.numbers[1] != 0); });
    if (title == "Tableau des nombres de 1 à 100") return found(28, "hundred_chart", plain<fam::hundred_chart>);
    if (title.starts_with("Droites graduées")) {
        // The second number follows from the maximum: 1000 gives {1000, 100}, while 100 or no
        // stated maximum gives {100, 10}.
        const std::int64_t max = U(100);
        return found(29, "number_line_reading", {max, max >= 101 ? 100 : 10},
                     [](const TitleMatch& m) { return fam::number_line_reading(m.numbers[0], m.numbers[1]); });
    }
    if (title.starts_with("Comparer des nombres"))
        return found(30, "compare_numbers", {U(100)}, [](const TitleMatch& m) { return fam::compare_numbers(m.numbers[0]); });
    if (starts_any(title, {"Ordonner des nombres", "Comparer et ranger des nombres", "Comparer et ordonner des nombres"}))
        return found(31, "order_numbers", {U(100)}, [](const TitleMatch& m) { return fam::order_numbers(m.numbers[0]); });
    if (contains(lowered, "pairs et impairs")) return found(32, "odd_and_even", plain<fam::odd_and_even>);
    const std::optional<std::string_view> count_to = after_prefix(title, "Compter jusqu'à ");
    // "Compter jusqu'à " counts only when a digit follows, otherwise the title goes on. The value
    // is capped, so "Compter jusqu'à 20" gives 12, and "Apprendre à compter" gives the default of
    // 10.
    if (starts_any(title, {"Compter des collections", "Apprendre à compter"}) || (count_to && leading_number(*count_to)))
        return found(33, "count_collection", {std::min<std::int64_t>(U(10), 12)},
                     [](const TitleMatch& m) { return fam::count_collection(m.numbers[0]); });
    if (title == "Estimer à la dizaine la plus proche") return found(34, "nearest_ten", plain<fam::nearest_ten>);
    if (equals_any(title, {"Estimer le résultat d'une addition", "Estimer des sommes"}))
        return found(35, "estimate_sums", plain<fam::estimate_sums>);
    if (equals_any(title, {"Estimer le résultat d'une soustraction", "Estimer des différences"}))
        return found(36, "estimate_differences", plain<fam::estimate_differences>);
    if (title == "Estimer des produits") return found(37, "estimate_products", plain<fam::estimate_products>);
    if (contains_any(lowered, {"multiple de 10", "multiples de 10", "multiple de 100", "multiples de 100"})) {
        // The two flags are independent, and a mixed title sets both: "Ajouter ou retrancher un
        // multiple de 10" gives {10, 1, 1}, "Soustraire un multiple de 10" gives {10, 0, 1}, and
        // "Additionner un multiple de 100" gives {100, 0, 0}.
        const bool mixed_ops = contains_any(lowered, {"ou soustraire", "ou retrancher"}) ||
                               starts_any(title, {"Additionner ou soustraire", "Ajouter ou retrancher"});
        const bool subtract = contains_any(lowered, {"soustra", "retrancher"});
        return found(38, "tens_add_subtract", {contains(title, "100") ? 100 : 10, flag(mixed_ops), flag(subtract)},
                     [](const TitleMatch& m) {
                         return fam::tens_add_subtract(m.numbers[0], m.numbers[1] != 0, m.numbers[2] != 0);
                     });
    }
    if (equals_any(title, {"10 de plus ou de moins", "100 de plus ou de moins"}))
        return found(39, "ten_more_ten_less", {title.starts_with("100") ? 100 : 10},
                     [](const TitleMatch& m) { return fam::ten_more_ten_less(m.numbers[0]); });
    if (column_addition_title(title)) {
        // Two digits is the default when the title names no size. "Additions posées de nombres à
        // quatre chiffres, sans retenue" gives {4} with without_carries.
        const std::int64_t digits = contains(title, "trois chiffres") ? 3 : contains(title, "quatre chiffres") ? 4 : 2;
        return carry_found(40, "column_addition", {digits}, carry_mode(title), [](const TitleMatch& m) {
            return fam::column_addition(static_cast<std::uint32_t>(m.numbers[0]), m.carry);
        });
    }
    if (starts_any(title, {"Soustraction posée", "Soustractions posées", "Soustraction posées", "Soustractions posée",
                           "Les soustractions posées"}))
        return carry_found(41, "column_subtraction", {}, carry_mode(title),
                           [](const TitleMatch& m) { return fam::column_subtraction(m.carry); });
    // column_addition_title has refused this title because of its ending. It must be caught before
    // the general "à trou" test, which would take it for a missing term.
    if (title == "Additions posées à trou") return found(42, "column_addition_gap", plain<fam::column_addition_gap>);
    // Must stay ahead of the "Addition " prefix test, which would also accept "Addition à un
    // chiffre".
    if (auto m = digits_operation(title)) return m;
    if (starts_any(title, {"L'addition réitérée", "Addition réitérée"}))
        return found(44, "repeated_addition", {U(25)}, [](const TitleMatch& m) { return fam::repeated_addition(m.numbers[0]); });
    if (equals_any(title, {"Comprendre la multiplication", "Approche de la multiplication"}))
        return found(45, "multiplication_meaning", plain<fam::multiplication_meaning>);
    if (title == "Comprendre l'addition et la soustraction")
        return found(46, "add_subtract_meaning", plain<fam::add_subtract_meaning>);
    if (title == "Comprendre l'addition") return found(47, "addition_meaning", plain<fam::addition_meaning>);
    if (title == "Comprendre la soustraction") return found(48, "subtraction_meaning", plain<fam::subtraction_meaning>);
    if (title.starts_with("Trouver les additions correspondant à une somme"))
        return found(49, "sum_decompositions", {U(10)},
                     [](const TitleMatch& m) { return fam::sum_decompositions(m.numbers[0]); });
    // Takes the gap titles that mention an addition or a subtraction and were not caught above, so
    // it has to precede the plain addition and subtraction tests. The subtraction flag comes
    // first: "Additions à trou jusqu'à 10" gives {10, 0, 1}.
    if (contains(lowered, "à trou") && contains_any(lowered, {"addition", "soustraction"}))
        return found(50, "missing_term",
                     {U(20), flag(contains(lowered, "soustraction")), flag(contains(lowered, "addition"))},
                     [](const TitleMatch& m) {
                         return fam::missing_term(m.numbers[0], m.numbers[1] != 0, m.numbers[2] != 0);
                     });
    // These titles also begin with "Addition " or "Additions ", so this test must run before the
    // one for additions alone.
    if (starts_any(title, {"Addition et soustraction", "Additions et soustractions", "Addition et soustractions",
                           "Additions et soustraction"}))
        return found(51, "add_and_subtract", {U(20)}, [](const TitleMatch& m) { return fam::add_and_subtract(m.numbers[0]); });
    // The blank after "Additions" matters: "Additions, soustractions, multiplications et
    // divisions" has a comma there and goes on to the four operations.
    if (starts_any(title, {"Additions ", "Addition ", "Additionner jusqu'à", "Addition jusqu'à"}))
        return found(52, "addition_up_to", {U(20)}, [](const TitleMatch& m) { return fam::addition_up_to(m.numbers[0]); });
    // The prefix covers both "Soustraction" and "Soustraire", so a range or ": nombres" is also
    // required. Without that condition the two-digit subtraction titles further down would stop
    // here.
    if (title.starts_with("Soustra") && contains_any(title, {"jusqu'à", ": nombres"}))
        return found(53, "subtraction_up_to", {U(18)},
                     [](const TitleMatch& m) { return fam::subtraction_up_to(m.numbers[0]); });
    if (equals_any(title, {"Convertir des longueurs", "Convertir des longueur", "Convertir des unités de longueurs",
                           "Convertir des unités de longueur"}))
        return found(54, "length_conversion", plain<fam::length_conversion>);
    if (equals_any(title, {"Convertir des masses", "Convertir des masse", "Convertir des unités de masses",
                           "Convertir des unités de masse"}))
        return found(55, "mass_conversion", plain<fam::mass_conversion>);
    if (equals_any(title, {"Convertir des volumes", "Convertir des volume", "Convertir des unités de volumes",
                           "Convertir des unités de volume", "Contenances"}))
        return found(56, "volume_conversion", plain<fam::volume_conversion>);
    // "temps" must be the whole title, since the word alone inside a longer title would be too
    // weak a sign.
    if (contains_any(lowered, {"unités de temps", "durées et dates"}) || lowered == "temps")
        return facts_found(57, {"TIME_UNIT_FACTS", fam::TIME_UNIT_FACTS});
    // "triangles" contains "angle" and names_angle excludes only "rectangle", so this test must
    // stay before the next one.
    if (contains(lowered, "classification des triangles")) return facts_found(58, {"TRIANGLE_FACTS", fam::TRIANGLE_FACTS});
    if (names_angle(lowered))
        return mix_found(59, "angle_kinds", mixed<fam::angle_kinds>, {"ANGLE_FACTS", fam::ANGLE_FACTS}, 0.65);
    if (lowered == "les droites" || contains(lowered, "parallèles"))
        return facts_found(60, {"PARALLEL_LINE_FACTS", fam::PARALLEL_LINE_FACTS});
    if (title == "Le cercle") return facts_found(61, {"CIRCLE_FACTS", fam::CIRCLE_FACTS});
    if (contains(lowered, "symétrie")) return facts_found(62, {"SYMMETRY_FACTS", fam::SYMMETRY_FACTS});
    if (contains_any(lowered, {"solide", "empreinte"}))
        return mix_found(63, "solid_names", mixed<fam::solid_names>, {"SOLID_FACTS", fam::SOLID_FACTS}, 0.65);
    if (contains_any(lowered, {"figures planes", "côtés et sommets"}))
        return mix_found(64, "polygon_sides", mixed<fam::polygon_sides>, {"SIDE_FACTS", fam::SIDE_FACTS}, 0.65);
    if (contains_any(lowered, {"propriété de l'addition", "propriétés de l'addition", "commutativité"}))
        return found(65, "addition_properties", plain<fam::addition_properties>);
    if (contains_any(lowered, {"propriété de la multiplication", "propriétés de la multiplication"}))
        return found(66, "multiplication_properties", plain<fam::multiplication_properties>);
    if (title.starts_with("Trouver les soustractions correspondant à une différence"))
        return found(67, "difference_decompositions", {U(10)},
                     [](const TitleMatch& m) { return fam::difference_decompositions(m.numbers[0]); });
    if (title.starts_with("Trouver les additions et soustractions correspondant à un résultat"))
        return found(68, "result_decompositions", {U(20)},
                     [](const TitleMatch& m) { return fam::result_decompositions(m.numbers[0]); });
    if (starts_any(title, {"Soustraire un nombre à un chiffre d'un nombre à deux chiffres",
                           "Soustraire des nombres à deux chiffres"}))
        return found(69, "two_digit_subtraction", {flag(contains(title, "un chiffre")), flag(contains(title, "avec retenue"))},
                     [](const TitleMatch& m) { return fam::two_digit_subtraction(m.numbers[0] != 0, m.numbers[1] != 0); });
    if (title.starts_with("Additionner et soustraire"))
        return found(70, "add_and_subtract", {U(20)}, [](const TitleMatch& m) { return fam::add_and_subtract(m.numbers[0]); });
    if (title.starts_with("Multiplications à trou"))
        return found(71, "multiplication_gaps", {flag(contains(title, "5 × 5"))},
                     [](const TitleMatch& m) { return fam::multiplication_gaps(m.numbers[0] != 0); });
    if (contains_any(lowered, {"groupes égaux", "partager en groupes"}))
        return found(72, "equal_groups", {flag(contains(title, "Partager"))},
                     [](const TitleMatch& m) { return fam::equal_groups(m.numbers[0] != 0); });
    if (contains(lowered, "nombres premiers et composés"))
        return found(73, "prime_or_composite", plain<fam::prime_or_composite>);
    if (contains(lowered, "valeur d'un chiffre")) return found(74, "digit_value", plain<fam::digit_value>);
    if (auto rest = after_prefix(title, "Multiplication posée d'un nombre à "))
        if (auto n = leading_number(*rest); n && rest->substr(n->length).starts_with(" chiffres"))
            return found(75, "column_multiplication", {n->value},
                         [](const TitleMatch& m) { return fam::column_multiplication(m.numbers[0]); });
    if (starts_any(title, {"Additions, soustractions, multiplications et divisions",
                           "Additionner, soustraire, multiplier et diviser"}))
        return found(76, "four_operations", plain<fam::four_operations>);
    if (title.starts_with("Sens de la division")) return found(77, "division_sense", plain<fam::division_sense>);
    if (title.starts_with("Périmètre")) return found(78, "perimeter", plain<fam::perimeter>);
    if (title == "Comparer des longueurs") return found(79, "compare_lengths", plain<fam::compare_lengths>);
    if (title == "Comparer des masses") return found(80, "compare_masses", plain<fam::compare_masses>);
    if (contains_any(lowered, {"thermomètre", "température"}))
        return mix_found(81, "thermometer_reading", mixed<fam::thermometer_reading>, {"WATER_FACTS", fam::WATER_FACTS},
                         0.65);
    if (contains_any(lowered, {"quadrillage", "coordonnées", "repère du plan", "localiser un objet", "situer un objet"}))
        return mix_found(82, "grid_position", mixed<fam::grid_position>, {"GRID_FACTS", fam::GRID_FACTS}, 0.7);
    if (contains(lowered, "suite de dessins")) return found(83, "picture_sequences", plain<fam::picture_sequences>);
    // Uses the ruler facts alone, while the next test mixes the same list with the ruler_reading
    // family.
    if (title == "Mesurer des longueurs à l'aide d'objets") return facts_found(84, {"RULER_FACTS", fam::RULER_FACTS});
    if (title == "Mesurer avec une règle")
        return mix_found(85, "ruler_reading", mixed<fam::ruler_reading>, {"RULER_FACTS", fam::RULER_FACTS}, 0.7);
    if (title == "Comparer des volumes") return found(86, "compare_volumes", plain<fam::compare_volumes>);
    return std::nullopt;
}

// Returns nullopt for a title that no test accepts. Each match comes from found with a maker set,
// so make can be called without a check.
std::optional<Generator> family_for_title(std::string_view title) {
    std::optional<TitleMatch> m = match_title(title);
    if (!m) return std::nullopt;
    // The match is destroyed when this function returns, so a maker must not let its generator
    // keep references into it.
    return m->make(*m);
}

}  // namespace vorla
