#pragma once

// Between the router and the screens: the outlet, the shell Coquille, the redirecting routes and
// the two small waiting and failure screens.

#include <optional>
#include <string>
#include <vector>

#include "framework/node.h"
#include "web/content/content.h"
#include "web/route/route.h"

namespace vorla {

// Props of the routed screens, copied from their route.
struct ClasseProps {
    std::string level;
    bool operator==(const ClasseProps&) const = default;
};
struct CurriculumProps {
    std::string level, subject;
    bool operator==(const CurriculumProps&) const = default;
};
struct LeconProps {
    std::string level, subject, code;
    bool operator==(const LeconProps&) const = default;
};
struct RecitationProps {
    std::string level, texte;
    bool operator==(const RecitationProps&) const = default;
};
struct IntrouvableProps {
    std::vector<std::string> segments;
    bool operator==(const IntrouvableProps&) const = default;
};
struct PanneProps {
    std::string message;
    bool operator==(const PanneProps&) const = default;
};
struct PatienceProps {
    std::string label;
    bool operator==(const PatienceProps&) const = default;
};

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
framework::Node Racine();
framework::Node Introuvable(const IntrouvableProps& props);
framework::Node Panne(const PanneProps& props);
framework::Node Patience(const PatienceProps& props);

// What a screen that reads content shows instead of itself: Patience with the label while the
// state is loading, Panne with the failure text once it failed; nothing when it is ready.
template <class T>
std::optional<framework::Node> content_gate(const LoadState<T>& state, std::string label) {
    if (state.loading()) return framework::component(Patience, PatienceProps{std::move(label)});
    if (const std::string* failure = state.failure()) return framework::component(Panne, PanneProps{*failure});
    return std::nullopt;
}

}  // namespace vorla
