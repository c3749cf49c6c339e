#include "base/PortableMath.h"

#include <cmath>
#include <limits>

namespace qb {

namespace {

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts, the first two of 33 bits, so that k times each is exact for the turns a game angle takes.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;

// Taylor series on [-pi/4, pi/4]: the first term left out is below 1e-19 there.
double SinKernel(double r) {
    const double z = r * r;
    const double p =
        -1.0 / 6 +
        z * (1.0 / 120 +
             z * (-1.0 / 5040 +
                  z * (1.0 / 362880 + z * (-1.0 / 39916800 +
                                           z * (1.0 / 6227020800 + z * (-1.0 / 1307674368000 +
                                                                        z * (1.0 / 355687428096000 +
                                                                             z * (-1.0 / 121645100408832000.0))))))));
    return r + r * z * p;
}

double CosKernel(double r) {
    const double z = r * r;
    const double p =
        1.0 / 24 +
        z * (-1.0 / 720 +
             z * (1.0 / 40320 +
                  z * (-1.0 / 3628800 + z * (1.0 / 479001600 + z * (-1.0 / 87178291200 +
                                                                    z * (1.0 / 20922789888000 +
                                                                         z * (-1.0 / 6402373705728000.0 +
                                                                              z * (1.0 / 2432902008176640000.0))))))));
    return 1.0 - 0.5 * z + z * z * p;
}

// x = k * pi/2 + r with |r| <= pi/4 (a little more where k is large); the quadrant is k mod 4.
double Reduce(double x, int& quadrant) {
    const double k = std::nearbyint(x * kTwoOverPi);
    const double r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    double q = std::fmod(k, 4.0);
    if (q < 0) q += 4;
    quadrant = static_cast<int>(q);
    return r;
}

// atan on [0, inf]: two halvings (atan x = 2 atan(x / (1 + sqrt(1 + x^2)))) bring x under tan(pi/16), where the
// series' first term left out is below 1e-18.
double AtanPositive(double x) {
    const bool inverted = x > 1;
    if (inverted) x = 1 / x;
    x = x / (1 + std::sqrt(1 + x * x));
    x = x / (1 + std::sqrt(1 + x * x));
    const double z = x * x;
    double series = 0;
    for (int n = 25; n >= 3; n -= 2)
        series = z * ((n % 4 == 1 ? 1.0 : -1.0) / n + series);
    const double a = 4 * (x + x * series);
    return inverted ? kHalfPi - a : a;
}

}  // namespace

void SinCos(double x, double& sin, double& cos) {
    // Most objects are not turned: the same bits as the series gives for +-0, at once.
    if (x == 0) {
        sin = x;
        cos = 1;
        return;
    }
    if (!std::isfinite(x)) {
        sin = cos = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    int quadrant = 0;
    const double r = Reduce(x, quadrant);
    const double s = SinKernel(r), c = CosKernel(r);
    switch (quadrant) {
        case 0:
            sin = s;
            cos = c;
            break;
        case 1:
            sin = c;
            cos = -s;
            break;
        case 2:
            sin = -s;
            cos = -c;
            break;
        default:
            sin = -c;
            cos = s;
            break;
    }
}

double Sin(double x) {
    double s = 0, c = 0;
    SinCos(x, s, c);
    return s;
}

double Cos(double x) {
    double s = 0, c = 0;
    SinCos(x, s, c);
    return c;
}

double Atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    const bool left = std::signbit(x);
    double a;
    if (y == 0) {
        a = left ? kPi : 0;
    } else if (x == 0) {
        a = kHalfPi;
    } else if (std::isinf(x) && std::isinf(y)) {
        a = left ? 3 * kPi / 4 : kPi / 4;
    } else {
        a = AtanPositive(std::fabs(y) / std::fabs(x));
        if (left) a = kPi - a;
    }
    return std::copysign(a, y);
}

}  // namespace qb
