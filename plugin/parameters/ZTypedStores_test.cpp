// The keyed value stores of switches, integers, numbers (with a caller's default) and
// selectors (with their own default).
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/io/xml/testing/ZXMLTreeText.h"
#include "plugin/parameters/ZParameterInt.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <gtest/gtest.h>

namespace {

ZString Key(const char* s) { return ZString(s); }
// The context points at the node, so the node has to outlive the call.
ZXMLStoreContext Save(ZXMLNode& n) { return {ZXMLStoreContext::kSave, &n}; }
// No flags means load.
ZXMLStoreContext Load(ZXMLNode& n) { return {0, &n}; }

// Each case saves, flips the switch and loads, so the old state has to come back from the
// attribute or, where none was written, from the fallback.
TEST(ZTypedStores, SwitchesWriteOnlyWhatDiffersFromTheDefault) {
  ZParameterSwitch s;
  struct Case {
    bool on, fallback;
    const char* tree;
  };
  // Off with a fallback of on must write 0, because a missing attribute would load as on.
  for (const Case& c : {Case{false, false, "S"}, Case{true, true, "S"}, Case{false, true, "S[GUIVisible=0]"},
                        Case{true, false, "S[GUIVisible=1]"}}) {
    ZXMLNode node(Key("S"));
    s.SetOn(c.on);
    s.StoreValue(Save(node), Key("GUIVisible"), c.fallback);
    EXPECT_EQ(TreeText(node), c.tree);
    s.SetOn(!c.on);
    // The key differs in case from the saved one and still has to find it.
    s.StoreValue(Load(node), Key("guivisible"), c.fallback);
    EXPECT_EQ(s.IsOn(), c.on);
    if (node.GetAttributeCount() > 0) {
      EXPECT_EQ(node.GetAttributes().First()->value.GetType(), ZVariant::kInt8);
    }
  }
  // A default saved over an old attribute leaves nothing stale behind.
  ZXMLNode node(Key("S"));
  s.SetOn(true);
  s.StoreValue(Save(node), Key("Enabled"), false);
  s.SetOn(false);
  // This save has to remove the 1 written before; otherwise a later load would switch it on again.
  s.StoreValue(Save(node), Key("ENABLED"), false);
  EXPECT_EQ(TreeText(node), "S");
}

// Integers are compared with the caller's default when saving, but a loaded number is not held to
// the value's range.
TEST(ZTypedStores, IntegersLoadUnchecked) {
  ZParameterInt p;
  p.Value().SetRange(1, 8);
  ZXMLNode node(Key("I"));
  p.Value().Set(1);
  p.StoreValue(Save(node), Key("StepCount"), 1);
  EXPECT_EQ(TreeText(node), "I");
  p.Value().Set(5);
  p.StoreValue(Save(node), Key("StepCount"), 1);
  EXPECT_EQ(TreeText(node), "I[StepCount=5]");
  EXPECT_EQ(node.GetAttributes().First()->value.GetType(), ZVariant::kInt32);
  ZVariant big;
  big.SetInt32(40);
  node.SetAttribute("stepcount", big);
  // 40 lies outside 1..8 and is kept as it is.
  p.StoreValue(Load(node), Key("StepCount"), 1);
  EXPECT_EQ(p.Value().Get(), 40);
  ZXMLNode empty(Key("I"));
  // Without an attribute the caller's default replaces the 40 from the previous load.
  p.StoreValue(Load(empty), Key("StepCount"), 3);
  EXPECT_EQ(p.Value().Get(), 3);
}

// Covers both sides of the tolerance around the default, then the range limits, which apply to
// loaded numbers here.
TEST(ZTypedStores, NumbersKeepTheirDefaultWithinATolerance) {
  ZParameterNumber p{ZParameterNumber::PlainValue{}};
  struct Case {
    double value;
    bool written;
  };
  // A difference of 5e-11 counts as equal, so nothing is written and exactly 0.2 loads. A
  // difference of 1.01e-10 is written and comes back unrounded.
  for (const Case& c : {Case{0.2 + 5e-11, false}, Case{0.2 + 1.01e-10, true}, Case{0.7, true}}) {
    ZXMLNode node(Key("N"));
    p.Value().Set(c.value);
    p.StoreValue(Save(node), Key("Speed"), 0.2);
    EXPECT_EQ(node.GetAttributeCount(), c.written ? 1 : 0) << c.value;
    // 0.9 is neither a case value nor the default, so a load that does nothing would fail.
    p.Value().Set(0.9);
    p.StoreValue(Load(node), Key("Speed"), 0.2);
    EXPECT_EQ(p.Value().Get(), c.written ? c.value : 0.2) << c.value;
    // The processing number has to follow the load too.
    EXPECT_EQ(p.GetProcessing(), p.Value().Get());
  }
  struct Bound {
    double stored, min, max, loaded;
  };
  // In the last case the bounds are reversed, and the minimum wins: 0.5 loads as 1.
  for (const Bound& b : {Bound{1.5, 0, 1, 1}, Bound{-3, 0, 1, 0}, Bound{0.5, 1, 0, 1}}) {
    ZXMLNode node(Key("N"));
    ZVariant v;
    v.SetDouble(b.stored);
    node.SetAttribute("Speed", v);
    p.Value().SetRange(b.min, b.max);
    p.StoreValue(Load(node), Key("SPEED"), 0.2);
    EXPECT_EQ(p.Value().Get(), b.loaded) << b.stored;
  }
  // A missing key with a default outside the range loads the nearest bound.
  p.Value().SetRange(0, 1);
  ZXMLNode node(Key("N"));
  p.StoreValue(Load(node), Key("Speed"), 3.0);
  EXPECT_EQ(p.Value().Get(), 1.0);
}

// StoreAs takes no default from the caller; the selector's own, option 0 here, decides what is
// left out.
TEST(ZTypedStores, SelectorsStoreTheirOptionByTextOrIndex) {
  static const char* const kModes[] = {"Robust", "Spectrum", "Loudest frequency"};
  ZParameterSelector p;
  p.Value().SetOptions(kModes, 3);
  p.Value().SetDefault(0);
  p.SetSelectorOptions(ZParameterSelector::kStoreText);
  ZXMLNode node(Key("Sel"));
  p.Value().Set(0);
  p.StoreAs(Save(node), Key("Mode"));
  EXPECT_EQ(TreeText(node), "Sel");
  p.Value().Set(2);
  p.StoreAs(Save(node), Key("Mode"));
  EXPECT_EQ(TreeText(node), "Sel[Mode=Loudest frequency]");
  struct Case {
    bool text;
    ZVariant stored;
    int32_t index;
  };
  ZVariant seven, negative;
  seven.SetInt32(7);
  negative.SetInt32(-5);
  // Text matches regardless of case, and unknown text lands on option 0. Indices are limited to
  // the options: 7 becomes 2, the last one, and -5 becomes 0.
  for (const Case& c : {Case{true, ZVariant::FromString(Key("spectrum")), 1}, Case{true, ZVariant::FromString(Key("Wobble")), 0},
                        Case{false, seven, 2}, Case{false, negative, 0}}) {
    ZXMLNode in(Key("Sel"));
    in.SetAttribute("Mode", c.stored);
    p.SetSelectorOptions(c.text ? ZParameterSelector::kStoreText : 0);
    // Starts from an option other than the expected one: 2 when 1 is expected, otherwise 1.
    p.Value().Set(1 + (c.index == 1));
    p.StoreAs(Load(in), Key("Mode"));
    EXPECT_EQ(p.Value().Get(), c.index) << Utf8Of(c.stored.ToString());
  }
}

} // namespace
