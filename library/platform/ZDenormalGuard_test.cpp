#include "library/platform/ZDenormalGuard.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

float Halve(float x) {
  volatile float v = x;
  return v * 0.5f;
}

TEST(ZDenormalGuard, FlushesInsideAndRestoresOnExit) {
  const uint32_t flags = ZDenormalGuard::kFlushToZero | ZDenormalGuard::kDenormalsAreZero;
  const uint32_t before = ZDenormalGuard::Current();
  ASSERT_EQ(before & flags, 0u) << "test thread starts without flushing";
  EXPECT_NE(Halve(FLT_MIN), 0.0f);
  {
    ZDenormalGuard guard;
    EXPECT_EQ(ZDenormalGuard::Current() & flags, flags);
    EXPECT_EQ(Halve(FLT_MIN), 0.0f);
  }
  // Control bits come back as they were; status bits may have been raised meanwhile.
  const uint32_t kControl = 0xFFC0;
  EXPECT_EQ(ZDenormalGuard::Current() & kControl, before & kControl);
  EXPECT_NE(Halve(FLT_MIN), 0.0f);
}

} // namespace
