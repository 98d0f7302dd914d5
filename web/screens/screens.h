#pragma once

// Between the router and the screens: the outlet with its table of screens, the shell Coquille and
// the redirecting routes. What every screen uses is screen.h.

#include "framework/node.h"
#include "web/screens/screen.h"

namespace vorla {

// The screen component of each route and the assistant button that the shell shows after the
// screen. Each starts as an empty screen until its screen is built.
struct ScreenTable {
    framework::Node (*hall)();
    framework::Node (*classe)(const ClasseProps&);
    framework::Node (*curriculum)(const CurriculumProps&);
    framework::Node (*lecon)(const LeconProps&);
    framework::Node (*recitation)(const RecitationProps&);
    framework::Node (*assistant)();
    bool operator==(const ScreenTable&) const = default;
};
ScreenTable default_screens();
// The program's screens: until each screen is built, the ones that read content show the loading
// and failure screens while their content is not ready, and an empty screen once it is.
ScreenTable app_screens();

// The router over Route: the outlet of depth 0, with the screens it picks from.
framework::Node routed_root(ScreenTable screens = default_screens());

framework::Node Outlet();
framework::Node Coquille();
// The notice of the shell while what the pupil did is not on disk, or the notebook's file may
// not be opened.
framework::Node AvisCarnet();
framework::Node Racine();
framework::Node Introuvable(const IntrouvableProps& props);

}  // namespace vorla
