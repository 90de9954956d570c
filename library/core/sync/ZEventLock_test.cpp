/*
 * Probes from a second thread whether the event section is taken while a guard stands, with the
 * running flag off, on, and flipped inside the guard's scope; the flag is process-wide, so both
 * tests end by clearing it.
 */
#include "library/core/sync/ZEventLock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The section is re-entrant, so the thread holding it could enter it again; a fresh thread gives
// the true answer.
bool SectionFreeForOtherThreads() {
  bool took = false;
  std::thread([&] {
    took = ZEventLock::Section().Lock(false);
    if (took) ZEventLock::Section().Unlock();
  }).join();
  return took;
}

TEST(ZEventLockThreads, EntersTheSectionOnlyWhileTheFrameworkRuns) {
  ZEventLock::SetFrameworkRunning(false);
  {
    ZEventLock guard;
    EXPECT_TRUE(SectionFreeForOtherThreads());
  }
  ZEventLock::SetFrameworkRunning(true);
  {
    ZEventLock guard;
    EXPECT_FALSE(SectionFreeForOtherThreads());
  }
  EXPECT_TRUE(SectionFreeForOtherThreads());
  ZEventLock::SetFrameworkRunning(false);
}

TEST(ZEventLockThreads, GuardLeavesWhatItEnteredWhenTheFlagChangesMeanwhile) {
  ZEventLock::SetFrameworkRunning(true);
  {
    ZEventLock guard;
    ZEventLock::SetFrameworkRunning(false);  // shut-down while an event is handled
  }
  EXPECT_TRUE(SectionFreeForOtherThreads());
  {
    ZEventLock guard;
    ZEventLock::SetFrameworkRunning(true);  // start-up meanwhile: nothing to leave
  }
  EXPECT_TRUE(SectionFreeForOtherThreads());
  ZEventLock::SetFrameworkRunning(false);
}

} // namespace
