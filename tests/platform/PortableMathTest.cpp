#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/BitCast.h"
#include "base/PortableMath.h"

namespace qb {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kInf = std::numeric_limits<double>::infinity();

// How many doubles lie between a and b (0: the same number).
std::int64_t UlpsApart(double a, double b) {
    const auto ordered = [](double v) {
        const auto bits = BitCast<std::int64_t>(v);
        return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

TEST(PortableMath, KnownValuesWithinAFewUnitsInTheLastPlace) {
    struct Case {
        double x, sin, cos;
    };
    // True values to the double nearest them (where they are exact, the function must be).
    const std::vector<Case> cases = {
        {0, 0, 1},
        {kPi / 6, 0.49999999999999994, 0.86602540378443871},
        {kPi / 4, 0.70710678118654746, 0.70710678118654757},
        {kPi / 2, 1, 6.123233995736766e-17},
        {kPi, 1.2246467991473532e-16, -1},
        {-kPi / 3, -0.8660254037844386, 0.50000000000000011},
        {1, 0.8414709848078965, 0.54030230586813977},
        {100, -0.50636564110975879, 0.86231887228768389},
        {1e6, -0.34999350217129294, 0.93675212753314474},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_LE(UlpsApart(Sin(c.x), c.sin), 2);
        EXPECT_LE(UlpsApart(Cos(c.x), c.cos), 2);
        double s = 0, co = 0;
        SinCos(c.x, s, co);
        EXPECT_EQ(BitCast<std::uint64_t>(s), BitCast<std::uint64_t>(Sin(c.x)));
        EXPECT_EQ(BitCast<std::uint64_t>(co), BitCast<std::uint64_t>(Cos(c.x)));
    }
    struct Angle {
        double y, x, atan2;
    };
    const std::vector<Angle> angles = {
        {1, 1, kPi / 4},
        {1, 0, kPi / 2},
        {0, -1, kPi},
        {-0.0, -1, -kPi},
        {0, -0.0, kPi},
        {-0.0, -0.0, -kPi},
        {0, 0, 0},
        {kInf, kInf, kPi / 4},
        {-kInf, -kInf, -3 * kPi / 4},
        {1, -kInf, kPi},
        {3, 4, 0.64350110879328437},
        {-1e-300, 1, -1e-300},
    };
    for (const Angle& a : angles) {
        SCOPED_TRACE(testing::Message() << a.y << ", " << a.x);
        const double got = Atan2(a.y, a.x);
        EXPECT_LE(UlpsApart(got, a.atan2), 2) << got;
        EXPECT_EQ(std::signbit(got), std::signbit(a.atan2)) << got;
    }
}

TEST(PortableMath, AgreesWithTheCLibraryAndGivesTheSameBitsInEveryBuild) {
    // Over the angles a game turns through: close to glibc's (which rounds within an ulp of the truth), and the
    // bits themselves, folded into one digest, are those every build (g++, clang, the browser's) must give; a
    // compiler that fused or reordered an operation would change it.
    std::uint64_t digest = 14695981039346656037ull;
    const auto fold = [&](double v) { digest = (digest ^ BitCast<std::uint64_t>(v)) * 1099511628211ull; };
    for (int i = -20000; i < 20000; ++i) {
        const double x = i * 0.0137;
        SCOPED_TRACE(x);
        ASSERT_NEAR(Sin(x), std::sin(x), 0x1p-52);
        ASSERT_NEAR(Cos(x), std::cos(x), 0x1p-52);
        ASSERT_LE(UlpsApart(Atan2(x, 7.3 - x), std::atan2(x, 7.3 - x)), 4);
        fold(Sin(x));
        fold(Cos(x));
        fold(Atan2(x, 7.3 - x));
    }
    EXPECT_EQ(digest, 12259260860267641502ull);
}

}  // namespace
}  // namespace qb
