// ZEqualizerTesting.h
//
// A band equaliser laid out the way an owner's set-up leaves it, for the engine's tests
// and benchmarks: n default bands, the cut parameters, the rate, two prepared channel
// states, and the cut frequencies read from values of the rig's own.
//
//   ZEqualizerRig rig(2);
//   rig.Band(0).Type = ZBiquadFilter::kLowShelf;  rig.Update();
#pragma once

#include "plugin/equalizer/ZEqualizer.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

struct ZEqualizerRig {
  explicit ZEqualizerRig(int32_t bands, double rate = 48000.0) {
    eq.CreateHighPassParameters(&owner, ZString());
    eq.CreateLowPassParameters(&owner, ZString());
    eq.HighPassFrequency = &highPass;
    eq.LowPassFrequency = &lowPass;
    eq.BandCount = bands;
    eq.Bands().Resize(bands);
    eq.SetSampleRate(rate, 2);
    for (ZEqualizerChannelState& s : states) eq.PrepareChannelState(s);
  }

  ZEqualizerBand& Band(int32_t i) { return eq.Bands()[i]; }
  // Settings to processing copies, then the filter update as an owner's block runs it.
  void Update() {
    eq.CopyBandPointsToWorking();
    eq.Changed = 0;
    eq.UpdateFilters();
  }
  void SetHighPass(double hz, int32_t k) {
    highPass = std::log10(hz);
    eq.HighPassTypeParameter->Value().Set(k);
  }
  void SetLowPass(double hz, int32_t k) {
    lowPass = std::log10(hz);
    eq.LowPassTypeParameter->Value().Set(k);
  }

  ZParameterGroup owner;
  ZBandEqualizer eq;
  double highPass = 1.3010299956639813;  // "Off"
  double lowPass = 4.301029995663981;
  ZEqualizerChannelState states[2];
};

// |B(e^jw) / A(e^jw)| of one section straight from its coefficients (in extended
// precision, so that the reference's own rounding stays far below the checks').
inline double ZSectionMagnitude(const ZBiquadFilter& s, double hz, double rate) {
  using C = std::complex<long double>;
  const long double w = -2.0L * 3.141592653589793238462643383279502884L * (long double)hz / (long double)rate;
  const C z1 = std::polar(1.0L, w);
  const C z2 = z1 * z1;
  const C b = (long double)s.B0 + (long double)s.B1 * z1 + (long double)s.B2 * z2;
  const C a = 1.0L - (long double)s.C1 * z1 - (long double)s.C2 * z2;
  return double(std::abs(b) / std::abs(a));
}

// Direct form I in double over a whole signal.
inline void ZDirectFormReference(const ZBiquadFilter& s, std::vector<double>& x) {
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
  for (double& v : x) {
    const double y = s.B0 * v + s.B1 * x1 + s.B2 * x2 + s.C1 * y1 + s.C2 * y2;
    x2 = x1;
    x1 = v;
    y2 = y1;
    y1 = y;
    v = y;
  }
}
