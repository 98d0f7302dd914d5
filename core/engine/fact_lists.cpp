/*
 * Holds short lists of fixed geometry, time and measure questions and turns them into question
 * generators. Each list is written as ListRow literals, converted by fact_rows into a table of
 * FactRow, checked by well_formed while compiling, and published as a FactList. fact_list draws
 * rows from such a list, and mixed_with_facts blends those draws with another generator. The
 * tables view the literals instead of copying them, so text is first copied when a question is
 * built.
 */
#include <array>

#include "core/engine/family_generators.h"

namespace vorla::families {

// Keeps the choices in the order given, so the caller decides where the answer stands. It does not
// check that the answer is among them; for the lists below, well_formed does.
Question fixed_choice_question(std::string prompt, std::string answer, std::vector<std::string> choices,
                               std::optional<json::Value> figure) {
    return Question{std::move(prompt), std::move(answer), std::move(choices), std::move(figure), true};
}

Question compare_question(std::string prompt, std::int64_t a, std::int64_t b, std::optional<json::Value> figure) {
    // The answer follows from the two numbers: 3 and 7 give "<", 7 and 3 give ">", 5 and 5 give
    // "=". The signs are offered in the same order whatever the answer.
    std::string answer = a < b ? "<" : a > b ? ">" : "=";
    return fixed_choice_question(std::move(prompt), std::move(answer), {"<", "=", ">"}, std::move(figure));
}

namespace {

// A row as written: two or three choices, an empty third text for two.
struct ListRow {
    std::string_view prompt;
    std::string_view choices[3];
    std::string_view answer;
};

// The spans in the result point into rows, so the array passed must live as long as the table. The
// namespace-scope arrays below do; a table built from a local array could not be a constexpr
// variable.
template <std::size_t N>
constexpr std::array<FactRow, N> fact_rows(const ListRow (&rows)[N]) {
    std::array<FactRow, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        // Cuts the blank slot off, so that it is never offered: {"oui", "non"} gives a span of
        // two, {"2", "4", "6"} one of three.
        const std::size_t n = rows[i].choices[2].empty() ? 2 : 3;
        out[i] = FactRow{rows[i].prompt, std::span<const std::string_view>(rows[i].choices, n), rows[i].answer};
    }
    return out;
}

// Every answer stands among its row's choices, and the choices differ.
template <std::size_t N>
constexpr bool well_formed(const std::array<FactRow, N>& rows) {
    for (const FactRow& r : rows) {
        bool found = false;
        for (std::size_t i = 0; i < r.choices.size(); ++i) {
            // fact_rows has already cut an empty third text, so this catches a blank first or
            // second one.
            if (r.choices[i].empty()) return false;
            found = found || r.choices[i] == r.answer;
            // Comparing with the earlier choices is enough to meet each pair once: {"3", "4", "3"}
            // fails at i = 2, j = 0. Prompts are not compared, so two rows with the same prompt
            // would pass.
            for (std::size_t j = 0; j < i; ++j)
                if (r.choices[i] == r.choices[j]) return false;
        }
        if (!found) return false;
    }
    return true;
}

// Answers are bare numbers because the prompt already names the unit: 2 heures is 2 × 60 = 120,
// and 1 h 30 is 60 + 30 = 90. A list of ten rows can just fill a series of ten, so removing a row
// shortens the longest series it can give alone.
constexpr ListRow TIME_UNIT_ROWS[] = {
    {"1 heure = ? minutes", {"30", "60", "100"}, "60"},
    {"1 minute = ? secondes", {"60", "100", "30"}, "60"},
    {"1 jour = ? heures", {"12", "24", "60"}, "24"},
    {"1 semaine = ? jours", {"5", "7", "10"}, "7"},
    {"1 année = ? mois", {"10", "12", "24"}, "12"},
    {"Une demi-heure = ? minutes", {"15", "30", "45"}, "30"},
    {"Un quart d'heure = ? minutes", {"15", "25", "30"}, "15"},
    {"2 heures = ? minutes", {"60", "120", "200"}, "120"},
    {"60 secondes = ? minute(s)", {"1", "6", "60"}, "1"},
    {"1 h 30 = ? minutes", {"60", "90", "130"}, "90"},
};

// Two prompts, on the number of sides and of vertices of a triangle, also stand in SIDE_ROWS.
// Their answers must agree, and a series holding both lists would keep one of each, since repeats
// are found by prompt.
constexpr ListRow TRIANGLE_ROWS[] = {
    {"Un triangle avec trois côtés égaux est…", {"équilatéral", "isocèle", "rectangle"}, "équilatéral"},
    {"Un triangle avec deux côtés égaux est…", {"isocèle", "équilatéral", "plat"}, "isocèle"},
    {"Un triangle avec un angle droit est un triangle…", {"rectangle", "isocèle", "équilatéral"}, "rectangle"},
    {"Combien d'angles a un triangle ?", {"2", "3", "4"}, "3"},
    {"Combien de côtés a un triangle ?", {"3", "4", "5"}, "3"},
    {"Combien de sommets a un triangle ?", {"2", "3", "4"}, "3"},
    {"Un triangle équilatéral a tous ses côtés…", {"égaux", "différents", "courbes"}, "égaux"},
    {"Un triangle isocèle a au moins deux côtés…", {"égaux", "différents", "courbes"}, "égaux"},
    {"Un triangle rectangle a un angle…", {"droit", "plat", "nul"}, "droit"},
    {"Combien d'angles droits peut avoir un triangle rectangle ?", {"1", "2", "3"}, "1"},
};

// On a clock face each hour spans 360 / 12 = 30 degrees, so 3 h 00 makes 90, a right angle, and 6
// h 00 makes 180, a flat one, worth two right angles. The row whose answer is "obtus" does not
// offer "plat", which is also larger than a right angle and would be a second true answer.
constexpr ListRow ANGLE_ROWS[] = {
    {"Un angle plus petit qu'un angle droit est…", {"aigu", "obtus", "plat"}, "aigu"},
    {"Un angle plus grand qu'un angle droit est…", {"aigu", "obtus", "droit"}, "obtus"},
    {"L'angle des coins d'une feuille de papier est…", {"droit", "aigu", "obtus"}, "droit"},
    {"Un angle plat vaut combien d'angles droits ?", {"1", "2", "3"}, "2"},
    {"Pour vérifier un angle droit, on utilise…", {"l'équerre", "la gomme", "le compas"}, "l'équerre"},
    {"Les aiguilles à 3 h 00 forment un angle…", {"droit", "plat", "aigu"}, "droit"},
    {"Les aiguilles à 6 h 00 forment un angle…", {"plat", "droit", "aigu"}, "plat"},
    {"L'angle droit est marqué par un petit…", {"carré", "rond", "triangle"}, "carré"},
    {"Un quart de tour, c'est un angle…", {"droit", "plat", "aigu"}, "droit"},
    {"L'angle très pointu du sommet d'un toit est…", {"aigu", "obtus", "droit"}, "aigu"},
};

// Perpendicular lines also cross, so the row on right angles must not offer "sécantes" beside
// "perpendiculaires". Choices agree with the noun of their prompt, hence "sécants" for the rails
// and "sécantes" for the lines. Two perpendicular lines form four right angles, one in each corner
// of the crossing.
constexpr ListRow PARALLEL_LINE_ROWS[] = {
    {"Deux droites qui ne se croisent jamais sont…", {"parallèles", "perpendiculaires", "sécantes"}, "parallèles"},
    {"Deux droites qui se croisent en angle droit sont…", {"perpendiculaires", "parallèles", "courbes"}, "perpendiculaires"},
    {"Deux droites qui se croisent sont…", {"sécantes", "parallèles", "égales"}, "sécantes"},
    {"Les rails d'un train tout droit sont…", {"parallèles", "sécants", "perpendiculaires"}, "parallèles"},
    {"Pour tracer une droite bien nette, on utilise…", {"la règle", "le compas", "la gomme"}, "la règle"},
    {"Un segment, c'est un morceau…", {"de droite", "de cercle", "de courbe"}, "de droite"},
    {"Deux droites perpendiculaires forment combien d'angles droits ?", {"1", "2", "4"}, "4"},
    {"Une droite a-t-elle un début et une fin ?", {"non, elle est infinie", "oui, très courte", "non, elle est ronde"}, "non, elle est infinie"},
    {"Un carrefour où deux rues se coupent est un exemple de droites…", {"sécantes", "parallèles", "courbes"}, "sécantes"},
    {"Le symbole // entre deux droites signifie qu'elles sont…", {"parallèles", "perpendiculaires", "sécantes"}, "parallèles"},
};

// Answers carry their article when the prompt ends without one: "s'appelle le…" takes "centre",
// while "on utilise…" takes "le compas". Choices of one row should follow the same pattern, or the
// grammar gives the answer away.
constexpr ListRow CIRCLE_ROWS[] = {
    {"Le point au milieu du cercle s'appelle le…", {"centre", "sommet", "côté"}, "centre"},
    {"Pour tracer un cercle, on utilise…", {"le compas", "l'équerre", "la gomme"}, "le compas"},
    {"La distance du centre au bord s'appelle le…", {"rayon", "côté", "sommet"}, "rayon"},
    {"Le diamètre vaut combien de rayons ?", {"1", "2", "3"}, "2"},
    {"Un diamètre passe par…", {"le centre", "un côté", "un sommet"}, "le centre"},
    {"L'aiguille du compas se plante sur…", {"le centre", "le bord", "un rayon"}, "le centre"},
    {"Combien de côtés droits a un cercle ?", {"0", "1", "4"}, "0"},
    {"Combien de centres a un cercle ?", {"1", "2", "3"}, "1"},
    {"Le tour d'un cercle s'appelle…", {"la circonférence", "le rayon", "le diamètre"}, "la circonférence"},
    {"Tous les points d'un cercle sont à… du centre.", {"la même distance", "des distances différentes", "n'importe quelle distance"}, "la même distance"},
};

// A square has four axes, two through the middles of its sides and two along its diagonals; a
// rectangle that is not square keeps the first two. An equilateral triangle has three, one through
// each vertex. The yes or no rows on letters have two choices and rely on fact_rows to shorten
// them.
constexpr ListRow SYMMETRY_ROWS[] = {
    {"La lettre A a-t-elle un axe de symétrie ?", {"oui", "non"}, "oui"},
    {"La lettre F a-t-elle un axe de symétrie ?", {"oui", "non"}, "non"},
    {"Combien d'axes de symétrie a un carré ?", {"2", "4", "6"}, "4"},
    {"Un papillon aux ailes identiques a un axe de symétrie…", {"vertical", "horizontal", "aucun"}, "vertical"},
    {"Pour vérifier une symétrie, on peut… la feuille.", {"plier", "déchirer", "colorier"}, "plier"},
    {"Combien d'axes de symétrie a un cercle ?", {"1", "4", "une infinité"}, "une infinité"},
    {"La lettre H a-t-elle un axe de symétrie ?", {"oui", "non"}, "oui"},
    {"La lettre R a-t-elle un axe de symétrie ?", {"oui", "non"}, "non"},
    {"Combien d'axes de symétrie a un rectangle non carré ?", {"1", "2", "4"}, "2"},
    {"Un triangle équilatéral a combien d'axes de symétrie ?", {"1", "3", "6"}, "3"},
};

// With twelve rows, a series of ten leaves at least two out. The three counts for the cube fit
// together: 8 vertices − 12 edges + 6 faces = 2.
constexpr ListRow SOLID_ROWS[] = {
    {"Combien de faces a un cube ?", {"4", "6", "8"}, "6"},
    {"Combien de sommets a un cube ?", {"6", "8", "12"}, "8"},
    {"Combien d'arêtes a un cube ?", {"8", "10", "12"}, "12"},
    {"Les faces d'un cube sont des…", {"carrés", "rectangles", "triangles"}, "carrés"},
    {"Un ballon a la forme d'une…", {"boule", "pyramide", "cube"}, "boule"},
    {"Une boîte de céréales a la forme d'un…", {"pavé droit", "cylindre", "cône"}, "pavé droit"},
    {"Une boîte de conserve a la forme d'un…", {"cylindre", "cube", "pavé droit"}, "cylindre"},
    {"Un cornet de glace a la forme d'un…", {"cône", "cylindre", "cube"}, "cône"},
    {"Un dé à jouer a la forme d'un…", {"cube", "cône", "cylindre"}, "cube"},
    {"L'empreinte d'un cylindre posé sur sa base est un…", {"cercle", "carré", "triangle"}, "cercle"},
    {"L'empreinte d'un cube posé sur une face est un…", {"carré", "cercle", "triangle"}, "carré"},
    {"La pyramide a une pointe qu'on appelle un…", {"sommet", "cercle", "côté"}, "sommet"},
};

// A polygon has as many vertices as sides, so both counts must give the same answer for one
// figure: 4 and 4 for the square, 3 and 3 for the triangle.
constexpr ListRow SIDE_ROWS[] = {
    {"Combien de côtés a un triangle ?", {"3", "4", "5"}, "3"},
    {"Combien de côtés a un carré ?", {"3", "4", "6"}, "4"},
    {"Combien de sommets a un carré ?", {"2", "4", "8"}, "4"},
    {"Combien de côtés a un rectangle ?", {"2", "4", "6"}, "4"},
    {"Combien de sommets a un triangle ?", {"3", "4", "6"}, "3"},
    {"Quelle figure n'a aucun sommet ?", {"le carré", "le cercle", "le triangle"}, "le cercle"},
    {"Un carré a quatre côtés…", {"tous égaux", "tous différents", "deux à deux"}, "tous égaux"},
    {"Combien de côtés a un pentagone ?", {"4", "5", "6"}, "5"},
    {"Combien de côtés a un hexagone ?", {"5", "6", "8"}, "6"},
    {"Un rectangle a ses côtés opposés…", {"égaux", "différents", "courbes"}, "égaux"},
};

// Negative temperatures use the sign U+2212, not a hyphen. An answer typed with the other
// character would differ from its choice and stop the build at the check below.
constexpr ListRow WATER_ROWS[] = {
    {"À 0 °C, l'eau…", {"gèle", "bout", "s'évapore"}, "gèle"},
    {"À 100 °C, l'eau…", {"bout", "gèle", "refroidit"}, "bout"},
    {"La température du corps est d'environ…", {"37 °C", "20 °C", "50 °C"}, "37 °C"},
    {"Dans la maison, il fait environ…", {"20 °C", "5 °C", "45 °C"}, "20 °C"},
    {"Plus froid : 3 °C ou −2 °C ?", {"−2 °C", "3 °C"}, "−2 °C"},
    {"Quand il gèle dehors, le thermomètre montre…", {"moins de 0 °C", "plus de 20 °C", "exactement 37 °C"}, "moins de 0 °C"},
    {"Le liquide du thermomètre monte quand il fait…", {"plus chaud", "plus froid", "nuit"}, "plus chaud"},
    {"L'appareil qui mesure la température s'appelle…", {"le thermomètre", "la balance", "le mètre"}, "le thermomètre"},
    {"L'unité de la température, c'est le…", {"degré Celsius", "mètre", "gramme"}, "degré Celsius"},
    {"En hiver dehors, il peut faire…", {"−5 °C", "40 °C", "70 °C"}, "−5 °C"},
};

// Letters name columns and numbers name lines. One step right from A2 changes the letter and gives
// B2, while A1 and A3 stay in column A.
constexpr ListRow GRID_ROWS[] = {
    {"Sur un quadrillage, la case B3 est colonne B et…", {"ligne 3", "ligne B", "colonne 3"}, "ligne 3"},
    {"Les colonnes d'un quadrillage sont souvent repérées par…", {"des lettres", "des couleurs", "des dessins"}, "des lettres"},
    {"Les lignes d'un quadrillage sont souvent repérées par…", {"des nombres", "des lettres", "des formes"}, "des nombres"},
    {"Le jeu qui se joue avec des cases comme A5, B2…", {"la bataille navale", "le football", "les dominos"}, "la bataille navale"},
    {"Le contraire de « au-dessus », c'est…", {"en dessous", "à gauche", "devant"}, "en dessous"},
    {"Le contraire de « devant », c'est…", {"derrière", "sous", "entre"}, "derrière"},
    {"Le livre est posé … la table.", {"sur", "sous", "dans"}, "sur"},
    {"Pour donner l'adresse d'une case, il faut… informations.", {"deux", "une", "cinq"}, "deux"},
    {"Sur un quadrillage, à droite de A2, on trouve…", {"B2", "A3", "A1"}, "B2"},
    {"Un nœud d'un quadrillage, c'est…", {"un croisement", "une case", "un chiffre"}, "un croisement"},
};

// In several rows the number is the same in all choices and the unit alone decides, as with 20 cm,
// 20 m and 20 mm, so answers and choices must keep their units.
constexpr ListRow RULER_ROWS[] = {
    {"Pour mesurer avec la règle, on place l'objet face au…", {"0", "1", "10"}, "0"},
    {"1 cm = ? mm", {"5", "10", "100"}, "10"},
    {"Ta règle d'école mesure environ…", {"20 cm", "20 m", "20 mm"}, "20 cm"},
    {"Une porte mesure environ…", {"2 m", "2 cm", "20 m"}, "2 m"},
    {"Une fourmi mesure environ…", {"5 mm", "5 cm", "5 m"}, "5 mm"},
    {"Pour mesurer la classe, la meilleure unité est…", {"le mètre", "le millimètre", "le kilomètre"}, "le mètre"},
    {"Avec des crayons identiques, la longueur d'une table se compte en…", {"crayons", "couleurs", "gommes"}, "crayons"},
    {"Deux mesures ne se comparent que si elles ont…", {"la même unité", "la même couleur", "le même jour"}, "la même unité"},
    {"1 m = ? cm", {"10", "100", "1000"}, "100"},
    {"L'unité principale de longueur, c'est…", {"le mètre", "le litre", "le gramme"}, "le mètre"},
};

// Each table is a compile-time constant, so the assertion after it rejects a faulty row before the
// program exists. A new list needs the same steps: rows, table, assertion and a FactList below.
constexpr auto TIME_UNIT_TABLE = fact_rows(TIME_UNIT_ROWS);
static_assert(well_formed(TIME_UNIT_TABLE));
constexpr auto TRIANGLE_TABLE = fact_rows(TRIANGLE_ROWS);
static_assert(well_formed(TRIANGLE_TABLE));
constexpr auto ANGLE_TABLE = fact_rows(ANGLE_ROWS);
static_assert(well_formed(ANGLE_TABLE));
constexpr auto PARALLEL_LINE_TABLE = fact_rows(PARALLEL_LINE_ROWS);
static_assert(well_formed(PARALLEL_LINE_TABLE));
constexpr auto CIRCLE_TABLE = fact_rows(CIRCLE_ROWS);
static_assert(well_formed(CIRCLE_TABLE));
constexpr auto SYMMETRY_TABLE = fact_rows(SYMMETRY_ROWS);
static_assert(well_formed(SYMMETRY_TABLE));
constexpr auto SOLID_TABLE = fact_rows(SOLID_ROWS);
static_assert(well_formed(SOLID_TABLE));
constexpr auto SIDE_TABLE = fact_rows(SIDE_ROWS);
static_assert(well_formed(SIDE_TABLE));
constexpr auto WATER_TABLE = fact_rows(WATER_ROWS);
static_assert(well_formed(WATER_TABLE));
constexpr auto GRID_TABLE = fact_rows(GRID_ROWS);
static_assert(well_formed(GRID_TABLE));
constexpr auto RULER_TABLE = fact_rows(RULER_ROWS);
static_assert(well_formed(RULER_TABLE));

}  // namespace

// These stand outside the unnamed namespace to be usable elsewhere. A const object at namespace
// scope has internal linkage unless an earlier declaration makes it extern. The tables behind them
// last for the whole program.
const FactList TIME_UNIT_FACTS{TIME_UNIT_TABLE};
const FactList TRIANGLE_FACTS{TRIANGLE_TABLE};
const FactList ANGLE_FACTS{ANGLE_TABLE};
const FactList PARALLEL_LINE_FACTS{PARALLEL_LINE_TABLE};
const FactList CIRCLE_FACTS{CIRCLE_TABLE};
const FactList SYMMETRY_FACTS{SYMMETRY_TABLE};
const FactList SOLID_FACTS{SOLID_TABLE};
const FactList SIDE_FACTS{SIDE_TABLE};
const FactList WATER_FACTS{WATER_TABLE};
const FactList GRID_FACTS{GRID_TABLE};
const FactList RULER_FACTS{RULER_TABLE};

Generator fact_list(FactList facts) {
    // The list is captured by value because the parameter ends with this call. Each call draws a
    // row afresh, so rows can repeat; generated_series is what drops a prompt it already holds.
    // The list must not be empty, as there would be no row to index.
    return [facts](Rng& rng) {
        const FactRow& row = facts[random_index(rng, facts.size())];
        // A Question owns its strings while a row holds views, hence the copies. The choices keep
        // their written order, so a given row shows its answer in the same place each time.
        return fixed_choice_question(std::string(row.prompt), std::string(row.answer),
                                     std::vector<std::string>(row.choices.begin(), row.choices.end()));
    };
}

Generator mixed_with_facts(Generator family, FactList facts, double share) {
    // Inside the closure, facts is the generator made from the list, not the list itself; its
    // initializer still reads the parameter. Both generators belong to the closure, so the result
    // does not depend on the caller's objects.
    return [family = std::move(family), facts = fact_list(facts), share](Rng& rng) {
        // One draw picks the source before that source makes its own draws. With share = 0.7, a
        // draw of 0.65 goes to family and one of exactly 0.7 to facts. The draw is spent whatever
        // the share, so wrapping a family changes what a seed gives.
        return rng.next_f64() < share ? family(rng) : facts(rng);
    };
}

}  // namespace vorla::families
