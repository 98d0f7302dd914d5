/*
 * Serves the conjugation lessons: a fixed table ties a group and title to a tense and a few verbs,
 * and questions are drawn from the forms the registry holds for them. find_drill gives the table
 * row, drill_generator resolves its verbs to pointers into the registry, and the generator it
 * returns calls drill_question once per question. The registry must therefore outlive the
 * generator, and its conjugations must stay in place meanwhile.
 */
#include "core/engine/drills.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/engine/numbers.h"

namespace vorla {

namespace {

// Copies the verb list into the row's fixed array and counts it. At most six verbs fit, the size
// of DrillLesson::verbs. With {"aller", "faire"} the count is 2 and the four other slots stay
// empty, which infinitives() leaves out. The views point at string literals, so they remain valid
// after the initializer list is gone.
constexpr DrillLesson row(std::string_view group, std::string_view title, std::string_view label,
                          std::string_view tense, std::initializer_list<std::string_view> verbs) {
    DrillLesson d{group, title, label, tense, {}, 0};
    for (std::string_view v : verbs) d.verbs[d.verb_count++] = v;
    return d;
}

// These texts are lookup keys into registry.conjugations. A key the registry does not hold leaves
// each lesson of that tense without a series, and the compiler cannot notice it.
constexpr std::string_view PRESENT = "PRESENT", FUTUR = "FUTUR", IMPARFAIT = "IMPARFAIT",
                           PASSE_COMPOSE = "PASSE_COMPOSE", PLUS_QUE_PARFAIT = "PLUS_QUE_PARFAIT",
                           CONDITIONNEL = "CONDITIONNEL", SUBJONCTIF = "SUBJONCTIF", PASSE_SIMPLE = "PASSE_SIMPLE";

}  // namespace

// The size must follow the number of rows: too many rows do not compile, while too few leave blank
// entries at the end. Titles are compared exactly, accents and apostrophes included. Verbs are
// written as registry keys, such as "etre"; the text shown to the pupil comes from the conjugation
// itself. The label goes into the prompt and may differ between rows of one tense, as "au futur"
// and "au futur simple" do.
const std::array<DrillLesson, 36> DRILL_LESSONS = {
    row("ce1/francais", "Le présent des verbes en -er", "au présent", PRESENT, {"chanter", "jouer", "regarder"}),
    row("ce1/francais", "Le présent d'aller et faire", "au présent", PRESENT, {"aller", "faire"}),
    row("ce1/francais", "Le futur des verbes en -er", "au futur", FUTUR, {"chanter", "jouer"}),
    row("ce1/francais", "L'imparfait des verbes en -er", "à l'imparfait", IMPARFAIT, {"chanter", "jouer"}),
    row("ce2/francais", "Le présent des verbes du premier groupe", "au présent", PRESENT, {"chanter", "jouer", "regarder"}),
    row("ce2/francais", "Le présent des verbes du deuxième groupe", "au présent", PRESENT, {"finir", "grandir", "choisir"}),
    row("ce2/francais", "Le présent d'être et avoir", "au présent", PRESENT, {"etre", "avoir"}),
    row("ce2/francais", "Le présent d'aller, faire, dire, venir", "au présent", PRESENT, {"aller", "faire", "dire", "venir"}),
    row("ce2/francais", "L'imparfait des verbes du premier groupe", "à l'imparfait", IMPARFAIT, {"chanter", "jouer"}),
    row("ce2/francais", "L'imparfait des verbes du deuxième groupe", "à l'imparfait", IMPARFAIT, {"finir", "grandir"}),
    row("ce2/francais", "L'imparfait d'être et avoir", "à l'imparfait", IMPARFAIT, {"etre", "avoir"}),
    row("ce2/francais", "L'imparfait d'aller, faire, dire, venir", "à l'imparfait", IMPARFAIT, {"aller", "faire", "dire", "venir"}),
    row("ce2/francais", "Le futur des verbes du premier groupe", "au futur", FUTUR, {"chanter", "jouer"}),
    row("ce2/francais", "Le futur des verbes du deuxième groupe", "au futur", FUTUR, {"finir", "grandir"}),
    row("ce2/francais", "Le futur d'être et avoir", "au futur", FUTUR, {"etre", "avoir"}),
    row("ce2/francais", "Le futur d'aller, faire, dire, venir", "au futur", FUTUR, {"aller", "faire", "dire", "venir"}),
    row("ce2/francais", "Le passé composé des verbes du premier groupe", "au passé composé", PASSE_COMPOSE, {"chanter", "jouer"}),
    row("ce2/francais", "Le passé composé avec être et avoir", "au passé composé", PASSE_COMPOSE, {"etre", "avoir", "aller"}),
    row("cm1/francais", "Le présent au CM1", "au présent", PRESENT, {"chanter", "finir", "etre", "avoir", "aller", "faire"}),
    row("cm1/francais", "L'imparfait au CM1", "à l'imparfait", IMPARFAIT, {"chanter", "finir", "etre", "avoir", "aller", "faire"}),
    row("cm1/francais", "Le futur simple au CM1", "au futur", FUTUR, {"chanter", "finir", "etre", "avoir", "aller", "venir"}),
    row("cm1/francais", "Le passé composé au CM1", "au passé composé", PASSE_COMPOSE, {"chanter", "jouer", "etre", "avoir", "aller"}),
    row("cm2/francais", "Le présent au CM2", "au présent", PRESENT, {"chanter", "finir", "etre", "avoir", "aller", "venir"}),
    row("cm2/francais", "L'imparfait au CM2", "à l'imparfait", IMPARFAIT, {"chanter", "finir", "etre", "avoir", "dire", "venir"}),
    row("cm2/francais", "Le futur simple au CM2", "au futur", FUTUR, {"chanter", "finir", "etre", "avoir", "aller", "faire"}),
    row("cm2/francais", "Le passé composé au CM2", "au passé composé", PASSE_COMPOSE, {"chanter", "etre", "avoir", "aller"}),
    row("5e/francais", "Les temps composés", "au passé composé", PASSE_COMPOSE, {"chanter", "prendre", "partir", "voir"}),
    // Titled after the anterior tenses, but drills the plus-que-parfait like the 6e row.
    row("5e/francais", "Le passé antérieur et le futur antérieur", "au plus-que-parfait", PLUS_QUE_PARFAIT, {"chanter", "finir", "partir", "etre"}),
    row("5e/francais", "Le conditionnel", "au conditionnel", CONDITIONNEL, {"chanter", "etre", "avoir", "aller", "venir"}),
    row("5e/francais", "Le subjonctif présent", "au subjonctif présent", SUBJONCTIF, {"chanter", "finir", "etre", "avoir", "aller", "faire"}),
    row("6e/francais", "Le présent de l'indicatif", "au présent", PRESENT, {"chanter", "finir", "dire", "venir"}),
    row("6e/francais", "L'imparfait", "à l'imparfait", IMPARFAIT, {"chanter", "finir", "faire", "venir"}),
    row("6e/francais", "Le passé simple", "au passé simple", PASSE_SIMPLE, {"chanter", "finir", "prendre", "etre", "venir"}),
    row("6e/francais", "Le futur simple", "au futur simple", FUTUR, {"chanter", "finir", "aller", "venir"}),
    row("6e/francais", "Le passé composé", "au passé composé", PASSE_COMPOSE, {"chanter", "prendre", "partir", "voir"}),
    row("6e/francais", "Le plus-que-parfait", "au plus-que-parfait", PLUS_QUE_PARFAIT, {"chanter", "finir", "partir", "etre"}),
};

// The result points into DRILL_LESSONS, so it stays valid for the whole program and the caller
// must not free it.
const DrillLesson* find_drill(std::string_view group_id, std::string_view title) {
    for (const DrillLesson& d : DRILL_LESSONS)
        if (d.group_id == group_id && d.title == title) return &d;
    return nullptr;
}

namespace {

// Draws the verb, then the pronoun, then the rotation; a seed's questions depend on that order.
// The pronoun's index also selects the form, so a conjugation's six forms must stand in the order
// of PRONOUNS.
Question drill_question(Rng& rng, const std::vector<const Conjugation*>& verbs, std::string_view label) {
    const Conjugation& verb = *pick(rng, verbs);
    const std::size_t p = random_index(rng, PRONOUNS.size());
    const std::string& answer = verb.forms[p];
    // multiple_choice_question's choices and rotation, kept here on the forms themselves: drills
    // are the most drawn questions, and copying the other five forms for it cost an eighth more.
    std::vector<std::string> choices{answer};
    // Walks through the other five persons from the one after p, wrapping round, and skips
    // spellings already offered. With forms chante, chantes, chante, chantons and p = 0, it adds
    // chantes, skips the second chante and adds chantons. A verb with fewer than three distinct
    // forms simply gets fewer choices.
    for (std::size_t j = 1; j <= 5 && choices.size() < 3; ++j) {
        const std::string& form = verb.forms[(p + j) % 6];
        if (std::find(choices.begin(), choices.end(), form) == choices.end()) choices.push_back(form);
    }
    // The answer stands first until this rotation. With three choices, r = 0 leaves it first, r =
    // 1 moves it to the end and r = 2 to the middle.
    const std::size_t r = random_index(rng, choices.size());
    std::rotate(choices.begin(), choices.begin() + static_cast<std::ptrdiff_t>(r), choices.end());
    std::string prompt = "« ";
    // The prompt names verb, tense and pronoun, so each pair of verb and pronoun counts as its own
    // question when a series drops repeats. The shortest rows, with two verbs, still offer 12
    // prompts for a series of ten.
    prompt += verb.infinitive;
    prompt += " » ";
    prompt += label;
    prompt += ", avec « ";
    prompt += PRONOUNS[p];
    prompt += " » :";
    return Question{std::move(prompt), answer, std::move(choices), std::nullopt, true};
}

}  // namespace

std::optional<LessonGenerator> drill_generator(const ContentRegistry& registry, const DrillLesson& row) {
    // Every verb is looked up before any draw; one missing verb leaves the lesson without a series.
    auto tense = registry.conjugations.find(row.tense_key);
    if (tense == registry.conjugations.end()) return std::nullopt;
    std::vector<const Conjugation*> verbs;
    for (std::string_view infinitive : row.infinitives()) {
        auto v = tense->second.find(infinitive);
        if (v == tense->second.end()) return std::nullopt;
        // Keeps the address of the registry's entry, so no forms are copied.
        verbs.push_back(&v->second);
    }
    // The closure takes the label alone and keeps no reference to row; for the table's rows, the
    // text behind it is a literal.
    std::string_view label = row.tense_label;
    return LessonGenerator([verbs = std::move(verbs), label](Rng& rng) -> std::optional<Question> {
        return drill_question(rng, verbs, label);
    });
}

}  // namespace vorla
