// ZComplex.h
//
// A complex number of two doubles, enough for filter responses on the unit circle. The
// only operation that can fail is the division, which refuses a zero or undefined divisor
// instead of producing infinities.
//
//   ZComplex h(6.0, 8.0);
//   h.Divide(ZComplex(3.0, 4.0));      // (2, 0)
//   double m = h.Abs();
//
// Plain value; no allocation.
#pragma once

#include <cmath>

struct ZComplex {
  double re = 0.0;
  double im = 0.0;

  constexpr ZComplex() = default;
  constexpr ZComplex(double real, double imaginary) : re(real), im(imaginary) {}

  // Divides this number by `d` in place (Smith's method, a product with the reciprocal)
  // and returns it. Throws ZException "Complex division by zero." (empty context, code 0)
  // when the divisor or the scaled denominator is zero or not a number.
  ZComplex& Divide(const ZComplex& d);

  ZComplex& operator*=(const ZComplex& b) {
    const double r = re * b.re - im * b.im;
    im = re * b.im + im * b.re;
    re = r;
    return *this;
  }
  ZComplex& operator+=(const ZComplex& b) {
    re += b.re;
    im += b.im;
    return *this;
  }
  double Abs() const { return std::sqrt(re * re + im * im); }
};
