/*
 * Moves a stage's designs between the slots inside the object and a heap block, and decides when
 * their section storage is freed. Resize and Assign round the capacity they need and leave the
 * move to SetCapacity, which trims the count first. Items() follows heap_, so a pointer taken from
 * it must be fetched again after SetCapacity.
 */
#include "library/dsp/equalizer/ZBandFilterArray.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

int32_t Rounded(int32_t n) {
  if (n <= ZBandFilterArray::kInlineCount) return n;
  // Doubles from 4, so 3 gives 4 and 5 gives 8.
  int32_t c = 4;
  while (c < n) c <<= 1;
  return c;
}

void Release(ZBandFilterDesign& d) {
  // Swapping with an empty temporary gives the buffer back at once, where clear() would keep its
  // capacity.
  std::vector<ZBiquadFilter>().swap(d.Sections);
  std::vector<double>().swap(d.GainShares);
  d.SectionsInUse = 0;
  d.Kind = 0;
}

} // namespace

void ZBandFilterArray::SetCapacity(int32_t n) {
  n = std::max(n, 0);
  if (n == capacity_) return;
  count_ = std::min(count_, n);
  if (n <= kInlineCount) {
    if (heap_) {
      for (int32_t i = 0; i < count_; ++i) inline_[i] = std::move(heap_[size_t(i)]);
      heap_.reset();
    }
    // Inside designs beyond the new capacity give their storage back.
    for (int32_t i = n; i < kInlineCount; ++i) Release(inline_[i]);
  } else {
    auto block = std::make_unique<ZBandFilterDesign[]>(size_t(n));
    // Still the old storage, inside or heap: heap_ is replaced only after the designs have moved
    // out.
    ZBandFilterDesign* from = Items();
    for (int32_t i = 0; i < count_; ++i) block[size_t(i)] = std::move(from[i]);
    if (!heap_)
      for (ZBandFilterDesign& d : inline_) Release(d);
    heap_ = std::move(block);
  }
  capacity_ = n;
}

void ZBandFilterArray::Resize(int32_t count, bool keep) {
  count = std::max(count, 0);
  if (count > capacity_) SetCapacity(Rounded(count));
  ZBandFilterDesign* items = Items();
  if (!keep)
    for (int32_t i = count; i < count_; ++i) Release(items[i]);
  // The slot may hold a design kept by an earlier shrink, so its sections in use go back to 0.
  for (int32_t i = count_; i < count; ++i) items[i].Restart();
  count_ = count;
}

void ZBandFilterArray::Clear(bool skipItems, bool freeStorage) {
  if (!skipItems)
    for (int32_t i = 0; i < count_; ++i) Release(Items()[i]);
  count_ = 0;
  if (freeStorage) {
    heap_.reset();
    capacity_ = kInlineCount;
  }
}

void ZBandFilterArray::Assign(const ZBandFilterArray& other) {
  // The designs' storage stays for the copy: a display copying a steady stage every
  // frame allocates nothing.
  Clear(true, false);
  const int32_t n = Rounded(other.count_);
  // The count is already 0 here, so a change of capacity moves no designs.
  if (n != capacity_) SetCapacity(n);
  for (int32_t i = 0; i < other.count_; ++i) {
    ZBandFilterDesign& to = Items()[i];
    const ZBandFilterDesign& from = other.Items()[i];
    to.Kind = from.Kind;
    to.Sections.assign(from.Sections.begin(), from.Sections.begin() + std::min<size_t>(from.Sections.size(), size_t(std::max(from.SectionsInUse, 0))));
    to.SectionsInUse = int32_t(to.Sections.size());
    to.GainShares.assign(from.GainShares.begin(), from.GainShares.begin() + std::min(from.GainShares.size(), to.Sections.size()));
    // Pads with 0 so that the shares match the copied sections one for one.
    to.GainShares.resize(to.Sections.size(), 0.0);
  }
  count_ = other.count_;
}
