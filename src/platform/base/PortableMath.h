#pragma once

namespace qb {

// Trigonometry that gives the same bits with every compiler and C library: the simulation (placements, colliders,
// hit-testing, particles) runs on these, so a run replays alike natively and in the browser, whose C library's
// sin and cos round differently from glibc's in the last place now and then. Only +, -, *, / and sqrt are used,
// which IEEE 754 rounds the same everywhere, and the build keeps the compiler from fusing them (-ffp-contract=off).
// Within a few units in the last place of the true values.
double Sin(double x);
double Cos(double x);
// Both at once, as placements need them.
void SinCos(double x, double& sin, double& cos);
// The angle of (x, y) in radians, from -pi to pi, with the C library's signs at zeros and infinities.
double Atan2(double y, double x);

}  // namespace qb
