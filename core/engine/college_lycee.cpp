/*
 * Builds English, algebra and physics exercises by drawing small values from the Rng and putting
 * them into a French or English prompt. The two English questions read constant tables and go
 * through multiple_choice_question, with wrong forms made by the helpers in the unnamed namespace.
 * The others compute in integers and hand a double to typed_question, dividing only after that
 * conversion so that halves survive. No state is kept between calls apart from the Rng, whose
 * draws happen in the order of the statements.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "core/engine/college_generators.h"
#include "core/engine/college_shared.h"
#include "core/engine/numbers.h"

namespace vorla::college {

namespace {

// The draws stay small, so products of them never come near overflow.
double f64(std::int64_t n) { return static_cast<double>(n); }

// The views point at string literals, which live for the whole program, so rows can be referenced
// freely and text is copied only when a question is built.
struct IrregularVerb {
    std::string_view verb;
    std::string_view preterite;
    std::string_view french;
};

// The preterites must stay distinct from one another and from the regular_preterite form of their
// own verb, because all of these can appear together as choices. "read" keeps its spelling, yet
// its wrong form "readed" still differs.
constexpr IrregularVerb IRREGULAR_VERBS[] = {
    {"go", "went", "aller"},       {"see", "saw", "voir"},         {"eat", "ate", "manger"},
    {"drink", "drank", "boire"},   {"take", "took", "prendre"},    {"make", "made", "fabriquer"},
    {"come", "came", "venir"},     {"get", "got", "obtenir"},      {"give", "gave", "donner"},
    {"say", "said", "dire"},       {"write", "wrote", "écrire"},   {"buy", "bought", "acheter"},
    {"think", "thought", "penser"}, {"find", "found", "trouver"},  {"know", "knew", "savoir"},
    {"speak", "spoke", "parler"},  {"do", "did", "faire"},         {"have", "had", "avoir"},
    {"read", "read", "lire"},      {"sing", "sang", "chanter"},
};
// Follows the table, so a new row needs no other edit. It has to stay above 5, the largest offset
// used to pick a second verb.
constexpr std::size_t VERB_COUNT = sizeof IRREGULAR_VERBS / sizeof IRREGULAR_VERBS[0];

struct PresentForm {
    std::string_view base;
    std::string_view third;
};

// In each row the two forms differ, which matters because the base itself is offered as a wrong
// choice.
constexpr PresentForm PRESENT_FORMS[] = {
    {"play", "plays"}, {"go", "goes"},         {"watch", "watches"}, {"study", "studies"}, {"do", "does"},
    {"have", "has"},   {"live", "lives"},      {"finish", "finishes"}, {"carry", "carries"}, {"like", "likes"},
};

struct TransportMode {
    std::string_view text;
    std::int64_t grams_per_km;
};

// The text is placed straight after "km " in the prompt, so it carries its own preposition. The
// rate is both printed and used for the answer, so editing it here keeps the two in step.
constexpr TransportMode TRANSPORT_MODES[] = {
    {"en voiture thermique", 200}, {"en avion", 250}, {"en autocar", 30}, {"en train", 5}};

// What a pupil who treats the verb as regular writes: "made" from "make", "studied" from "study".
std::string regular_preterite(std::string_view verb) {
    // A final "e" takes only "d": "make" gives "maked".
    if (verb.ends_with('e')) return std::string(verb) + "d";
    if (verb.ends_with('y')) return std::string(verb.substr(0, verb.size() - 1)) + "ied";
    return std::string(verb) + "ed";
}

// The third person with the wrong ending: "s" where the right one adds "es" to the base (go, gos),
// "es" everywhere else (play, playes; live, livees). Basing the choice on the base itself keeps
// the wrong form different from the answer for "lives" and "likes".
std::string wrong_third_person(const PresentForm& form) {
    const std::string base(form.base);
    // Neither branch can return the right form: the first adds only "s" when "es" is right, and
    // the second adds "es" only after this test has ruled it out. So "goes" leads to "gos", and
    // "studies" to "studyes".
    if (form.third == base + "es") return base + "s";
    return base + "es";
}

}  // namespace

Question irregular_preterite_question(Rng& rng) {
    const std::size_t i = random_index(rng, VERB_COUNT);
    const IrregularVerb& row = IRREGULAR_VERBS[i];
    // An offset of 1 to 5, smaller than the table, can never lead back to row i. From row 18 an
    // offset of 3 gives 21 % 20 = 1, so "saw" is offered beside "read".
    const std::size_t j = (i + static_cast<std::size_t>(randint(rng, 1, 5))) % VERB_COUNT;
    return multiple_choice_question(
        rng, "Prétérit de « " + std::string(row.verb) + " » (" + std::string(row.french) + ") :",
        std::string(row.preterite), {regular_preterite(row.verb), std::string(IRREGULAR_VERBS[j].preterite)});
}

// The three choices for "watch" are "watches", the bare "watch" and "watchs".
Question present_simple_question(Rng& rng) {
    const PresentForm& form = pick(rng, PRESENT_FORMS);
    return multiple_choice_question(rng, "He \u2026 (" + std::string(form.base) + ") every day.",
                                    std::string(form.third), {std::string(form.base), wrong_third_person(form)});
}

Question remarkable_identity_question(Rng& rng) {
    const std::int64_t a = randint(rng, 1, 9);
    const std::int64_t b = randint(rng, 1, 9);
    // Chooses the identity. All three draws are made whichever one is used, so the generator moves
    // on by the same calls in each case.
    const std::int64_t k = randint(rng, 0, 2);
    // The blank is the coefficient of the middle term: b = 4 shows a constant of 16 and expects 8.
    if (k == 0)
        return typed_question("(x + " + int_text(b) + ")\u00B2 = x\u00B2 + \u2026 x + " + int_text(b * b), f64(2 * b));
    // The minus sign is already printed before the blank, so the expected value stays positive.
    if (k == 1)
        return typed_question("(x \u2212 " + int_text(b) + ")\u00B2 = x\u00B2 \u2212 \u2026 x + " + int_text(b * b),
                              f64(2 * b));
    // The middle terms cancel and leave only the square: a = 7 expects 49.
    return typed_question("(x + " + int_text(a) + ")(x \u2212 " + int_text(a) + ") = x\u00B2 \u2212 \u2026",
                          f64(a * a));
}

Question affine_function_question(Rng& rng) {
    std::int64_t a = randint(rng, -5, 5);
    // A zero slope would make the answer independent of x, so it is replaced by 2.
    if (a == 0) a = 2;
    const std::int64_t b = randint(rng, -9, 9);
    const std::int64_t c = randint(rng, -6, 6);
    // The sign of b is printed apart from its magnitude, so b = -3 reads as a subtraction and not
    // as "+ -3". With a = 2 and c = -4 the answer is -3 + 2 * -4 = -11.
    return typed_question("f(x) = " + int_text(a) + "x " + (b < 0 ? "\u2212" : "+") + " " +
                              int_text(b < 0 ? -b : b) + " \u2014 f(" + int_text(c) + ") = ?",
                          f64(b + a * c));
}

// The answer c is drawn first and the amount derived from it: c = 3 and v = 4 show 12 mol in 4 L.
Question concentration_question(Rng& rng) {
    const std::int64_t c = randint(rng, 1, 9);
    const std::int64_t v = randint(rng, 2, 5);
    return typed_question("Une solution contient " + int_text(c * v) + " mol dans " + int_text(v) +
                              " L. Sa concentration, en mol/L ?",
                          f64(c));
}

Question solar_power_question(Rng& rng) {
    constexpr std::int64_t IRRADIANCES[] = {200, 250, 300, 400, 500};
    const std::int64_t e = pick(rng, IRRADIANCES);
    const std::int64_t s = randint(rng, 2, 30);
    return typed_question("Un panneau de " + int_text(s) + " m\u00B2 reçoit un rayonnement de " + int_text(e) +
                              " W/m\u00B2. Quelle puissance reçoit-il, en watts ?",
                          f64(e * s));
}

// The rate is drawn and the useful energy derived from it. The energies are multiples of 100, so
// that figure is whole: 200 J at 15 % gives 30 J.
Question efficiency_question(Rng& rng) {
    constexpr std::int64_t ENERGIES[] = {200, 400, 500, 800, 1000, 2000};
    constexpr std::int64_t RATES[] = {10, 15, 20, 25, 40, 50};
    const std::int64_t j = pick(rng, ENERGIES);
    const std::int64_t r = pick(rng, RATES);
    return typed_question("Une installation reçoit " + int_text(j) + " J et en restitue " +
                              format_number(f64(j * r) / 100) +
                              " J sous forme utile. Quel est son rendement, en pourcentage ?",
                          f64(r));
}

Question carbon_footprint_question(Rng& rng) {
    constexpr std::int64_t DISTANCES[] = {100, 200, 400, 500, 800, 1000};
    const TransportMode& mode = pick(rng, TRANSPORT_MODES);
    const std::int64_t d = pick(rng, DISTANCES);
    return typed_question("Un trajet de " + int_text(d) + " km " + std::string(mode.text) + " émet environ " +
                              int_text(mode.grams_per_km) +
                              " g de CO\u2082 par kilomètre. Combien de kilogrammes de CO\u2082 au total ?",
                          f64(d * mode.grams_per_km) / 1000);
}

Question energy_question(Rng& rng) {
    constexpr std::int64_t POWERS[] = {500, 1000, 1500, 2000, 2500};
    const std::int64_t p = pick(rng, POWERS);
    const std::int64_t h = randint(rng, 2, 20);
    return typed_question("Un appareil de " + int_text(p) + " W fonctionne " + int_text(h) +
                              " heures. Quelle énergie consomme-t-il, en kWh ?",
                          f64(p * h) / 1000);
}

}  // namespace vorla::college
