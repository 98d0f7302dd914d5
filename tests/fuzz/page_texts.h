#pragma once

// Every text a node tree puts on the page (texts, attribute values, raw inserts), rendering the
// child components on the way as the runtime would.

#include <variant>

#include "framework/node.h"

namespace vorla::fuzz {

template <class F>
void each_page_text(const framework::Node& node, F&& f) {
    if (const auto* t = std::get_if<framework::Text>(&node.v)) {
        f(t->text);
    } else if (const auto* e = std::get_if<framework::Element>(&node.v)) {
        for (const auto& [name, value] : e->attrs) f(value);
        if (e->raw) f(*e->raw);
        for (const framework::Node& child : e->children) each_page_text(child, f);
    } else if (const auto* fr = std::get_if<framework::Fragment>(&node.v)) {
        for (const framework::Node& child : fr->children) each_page_text(child, f);
    } else if (const auto* c = std::get_if<framework::ComponentCall>(&node.v)) {
        each_page_text(c->spec->render(), f);
    }
}

}  // namespace vorla::fuzz
