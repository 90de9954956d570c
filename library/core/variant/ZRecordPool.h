// ZRecordPool.h
//
// A fixed-record pool: records of one size carved from large chunks and recycled through
// a free list, so that building big trees of small records does no per-record heap
// allocation. Released records are handed out again last-in first-out before any fresh
// slot; chunks are kept until the pool goes. Records are not initialised: the caller
// constructs what it takes and destroys it before releasing.
//
//   ZRecordPool pool(sizeof(ZNode), 65536);
//   ZNode* node = new (pool.Allocate()) ZNode;
//   node->~ZNode();
//   pool.Release(node);
//
// ZSharedRecordPool<Record, ChunkBytes> is the process-wide pool of one record type
// (ZBufferPool for buffer descriptors); it exists from first use to process end.
//
// Any thread: every call holds the pool's own spin lock for a few pointer moves (a
// waiter spins briefly, then yields). Allocate may allocate a chunk (std::bad_alloc when
// the heap fails); that happens outside the lock.
#pragma once

#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZSpinLock.h"

#include <cstddef>
#include <cstdint>

class ZRecordPool {
public:
  // Record slots are `recordBytes` rounded up to pointer alignment; the first four slots
  // of every chunk are its header. Throws std::invalid_argument when no record fits.
  ZRecordPool(int32_t recordBytes, int32_t chunkBytes);
  // Gives the chunks back (the process-wide pools are never destroyed).
  ~ZRecordPool();
  ZRecordPool(const ZRecordPool&) = delete;
  ZRecordPool& operator=(const ZRecordPool&) = delete;

  void* Allocate();
  // Fills out[0..n) with the records n calls of Allocate would give, in that order, taking
  // the lock once for as many as it can.
  void AllocateMany(void** out, int32_t n);
  // Puts a record taken from this pool back on the free list.
  void Release(void* record);
  // Puts back records chained through their first words, first to last, with one hold of
  // the lock: the same as releasing them one by one from last to first, so `first` is
  // handed out next.
  void ReleaseChain(void* first, void* last);

  int32_t RecordBytes() const { return record_; }
  int32_t RecordsPerChunk() const;
  int32_t ChunkCount();

private:
  ZSpinLock lock_;
  void* chunks_ = nullptr;    // newest chunk; its first word links to the previous one
  char* next_ = nullptr;      // next unused record in the newest chunk
  char* limit_ = nullptr;     // end of the newest chunk
  void* free_ = nullptr;      // released records; a record's first word links to the next
  int32_t record_;
  int32_t chunk_;
};

template <class Record, int32_t kChunkBytes>
class ZSharedRecordPool {
  static_assert(alignof(Record) <= alignof(std::max_align_t), "chunk alignment");

public:
  // Uninitialised storage for one record.
  static Record* Allocate() { return static_cast<Record*>(Pool().Allocate()); }
  static void Release(Record* record) { Pool().Release(record); }
  static void AllocateMany(void** out, int32_t n) { Pool().AllocateMany(out, n); }
  static void ReleaseChain(void* first, void* last) { Pool().ReleaseChain(first, last); }
  static ZRecordPool& Pool() {
    // Never destroyed, so records may be released during static destruction.
    static ZRecordPool* pool = new ZRecordPool(int32_t(sizeof(Record)), kChunkBytes);
    return *pool;
  }
};
