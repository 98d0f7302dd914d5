/*
 * Maps the generator's fractions in [0, 1) onto integer ranges and list indexes.
 */
#include "core/engine/rng.h"

#include <algorithm>
#include <cmath>

#include "core/engine/numbers.h"

namespace vorla {

std::int64_t randint(Rng& rng, std::int64_t lo, std::int64_t hi) {
    double w = static_cast<double>(static_cast<__int128>(hi) - lo + 1);
    // The draw comes before the empty-range test, so an empty range also uses one step.
    double x = std::floor(rng.next_f64() * w);
    if (hi < lo) return lo;
    __int128 r = static_cast<__int128>(lo) + saturate_floor<std::int64_t>(x);
    return static_cast<std::int64_t>(std::clamp<__int128>(r, lo, hi));
}

std::size_t random_index(Rng& rng, std::size_t n) {
    if (n == 0) return 0;
    double y = static_cast<double>(n) * rng.next_f64();
    std::uint64_t i = saturate_floor<std::uint64_t>(y);
    // Rounding in the product could reach n for a huge list, so the index is capped at n - 1.
    return static_cast<std::size_t>(std::min<std::uint64_t>(n - 1, i));
}

}  // namespace vorla
