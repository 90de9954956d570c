// ZRealTimeWatch.h
//
// What the real-time guard (ZRealTimeGuard.h) recorded since the watch began, for tests
// and test hosts: counts by kind, dry blocks by the busy lock's holder scope, and the
// records themselves with where they happened. Counts are process-wide (every marked
// thread); the guard keeps the latest 4,096 records for the descriptions.
//
//   ZRealTimeWatch watch;
//   RunBlocks();
//   EXPECT_EQ(watch.Faults(), 0) << watch.Describe();
//   EXPECT_EQ(watch.DryBlocks(ZRealTimeGuard::Scope::kNone), 0);
//
// Without SORVELIN_RT_GUARD every count is 0 (check ZRealTimeGuard::kEnabled first).
// Reading allocates; never read on the audio thread.
#pragma once

#include "library/platform/ZRealTimeGuard.h"

#include <cstdint>
#include <string>
#include <vector>

class ZRealTimeWatch {
public:
  using Kind = ZRealTimeGuard::Kind;
  using Scope = ZRealTimeGuard::Scope;

  // One record.
  struct Record {
    Kind kind;
    // Dry blocks: the busy lock's holder's scope; others: the recording thread's.
    Scope scope;
    uint32_t thread;
    // The marked call (audio records) or null.
    const char* entry;
    // The lock's name or null.
    const char* what;
    // Dry blocks: the thread that held the busy lock (0: unknown).
    uint32_t holder;
    // The innermost frames of this repository's code outside the guard, the locks and the
    // exception wrappers, innermost first: "function path:line", or without line
    // information (no sanitizer symbolizer) "function module+0xoffset" (ZSymbolizer.h).
    std::vector<std::string> frames;
    // The raw return addresses, innermost first (the guard's own frames included).
    std::vector<void*> pcs;
  };
  // A set of kinds for Records: Of(kind) | Of(other); kAllKinds.
  static constexpr uint32_t Of(Kind kind) { return 1u << uint32_t(kind); }
  static constexpr uint32_t kAllKinds = (1u << ZRealTimeGuard::kKinds) - 1;

  ZRealTimeWatch();
  // Starts again from now.
  void Reset();

  int64_t Count(Kind kind) const;
  int64_t DryBlocks(Scope holderScope) const;
  // Everything the real-time rule forbids: waits, retries, allocations, frees, off-thread
  // acquisitions and dry blocks whose busy lock's holder was in no marked set-up.
  int64_t Faults() const;
  // The records of `kinds` since the watch began (at most the latest 4,096), oldest first,
  // with up to `frames` symbolised frames each (0: none, only the raw addresses; symbols
  // are cached, so repeated places cost little).
  std::vector<Record> Records(uint32_t kinds = kAllKinds, int frames = 12) const;
  // One line per record ("wait on thread 123 in VST 3 process, lock event lock: f a.cpp:12
  // <- g b.cpp:40 ..."), at most `limit` lines and a count of the rest.
  std::string Describe(int limit = 20) const;
  // The counts in one line ("waits 0, retries 0, ... dry blocks: setup 2, state load 1").
  std::string Summary() const;

private:
  // The guard's readings when the watch began; unread in a build without the guard.
  [[maybe_unused]] int64_t counts_[ZRealTimeGuard::kKinds] = {};
  [[maybe_unused]] int64_t dry_[ZRealTimeGuard::kScopes] = {};
  [[maybe_unused]] uint64_t firstRecord_ = 0;
};
