#pragma once

#include <cstdint>

namespace qb {

// The game's one random number generator: PCG32 (XSH RR) with its own mapping to ranges, so a seed gives the same
// sequence with every compiler and standard library.
class Random {
public:
    static void Seed(std::uint64_t seed);
    // The generator's whole state, which a run's record keeps as its seed: putting it back continues the sequence
    // exactly where it was.
    static std::uint64_t State();
    static void SetState(std::uint64_t state);

    // Uniform in [min, max): the upper bound is excluded; min when max <= min.
    static int Range(int min, int max);
    // Uniform between min and max with both ends included (either order).
    static float Range(float min, float max);
    // Uniform in [0, 1], both ends included.
    static float Value();

    // The raw next 32 bits, and the mapping Value() applies to them (0 maps to 0, 0xFFFFFFFF to 1).
    static std::uint32_t NextBits();
    static float UnitFromBits(std::uint32_t bits);
};

}  // namespace qb
