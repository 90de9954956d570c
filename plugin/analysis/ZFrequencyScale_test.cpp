/*
 * Checks the axis at its ends and in between, its tick count and labels, and its fallback range.
 */
#include "plugin/analysis/ZFrequencyScale.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ZFrequencyScale, PositionsAndTicksOfTheAudioRange) {
  ZFrequencyScale axis(20.0, 20000.0);
  EXPECT_DOUBLE_EQ(axis.Position(20.0), 0.0);
  EXPECT_DOUBLE_EQ(axis.Position(20000.0), 1.0);
  // 1000 Hz is 50 times the minimum and the whole axis spans a factor of 1000, which gives 0.566.
  EXPECT_NEAR(axis.Position(1000.0), std::log(50.0) / std::log(1000.0), 1e-12);
  // 20..90, 100..900, 1000..9000, 10000 and 20000; labels at the powers of ten.
  ASSERT_EQ(axis.Ticks.size(), 28u);
  int32_t labelled = 0;
  for (const ZGraphScaleTick& tick : axis.Ticks) {
    EXPECT_GE(tick.Position, -1e-12);
    EXPECT_LE(tick.Position, 1.0 + 1e-12);
    if (tick.Level == 0) {
      ++labelled;
      EXPECT_FALSE(tick.Label.IsEmpty());
    }
  }
  // 10 Hz lies below the minimum, leaving 100, 1000 and 10000.
  EXPECT_EQ(labelled, 3);
}

TEST(ZFrequencyScale, ARangeThatIsNotIncreasingIsTheAudioRange) {
  // A zero minimum, a falling range and an infinite maximum.
  for (const auto& range : {std::pair{0.0, 100.0}, std::pair{500.0, 50.0}, std::pair{20.0, double(INFINITY)}}) {
    ZFrequencyScale axis(range.first, range.second);
    EXPECT_EQ(axis.GetMin(), 20.0);
    EXPECT_EQ(axis.GetMax(), 20000.0);
  }
}

} // namespace
