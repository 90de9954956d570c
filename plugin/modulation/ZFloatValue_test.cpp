// The single-precision value and parameter: element defaults, steps that follow the
// range, empty ranges, stepped positions, formatted texts and the float store.
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/modulation/ZFloatValue.h"
#include "plugin/modulation/ZParameterFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

ZString Text(const char* s) { return ZStringOfUtf8(s); }

// The caller owns the node. Used as *Element(...) inside a call, it lives until that full
// expression ends, which is long enough for LoadAttributes.
std::unique_ptr<ZXMLNode> Element(std::initializer_list<std::pair<const char*, const char*>> attributes) {
  auto node = std::make_unique<ZXMLNode>(Text("float"));
  for (const auto& [key, value] : attributes) node->SetAttribute(key, ZVariant::FromString(Text(value)));
  return node;
}

TEST(ZFloatValue, ElementWithoutAttributesGivesTheDefaults) {
  ZFloatValue v;
  v.LoadAttributes(*Element({}));
  EXPECT_EQ(v.GetMin(), 0.0f);
  EXPECT_EQ(v.GetMax(), 1.0f);
  // Exact comparison works because 1 * 0.00025 narrows to the same float as the literal.
  EXPECT_EQ(v.GetStep(), 0.00025f);
  EXPECT_FLOAT_EQ(v.GetMaxStep(), 0.0025f);
  EXPECT_EQ(v.ToText(), Text("0.0000"));
  EXPECT_EQ(v.GetText(), Text("0.00000000"));
}

// The element asks for a step of 1, but the range decides: 10 * 0.00025 = 0.0025, and ten times
// that as maximum.
TEST(ZFloatValue, StepsFollowTheRangeWhateverTheElementSays) {
  ZFloatValue v;
  v.LoadAttributes(*Element({{"min", "0"}, {"max", "10"}, {"inc", "1"}}));
  EXPECT_FLOAT_EQ(v.GetStep(), 0.0025f);
  EXPECT_FLOAT_EQ(v.GetMaxStep(), 0.025f);
}

// The last case separates the two fields: a value of 4 on 0..1 is limited to 1 as the number,
// while the default taken from it stays 4.
TEST(ZFloatValue, ValueWithoutDefaultBecomesTheDefault) {
  struct Case {
    std::initializer_list<std::pair<const char*, const char*>> attributes;
    float value, fallback;
  };
  for (const Case& c : {Case{{{"value", "0.5"}}, 0.5f, 0.5f}, Case{{{"value", "0.5"}, {"default", "0.25"}}, 0.5f, 0.25f},
                        Case{{{"default", "0.25"}}, 0.25f, 0.25f}, Case{{{"value", "4"}}, 1.0f, 4.0f}}) {
    ZFloatValue v;
    v.LoadAttributes(*Element(c.attributes));
    EXPECT_EQ(v.Get(), c.value);
    EXPECT_EQ(v.GetDefault(), c.fallback);
  }
}

// With both bounds at 0.5 a position would be 0 / 0; each query must answer 0 instead of NaN.
TEST(ZFloatValue, EmptyRangeHasPositionZero) {
  ZParameterFloat p(0.5f, 0.5f);
  EXPECT_EQ(p.Value().GetNormalized(), 0.0);
  EXPECT_EQ(p.GetAutomationValue(), 0.0);
  EXPECT_EQ(p.GetNormalized(), 0.0);
  EXPECT_EQ(p.GetDefaultNormalized(), 0.0);
}

// Five steps sit at 0, 0.25, 0.5, 0.75 and 1. Only the quantised reading snaps; the number keeps
// 0.3.
TEST(ZFloatValue, StepCountQuantisesPositions) {
  ZFloatValue v;
  v.SetStepCount(5);
  v.SetNormalized(0.3);
  EXPECT_EQ(v.Get(), 0.3f);
  EXPECT_EQ(v.GetNormalizedQuantized(), 0.25);
}

TEST(ZFloatValue, TextsThatAreNoNumberKeepOrLimit) {
  ZFloatValue v(ZFloatValueStorage(0.75f), 0.0f, 10.0f);
  v.SetFormat(Text("{0.1} units"));
  // One decimal is shown, so 0.75 rounds to 0.8 while the number stays exact.
  EXPECT_EQ(v.ToText(), Text("0.8 units"));
  // No digit is caught by the placeholder, so the parse fails before anything is written.
  EXPECT_FALSE(v.FromText(Text("lots")));
  EXPECT_EQ(v.Get(), 0.75f);
  EXPECT_EQ(v.TextToNormalized(Text("lots")), 0.0);
  EXPECT_TRUE(v.FromText(Text("2.5 units")));
  EXPECT_EQ(v.Get(), 2.5f);

  // A stored number that is none reads 0, then the range applies.
  ZFloatValue w(ZFloatValueStorage(0.75f), 0.5f, 1.0f);
  ZXMLNode node(Text("S"));
  node.SetAttribute("value", ZVariant::FromString(Text("not a number")));
  w.Store(ZXMLStoreContext{0, &node});
  EXPECT_EQ(w.Get(), 0.5f);
}

TEST(ZFloatValue, ParameterTextsArePercentages) {
  ZParameterFloat p(-1.0f, 1.0f);
  // On -1..1 position 0.75 is the number 0.5, hence 50%; the next line goes the other way, (0.5 +
  // 1) / 2 = 0.75.
  EXPECT_EQ(p.NormalizedToText(0.75), Text("50.0%"));
  EXPECT_NEAR(p.TextToNormalized(Text("50")), 0.75, 1e-12);
  p.SetNormalized(0.25);
  EXPECT_EQ(p.GetProcessing(), -0.5f);
  EXPECT_NEAR(p.GetNormalized(), 0.25, 1e-12);
  EXPECT_EQ(p.Value().Get(), 0.0f) << "the value number waits for the GUI side";
  p.SetValueNormalized(1.0);
  // Carries the value number over to the processing side and levels the previous number with it,
  // so no difference is left between the two.
  p.SyncProcessing();
  EXPECT_EQ(p.GetProcessing(), 1.0f);
  EXPECT_EQ(p.GetPrevious(), 1.0f);
}

TEST(ZFloatValue, ParameterStoresLikeTheDoubleKinds) {
  ZParameterFloat p(0.0f, 2.0f);
  p.Init(nullptr, Text("Level"), Text("Level1"), ZString());
  ZXMLNode node(Text("S"));
  p.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node}, false);
  EXPECT_EQ(node.GetAttributeCount(), 0) << "the default is not written";

  p.Value().Set(1.5f);
  p.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node}, false);
  ASSERT_EQ(node.GetAttributeCount(), 1);
  // Moves the number away from the saved 1.5, so the read below has something to restore.
  p.Value().Set(0.0f);
  p.Store(ZXMLStoreContext{ZXMLStoreContext::kOption, &node}, false);
  EXPECT_EQ(p.Value().Get(), 1.5f);
  EXPECT_EQ(p.GetProcessing(), 1.5f);

  ZXMLNode stored(Text("S"));
  ZVariant big;
  big.SetDouble(9.0);
  // The key comes from the parameter's own store name, so the lookup finds it. The 9 lies outside
  // 0..2 and must arrive limited to 2 on both sides.
  stored.SetAttribute(ZHashedString(p.GetStoreName(true, false)), big);
  p.Store(ZXMLStoreContext{ZXMLStoreContext::kOption, &stored}, false);
  EXPECT_EQ(p.Value().Get(), 2.0f);
  EXPECT_EQ(p.GetProcessing(), 2.0f);

  ZXMLNode empty(Text("S"));
  // A missing attribute means the default, not the 2 left from the previous read.
  p.Store(ZXMLStoreContext{ZXMLStoreContext::kOption, &empty}, false);
  EXPECT_EQ(p.Value().Get(), 0.0f);
}

// Once bound, the outside float is the storage: its 0.25 is adopted, and both the host path and
// the stored path write through to it.
TEST(ZFloatValue, BoundParameterWritesTheOutsideFloat) {
  float setting = 0.25f;
  ZParameterFloat p;
  p.Bind(&setting);
  EXPECT_EQ(p.Value().Get(), 0.25f);
  p.SetNormalized(0.5);
  EXPECT_EQ(setting, 0.5f);
  p.SetValueNormalized(1.0);
  EXPECT_EQ(setting, 1.0f);
}

} // namespace
