#pragma once

// The navigation table: every screen is reached through a Route value; the history holds its path.
// A folder of its own below the screens and the assistant, which both name routes: it depends on
// the framework only.

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "framework/router.h"

namespace vorla {

struct Route {
    struct Racine {
        bool operator==(const Racine&) const = default;
    };
    struct Hall {
        bool operator==(const Hall&) const = default;
    };
    struct Classe {
        std::string level;
        bool operator==(const Classe&) const = default;
    };
    struct Curriculum {
        std::string level, subject;
        bool operator==(const Curriculum&) const = default;
    };
    struct Lecon {
        std::string level, subject, code;
        bool operator==(const Lecon&) const = default;
    };
    struct Recitation {
        std::string level, texte;
        bool operator==(const Recitation&) const = default;
    };
    struct Introuvable {
        std::vector<std::string> segments;
        bool operator==(const Introuvable&) const = default;
    };
    using Variant = std::variant<Racine, Hall, Classe, Curriculum, Lecon, Recitation, Introuvable>;

    Route() = default;
    template <class V>
        requires std::is_constructible_v<Variant, V&&>
    Route(V&& v) : value(std::forward<V>(v)) {}

    Variant value;
    bool operator==(const Route&) const = default;
};

std::string route_path(const Route& route);
// A path as the history holds it, optionally with a query and a fragment (both ignored).
std::expected<Route, std::string> parse_route(std::string_view path);
// Whether parse_route takes the text: every text beginning with "/".
bool is_route(std::string_view path);

// The current route, tracked: the component re-renders on navigation. A path that does not parse
// (the program never makes one) counts as an unknown route.
Route use_route();
void push_route(const framework::Navigator& nav, const Route& route);
void replace_route(const framework::Navigator& nav, const Route& route);

template <class... C>
framework::Node route_link(const Route& route, framework::Attrs attrs, C&&... children) {
    return framework::Link(route_path(route), std::move(attrs), std::forward<C>(children)...);
}

}  // namespace vorla
