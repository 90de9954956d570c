// ZFilterResponse.h
//
// The complex response of second-order sections and cascades on the unit circle, as the
// equaliser's graphs and its band designs evaluate them: the delay terms z^-1 and z^-2 at
// one angular frequency, then per section (B0 + B1 z1 + B2 z2) / (1 - C1 z1 - C2 z2).
//
//   ZDelayTerms z = ZDelayTerms::At(2.0 * M_PI * 1000.0 / 48000.0);
//   double dB = 20.0 * std::log10(SectionResponse(section, z).Abs());
//
// Double precision on plain values: no lock, no allocation. A vanishing denominator (a
// pole on the unit circle) or a coefficient that is not a number throws ZException
// "Complex division by zero." (ZComplex::Divide).
#pragma once

#include "library/dsp/equalizer/ZComplex.h"

#include <cstdint>

class ZBiquadFilter;

struct ZDelayTerms {
  ZComplex z1;  // z^-1
  ZComplex z2;  // z^-2

  // The terms at angular frequency w (radians per sample), each by a complex division.
  static ZDelayTerms At(double w);
};

ZComplex SectionResponse(const ZBiquadFilter& section, const ZDelayTerms& z);
// The product of the first `count` sections' responses, (1, 0) for none.
ZComplex CascadeResponse(const ZBiquadFilter* sections, int32_t count, const ZDelayTerms& z);
