// ZSpectrumAccumulator.h
//
// What an analyzer display draws from the stream of frame spectra of one resolution stage:
// a moving average, a long-term average of the non-silent frames, a falling peak curve and
// an infinite maximum. Values are natural logarithms of magnitudes in the log domain,
// plain magnitudes otherwise; every kind works on N / 2 bins.
//
//   std::unique_ptr<ZSpectrumAccumulator> average(ZSpectrumAccumulator::Create(0));
//   average->Resize(historyCount, 4096, frameRate);   // set-up: allocates
//   average->Accumulate(spectrum);                     // processing: no allocation
//   average->Output(curve);                            // display: sizes `curve`
//
// No lock of its own: used under the lock of the trace that owns it.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>
#include <vector>

using ZFloatArray = ZAlignedArray<float>;

class ZSpectrumAccumulator {
public:
  enum : int32_t { kAverage = 0, kLongAverage = 1, kPeakDecay = 2, kMaxHold = 3, kKindCount = 4 };
  // ln 1e-10: what an average reads before its first frame (and what silence gives).
  static constexpr float kSilence = -23.0258509299f;
  // No peak seen yet: below any real value.
  static constexpr float kNoPeak = -400.0f;
  // ln 1e-4: a frame whose loudest bin is below it does not count as signal.
  static constexpr float kSignalFloor = -9.210340372f;

  virtual ~ZSpectrumAccumulator() = default;
  // Sizes for N / 2 bins; keeps the content when nothing it depends on changed (the peak
  // decay always takes the new step). Allocates when sizes change: set-up only.
  virtual void Resize(int32_t historyCount, int32_t fftSize, double frameRate) = 0;
  virtual void Reset(bool logDomain) = 0;
  // Takes one frame spectrum (its first bin-count values). No allocation.
  virtual void Accumulate(const ZFloatArray& spectrum) = 0;
  // Writes the current result into `destination`, setting its count to the bin count.
  virtual void Output(ZFloatArray& destination) const = 0;

  int32_t GetBinCount() const { return bins_; }

  // A new empty accumulator of kind 0 to 3; null for any other kind.
  static ZSpectrumAccumulator* Create(int32_t kind);

protected:
  int32_t bins_ = 0;
};

// Kind 0: the mean of the last H spectra, kept as a running sum over a ring.
class ZSpectrumAverage : public ZSpectrumAccumulator {
public:
  void Resize(int32_t historyCount, int32_t fftSize, double frameRate) override;
  void Reset(bool logDomain) override;
  void Accumulate(const ZFloatArray& spectrum) override;
  void Output(ZFloatArray& destination) const override;

  ZFloatArray Sum;
  std::vector<ZFloatArray> History;
  int32_t Filled = 0;
  int32_t RingIndex = 0;
};

// Kind 1: the mean of every frame with signal since the last reset.
class ZSpectrumLongAverage : public ZSpectrumAccumulator {
public:
  void Resize(int32_t historyCount, int32_t fftSize, double frameRate) override;
  void Reset(bool logDomain) override;
  void Accumulate(const ZFloatArray& spectrum) override;
  void Output(ZFloatArray& destination) const override;

  ZFloatArray Sum;
  int32_t FrameCount = 0;
};

// Kind 2: a peak curve that falls by 1.0 per second of frames.
class ZSpectrumPeakDecay : public ZSpectrumAccumulator {
public:
  void Resize(int32_t historyCount, int32_t fftSize, double frameRate) override;
  void Reset(bool logDomain) override;
  void Accumulate(const ZFloatArray& spectrum) override;
  void Output(ZFloatArray& destination) const override;

  ZFloatArray Curve;
  float DecayStep = 0.0f;
};

// Kind 3: the highest value each bin has seen since the last reset.
class ZSpectrumMaxHold : public ZSpectrumAccumulator {
public:
  void Resize(int32_t historyCount, int32_t fftSize, double frameRate) override;
  void Reset(bool logDomain) override;
  void Accumulate(const ZFloatArray& spectrum) override;
  void Output(ZFloatArray& destination) const override;

  ZFloatArray Curve;
};

// The name the analysis documents use for one statistic of a spectrum.
using ZSpectrumStatistic = ZSpectrumAccumulator;
