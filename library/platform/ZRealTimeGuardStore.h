// ZRealTimeGuardStore.h
//
// The real-time guard's record store, shared by the guard (which writes it) and
// ZRealTimeWatch (which reads it). Guard builds only; not for other users.
#pragma once

#include "library/platform/ZRealTimeGuard.h"

#ifdef SORVELIN_RT_GUARD

#include <atomic>
#include <cstdint>

namespace zrtguard {

constexpr int kRecordRing = 4096;
constexpr int kRecordFrames = 24;

// One record of the ring. `sequence` is the record's number + 1 once written, 0 while a
// writer fills it in; readers check it before and after reading. Every field is atomic so
// that a reader beside a writer is no data race.
struct StoredRecord {
  std::atomic<uint64_t> sequence{0};
  std::atomic<ZRealTimeGuard::Kind> kind{ZRealTimeGuard::Kind::kWait};
  std::atomic<ZRealTimeGuard::Scope> scope{ZRealTimeGuard::Scope::kNone};
  std::atomic<uint32_t> thread{0};
  std::atomic<uint32_t> holder{0};  // dry blocks: the busy lock's holder
  std::atomic<const char*> entry{nullptr};
  std::atomic<const char*> what{nullptr};
  std::atomic<int> frameCount{0};
  std::atomic<void*> pcs[kRecordFrames] = {};
};

extern std::atomic<int64_t> counts[ZRealTimeGuard::kKinds];
extern std::atomic<int64_t> dryBlocks[ZRealTimeGuard::kScopes];
// The number of records written so far.
extern std::atomic<uint64_t> nextRecord;
extern StoredRecord records[kRecordRing];

} // namespace zrtguard

#endif
