/*
 * Checks rounding, random numbers and storage of an integer parameter over small ranges, where
 * each expected number can be worked out by hand. The random test fixes the generator's state,
 * which the whole process shares, to make its draw predictable.
 */
#include "plugin/parameters/ZParameterInt.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <gtest/gtest.h>

namespace {

ZString Text(const char* s) { return ZString(s); }

TEST(ZParameterInt, PositionsRoundToTheNearestNumber) {
  ZParameterInt p;
  p.Value().SetRange(1, 8);
  struct Case {
    double position;
    int32_t number;
  };
  // Over 1..8, 0.58 gives 5.06 and so 5; 2.0 gives 15, limited to 8.
  const Case cases[] = {{0.0, 1}, {0.5, 4}, {0.58, 5}, {1.0, 8}, {2.0, 8}, {-1.0, 1}};
  for (const Case& c : cases) {
    // Starts away from the expected number, since SetValueNormalized returns true only for a
    // change.
    p.Value().Set(c.number == 8 ? 1 : 8);
    EXPECT_TRUE(p.SetValueNormalized(c.position)) << c.position;
    EXPECT_EQ(p.Value().Get(), c.number) << c.position;
    EXPECT_FALSE(p.SetValueNormalized(c.position)) << c.position;
  }
  p.Value().Set(8);
  EXPECT_EQ(p.GetAutomationValue(), 1.0);
  EXPECT_EQ(p.GetItemCount(), 8);
  EXPECT_EQ(p.GetText(), Text("8"));
  EXPECT_EQ(p.GetType(), 2);
}

TEST(ZParameterInt, RandomizeOnlyWhenAllowed) {
  ZParameterInt p;
  p.Value().SetRange(0, 3);
  ZRandom::SetState(12345);
  p.Randomize();
  EXPECT_EQ(p.Value().Get(), 0);
  EXPECT_EQ(ZRandom::GetState(), 12345u);  // nothing drawn

  p.SetIntOptions(ZParameterInt::kRandomizable);
  p.Value().SetRange(10, 14);
  // Works out the coming draw without making it; the state is still 12345 because the refused call
  // drew nothing. The range 10..14 has five numbers, hence the remainder by 5.
  const uint32_t r = uint32_t(ZRandom::Advance(12345) >> 16);
  p.Randomize();
  EXPECT_EQ(p.Value().Get(), int32_t(10 + r % 5));
}

TEST(ZParameterInt, StoreAsInt32) {
  ZParameterInt p;
  p.Register(nullptr, Text("Voices"), ZString(), ZString());
  p.Value().SetRange(1, 8);
  p.Value().SetDefault(2);
  p.Value().Set(6);
  ZXMLNode node("Plugin");
  p.Store({ZXMLStoreContext::kSave, &node}, false);
  ASSERT_TRUE(node.HasAttribute("#Voices"));
  EXPECT_EQ(node.GetCachedAttribute().GetType(), ZVariant::kInt32);

  struct Case {
    const char* text;
    int32_t number;
  };
  // "99" and "-4" are limited to the range. "x" ends at the minimum 1 and not at the default 2,
  // which is kept for a missing key.
  const Case cases[] = {{"5", 5}, {"99", 8}, {"-4", 1}, {"x", 1}};
  for (const Case& c : cases) {
    node.SetAttribute("#Voices", ZVariant::FromString(c.text));
    p.Store({ZXMLStoreContext::kOption, &node}, false);
    EXPECT_EQ(p.Value().Get(), c.number) << c.text;
  }
  ZXMLNode empty("Plugin");
  p.Store({ZXMLStoreContext::kOption, &empty}, false);
  EXPECT_EQ(p.Value().Get(), 2);
}

} // namespace
