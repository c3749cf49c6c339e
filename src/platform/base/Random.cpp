#include "base/Random.h"

#include <algorithm>
#include <cmath>

namespace qb {

namespace {

// A fixed stream; only the seed varies between runs.
constexpr std::uint64_t kStream = 54;
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;

struct Pcg32 {
    std::uint64_t state = 0;
    std::uint64_t increment = (kStream << 1u) | 1u;

    std::uint32_t Next() {
        const std::uint64_t old = state;
        state = old * kMultiplier + increment;
        const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rotation = static_cast<std::uint32_t>(old >> 59u);
        return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
    }

    void Seed(std::uint64_t seed) {
        state = 0;
        Next();
        state += seed;
        Next();
    }
};

Pcg32& Generator() {
    static Pcg32 generator = [] {
        Pcg32 seeded;
        seeded.Seed(0);
        return seeded;
    }();
    return generator;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    Generator().Seed(seed);
}

std::uint64_t Random::State() {
    return Generator().state;
}

void Random::SetState(std::uint64_t state) {
    Generator().state = state;
}

std::uint32_t Random::NextBits() {
    return Generator().Next();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Rejecting the low remainder of 2^32 keeps every value of the span equally likely.
    const std::uint32_t threshold = (0u - span) % span;
    std::uint32_t bits = NextBits();
    while (bits < threshold)
        bits = NextBits();
    return static_cast<int>(static_cast<std::int64_t>(min) + bits % span);
}

float Random::UnitFromBits(std::uint32_t bits) {
    // The top 24 bits fit a float's mantissa exactly, so 0 and 2^24 - 1 map to exactly 0 and 1.
    return static_cast<float>(bits >> 8u) / 16777215.0f;
}

float Random::Value() {
    return UnitFromBits(NextBits());
}

float Random::Range(float min, float max) {
    const double t = Value();
    // std::fma rounds once on every platform, where a plain a * t + b may or may not be contracted.
    const double value = std::fma(static_cast<double>(max) - static_cast<double>(min), t, static_cast<double>(min));
    return std::clamp(static_cast<float>(value), std::min(min, max), std::max(min, max));
}

}  // namespace qb
