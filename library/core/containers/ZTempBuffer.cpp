/*
 * Keeps returned scratch blocks on six free lists, one for each of five fixed sizes and one for
 * larger blocks, and lends them out again. A borrow takes the front block of its list or allocates
 * a new one; a large borrow searches for a block that fits and otherwise grows the largest one
 * free. Each list has its own lock, held for the whole operation, and blocks on loan are on no
 * list.
 */
#include "library/core/containers/ZTempBuffer.h"

#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZScopedLock.h"

#include <bit>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

constexpr int32_t kClassCount = 5;
constexpr int32_t kLargestSmall = 65536;
constexpr size_t kAlignment = 32;

// Doubly linked, so a block can leave from the middle. The lock guards both ends, the links and
// the count. Reserve calls ReleaseBlock while holding it, so it must let its owner enter again.
struct FreeList {
  ZTempBlock* first = nullptr;
  ZTempBlock* last = nullptr;
  int32_t count = 0;
  ZCriticalSection lock;
};

// Size classes 0 to 4, then the large list.
FreeList* Lists() {
  // Never destroyed: blocks may come back from static destructors at exit.
  static FreeList* lists = new FreeList[kClassCount + 1];
  return lists;
}

// Any negative class means the large list, stored at index 5.
FreeList& ListOf(int32_t sizeClass) { return Lists()[sizeClass < 0 ? kClassCount : sizeClass]; }

void* AllocateAligned(int32_t bytes) {
  // The allocation size must be a multiple of the alignment.
  size_t rounded = (size_t(bytes) + kAlignment - 1) & ~(kAlignment - 1);
  return std::aligned_alloc(kAlignment, rounded);
}

ZTempBlock* NewBlock(int32_t sizeClass, int32_t bytes) {
  void* data = AllocateAligned(bytes);
  if (!data) throw std::bad_alloc();
  return new ZTempBlock{nullptr, nullptr, data, sizeClass, bytes};
}

// The caller holds the list's lock, and the block must be on that list. A null link marks an end,
// where the list's own pointer is changed instead.
void Unlink(FreeList& list, ZTempBlock* block) {
  (block->previous ? block->previous->next : list.first) = block->next;
  (block->next ? block->next->previous : list.last) = block->previous;
  block->previous = block->next = nullptr;
  --list.count;
}

ZTempBlock* AcquireLarge(int32_t bytes) {
  FreeList& list = ListOf(-1);
  ZScopedLock hold(list.lock);
  if (!list.first) return NewBlock(-1, bytes);
  ZTempBlock* largest = list.first;
  for (ZTempBlock* b = list.first; b; b = b->next) {
    if (b->size >= bytes) {
      Unlink(list, b);
      return b;
    }
    if (b->size > largest->size) largest = b;
  }
  // None fits: grow the largest. Its old contents are scratch and need not move.
  void* grown = AllocateAligned(bytes);
  // Throwing before the block is unlinked or its data freed leaves the list as it was.
  if (!grown) throw std::bad_alloc();
  Unlink(list, largest);
  std::free(largest->data);
  largest->data = grown;
  largest->size = bytes;
  return largest;
}

} // namespace

int32_t ZTempBuffer::SizeClassOf(int32_t bytes) {
  if (bytes > kLargestSmall) return -1;
  // Rounding up to a power of two, then halving the exponent's distance from 7, gives steps of
  // four: 257 becomes 512 = 2^9, class 1; 1025 becomes 2^11, class 2. Tiny requests come out
  // negative and are raised to 0.
  uint32_t p = bytes <= 2 ? 2u : std::bit_ceil(uint32_t(bytes));
  int32_t c = (std::countr_zero(p) - 7) / 2;
  return c < 0 ? 0 : c;
}

ZTempBlock* ZTempBuffer::AcquireBlock(int32_t bytes) {
  int32_t sizeClass = SizeClassOf(bytes);
  if (sizeClass < 0) return AcquireLarge(bytes);
  FreeList& list = ListOf(sizeClass);
  ZScopedLock hold(list.lock);
  if (ZTempBlock* block = list.first) {
    Unlink(list, block);
    return block;
  }
  return NewBlock(sizeClass, 256 << (2 * sizeClass));
}

void ZTempBuffer::Reserve(int32_t bytes, int32_t count) {
  // A block may ask for less than the most: every class up to the request's is stocked.
  const int32_t top = SizeClassOf(bytes);
  for (int32_t sizeClass = 0; sizeClass < (top < 0 ? kClassCount : top + 1); ++sizeClass) {
    FreeList& list = ListOf(sizeClass);
    ZScopedLock hold(list.lock);
    for (int32_t have = list.count; have < count; ++have) ReleaseBlock(NewBlock(sizeClass, 256 << (2 * sizeClass)));
  }
  if (top >= 0) return;
  FreeList& list = ListOf(-1);
  ZScopedLock hold(list.lock);
  int32_t fitting = 0;
  for (ZTempBlock* b = list.first; b; b = b->next)
    if (b->size >= bytes) ++fitting;
  for (; fitting < count; ++fitting) ReleaseBlock(NewBlock(-1, bytes));
}

void ZTempBuffer::ReleaseBlock(ZTempBlock* block) {
  if (!block) return;
  FreeList& list = ListOf(block->sizeClass);
  ZScopedLock hold(list.lock);
  block->previous = nullptr;
  block->next = list.first;
  (list.first ? list.first->previous : list.last) = block;
  list.first = block;
  ++list.count;
}

int32_t ZTempBuffer::FreeCount(int32_t sizeClass) {
  FreeList& list = ListOf(sizeClass);
  ZScopedLock hold(list.lock);
  return list.count;
}

ZLockable& ZTempBuffer::ListLock(int32_t sizeClass) { return ListOf(sizeClass < kClassCount ? sizeClass : -1).lock; }

ZTempBlock* ZTempBuffer::Acquire(int32_t bytes) {
  Release();
  // Release has already cleared block_, so a throw here leaves the buffer empty and not holding a
  // returned block.
  block_ = AcquireBlock(bytes);
  return block_;
}

void ZTempBuffer::Release() {
  ReleaseBlock(block_);
  block_ = nullptr;
}

void FreeScratchBufferPools() {
  for (int32_t i = 0; i <= kClassCount; ++i) {
    FreeList& list = Lists()[i];
    ZScopedLock hold(list.lock);
    // Each list is emptied under its own lock, one after another.
    while (ZTempBlock* block = list.first) {
      list.first = block->next;
      std::free(block->data);
      delete block;
    }
    list.last = nullptr;
    list.count = 0;
  }
}
