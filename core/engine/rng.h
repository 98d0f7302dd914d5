#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace vorla {

// Mulberry32: one 32-bit state word; the same seed always gives the same draws.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed) {}
    // In [0, 1); one step.
    double next_f64() {
        state_ += 0x6D2B79F5u;
        std::uint32_t a = state_;
        std::uint32_t t = (a ^ (a >> 15)) * (a | 1u);
        t ^= t + (t ^ (t >> 7)) * (t | 61u);
        std::uint32_t r = t ^ (t >> 14);
        return static_cast<double>(r) / 4294967296.0;
    }
    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_;
};

inline double next_f64(Rng& rng) { return rng.next_f64(); }

// In [lo, hi] for lo <= hi; exactly one step. The width is taken without overflow, and an
// empty range (lo > hi) answers lo.
std::int64_t randint(Rng& rng, std::int64_t lo, std::int64_t hi);

// Below n (0 when n is 0, without a step).
std::size_t random_index(Rng& rng, std::size_t n);

// The element at random_index(size) of a list that is not empty: one step.
template <class List>
const auto& pick(Rng& rng, const List& list) {
    return list[random_index(rng, std::size(list))];
}

}  // namespace vorla
