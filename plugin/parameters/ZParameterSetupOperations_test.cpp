// The shared set-up operations that modules and editors use: the plain numeric
// parameter, tab sets and panels without an id, name prefixes.
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZParameterGroup.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanel.h"
#include "plugin/parameters/ZParameterTabSet.h"

#include <gtest/gtest.h>

namespace {

ZString Text(const char* s) { return ZString(s); }

// Pins the numbers a plain number begins with: range 0 to 1, a largest step ten times the normal
// one, and no fixed step count. It has neither a name nor an owner, since no Init has run.
TEST(ZParameterSetupOperations, PlainNumberStartsFromTheDefaultValue) {
  ZParameterNumber number{ZParameterNumber::PlainValue()};
  const ZValue& value = number.Value();
  EXPECT_EQ(ZString(value.GetId()), Text("value"));
  EXPECT_EQ(value.GetMin(), 0.0);
  EXPECT_EQ(value.GetMax(), 1.0);
  EXPECT_DOUBLE_EQ(value.GetStep(), 0.00025);
  EXPECT_DOUBLE_EQ(value.GetMaxStep(), 0.0025);
  EXPECT_EQ(value.GetDefault(), 0.0);
  EXPECT_EQ(value.GetStepCount(), 0);
  EXPECT_EQ(ZString(value.GetFormat()), Text("{0.2}"));
  EXPECT_EQ(number.GetProcessing(), 0.0);
  EXPECT_TRUE(number.GetDisplayName(false).IsEmpty());
  EXPECT_EQ(number.GetOwner(), nullptr);
}

TEST(ZParameterSetupOperations, TabSetWithoutIdIsNamedButNotStored) {
  ZParameterGroup owner;
  ZParameterTabSet tabs;
  // InitWithoutId passes "~" as the id, which registers the item with an empty id. Flag 0x8000
  // then stays clear, whereas the next test sees it set for a real id.
  tabs.InitWithoutId(&owner, Text("Crossover"));
  EXPECT_EQ(tabs.GetDisplayName(false), Text("Crossover"));
  EXPECT_TRUE(tabs.GetId().IsEmpty());
  EXPECT_FALSE(tabs.HasFlag(0x8000));
  EXPECT_TRUE(tabs.HasFlag(0x4));
  EXPECT_EQ(tabs.GetSetting(), 4);
  EXPECT_EQ(tabs.GetSelectedTab(), 0);
  // The mask leaves out the top two bits, which Init keeps from the earlier option byte instead of
  // setting.
  EXPECT_EQ(tabs.GetTabOptions() & 0x3F, 0x3A);
  ASSERT_EQ(owner.GetParameterCount(), 1);
  EXPECT_EQ(owner.GetParameter(0), &tabs);

  // Nothing is written for it, whatever tab is selected.
  tabs.SetSelectedTab(3);
  ZXMLNode node(Text("Settings"));
  tabs.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node}, true);
  EXPECT_EQ(node.GetAttributeCount(), 0);
}

// Follows one item through saving and loading: tab 0 leaves no attribute, tab 2 leaves one, and a
// second item set up with the same name and id finds it again.
TEST(ZParameterSetupOperations, TabSetWithIdKeepsItsSelectedTabAboveZero) {
  ZParameterTabSet tabs;
  tabs.Init(nullptr, Text("Speed"), Text("AdvancedTab"), ZString(), 4);
  EXPECT_TRUE(tabs.HasFlag(0x8000));
  EXPECT_EQ(ZString(tabs.GetId()), Text("AdvancedTab"));

  ZXMLNode node(Text("Settings"));
  const ZXMLStoreContext save{ZXMLStoreContext::kSave, &node};
  tabs.Store(save, false);
  EXPECT_EQ(node.GetAttributeCount(), 0);  // tab 0 is not written
  tabs.SetSelectedTab(2);
  tabs.Store(save, false);
  ASSERT_EQ(node.GetAttributeCount(), 1);

  ZParameterTabSet loaded;
  loaded.Init(nullptr, Text("Speed"), Text("AdvancedTab"), ZString(), 4);
  loaded.Store(ZXMLStoreContext{ZXMLStoreContext::kOption, &node}, false);
  EXPECT_EQ(loaded.GetSelectedTab(), 2);
  // The loaded item still holds tab 2 here, so reading an empty node shows that a missing
  // attribute resets the tab to 0 and does not leave it alone.
  ZXMLNode empty(Text("Settings"));
  loaded.Store(ZXMLStoreContext{ZXMLStoreContext::kOption, &empty}, false);
  EXPECT_EQ(loaded.GetSelectedTab(), 0);
}

TEST(ZParameterSetupOperations, PanelWithoutIdSetsItsGroupingBits) {
  ZParameterGroup owner;
  ZParameterPanel fast;
  // Even without an id the panel joins its owner's list, as the parameter count below shows; the
  // missing id only keeps flag 0x8000 clear.
  fast.InitWithoutId(&owner, Text("Fast"), 0, 0);
  EXPECT_EQ(fast.GetPanelFlags(), 0x40);
  EXPECT_EQ(fast.GetSecondFlags(), 0x56);
  EXPECT_EQ(fast.GetPanelOptions() & 0x08, 0x08);
  EXPECT_EQ(fast.GetPanelOptions() & 0x24, 0);
  EXPECT_FALSE(fast.HasFlag(0x8000));
  EXPECT_EQ(owner.GetParameterCount(), 1);

  ZParameterPanel slow;
  slow.InitWithoutId(nullptr, Text("Slow"), 1, 3);
  // Together the arguments 1 and 3 add the bits 0x24, which stay clear with 0 and 0 above. Bit
  // 0x08 is set in both cases.
  EXPECT_EQ(slow.GetPanelOptions() & 0x2C, 0x2C);
}

// Each prefix goes in front of the whole current name, while the short name is taken at the first
// prefix and not replaced by later ones. That is why "Depth" is still the short name after two
// prefixes.
TEST(ZParameterSetupOperations, PrefixesStackNewestFirstAndTheShortNameStays) {
  ZParameterNumber depth;
  depth.Init(nullptr, Text("Depth"), ZString(), ZString());
  depth.PrefixName(Text("Gain mod"));
  EXPECT_EQ(depth.GetDisplayName(false), Text("Gain mod - Depth"));
  EXPECT_EQ(depth.GetDisplayName(true), Text("Depth"));
  depth.PrefixName(Text("Band 1"));
  EXPECT_EQ(depth.GetDisplayName(false), Text("Band 1 - Gain mod - Depth"));
  EXPECT_EQ(depth.GetDisplayName(true), Text("Depth"));

  struct Case {
    const char* name;
    const char* prefix;
    const char* joined;
    const char* shortName;
  } cases[] = {
      {"Depth", "Delay - ", "Delay - Depth", "Depth"},  // no second separator
      {"Depth", "", "Depth", "Depth"},                  // empty prefix: name kept, short name taken
      {"", "Drift", "Drift", nullptr},                  // empty name becomes the prefix, no short name
  };
  for (const Case& c : cases) {
    ZParameterNumber parameter;
    parameter.Init(nullptr, Text(c.name), Text("~"), ZString());
    parameter.PrefixName(Text(c.prefix));
    EXPECT_EQ(parameter.GetDisplayName(false), Text(c.joined)) << c.prefix;
    EXPECT_EQ(parameter.HasFlag(ZParameterBase::kHasShortName), c.shortName != nullptr) << c.prefix;
    // The row with the empty name has no short name, so its flag is checked above and the text
    // comparison is skipped.
    if (c.shortName) {
      EXPECT_EQ(parameter.GetDisplayName(true), Text(c.shortName)) << c.prefix;
    }
  }
}

} // namespace
