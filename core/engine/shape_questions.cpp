/*
 * Makes typed questions on areas and perimeters from bounds given by the caller. Sizes are drawn
 * first, then, for rectangles, whether to ask about a square. The order of draws decides what a
 * seed produces.
 */
#include "core/engine/shape_questions.h"

#include "core/engine/figure_values.h"
#include "core/engine/numbers.h"

namespace vorla::shapes {

Question rectangle_area(Rng& rng, std::int64_t max_width, std::int64_t max_height, double square_share) {
    const std::int64_t w = randint(rng, 3, max_width);
    const std::int64_t h = randint(rng, 2, max_height);
    // The height is already drawn and goes unused for a square. A share of 0 never gives a square,
    // and 1 always does.
    if (rng.next_f64() < square_share)
        return numeric_question("Quelle est l'aire de ce carré, en cm² ?", w * w, measured_shape(w, std::nullopt));
    return numeric_question("Quelle est l'aire de ce rectangle, en cm² ?", w * h, measured_shape(w, h));
}

Question rectangle_perimeter(Rng& rng, std::int64_t max_width, std::int64_t max_height,
                             std::optional<double> square_share) {
    const std::int64_t w = randint(rng, 3, max_width);
    const std::int64_t h = randint(rng, 2, max_height);
    // Without a share this third draw is skipped, so later draws shift by one step.
    if (square_share && rng.next_f64() < *square_share)
        return numeric_question("Quel est le périmètre de ce carré, en cm ?", 4 * w, measured_shape(w, std::nullopt));
    return numeric_question("Quel est le périmètre de ce rectangle, en cm ?", w + h + w + h, measured_shape(w, h));
}

Question triangle_area(Rng& rng, std::int64_t max_height) {
    // m is half the base, which keeps the area whole: m = 5 and h = 3 show a base of 10 and give
    // 15.
    const std::int64_t m = randint(rng, 2, 12);
    const std::int64_t h = randint(rng, 2, max_height);
    return numeric_question(
        "Aire d'un triangle de base " + format_int(2 * m) + " cm et de hauteur " + format_int(h) + " cm, en cm² :",
        m * h, figure_json("Polygon", props({{"kind", "triangle"}}), "La moitié du rectangle qui l'enferme"));
}

}  // namespace vorla::shapes
