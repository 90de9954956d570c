// ZCrossoverState.h
//
// The filter memory of one channel of an IIR crossover (ZCrossoverFilter): a grid of
// 4 x n x n records for n bands, each record holding the histories of the five stage
// slots of a split chain, plus a residual buffer that band-by-band splitters carry from
// one band to the next. The record of band a, group g (0..3) and index j is number
// (4a + g) n + j; stage s of a chain uses history s of its record. What the groups hold
// is the band chains' business (ZCrossoverFilter::ProcessBand).
//
//   ZCrossoverState state;                       // empty until the first block
//   crossover.ProcessBand(state, 1, in, out, n); // lays the grid out for the band count
//
// Up to 144 records (six bands) live inside the object; more come from the heap. The
// grid is laid out again, every history zeroed, only when the band count changes: a
// change of count may allocate above six bands, an unchanged count never touches the
// memory. One state serves one channel of one crossover. Not synchronised.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZFilterCascade.h"
#include "library/dsp/ZOwnedObjectArray.h"

#include <cstdint>

struct ZCrossoverStateRecord {
  BiquadState Stages[5];
};

class ZCrossoverState {
public:
  static constexpr int32_t kInlineRecords = 144;
  // Band counts above this act as it (a grid of 16,384 records).
  static constexpr int32_t kMaxBands = 64;

  ZCrossoverState() = default;
  ~ZCrossoverState() { Clear(); }
  ZCrossoverState(const ZCrossoverState&) = delete;
  ZCrossoverState& operator=(const ZCrossoverState&) = delete;

  // Nothing when n is the grid's band count; otherwise 4 n n records (capacity the count
  // up to 144, else the next power of two), all zeroed. n is limited to 0 .. kMaxBands.
  void SetBandCount(int32_t n);
  // Record storage for `records`: inline up to 144, else exactly that many on the heap;
  // the records that fit are kept. 0 frees the heap storage.
  void SetCapacity(int32_t records);
  // Zeroes every record, frees heap storage; record count and grid band count 0.
  void Clear() noexcept;

  ZCrossoverStateRecord& Record(int32_t band, int32_t group, int32_t index) {
    return Records()[(4 * band + group) * gridBands_ + index];
  }
  ZCrossoverStateRecord* Records() { return capacity_ > kInlineRecords ? heap_ : inline_; }
  int32_t RecordCount() const { return count_; }
  int32_t RecordCapacity() const { return capacity_; }
  int32_t GridBandCount() const { return gridBands_; }
  bool UsesHeap() const { return heap_ != nullptr; }

  // Carries a band-by-band split's running signal between bands.
  ZAlignedArray<float> Residual;

private:
  ZCrossoverStateRecord* heap_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  int32_t gridBands_ = 0;
  alignas(32) ZCrossoverStateRecord inline_[kInlineRecords] = {};
};

// One crossover state per channel of an IIR crossover's user.
class ZCrossoverStateArray : public ZOwnedObjectArray<ZCrossoverState> {};
