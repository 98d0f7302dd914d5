#pragma once

// The hall: the four schools of the program, the one chosen on a card with its figures, its
// classes as cards leading to their class pages, and the household's own school and pupil banner
// when the household is known.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/node.h"
#include "web/content/content.h"

namespace vorla {

// One school of the built-in catalogue; its id is the stage key of its classes.
struct SchoolRecord {
    std::string_view id, title, subtitle, description, class_range, subject_count;
    bool available;
};
inline constexpr SchoolRecord kSchools[] = {
    {"primaire", "École primaire", "Les fondations",
     "Cinq classes, du CP au CM2 : lire, écrire, compter, se situer dans le temps et l'espace — tout le socle, "
     "mené à la maison au rythme de l'enfant.",
     "CP → CM2", "6", true},
    {"college", "Collège", "Le temps des disciplines",
     "De la 6e à la 3e : chaque matière prend son autonomie — la 6e achève le cycle du primaire, puis "
     "physique-chimie, SVT et technologie se séparent et une deuxième langue vivante commence, jusqu'au brevet.",
     "6e → 3e", "8 à 10", true},
    {"lycee", "Lycée", "Le chemin du bac",
     "Seconde, première, terminale : le tronc commun pour tous, puis trois enseignements de spécialité choisis "
     "en première, deux conservés en terminale — et le grand oral au bout.",
     "2de → Tle", "6 à 10", true},
    {"superieure", "École supérieure", "Après le bac",
     "Études supérieures : méthodes, filières et repères pour s'orienter. Le programme arrive.", "Bac +", "—",
     false},
};

// The screen of the route Hall (its gate): the hall starts on "primaire" each time it is entered.
framework::Node Hall();

// The pupil banner of the hall's header: the current pupil, and the switch between the
// household's children while none of them has an account of their own.
framework::Node BandeauEleve();

struct ClassCardProps {
    LevelUi level;
    bool operator==(const ClassCardProps&) const = default;
};
// One class of the shown school: a link to its class page.
framework::Node ClassCard(const ClassCardProps& props);

// A class's missions: the objectives of all its subjects.
std::uint64_t mission_count(const LevelUi& level);

}  // namespace vorla
