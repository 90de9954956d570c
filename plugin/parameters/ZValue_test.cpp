/*
 * Pins down how a ranged value maps between its number, a position in 0..1, texts and XML
 * attributes. Numbers that come in by construction, text or attributes are clamped to the range,
 * and the bool of the setters tells whether the number changed, not whether the input was
 * understood. The range -24..24, 48 wide, recurs so that expected numbers can be worked out by
 * hand. Each test builds its own values, but the calls within a test often build on the number
 * left by the one before.
 */
#include "plugin/parameters/ZValue.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

ZString Text(const char* s) { return ZString(s); }

// The step is the width / 4000 and the maximum ten steps: 48 / 4000 = 0.012 and 0.12. A width that
// is not positive gives 1 and 10 instead.
TEST(ZValue, StepsFollowTheRange) {
  struct Case {
    double min, max, step, maxStep;
  };
  const Case cases[] = {
      {-24.0, 24.0, 0.012, 0.12},
      {0.0, 1.0, 0.00025, 0.0025},
      {5.0, 5.0, 1.0, 10.0},   // zero width
      {2.0, -2.0, 1.0, 10.0},  // reversed: not positive
  };
  for (const Case& c : cases) {
    ZValue v(ZValueStorage(0.0), c.min, c.max);
    EXPECT_DOUBLE_EQ(v.GetStep(), c.step) << c.min << ".." << c.max;
    EXPECT_DOUBLE_EQ(v.GetMaxStep(), c.maxStep) << c.min << ".." << c.max;
  }
}

TEST(ZValue, IncrementAcceleratesUpToTheMaximumStep) {
  ZValue v(ZValueStorage(0.0), -24.0, 24.0);
  // The second argument doubles the step that many times: 0.012 * 2^3 = 0.096.
  EXPECT_TRUE(v.Increment(1, 3));
  EXPECT_DOUBLE_EQ(v.Get(), 0.096);
  EXPECT_TRUE(v.Increment(1, 4));  // 0.192 capped at 0.12
  EXPECT_DOUBLE_EQ(v.Get(), 0.216);
  // The cap applies to one step, before the count multiplies it: 0.096 is under 0.12, and two of
  // them make 0.192.
  EXPECT_TRUE(v.Increment(-2, 35));  // shift taken modulo 32: 3
  EXPECT_DOUBLE_EQ(v.Get(), 0.216 - 0.192);
  // Plain steps without acceleration: 10 * 0.012 = 0.12.
  EXPECT_TRUE(v.IncrementSteps(10));
  EXPECT_DOUBLE_EQ(v.Get(), 0.024 + 0.12);

  v.Set(24.0);
  EXPECT_FALSE(v.Increment(1, 0));  // held at the top: no change
  EXPECT_EQ(v.Get(), 24.0);
}

TEST(ZValue, ZeroWidthRangeNormalisesToZero) {
  ZValue v(ZValueStorage(5.0), 5.0, 5.0);
  EXPECT_EQ(v.GetNormalized(), 0.0);
  EXPECT_EQ(v.ValueToNormalized(7.0), 0.0);
  EXPECT_EQ(v.TextToNormalized(Text("+1.00 dB")), 0.0);
  // Every position maps to 5.0 here, so the number cannot change.
  EXPECT_FALSE(v.SetNormalized(0.7));
  EXPECT_EQ(v.Get(), 5.0);
}

TEST(ZValue, ConstructionClampsButKeepsTheUnclampedDefault) {
  ZValue v(ZValueStorage(30.0, false), -24.0, 24.0);
  EXPECT_EQ(v.Get(), 24.0);
  // Clamping 30 to 24 counts as a change, though the storage was made with the flag off; 3.0 below
  // needs no clamping and leaves it off.
  EXPECT_TRUE(v.GetStorage().IsChanged());
  EXPECT_EQ(v.GetDefault(), 30.0);

  ZValue inside(ZValueStorage(3.0, false), -24.0, 24.0);
  EXPECT_FALSE(inside.GetStorage().IsChanged());
}

TEST(ZValue, BindsToAnOutsideNumber) {
  double field = 0.25;
  ZValue v(ZValueStorage::Bind(&field), 0.0, 1.0);
  v.Set(0.75);
  EXPECT_EQ(field, 0.75);
  field = 0.5;
  EXPECT_EQ(v.Get(), 0.5);
}

TEST(ZValue, DescriptionAttributes) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> attributes;
    double number, defaultNumber, step, maxStep;
    bool changed;
  };
  // Attributes left out keep what the value was built with: number 0, range -24..24. Steps follow
  // the loaded range, so max 2 gives 26 / 4000 = 0.0065. An inc of 0.5 exceeds the derived maximum
  // 0.12 and lifts it to 0.5. The flag is on in the rows where number and default differ.
  const Case cases[] = {
      {"value alone sets the default", {{"value", "3"}}, 3.0, 3.0, 0.012, 0.12, false},
      {"value wins over default", {{"default", "5"}, {"value", "3"}}, 3.0, 5.0, 0.012, 0.12, true},
      {"value outside the range", {{"max", "2"}, {"value", "3"}}, 2.0, 3.0, 0.0065, 0.065, true},
      {"explicit steps", {{"min", "0"}, {"max", "127"}, {"inc", "1"}, {"maxinc", "8"}}, 0.0, 0.0, 1.0, 8.0, false},
      {"inc alone raises maxinc", {{"inc", "0.5"}}, 0.0, 0.0, 0.5, 0.5, false},
  };
  for (const Case& c : cases) {
    ZXMLNode node("double");
    for (const auto& [key, text] : c.attributes) node.SetAttribute(ZHashedString(ZString(key)), ZVariant::FromString(text));
    ZValue v(ZValueStorage(0.0, false), -24.0, 24.0);
    v.LoadAttributes(node);
    EXPECT_EQ(v.Get(), c.number) << c.name;
    EXPECT_EQ(v.GetDefault(), c.defaultNumber) << c.name;
    EXPECT_DOUBLE_EQ(v.GetStep(), c.step) << c.name;
    EXPECT_DOUBLE_EQ(v.GetMaxStep(), c.maxStep) << c.name;
    EXPECT_EQ(v.GetStorage().IsChanged(), c.changed) << c.name;
  }
}

TEST(ZValue, DescriptionIdAndFormat) {
  ZXMLNode node("double");
  node.SetAttribute("id", ZVariant::FromString("Cutoff"));
  node.SetAttribute("format", ZVariant::FromString("{0.1} Hz"));
  node.SetAttribute("value", ZVariant::FromString("12.25"));
  ZValue v(ZValueStorage(0.0), -24.0, 24.0);
  v.LoadAttributes(node);
  EXPECT_EQ(v.GetId(), Text("Cutoff"));
  // 12.25 is an exact tie in binary, and one decimal shows it as 12.2, not 12.3.
  EXPECT_EQ(v.ToText(), Text("12.2 Hz"));
}

TEST(ZValue, StoreWritesTheStorageTextUnlessDefault) {
  ZValue v(ZValueStorage(0.0), -24.0, 24.0);
  ZXMLNode node("Settings");
  v.Store({ZXMLStoreContext::kSave, &node});
  EXPECT_EQ(node.GetAttributeCount(), 0);

  v.Set(1.0 / 3.0);
  v.Store({ZXMLStoreContext::kSave, &node});
  ASSERT_TRUE(node.HasAttribute("value"));
  EXPECT_EQ(node.GetCachedAttribute().ToString(), Text("0.3333333333"));

  // Moved away first, so that the load has something to undo. What comes back is the ten-decimal
  // text, not the exact 1/3.
  v.Set(5.0);
  v.Store({0, &node});
  EXPECT_DOUBLE_EQ(v.Get(), 0.3333333333);

  // Loading from a node without the attribute restores the default, which mirrors a save that
  // leaves the default out.
  ZXMLNode empty("Settings");
  v.Store({0, &empty});
  EXPECT_EQ(v.Get(), 0.0);
}

TEST(ZValue, DisplayTexts) {
  ZValue db(ZValueStorage(3.5), -24.0, 24.0);
  EXPECT_EQ(db.ToText(), Text("+3.50 dB"));
  EXPECT_EQ(db.NormalizedToText(0.0), Text("-24.00 dB"));
  EXPECT_EQ(db.Get(), 3.5);  // NormalizedToText leaves the number alone

  ZValue plain(ZValueStorage(1.5), 0.0, 10.0);
  // With an empty format ToText falls back to four decimals, while GetText drops the trailing
  // zeros.
  plain.SetFormat(ZString());
  EXPECT_EQ(plain.ToText(), Text("1.5000"));
  EXPECT_EQ(plain.GetText(), Text("1.5"));
}

TEST(ZValue, FromTextAgainstAFormat) {
  ZValue v(ZValueStorage(0.0), -24.0, 24.0);
  EXPECT_TRUE(v.FromText(Text("+6.00 dB")));
  EXPECT_EQ(v.Get(), 6.0);
  EXPECT_FALSE(v.FromText(Text("6.00 dB")));  // same number: no change
  EXPECT_FALSE(v.FromText(Text("")));          // no value captured
  EXPECT_EQ(v.Get(), 6.0);
  v.SetFormat(Text("{0} : {1}"));
  EXPECT_FALSE(v.FromText(Text("1 : 2")));     // two values
  EXPECT_EQ(v.Get(), 6.0);
  // A text that gives no single value maps to position 0, not to that of the held 6, which is 30 /
  // 48 = 0.625.
  EXPECT_EQ(v.TextToNormalized(Text("1 : 2")), 0.0);
}

TEST(ZValue, UnreadableTextsReadZeroAndClamp) {
  ZValue v(ZValueStorage(5.0), 1.0, 10.0);
  v.SetFormat(ZString());
  // Reads as 0 and is clamped to 1; the result is true because 5 became 1.
  EXPECT_TRUE(v.FromText(Text("abc")));
  EXPECT_EQ(v.Get(), 1.0);
  v.Set(5.0);
  v.SetText(Text("loud"));
  EXPECT_EQ(v.Get(), 1.0);
  // A text that parses as not-a-number lands at the bottom, never inside the value.
  v.Set(5.0);
  v.SetText(Text("nan"));
  EXPECT_EQ(v.Get(), 1.0);
  // Too large for a double, so it ends at the top of the range.
  v.SetText(Text("1e999"));
  EXPECT_EQ(v.Get(), 10.0);
}

TEST(ZValue, NormalisedPositionsAndQuantisation) {
  ZValue v(ZValueStorage(0.0), -24.0, 24.0);
  EXPECT_TRUE(v.SetNormalized(0.75));
  EXPECT_EQ(v.Get(), 12.0);
  EXPECT_EQ(v.GetNormalized(), 0.75);
  v.Set(-20.0);
  v.SetStepCount(5);  // positions 0, 0.25, ..., 1
  EXPECT_NEAR(v.GetNormalized(), 4.0 / 48.0, 1e-15);
  // 4 / 48 is about 0.083, nearer to 0 than to 0.25. The step count leaves GetNormalized itself
  // unrounded.
  EXPECT_EQ(v.GetNormalizedQuantized(), 0.0);
  v.SetOrigin(0.5);
  EXPECT_EQ(v.GetOriginNormalized(), 0.5);
  EXPECT_EQ(v.GetItemCount(), 0);
  EXPECT_TRUE(v.SetItem(3));  // fewer than two items: position 0
  EXPECT_EQ(v.Get(), -24.0);
}

TEST(ZValue, ResetToDefaultSetsTheChangedFlag) {
  ZValue v(ZValueStorage(2.0, false), -24.0, 24.0);
  // The number is the default already, hence false, yet the flag goes on.
  EXPECT_FALSE(v.ResetToDefault());
  EXPECT_TRUE(v.GetStorage().IsChanged());
  v.Set(4.0);
  EXPECT_TRUE(v.ResetToDefault());
  EXPECT_EQ(v.Get(), 2.0);
}

TEST(ZValue, BlockMappingIntoTheRangeAllocatesNothing) {
  ZValue v(ZValueStorage(0.0), -24.0, 24.0);
  std::vector<double> d = {0.0, 0.5, 1.0};
  std::vector<float> f = {0.0f, 0.25f, 1.0f};
  v.FromNormalizedBlock(d.data(), 3);  // resolves the kernels
  // Refilled because the first call mapped the block in place; done before the counter starts, as
  // the assignment may allocate.
  d = {0.0, 0.5, 1.0};
  ZAllocationCounter counter;
  v.FromNormalizedBlock(d.data(), 3);
  v.FromNormalizedBlockFloat(f.data(), 3);
  EXPECT_EQ(counter.Count(), 0);
  // Compared after the count is read, since the expected vectors allocate.
  EXPECT_EQ(d, (std::vector<double>{-24.0, 0.0, 24.0}));
  EXPECT_EQ(f, (std::vector<float>{-24.0f, -12.0f, 24.0f}));
}

} // namespace
