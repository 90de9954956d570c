// ZDetectorArray.h
//
// The per-channel detector records of a dynamics module: room for two records inside the
// array, the heap above that. A record may keep a small array inside itself whose data
// pointer points into the record, so every move of the records (bytewise) is followed by
// the record's Relocated(), which re-aims such pointers; a record torn down by a shrink
// gets TearDown() (reset its state, delete its detector, free its buffers). The module's
// own code grows the array (Append); the array itself only shrinks.
//
//   ZDetectorArray<ChannelDetector> detectors;
//   detectors.Append();  detectors.Append();  detectors.Append();   // on the heap
//   detectors.SetCount(1, false);      // two torn down, the first moved back inside
//
// Records must be movable as raw bytes once Relocated() has run. Not synchronised: the
// owner resizes it during set-up. Growing allocates.
#pragma once

#include "library/core/containers/ZArrayStorage.h"

#include <cstdint>
#include <cstring>
#include <new>

template <class R>
class ZDetectorArray {
public:
  static constexpr int32_t kInlineCount = 2;

  ZDetectorArray() = default;
  ~ZDetectorArray() {
    SetCount(0, false);
    SetCapacity(0);
  }
  ZDetectorArray(const ZDetectorArray&) = delete;
  ZDetectorArray& operator=(const ZDetectorArray&) = delete;

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  bool IsInline() const { return capacity_ >= 1 && capacity_ <= kInlineCount; }
  R* Items() { return capacity_ > kInlineCount ? heap_ : reinterpret_cast<R*>(inline_); }
  R& operator[](int32_t i) { return Items()[i]; }

  // A new default record at the end (the growth rule: one at a time up to two, then powers
  // of two).
  R& Append() {
    const int32_t target = ZArrayStorage::GrowTarget(count_, capacity_, kInlineCount);
    if (target != capacity_) SetCapacity(target);
    R* record = ::new (static_cast<void*>(Items() + count_)) R();
    ++count_;
    return *record;
  }

  // Shrinks to max(count, 0) records (a larger count is ignored). Unless keep, the records
  // dropped are torn down. The capacity then follows the count: itself up to two, else the
  // next power of two.
  void SetCount(int32_t count, bool keep) {
    if (count > count_) return;
    const int32_t c = count < 0 ? 0 : count;
    if (c < count_ && !keep) {
      for (int32_t i = c; i < count_; ++i) {
        Items()[i].TearDown();
        Items()[i].~R();
      }
    }
    count_ = c;
    const int32_t target = ZArrayStorage::ShrinkTarget(c, capacity_, kInlineCount);
    if (target != capacity_) SetCapacity(target);
  }

  // Count 0 with the capacity kept; unless `keep`, every record is torn down first.
  void DropAll(bool keep) {
    if (!keep) {
      for (int32_t i = 0; i < count_; ++i) {
        Items()[i].TearDown();
        Items()[i].~R();
      }
    }
    count_ = 0;
  }

  // Makes room for exactly `capacity` records, moving them between the inline room and the
  // heap as needed; records beyond it are dropped as they are.
  void SetCapacity(int32_t capacity) {
    if (capacity < 0) capacity = 0;
    if (capacity == capacity_) return;
    if (capacity == 0) {
      if (capacity_ > kInlineCount) ZArrayStorage::Free(ZArrayHeap::kAligned, heap_);
      heap_ = nullptr;
      capacity_ = 0;
      count_ = 0;
      return;
    }
    const int32_t kept = count_ < capacity ? count_ : capacity;
    if (capacity > kInlineCount) {
      if (capacity_ > kInlineCount) {
        heap_ = static_cast<R*>(ZArrayStorage::Reallocate(ZArrayHeap::kAligned, heap_, Bytes(capacity_), Bytes(capacity)));
      } else {
        R* block = static_cast<R*>(ZArrayStorage::Reallocate(ZArrayHeap::kAligned, nullptr, 0, Bytes(capacity)));
        std::memcpy(static_cast<void*>(block), inline_, Bytes(kept));
        heap_ = block;
      }
    } else if (capacity_ > kInlineCount) {
      std::memcpy(static_cast<void*>(inline_), heap_, Bytes(kept));
      ZArrayStorage::Free(ZArrayHeap::kAligned, heap_);
      heap_ = nullptr;
    }
    capacity_ = capacity;
    count_ = kept;
    for (int32_t i = 0; i < count_; ++i) Items()[i].Relocated();
  }

private:
  static size_t Bytes(int32_t n) { return size_t(n) * sizeof(R); }

  R* heap_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  alignas(R) unsigned char inline_[sizeof(R) * kInlineCount];
};
