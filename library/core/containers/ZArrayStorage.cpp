/*
 * Resizes the heap blocks behind the arrays and works out the capacities for growing and
 * shrinking. A resize that fails throws before the old block is released, so the caller's array
 * still holds its elements. Blocks of both heap kinds are released with std::free.
 */
#include "library/core/containers/ZArrayStorage.h"

#include "library/core/string/ZException.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

void* ZArrayStorage::Reallocate(ZArrayHeap heap, void* block, size_t oldBytes, size_t newBytes) {
  if (newBytes == 0) {
    Free(heap, block);
    return nullptr;
  }
  if (heap == ZArrayHeap::kMalloc) {
    void* grown = std::realloc(block, newBytes);
    if (!grown) throw std::bad_alloc();
    return grown;
  }
  // The C runtime has no aligned reallocation: move into a new block.
  size_t rounded = (newBytes + kAlignment - 1) & ~(kAlignment - 1);
  // The size passed is a multiple of the alignment: 40 bytes are requested as 64.
  void* grown = std::aligned_alloc(kAlignment, rounded);
  if (!grown) throw std::bad_alloc();
  if (block) {
    std::memcpy(grown, block, oldBytes < newBytes ? oldBytes : newBytes);
    std::free(block);
  }
  return grown;
}

void ZArrayStorage::Free(ZArrayHeap, void* block) noexcept { std::free(block); }

int32_t ZArrayStorage::GrowTarget(int32_t count, int32_t capacity, int32_t threshold) {
  uint32_t c = uint32_t(count);
  if (count >= threshold) {
    // Filling every bit below the highest gives a power of two less one: count 5 becomes 7, so the
    // capacity is 8.
    c |= c >> 1;
    c |= c >> 2;
    c |= c >> 4;
    c |= c >> 8;
    c |= c >> 16;
  }
  if (c < uint32_t(capacity)) return capacity;
  if (c >= uint32_t(INT32_MAX)) throw std::length_error("array too long");
  return int32_t(c + 1);
}

int32_t ZArrayStorage::ShrinkTarget(int32_t count, int32_t capacity, int32_t threshold) {
  if (count <= threshold) return count < 0 ? 0 : count;
  // The next power of two, 1 << 31, does not fit in int32_t.
  if (count > (1 << 30)) return capacity;
  int32_t target = 1;
  while (target < count) target <<= 1;
  return target;
}

void ZArrayStorage::ThrowIndexOutOfRange() { throw ZException("Index out of range."); }
