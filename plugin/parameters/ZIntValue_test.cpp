/*
 * Pins the arithmetic of the 32-bit integer value with worked numbers: steps derived from the
 * range, damped and accelerated increments, texts and positions, and saving and loading. Most
 * cases set a range first, since the steps and limits follow from it.
 */
#include "plugin/parameters/ZIntValue.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <gtest/gtest.h>

namespace {

ZString Text(const char* s) { return ZString(s); }

TEST(ZIntValue, FreshValueAndRangeSteps) {
  ZIntValue v;
  EXPECT_EQ(v.GetMin(), 0);
  EXPECT_EQ(v.GetMax(), 1);
  EXPECT_EQ(v.GetStep(), 1);
  EXPECT_EQ(v.GetMaxStep(), 10);
  EXPECT_TRUE(v.GetStorage().IsChanged());
  EXPECT_TRUE(v.IsDiscrete());

  struct Case {
    int32_t min, max, step, maxStep;
  };
  // The step is the span times 0.00025, truncated, and at least 1: 100000 gives 25, 7000 gives
  // 1.75 and so 1, 8000 gives 2, and an empty range gives 1.
  const Case cases[] = {{0, 100000, 25, 250}, {0, 7000, 1, 10}, {0, 8000, 2, 20}, {-5, -5, 1, 10}};
  for (const Case& c : cases) {
    v.SetRange(c.min, c.max);
    EXPECT_EQ(v.GetStep(), c.step) << c.max;
    EXPECT_EQ(v.GetMaxStep(), c.maxStep) << c.max;
  }
}

TEST(ZIntValue, KeyStepsAreDamped) {
  struct Case {
    int32_t count, moved;
  };
  // The count is divided by 4 without remainder, and a nonzero count moves at least one step: 7
  // moves 1, 8 and 11 move 2, 12 moves 3.
  const Case cases[] = {{-9, -2}, {5, 1}, {1, 1}, {7, 1}, {8, 2}, {11, 2}, {12, 3}, {-16, -4}, {0, 0}};
  for (const Case& c : cases) {
    ZIntValue v;
    v.SetRange(-100, 100);
    v.Set(0);
    EXPECT_EQ(v.IncrementSteps(c.count), c.moved != 0) << c.count;
    EXPECT_EQ(v.Get(), c.moved) << c.count;
  }
}

TEST(ZIntValue, IncrementShiftsTheStepUpToTheMaximum) {
  ZIntValue v;
  v.SetRange(0, 100000);  // step 25, maximum 250
  EXPECT_TRUE(v.Increment(1, 2));
  // The step 25 doubled twice is 100, still under the maximum of 250.
  EXPECT_EQ(v.Get(), 100);
  EXPECT_TRUE(v.Increment(2, 31));  // 25 << 31 capped at 250
  EXPECT_EQ(v.Get(), 600);
  EXPECT_FALSE(v.Increment(0, 3));
  v.Set(99990);
  // 99990 + 25 passes the end and is limited to 100000, which still counts as a change.
  EXPECT_TRUE(v.Increment(1, 0));
  EXPECT_EQ(v.Get(), 100000);
}

TEST(ZIntValue, TextsAndPositions) {
  ZIntValue v;
  v.SetRange(0, 10);
  EXPECT_TRUE(v.SetNormalized(0.45));  // trunc(4.5 + 0.5)
  EXPECT_EQ(v.Get(), 5);
  EXPECT_EQ(v.ToText(), Text("5"));
  EXPECT_EQ(v.NormalizedToText(1.0), Text("10"));
  EXPECT_EQ(v.GetItemCount(), 11);
  // -3 lies below the range, and the position is limited to 0.
  EXPECT_EQ(v.TextToNormalized(Text("-3")), 0.0);
  EXPECT_EQ(v.TextToNormalized(Text("4 voices")), 0.4);

  v.SetFormat(Text("{0} voices"));
  EXPECT_EQ(v.ToText(), Text("5 voices"));
  EXPECT_TRUE(v.FromText(Text("7 voices")));
  EXPECT_EQ(v.Get(), 7);
}

TEST(ZIntValue, StorageTextReadsDigitsAndClamps) {
  ZIntValue v;
  v.SetRange(-10, 10);
  struct Case {
    const char* text;
    int32_t number;
  };
  // Trailing letters are ignored, a text without digits reads as 0, and 99 is limited to 10. The
  // last text is beyond 32 bits and keeps only its low 32 bits, which are -1.
  const Case cases[] = {{"7", 7}, {"-3x", -3}, {"abc", 0}, {"99", 10}, {"-4294967297", -1}};
  for (const Case& c : cases) {
    v.SetText(Text(c.text));
    EXPECT_EQ(v.Get(), c.number) << c.text;
  }
}

TEST(ZIntValue, StoreRoundTrip) {
  ZIntValue v;
  v.SetRange(0, 100);
  v.SetDefault(10);
  v.Set(10);
  ZXMLNode node("Settings");
  v.Store({ZXMLStoreContext::kSave, &node});
  // A value equal to its default writes no attribute.
  EXPECT_EQ(node.GetAttributeCount(), 0);
  v.Set(42);
  v.Store({ZXMLStoreContext::kSave, &node});
  // Moving away from 42 first makes sure the final check sees the loaded number.
  v.Set(0);
  v.Store({0, &node});
  EXPECT_EQ(v.Get(), 42);
}

} // namespace
