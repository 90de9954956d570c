// ZModuleLock.h
//
// A plug-in's processing or parameter lock: a critical section that, once chained to its
// host's lock of the same kind, takes the host's lock first and gives it back last. Every
// holder of a chained module's lock then holds its host's lock too (and so, up the tree,
// the root's), so nothing that writes a hosted module's block state under the module's
// locks can run while the host's block holds its own: a module whose block runs inside
// its host's locked block needs no lock round of its own.
//
//   ZModuleLock& processing = ...;          // the module's
//   processing.ChainTo(&host.ProcessingLock());   // before the module's first block
//   ZScopedLock hold(processing);           // now holds the host's lock, then the module's
//
// Chaining happens once, while the module is attached; any thread may lock afterwards.
// The top of a tree of chained locks chains its parameter lock to its own processing lock
// (ZAudioPluginBase::GateParameterLock), so every lock of the tree takes that one first.
#pragma once

#include "library/core/sync/ZCriticalSection.h"

#include <atomic>

class ZModuleLock final : public ZCriticalSection {
public:
  void ChainTo(ZLockable* outer) { outer_.store(outer, std::memory_order_release); }
  bool IsChained() const { return outer_.load(std::memory_order_acquire) != nullptr; }

  bool Lock(bool wait, bool exclusive = true, bool spin = false) override {
#ifdef SORVELIN_RT_GUARD
    const bool had = IsHeldByCurrentThread();
    const bool held = LockChain(wait, exclusive, spin);
    if (held && !had) {
      if (const char* name = watchName_.load(std::memory_order_acquire))
        ZRealTimeGuard::NoteRootAcquired(this, name, watchBlock_.load(std::memory_order_relaxed)->load(std::memory_order_relaxed));
    }
    return held;
#else
    return LockChain(wait, exclusive, spin);
#endif
  }

  void Unlock(bool exclusive = true) override {
    ZLockable* outer = outer_.load(std::memory_order_acquire);
    if (!outer) {
      ZCriticalSection::Unlock(exclusive);
      return;
    }
    // A thread that does not hold the section holds no hold of the outer lock through it.
    if (!IsHeldByCurrentThread()) return;
    Release();
    outer->Unlock(exclusive);
  }

#ifdef SORVELIN_RT_GUARD
  // The real-time guard records this lock's acquisitions off the audio thread while blocks
  // run (the root's processing and parameter locks; `lastBlock`: the root's latest block
  // start, INT64_MIN before the first). Null stops it.
  void WatchAcquisitions(const char* name, const std::atomic<int64_t>* lastBlock) {
    if (lastBlock) watchBlock_.store(lastBlock, std::memory_order_relaxed);
    watchName_.store(lastBlock ? name : nullptr, std::memory_order_release);
  }
  uint32_t GuardHolder() const override {
    ZLockable* outer = outer_.load(std::memory_order_acquire);
    return outer ? outer->GuardHolder() : ZCriticalSection::GuardHolder();
  }
#endif

private:
  bool LockChain(bool wait, bool exclusive, bool spin) {
    ZLockable* outer = outer_.load(std::memory_order_acquire);
    if (!outer) return ZCriticalSection::Lock(wait, exclusive, spin);
    // A waiting call waits for the outer lock alone (the guard sees it there): a thread
    // that holds the root already waits for nothing.
    if (!outer->Lock(wait, exclusive, spin)) return false;
    // Taken only under the outer lock, which already orders its holders: the section
    // keeps the holds' count and is not announced to ThreadSanitizer, whose lock-order
    // graph would otherwise show orders among sections that the outer lock serialises.
    if (Take(wait)) return true;
    outer->Unlock(exclusive);
    return false;
  }

  std::atomic<ZLockable*> outer_{nullptr};
#ifdef SORVELIN_RT_GUARD
  std::atomic<const char*> watchName_{nullptr};
  std::atomic<const std::atomic<int64_t>*> watchBlock_{nullptr};
#endif
};
