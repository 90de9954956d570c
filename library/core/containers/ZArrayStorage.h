// ZArrayStorage.h
//
// The rules every framework array shares: where its heap block comes from, how the
// capacity grows on an append and shrinks after a removal, and the index check.
//
//   int32_t c = ZArrayStorage::GrowTarget(count, capacity, 2);   // 1, 2, 4, 8, ...
//   ZArrayStorage::CheckIndex(index, count);                      // "Index out of range."
#pragma once

#include <cstddef>
#include <cstdint>

// Heap kind of an array's storage: the C runtime heap, or 32-byte-aligned blocks for data
// that vector code reads.
enum class ZArrayHeap : uint8_t { kMalloc, kAligned };

struct ZArrayStorage {
  static constexpr size_t kAlignment = 32;

  // Resizes a block of `oldBytes` to `newBytes` keeping the smaller prefix; a null block
  // allocates. Throws std::bad_alloc when the heap cannot supply the block.
  static void* Reallocate(ZArrayHeap heap, void* block, size_t oldBytes, size_t newBytes);
  static void Free(ZArrayHeap heap, void* block) noexcept;

  // The capacity an append needs: below the threshold one more element, above it the next
  // power of two; `capacity` itself when the element still fits. Throws std::length_error
  // when the count cannot grow within 32 bits.
  static int32_t GrowTarget(int32_t count, int32_t capacity, int32_t threshold);
  // The capacity after a shrinking removal: the count itself up to the threshold, else the
  // next power of two not below it (`capacity` when that is not representable).
  static int32_t ShrinkTarget(int32_t count, int32_t capacity, int32_t threshold);

  [[noreturn]] static void ThrowIndexOutOfRange();
  static void CheckIndex(int32_t index, int32_t count) {
    if (index < 0 || index >= count) ThrowIndexOutOfRange();
  }
};
