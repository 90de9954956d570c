// Engine support: integer lists of processor settings, processor bank activity and
// destruction, link lists loaded with no links, and the registration hub.
#include "plugin/engine/ZProcessorBank.h"

#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZParameterList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests need a plug-in only as the owner that a bank or a link list is built with.
class Plugin : public ZAudioPlugin {
public:
  Plugin() : ZAudioPlugin(ZString("BankTest")) {}
};

TEST(ZEngineSupport, ParseIntListFieldsDefaultsAndGarbage) {
  // Here 7 is the default for an empty field. A leading or inner empty field takes it, but a
  // separator at the end opens no further field, so "4," gives {4} and "," gives a single 7. A
  // field is read up to its first character that is no digit: "-2x" is -2, while "x" and " 3" are
  // 0. Numbers too large for int32_t stop at its limits.
  struct Case {
    const char* text;
    std::vector<int32_t> values;
  } cases[] = {
      {"1,,3", {1, 7, 3}},   {",5", {7, 5}},          {"4,", {4}},           {"-2x,9", {-2, 9}},
      {"", {}},              {",", {7}},              {"x,-,12", {0, 0, 12}}, {"99999999999", {INT32_MAX}},
      {"-99999999999", {INT32_MIN}}, {" 3", {0}},     {"0,-0", {0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> out{42};
    ParseIntList(ZString(c.text), u',', out, 7);
    std::vector<int32_t> expected{42};  // appended after what was there
    expected.insert(expected.end(), c.values.begin(), c.values.end());
    EXPECT_EQ(out, expected) << c.text;
  }
  std::vector<int32_t> semicolons;
  ParseIntList(ZString("5;6"), u';', semicolons, 0);
  EXPECT_EQ(semicolons, (std::vector<int32_t>{5, 6}));
}

TEST(ZEngineSupport, BankActivityFollowsItsSwitchAndTheOwner) {
  Plugin plugin;
  ZProcessorBank bank(&plugin);
  ZProcessorBankBase base(&plugin);
  // The bank needs its own switch on and its owner unmuted, while the base follows the owner
  // alone. The third row tells them apart: switched off but not muted, the bank is inactive and
  // the base active.
  struct Case {
    bool enabled, muted, bankActive, baseActive;
  } cases[] = {{true, false, true, true}, {true, true, false, false}, {false, false, false, true},
               {false, true, false, false}};
  for (const Case& c : cases) {
    bank.Enabled.SetOn(c.enabled);
    plugin.SetState(ZAudioPlugin::kMuted, c.muted);
    EXPECT_EQ(bank.IsActive(), c.bankActive) << c.enabled << c.muted;
    EXPECT_EQ(base.IsActive(), c.baseActive) << c.enabled << c.muted;
  }
  // Without an owner there is no mute state to ask, and the base counts as active.
  ZProcessorBankBase orphan(nullptr);
  EXPECT_TRUE(orphan.IsActive());
}

TEST(ZEngineSupport, BankOwnsItsNodesItemsAndMasks) {
  // Static because the member functions of a local class cannot use automatic variables of the
  // enclosing function.
  static int destroyed;
  struct Witness : ZProcessorBank::Item {
    ~Witness() override { ++destroyed; }
  };
  destroyed = 0;  // a repeated run of the test counts afresh
  {
    // Declared before the bank, so it is destroyed after it and the bank's owner pointer stays
    // valid throughout.
    Plugin plugin;
    ZProcessorBank bank(&plugin);
    EXPECT_EQ(bank.Bank.GetText(), ZString("1"));
    bank.Name = ZString("Bank A");
    bank.Nodes.push_back(ZXMLNode::NewPooled(ZString("Settings")));
    bank.Nodes.push_back(ZXMLNode::NewPooled(ZString("More")));
    bank.Items.push_back(std::make_unique<Witness>());
    bank.Items.push_back(std::make_unique<Witness>());
    for (uint32_t m = 0; m < 9; ++m) bank.ChannelMasks[1].Append(m);  // beyond the six inside
    EXPECT_FALSE(bank.ChannelMasks[1].IsInline());
  }
  EXPECT_EQ(destroyed, 2);  // the sanitizer build checks the nodes and masks
}

TEST(ZEngineSupport, ALinkListLoadedWithoutMatchingChildrenIsEmpty) {
  Plugin plugin;
  ZParameterList list(&plugin, ZParameterList::kMultiParameterList);
  // One link goes in first, so that the count of 0 at the end shows that loading removed it.
  list.AddLink("Somewhere");
  ASSERT_EQ(list.GetLinkCount(), 1);
  ZXMLNode node(ZString("Links"));
  node.AppendChild(ZXMLNode::NewPooled(ZString("Other")));
  // Flags of 0 load, and the node's only child is called "Other", so no child matches "Parameter".
  list.StoreTargetList(ZXMLStoreContext{0, &node}, ZString("Parameter"));
  EXPECT_EQ(list.GetLinkCount(), 0);
}

TEST(ZEngineSupport, RegistrationReachesBothSides) {
  ZRegistrationHub hub, other;
  ZRegistrationHub::Member member;
  hub.Register(member);
  // The same member joins a second hub; its own list then holds both, in the order of
  // registration.
  other.Register(member);
  ASSERT_EQ(hub.Members.size(), 1u);
  EXPECT_EQ(hub.Members[0], &member);
  EXPECT_EQ(member.Hubs, (std::vector<ZRegistrationHub*>{&hub, &other}));
}

} // namespace
