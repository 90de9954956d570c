#include "library/core/variant/ZRecordPool.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

constexpr int32_t kHeaderRecords = 4;

} // namespace

ZRecordPool::ZRecordPool(int32_t recordBytes, int32_t chunkBytes) : chunk_(chunkBytes) {
  constexpr int32_t kWord = int32_t(sizeof(void*));
  if (recordBytes < kWord) recordBytes = kWord;
  if (recordBytes > (1 << 24)) throw std::invalid_argument("record too large");
  record_ = (recordBytes + kWord - 1) & ~(kWord - 1);
  if (int64_t(record_) * (kHeaderRecords + 1) > chunk_) throw std::invalid_argument("chunk holds no record");
}

ZRecordPool::~ZRecordPool() {
  while (chunks_) {
    void* previous = *static_cast<void**>(chunks_);
    std::free(chunks_);
    chunks_ = previous;
  }
}

int32_t ZRecordPool::RecordsPerChunk() const { return chunk_ / record_ - kHeaderRecords; }

// Functions marked hot in this file are on the path of every compact state save and load:
// the linker keeps them together with it (see CustomPluginStore.cpp).
[[gnu::hot]] void* ZRecordPool::Allocate() {
  for (;;) {
    lock_.lock();
    if (void* record = free_) {
      free_ = *static_cast<void**>(record);
      lock_.unlock();
      return record;
    }
    if (limit_ - next_ >= record_) {
      void* record = next_;
      next_ += record_;
      lock_.unlock();
      return record;
    }
    lock_.unlock();
    // A fresh chunk, allocated without holding the lock; should another thread have made
    // room meanwhile, it goes back and that room is used.
    auto* chunk = static_cast<char*>(std::malloc(size_t(chunk_)));
    if (!chunk) throw std::bad_alloc();
    lock_.lock();
    if (!free_ && limit_ - next_ < record_) {
      *reinterpret_cast<void**>(chunk) = chunks_;
      chunks_ = chunk;
      next_ = chunk + (kHeaderRecords + 1) * record_;
      limit_ = chunk + chunk_;
      lock_.unlock();
      return chunk + kHeaderRecords * record_;
    }
    lock_.unlock();
    std::free(chunk);
  }
}

[[gnu::hot]] void ZRecordPool::AllocateMany(void** out, int32_t n) {
  int32_t taken = 0;
  while (taken < n) {
    lock_.lock();
    for (; taken < n && free_; ++taken) {
      out[taken] = free_;
      free_ = *static_cast<void**>(free_);
    }
    for (; taken < n && limit_ - next_ >= record_; ++taken) {
      out[taken] = next_;
      next_ += record_;
    }
    lock_.unlock();
    // Out of room: one record the ordinary way, which adds a chunk.
    if (taken < n) {
      try {
        out[taken] = Allocate();
      } catch (...) {
        while (taken > 0) Release(out[--taken]);
        throw;
      }
      ++taken;
    }
  }
}

[[gnu::hot]] void ZRecordPool::ReleaseChain(void* first, void* last) {
  if (!first || !last) return;
  lock_.lock();
  *static_cast<void**>(last) = free_;
  free_ = first;
  lock_.unlock();
}

[[gnu::hot]] void ZRecordPool::Release(void* record) {
  if (!record) return;
  lock_.lock();
  *static_cast<void**>(record) = free_;
  free_ = record;
  lock_.unlock();
}

int32_t ZRecordPool::ChunkCount() {
  lock_.lock();
  int32_t n = 0;
  for (void* c = chunks_; c; c = *static_cast<void**>(c)) ++n;
  lock_.unlock();
  return n;
}
