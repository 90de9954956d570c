// ZDelayLineArray.h
//
// Delay lines held as records: ZDelayLineArray is one line per channel, ZDelayLineArrayList
// one such array per band (the latency compensation of a multiband effect).
//
//   ZDelayLineArrayList bands;
//   bands.SetCount(3, true);                  // three bands
//   bands[0].SetCount(2, true);               // two channels in band 0
//   bands[0][1].SetLength(latency);
//   bands.Truncate(0);                        // every line's buffer freed, storage freed
//
// Truncating to a count at or above the current one changes nothing; below it the
// removed lines (or every line of a removed band) give their buffers back, and the
// capacity becomes the count up to 2, else the next power of two (freed at 0). Negative
// counts act as 0. Not synchronised; sizing allocates (set-up only).
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZDelayLine.h"

#include <cstdint>

class ZDelayLineArray {
public:
  ZDelayLineArray() = default;
  ~ZDelayLineArray() { Truncate(0); }
  ZDelayLineArray(const ZDelayLineArray&) = delete;
  ZDelayLineArray& operator=(const ZDelayLineArray&) = delete;

  // Appends new pass-through lines up to count; a smaller count truncates only when
  // shrinking is allowed.
  void SetCount(int32_t count, bool allowShrinking);
  void Truncate(int32_t count);

  int32_t Count() const { return lines_.Count(); }
  int32_t Capacity() const { return lines_.Capacity(); }
  ZDelayLine& operator[](int32_t i) { return lines_[i]; }
  const ZDelayLine& operator[](int32_t i) const { return lines_[i]; }
  ZDelayLine* begin() { return lines_.begin(); }
  ZDelayLine* end() { return lines_.end(); }
  const ZDelayLine* begin() const { return lines_.begin(); }
  const ZDelayLine* end() const { return lines_.end(); }

private:
  ZInlineArray<ZDelayLine, 0> lines_;
};

class ZDelayLineArrayList {
public:
  ZDelayLineArrayList() = default;
  ~ZDelayLineArrayList() { Truncate(0); }
  ZDelayLineArrayList(const ZDelayLineArrayList&) = delete;
  ZDelayLineArrayList& operator=(const ZDelayLineArrayList&) = delete;

  void SetCount(int32_t count, bool allowShrinking);
  void Truncate(int32_t count);

  int32_t Count() const { return bands_.Count(); }
  int32_t Capacity() const { return bands_.Capacity(); }
  ZDelayLineArray& operator[](int32_t i) { return bands_[i]; }
  const ZDelayLineArray& operator[](int32_t i) const { return bands_[i]; }
  ZDelayLineArray* begin() { return bands_.begin(); }
  ZDelayLineArray* end() { return bands_.end(); }
  const ZDelayLineArray* begin() const { return bands_.begin(); }
  const ZDelayLineArray* end() const { return bands_.end(); }

private:
  ZInlineArray<ZDelayLineArray, 0> bands_;
};
