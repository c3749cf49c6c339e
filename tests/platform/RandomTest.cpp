/*
 * Pins down the static qb::Random generator: its raw 32-bit output, its repeatability after a
 * seed, and the bounds of its integer and float draws. The seed is shared state, so each test
 * seeds before it draws and its result does not depend on which tests ran earlier.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "base/Random.h"

namespace qb {
namespace {

TEST(RandomTest, SeedGivesTheReferencePcg32Sequence) {
    // Published output of PCG32 seeded with 42 on stream 54: the same bits on every platform.
    Random::Seed(42);
    const std::vector<std::uint32_t> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                                 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    std::vector<std::uint32_t> actual;
    for (std::size_t i = 0; i < expected.size(); ++i)
        actual.push_back(Random::NextBits());
    EXPECT_EQ(actual, expected);
}

TEST(RandomTest, ReseedingRepeatsTheDraws) {
    Random::Seed(7);
    // An integer and a float draw are mixed so that both kinds are shown to take their bits from
    // the one seeded sequence.
    const int a = Random::Range(0, 1000);
    const float b = Random::Range(-5.0f, 5.0f);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000), a);
    EXPECT_EQ(Random::Range(-5.0f, 5.0f), b);
}

TEST(RandomTest, IntegerRangeExcludesTheUpperBound) {
    struct Case {
        int min, max;
        std::set<int> values;
    };
    const Case cases[] = {
        {0, 3, {0, 1, 2}}, {-3, -1, {-3, -2}}, {4, 5, {4}}, {5, 5, {5}},  // empty range: the lower bound
        {5, 2, {5}},                                                      // reversed range: the lower bound
    };
    Random::Seed(1);
    for (const Case& c : cases) {
        std::set<int> seen;
        // With three possible values, the chance that 400 draws miss one is about 3 * (2/3)^400,
        // and the fixed seed makes the outcome repeat.
        for (int i = 0; i < 400; ++i)
            seen.insert(Random::Range(c.min, c.max));
        EXPECT_EQ(seen, c.values) << c.min << ".." << c.max;
    }
}

TEST(RandomTest, IntegerRangeCoversTheWholeIntSpan) {
    Random::Seed(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 100; ++i) {
        // The width of this range, 2^32 - 1, does not fit in an int, so a signed max - min would
        // overflow here.
        const int value = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(value, INT_MAX);
        (value < 0 ? negative : positive) = true;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, UnitValueIncludesBothEnds) {
    EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
    EXPECT_EQ(Random::UnitFromBits(0xFFFFFFFFu), 1.0f);
    // The expected value is the top 24 bits over 2^24 - 1: 0x80000000 >> 8 is 8388608, just above
    // one half.
    EXPECT_EQ(Random::UnitFromBits(0x80000000u), 8388608.0f / 16777215.0f);
    Random::Seed(5);
    for (int i = 0; i < 1000; ++i) {
        const float value = Random::Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
    }
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
    struct Case {
        float min, max;
    };
    const Case cases[] = {{0.0f, 1.0f}, {-2.5f, 2.5f}, {3.0f, 3.0f}, {10.0f, -10.0f}, {1e-3f, 1e30f}};
    Random::Seed(9);
    for (const Case& c : cases) {
        const float low = std::min(c.min, c.max), high = std::max(c.min, c.max);
        // Both start at the opposite end, so the first draw replaces them; for 3..3 they simply
        // stay 3.
        float seenLow = high, seenHigh = low;
        for (int i = 0; i < 2000; ++i) {
            const float value = Random::Range(c.min, c.max);
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
            seenLow = std::min(seenLow, value);
            seenHigh = std::max(seenHigh, value);
        }
        // Spread over the range rather than stuck at one end.
        EXPECT_LE(seenLow, low + (high - low) * 0.01f) << c.min << ".." << c.max;
        EXPECT_GE(seenHigh, high - (high - low) * 0.01f) << c.min << ".." << c.max;
    }
}

}  // namespace
}  // namespace qb
