#pragma once

// The root component: the four shared contexts for the whole run, the two content loaders, the
// notebook read from its state file, and the router over Route with the version badge.

#include <string>
#include <string_view>

#include "framework/node.h"
#include "web/content/content.h"
#include "web/screens/screens.h"

namespace vorla {

inline constexpr std::string_view kVersion = "1.0.57";

// The root component, without props (mounted as component(App)): the platform's content fetch and
// the program's screens.
framework::Node App();

// The same root component with its content source and screens given (tests, benchmarks).
struct AppProps {
    ContentFetch fetch;
    ScreenTable screens;
    // The root renders once with its props; a fetch is never compared.
    bool operator==(const AppProps& other) const { return screens == other.screens; }
};
framework::Node AppWith(const AppProps& props);

}  // namespace vorla
