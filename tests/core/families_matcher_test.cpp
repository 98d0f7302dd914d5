/*
 * Checks how lesson titles are turned into exercise families. A table pairs each title with the
 * row of the title table it must reach and with one line of text; match_title finds the row,
 * describe writes the match as such a line, and the two lines are compared. A second test makes
 * sure that the table leaves no row out. The other tests call the small readers of numbers, lists,
 * limits, carry modes and lower case directly, because their edge cases (overflow, odd spaces,
 * missing numbers) decide whether a title matches, falls back to a default or is refused.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/engine/families.h"
#include "core/engine/title_match.h"
#include "core/engine/numbers.h"

using namespace vorla;

namespace {

// "family n1 n2 …", then the carry mode of the written operations, the fact list with its row
// count, and the share of a mix: one line that a reader can check against the title table.
std::string describe(const TitleMatch& m) {
    std::string out(m.family);
    // A mix has mixed_with_facts as its family and names the family it draws from here, as in
    // "mixed_with_facts solid_names SOLID_FACTS/12 0.65".
    if (!m.mixed_family.empty()) out += " " + std::string(m.mixed_family);
    // Limits, digit counts and 0 or 1 flags all stand here, in the order of the match:
    // "division_up_to 9 1" is a divisor up to 9 with the flag for "à trou" set, and
    // "division_up_to 5 0" has it clear. Swapping two numbers in a row of the title table
    // therefore shows up as a different line.
    for (std::int64_t n : m.numbers) out += " " + format_int(n);
    // Only these two families show the carry mode. Unset is written out too, so that a title
    // without a mode stays apart from one with "sans retenue": "column_addition 2 unset" against
    // "column_addition 2 without".
    if (m.family == "column_addition" || m.family == "column_subtraction")
        out += m.carry == families::CarryMode::with_carries      ? " with"
               : m.carry == families::CarryMode::without_carries ? " without"
                                                                 : " unset";
    // The count comes from the attached list and not from its name, so a match with the right name
    // but the wrong rows can be told apart. A list that gains a row changes its expected lines
    // below, for example "CIRCLE_FACTS/10".
    if (!m.facts_name.empty()) out += " " + std::string(m.facts_name) + "/" + std::to_string(m.facts.size());
    // Tied to the family, because a number has no empty state to test as the names above have.
    // format_number gives "0.65", where std::to_string would give "0.650000".
    if (m.family == "mixed_with_facts") out += " " + format_number(m.share);
    return out;
}

// Expected rows depend on the order of the title table, since a title that fails one row may be
// taken by a later one. "Additions posées à trou" is row 42, but the singular "Addition posée à
// trou" falls to row 50, and "Additions posées avec retenue en colonnes" goes down to row 52 as an
// addition up to 20. Loosening or moving one row can thus change titles that seem to have nothing
// to do with it.
struct Case {
    // Raw bytes, and not always valid UTF-8: "Les angles" after the bytes ff fe must still reach
    // row 59. Whether case counts depends on the row: "TEMPS" reaches row 57 like "Temps", while
    // "Le Cercle" misses the row of "Le cercle".
    std::string title;
    // Otherwise the row of the title table, counted from 1, which the match gives back in its own
    // test field.
    int test;  // 0: no test matches
    // The line that describe must write, not read when test is 0. Its numbers need not stand in
    // the title: "Suites de nombres" gives 2 5 10 1 with the limit 100, and a limit of 101 is
    // enough to change them to 10 100 5 2. "Compter jusqu'à 100" comes out as 12, while 10 stays
    // 10.
    std::string match;
};

// Far too many digits for 64 bits, to show that overflow is noticed however long the number is. It
// must stay above CASES, which uses it: globals of one file are initialized from top to bottom, so
// below the table it would be read before it is built.
const std::string DIGITS_10000(10000, '7');

// Every row of the title table with its alternatives, near misses that fall through to a later
// row or to none, and the rows that compare case, accents and apostrophes exactly.
const std::vector<Case> CASES = {
    {"Table de 7", 1, "single_table 7"},
    {"Table de 7 et de 8", 1, "single_table 7"},
    {"Table de 07 (révision)", 1, "single_table 7"},
    {"Table de 0", 1, "single_table 0"},
    {"Table de 9223372036854775807", 1, "single_table 9223372036854775807"},
    {"Table de 9223372036854775808", 0, ""},
    {"Table de " + DIGITS_10000, 0, ""},
    {"table de 7", 0, ""},
    {"Table de sept", 0, ""},
    {"Table de multiplication de 6", 0, ""},

    {"Les tables de multiplication de 2, 5 et 10", 2, "chosen_tables 2 5 10"},
    {"Réviser les tables de multiplication de 6", 2, "chosen_tables 6"},
    {"LES TABLES DE MULTIPLICATION DE 4", 2, "chosen_tables 4"},
    {"Les tables de multiplication de 2 et 3 et 4", 2, "chosen_tables 2 3"},
    {"Les tables de multiplication de 7 (révision)", 2, "chosen_tables 7"},
    {"Les tables de multiplication de 3,4", 2, "chosen_tables 3 4"},
    {"Les tables de multiplication de 3\u00a04", 2, "chosen_tables 3 4"},
    {"Les tables de multiplication de 4\u00a0et 5", 2, "chosen_tables 4 5"},
    {"Les tables de multiplication de 4 et\u00a05", 2, "chosen_tables 4"},
    {"Les tables de multiplication de ", 2, "chosen_tables 2 3"},
    {"Les tables de multiplication de six", 2, "chosen_tables 2 3"},
    {"Les tables de multiplication de", 0, ""},
    {"Les tables de multiplication de 99999999999999999999", 0, ""},
    {"Les tables de multiplication de 2 et " + DIGITS_10000, 0, ""},

    {"Les tables de multiplication jusqu'à 10", 3, "tables_up_to 10"},
    {"Les tables de multiplication jusqu'à 012", 3, "tables_up_to 12"},
    {"Les tables de multiplication jusqu'à 10 et 12", 0, ""},
    {"Les tables de multiplication", 4, "all_tables"},
    {"Les tables de multiplication.", 0, ""},
    {"Les tables de division", 5, "division_tables"},
    {"Multiplication jusqu'à 5 × 5", 6, "small_products"},
    {"Multiplications jusqu'à 5 × 5", 6, "small_products"},
    {"Multiplication jusqu'à 5 x 5", 0, ""},
    {"Multiplier par un multiple de 10", 7, "multiply_by_tens"},
    {"Multiplier par un multiple de 100", 38, "tens_add_subtract 100 0 0"},

    {"Diviser par 3", 8, "divide_by 3"},
    {"Diviser par 2, 5 et 10", 8, "divide_by_list 2 5 10"},
    {"Diviser par 10 et 100", 8, "divide_by_list 10 100"},
    {"Diviser par 2,\u00a05 et 10", 8, "divide_by_list 2 5 10"},
    {"Diviser par 0, 2 et 5", 8, "divide_by_list 2 5"},
    {"Diviser par 0", 0, ""},
    {"Diviser par 00", 0, ""},
    {"Diviser par 0 et 0", 0, ""},
    {"Diviser par 2 ou 5", 0, ""},
    {"Diviser par 2 et 3 et", 0, ""},
    {"Diviser par 3 ", 0, ""},
    {"Diviser par 2 et 99999999999999999999", 0, ""},
    {"Divisions avec un diviseur jusqu'à 5", 9, "division_up_to 5 0"},
    {"Divisions à trou avec un diviseur jusqu'à 9", 9, "division_up_to 9 1"},
    {"Divisions avec un diviseur jusqu'à cinq", 0, ""},
    {"Comprendre la division", 10, "division_meaning"},
    {"Approche de la division euclidienne", 10, "division_meaning"},
    {"Associer multiplication et division", 10, "division_meaning"},

    {"Ajouter 9", 11, "add_n 9"},
    {"Ajouter 0", 11, "add_n 0"},
    {"Ajouter 9 à un nombre", 0, ""},
    {"Soustraire 5", 12, "subtract_n 5"},
    {"Soustraire 5 ", 0, ""},
    {"Les compléments à 10", 13, "complements_to_ten"},
    {"Les Compléments à 10", 13, "complements_to_ten"},
    {"Les compléments à 100", 13, "complements_to_ten"},
    {"Les complements a 10", 0, ""},
    {"Le double", 14, "doubles"},
    {"Moitié et double", 14, "doubles"},
    {"Le double et la moitié", 0, ""},
    {"La moitié", 15, "halves"},
    {"Le double plus un", 16, "double_plus_one"},
    {"Le Double Moins Un", 17, "double_minus_one"},
    {"Demi, tiers et quart", 18, "unit_fractions"},
    {"Les fractions simples", 19, "simple_fractions"},
    {"Comprendre les fractions", 19, "simple_fractions"},
    {"Comprendre la fraction", 0, ""},

    {"Compter de 5 en 5", 20, "count_by 5"},
    {"Compter de 2 en 2 jusqu'à 20", 20, "count_by 2"},
    {"Compter de 05 en 5", 20, "count_by 5"},
    {"Compter de 5 en 10", 0, ""},
    {"Compter de 5 à 5", 0, ""},
    {"Suites de nombres croissants", 21, "increasing_sequences"},
    {"Suites de nombres décroissants", 22, "decreasing_sequences"},
    {"Suites de nombres jusqu'à 1 000", 23, "number_sequences 10 100 5 2 1000"},
    {"Suites de nombres", 23, "number_sequences 2 5 10 1 100"},
    {"Compléter des suites de nombres jusqu'à 100", 23, "number_sequences 2 5 10 1 100"},
    {"Suites de nombres jusqu'à 101", 23, "number_sequences 10 100 5 2 101"},
    {"Compter dans l'ordre croissant et décroissant", 24, "count_on_and_back"},
    {"Unités et dizaines", 25, "place_value 99"},
    {"Unités, dizaines et centaines", 25, "place_value 999"},
    {"Unités, dizaines, centaines et milliers", 25, "place_value 9999"},
    {"Unités et dizaines.", 0, ""},

    {"Décomposer des nombres jusqu'à 100 000", 26, "decompose_numbers 9999 0"},
    {"Décomposer des nombres", 26, "decompose_numbers 99 0"},
    {"Recomposer des nombres", 26, "decompose_numbers 99 1"},
    {"Recomposer des nombres jusqu'à 50", 26, "decompose_numbers 50 1"},
    {"Décomposer des nombres jusqu'à 5", 26, "decompose_numbers 5 0"},
    {"Décomposer des nombres jusqu'à 1\u00a0000", 26, "decompose_numbers 1000 0"},
    {"Décomposer des nombres jusqu'à cent", 0, ""},
    {"Décomposer des nombres jusqu'à ", 0, ""},
    {"Décomposer des nombres à trois chiffres", 0, ""},
    {"Décomposer des nombres jusqu'à 10 000 000 000 000 000 000", 0, ""},
    {"Compter des dizaines et des unités jusqu'à 100 000", 27, "decompose_numbers 100000 1"},
    {"Compter des dizaines et des unités", 27, "decompose_numbers 99 1"},
    {"Tableau des nombres de 1 à 100", 28, "hundred_chart"},
    {"Droites graduées", 29, "number_line_reading 100 10"},
    {"Droites graduées jusqu'à 1 000", 29, "number_line_reading 1000 100"},
    {"Droites graduées jusqu'à 101", 29, "number_line_reading 101 100"},

    {"Comparer des nombres jusqu'à 1 000", 30, "compare_numbers 1000"},
    {"Comparer des nombres jusqu’à 1000", 30, "compare_numbers 100"},
    {"Comparer des nombres jusqu'à\u00a01\u202f000", 30, "compare_numbers 1000"},
    {"Comparer des nombres jus\tqu'à 50", 30, "compare_numbers 50"},
    {"Comparer des nombres jusqu'à\u200b50", 30, "compare_numbers 100"},
    {"Comparer des nombres jusqu'à 9223372036854775807", 30, "compare_numbers 9223372036854775807"},
    {"Comparer des nombres jusqu'à 9223372036854775808", 30, "compare_numbers 100"},
    {"Comparer des nombres jusqu'à " + DIGITS_10000, 30, "compare_numbers 100"},
    {"Ordonner des nombres jusqu'à 2", 31, "order_numbers 2"},
    {"Comparer et ranger des nombres jusqu'à 1000", 31, "order_numbers 1000"},
    {"Comparer et ordonner des nombres", 31, "order_numbers 100"},
    {"Nombres pairs et impairs", 32, "odd_and_even"},
    {"Compter des collections", 33, "count_collection 10"},
    {"Apprendre à compter jusqu'à 5", 33, "count_collection 5"},
    {"Compter jusqu'à 100", 33, "count_collection 12"},
    {"Compter jusqu'à 10", 33, "count_collection 10"},
    {"Compter jusqu'à cent", 0, ""},
    {"Compter jusqu'à 99999999999999999999", 0, ""},

    {"Estimer à la dizaine la plus proche", 34, "nearest_ten"},
    {"Estimer le résultat d'une addition", 35, "estimate_sums"},
    {"Estimer des sommes", 35, "estimate_sums"},
    {"Estimer le résultat d'une soustraction", 36, "estimate_differences"},
    {"Estimer des différences", 36, "estimate_differences"},
    {"Estimer des produits", 37, "estimate_products"},
    {"Ajouter un multiple de 10", 38, "tens_add_subtract 10 0 0"},
    {"Soustraire des multiples de 10", 38, "tens_add_subtract 10 0 1"},
    {"Retrancher des multiples de 10", 38, "tens_add_subtract 10 0 1"},
    {"Additionner ou soustraire des multiples de 100", 38, "tens_add_subtract 100 1 1"},
    {"Ajouter ou retrancher un multiple de 10", 38, "tens_add_subtract 10 1 1"},
    {"Ajouter un multiple de 10 ou soustraire", 38, "tens_add_subtract 10 1 1"},
    {"Additionner des multiples de 10 jusqu'à 1000", 38, "tens_add_subtract 100 0 0"},
    {"10 de plus ou de moins", 39, "ten_more_ten_less 10"},
    {"100 de plus ou de moins", 39, "ten_more_ten_less 100"},

    {"Additions posées de nombres à trois chiffres avec retenue", 40, "column_addition 3 with"},
    {"Addition posée", 40, "column_addition 2 unset"},
    {"Addition posée avec retenue", 40, "column_addition 2 with"},
    {"Additions posées à quatre chiffres, sans retenues", 40, "column_addition 4 without"},
    {"Addition posés", 40, "column_addition 2 unset"},
    {"Additions posée de nombres à deux chiffres", 40, "column_addition 2 unset"},
    {"Les additions posées", 40, "column_addition 2 unset"},
    {"Additions posées avec retenue en colonnes", 52, "addition_up_to 20"},
    {"Additions posées sans retenue avec retenue", 52, "addition_up_to 20"},
    {"Addition posée à trou", 50, "missing_term 20 0 1"},
    {"Soustractions posées avec retenue", 41, "column_subtraction with"},
    {"Soustraction posée", 41, "column_subtraction unset"},
    {"Soustraction posées sans retenue", 41, "column_subtraction without"},
    {"Soustractions posée avec et sans retenue", 41, "column_subtraction without"},
    {"Les soustractions posées avec retenues", 41, "column_subtraction with"},
    {"Additions posées à trou", 42, "column_addition_gap"},
    {"Soustraction avec un nombre à un chiffre", 43, "add_subtract_digits 0 1"},
    {"Soustraction à un chiffre", 43, "add_subtract_digits 0 1"},
    {"Addition à trois chiffres", 43, "add_subtract_digits 1 0"},
    {"Addition avec un nombre à plusieurs chiffres", 43, "add_subtract_digits 1 0"},
    {"Addition à deux chiffres", 52, "addition_up_to 20"},
    {"L'addition réitérée", 44, "repeated_addition 25"},
    {"Addition réitérée jusqu'à 30", 44, "repeated_addition 30"},
    {"Comprendre la multiplication", 45, "multiplication_meaning"},
    {"Approche de la multiplication", 45, "multiplication_meaning"},
    {"Comprendre l'addition et la soustraction", 46, "add_subtract_meaning"},
    {"Comprendre l'addition", 47, "addition_meaning"},
    {"Comprendre la soustraction", 48, "subtraction_meaning"},
    {"Trouver les additions correspondant à une somme", 49, "sum_decompositions 10"},
    {"Trouver les additions correspondant à une somme jusqu'à 20", 49, "sum_decompositions 20"},
    {"Additions à trou", 50, "missing_term 20 0 1"},
    {"Soustractions à trou jusqu'à 50", 50, "missing_term 50 1 0"},
    {"Additions et soustractions à trou", 50, "missing_term 20 1 1"},
    {"Additions et soustractions jusqu'à 100", 51, "add_and_subtract 100"},
    {"Addition et soustraction", 51, "add_and_subtract 20"},
    {"Addition et soustractions", 51, "add_and_subtract 20"},
    {"Additions et soustraction", 51, "add_and_subtract 20"},
    {"Additions jusqu'à 10", 52, "addition_up_to 10"},
    {"Additionner jusqu'à 100", 52, "addition_up_to 100"},
    {"Addition jusqu'à 5", 52, "addition_up_to 5"},
    {"Soustractions jusqu'à 20", 53, "subtraction_up_to 20"},
    {"Soustractions : nombres à deux chiffres", 53, "subtraction_up_to 18"},
    {"Soustraire", 0, ""},

    {"Convertir des longueurs", 54, "length_conversion"},
    {"Convertir des longueur", 54, "length_conversion"},
    {"Convertir des unités de longueurs", 54, "length_conversion"},
    {"Convertir des unités de longueur", 54, "length_conversion"},
    {"Convertir des masses", 55, "mass_conversion"},
    {"Convertir des masse", 55, "mass_conversion"},
    {"Convertir des unités de masses", 55, "mass_conversion"},
    {"Convertir des unités de masse", 55, "mass_conversion"},
    {"Convertir des volumes", 56, "volume_conversion"},
    {"Convertir des volume", 56, "volume_conversion"},
    {"Convertir des unités de volumes", 56, "volume_conversion"},
    {"Convertir des unités de volume", 56, "volume_conversion"},
    {"Contenances", 56, "volume_conversion"},
    {"Convertir des contenances", 0, ""},
    {"Les unités de temps", 57, "fact_list TIME_UNIT_FACTS/10"},
    {"Durées et dates", 57, "fact_list TIME_UNIT_FACTS/10"},
    {"Temps", 57, "fact_list TIME_UNIT_FACTS/10"},
    {"TEMPS", 57, "fact_list TIME_UNIT_FACTS/10"},
    {"Le temps", 0, ""},
    {"Classification des triangles", 58, "fact_list TRIANGLE_FACTS/10"},

    {"Les angles", 59, "mixed_with_facts angle_kinds ANGLE_FACTS/10 0.65"},
    {"Les triangles", 59, "mixed_with_facts angle_kinds ANGLE_FACTS/10 0.65"},
    {"Triangle rectangle", 59, "mixed_with_facts angle_kinds ANGLE_FACTS/10 0.65"},
    {"Les angles du rectangle", 59, "mixed_with_facts angle_kinds ANGLE_FACTS/10 0.65"},
    {"Rectangles et angles droits", 59, "mixed_with_facts angle_kinds ANGLE_FACTS/10 0.65"},
    // The "angle" inside "rectangle" names no angle: such titles reach the row their other words name.
    {"Périmètre du rectangle", 78, "perimeter"},
    {"La symétrie du rectangle", 62, "fact_list SYMMETRY_FACTS/10"},
    {"Côtés et sommets du rectangle", 64, "mixed_with_facts polygon_sides SIDE_FACTS/10 0.65"},
    {"L'aire du rectangle", 0, ""},
    {"Le RECTANGLE", 0, ""},

    {"Les droites", 60, "fact_list PARALLEL_LINE_FACTS/10"},
    {"Les Droites", 60, "fact_list PARALLEL_LINE_FACTS/10"},
    {"Les droites parallèles et perpendiculaires", 60, "fact_list PARALLEL_LINE_FACTS/10"},
    {"LES PARALLÈLES", 60, "fact_list PARALLEL_LINE_FACTS/10"},
    {"Les droites perpendiculaires", 0, ""},
    {"Le cercle", 61, "fact_list CIRCLE_FACTS/10"},
    {"Le Cercle", 0, ""},
    {"La symétrie axiale", 62, "fact_list SYMMETRY_FACTS/10"},
    {"ÉTUDIER LA SYMÉTRIE", 62, "fact_list SYMMETRY_FACTS/10"},
    {"La syme\u0301trie", 0, ""},  // decomposed accent: titles compare byte for byte
    {"Les solides", 63, "mixed_with_facts solid_names SOLID_FACTS/12 0.65"},
    {"Empreintes de formes", 63, "mixed_with_facts solid_names SOLID_FACTS/12 0.65"},
    {"Les figures planes", 64, "mixed_with_facts polygon_sides SIDE_FACTS/10 0.65"},
    {"Côtés et sommets", 64, "mixed_with_facts polygon_sides SIDE_FACTS/10 0.65"},
    {"Propriétés de l'addition", 65, "addition_properties"},
    {"La commutativité", 65, "addition_properties"},
    {"Propriété de la multiplication", 66, "multiplication_properties"},
    {"Trouver les soustractions correspondant à une différence", 67, "difference_decompositions 10"},
    {"Trouver les additions et soustractions correspondant à un résultat jusqu'à 30", 68, "result_decompositions 30"},
    {"Soustraire un nombre à un chiffre d'un nombre à deux chiffres", 69, "two_digit_subtraction 1 0"},
    {"Soustraire des nombres à deux chiffres avec retenue", 69, "two_digit_subtraction 0 1"},
    {"Additionner et soustraire jusqu'à 50", 70, "add_and_subtract 50"},
    {"Multiplications à trou", 71, "multiplication_gaps 0"},
    {"Multiplications à trou jusqu'à 5 × 5", 71, "multiplication_gaps 1"},
    {"Les groupes égaux", 72, "equal_groups 0"},
    {"Partager en groupes égaux", 72, "equal_groups 1"},
    {"Nombres premiers et composés", 73, "prime_or_composite"},
    {"La valeur d'un chiffre", 74, "digit_value"},
    {"Multiplication posée d'un nombre à 2 chiffres", 75, "column_multiplication 2"},
    {"Multiplication posée d'un nombre à 3 chiffres par un nombre à 1 chiffre", 75, "column_multiplication 3"},
    {"Multiplication posée d'un nombre à deux chiffres", 0, ""},
    {"Multiplication posée d'un nombre à 2 chiffre", 0, ""},
    {"Additions, soustractions, multiplications et divisions", 76, "four_operations"},
    {"Additionner, soustraire, multiplier et diviser", 76, "four_operations"},
    {"Sens de la division", 77, "division_sense"},
    {"Périmètre du carré", 78, "perimeter"},
    {"Le périmètre", 0, ""},
    {"Comparer des longueurs", 79, "compare_lengths"},
    {"Comparer des masses", 80, "compare_masses"},
    {"Lire un thermomètre", 81, "mixed_with_facts thermometer_reading WATER_FACTS/10 0.65"},
    {"La température", 81, "mixed_with_facts thermometer_reading WATER_FACTS/10 0.65"},
    {"Se repérer sur un quadrillage", 82, "mixed_with_facts grid_position GRID_FACTS/10 0.7"},
    {"Lire des coordonnées", 82, "mixed_with_facts grid_position GRID_FACTS/10 0.7"},
    {"Le repère du plan", 82, "mixed_with_facts grid_position GRID_FACTS/10 0.7"},
    {"Localiser un objet", 82, "mixed_with_facts grid_position GRID_FACTS/10 0.7"},
    {"Situer un objet dans l'espace", 82, "mixed_with_facts grid_position GRID_FACTS/10 0.7"},
    {"Continuer une suite de dessins", 83, "picture_sequences"},
    {"Mesurer des longueurs à l'aide d'objets", 84, "fact_list RULER_FACTS/10"},
    {"Mesurer avec une règle", 85, "mixed_with_facts ruler_reading RULER_FACTS/10 0.7"},
    {"Comparer des volumes", 86, "compare_volumes"},

    {"", 0, ""},
    {"Les voyelles", 0, ""},
    {"Le présent des verbes en -er", 0, ""},
    {DIGITS_10000, 0, ""},
    {"\xff\xfe Les angles", 59, "mixed_with_facts angle_kinds ANGLE_FACTS/10 0.65"},
};

}  // namespace

// Runs each title through both entry points. match_title tells the row and the numbers;
// family_for_title must give a family exactly when match_title gives a match, so the two cannot
// drift apart unseen.
TEST(TitleMatcher, TitlesReachTheirFamilyWithTheNumbersRead) {
    for (const Case& c : CASES) {
        std::optional<TitleMatch> m = match_title(c.title);
        // Keeps a failure message readable for the titles with 10,000 digits. The cut counts bytes
        // and may split an accented letter, which matters little as shown is only printed.
        const std::string shown = c.title.size() > 80 ? c.title.substr(0, 80) + "…" : c.title;
        if (c.test == 0) {
            // Reading m in the message is sound although m should be empty: GoogleTest evaluates
            // the streamed part only when the check fails, and then m holds a match.
            EXPECT_FALSE(m) << shown << " matched row " << m->test << ": " << describe(*m);
            EXPECT_FALSE(family_for_title(c.title)) << shown;
            // Goes on to the next title, since the checks below read m.
            continue;
        }
        // ASSERT and not EXPECT, because the next lines dereference m. It leaves the whole test,
        // so the titles after the failing one are not checked in that run.
        ASSERT_TRUE(m) << shown;
        // The row is compared as well as the line, since two rows can give the same one:
        // "Recomposer des nombres" (row 26) and "Compter des dizaines et des unités" (row 27) both
        // read "decompose_numbers 99 1".
        EXPECT_EQ(m->test, c.test) << shown;
        EXPECT_EQ(describe(*m), c.match) << shown;
        EXPECT_TRUE(family_for_title(c.title)) << shown;
    }
}

// Guards the table of cases rather than the matcher: a row that no title reaches could break
// without any test noticing.
TEST(TitleMatcher, TheTableReachesEveryRow) {
    std::set<int> rows;
    // The titles without a match put 0 in the set, which the loop from 1 passes over.
    for (const Case& c : CASES) rows.insert(c.test);
    // The bound is written by hand. When the title table gets a row 87, raise it, or the new row
    // may lack a case without a failure here.
    for (int row = 1; row <= 86; ++row) EXPECT_TRUE(rows.count(row)) << "row " << row << " has no case";
}

// leading_number reads the ASCII digits at the very start of a text, and whole_number wants
// nothing else in it. A sign or a space in front already gives no number.
TEST(TitleReaders, LeadingNumberAndWholeNumber) {
    // Hides the Case of the file inside this test; the two have nothing in common.
    struct Case {
        std::string text;
        // None when the text does not start with a digit, but also when the number is over
        // 9223372036854775807: one more, …808, is refused and not clamped.
        std::optional<std::int64_t> value;
        // Bytes taken by the number, leading zeros included: "007" is 7 with length 3. For rows
        // without a value it is 0 and is not compared.
        std::size_t length;
        // Whether whole_number accepts the text: "12abc" has a leading number but is not whole.
        bool whole;
    };
    // Overflow goes by value and not by the count of digits: 31 zeros and a 1 make 32 digits, more
    // than the 19 of the largest value, and still read as 1.
    const std::vector<Case> cases = {
        {"12abc", 12, 2, false},
        {"007", 7, 3, true},
        {"0", 0, 1, true},
        {"9223372036854775807", 9223372036854775807, 19, true},
        {"9223372036854775808", std::nullopt, 0, false},
        {"00000000000000000000000000000001", 1, 32, true},
        {DIGITS_10000, std::nullopt, 0, false},
        {"abc", std::nullopt, 0, false},
        {"", std::nullopt, 0, false},
        {"-5", std::nullopt, 0, false},
        {" 5", std::nullopt, 0, false},
        {"５", std::nullopt, 0, false},  // a full-width digit is not an ASCII digit
    };
    for (const Case& c : cases) {
        std::optional<LeadingNumber> n = leading_number(c.text);
        // Both sides must agree on having a value before either is dereferenced below.
        ASSERT_EQ(n.has_value(), c.value.has_value()) << c.text;
        if (n) {
            EXPECT_EQ(n->value, *c.value) << c.text;
            EXPECT_EQ(n->length, c.length) << c.text;
        }
        // Only the presence of a result is checked here, not its value.
        EXPECT_EQ(whole_number(c.text).has_value(), c.whole) << c.text;
    }
}

// The two list readers differ in strictness. table_list takes what it can from the front and has a
// default, while divisor_list wants the whole text to be a list.
TEST(TitleReaders, CarryModeAndLists) {
    using families::CarryMode;
    // The plural passes because the singular "avec retenue" is contained in it.
    EXPECT_EQ(carry_mode("Soustraction posée avec retenues"), CarryMode::with_carries);
    EXPECT_EQ(carry_mode("Soustraction posée sans retenues"), CarryMode::without_carries);
    // With both phrases present, "avec retenue" wins, even though it comes second. "avec et sans
    // retenue" in the table above is another matter: the words "avec retenue" do not stand
    // together there, so the mode is without carries.
    EXPECT_EQ(carry_mode("sans retenue puis avec retenue"), CarryMode::with_carries);
    // Case counts: a capital A leaves the mode unset instead of setting it to with_carries.
    EXPECT_EQ(carry_mode("Avec retenue"), CarryMode::unset);

    using Numbers = std::vector<std::int64_t>;
    using List = std::optional<Numbers>;
    EXPECT_EQ(table_list("2, 5 et 10"), List(Numbers{2, 5, 10}));
    // The number after the first "et" closes the list, so 4 is left out.
    EXPECT_EQ(table_list("2 et 3 et 4"), List(Numbers{2, 3}));
    // A list may start at "et", with no number in front of it.
    EXPECT_EQ(table_list("et 4"), List(Numbers{4}));
    // Text after the numbers is ignored, so a title can carry a remark such as "(révision)".
    EXPECT_EQ(table_list("7 (révision)"), List(Numbers{7}));
    // No number at all gives the default tables 2 and 3. That is why "Les tables de multiplication
    // de six" still matches row 2.
    EXPECT_EQ(table_list(""), List(Numbers{2, 3}));
    // A number that does not fit gives none and not the default, so the title matches no row
    // instead of silently asking for tables 2 and 3.
    EXPECT_EQ(table_list("9223372036854775808"), std::nullopt);

    EXPECT_EQ(divisor_list("2, 5 et 10"), List(Numbers{2, 5, 10}));
    EXPECT_EQ(divisor_list("2et5"), std::nullopt);  // no "et " in it
    // A "t" right before the digits is passed over, but the "x" in the last check below makes the
    // whole list fail.
    EXPECT_EQ(divisor_list("2 et t5"), List(Numbers{2, 5}));
    // Zeros are dropped, since nothing can be divided by 0; the other divisors stay.
    EXPECT_EQ(divisor_list("0, 0 et 7"), List(Numbers{7}));
    // "00" is zero by value too. With no divisor left the result is none and not an empty list, so
    // "Diviser par 0" matches no row.
    EXPECT_EQ(divisor_list("0 et 00"), std::nullopt);
    // One full stop at the end is enough to refuse the list, where table_list would have stopped
    // reading and kept its numbers.
    EXPECT_EQ(divisor_list("2 et 5."), std::nullopt);
    EXPECT_EQ(divisor_list("2 et x5"), std::nullopt);
}

// Reads the limit after "jusqu'à". The second argument comes back when no limit can be read; 7 is
// used because it differs from the numbers in the texts, so a fallback cannot pass for a number
// that was read.
TEST(TitleReaders, UptoNumber) {
    // The space groups digits and does not end the number; otherwise the limit would be 1.
    EXPECT_EQ(upto_number("Comparer des nombres jusqu'à 1 000", 7), 1000);
    // The first limit counts, and the word "et" ends its digits: neither 5 nor 10005 comes out.
    EXPECT_EQ(upto_number("jusqu'à 1 000 et jusqu'à 5", 7), 1000);
    // Unicode white space before the number is skipped, not just the ASCII space. The zero-width
    // space U+200B is not white space in this sense: in the table above it makes the limit fall
    // back to 100.
    EXPECT_EQ(upto_number("jusqu'à\u3000\u2028\u0085\u1680 20", 7), 20);
    EXPECT_EQ(upto_number("jusqu'à", 7), 7);
    // A minus is neither a digit nor a space, so the result is the fallback and not 3.
    EXPECT_EQ(upto_number("jusqu'à -3", 7), 7);
    // Case and accent must both be exact: the capital J here and the plain "a" in the next check
    // each lead to the fallback, although a 3 follows.
    EXPECT_EQ(upto_number("Jusqu'à 3", 7), 7);
    EXPECT_EQ(upto_number("jusqu'a 3", 7), 7);
    // The joined digits make a 20-digit number, too big for 64 bits. Overflow gives the fallback
    // like a missing number, so a caller cannot tell the two apart from the result.
    EXPECT_EQ(upto_number("jusqu'à 99 999 999 999 999 999 999", 7), 7);
}

// Lower case works on whole Unicode text and not byte by byte, since one letter can depend on its
// neighbours or become several code points.
TEST(TitleReaders, LowerCaseIsTheFullUnicodeMapping) {
    EXPECT_EQ(lower_case("ÉLÈVE ÇA"), "élève ça");
    // The same capital sigma becomes σ at the start of the word and ς at its end, which a
    // letter-by-letter table could not do. The ß is lower case already and stays.
    EXPECT_EQ(lower_case("Straße ΣΑΣ"), "straße σας");  // final sigma by context
    // One code point becomes two, and 2 bytes of UTF-8 become 3, so the result can be longer than
    // the input and positions in one do not carry over to the other.
    EXPECT_EQ(lower_case("İ"), "i\u0307");                // full mapping, root locale
    EXPECT_EQ(lower_case("ABC xyz"), "abc xyz");
}
