#pragma once

// Pages where an update meets the focused control, shared by the headless driver's tests and the
// bridge's test page in the real window (routes /focus/<case> and /modal of e2e_page.cpp).
//
// - Case: a control that the pupil activates (Enter on it) and that its own activation keeps,
//   changes, replaces, hides, disables or removes with its component: the focus stays on a control
//   that stays, and goes on from the place of one that went.
// - ModalPage: a modal card over a page with a link, a field and a button, a notice marked to
//   stay live above it and a ticket: the page behind is inert, also after an update made while
//   the card shows, and Tab wraps within the card and what stays above it.

#include <string>
#include <vector>

#include "framework/router.h"
#include "framework/runtime.h"

namespace vorla::framework::focus_pages {

// The cases, with the control the pupil activates and the control that must have the focus then.
struct FocusCase {
    const char* name;
    const char* pressed;
    const char* then;
};
inline const std::vector<FocusCase>& focus_cases() {
    static const std::vector<FocusCase> cases{
        {"reste", "Garder", "Garder encore"},           // changed, with a line put before it: kept
        {"remplace", "Choix a", "Choix c"},             // its row replaced by a figure and new choices
        {"composant", "Ancien", "Nouveau"},             // its component replaced by another
        {"dernier", "Dernier", "Avant"},                // nothing after it in its component
        {"cache", "Cacher", "Ensuite"},                 // hidden
        {"desactive", "Désactiver", "Ensuite"},         // disabled
    };
    return cases;
}

struct CaseProps {
    std::string name;
    bool operator==(const CaseProps&) const = default;
};

struct VersionProps {
    int shown = 0;
    Signal<bool> pressed;
    bool operator==(const VersionProps&) const = default;
};

inline Node Version(const VersionProps& p) {
    auto pressed = p.pressed;
    if (p.shown == 0)
        return div({}, button({.attrs = {{"type", "button"}}, .on_click = [pressed] { pressed.set(true); }}, "Ancien"));
    return div({}, button({.attrs = {{"type", "button"}}}, "Nouveau"));
}

struct InnerProps {
    bool gone = false;
    Signal<bool> pressed;
    bool operator==(const InnerProps&) const = default;
};

inline Node Inner(const InnerProps& p) {
    auto pressed = p.pressed;
    std::vector<Node> out{button({.attrs = {{"type", "button"}}}, "Avant")};
    if (!p.gone) out.push_back(button({.attrs = {{"type", "button"}}, .on_click = [pressed] { pressed.set(true); }}, "Dernier"));
    return fragment(std::move(out));
}

inline Node Case(const CaseProps& props) {
    auto pressed = use_signal(false);
    const bool after = pressed.read();
    const auto press = [pressed] { pressed.set(true); };
    const std::string& c = props.name;
    std::vector<Node> page{h1({}, "Cas " + c)};
    if (c == "reste") {
        if (after) page.push_back(p({}, "Une ligne de plus"));
        page.push_back(p({}, "Garder la main"));
        page.push_back(button({.cls = after ? "font-bold" : "", .attrs = {{"type", "button"}}, .on_click = press},
                              after ? "Garder encore" : "Garder"));
    } else if (c == "remplace") {
        page.push_back(p({}, "Une question"));
        if (after) page.push_back(div({}, span({}, "Une figure")));
        page.push_back(div({}, button({.attrs = {{"type", "button"}}, .on_click = press}, after ? "Choix c" : "Choix a"),
                           button({.attrs = {{"type", "button"}}}, after ? "Choix d" : "Choix b")));
    } else if (c == "composant") {
        // Each version an instance of its own.
        page.push_back(component(Version, VersionProps{after ? 1 : 0, pressed}, after ? "nouveau" : "ancien"));
    } else if (c == "dernier") {
        page.push_back(component(Inner, InnerProps{after, pressed}));
    } else if (c == "cache") {
        std::vector<std::pair<std::string, std::string>> attrs;
        if (after) attrs.emplace_back("hidden", "");
        page.push_back(div({.attrs = std::move(attrs)}, button({.attrs = {{"type", "button"}}, .on_click = press}, "Cacher")));
    } else if (c == "desactive") {
        std::vector<std::pair<std::string, std::string>> attrs{{"type", "button"}};
        if (after) attrs.emplace_back("disabled", "");
        page.push_back(button({.attrs = std::move(attrs), .on_click = press}, "Désactiver"));
    }
    // What follows the case's own component on the page.
    page.push_back(button({.attrs = {{"type", "button"}}}, c == "dernier" ? "Dehors" : "Ensuite"));
    return element("main", {}, std::move(page));
}

// The cases as links to their pages, each naming the control pressed and the one focused then.
inline Node CaseList() {
    std::vector<Node> items;
    for (const FocusCase& c : focus_cases())
        items.push_back(li({.attrs = {{"data-pressed", c.pressed}, {"data-then", c.then}}},
                           Link(std::string("/focus/") + c.name, {}, c.name)));
    return element("ul", {.id = "cas"}, std::move(items));
}

// ---- the modal ----------------------------------------------------------------------------------

inline Node ModalPage() {
    auto open = use_signal(false);
    auto changes = use_signal(0);
    auto heard = use_signal(0);
    const int n = changes.read();
    std::vector<Node> page{
        h1({}, "Derrière"),
        Link("/autre", {}, "Lien derrière"),
        input({.attrs = {{"type", "text"}, {"aria-label", "Champ derrière"}}, .on_input = [heard](const std::string&) {
                   heard.set(heard.peek() + 1);
               }}),
        // Changed while the card shows: the page behind stays inert through the update.
        button({.cls = n % 2 ? "font-bold" : "",
                .attrs = {{"type", "button"}, {"data-changes", std::to_string(n)}},
                .on_click = [open, heard] {
                    heard.set(heard.peek() + 1);
                    open.set(true);
                }},
               "Ouvrir " + std::to_string(n)),
        p({.attrs = {{"data-heard", ""}}}, "Entendu " + std::to_string(heard.read())),
    };
    if (open.read())
        page.push_back(div(
            {.cls = "overlay"},
            div({.attrs = {{"role", "dialog"}, {"aria-modal", "true"}, {"aria-label", "Carte"}}},
                h2({.attrs = {{"tabindex", "-1"}, {"autofocus", ""}}}, "La carte"),
                button({.attrs = {{"type", "button"}}, .on_click = [changes] { changes.set(changes.peek() + 1); }},
                       "Changer derrière"),
                button({.attrs = {{"type", "button"}}, .on_click = [open] { open.set(false); }}, "Fermer"))));
    return fragment({element("main", {}, std::move(page)),
                     div({.attrs = {{"role", "alert"}, {"data-over-modal", ""}}}, p({}, "Un avis"),
                         button({.attrs = {{"type", "button"}}, .on_click = [heard] { heard.set(heard.peek() + 1); }},
                                "Avis")),
                     button({.attrs = {{"type", "button"}, {"data-over-modal", ""}}}, "Ticket")});
}

}  // namespace vorla::framework::focus_pages
