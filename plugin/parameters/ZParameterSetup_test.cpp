// The set-up operation of each parameter kind: registration, flags, option bytes and the
// first consistent numbers.
#include "library/core/string/testing/ZStringPrinter.h"
#include "plugin/parameters/ZParameterFrequency.h"
#include "plugin/parameters/ZParameterGroup.h"
#include "plugin/parameters/ZParameterInt.h"
#include "plugin/parameters/ZParameterPanel.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterSwitch.h"
#include "plugin/parameters/ZParameterTime.h"

#include <gtest/gtest.h>

namespace {

ZString Text(const char* s) { return ZString(s); }

// Default 0.25 and value 1.5 differ on purpose, to tell which of them Init uses: processing and
// previous both start at the default, and the value keeps 1.5.
TEST(ZParameterSetup, NumericKindsStartProcessingAtTheDefaultAndLeaveTheValueAlone) {
  ZParameterGroup group;
  ZParameterTime time(0.001, 5.0);
  time.Value().SetDefault(0.25);
  time.Value().Set(1.5);
  // The option byte and the immediate flag are set beforehand to show what Init clears: the low
  // three option bits go, 0xFF to 0xF8, and so does the flag, which selectors, switches, panels
  // and integers set instead.
  time.SetKindOptions(0xFF);
  time.SetFlag(ZParameterBase::kImmediate, true);
  time.Init(&group, Text("Time"), ZString(), Text("<name>Time</name>"));

  EXPECT_EQ(group.GetParameterCount(), 1);
  // An empty id takes the name, unlike "~", which leaves the parameter out of storage as the rate
  // below shows.
  EXPECT_EQ(time.GetId(), Text("Time"));
  EXPECT_EQ(time.GetHelpText(), Text("<name>Time</name>"));
  EXPECT_FALSE(time.HasFlag(ZParameterBase::kImmediate));
  EXPECT_EQ(time.GetKindOptions(), 0xF8);
  EXPECT_EQ(time.GetProcessing(), 0.25);
  EXPECT_EQ(time.GetPrevious(), 0.25);
  EXPECT_TRUE(time.GetProcessingStorage().IsChanged());
  EXPECT_EQ(time.Value().Get(), 1.5);

  // The variants for other value layouts are the same set-up.
  ZParameterFrequency rate;
  rate.Value().SetDefault(1000.0);
  rate.InitFrequency(nullptr, Text("Rate"), Text("~"), ZString());
  EXPECT_EQ(rate.GetProcessing(), 1000.0);
  EXPECT_FALSE(rate.HasFlag(ZParameterBase::kStored));
}

// The selection is limited to the four options but the default is not: 7 selects 3 and -1 selects
// 0, while GetDefault returns 7 and -1.
TEST(ZParameterSetup, SelectorSelectsItsIndexLimitedButKeepsItAsDefault) {
  static const char* const kModes[] = {"Default", "Classic", "PingPong", "Dual"};
  struct Case {
    int32_t index;
    int32_t selected;
  };
  const Case cases[] = {{2, 2}, {0, 0}, {7, 3}, {-1, 0}};
  for (const Case& c : cases) {
    ZParameterSelector mode;
    mode.Value().SetOptions(kModes, 4);
    // Starting from all ones shows both halves of the mask: the top three bits stay as 0xE0 and
    // the low five become 0x15, together 0xF5.
    mode.SetSelectorOptions(0xFF);
    mode.Init(nullptr, Text("Delay mode"), ZString(), ZString(), c.index);
    EXPECT_EQ(mode.Value().Get(), c.selected) << c.index;
    EXPECT_EQ(mode.Value().GetDefault(), c.index);
    EXPECT_TRUE(mode.Value().GetStorage().IsChanged());
    EXPECT_TRUE(mode.HasFlag(ZParameterBase::kImmediate));
    EXPECT_EQ(mode.GetSelectorOptions(), 0xF5);
  }
}

TEST(ZParameterSetup, SwitchStartsAtItsDefault) {
  struct Case {
    bool on;
    int32_t mode;
    bool flag;
    uint8_t options;
  };
  // From 0xA7 the low four bits are replaced: 0xA0 with 0x8 and 0x4 gives 0xAC without the flag,
  // and 0xA0 with 0x8 and 0x1 gives 0xA9 with it.
  const Case cases[] = {{true, 0, false, 0xAC}, {false, 1, true, 0xA9}};
  for (const Case& c : cases) {
    ZParameterSwitch mute;
    mute.SetSwitchOptions(0xA7);
    mute.Init(nullptr, Text("Mute"), ZString(), ZString(), c.on, c.mode, c.flag);
    EXPECT_EQ(mute.IsOn(), c.on);
    EXPECT_EQ(mute.GetDefaultNormalized(), c.on ? 1.0 : 0.0);
    // The state has to count as changed in both rows, so starting switched off is reported just
    // like starting switched on.
    EXPECT_TRUE(mute.GetState().IsChanged());
    EXPECT_TRUE(mute.HasFlag(ZParameterBase::kImmediate));
    EXPECT_EQ(mute.GetSwitchOptions(), c.options);
    EXPECT_EQ(mute.GetSwitchMode(), c.mode);
  }
}

TEST(ZParameterSetup, PanelsWithoutSwitchAreNoTableItems) {
  ZParameterGroup group;
  ZParameterPanel plain, gate;
  // Fills the option bytes with ones and raises the cleared flag first, so that a bit the set-up
  // leaves untouched would show in the checks below.
  for (ZParameterPanel* p : {&plain, &gate}) {
    p->SetPanelFlags(0xFF);
    p->SetPanelOptions(0xFF);
    p->SetPanelExtra(0xFF);
    p->SetFlag(ZParameterBase::kPanelCleared, true);
  }
  plain.Init(&group, Text("Main parameters"), ZString(), ZString(), true);
  // The two set-ups take different trailing arguments; here the final true makes the gate start
  // on, with on as its default too.
  gate.InitWithSwitch(&group, Text("Gate"), ZString(), ZString(), false, true);

  EXPECT_TRUE(plain.HasFlag(ZParameterBase::kNotTableItem));
  EXPECT_FALSE(gate.HasFlag(ZParameterBase::kNotTableItem));
  EXPECT_EQ(plain.GetPanelOptions(), 0xE0);  // top bits kept, collapsed
  EXPECT_EQ(gate.GetPanelOptions(), 0xD0);   // top bits kept, with a state
  EXPECT_FALSE(plain.IsOn());
  EXPECT_TRUE(gate.IsOn());
  EXPECT_TRUE(gate.GetDefault());
  // Apart from the table item flag, the option byte and the state, both set-ups have to leave a
  // panel in the same condition.
  for (ZParameterPanel* p : {&plain, &gate}) {
    EXPECT_EQ(p->GetPanelFlags(), 0x50);
    EXPECT_EQ(p->GetPanelExtra(), 0);
    EXPECT_FALSE(p->IsTopLevel());
    EXPECT_FALSE(p->IsNoGroup());
    EXPECT_FALSE(p->HasFlag(ZParameterBase::kPanelCleared));
    EXPECT_TRUE(p->HasFlag(ZParameterBase::kImmediate));
    EXPECT_EQ(p->GetDisplayStyle(), 2);
  }
  EXPECT_EQ(group.GetParameterCount(), 2);
}

TEST(ZParameterSetup, IntegerIsNotRandomisedByDefault) {
  ZParameterInt voices;
  voices.SetIntOptions(0xFF);
  voices.Init(nullptr, Text("Voices"), ZString(), ZString());
  // From 0xFF only 0xA0 remains, so Init clears every other option bit.
  EXPECT_EQ(voices.GetIntOptions(), 0xA0);
  EXPECT_TRUE(voices.HasFlag(ZParameterBase::kImmediate));
}

} // namespace
