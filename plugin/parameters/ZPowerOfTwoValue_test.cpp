/*
 * Checks the exponent rule, the texts and the normalised positions of the power-of-two value. The
 * tests that build a value give it a small range first, because limits and positions depend on it.
 */
#include "plugin/parameters/ZPowerOfTwoValue.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(ZPowerOfTwoValue, ExponentRule) {
  struct Case {
    int64_t n;
    int32_t exponent;
  };
  // Pairs such as 7 and 8 or 15 and 16 sit on both sides of a power and show the rounding down;
  // numbers below 2 give 0.
  const Case cases[] = {{-8, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 3}, {15, 3}, {16, 4}, {1024, 10}};
  for (const Case& c : cases) EXPECT_EQ(ZPowerOfTwoValue::ExponentOf(c.n), c.exponent) << c.n;
}

TEST(ZPowerOfTwoValue, ShowsThePowerAndStoresTheExponent) {
  ZPowerOfTwoValue v;
  v.SetRange(0, 3);
  v.Set(3);
  EXPECT_EQ(v.ToText(), ZString("8"));
  EXPECT_TRUE(v.FromText(ZString("6")));
  EXPECT_EQ(v.Get(), 2);
  EXPECT_EQ(v.ToText(), ZString("4"));
  for (const char* text : {"0", "1", "-4", "x"}) {
    // Starts from 2 so that the 0 must come from the text and not from the round before.
    v.Set(2);
    v.FromText(ZString(text));
    EXPECT_EQ(v.Get(), 0) << text;
  }
  EXPECT_TRUE(v.FromText(ZString("64")));  // exponent 6, limited to 3
  EXPECT_EQ(v.Get(), 3);
}

TEST(ZPowerOfTwoValue, NormalisedTextsRoundTiesToEven) {
  ZPowerOfTwoValue v;
  v.SetRange(0, 3);
  EXPECT_EQ(v.NormalizedToText(0.5), ZString("4"));  // 1.5 rounds to 2
  EXPECT_EQ(v.NormalizedToText(1.0), ZString("8"));
  EXPECT_DOUBLE_EQ(v.TextToNormalized(ZString("8")), 1.0);
  // 5 rounds down to 4, exponent 2, which is two thirds of 0..3.
  EXPECT_DOUBLE_EQ(v.TextToNormalized(ZString("5")), 2.0 / 3.0);
  v.SetRange(0, 4);
  EXPECT_EQ(v.NormalizedToText(0.125), ZString("1"));  // 0.5 rounds to 0
  EXPECT_EQ(v.NormalizedToText(0.625), ZString("4"));  // 2.5 rounds to 2
  EXPECT_EQ(v.NormalizedToText(0.875), ZString("16"));  // 3.5 rounds to 4
}

TEST(ZPowerOfTwoValue, FormatAppliesToThePower) {
  ZPowerOfTwoValue v;
  v.SetRange(0, 3);
  v.SetFormat(ZString("{0}x"));
  v.Set(1);
  // The format receives the power 2, not the stored exponent 1.
  EXPECT_EQ(v.ToText(), ZString("2x"));
}

} // namespace
