/*
 * Evaluates transfer functions from delay terms computed once per frequency, so a cascade's
 * sections share one sine and cosine.
 */
#include "library/dsp/equalizer/ZFilterResponse.h"

#include "library/dsp/ZBiquadFilter.h"

#include <cmath>

ZDelayTerms ZDelayTerms::At(double w) {
  const double s = std::sin(w);
  const double c = std::cos(w);
  ZDelayTerms t;
  t.z1 = ZComplex(1.0, 0.0);
  t.z1.Divide(ZComplex(c, s));
  t.z2 = ZComplex(1.0, 0.0);
  // The divisor is e^(2jw) by the double-angle formulas.
  t.z2.Divide(ZComplex(c * c - s * s, 2.0 * s * c));
  return t;
}

ZComplex SectionResponse(const ZBiquadFilter& f, const ZDelayTerms& z) {
  ZComplex n(f.B0 + f.B1 * z.z1.re + f.B2 * z.z2.re, f.B1 * z.z1.im + f.B2 * z.z2.im);
  // C1 and C2 are added in the filter's recursion, hence the minus signs in the denominator.
  const ZComplex d(1.0 - f.C1 * z.z1.re - f.C2 * z.z2.re, -f.C1 * z.z1.im - f.C2 * z.z2.im);
  return n.Divide(d);
}

ZComplex CascadeResponse(const ZBiquadFilter* sections, int32_t count, const ZDelayTerms& z) {
  ZComplex h(1.0, 0.0);
  for (int32_t i = 0; i < count; ++i) h *= SectionResponse(sections[i], z);
  return h;
}
