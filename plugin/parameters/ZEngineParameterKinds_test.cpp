// Small engine and module kinds: one-based integers, the bipolar zero, the log-2 ratio,
// the tab panel's stored tab and the ranged store with a caller's default.
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZBipolarValue.h"
#include "plugin/parameters/ZIntValueOneBased.h"
#include "plugin/parameters/ZLogRatioValue.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterTabPanel.h"
#include "plugin/parameters/ZRangedParameterStore.h"

#include <gtest/gtest.h>

namespace {

ZString Text(const char* s) { return ZStringOfUtf8(s); }
ZXMLStoreContext Save(ZXMLNode& n) { return {ZXMLStoreContext::kSave, &n}; }
// Flags of 0 leave kSave out, which makes this a load; both contexts hold only a pointer, so the
// node must outlive them.
ZXMLStoreContext Load(ZXMLNode& n) { return {0, &n}; }

TEST(ZEngineParameterKinds, OneBasedIntegersShowAndReadFromOne) {
  ZIntValueOneBased v;
  v.SetRange(0, 7);
  EXPECT_EQ(v.ToText(), Text("1"));
  v.Set(7);
  EXPECT_EQ(v.ToText(), Text("8"));
  EXPECT_EQ(v.NormalizedToText(0.0), Text("1"));
  EXPECT_EQ(v.NormalizedToText(1.0), Text("8"));

  struct Case {
    const char* text;
    int32_t number;
  };
  // Typed numbers count from one, so "3" stores 2. "-2" and "99" fall outside the range and land
  // on its ends 0 and 7, while "5 banks" is read by its leading number.
  for (const Case& c : {Case{"3", 2}, Case{"-2", 0}, Case{"8", 7}, Case{"99", 7}, Case{"5 banks", 4}}) {
    // No case expects 3, so a text that was not read would show up.
    v.Set(3);
    v.FromText(Text(c.text));
    EXPECT_EQ(v.Get(), c.number) << c.text;
  }
  // "3" stands for the number 2, and the range 0..7 has seven intervals.
  EXPECT_NEAR(v.TextToNormalized(Text("3")), 2.0 / 7.0, 1e-12);

  EXPECT_EQ(v.ItemText(0), Text("1"));
  EXPECT_TRUE(v.SetItem(5));
  EXPECT_EQ(v.Get(), 5);
  // True because the limited number 7 still differs from the 5 held before.
  EXPECT_TRUE(v.SetItem(40));
  EXPECT_EQ(v.Get(), 7) << "options beyond the range select the last";

  // The placeholder also receives the one-based number: 1 shows as 2.
  v.SetFormat(Text("Bank {0}"));
  v.Set(1);
  EXPECT_EQ(v.ToText(), Text("Bank 2"));
  EXPECT_FALSE(v.FromText(Text("nothing like it")));
  EXPECT_EQ(v.Get(), 1);

  // The parameter around the value must give the same one-based texts and positions.
  ZParameterIntOneBased bank;
  bank.Value().SetRange(0, 7);
  EXPECT_EQ(bank.NormalizedToText(0.0), Text("1"));
  EXPECT_EQ(bank.GetText(), Text("1"));
  EXPECT_NEAR(bank.TextToNormalized(Text("3")), 2.0 / 7.0, 1e-12);
}

TEST(ZEngineParameterKinds, BipolarZeroIsPlain) {
  // 1e-12 lies inside the 1e-10 band around zero, so no sign or decimals appear.
  ZBipolarValue v(ZValueStorage(0.000000000001), -1.0, 1.0);
  EXPECT_EQ(v.ToText(), Text("0"));
  // The middle of -1..1 is the number 0, so the rule must hold for position texts too.
  EXPECT_EQ(v.NormalizedToText(0.5), Text("0"));
  v.Set(0.5);
  EXPECT_NE(v.ToText(), Text("0"));
}

TEST(ZEngineParameterKinds, LogRatioShowsTheRatio) {
  ZParameterLogRatio ratio(-2.0, 2.0);
  ZLogRatioValue& v = ratio.Value();
  // The number is an exponent of two: 1 shows as 2.00x and -1 as 0.50x, and the text "4" reads
  // back as 2.
  EXPECT_EQ(ratio.NormalizedToText(v.ValueToNormalized(1.0)), Text("2.00x"));
  EXPECT_EQ(ratio.NormalizedToText(v.ValueToNormalized(-1.0)), Text("0.50x"));
  EXPECT_NEAR(ratio.TextToNormalized(Text("4")), v.ValueToNormalized(2.0), 1e-12);
  v.FromText(Text("0.5"));
  EXPECT_NEAR(v.Get(), -1.0, 1e-12);
  // Ratios of 0 or below read as 1e-10 and land at the bottom.
  v.FromText(Text("-3"));
  // log2(1e-10) is about -33, which is limited to exactly -2, so no tolerance is needed.
  EXPECT_EQ(v.Get(), -2.0);
}

TEST(ZEngineParameterKinds, TabPanelWritesTabsAboveZeroOrWhenForced) {
  ZParameterTabPanel tabs;
  tabs.Init(nullptr, Text("Tabs"), Text("Rotor"), ZString(), 4);
  ZXMLNode node(Text("S"));
  // Tab 0 is selected, so an unforced save must leave the node without attributes; the forced one
  // adds a single attribute.
  tabs.Store(Save(node), false);
  EXPECT_EQ(node.GetAttributeCount(), 0);
  tabs.Store(Save(node), true);
  EXPECT_EQ(node.GetAttributeCount(), 1);

  // Selecting tab 2 first proves that loading a node without the attribute goes back to 0 instead
  // of keeping the old tab.
  tabs.SetSelectedTab(2);
  ZXMLNode empty(Text("S"));
  tabs.Store(Load(empty), false);
  EXPECT_EQ(tabs.GetSelectedTab(), 0);
}

TEST(ZEngineParameterKinds, RangedStoreSkipsTheDefaultAndLimitsLoads) {
  ZParameterNumber p{ZParameterNumber::PlainValue{}};
  ZXMLNode node(Text("N"));
  // A difference of 5e-11 must still count as the default, so nothing is saved; an exact
  // comparison would write it.
  p.Value().Set(0.3 + 5e-11);
  StoreRangedParameterValue(p, Save(node), Text("Depth"), 0.3);
  EXPECT_EQ(node.GetAttributeCount(), 0);

  ZVariant v;
  v.SetDouble(7.0);
  node.SetAttribute("Depth", v);
  StoreRangedParameterValue(p, Load(node), Text("Depth"), 0.3);
  EXPECT_EQ(p.Value().Get(), 1.0);
  // GetProcessing must return the limited number as well, not the 7 that was loaded.
  EXPECT_EQ(p.GetProcessing(), 1.0);
}

} // namespace
