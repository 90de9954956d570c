/*
 * Designs the biquad chains of a multiband crossover and keeps them in arrays that follow the band
 * count. Setup clamps the slope, resizes the three split arrays and, given at least two bands,
 * writes the high-pass, low-pass and all-pass sections of each split from one frequency and Q. The
 * resizing has to come before the design because it decides which chains exist. Chains that stay
 * within the count keep their old sections until Setup overwrites them.
 */
#include "library/dsp/ZCrossoverFilter.h"

#include <cstddef>
#include <new>
#include <utility>

namespace {

// Butterworth Q values of order 2n, descending, for n = 1 to 5 sections.
constexpr double kButterworthQ[5][5] = {
    {0.7071067812},
    {1.3065629649, 0.5411961001},
    {1.9318516526, 0.7071067812, 0.5176380902},
    {2.5629154477, 0.8999762231, 0.6013448869, 0.5097955791},
    {3.1962266107, 1.1013446323, 0.7071067812, 0.5611631188, 0.5062325629},
};

// Counts 0 to 2 are kept exact; from 3 on the powers of two apply, so 3 gives 4 and 5 gives 8.
int32_t CapacityFor(int32_t count) {
  if (count < 3) return count;
  int32_t c = 4;
  while (c < count) c <<= 1;
  return c;
}

} // namespace

const char* const ZCrossoverFilter::kSlopeNames[kSlopeCount] = {
    "6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct", "48dB/oct", "72dB/oct", "96dB/oct", "120dB/oct"};

void ZCrossoverSplit::Release() noexcept {
  for (ZBiquadFilter& s : Sections) s.ReleasePairState();
  SectionCount = 0;
}

// Allocates before touching the old storage, so a throwing new leaves the array as it was. count_
// still holds the old count here; Resize updates it afterwards.
void ZCrossoverSplitArray::Reallocate(int32_t capacity) {
  ZCrossoverSplit* items = capacity > 0 ? new ZCrossoverSplit[size_t(capacity)] : nullptr;
  const int32_t keep = count_ < capacity ? count_ : capacity;
  for (int32_t i = 0; i < keep; ++i) {
    for (int s = 0; s < 5; ++s) items[i].Sections[s] = std::move(items_[i].Sections[s]);
    items[i].SectionCount = items_[i].SectionCount;
  }
  delete[] items_;
  items_ = items;
  capacity_ = capacity;
}

void ZCrossoverSplitArray::Resize(int32_t count) {
  if (count < 0) count = 0;
  if (count_ < count) {
    const int32_t wanted = CapacityFor(count);
    if (capacity_ < wanted) Reallocate(wanted);
    // A slot between count and capacity may hold what an earlier shrink or Clear left, so it is
    // overwritten before it counts.
    for (int32_t i = count_; i < count; ++i) items_[i] = ZCrossoverSplit();
    count_ = count;
    return;
  }
  // Released before any move: going from 5 to 3 chains carries the released fourth one into the
  // new storage of 4.
  for (int32_t i = count; i < count_; ++i) items_[i].Release();
  const int32_t capacity = CapacityFor(count);
  if (capacity != capacity_) Reallocate(capacity);
  count_ = count;
}

void ZCrossoverSplitArray::Clear(bool keepItems, bool freeStorage) noexcept {
  if (!keepItems) {
    for (int32_t i = 0; i < count_; ++i) items_[i].Release();
  }
  if (freeStorage) {
    delete[] items_;
    items_ = nullptr;
    capacity_ = 0;
  }
  count_ = 0;
}

void ZCrossoverFilter::ClearSplits(bool keepItems, bool freeStorage) noexcept {
  HighPassSplits.Clear(keepItems, freeStorage);
  LowPassSplits.Clear(keepItems, freeStorage);
  AllPassSplits.Clear(keepItems, freeStorage);
}

void ZCrossoverFilter::Setup(int32_t bandCount, double sampleRate, const double* splitFrequencies, int32_t slope) {
  if (slope < 0) slope = 0;
  if (slope >= kSlopeCount) slope = kSlopeCount - 1;
  BandCount = bandCount;
  Slope = slope;
  const int32_t splits = bandCount > 1 ? bandCount - 1 : 0;
  HighPassSplits.Resize(splits);
  LowPassSplits.Resize(splits);
  AllPassSplits.Resize(bandCount > 0 ? bandCount : 0);
  if (bandCount < 2) return;

  int32_t highType, lowType, allType, sections, allSections;
  switch (slope) {
    case 0: highType = ZBiquadFilter::kHighPassBilinear, lowType = ZBiquadFilter::kLowPassBilinear, allType = 0; sections = 1, allSections = 0; break;
    case 1: highType = ZBiquadFilter::kHighPassFixedZero, lowType = ZBiquadFilter::kLowPassFixedZero, allType = 0; sections = 1, allSections = 0; break;
    case 2: highType = ZBiquadFilter::kHighPass, lowType = ZBiquadFilter::kLowPass, allType = ZBiquadFilter::kAllPass1; sections = allSections = 1; break;
    default: highType = ZBiquadFilter::kHighPass, lowType = ZBiquadFilter::kLowPass, allType = ZBiquadFilter::kAllPass; sections = allSections = slope - 2; break;
  }
  for (int32_t j = 0; j < splits; ++j) {
    const double f = splitFrequencies[j];
    ZCrossoverSplit& high = HighPassSplits[j];
    ZCrossoverSplit& low = LowPassSplits[j];
    ZCrossoverSplit& all = AllPassSplits[j];
    for (int32_t k = 0; k < sections; ++k) {
      // Slope 4 has two sections and takes row 1, 1.3066 and 0.5412; run twice by the band chains,
      // that makes 8th order, 48 dB/oct.
      const double q = slope < 3 ? 0.5 : kButterworthQ[sections - 1][k];
      high.Sections[k].Setup(highType, f, sampleRate, q, 0.0);
      low.Sections[k].Setup(lowType, f, sampleRate, q, 0.0);
      if (k < allSections) all.Sections[k].Setup(allType, f, sampleRate, q, 0.0);
    }
    // A gentler slope leaves sections of a steeper earlier design behind; the count keeps the band
    // chains off them.
    high.SectionCount = sections;
    low.SectionCount = sections;
    all.SectionCount = allSections;
  }
}
