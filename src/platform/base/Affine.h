#pragma once

#include <cmath>
#include <numbers>

#include "base/Math.h"
#include "base/PortableMath.h"

namespace qb {

// 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine Inverse() const {
        double det = a * d - b * c;
        if (std::fabs(det) < 1e-12) return {};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Length of the mapped x and y axes.
    Vec2 Scale() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }
    double RotationDegrees() const { return Atan2(b, a) * 180.0 / std::numbers::pi; }

    // Translation, then rotation (degrees, counter-clockwise), then scale, as a scene object's local placement.
    static Affine Placement(Vec3 position, double rotationDegrees, Vec3 scale) {
        if (rotationDegrees == 0) return {scale.x, 0, 0, scale.y, position.x, position.y};
        double r = rotationDegrees * std::numbers::pi / 180.0;
        double cs = 0, sn = 0;
        SinCos(r, sn, cs);
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
    }
};

}  // namespace qb
