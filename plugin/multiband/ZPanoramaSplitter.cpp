/*
 * Computes normalised weights per band and applies them to a stereo pair, either to left and right
 * directly or to their sum and difference. Setup keeps the old weights and raises a flag for each
 * band when the band count is unchanged; ProcessBand lowers that flag as it ramps through one
 * block. The flags are shared by both, so the two must not run at the same time.
 */
#include "plugin/multiband/ZPanoramaSplitter.h"

#include "plugin/multiband/ZMultiBandBlockGains.h"

#include <cstring>

void ZPanoramaSplitter::Setup(int32_t n, const double* s, bool midSide) {
  if (n < 0) n = 0;
  for (auto* array : {&WeightsA, &WeightsB, &PreviousA, &PreviousB}) array->SetCount(n);
  RampFlags.SetCount(n);
  // BandCount still holds the earlier layout here, so it must not be updated before this test.
  if (n == BandCount) {
    // The old weights, for the glide of each band's next block.
    for (int32_t k = 0; k < n; ++k) {
      RampFlags[k] = 1;
      PreviousA[k] = WeightsA[k];
      PreviousB[k] = WeightsB[k];
    }
  } else {
    // A new band layout jumps: no band glides from weights of another layout.
    for (uint8_t& flag : RampFlags) flag = 0;
  }
  BandCount = n;
  MidSide = midSide;
  if (n == 0) return;
  WeightsA[0] = 1.0;
  for (int32_t i = 1; i < n; ++i) WeightsA[i] = 1.0 - s[i - 1];
  for (int32_t i = 0; i + 1 < n; ++i) WeightsB[i] = s[i];
  WeightsB[n - 1] = 1.0;
  const double w = midSide ? 0.5 : 1.0;
  double sumA = 0.0, sumB = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    sumA += WeightsA[i];
    sumB += WeightsB[i];
  }
  // A[0] and B[n - 1] are 1: with positions from 0 to 1 neither sum is below 1.
  const double scaleA = w / sumA, scaleB = w / sumB;
  for (int32_t i = 0; i < n; ++i) {
    WeightsA[i] *= scaleA;
    WeightsB[i] *= scaleB;
  }
}

// Until the next Setup, ProcessBand finds every band outside the range and copies its input.
void ZPanoramaSplitter::Reset() {
  BandCount = 0;
  for (uint8_t& flag : RampFlags) flag = 0;
}

void ZPanoramaSplitter::ProcessBand(int32_t k, const float* inL, const float* inR, float* outL, float* outR,
                                    int32_t count) {
  if (count <= 0) return;
  if (k < 0 || k >= BandCount || k >= WeightsA.Count()) {
    if (outL != inL) std::memmove(outL, inL, size_t(count) * sizeof(float));
    if (outR != inR) std::memmove(outR, inR, size_t(count) * sizeof(float));
    return;
  }
  double a = WeightsA[k], b = WeightsB[k], da = 0.0, db = 0.0;
  const bool ramp = RampFlags[k] != 0;
  if (ramp) {
    RampFlags[k] = 0;
    const double inverse = 1.0 / double(count);
    // The step covers the whole block: from 2/3 to 1/2 over 100 samples it is -1/600, and the
    // following block begins at 1/2.
    da = (WeightsA[k] - PreviousA[k]) * inverse;
    db = (WeightsB[k] - PreviousB[k]) * inverse;
    a = PreviousA[k];
    b = PreviousB[k];
  }
  if (MidSide) {
    for (int32_t i = 0; i < count; ++i) {
      const double wa = a + double(i) * da, wb = b + double(i) * db;
      // Both inputs are read before either output is written, which is what permits in-place use.
      const float l = inL[i], r = inR[i];
      const float m = float(double(l + r) * wa);
      const float d = float(double(l - r) * wb);
      outL[i] = m + d;
      outR[i] = m - d;
    }
    return;
  }
  if (ramp) {
    ZApplySplitGain(inL, outL, count, float(a), float(da));
    ZApplySplitGain(inR, outR, count, float(b), float(db));
    return;
  }
  const float ga = float(a), gb = float(b);
  // The left output is finished before the right input is read, so outL must not overlap inR.
  for (int32_t i = 0; i < count; ++i) outL[i] = inL[i] * ga;
  for (int32_t i = 0; i < count; ++i) outR[i] = inR[i] * gb;
}
