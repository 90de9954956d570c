/*
 * Checks the system clock's direction and that nested fake clocks each give way to the one before.
 */
#include "library/platform/ZClock.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(ZClock, SystemClockIsMonotonic) {
  int64_t a = ZClock::Now();
  int64_t b = ZClock::Now();
  EXPECT_GE(b, a);
  EXPECT_GT(a, 0);
}

TEST(ZClock, InstalledClockReplacesSystemAndRestores) {
  {
    ZFakeClock fake(1000);
    EXPECT_EQ(ZClock::Now(), 1000);
    fake.Advance(250);
    EXPECT_EQ(ZClock::Now(), 1250);
    {
      ZFakeClock inner(7);
      EXPECT_EQ(ZClock::Now(), 7);
    }
    EXPECT_EQ(ZClock::Now(), 1250);
  }
  // Null comes back only if the system clock was current, so both fakes have uninstalled
  // themselves.
  EXPECT_EQ(ZClock::Install(nullptr), nullptr);
}

} // namespace
