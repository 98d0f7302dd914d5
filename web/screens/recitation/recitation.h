#pragma once

// The texts a class learns by heart: their cards on the class page, and the recitation screen
// where the pupil reads a text passage by passage, hides it to recite it, shows it again to check
// and declares it known; once every passage is known the text is done in the notebook.

#include <string>

#include "framework/node.h"
#include "web/screens/screen.h"

namespace vorla {

struct CartesRecitationProps {
    std::string level;
    bool operator==(const CartesRecitationProps&) const = default;
};
// One card per text of the level, each a link to its recitation; nothing while the texts load
// or when the level has none.
framework::Node CartesRecitation(const CartesRecitationProps& props);

// The screen of the route Recitation (its gate): it waits for the texts only, never for the
// curriculum view, which gives the back link its class label when it is there.
framework::Node Recitation(const RecitationProps& props);

// "{level}/francais/recitation/{key}"
std::string recitation_item_key(const std::string& level, const std::string& key);

}  // namespace vorla
