/*
 * Turns a seed into a repeatable stream of 32-bit numbers; both Range draws take theirs from
 * NextU32, so the order of calls decides the results.
 */
#include "platform/Random.h"

namespace bv {

void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the generator to reach its full period.
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed;
    NextU32();
}

std::uint32_t Random::NextU32() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, as the span between two ints can exceed an int.
    auto bound = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling (Lemire's threshold) keeps the draw unbiased.
    std::uint32_t threshold = (-bound) % bound;
    // For a bound of 10 the threshold is 6: draws 0 to 5 are thrown away, leaving a multiple of
    // 10.
    for (;;) {
        std::uint32_t r = NextU32();
        if (r >= threshold) return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % bound));
    }
}

float Random::Range(float minInclusive, float maxInclusive) {
    // 24 random bits give every float in [0, 1] the same spacing.
    float unit = static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
    return minInclusive + (maxInclusive - minInclusive) * unit;
}

}  // namespace bv
