#pragma once

#include <cstdint>

namespace bv {

// The game's one source of randomness. PCG32 with our own bounded draw, so the same seed gives the
// same game on every standard library and every device.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
    virtual ~Random() = default;

    void Seed(std::uint64_t seed);
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    virtual int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    virtual float Range(float minInclusive, float maxInclusive);
    std::uint32_t NextU32();

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace bv
