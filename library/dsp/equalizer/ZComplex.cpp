/*
 * Divides by way of the ratio of the divisor's smaller part to its larger one, which avoids
 * squaring the parts as the textbook formula does. Each check comes before re and im are written,
 * so a throw leaves the dividend unchanged.
 */
#include "library/dsp/equalizer/ZComplex.h"

#include "library/core/string/ZException.h"

namespace {

[[noreturn]] void ThrowDivisionByZero() { throw ZException(ZString(), ZString("Complex division by zero."), 0); }

bool Unusable(double v) { return v == 0.0 || std::isnan(v); }

} // namespace

ZComplex& ZComplex::Divide(const ZComplex& d) {
  const double c = d.re;
  const double e = d.im;
  // The first branch is also taken when either magnitude is not a number.
  if (!(std::fabs(c) <= std::fabs(e))) {
    if (Unusable(c)) ThrowDivisionByZero();
    const double r = e / c;
    const double den = c + e * r;
    if (Unusable(den)) ThrowDivisionByZero();
    const double k = 1.0 / den;
    const double a = re;
    re = (a + im * r) * k;
    im = (im - a * r) * k;
    return *this;
  }
  if (Unusable(e)) ThrowDivisionByZero();
  // For (6, 8) / (3, 4), r = 0.75, den = 6.25 and k = 0.16, giving (2, 0).
  const double r = c / e;
  const double den = c * r + e;
  if (Unusable(den)) ThrowDivisionByZero();
  const double k = 1.0 / den;
  const double a = re;
  re = (a * r + im) * k;
  im = (im * r - a) * k;
  return *this;
}
