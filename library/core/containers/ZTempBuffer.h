// ZTempBuffer.h
//
// Scratch blocks for work areas whose size is known only at run time (FFT, filter and
// spectral code, analyzers, graph drawing). Blocks are 32-byte aligned and come from a
// process-wide pool: requests up to 65,536 bytes are rounded to 256, 1,024, 4,096, 16,384
// or 65,536 bytes, larger ones get a block of at least their size that is reused by size
// and grown rather than multiplied. A ZTempBuffer borrows a block and gives it back when
// it goes out of scope; the most recently returned block of a size is handed out first.
//
//   ZTempBuffer scratch(frames * int32_t(sizeof(float)));
//   float* work = scratch.As<float>();                 // at least the bytes asked for
//
// Any thread but the audio thread. Borrowing and giving back is a list operation under
// the size class's critical section, which every thread borrowing that class takes,
// waiting (GUI renders, shape views, pool workers' set-ups); a pool that must grow
// allocates under it and throws std::bad_alloc when the heap fails. Processing code keeps
// scratch of its own, made at set-up, instead.
#pragma once

#include <cstdint>

class ZLockable;

// One pooled block. data and size are what borrowers read; the links belong to the pool.
struct ZTempBlock {
  ZTempBlock* previous;
  ZTempBlock* next;
  void* data;         // 32-byte aligned
  int32_t sizeClass;  // 0 to 4, or -1 for a large block
  int32_t size;       // usable bytes
};

class ZTempBuffer {
public:
  ZTempBuffer() = default;
  explicit ZTempBuffer(int32_t bytes) { Acquire(bytes); }
  ~ZTempBuffer() { Release(); }
  ZTempBuffer(const ZTempBuffer&) = delete;
  ZTempBuffer& operator=(const ZTempBuffer&) = delete;

  // Gives back the block held, if any, then borrows one of at least `bytes` bytes (0 and
  // negative requests count as 1) and holds it. Never null.
  ZTempBlock* Acquire(int32_t bytes);
  // Gives back the block held; holding nothing: nothing.
  void Release();

  ZTempBlock* Block() const { return block_; }
  void* Data() const { return block_ ? block_->data : nullptr; }
  int32_t Size() const { return block_ ? block_->size : 0; }
  template <class T>
  T* As() const {
    return static_cast<T*>(Data());
  }

  // The pool itself, for owners that keep a block beyond one scope: a borrowed block goes
  // back with ReleaseBlock exactly once.
  static ZTempBlock* AcquireBlock(int32_t bytes);
  static void ReleaseBlock(ZTempBlock* block);
  // Warms the pool: afterwards `count` borrows at once of up to `bytes` each find their
  // blocks without a heap call (unless other threads hold them meanwhile).
  static void Reserve(int32_t bytes, int32_t count = 1);
  // The size class of a request: 0 to 4, or -1 above 65,536 bytes.
  static int32_t SizeClassOf(int32_t bytes);
  // Free blocks waiting in a class's list (-1: the large list).
  static int32_t FreeCount(int32_t sizeClass);
  // The lock over a class's list (-1: the large list), which every borrow and give-back of
  // that class takes, waiting. Tests hold it to show that a path never borrows.
  static ZLockable& ListLock(int32_t sizeClass);

private:
  ZTempBlock* block_ = nullptr;
};

// Frees every block waiting in the pool. Blocks still borrowed come back to the pool as
// usual. Called when the module object goes.
void FreeScratchBufferPools();
