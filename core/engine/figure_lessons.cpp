/*
 * Builds questions that come with a drawing (shape, clock, number line, map) and chooses the
 * generator for a lesson from its group and title. figure_lesson_generator searches FIGURE_LESSONS
 * first, then a few titles tested one by one. The maths lessons and one river lesson go through
 * mix_with_bank, which decides by a random draw between the figure question and a stored bank
 * question of the same lesson. The question functions keep no changing state: their randomness
 * comes from the Rng passed in. The generators handed back can refer to the registry instead of
 * copying it, so the registry must outlive them.
 */
#include "core/engine/figure_lessons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>

#include "core/engine/family_generators.h"
#include "core/engine/figure_values.h"
#include "core/engine/numbers.h"
#include "core/engine/shape_questions.h"
#include "core/engine/texts.h"

namespace vorla {

// The number ending a row is the share of figure questions when the lesson has a bank: at 0.6,
// about six questions in ten show the figure and the others come from the bank. Group and title
// must match exactly, accents included, and the first matching row wins.
const std::array<FigureLesson, 16> FIGURE_LESSONS = {{
    {"cm1/maths", "Lire et écrire une fraction", fraction_disc_question, 0.6},
    {"cm1/maths", "Placer une fraction sur une droite graduée", fraction_on_line_question, 0.6},
    {"cm1/maths", "L'aire du rectangle", rectangle_area_question, 0.6},
    {"cm1/maths", "Qu'est-ce qu'une aire", rectangle_area_question, 0.4},
    {"cm1/maths", "Le périmètre", rectangle_perimeter_question, 0.6},
    {"cm1/maths", "Les quadrilatères", quadrilateral_question, 0.6},
    {"cm1/maths", "Les triangles particuliers", triangle_kind_question, 0.6},
    {"cm1/maths", "La symétrie axiale", symmetry_axes_question, 0.4},
    {"cm1/maths", "La multiplication posée à deux chiffres", column_multiplication_question, 0.6},
    {"cm2/maths", "L'aire du rectangle et du carré", rectangle_area_question, 0.6},
    {"cm2/maths", "L'aire du triangle", triangle_area_question, 0.6},
    {"cm2/maths", "Le volume du pavé droit", solid_question, 0.35},
    {"cm2/maths", "Les solides et leurs patrons", solid_question, 0.6},
    {"cm2/maths", "La symétrie au CM2", symmetry_axes_question, 0.4},
    {"cm2/maths", "Les angles et le rapporteur", angle_kind_question, 0.6},
    {"cm2/maths", "Périmètre du cercle", circle_perimeter_question, 0.5},
}};

// The first text of a row selects the drawing and the second is the answer shown to the pupil, so
// the two must describe the same shape.
const std::array<NamedShape, 3> QUADRILATERALS = {{
    {"square", "un carré"}, {"rectangle", "un rectangle"}, {"rhombus", "un losange"},
}};

// Only triangles that can be drawn as the right answer belong here; triangle_kind_question adds
// the isosceles one as a wrong choice.
const std::array<NamedShape, 2> PARTICULAR_TRIANGLES = {{
    {"triangle", "un triangle équilatéral"}, {"rightTriangle", "un triangle rectangle"},
}};

const std::array<NamedShape, 6> SOLIDS = {{
    {"cube", "un cube"},   {"cuboid", "un pavé droit"}, {"cylinder", "un cylindre"},
    {"cone", "un cône"},   {"sphere", "une boule"},     {"pyramid", "une pyramide"},
}};

namespace {

constexpr std::array<std::int64_t, 7> DISC_PARTS = {2, 3, 4, 5, 6, 8, 10};
// Each count divides 1 into a short decimal step: 0.5, 0.25, 0.2 and 0.1.
constexpr std::array<std::int64_t, 4> LINE_PARTS = {2, 4, 5, 10};
// Multiples of 5, so that m / 5 in clock_question falls exactly on an hour mark: 15 gives 3, 30
// gives 6, 45 gives 9.
constexpr std::array<std::int64_t, 4> CLOCK_MINUTES = {0, 15, 30, 45};
// Three acute angles, one right and three obtuse. There is no 180, so "plat" is never the right
// answer in angle_kind_question.
constexpr std::array<std::int64_t, 7> ANGLE_DEGREES = {30, 45, 60, 90, 120, 135, 150};

// Named apart because figure_lesson_bank knows only the two maths banks.
constexpr BankKey RIVERS_BANK = {"cm1MondeExercises.json", "GEOGRAPHIE_CM1_BANKS"};

// Two different items of the list, as far as it holds them (fewer for a short list): one drawn,
// then one drawn among those that are not the same as it.
template <class T, class Same>
std::vector<T> pick_two_distinct(const std::vector<T>& list, Rng& rng, Same same) {
    std::vector<T> picked;
    if (list.empty()) return picked;
    const T& first = pick(rng, list);
    picked.push_back(first);
    const auto differs = [&](const T& x) { return !same(x, first); };
    // Counting the items that differ first lets a single draw choose among them. In {A, B, A, C}
    // with A drawn first, the count is 2; index 0 gives B and index 1 gives C.
    std::size_t k = static_cast<std::size_t>(std::count_if(list.begin(), list.end(), differs));
    if (k == 0) return picked;
    k = random_index(rng, k);
    // The order of the test matters: k goes down only on items that differ from the first, so the
    // skipped ones do not use up the index.
    for (const T& x : list)
        if (differs(x) && k-- == 0) {
            picked.push_back(x);
            break;
        }
    return picked;
}

// Every name of the table as a choice text: multiple_choice_question leaves out the answer.
template <std::size_t N>
std::vector<std::string> name_texts(const std::array<NamedShape, N>& table) {
    const auto names = families::names_of(table);
    return {names.begin(), names.end()};
}

}  // namespace

// Any group other than "cm1/maths" gets the CM2 bank, so call this only for the two maths groups,
// as figure_lesson_generator does.
BankKey figure_lesson_bank(std::string_view group_id) {
    if (group_id == "cm1/maths") return {"cm1MathsExercises.json", "MATHS_CM1_BANKS"};
    return {"cm2Exercises.json", "MATHS_CM2_BANKS"};
}

// Full hours drop the minutes and single digits are padded: (3, 0) gives "3 h", (3, 5) gives "3 h
// 05", (3, 45) gives "3 h 45".
std::string clock_text(std::int64_t hours, std::int64_t minutes) {
    std::string t = format_int(hours) + " h";
    if (minutes == 0) return t;
    t += ' ';
    if (minutes >= 0 && minutes < 10) t += '0';
    return t + format_int(minutes);
}

// Rounds to the nearest hundredth, writes a decimal comma and drops trailing zeros: 12.0 gives
// "12", 31.4 gives "31,4", 3.05 gives "3,05". x must not be negative, because the remainders below
// would then carry a sign of their own.
std::string format_hundredths(double x) {
    // Working on a whole number of hundredths absorbs the small binary errors of products such as
    // 6.28 * 5, which must read "31,4".
    const std::int64_t c = saturate_floor<std::int64_t>(x * 100.0 + 0.5);
    if (c % 100 == 0) return format_int(c / 100);
    const std::int64_t cents = c % 100;
    if (c % 10 != 0) return format_int(c / 100) + "," + (cents < 10 ? "0" : "") + format_int(cents);
    return format_int(c / 100) + "," + format_int(cents / 10);
}

// The wrong choices are the uncoloured part and the fraction upside down: for 2 parts of 5, the
// answer 2/5 stands against 3/5 and 5/2. When exactly half is coloured, the uncoloured part equals
// the answer and is left out of the wrong choices.
Question fraction_disc_question(Rng& rng) {
    const std::int64_t n = pick(rng, DISC_PARTS);
    const std::int64_t k = randint(rng, 1, n - 1);
    return multiple_choice_question(
        rng, "Quelle fraction du disque est coloriée ?", fraction_text(k, n),
        {fraction_text(n - k, n), fraction_text(n, k)},
        figure_json("FractionDisc", props({{"filled", json::integer(k)}, {"parts", json::integer(n)},
                                           {"showLabel", json::Value(false)}})));
}

// The wrong choices come from reading the line from the 1 end and from counting the n + 1 marks
// instead of the n parts. With n = 5 and k = 2 the "?" stands at 0.4, the answer is 2/5, and the
// others are 3/5 and 2/6.
Question fraction_on_line_question(Rng& rng) {
    const std::int64_t n = pick(rng, LINE_PARTS);
    const std::int64_t k = randint(rng, 1, n - 1);
    const double dn = static_cast<double>(n);
    json::Value p = props({{"from", json::integer(0)},
                           {"highlights", json::Value(json::Array{json::integer(0), json::integer(1)})},
                           {"step", json::Value(1.0 / dn)},
                           {"to", json::integer(1)},
                           {"unknown", json::Value(static_cast<double>(k) / dn)}});
    return multiple_choice_question(rng, "Quelle fraction est marquée d'un « ? » ?", fraction_text(k, n),
                                    {fraction_text(n - k, n), fraction_text(k, n + 1)},
                                    figure_json("NumberLine", std::move(p),
                                                "Entre 0 et 1, la droite est partagée en " + format_int(n)));
}

Question rectangle_area_question(Rng& rng) { return shapes::rectangle_area(rng, 12, 9, 0.3); }

Question rectangle_perimeter_question(Rng& rng) { return shapes::rectangle_perimeter(rng, 12, 9, std::nullopt); }

Question quadrilateral_question(Rng& rng) {
    const NamedShape& row = pick(rng, QUADRILATERALS);
    return multiple_choice_question(rng, "Quel quadrilatère est-ce ?", std::string(row.name), name_texts(QUADRILATERALS),
                                    kind_figure("Polygon", row.kind));
}

Question triangle_kind_question(Rng& rng) {
    const NamedShape& row = pick(rng, PARTICULAR_TRIANGLES);
    // The table has just two names, so this third one gives a second wrong choice. It is never the
    // answer, which comes from the drawn row.
    std::vector<std::string> distractors{"un triangle isocèle"};
    for (std::string& name : name_texts(PARTICULAR_TRIANGLES)) distractors.push_back(std::move(name));
    return multiple_choice_question(rng, "Quel triangle est-ce ?", std::string(row.name), distractors,
                                    kind_figure("Polygon", row.kind));
}

Question symmetry_axes_question(Rng& rng) {
    const bool square = rng.next_f64() < 0.45;
    const std::int64_t w = randint(rng, 4, 10);
    std::optional<std::int64_t> h;
    // Staying below w keeps the rectangle from being a square, which would have 4 axes and make
    // the answer "2" false. As w is at least 4, the range 2 to w - 1 is never empty. A square
    // leaves h unset.
    if (!square) h = randint(rng, 2, w - 1);
    return multiple_choice_question(rng, "Combien d'axes de symétrie a cette figure ?", square ? "4" : "2",
                                    square ? std::vector<std::string>{"2", "1"} : std::vector<std::string>{"4", "1"},
                                    measured_shape(w, h));
}

// The largest product is 99 × 49 = 4851, and both factors always have two digits, as the lesson
// title says.
Question column_multiplication_question(Rng& rng) {
    const std::int64_t a = randint(rng, 12, 99);
    const std::int64_t b = randint(rng, 11, 49);
    return numeric_question(format_int(a) + " × " + format_int(b) + " = ?", a * b, column_operation(a, b, "×"));
}

Question triangle_area_question(Rng& rng) { return shapes::triangle_area(rng, 12); }

Question solid_question(Rng& rng) { return solid_naming_question(rng, "Quel solide est représenté ?"); }

Question solid_naming_question(Rng& rng, std::string prompt) {
    static const auto names = families::names_of(SOLIDS);
    const NamedShape& row = pick(rng, SOLIDS);
    // The rotation has to happen here, since fixed_choice_question keeps the order it is given and
    // expects the answer to be among the choices.
    std::vector<std::string> choices = families::choices_from_others(names, row.name, rng);
    return families::fixed_choice_question(std::move(prompt), std::string(row.name), std::move(choices),
                                           kind_figure("Solid", row.kind));
}

Question angle_kind_question(Rng& rng) {
    const std::int64_t d = pick(rng, ANGLE_DEGREES);
    const char* answer = d < 90 ? "aigu" : d == 90 ? "droit" : "obtus";
    // All four kinds are passed, the answer included; once it is left out, three wrong choices
    // remain.
    return multiple_choice_question(rng, "Cet angle est un angle…", answer, {"aigu", "droit", "obtus", "plat"},
                                    unlabelled_angle(d));
}

// The wrong choices are half the perimeter (the factor 2 forgotten) and the area: a radius of 5
// gives "31,4" against "15,7" and "78,5". A radius of 1 would make both wrong choices "3,14", so
// the range starts at 2. At 2 the area also reads "12,56", like the answer, and is left out.
Question circle_perimeter_question(Rng& rng) {
    const std::int64_t r = randint(rng, 2, 12);
    const double dr = static_cast<double>(r);
    return multiple_choice_question(
        rng, "Périmètre d'un cercle de rayon " + format_int(r) + " cm (π ≈ 3,14), en cm :",
        format_hundredths(6.28 * dr), {format_hundredths(3.14 * dr), format_hundredths((3.14 * dr) * dr)},
        kind_figure("Polygon", "circle"));
}

Question clock_question(Rng& rng) {
    const std::int64_t h = randint(rng, 1, 12);
    const std::int64_t m = pick(rng, CLOCK_MINUTES);
    // The hands read the other way round.
    const std::int64_t swapped_h = m == 0 ? 12 : m / 5;
    // The hour hand read as a minute hand shows 5 * h minutes, and only h = 12 reaches 60, which
    // must read as 0. So 3 h 30 becomes 6 h 15. Where both hands point to the same number, as at 3
    // h 15, the swapped reading equals the answer and is left out.
    const std::int64_t swapped_m = 5 * h >= 56 ? 0 : 5 * h;
    // The second wrong choice is a quarter of an hour later with the hour unchanged, so 3 h 45
    // wraps to "3 h" and not to 4 h.
    return multiple_choice_question(rng, "Quelle heure indique cette horloge ?", clock_text(h, m),
                                    {clock_text(swapped_h, swapped_m), clock_text(h, m == 45 ? 0 : m + 15)},
                                    figure_json("Clock", props({{"hours", json::integer(h)},
                                                                {"minutes", json::integer(m)}})));
}

// Without a continent, the whole list can be drawn. Gives nullopt when no entry matches, before
// anything is drawn from rng. The candidates are pointers into `capitals`, so entries are not
// copied while choosing.
std::optional<Question> capital_question(const std::vector<CapitalEntry>& capitals,
                                         std::optional<std::string_view> continent, Rng& rng) {
    std::vector<const CapitalEntry*> candidates;
    for (const CapitalEntry& e : capitals)
        if (!continent || e.continent == *continent) candidates.push_back(&e);
    if (candidates.empty()) return std::nullopt;
    const CapitalEntry& chosen = *pick(rng, candidates);
    // Distractors from the chosen country's continent; a continent with fewer than three
    // countries gives fewer choices.
    std::vector<const CapitalEntry*> same;
    for (const CapitalEntry* e : candidates)
        if (e->continent == chosen.continent && e->country != chosen.country) same.push_back(e);
    // Comparing by country, not by pointer, keeps two entries of one country from giving both
    // wrong choices.
    const std::vector<const CapitalEntry*> distractors = pick_two_distinct(
        same, rng, [](const CapitalEntry* a, const CapitalEntry* b) { return a->country == b->country; });
    // One draw sets the direction of the question, and the wrong choices follow it: capitals when
    // the capital is asked, country names otherwise. It comes after the draws for the entries, so
    // moving it would change the question obtained from a given Rng state.
    const bool ask_capital = rng.next_f64() < 0.5;
    std::vector<std::string> texts;
    for (const CapitalEntry* e : distractors) texts.push_back(ask_capital ? e->capital : e->country_of);
    json::Value figure = figure_json(
        "WorldMap",
        props({{"marker", props({{"x", json::integer(chosen.x)}, {"y", json::integer(chosen.y)}})},
               {"width", json::integer(300)}}),
        "Le pays de la question est marqué d'un point sur la carte");
    if (ask_capital)
        return multiple_choice_question(rng, "Quelle est la capitale " + chosen.country_of + " ?", chosen.capital,
                                        texts, std::move(figure));
    return multiple_choice_question(rng, chosen.capital + " est la capitale…", chosen.country_of, texts,
                                    std::move(figure));
}

// Asks for the river's name, its mouth, a city on it, or the river of a city. Each case fills
// `candidates` with texts taken from other rivers, and two different ones become the wrong
// choices. A short list gives fewer choices; an empty one gives nullopt.
std::optional<Question> river_question(const std::vector<RiverEntry>& rivers, Rng& rng) {
    if (rivers.empty()) return std::nullopt;
    const RiverEntry& river = pick(rng, rivers);
    std::int64_t kind = randint(rng, 0, 3);
    // A river without cities cannot be asked about its cities: it is asked about by name.
    if ((kind == 2 || kind == 3) && river.cities.empty()) kind = 0;
    std::string prompt, answer;
    std::vector<std::string> candidates;
    switch (kind) {
    case 0:
        prompt = "Quel est ce fleuve ?";
        answer = river.name;
        for (const RiverEntry& r : rivers)
            if (r.key != river.key) candidates.push_back(r.name);
        break;
    case 1:
        prompt = upper_first(river.name) + " se jette dans…";
        answer = river.mouth;
        // Several rivers can share a mouth. Those ending where this one does are skipped because
        // their mouth is the right answer, and each other mouth is kept once, so that a common one
        // is not drawn more often.
        for (const RiverEntry& r : rivers)
            if (r.mouth != river.mouth && std::find(candidates.begin(), candidates.end(), r.mouth) == candidates.end())
                candidates.push_back(r.mouth);
        break;
    case 2: {
        const std::string& city = pick(rng, river.cities);
        prompt = "Quelle ville est au bord " + river.name_of + " ?";
        answer = city;
        for (const RiverEntry& r : rivers)
            if (r.key != river.key) candidates.insert(candidates.end(), r.cities.begin(), r.cities.end());
        break;
    }
    // This is kind 3. The check before the switch has already sent rivers without cities to kind
    // 0, so there is a city to pick here.
    default: {
        const std::string& city = pick(rng, river.cities);
        prompt = city + " est au bord…";
        answer = river.name_of;
        for (const RiverEntry& r : rivers)
            if (r.key != river.key) candidates.push_back(r.name_of);
        break;
    }
    }
    // Compares the texts themselves, so a city listed under two rivers cannot appear twice among
    // the wrong choices.
    std::vector<std::string> distractors = pick_two_distinct(candidates, rng, std::equal_to<>());
    return multiple_choice_question(
        rng, std::move(prompt), std::move(answer), distractors,
        figure_json("FrenchMap", props({{"highlightRiver", json::Value(river.key)}, {"width", json::integer(300)}}),
                    "Le fleuve de la question est surligné sur la carte"));
}

namespace {

// Which question a first draw below the share asks.
enum class BelowShare { generated, bank };

// The generated question or one of the lesson's bank questions, by a first draw against the
// share; without the bank lesson every question is the generated one, with no draw.
LessonGenerator mix_with_bank(const ContentRegistry& registry, std::string_view lesson, LessonGenerator generated,
                              BankKey bank, double share, BelowShare below = BelowShare::generated) {
    // The bank is looked up once, when the generator is built, and the pointer is kept for all
    // later questions.
    const BankFacts* facts = bank_facts(registry, bank.file, bank.export_name, lesson);
    if (!facts) return generated;
    return [facts, generated = std::move(generated), share, below](Rng& rng) -> std::optional<Question> {
        const bool low = rng.next_f64() < share;
        // `below` says which side a low draw selects. With share 0.6 and `generated`, a draw of
        // 0.3 asks the figure question and 0.8 the bank. With share 0.5 and `bank`, 0.3 asks the
        // bank and 0.7 the figure question.
        if (low == (below == BelowShare::generated)) return generated(rng);
        return bank_fact_question(*facts, rng);
    };
}

// The continent is held as a view, not a copy, so its text must live as long as the generator; the
// callers below pass string literals.
LessonGenerator capitals_of(const ContentRegistry& registry, std::optional<std::string_view> continent) {
    return [&registry, continent](Rng& rng) { return capital_question(registry.capitals, continent, rng); };
}

// The rivers are read from the registry at each question, and an empty list makes the generator
// give nullopt rather than fail here.
LessonGenerator rivers_of(const ContentRegistry& registry) {
    return [&registry](Rng& rng) { return river_question(registry.rivers, rng); };
}

}  // namespace

std::optional<LessonGenerator> figure_lesson_generator(const ContentRegistry& registry, std::string_view group_id,
                                                       std::string_view title) {
    for (const FigureLesson& row : FIGURE_LESSONS) {
        // Both fields must match, because the group also selects the bank in which the title is
        // then looked up.
        if (row.group_id != group_id || row.title != title) continue;
        return mix_with_bank(registry, title, row.generator, figure_lesson_bank(group_id), row.share);
    }
    if (group_id == "cm1/maths") {
        // The clock's prompt never changes, so a series reads one clock: the durations the title
        // promises come from the lesson's bank questions, mixed in as for the table rows. Without
        // a bank lesson every question is the clock's, with no coin drawn.
        if (title == "Lire l'heure et calculer une durée")
            return mix_with_bank(registry, title, clock_question, figure_lesson_bank(group_id), 0.6);
    } else if (group_id == "6e/geographie") {
        if (title == "Les capitales d'Europe") return capitals_of(registry, "Europe");
        // No continent means the whole list, but the wrong choices still come from the drawn
        // country's continent.
        if (title == "Les capitales du monde") return capitals_of(registry, std::nullopt);
    } else if (group_id == "5e/geographie") {
        if (title == "Les capitales d'Afrique") return capitals_of(registry, "Afrique");
        if (title == "Les capitales d'Asie") return capitals_of(registry, "Asie");
        if (title == "Les capitales des Amériques") return capitals_of(registry, "Amériques");
    } else if (group_id == "cm2/geographie") {
        if (title == "Les grands fleuves de France au CM2") return rivers_of(registry);
    } else if (group_id == "cm1/geographie") {
        // Half the questions from the bank lesson, when there is one.
        if (title == "Les fleuves et les climats de France")
            return mix_with_bank(registry, title, rivers_of(registry), RIVERS_BANK, 0.5, BelowShare::bank);
    }
    // An unknown group or title ends here: nullopt means that this module has no figure generator
    // for the lesson, unlike a generator that exists but gives no question.
    return std::nullopt;
}

}  // namespace vorla
