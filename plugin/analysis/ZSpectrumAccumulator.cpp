/*
 * Folds successive spectra into one curve in four ways: the mean of the last frames, the mean of
 * all frames loud enough, a falling peak and a held peak. Each follows the same path: Resize sets
 * the bin count and starts over when it changes, Accumulate takes in a frame, and Output writes
 * the curve at the full bin count. A spectrum shorter than that updates only the leading bins. The
 * two means give kSilence until a frame has counted, while the two peaks start from kNoPeak.
 */
#include "plugin/analysis/ZSpectrumAccumulator.h"

#include "library/kernels/ZVectorSpectrumAccumulate.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace {

// Count set to n; every value `value`.
void Fill(ZFloatArray& a, int32_t n, float value) {
  a.SetCount(n);
  std::fill(a.begin(), a.end(), value);
}

// Half the transform size, so 2048 gives 1024 bins; sizes of 1 and less give none.
int32_t BinsOf(int32_t fftSize) { return fftSize > 1 ? fftSize / 2 : 0; }

// How many of the spectrum's values an accumulator of `bins` bins takes.
int32_t Taken(const ZFloatArray& spectrum, int32_t bins) { return std::min(spectrum.Count(), bins); }

void ScaledCopy(ZFloatArray& destination, const ZFloatArray& source, int32_t bins, float scale) {
  destination.SetCount(bins);
  float* d = destination.Items();
  const float* s = source.Items();
  for (int32_t i = 0; i < bins; ++i) d[i] = s[i] * scale;
}

// The largest of n values (n >= 1); NaN values are passed over unless all are NaN.
float Loudest(const float* s, int32_t n) {
  int32_t i = 0;
  float loudest = s[0];
  // Keeps four running maxima side by side and then folds them into one. With n = 10 the blocks
  // start at 0 and 4, and the scalar loop takes values 8 and 9; below four values it does all the
  // work.
  if (n >= 4) {
    __m128 m = _mm_loadu_ps(s);
    for (i = 4; i + 4 <= n; i += 4) m = _mm_max_ps(_mm_loadu_ps(s + i), m);
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, m);
    loudest = lanes[0];
    for (int32_t k = 1; k < 4; ++k) loudest = lanes[k] > loudest ? lanes[k] : loudest;
  }
  for (; i < n; ++i) loudest = s[i] > loudest ? s[i] : loudest;
  return loudest;
}

} // namespace

// The caller owns the new object; an unknown kind gives nullptr.
ZSpectrumAccumulator* ZSpectrumAccumulator::Create(int32_t kind) {
  switch (kind) {
    case kAverage: return new ZSpectrumAverage;
    case kLongAverage: return new ZSpectrumLongAverage;
    case kPeakDecay: return new ZSpectrumPeakDecay;
    case kMaxHold: return new ZSpectrumMaxHold;
    default: return nullptr;
  }
}

// ---- Moving average ------------------------------------------------------------------

void ZSpectrumAverage::Resize(int32_t historyCount, int32_t fftSize, double) {
  const int32_t bins = BinsOf(fftSize);
  // At least one frame, so that the modulo in Accumulate never divides by zero.
  const int32_t h = std::max(historyCount, 1);
  // An unchanged layout keeps the running mean; a change of either count discards it.
  if (bins == bins_ && h == int32_t(History.size())) return;
  bins_ = bins;
  Fill(Sum, bins, 0.0f);
  Filled = 0;
  RingIndex = 0;
  History.clear();
  History.resize(size_t(h));
  for (ZFloatArray& frame : History) Fill(frame, bins, 0.0f);
}

// The sum and the ring have to be cleared together: a frame left in the ring would later be
// subtracted from a sum that no longer contains it.
void ZSpectrumAverage::Reset(bool) {
  std::fill(Sum.begin(), Sum.end(), 0.0f);
  for (ZFloatArray& frame : History) std::fill(frame.begin(), frame.end(), 0.0f);
  Filled = 0;
  RingIndex = 0;
}

void ZSpectrumAverage::Accumulate(const ZFloatArray& spectrum) {
  if (History.empty()) return;
  const int32_t n = Taken(spectrum, bins_);
  float* sum = Sum.Items();
  float* old = History[size_t(RingIndex)].Items();
  const float* s = spectrum.Items();
  // The replaced frame leaves the sum before the new one enters, in that order, so a ring
  // of one holds exactly the last frame.
  ReplaceInRunningSum(sum, old, s, n);
  RingIndex = (RingIndex + 1) % int32_t(History.size());
  // Counts up to the ring's size and is the divisor in Output, so a ring of 8 holding 2 frames
  // gives their true mean instead of a quarter of it.
  Filled = std::min(Filled + 1, int32_t(History.size()));
}

void ZSpectrumAverage::Output(ZFloatArray& destination) const {
  if (Filled < 1) {
    Fill(destination, bins_, kSilence);
    return;
  }
  ScaledCopy(destination, Sum, bins_, 1.0f / float(Filled));
}

// ---- Long-term average ---------------------------------------------------------------

void ZSpectrumLongAverage::Resize(int32_t, int32_t fftSize, double) {
  const int32_t bins = BinsOf(fftSize);
  if (bins == bins_ && Sum.Count() == bins) return;
  bins_ = bins;
  Fill(Sum, bins, 0.0f);
  FrameCount = 0;
}

void ZSpectrumLongAverage::Reset(bool) {
  std::fill(Sum.begin(), Sum.end(), 0.0f);
  FrameCount = 0;
}

void ZSpectrumLongAverage::Accumulate(const ZFloatArray& spectrum) {
  const int32_t n = Taken(spectrum, bins_);
  if (n <= 0) return;
  const float* s = spectrum.Items();
  // Frames below the floor are neither added nor counted, so pauses do not pull the long-term mean
  // down.
  const float loudest = Loudest(s, n);
  // Also skips a frame that is NaN throughout: the comparison is false.
  if (!(loudest >= kSignalFloor)) return;
  float* sum = Sum.Items();
  AddInPlace(sum, s, n);
  ++FrameCount;
}

void ZSpectrumLongAverage::Output(ZFloatArray& destination) const {
  if (FrameCount < 1) {
    Fill(destination, bins_, kSilence);
    return;
  }
  ScaledCopy(destination, Sum, bins_, 1.0f / float(FrameCount));
}

// ---- Peak decay ----------------------------------------------------------------------

void ZSpectrumPeakDecay::Resize(int32_t, int32_t fftSize, double frameRate) {
  const int32_t bins = BinsOf(fftSize);
  if (bins != bins_ || Curve.Count() != bins) {
    bins_ = bins;
    Fill(Curve, bins, kNoPeak);
  }
  // Set even when the bins stay the same, so a new frame rate takes effect without losing the
  // curve. The steps of frameRate frames add up to -1: at 50 each is -0.02. A rate of 0 or less
  // gives no fall.
  DecayStep = frameRate > 0.0 ? float(-1.0 / frameRate) : 0.0f;
}

void ZSpectrumPeakDecay::Reset(bool) { std::fill(Curve.begin(), Curve.end(), kNoPeak); }

void ZSpectrumPeakDecay::Accumulate(const ZFloatArray& spectrum) {
  const int32_t n = Taken(spectrum, bins_);
  float* curve = Curve.Items();
  const float* s = spectrum.Items();
  const float step = DecayStep;
  // Falls first, then meets the frame: one pass.
  DecayedMaximum(curve, s, n, step);
}

void ZSpectrumPeakDecay::Output(ZFloatArray& destination) const { ScaledCopy(destination, Curve, bins_, 1.0f); }

// ---- Maximum hold --------------------------------------------------------------------

void ZSpectrumMaxHold::Resize(int32_t, int32_t fftSize, double) {
  const int32_t bins = BinsOf(fftSize);
  // A repeated call with the same size must not lose the maxima held so far.
  if (bins == bins_ && Curve.Count() == bins) return;
  bins_ = bins;
  Fill(Curve, bins, kNoPeak);
}

void ZSpectrumMaxHold::Reset(bool) { std::fill(Curve.begin(), Curve.end(), kNoPeak); }

void ZSpectrumMaxHold::Accumulate(const ZFloatArray& spectrum) {
  MaximumInPlace(Curve.Items(), spectrum.Items(), Taken(spectrum, bins_));
}

void ZSpectrumMaxHold::Output(ZFloatArray& destination) const { ScaledCopy(destination, Curve, bins_, 1.0f); }
