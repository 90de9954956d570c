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
#pragma once

#include "library/core/sync/ZCriticalSection.h"

#include <atomic>

class ZModuleLock final : public ZCriticalSection {
public:
  void ChainTo(ZLockable* outer) { outer_.store(outer, std::memory_order_release); }
  bool IsChained() const { return outer_.load(std::memory_order_acquire) != nullptr; }

  bool Lock(bool wait, bool exclusive = true, bool spin = false) override {
    ZLockable* outer = outer_.load(std::memory_order_acquire);
    if (outer && !outer->Lock(wait, exclusive, spin)) return false;
    if (ZCriticalSection::Lock(wait, exclusive, spin)) return true;
    if (outer) outer->Unlock(exclusive);
    return false;
  }

  void Unlock(bool exclusive = true) override {
    // A thread that does not hold the section holds no hold of the outer lock through it.
    if (!IsHeldByCurrentThread()) return;
    ZCriticalSection::Unlock(exclusive);
    if (ZLockable* outer = outer_.load(std::memory_order_acquire)) outer->Unlock(exclusive);
  }

private:
  std::atomic<ZLockable*> outer_{nullptr};
};
