/*
 * Checks the conversions between a stored log2 number and what the user sees or types: periods in
 * seconds, frequency texts and normalized positions. Each test works on a fresh fixture.
 */
#include "modules/modulation/ZParameterLog2Frequency.h"

#include "library/core/string/ZValueTexts.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Fixture {
  Fixture() {
    rate.Value().SetDefault(0.0);
    rate.Init(&group, ZString("Rate"), ZString(), ZString());
  }
  ZParameterGroup group;
  // From 2^-5 = 0.03125 Hz to 2^15 = 32768 Hz, a span of 20 octaves.
  ZParameterLog2Frequency rate{-5.0, 15.0};
};

TEST(ZParameterLog2Frequency, APeriodSetsItsFrequency) {
  Fixture f;
  // 0.5 s is 2 Hz, and log2(2) = 1.
  EXPECT_TRUE(f.rate.Value().SetFromSeconds(0.5));
  EXPECT_DOUBLE_EQ(f.rate.Value().Get(), 1.0);
  // A zero or extremely short period is refused, and the number stays at 1.
  EXPECT_FALSE(f.rate.Value().SetFromSeconds(0.0));
  EXPECT_FALSE(f.rate.Value().SetFromSeconds(1e-11));
  EXPECT_DOUBLE_EQ(f.rate.Value().Get(), 1.0);
  // Beyond the range: limited.
  EXPECT_TRUE(f.rate.Value().SetFromSeconds(1000.0));
  // 1000 s is 0.001 Hz, whose log2 is about -9.97, so the lower limit -5 is stored.
  EXPECT_DOUBLE_EQ(f.rate.Value().Get(), -5.0);
}

TEST(ZParameterLog2Frequency, TextsAreFrequencies) {
  Fixture f;
  for (const char* text : {"1000 Hz", "1 kHz", "1000"}) {
    // Reset on each pass, so that every text has to bring the number to log2(1000) itself; a bare
    // "1000" counts as hertz.
    f.rate.Value().Set(0.0);
    EXPECT_TRUE(f.rate.Value().FromText(ZString(text))) << text;
    EXPECT_NEAR(f.rate.Value().Get(), std::log2(1000.0), 1e-12) << text;
  }
  // No positive frequency: nothing changes, and the text reads as position 0.
  EXPECT_FALSE(f.rate.Value().FromText(ZString("0")));
  EXPECT_FALSE(f.rate.Value().FromText(ZString("-3 Hz")));
  EXPECT_NEAR(f.rate.Value().Get(), std::log2(1000.0), 1e-12);
  EXPECT_EQ(f.rate.TextToNormalized(ZString("0")), 0.0);
  // 32 Hz is 2^5, and 5 lies halfway between -5 and 15, giving 0.5.
  EXPECT_NEAR(f.rate.TextToNormalized(ZString("32 Hz")), (5.0 + 5.0) / 20.0, 1e-12);
  // The text of a number and of a position: 2^x hertz.
  f.rate.Value().Set(1.0);
  EXPECT_EQ(f.rate.Value().ToText(), FormatFrequency(2.0));
  EXPECT_EQ(f.rate.NormalizedToText(0.3), FormatFrequency(2.0));  // -5 + 20 x 0.3
  f.rate.Value().Set(10.0);
  // 2^10 = 1024.
  EXPECT_EQ(f.rate.GetText(), FormatFrequency(1024.0));
}

} // namespace
