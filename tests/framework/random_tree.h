#pragma once

// A tree of components that random steps change in every way a screen can: keyed rows that move,
// come and go, components with no element of their own or several roots, wrappers that change
// around kept children, raw inserts, fields, props that change and props that do not. Used by the
// headless and the real-window checks that a patched page is exactly a whole render.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "framework/runtime.h"

namespace vorla::framework::random_tree {

struct World {
    Signal<int> header{0};
    Signal<bool> figure{false};
    Signal<int> wrap{0};
    Signal<std::vector<int>> items{std::vector<int>{1, 2, 3}};
    std::vector<Signal<int>> rows = std::vector<Signal<int>>(64);
    Signal<int> outer{0};
    std::mt19937 rng{1};
    int next_item = 4;

    // One step: a few random changes at once, as one event or task would make.
    void step() {
        const int changes = 1 + static_cast<int>(rng() % 3);
        for (int c = 0; c < changes; ++c) {
            switch (rng() % 8) {
                case 0: header.set(header.peek() + 1 + static_cast<int>(rng() % 5)); break;
                case 1: figure.set(!figure.peek()); break;
                case 2: wrap.set(static_cast<int>(rng() % 3)); break;
                case 3: outer.set(outer.peek() + 1); break;
                case 4:
                    items.with_mut([&](std::vector<int>& v) { std::shuffle(v.begin(), v.end(), rng); });
                    break;
                case 5:
                    items.with_mut([&](std::vector<int>& v) {
                        if (v.size() < 12 && next_item < 64) v.insert(v.begin() + static_cast<std::ptrdiff_t>(rng() % (v.size() + 1)), next_item++);
                    });
                    break;
                case 6:
                    items.with_mut([&](std::vector<int>& v) {
                        if (!v.empty()) v.erase(v.begin() + static_cast<std::ptrdiff_t>(rng() % v.size()));
                    });
                    break;
                default: {
                    const auto& v = items.peek();
                    if (!v.empty()) {
                        auto& row = rows[static_cast<std::size_t>(v[rng() % v.size()])];
                        row.set(row.peek() + 1);
                    }
                }
            }
        }
    }
};

inline World*& world() {
    static World* w = nullptr;
    return w;
}

struct CellProps {
    int id = 0;
    bool odd = false;
    bool operator==(const CellProps&) const = default;
};

inline Node Cell(const CellProps& p) {
    // No element of its own: a text, or nothing at all.
    if (p.odd) return empty();
    return text("cellule " + std::to_string(p.id) + " <&>");
}

struct RowProps {
    int id = 0;
    bool marked = false;
    bool operator==(const RowProps&) const = default;
};

inline Node Row(const RowProps& p) {
    const int n = world()->rows[static_cast<std::size_t>(p.id)].read();
    std::vector<Node> parts;
    parts.push_back(li({.id = "ligne-" + std::to_string(p.id), .cls = p.marked ? "font-semibold" : "",
                        .on_click = [] {}},
                       span({}, "ligne " + std::to_string(p.id) + " · " + std::to_string(n)),
                       component(Cell, CellProps{p.id, n % 2 == 1}),
                       n % 3 == 2 ? raw_html("span", {}, "<b>brut " + std::to_string(n) + "</b>") : empty()));
    // Several roots now and then.
    if (n % 4 == 3) parts.push_back(li({.cls = "text-sm"}, "suite " + std::to_string(p.id)));
    return fragment(std::move(parts));
}

inline Node List() {
    const auto& items = world()->items.read();
    const int marked = world()->header.read() % 7;
    std::vector<Node> rows;
    for (int id : items) rows.push_back(component(Row, RowProps{id, id % 7 == marked}, std::to_string(id)));
    return ul({.cls = "flex flex-col"}, fragment(std::move(rows)));
}

inline Node Header() {
    const int h = world()->header.read();
    switch (h % 3) {
        case 0: return h1({.attrs = {{"title", std::to_string(h)}}}, "Titre " + std::to_string(h));
        case 1: return fragment({h1({}, "Titre"), p({}, std::to_string(h))});
        default: return empty();
    }
}

inline Node Figure() {
    return raw_html("figure", {}, "<svg viewBox=\"0 0 10 10\"><circle r=\"" + std::to_string(world()->header.read() % 5) + "\"/></svg>");
}

inline Node Tree() {
    World& w = *world();
    const int wrap = w.wrap.read();
    w.outer.read();
    Node list = component(List);
    Node around = wrap == 0   ? div({.cls = "grid"}, std::move(list))
                  : wrap == 1 ? section({}, std::move(list), p({}, "fin"))
                              : std::move(list);
    return fragment({component(Header), w.figure.read() ? component(Figure) : empty(), std::move(around),
                     input({.attrs = {{"value", std::to_string(w.outer.peek())}}, .on_input = [](const std::string&) {}})});
}

}  // namespace vorla::framework::random_tree
