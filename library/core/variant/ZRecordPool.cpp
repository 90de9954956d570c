#include "library/core/variant/ZRecordPool.h"

#include "library/core/sync/ZScopedLock.h"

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

void* ZRecordPool::Allocate() {
  ZScopedLock hold(lock_);
  if (free_) {
    void* record = free_;
    free_ = *static_cast<void**>(record);
    return record;
  }
  if (limit_ - next_ < record_) {
    auto* chunk = static_cast<char*>(std::malloc(size_t(chunk_)));
    if (!chunk) throw std::bad_alloc();
    *reinterpret_cast<void**>(chunk) = chunks_;
    chunks_ = chunk;
    next_ = chunk + kHeaderRecords * record_;
    limit_ = chunk + chunk_;
  }
  void* record = next_;
  next_ += record_;
  return record;
}

void ZRecordPool::Release(void* record) {
  if (!record) return;
  ZScopedLock hold(lock_);
  *static_cast<void**>(record) = free_;
  free_ = record;
}

int32_t ZRecordPool::ChunkCount() {
  ZScopedLock hold(lock_);
  int32_t n = 0;
  for (void* c = chunks_; c; c = *static_cast<void**>(c)) ++n;
  return n;
}
