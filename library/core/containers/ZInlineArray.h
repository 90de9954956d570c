// ZInlineArray.h
//
// The framework's sequence container: count and capacity over a block of elements, with
// room for N elements inside the object itself. Capacity grows one element at a time up
// to the inline count (2 for arrays without inline room) and then to the next power of
// two; a shrinking removal gives back what the count no longer needs, moving the elements
// back inline at N or fewer.
//
// Elements are moved as raw bytes and never destroyed by the array: store trivially
// relocatable types only (numbers, pointers, records, strings of the ZString family,
// other arrays), and let the owner destroy elements that need it. The storage is found
// from the capacity rather than through a pointer into the object, so an array may itself
// be moved bytewise.
//
//   ZInlineArray<float, 8, ZArrayHeap::kAligned> ring;   // 8 floats before the heap
//   ring.Append(0.5f);
//   ring.RemoveAt(0, true);                               // "Index out of range." if bad
//
// Not synchronised; an array belongs to its owner and the owner's lock. Growing may
// allocate (std::bad_alloc when the heap fails).
#pragma once

#include "library/core/containers/ZArrayStorage.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace zarray_detail {

template <class T, int N>
struct InlineStorage {
  T* Get() noexcept { return reinterpret_cast<T*>(bytes); }
  const T* Get() const noexcept { return reinterpret_cast<const T*>(bytes); }
  alignas(T) unsigned char bytes[sizeof(T) * N];
};

template <class T>
struct InlineStorage<T, 0> {
  T* Get() noexcept { return nullptr; }
  const T* Get() const noexcept { return nullptr; }
};

} // namespace zarray_detail

template <class T, int N, ZArrayHeap H = ZArrayHeap::kMalloc>
class ZInlineArray {
  static_assert(N >= 0, "inline count");
  static_assert(alignof(T) <= 16, "storage alignment");

public:
  using Element = T;
  static constexpr int32_t kInlineCount = N;
  static constexpr int32_t kThreshold = N > 0 ? N : 2;
  static constexpr ZArrayHeap kHeap = H;

  ZInlineArray() noexcept = default;
  ~ZInlineArray() { Free(); }

  ZInlineArray(ZInlineArray&& other) noexcept { TakeFrom(other); }
  ZInlineArray& operator=(ZInlineArray&& other) noexcept {
    if (this != &other) {
      Free();
      TakeFrom(other);
    }
    return *this;
  }
  ZInlineArray(const ZInlineArray& other)
    requires std::is_trivially_copyable_v<T>
  {
    Assign(other);
  }
  ZInlineArray& operator=(const ZInlineArray& other)
    requires std::is_trivially_copyable_v<T>
  {
    if (this != &other) Assign(other);
    return *this;
  }

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  bool IsEmpty() const noexcept { return count_ == 0; }
  // True when the next Append would take memory from the heap (never within the inline
  // room or the capacity held).
  bool AppendAllocates() const {
    const int32_t target = ZArrayStorage::GrowTarget(count_, capacity_, kThreshold);
    return target != capacity_ && target > N;
  }
  // True while the elements live in the inline buffer (capacity 1 to N).
  bool IsInline() const noexcept { return capacity_ >= 1 && capacity_ <= N; }

  // The first element; null exactly when the capacity is 0.
  T* Items() noexcept {
    if constexpr (N == 0) return capacity_ == 0 ? nullptr : heap_;
    else return capacity_ == 0 ? nullptr : capacity_ <= N ? inline_.Get() : heap_;
  }
  const T* Items() const noexcept {
    if constexpr (N == 0) return capacity_ == 0 ? nullptr : heap_;
    else return capacity_ == 0 ? nullptr : capacity_ <= N ? inline_.Get() : heap_;
  }
  // Unchecked element access.
  T& operator[](int32_t i) noexcept { return Items()[i]; }
  const T& operator[](int32_t i) const noexcept { return Items()[i]; }
  T* begin() noexcept { return Items(); }
  T* end() noexcept { return Items() + count_; }
  const T* begin() const noexcept { return Items(); }
  const T* end() const noexcept { return Items() + count_; }

  // Makes the storage hold exactly n elements. Elements beyond n are dropped without being
  // destroyed, and the count is lowered to n when it was above.
  void SetCapacity(int32_t n) {
    if (n < 0) n = 0;
    if (n == capacity_) return;
    if (n == 0) {
      Free();
      return;
    }
    if (n > N) {
      T* block;
      if (IsInline()) {
        block = static_cast<T*>(ZArrayStorage::Reallocate(H, nullptr, 0, Bytes(n)));
        if constexpr (N > 0) std::memcpy(static_cast<void*>(block), inline_.Get(), Bytes(capacity_));
      } else {
        block = static_cast<T*>(ZArrayStorage::Reallocate(H, heap_, Bytes(capacity_), Bytes(n)));
      }
      heap_ = block;
    } else if constexpr (N > 0) {
      if (capacity_ > N) {
        std::memcpy(static_cast<void*>(inline_.Get()), heap_, Bytes(n));
        ZArrayStorage::Free(H, heap_);
        heap_ = nullptr;
      }
    }
    capacity_ = n;
    if (count_ > n) count_ = n;
  }

  // Gives back the storage; the count becomes 0. Elements are not destroyed.
  void Free() noexcept {
    if (capacity_ > N) ZArrayStorage::Free(H, heap_);
    heap_ = nullptr;
    capacity_ = 0;
    count_ = 0;
  }

  // Frees the storage (the name used by header-only arrays).
  void Clear() noexcept { Free(); }
  // Sets the count to 0 and keeps the storage. Elements are not destroyed.
  void Forget() noexcept { count_ = 0; }

  // Grows by the growth rule and copies `value` to the end.
  T& Append(const T& value) { return *EmplaceAt(count_, value); }
  // Grows by the growth rule and constructs a new last element from `args`.
  template <class... Args>
  T& Emplace(Args&&... args) {
    return *EmplaceAt(count_, std::forward<Args>(args)...);
  }
  // Copies `value` to position `index` (0 to count); the elements behind move up by one.
  T* Insert(int32_t index, const T& value) { return EmplaceAt(index, value); }

  // Constructs an element at `index` (0 to count, else "Index out of range.").
  template <class... Args>
  T* EmplaceAt(int32_t index, Args&&... args) {
    if (index < 0 || index > count_) ZArrayStorage::ThrowIndexOutOfRange();
    // Made first: the arguments may live in this array, and a throwing constructor
    // leaves no hole.
    alignas(T) unsigned char made[sizeof(T)];
    T* element = ::new (static_cast<void*>(made)) T(std::forward<Args>(args)...);
    try {
      Grow();
    } catch (...) {
      element->~T();
      throw;
    }
    T* items = Items();
    std::memmove(static_cast<void*>(items + index + 1), items + index, Bytes(count_ - index));
    std::memcpy(static_cast<void*>(items + index), made, sizeof(T));
    ++count_;
    return items + index;
  }

  // Removes the element at `index` without destroying it; the elements behind move down.
  // A bad index throws "Index out of range." and changes nothing. With shrink set the
  // shrink rule applies afterwards.
  void RemoveAt(int32_t index, bool shrink = false) {
    ZArrayStorage::CheckIndex(index, count_);
    T* items = Items();
    std::memmove(static_cast<void*>(items + index), items + index + 1, Bytes(count_ - index - 1));
    --count_;
    if (shrink) Shrink();
  }

  // The shrink rule: capacity to the count up to the threshold, else the next power of two.
  void Shrink() { SetCapacity(ZArrayStorage::ShrinkTarget(count_, capacity_, kThreshold)); }

  // Sets the count; new elements are zero, and the capacity follows the rounded size of n
  // (grown when too small, lowered when shrinking).
  void SetCount(int32_t n)
    requires std::is_trivially_copyable_v<T>
  {
    if (n < 0) n = 0;
    int32_t target = ZArrayStorage::ShrinkTarget(n, capacity_, kThreshold);
    if (n > count_) {
      if (capacity_ < target) SetCapacity(target);
      std::memset(static_cast<void*>(Items() + count_), 0, Bytes(n - count_));
      count_ = n;
      return;
    }
    count_ = n;
    if (target != capacity_) SetCapacity(target);
  }

  // Copy of another array: same count, capacity the rounded size of that count.
  void Assign(const ZInlineArray& other)
    requires std::is_trivially_copyable_v<T>
  {
    count_ = 0;
    SetCapacity(ZArrayStorage::ShrinkTarget(other.count_, capacity_, kThreshold));
    if (other.count_ > 0) std::memcpy(static_cast<void*>(Items()), other.Items(), Bytes(other.count_));
    count_ = other.count_;
  }

private:
  // Makes room for one more element by the growth rule.
  void Grow() {
    int32_t target = ZArrayStorage::GrowTarget(count_, capacity_, kThreshold);
    if (target != capacity_) SetCapacity(target);
  }

  static size_t Bytes(int32_t n) noexcept { return size_t(n) * sizeof(T); }

  void TakeFrom(ZInlineArray& other) noexcept {
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(*this));
    other.heap_ = nullptr;
    other.capacity_ = 0;
    other.count_ = 0;
  }

  T* heap_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  [[no_unique_address]] zarray_detail::InlineStorage<T, N> inline_;
};

// Header-only array on 32-byte-aligned heap blocks (samples, scanlines, tables).
template <class T>
using ZAlignedArray = ZInlineArray<T, 0, ZArrayHeap::kAligned>;

// Pointers the array does not own.
template <class T>
using ZRawPtrArray = ZInlineArray<T*, 0, ZArrayHeap::kMalloc>;
