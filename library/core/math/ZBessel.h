// ZBessel.h
//
// The modified Bessel function of the first kind of order zero, I0, as the Kaiser window
// uses it.
//
//   double w = BesselI0(beta * std::sqrt(1 - r * r)) / BesselI0(beta);
#pragma once

// I0(x) by its power series, summed until a term falls below 1e-8 of the sum (in squares)
// or after 25 terms past the first: within 1e-8 of I0 (relative) for |x| up to 20; the
// term limit cuts larger arguments short (about 1e-6 low at 25).
double BesselI0(double x);
