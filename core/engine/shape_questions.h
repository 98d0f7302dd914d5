#pragma once

// Questions on a drawn rectangle or triangle that the primary figure lessons and the collège both
// ask, each with its own ranges: sides drawn first (widths from 3, heights from 2), then the
// square's coin when there is one.

#include <cstdint>
#include <optional>

#include "core/engine/question.h"
#include "core/engine/rng.h"

namespace vorla::shapes {

// The area of a rectangle, or of a square of the drawn width when the coin falls below square_share.
Question rectangle_area(Rng& rng, std::int64_t max_width, std::int64_t max_height, double square_share);
// The perimeter of a rectangle; with a square share, of a square when the coin falls below it
// (without one, no coin is drawn).
Question rectangle_perimeter(Rng& rng, std::int64_t max_width, std::int64_t max_height,
                             std::optional<double> square_share);
// A triangle of base 2·m (m in 2..12) and of height 2..max_height.
Question triangle_area(Rng& rng, std::int64_t max_height);

}  // namespace vorla::shapes
