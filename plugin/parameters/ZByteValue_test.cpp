/*
 * Checks how texts switch the value, what steps and positions a range yields, how the default test
 * works and how XML attributes load. The tests build their own values, so no state passes between
 * them.
 */
#include "plugin/parameters/ZByteValue.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

namespace {

TEST(ZByteValue, SwitchTexts) {
  struct Case {
    const char* text;
    int8_t value;
  };
  const Case cases[] = {{"0", 0}, {"00", 0}, {"", 0}, {"0.9", 0}, {"1", 1}, {"yes", 1}, {"-1", 1}, {"7", 1}};
  for (const Case& c : cases) {
    ZByteValue v;
    // Starting from the opposite number makes a SetText that does nothing fail the check.
    v.Set(c.value ? 0 : 1);
    v.SetText(ZString(c.text));
    EXPECT_EQ(v.Get(), c.value) << c.text;
    ZByteValue w;
    // FromText reports whether the number changed, so true is expected only because it starts from
    // the opposite.
    w.Set(c.value ? 0 : 1);
    EXPECT_TRUE(w.FromText(ZString(c.text))) << c.text;
    EXPECT_EQ(w.Get(), c.value) << c.text;
  }
}

TEST(ZByteValue, RangeGivesStepsAndStepCount) {
  ZByteValue v;
  v.SetRange(0, 1);
  EXPECT_EQ(v.GetStep(), 1);
  EXPECT_EQ(v.GetMaxStep(), 10);
  EXPECT_EQ(v.GetItemCount(), 2);
  // The count includes both ends, 100 + 100 + 1 = 201; the step 200 * 0.00025 = 0.05 truncates to
  // 0 and is raised to 1.
  v.SetRange(-100, 100);
  EXPECT_EQ(v.GetItemCount(), 201);
  EXPECT_EQ(v.GetStep(), 1);
}

TEST(ZByteValue, NormalisedPositionsRoundHalfUp) {
  ZByteValue v;
  v.SetRange(0, 1);
  // floor(0.49 + 0.5) is 0, the number already held, so nothing changes; 0.5 reaches floor(1.0) =
  // 1.
  EXPECT_FALSE(v.SetNormalized(0.49));
  EXPECT_EQ(v.Get(), 0);
  EXPECT_TRUE(v.SetNormalized(0.5));
  EXPECT_EQ(v.Get(), 1);
  EXPECT_EQ(v.GetNormalized(), 1.0);
  EXPECT_EQ(v.NormalizedToText(0.2), ZString("0"));
  // Without a format, any text not starting with "0" reads as 1, here the top of the range.
  EXPECT_EQ(v.TextToNormalized(ZString("on")), 1.0);

  v.SetRange(-4, 4);
  v.SetNormalized(0.0);
  EXPECT_EQ(v.Get(), -4);
  EXPECT_EQ(v.GetNormalized(), 0.0);
  v.SetNormalized(1.0);
  EXPECT_EQ(v.Get(), 4);
}

TEST(ZByteValue, DefaultTestComparesOnOffOnly) {
  ZByteValue v;
  v.SetRange(0, 5);
  v.SetDefault(3);
  // 5 differs from the default 3, but both are non-zero, which is what counts as equal here.
  v.Set(5);
  EXPECT_TRUE(v.IsDefault());
  EXPECT_TRUE(v.IsOnByDefault());
  v.Set(0);
  EXPECT_FALSE(v.IsDefault());
  EXPECT_TRUE(v.ResetToDefault());
  EXPECT_EQ(v.Get(), 3);
  EXPECT_FALSE(v.ResetToDefault());
}

TEST(ZByteValue, StepsAndWheelClamp) {
  ZByteValue v;
  v.SetRange(0, 100);
  EXPECT_TRUE(v.Increment(3, 0));
  EXPECT_EQ(v.Get(), 3);
  EXPECT_TRUE(v.IncrementSteps(9));  // 9 / 4 = 2 steps
  EXPECT_EQ(v.Get(), 5);
  EXPECT_TRUE(v.IncrementSteps(-1));
  EXPECT_EQ(v.Get(), 4);
  // Shift 3 turns step 1 into 8, below the maximum step 10. The move of -800 saturates at -128 and
  // is then limited to 0.
  EXPECT_TRUE(v.Increment(-100, 3));
  EXPECT_EQ(v.Get(), 0);
  EXPECT_FALSE(v.Increment(-1, 0));
}

TEST(ZByteValue, AttributesAndFormat) {
  ZXMLNode node("value");
  node.SetAttribute("min", ZVariant::FromString(ZString("0")));
  node.SetAttribute("max", ZVariant::FromString(ZString("3")));
  node.SetAttribute("value", ZVariant::FromString(ZString("2")));
  node.SetAttribute("format", ZVariant::FromString(ZString("Slot {0}")));
  ZByteValue v;
  v.LoadAttributes(node);
  EXPECT_EQ(v.Get(), 2);
  EXPECT_EQ(v.GetDefault(), 2);
  EXPECT_EQ(v.ToText(), ZString("Slot 2"));
  EXPECT_TRUE(v.FromText(ZString("Slot 3")));
  EXPECT_EQ(v.Get(), 3);
  v.FromText(ZString("Slot 9"));
  EXPECT_EQ(v.Get(), 3);  // limited to the range
}

} // namespace
