#pragma once

// The lesson sheet: its figures above, then its Markdown text as HTML.

#include <string>
#include <vector>

#include "framework/node.h"
#include "web/ui/visuel.h"

namespace vorla {

struct FicheViewProps {
    std::string markdown;
    std::vector<VisuelContent> figures;  // already drawn, in sheet order
    bool operator==(const FicheViewProps&) const = default;
};
framework::Node FicheView(const FicheViewProps& props);

}  // namespace vorla
