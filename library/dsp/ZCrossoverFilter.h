// ZCrossoverFilter.h
//
// The IIR sections of a multiband crossover: for every split frequency a high-pass, a
// low-pass and an all-pass chain of up to five biquad sections, designed for one of eight
// slopes ("6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct" ... "120dB/oct"), and the band
// chains that filter one band out of a signal with a per-channel ZCrossoverState.
//
//   ZCrossoverFilter crossover;
//   const double splits[2] = {200.0, 2000.0};
//   crossover.Setup(3, 48000.0, splits, 4);         // 3 bands, 48 dB/oct
//   crossover.ProcessBand(state, 1, in, mid, n);    // 200 Hz .. 2 kHz
//
// Band a of n, for slopes 2 and above (Linkwitz-Riley: high- and low-pass chains of
// slopes 3 and above run twice, each pass with its own memory):
//   AP(0) ... AP(a - 2) x HP(a - 1) x LP(a) ... LP(n - 2)
// where the all-passes give the band the phase turn of the split points below it that it
// does not pass, so the bands sum to an all-pass. Slope 2 negates the odd bands (its
// adjacent bands would otherwise sum to a notch). Slopes 0 and 1 (first order):
//   HP(0) ... HP(a - 1) x LP(a).
//
// Threads: set up between blocks under the owner's lock. Setup allocates only when a split
// array must grow or shrink (a change of the band count). The band chains run on the
// processing thread without a lock and allocate only when a state meets a new band count
// above six bands.
#pragma once

#include "library/dsp/ZBiquadFilter.h"

#include <cstdint>

class ZCrossoverState;

// One chain: up to five sections, the first SectionCount of them in use.
struct ZCrossoverSplit {
  ZBiquadFilter Sections[5];
  int32_t SectionCount = 5;

  // Frees the sections' pair states and marks the chain unused (SectionCount 0).
  void Release() noexcept;
};

// Elements, capacity and count. Growing: capacity m below 3, else the next power of two;
// shrinking releases the removed chains and fits the capacity to the count the same way.
class ZCrossoverSplitArray {
public:
  ZCrossoverSplitArray() = default;
  ~ZCrossoverSplitArray() { Clear(false, true); }
  ZCrossoverSplitArray(const ZCrossoverSplitArray&) = delete;
  ZCrossoverSplitArray& operator=(const ZCrossoverSplitArray&) = delete;

  // New elements are fresh chains (sections zeroed, SectionCount 5).
  void Resize(int32_t count);
  // Unless keepItems, every chain is released; with freeStorage the storage goes. The
  // count becomes 0.
  void Clear(bool keepItems, bool freeStorage) noexcept;

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  ZCrossoverSplit& operator[](int32_t i) { return items_[i]; }
  const ZCrossoverSplit& operator[](int32_t i) const { return items_[i]; }
  // Element i of the storage, also beyond the count (what a shrink left there).
  const ZCrossoverSplit& Slot(int32_t i) const { return items_[i]; }

private:
  void Reallocate(int32_t capacity);

  ZCrossoverSplit* items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

class ZCrossoverFilter {
public:
  static constexpr int32_t kSlopeCount = 8;
  // Names of the slopes, by index.
  static const char* const kSlopeNames[kSlopeCount];

  // Sizes the arrays (bandCount - 1 splits; the all-pass array one element per band, the
  // last never designed) and designs every chain at its split frequency. A band count
  // below 2 designs nothing; a slope outside 0..7 is taken as the nearest.
  void Setup(int32_t bandCount, double sampleRate, const double* splitFrequencies, int32_t slope);
  // What the owners' destructors do: every array cleared and freed.
  void ClearSplits(bool keepItems, bool freeStorage) noexcept;

  // Filters band `band` of `length` samples from input to output (they may be the same
  // buffer) through its chain with all-pass compensation, laying the state out for the
  // band count first. A band outside 0 .. BandCount - 1, a crossover with one band or
  // split arrays that do not match the band count copy the input. Slopes above 7 run as 7.
  void ProcessBand(ZCrossoverState& state, int32_t band, const float* input, float* output, int32_t length);
  // ProcessBand for `chains` (state, band) pairs of one block, as that many calls in this
  // order give them (bit for bit), their sections side by side; a pair's output may be its
  // own input or that of an earlier pair, never that of a later one.
  void ProcessBands(ZCrossoverState* const* states, const int32_t* bands, const float* const* inputs,
                    float* const* outputs, int32_t chains, int32_t length);
  // The same chain without the compensating all-passes (the same magnitude response);
  // slopes 0 and 1 have none, so there it is ProcessBand.
  void ProcessBandUncompensated(ZCrossoverState& state, int32_t band, const float* input, float* output,
                                int32_t length);
  // ProcessBand computed band after band: every all-pass and every cumulative high-pass
  // runs once per block and channel, the partial result carried in the state's residual
  // buffer. Valid only when a block asks for bands 0 .. n - 1 in ascending order (from
  // band 2 on for slopes 2 and above) with the same input and state; input and output may
  // be the same buffer only for the last band. The residual grows to `length` samples
  // (allocating) unless ReserveResidual made room beforehand.
  // The all-pass sections of every split, in ascending order, with the histories of grid
  // band `band`: a signal that passes no band keeps the phase of the summed bands. Slopes
  // 0 and 1 have no all-passes (a copy); a band outside 0 .. BandCount - 1 leaves the
  // samples as they are.
  void ProcessAllPass(ZCrossoverState& state, int32_t band, const float* input, float* output, int32_t length);
  void ProcessBandSequential(ZCrossoverState& state, int32_t band, const float* input, float* output,
                             int32_t length);
  // ProcessBandSequential for the two channels of a pair at once, each with its own
  // state (the same rules per channel); the stages run through the stereo cascade kernel.
  void ProcessBandSequentialStereo(ZCrossoverState& left, ZCrossoverState& right, int32_t band,
                                   const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                   int32_t length);

  int32_t BandCount = 0;
  ZCrossoverSplitArray HighPassSplits;
  ZCrossoverSplitArray LowPassSplits;
  ZCrossoverSplitArray AllPassSplits;
  int32_t Slope = 0;
};
