/*
 * Checks that a delay module keeps its parameter layout, defaults, flags and stored form, which
 * saved presets and automation rely on. Apart from the catalogue test, the tests build the module
 * through ZDelayTestRig and reach it with * or ->. The layout tests find the first delay parameter
 * by address and count on from it, so adding or moving a parameter shifts the numbers in several
 * of them. The store tests run values through Store in both directions and compare the resulting
 * modes or trees.
 */
#include "modules/delay/ZDelay.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "modules/delay/testing/ZDelayTestRig.h"
#include "plugin/engine/ZModuleConstructors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

ZString Text(const char* s) { return ZString(s); }

// Searches by address rather than by id, since ids need not be unique: both taps use "X". Returns
// -1 when the parameter is not registered.
int32_t IndexIn(ZDelay& delay, const ZParameterBase* parameter) {
  for (int32_t i = 0; i < delay.ZParameterGroup::GetParameterCount(); ++i)
    if (delay.GetParameter(i) == parameter) return i;
  return -1;
}

// The cast is unchecked, so the index must be in range and belong to a ZParameter.
ZString IdAt(ZDelay& delay, int32_t i) { return ZString(static_cast<ZParameter*>(delay.GetParameter(i))->GetId()); }

TEST(ZDelay, CatalogueConstructorMakesAHostedModuleWithoutLineStorage) {
  // An empty factory is put under the name first, so that the factory found below has to come from
  // RegisterModule.
  ZModuleConstructors::Scoped none(Text("Delay"), ZModuleFactory());
  ZDelay::RegisterModule();
  ZModuleFactory factory = ZModuleConstructors::Find(Text("delay"));
  ASSERT_TRUE(factory);
  // The unique_ptr owns the module; the cast pointer below only borrows it.
  std::unique_ptr<ZAudioPlugin> module(factory(ZCreationContext()));
  auto* delay = dynamic_cast<ZDelay*>(module.get());
  ASSERT_NE(delay, nullptr);
  EXPECT_EQ(delay->GetNameField(0), Text("ZDelay"));
  EXPECT_EQ(delay->GetCategory(), Text("Delay"));
  EXPECT_TRUE(delay->GetPluginFlags() & ZAudioPlugin::kHostedModuleFlag);
  // Construction alone must leave the lines empty: no main or shuffle lines counted and no offset
  // buffers, for each tap.
  for (int32_t t = 0; t < ZDelay::kTaps; ++t) {
    EXPECT_EQ(delay->ProcessState.Lines[t].Count(), 0);
    EXPECT_EQ(delay->ProcessState.ShuffleLines[t].Count(), 0);
    EXPECT_EQ(delay->ProcessState.OffsetLines[t][0].Buffer, nullptr);
    EXPECT_EQ(delay->ProcessState.OffsetLines[t][1].Buffer, nullptr);
  }
}

// The layout is 7 globals, 13 parameters for each of the two taps, then 8 sync parameters: 7 + 26
// + 8 = 41 from Dry on.
TEST(ZDelay, ParametersInRegistrationOrder) {
  ZDelayTestRig rig;
  ZDelay& d = *rig;
  const int32_t first = IndexIn(d, &d.Dry);
  // Being above zero also rules out the -1 of a failed search, which would make every index below
  // wrong.
  ASSERT_GT(first, 0);  // the base's parameters come first
  const ZParameterBase* globals[] = {&d.Dry, &d.DelayMode, &d.FilterMode, &d.MinFrequency,
                                     &d.MaxFrequency, &d.Resonance, &d.Saturation};
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(d.GetParameter(first + i), globals[i]) << i;
  const char* ids[] = {"tap", "feedback", "gain", "panorama", "delay", "LeftOffset", "RightOffset",
                       "Algorithm", "mode", "Freeze", "Silence", "Shuffle"};
  for (int32_t t = 0; t < 2; ++t) {
    // Tap 0 starts at first + 7 and tap 1 at first + 20; the panel itself is the first of the 13
    // and carries the id "tap".
    const int32_t base = first + 7 + 13 * t;
    EXPECT_EQ(d.GetParameter(base), &d.Taps[t].Panel);
    for (int32_t i = 0; i < 12; ++i) {
      ZString id(ids[i]);
      // Only the second tap's ids take a suffix, so "feedback" becomes "feedback1".
      if (t == 1) id.Append(Text("1"));
      EXPECT_EQ(IdAt(d, base + i), id) << t << " " << i;
    }
    // This id has no suffix on either tap, so the address check that follows is what tells the two
    // switches apart.
    EXPECT_EQ(IdAt(d, base + 12), Text("X"));
    EXPECT_EQ(d.GetParameter(base + 12), &d.Taps[t].SyncToDelay);
  }
  const char* syncIds[] = {"sync1", "synclength__1", "synctype1", "synccount1",
                           "sync2", "synclength__2", "synctype2", "synccount2"};
  // The sync ids count from 1 on both sets, unlike the tap ids; 33 is 7 + 2 * 13.
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(IdAt(d, first + 33 + i), Text(syncIds[i])) << i;
  // Nothing may be registered after the sync parameters.
  EXPECT_EQ(d.ZParameterGroup::GetParameterCount(), first + 41);
  EXPECT_EQ(d.Taps[0].Panel.GetDisplayName(false), Text("Tap 1"));
  EXPECT_EQ(d.Taps[1].Panel.GetDisplayName(false), Text("Tap 2"));
  EXPECT_EQ(d.TapSync[0].Flags, 0x1A);
}

TEST(ZDelay, Defaults) {
  ZDelayTestRig rig;
  ZDelay& d = *rig;
  EXPECT_EQ(d.Dry.Value().Get(), 1.0);
  EXPECT_EQ(d.Resonance.Value().Get(), 0.5);
  EXPECT_EQ(d.MinFrequency.Value().Get(), 20.0);
  EXPECT_EQ(d.MaxFrequency.Value().Get(), 20000.0);
  for (int32_t t = 0; t < 2; ++t) {
    EXPECT_EQ(d.Taps[t].Mode.Value().Get(), ZDelay::kClassic);
    EXPECT_EQ(d.Taps[t].Feedback.Value().Get(), 0.4);
    EXPECT_EQ(d.Taps[t].Gain.Value().Get(), 0.707106781186);
    EXPECT_EQ(d.Taps[t].Delay.Value().Get(), 0.1);
    EXPECT_EQ(d.Taps[t].Shuffle.Value().GetMin(), -2.0);
    EXPECT_EQ(d.Taps[t].Algorithm.Value().Get(), ZDelay::kTape);
  }
  EXPECT_TRUE(d.Taps[0].Panel.IsOn());
  EXPECT_FALSE(d.Taps[1].Panel.IsOn());
  EXPECT_FALSE(d.Taps[0].Panel.GetPanelOptions() & ZParameterPanel::kCollapsed);
  EXPECT_TRUE(d.Taps[1].Panel.GetPanelOptions() & ZParameterPanel::kCollapsed);
  EXPECT_TRUE(d.TapSync[1].Panel.GetPanelOptions() & ZParameterPanel::kCollapsed);
  EXPECT_EQ(d.TapSync[0].Length.GetText(), Text("1 / 8"));
  // The process state already mirrors the panel switches once the rig is built.
  EXPECT_EQ(d.ProcessState.TapOn[0], 1);
  EXPECT_EQ(d.ProcessState.TapOn[1], 0);

  // Under this module name the dry level starts at 0 instead of 1.
  ZDelayTestRig band(48000.0, 2, 0, "ZDelayMB");
  EXPECT_EQ(band->Dry.Value().Get(), 0.0);
}

TEST(ZDelay, OnlyTheBandAndTapSwitchesAndOffsetsNotify) {
  ZDelayTestRig rig;
  ZDelay& d = *rig;
  std::vector<const ZParameterBase*> notifying = {&d.Dry, &d.FilterMode, &d.MinFrequency, &d.MaxFrequency,
                                                  &d.Resonance, &d.Saturation};
  for (auto& tap : d.Taps) {
    notifying.push_back(&tap.Panel);
    notifying.push_back(&tap.LeftOffset);
    notifying.push_back(&tap.RightOffset);
  }
  const int32_t first = IndexIn(d, &d.Dry);
  // Covers the globals and both taps but not the sync parameters. Comparing with the expected flag
  // fails on a missing flag as well as on an extra one.
  for (int32_t i = first; i < first + 33; ++i) {
    const ZParameterBase* p = d.GetParameter(i);
    const bool expected = std::find(notifying.begin(), notifying.end(), p) != notifying.end();
    EXPECT_EQ(p->HasFlag(ZParameterBase::kNotifyOwner), expected) << Utf8Of(IdAt(d, i));
  }
}

// The band-pass and the offsets take their automation in sub-blocks, so the filter and
// offset lines the parameters-changed hook derives follow it inside a block.
TEST(ZDelay, TheBandPassAndTheOffsetsInterpolateFinely) {
  ZDelayTestRig rig;
  ZDelay& d = *rig;
  // Seven of the 33 parameters are expected: these three and two offsets per tap.
  std::vector<const ZParameterBase*> fine = {&d.MinFrequency, &d.MaxFrequency, &d.Resonance};
  for (auto& tap : d.Taps) {
    fine.push_back(&tap.LeftOffset);
    fine.push_back(&tap.RightOffset);
  }
  const int32_t first = IndexIn(d, &d.Dry);
  for (int32_t i = first; i < first + 33; ++i) {
    const ZParameterBase* p = d.GetParameter(i);
    const bool expected = std::find(fine.begin(), fine.end(), p) != fine.end();
    EXPECT_EQ(p->HasFlag(ZParameterBase::kSubBlock), expected) << Utf8Of(IdAt(d, i));
  }
}

TEST(ZDelay, ModulationBlocksOnlyUnderTheModulationFlag) {
  ZDelayTestRig plain;
  ZDelayTestRig modulated(48000.0, 2, ZAudioPlugin::kModulationFlag);
  // Gives 5 entries for the globals and 6 per tap, 17 in all; the order must match the expected
  // list below.
  auto blocks = [](ZDelay& d) {
    std::vector<bool> has = {d.Dry.GetModulation() != nullptr, d.MinFrequency.GetModulation() != nullptr,
                             d.MaxFrequency.GetModulation() != nullptr, d.Resonance.GetModulation() != nullptr,
                             d.Saturation.GetModulation() != nullptr};
    for (auto& tap : d.Taps)
      for (ZModulatableParameter* p : {static_cast<ZModulatableParameter*>(&tap.Feedback),
                                       static_cast<ZModulatableParameter*>(&tap.Gain),
                                       static_cast<ZModulatableParameter*>(&tap.Panorama),
                                       static_cast<ZModulatableParameter*>(&tap.Delay),
                                       static_cast<ZModulatableParameter*>(&tap.LeftOffset),
                                       static_cast<ZModulatableParameter*>(&tap.Shuffle)})
        has.push_back(p->GetModulation() != nullptr);
    return has;
  };
  for (bool b : blocks(*plain)) EXPECT_FALSE(b);
  // In each tap's six entries the last two, LeftOffset and Shuffle, stay without a block even
  // under the flag.
  const std::vector<bool> expected = {true, true, true, true, true, true, true, true, true, false, false,
                                      true, true, true, true, false, false};
  EXPECT_EQ(blocks(*modulated), expected);
  EXPECT_EQ(modulated->DelayMode.GetModulation(), nullptr);
}

// Store: the retired keys, and a save that never writes them or the trigger switches.
class ZDelayStore : public ::testing::Test {
protected:
  // Flags of 0 make Store read from the node; with kSave the same call writes into it.
  void Load(ZXMLNode& node) { rig->Store({0, &node}); }
  void Save(ZXMLNode& node) { rig->Store({ZXMLStoreContext::kSave, &node}); }
  ZDelayTestRig rig;
};

TEST_F(ZDelayStore, RetiredKeysConvertAndWinOverCurrentKeys) {
  struct Case {
    const char* classic;       // null: absent
    const char* classic1;      // null: absent
    const char* serial;        // null: absent
    int32_t mode0, mode1, delayMode;
  };
  // Numbers are read from the leading digits and limited to the valid range: "2x" gives PingPong,
  // "5" also ends at PingPong, "-4" at Default, and "abc" counts as 0. In the second row the
  // absent key for tap 1 still gives Default, not the saved mode.
  const Case cases[] = {
      {"0", "2x", nullptr, ZDelay::kDefault, ZDelay::kPingPong, ZDelay::kParallel},
      {"1", nullptr, "3", ZDelay::kClassic, ZDelay::kDefault, ZDelay::kSerial},
      {"5", "-4", "-1", ZDelay::kPingPong, ZDelay::kDefault, ZDelay::kParallel},
      {"abc", "x1", "one", ZDelay::kDefault, ZDelay::kDefault, ZDelay::kParallel},
  };
  // The rig is shared by the rows, so each save starts from the modes the previous row loaded; the
  // third row has to turn Serial back into Parallel.
  for (const Case& c : cases) {
    ZXMLNode node(Text("Delay"));
    Save(node);  // the current keys, modes Classic, Classic, Parallel
    // Makes the current key disagree with the retired one: the first row must still end at Default
    // for tap 0.
    node.SetAttribute(Text("#mode"), ZVariant::FromString(Text("PingPong")));
    if (c.classic) node.SetAttribute(Text("parameterclassicmode"), ZVariant::FromString(Text(c.classic)));
    if (c.classic1) node.SetAttribute(Text("parameterclassicmode1"), ZVariant::FromString(Text(c.classic1)));
    if (c.serial) node.SetAttribute(Text("parameterserialmode"), ZVariant::FromString(Text(c.serial)));
    Load(node);
    EXPECT_EQ(rig->Taps[0].Mode.Value().Get(), c.mode0) << c.classic;
    EXPECT_EQ(rig->Taps[1].Mode.Value().Get(), c.mode1) << c.classic;
    EXPECT_EQ(rig->DelayMode.Value().Get(), c.delayMode) << c.classic;
  }
}

TEST_F(ZDelayStore, SaveLoadSaveGivesTheSameTreeWithoutRetiredKeysOrTriggers) {
  rig->Taps[0].Mode.Value().Set(ZDelay::kPingPong);
  ZDelayTestRig::Set(rig->Taps[1].Delay, 0.35);
  rig->Taps[1].Panel.SetOn(true);
  rig->TapSync[0].Panel.SetOn(true);
  // The trigger is on while saving, so its absence from the tree and its off state after loading
  // are real results, not defaults.
  rig->Taps[0].SyncToDelay.SetOn(true);
  ZXMLNode first(Text("Delay"));
  Save(first);
  for (const char* key : {"parameterclassicmode", "parameterclassicmode1", "parameterserialmode", "#X", "parameterX"})
    EXPECT_FALSE(first.HasAttribute(Text(key))) << key;

  // A fresh rig holds defaults, so the values checked below can only have come from the tree.
  ZDelayTestRig other;
  other->Store({0, &first});
  EXPECT_EQ(other->Taps[0].Mode.Value().Get(), ZDelay::kPingPong);
  EXPECT_EQ(other->Taps[1].Delay.Value().Get(), 0.35);
  EXPECT_TRUE(other->TapSync[0].IsOn());
  EXPECT_FALSE(other->Taps[0].SyncToDelay.IsOn());
  ZXMLNode second(Text("Delay"));
  other->Store({ZXMLStoreContext::kSave, &second});
  // Zero means no difference; this also covers tap 1's panel switch, which is not checked on its
  // own.
  EXPECT_EQ(first.Compare(second), 0);
}

} // namespace
