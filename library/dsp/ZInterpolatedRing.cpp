#include "library/dsp/ZInterpolatedRing.h"

#include "library/io/audio/ZResampleSincTable.h"

#include <cmath>

namespace {

constexpr int32_t kSide = kResampleSincSideTaps;  // 18
constexpr int32_t kTaps = 2 * kSide + 1;

// w(k + f) for k = 0..18 into older[k] and w(k - f) for k = 1..18 into newer[k]: the
// table's entries a whole sample apart share one sub-position, so each side needs one
// split of its fraction.
struct Weights {
  double older[kSide + 1];
  double newer[kSide + 1];

  explicit Weights(double fraction) {
    const double* T = ResampleSincTable();
    const double a = fraction * kResampleSincPhases;
    const int32_t ia = int32_t(a);
    const double fa = a - double(ia);
    for (int32_t k = 0; k <= kSide; ++k) {
      const double* t = T + k * kResampleSincPhases + ia;
      older[k] = t[0] + (t[1] - t[0]) * fa;
    }
    // k - f = (k - 1) + (1 - f).
    const double b = (1.0 - fraction) * kResampleSincPhases;
    const int32_t ib = int32_t(b);
    const double fb = b - double(ib);
    newer[0] = 0.0;
    for (int32_t k = 1; k <= kSide; ++k) {
      const double* t = T + (k - 1) * kResampleSincPhases + ib;
      newer[k] = t[0] + (t[1] - t[0]) * fb;
    }
  }

  // s points at the centre sample; s[-18] .. s[18] are read.
  double Sum(const float* s) const {
    double sum = older[0] * double(s[0]);
    for (int32_t k = 1; k <= kSide; ++k) sum += older[k] * double(s[-k]) + newer[k] * double(s[k]);
    return sum;
  }
};

} // namespace

float ReadSincInterpolated(const ZInterpolatedRing& line, int32_t index, double fraction) {
  const ZRingBuffer& r = line.ring;
  const int32_t size = r.GetLength();
  const float* s = r.Samples();
  if (size <= 0 || !s) return 0.0f;
  // A fraction outside [0, 1) (NaN included) reads as 0: the weights must stay inside
  // the table.
  if (!(fraction >= 0.0 && fraction < 1.0)) fraction = 0.0;
  const int32_t mask = size - 1;
  const int32_t j = index & mask;
  const Weights w(fraction);
  if (size > 2 * kSide && j >= kSide && j + kSide < size) return float(w.Sum(s + j));
  float gathered[kTaps];
  for (int32_t k = -kSide; k <= kSide; ++k) gathered[k + kSide] = s[(j + k) & mask];
  return float(w.Sum(gathered + kSide));
}

float ReadSincInterpolated(const ZInterpolatedRing& line, double x) {
  const double p = x + line.readOffset;
  const double whole = std::floor(p);
  // Positions beyond the int32 range (or NaN) read at the write index.
  if (!(whole > -2147483648.0 && whole < 2147483647.0))
    return ReadSincInterpolated(line, line.ring.GetPosition(), 0.0);
  const int32_t n = int32_t(whole);
  return ReadSincInterpolated(line, int32_t(uint32_t(n) + uint32_t(line.ring.GetPosition())), p - whole);
}

float ZInterpolatedRing::ReadSinc(const ZInterpolatedRing& line, double x) { return ReadSincInterpolated(line, x); }
