/*
 * Typed tests that run one set of checks against the 16, 32 and 64 bit integer values, then a
 * plain test for what differs by width. Each case sets a range or format first and drives the
 * value through texts, steps or positions, because the range decides both the limits and the step
 * size.
 */
#include "plugin/parameters/ZIntegerValue.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/xml/ZXMLNode.h"
#include "plugin/parameters/ZInt16Value.h"
#include "plugin/parameters/ZInt64Value.h"
#include "plugin/parameters/ZIntValue.h"

#include <gtest/gtest.h>

namespace {

template <class V>
class ZIntegerValueTest : public ::testing::Test {};

using Widths = ::testing::Types<ZInt16Value, ZIntValue, ZInt64Value>;
TYPED_TEST_SUITE(ZIntegerValueTest, Widths);

// The range 10..5 is loaded as it stands. Whatever is written afterwards, above, below or between
// the two ends, has to land on the minimum 10.
TYPED_TEST(ZIntegerValueTest, AnInvertedRangeClampsToItsMinimum) {
  TypeParam v;
  ZXMLNode node("value");
  node.SetAttribute("min", ZVariant::FromString("10"));
  node.SetAttribute("max", ZVariant::FromString("5"));
  v.LoadAttributes(node);
  EXPECT_EQ(v.Get(), 10);
  v.SetText(ZString("7"));
  EXPECT_EQ(v.Get(), 10);
  v.Increment(-3, 0);
  EXPECT_EQ(v.Get(), 10);
  v.SetNormalized(1.0);
  EXPECT_EQ(v.Get(), 10);
}

TYPED_TEST(ZIntegerValueTest, WheelStepsAreDampedAndCountsCoverTheRange) {
  struct Case {
    int32_t count, moved;
  } cases[] = {{3, 1}, {8, 2}, {-9, -2}, {0, 0}};
  // The range -100..100 gives 200 * 0.00025 = 0.05, so the step is 1 and the number equals the
  // damped count: 8 / 4 = 2, while 3 / 4 = 0 is raised to 1.
  for (const Case& c : cases) {
    TypeParam v;
    v.SetRange(-100, 100);
    v.IncrementSteps(c.count);
    EXPECT_EQ(v.Get(), c.moved) << c.count;
  }
  TypeParam unit;
  EXPECT_EQ(unit.GetItemCount(), 2);
  unit.SetItem(1);
  EXPECT_EQ(unit.Get(), 1);
  TypeParam flat;
  flat.SetRange(3, 3);
  EXPECT_EQ(flat.GetNormalized(), 0.0);
}

TYPED_TEST(ZIntegerValueTest, TextsAndFormats) {
  TypeParam v;
  v.SetRange(-1000, 1000);
  v.SetText(ZString("-12ab"));
  EXPECT_EQ(v.Get(), -12);
  v.SetText(ZString("ab"));
  EXPECT_EQ(v.Get(), 0);
  v.SetFormat(ZString("{0} bpm"));
  v.Set(120);
  EXPECT_EQ(v.ToText(), ZString("120 bpm"));
  EXPECT_EQ(v.GetText(), ZString("120"));
  EXPECT_TRUE(v.FromText(ZString("90 bpm")));
  EXPECT_EQ(v.Get(), 90);
  // Unlike SetText, which turned "ab" into 0, FromText refuses a text without a number and leaves
  // 90 in place.
  EXPECT_FALSE(v.FromText(ZString("fast")));
  EXPECT_EQ(v.Get(), 90);
}

TEST(ZIntegerValueWidths, EachWidthHoldsItsOwnRange) {
  ZInt64Value wide;
  wide.SetRange(0, int64_t(1) << 40);
  wide.SetText(ZString("34359738368"));
  EXPECT_EQ(wide.Get(), int64_t(1) << 35);
  EXPECT_EQ(wide.ToText(), ZString("34359738368"));
  // 2^40 * 0.00025 is 274877906.944, truncated to 274877906.
  EXPECT_EQ(wide.GetStep(), int64_t((double(int64_t(1) << 40)) * 0.00025));
  ZInt16Value narrow;
  narrow.SetRange(-32768, 32767);
  narrow.SetText(ZString("100000")); // the largest number, not a wrapped one
  EXPECT_EQ(narrow.Get(), 32767);
  narrow.SetText(ZString("-99999"));
  EXPECT_EQ(narrow.Get(), -32768);
  narrow.Increment(2000000000, 30);
  EXPECT_EQ(narrow.Get(), 32767);
  EXPECT_EQ(narrow.GetTypeTag(), ZIntValue().GetTypeTag());
  EXPECT_EQ(wide.GetTypeTag(), &ZIntValue::kTypeTag);
}

} // namespace
