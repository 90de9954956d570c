#include "library/core/sync/ZCriticalSection.h"

#include "library/platform/ZAddressWait.h"

void ZCriticalSection::LockContended(uint32_t me) {
  // Sections are short: a holder on another processor is usually gone within a few
  // hundred cycles, cheaper to wait out than a sleep and a wake.
  for (int spins = 0; spins < 100; ++spins) {
    ZThisThread::Pause();
    uint32_t seen = state_.load(std::memory_order_relaxed);
    if (seen == 0 && state_.compare_exchange_weak(seen, me, std::memory_order_acquire, std::memory_order_relaxed)) {
      depth_ = 1;
      return;
    }
  }
  // Before sleeping, a waiter marks the word so that the holder's unlock wakes one sleeper.
  // One that takes the section after that keeps the mark, since others may still sleep: it
  // then wakes one in turn (at worst a wake for nobody).
  for (;;) {
    uint32_t seen = state_.load(std::memory_order_relaxed);
    if (seen == 0) {
      if (state_.compare_exchange_weak(seen, me | kSleepers, std::memory_order_acquire, std::memory_order_relaxed)) {
        depth_ = 1;
        return;
      }
      continue;
    }
    if (!(seen & kSleepers)) {
      if (!state_.compare_exchange_weak(seen, seen | kSleepers, std::memory_order_relaxed, std::memory_order_relaxed)) continue;
      seen |= kSleepers;
    }
    ZAddressWait::Wait(state_, seen);
  }
}

void ZCriticalSection::WakeSleeper() { ZAddressWait::WakeOne(state_); }
