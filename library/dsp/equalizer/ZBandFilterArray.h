// ZBandFilterArray.h
//
// The designs of one stage of the equaliser with band dynamics: one for all channels, or
// one per channel when the channels are detected apart. Two designs live inside the
// array; more move to the heap. Removed designs keep their section storage unless told
// otherwise, so that a stage that goes back and forth between linked and unlinked
// channels on the audio thread allocates nothing once it has held both.
//
//   ZBandFilterArray designs;
//   designs.Resize(2, true);
//   designs[1] = designs[0];                   // the design, without audio history
//
// Not synchronised: the engine's lock guards it.
#pragma once

#include "library/dsp/equalizer/ZBandFilterDesign.h"

#include <cstdint>
#include <memory>

class ZBandFilterArray {
public:
  static constexpr int32_t kInlineCount = 2;

  ZBandFilterArray() = default;
  ZBandFilterArray(const ZBandFilterArray& other) { Assign(other); }
  ZBandFilterArray& operator=(const ZBandFilterArray& other) {
    if (this != &other) Assign(other);
    return *this;
  }

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  bool IsInline() const { return !heap_; }
  ZBandFilterDesign& operator[](int32_t i) { return Items()[i]; }
  const ZBandFilterDesign& operator[](int32_t i) const { return Items()[i]; }

  // `count` designs; new ones are empty (capacity grows to the next power of two beyond
  // two); removed ones give back their storage unless `keep`.
  void Resize(int32_t count, bool keep);
  // Storage for exactly n designs (inside at two or fewer); the designs in use move.
  void SetCapacity(int32_t n);
  // Unless `skipItems`, the designs in use give back their storage; with `freeStorage`
  // heap storage goes too. The count becomes 0.
  void Clear(bool skipItems, bool freeStorage);
  // The other's designs (kinds, sections in use, shares), capacity the count up to two,
  // else the next power of two; the designs' storage is reused.
  void Assign(const ZBandFilterArray& other);

private:
  ZBandFilterDesign* Items() { return heap_ ? heap_.get() : inline_; }
  const ZBandFilterDesign* Items() const { return heap_ ? heap_.get() : inline_; }

  ZBandFilterDesign inline_[kInlineCount];
  std::unique_ptr<ZBandFilterDesign[]> heap_;
  int32_t capacity_ = kInlineCount;
  int32_t count_ = 0;
};
