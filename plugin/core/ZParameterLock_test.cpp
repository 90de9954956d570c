/*
 * Tests the lock against a small plug-in with three gains, whose saved states serve as the loads
 * to protect against. Most tests build a list, run a capture, load or store sequence, and compare
 * the gains or the list with fixed numbers. SaveAt moves the live gains as well, so a test that
 * needs other starting values sets them after saving. GetEntry expects the caller to hold the list
 * lock, which is why the checks on single entries run under a ZScopedLock.
 */
#include "plugin/core/ZParameterLock.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Three gains named "Gain 0" ... "Gain 2", stored as "#Gain 0" ...
class Gains : public ZAudioPluginBase {
public:
  // The vector has its full size before Init is called, and the parameter table is prepared only
  // once all three gains are named.
  Gains() : ZAudioPluginBase("Gains"), gains(3) {
    for (int i = 0; i < 3; ++i) {
      ZString name("Gain ");
      name.Append(ZString::Int(i));
      gains[size_t(i)].Init(this, name, ZString(), ZString());
    }
    PrepareParameters();
  }
  // Expects at least three positions: the loop runs over the gains and indexes the positions
  // without a check.
  void Set(const std::vector<double>& positions) {
    for (size_t i = 0; i < gains.size(); ++i) {
      gains[i].SetValueNormalized(positions[i]);
      gains[i].SyncProcessing();
    }
  }
  // A state with the gains at `positions`, as a load would read it.
  void SaveAt(const std::vector<double>& positions, ZXMLNode& state) {
    // The gains stay at the saved positions afterwards; nothing puts the earlier values back.
    Set(positions);
    for (auto& gain : gains) gain.Store(ZXMLStoreContext{ZXMLStoreContext::kSave | ZXMLStoreContext::kOption, &state}, false);
  }
  void Load(ZXMLNode& state) {
    for (auto& gain : gains) gain.Store(ZXMLStoreContext{ZXMLStoreContext::kOption, &state}, false);
  }
  std::vector<ZParameterNumber> gains;
};

ZXMLStoreContext Saving(ZXMLNode& node) { return {ZXMLStoreContext::kSave, &node}; }
ZXMLStoreContext Loading(ZXMLNode& node) { return {0, &node}; }

std::string Attribute(const ZXMLNode& node, const char* key) {
  ZString text;
  if (!node.GetAttributes().Find(key)) return "<none>";
  node.GetAttributeString(text, key, ZString());
  return Utf8Of(text);
}

TEST(ZParameterLock, AnEnabledLockKeepsLockedValuesAcrossALoad) {
  Gains plugin;
  ZParameterLock lock(plugin);
  lock.AddTarget("Gain 0");
  lock.AddTarget("Gain 2").ParameterEnabled = false;  // listed but switched off: loads like the rest
  lock.AddTarget("No such knob");            // never bound: skipped
  lock.SetEnabled(true);
  ZXMLNode state("Gains");
  plugin.SaveAt({0.9, 0.9, 0.9}, state);
  // Set after SaveAt, which left the gains at 0.9. These are the values Capture sees, so only a
  // gain that Restore writes can differ from 0.9 after the load.
  plugin.Set({0.25, 0.5, 0.75});

  lock.Capture();
  plugin.Load(state);
  lock.Restore();

  EXPECT_NEAR(plugin.gains[0].GetAutomationValue(), 0.25, 1e-12);
  EXPECT_NEAR(plugin.gains[0].GetNormalized(), 0.25, 1e-12) << "the processing value follows";
  EXPECT_NEAR(plugin.gains[1].GetAutomationValue(), 0.9, 1e-12);
  // Capture kept 0.75 for this link as well, but Restore skips links whose ParameterEnabled is
  // off, so the loaded 0.9 stays.
  EXPECT_NEAR(plugin.gains[2].GetAutomationValue(), 0.9, 1e-12);
  EXPECT_EQ(lock.GetNestingCount(), 0);
}

TEST(ZParameterLock, KeptValuesAreLimitedToTheEntrysRange) {
  Gains plugin;
  ZParameterLock lock(plugin);
  for (const char* name : {"Gain 0", "Gain 1", "Gain 2"}) {
    ZTargetParameter& entry = lock.AddTarget(name);
    // Narrower than the gains' own positions, so that the first two starting values fall outside
    // it, one on each side.
    entry.Value.Value().SetRange(0.2, 0.6);
  }
  lock.SetEnabled(true);
  ZXMLNode state("Gains");
  plugin.SaveAt({0.5, 0.5, 0.5}, state);
  plugin.Set({0.9, 0.05, 0.4});

  lock.Capture();
  plugin.Load(state);
  lock.Restore();

  EXPECT_NEAR(plugin.gains[0].GetAutomationValue(), 0.6, 1e-12);
  EXPECT_NEAR(plugin.gains[1].GetAutomationValue(), 0.2, 1e-12);
  // 0.4 lies inside the range and comes back exactly, neither limited nor left at the loaded 0.5.
  EXPECT_NEAR(plugin.gains[2].GetAutomationValue(), 0.4, 1e-12);
  ZScopedLock hold(lock.GetListLock());
  // Capture marks each kept value as changed after setting it.
  EXPECT_TRUE(lock.GetEntry(0)->Value.Value().GetStorage().IsChanged());
}

// Capture/Restore sequences around loads that set every gain to 0.9; the first gain is
// locked at 0.25.
TEST(ZParameterLock, OnlyTheOutermostEnabledPairActs) {
  struct Step {
    char op;  // 'c' capture, 'r' restore, 'l' load, 'e' enable, 'd' disable
    double expected;  // the first gain after the step, or -1 when not checked
  };
  // In "switched off inside nested pairs" the second Capture finds nesting 1 and does not read
  // Enabled again, so the count reaches 2. The first Restore lowers it to 1 and leaves 0.9; the
  // second lowers it to 0 and writes 0.25. In "switched on inside the pair" Capture returned
  // before counting, so its Restore finds an inactive lock and leaves 0.9.
  const struct {
    const char* label;
    std::vector<Step> steps;
    int32_t nesting;
  } cases[] = {
      {"disabled lock", {{'d', -1}, {'c', -1}, {'l', -1}, {'r', 0.9}}, 0},
      {"nested loads", {{'c', -1}, {'c', -1}, {'l', -1}, {'r', 0.9}, {'r', 0.25}}, 0},
      {"switched off inside the pair", {{'c', -1}, {'d', -1}, {'l', -1}, {'r', 0.25}}, 0},
      {"switched on inside the pair", {{'d', -1}, {'c', -1}, {'e', -1}, {'l', -1}, {'r', 0.9}}, 0},
      {"switched off inside nested pairs", {{'c', -1}, {'d', -1}, {'c', -1}, {'l', -1}, {'r', 0.9}, {'r', 0.25}}, 0},
      {"restore without capture", {{'r', 0.25}, {'c', -1}, {'l', -1}, {'r', 0.25}}, 0},
      {"capture left open", {{'c', -1}, {'l', -1}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new plug-in and lock for each case, so that a nesting count left open or a restored value
    // does not carry over into the next.
    Gains plugin;
    ZParameterLock lock(plugin);
    lock.AddTarget("Gain 0");
    lock.SetEnabled(true);
    ZXMLNode state("Gains");
    plugin.SaveAt({0.9, 0.9, 0.9}, state);
    plugin.Set({0.25, 0.5, 0.75});
    for (const Step& step : c.steps) {
      switch (step.op) {
      case 'c': lock.Capture(); break;
      case 'r': lock.Restore(); break;
      case 'l': plugin.Load(state); break;
      case 'e': lock.SetEnabled(true); break;
      case 'd': lock.SetEnabled(false); break;
      }
      // Positions run from 0 to 1, so a negative number is free to mean "not checked".
      if (step.expected >= 0) {
        EXPECT_NEAR(plugin.gains[0].GetAutomationValue(), step.expected, 1e-12) << step.op;
      }
    }
    EXPECT_EQ(lock.GetNestingCount(), c.nesting);
  }
}

TEST(ZParameterLock, StoreRoundTrip) {
  Gains plugin;
  ZParameterLock lock(plugin);
  // The links are added in the order 2, 0, 1, which differs from the table order, so a mix-up of
  // link position and table index would show in the TargetIndex checks below.
  ZTargetParameter& first = lock.AddTarget("Gain 2");
  first.Name = ZString("Kept");
  first.Value.SetNormalizedQuiet(0.3);
  first.Invert = true;
  ZTargetParameter& second = lock.AddTarget("Gain 0");
  second.ParameterEnabled = false;
  second.RangeMode = 1;
  second.Range.SetNormalizedQuiet(0.4);
  second.ParameterExpression = ZString("x*x");
  second.ParameterExpressionEnabled = true;
  lock.AddTarget("Gain 1").Value.SetNormalizedQuiet(0.5);  // every setting at its stored default
  lock.SetEnabled(true);

  ZXMLNode element("ParamLock");
  lock.Store(Saving(element));
  EXPECT_EQ(Attribute(element, "Enabled"), "1");
  ASSERT_EQ(element.GetChildCount(), 3);
  const ZXMLNode* a = element.GetFirstChild();
  const ZXMLNode* b = a->GetNext();
  const ZXMLNode* c = b->GetNext();
  for (const ZXMLNode* child : {a, b, c}) EXPECT_EQ(Utf8Of(child->GetName()), "Parameter");
  EXPECT_EQ(Attribute(*a, "ParameterName"), "Gain 2");
  EXPECT_EQ(Attribute(*a, "Name"), "Kept");
  // Left out because an enabled link is the default; only the switched-off second link writes this
  // key.
  EXPECT_EQ(Attribute(*a, "ParameterEnabled"), "<none>");
  EXPECT_EQ(Attribute(*a, "Invert"), "1");
  EXPECT_EQ(Attribute(*a, "FullRange"), "4");
  EXPECT_EQ(Attribute(*b, "ParameterEnabled"), "0");
  EXPECT_EQ(Attribute(*b, "ParameterExpression"), "x*x");
  // Defaults are left out, apart from the two keys that are always written.
  EXPECT_EQ(c->GetAttributeCount(), 2);
  EXPECT_EQ(Attribute(*c, "FullRange"), "4");
  EXPECT_EQ(Attribute(*c, "ParameterName"), "Gain 1");

  ZParameterLock loaded(plugin);
  // Both flags are raised first, so the checks below show the load clearing them and not merely
  // finding them clear.
  loaded.SetExtraFlag(true);
  loaded.SetSuspended(true);
  loaded.Store(Loading(element));
  EXPECT_TRUE(loaded.IsEnabled());
  EXPECT_FALSE(loaded.GetExtraFlag());
  EXPECT_FALSE(loaded.IsSuspended());
  ASSERT_EQ(loaded.GetEntryCount(), 3);
  ZScopedLock hold(loaded.GetListLock());
  const ZTargetParameter& x = *loaded.GetEntry(0);
  const ZTargetParameter& y = *loaded.GetEntry(1);
  EXPECT_EQ(x.TargetIndex, 2);
  EXPECT_EQ(Utf8Of(x.Name), "Kept");
  EXPECT_DOUBLE_EQ(x.Value.Value().Get(), 0.3);
  EXPECT_TRUE(x.Invert);
  EXPECT_EQ(x.RangeMode, 4);
  EXPECT_FALSE(y.ParameterEnabled);
  EXPECT_EQ(y.TargetIndex, 0);
  EXPECT_EQ(y.RangeMode, 1);
  EXPECT_DOUBLE_EQ(y.Range.Value().Get(), 0.4);
  EXPECT_EQ(Utf8Of(y.ParameterExpression), "x*x");
  EXPECT_TRUE(y.ParameterExpressionEnabled);
  EXPECT_EQ(loaded.GetEntry(2)->TargetIndex, 1);

  ZXMLNode again("ParamLock");
  loaded.Store(Saving(again));
  // Saving the loaded list must give an equal tree, which also covers settings that have no check
  // of their own above.
  EXPECT_EQ(again.Compare(element), 0);
}

TEST(ZParameterLock, ThePluginElementCarriesTheLockOnlyWhenItHoldsSomething) {
  Gains plugin;
  ZParameterLock lock(plugin);
  ZXMLNode state("Gains");
  // Neither an attribute nor a child is written, and an element left empty is removed again.
  lock.StoreInPluginElement(Saving(state));
  EXPECT_EQ(state.FindSubItem("ParamLock"), nullptr) << "a disabled, empty lock leaves no element";

  // A disabled lock with entries writes only its entries; loading keeps it disabled.
  lock.AddTarget("Gain 1");
  lock.StoreInPluginElement(Saving(state));
  ASSERT_NE(state.FindSubItem("ParamLock"), nullptr);
  // Enabled is written only when on, so the element holds just the "Parameter" child.
  EXPECT_EQ(state.FindSubItem("ParamLock")->GetAttributeCount(), 0);
  // Switched on so that the load has something to change: the element has no Enabled attribute,
  // and that reads as off.
  lock.SetEnabled(true);
  lock.StoreInPluginElement(Loading(state));
  EXPECT_FALSE(lock.IsEnabled());
  EXPECT_EQ(lock.GetEntryCount(), 1);

  // A state without the element empties and disables the lock, and adds nothing.
  ZXMLNode bare("Gains");
  lock.SetEnabled(true);
  lock.StoreInPluginElement(Loading(bare));
  EXPECT_FALSE(lock.IsEnabled());
  // No "Parameter" children were found, so the entry for "Gain 1" was replaced by an empty list.
  EXPECT_EQ(lock.GetEntryCount(), 0);
  EXPECT_EQ(bare.GetChildCount(), 0);
}

TEST(ZParameterLock, PresetLoadsRebindButKeepTheList) {
  Gains plugin;
  ZParameterLock lock(plugin);
  lock.AddTarget("Gain 1");
  lock.AddTarget(ZString());
  lock.SetEnabled(true);

  ZXMLNode preset("Gains");
  // With this flag StoreInPluginElement takes its re-binding branch and returns before it reads
  // the "ParamLock" child.
  preset.SetFlags(ZXMLNode::kPresetTree);
  ZXMLNode* other = preset.GetOrAddSubItem("ParamLock");
  other->AppendChild(ZXMLNode::NewPooled("Parameter"));
  // Names a different gain than the list does, so reading the preset by mistake would show as
  // "Gain 2" in entry 0.
  other->GetFirstChild()->SetAttribute("ParameterName", ZVariant::FromString("Gain 2"));

  // The table is rebuilt in another order before the preset's store runs.
  plugin.ClearParameters();
  // Changing this flag before the table is rebuilt shifts the order, so the new index of "Gain 1"
  // is looked up by address instead of being written as a number.
  plugin.gains[0].SetFlag(ZParameterBase::kHostExposed, false);
  plugin.InitializeParameters(true);
  const int32_t moved = plugin.GetParameterIndexOf(&plugin.gains[1]);

  lock.StoreInPluginElement(Loading(*other->GetParent()));
  EXPECT_TRUE(lock.IsEnabled());
  ASSERT_EQ(lock.GetEntryCount(), 2);
  ZScopedLock hold(lock.GetListLock());
  EXPECT_EQ(Utf8Of(lock.GetEntry(0)->ParameterName), "Gain 1");
  EXPECT_EQ(lock.GetEntry(0)->TargetIndex, moved);
  EXPECT_FALSE(lock.GetEntry(1)->ParameterEnabled) << "an entry without a name is switched off";
  // The index is 0 even though nothing was named; it is the cleared ParameterEnabled that makes
  // Restore pass over the entry.
  EXPECT_EQ(lock.GetEntry(1)->TargetIndex, 0);
}

TEST(ZParameterLock, DamagedEntriesLoadWithDefaultsAndNeverReachATarget) {
  Gains plugin;
  ZParameterLock lock(plugin);
  // The last three fields are the expected entry. An unknown name stays enabled with index -1,
  // while a missing or empty name is disabled with index 0. Numbers beyond the range go to its
  // nearer end, 7 to 1 and -3 to 0; "nan" and "-inf" give 0.5, the same as the unknown name, which
  // has no Value at all.
  const struct {
    const char* label;
    std::vector<std::pair<const char*, const char*>> attributes;
    bool enabled;
    int32_t index;
    double value;
  } cases[] = {
      {"unknown name", {{"ParameterName", "Volume 7"}}, true, -1, 0.5},
      {"no name", {{"Value", "0.1"}}, false, 0, 0.0},
      {"empty name", {{"ParameterName", ""}, {"Invert", "1"}}, false, 0, 0.0},
      {"value above the range", {{"ParameterName", "Gain 0"}, {"Value", "7"}}, true, 0, 1.0},
      {"value below the range", {{"ParameterName", "Gain 0"}, {"Value", "-3"}}, true, 0, 0.0},
      {"value not a number", {{"ParameterName", "Gain 0"}, {"Value", "nan"}}, true, 0, 0.5},
      {"value infinite", {{"ParameterName", "Gain 0"}, {"Value", "-inf"}}, true, 0, 0.5},
      {"value text", {{"ParameterName", "Gain 0"}, {"Value", "loud"}}, true, 0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ZXMLNode element("ParamLock");
    element.SetAttribute("Enabled", ZVariant::FromString("1"));
    // A child with another element name must be skipped, so the count below stays at 1. It stays 1
    // from case to case as well, since each load replaces the list.
    element.AppendChild(ZXMLNode::NewPooled("Unrelated"));
    ZXMLNode* child = ZXMLNode::NewPooled("Parameter");
    element.AppendChild(child);
    for (const auto& [key, text] : c.attributes) child->SetAttribute(key, ZVariant::FromString(text));
    lock.Store(Loading(element));
    ASSERT_EQ(lock.GetEntryCount(), 1);
    ZScopedLock hold(lock.GetListLock());
    const ZTargetParameter& entry = *lock.GetEntry(0);
    const double value = entry.Value.Value().Get();
    EXPECT_EQ(entry.ParameterEnabled, c.enabled);
    EXPECT_EQ(entry.TargetIndex, c.index);
    // For text that is no number the exact result is left open; only the two range checks below
    // apply to it.
    if (std::string(c.label) != "value text") {
      EXPECT_DOUBLE_EQ(value, c.value);
    }
    EXPECT_GE(value, 0.0);
    EXPECT_LE(value, 1.0);
  }

  // Entries outside the table are written again and skipped by Capture and Restore.
  plugin.Set({0.25, 0.25, 0.25});
  ZXMLNode element("ParamLock");
  element.AppendChild(ZXMLNode::NewPooled("Parameter"));
  element.GetFirstChild()->SetAttribute("ParameterName", ZVariant::FromString("Volume 7"));
  lock.Store(Loading(element));
  // Needed after the load, because this element has no Enabled attribute and so switched the lock
  // off; Capture would then do nothing and the test would prove nothing.
  lock.SetEnabled(true);
  lock.Capture();
  // Stands in for a load. Had the entry reached a gain, Restore would have moved it away from 0.5.
  plugin.Set({0.5, 0.5, 0.5});
  lock.Restore();
  for (auto& gain : plugin.gains) EXPECT_NEAR(gain.GetAutomationValue(), 0.5, 1e-12);
  ZXMLNode again("ParamLock");
  lock.Store(Saving(again));
  // The name is kept although it matches no parameter, so the entry is not lost when the state is
  // saved again.
  EXPECT_EQ(Attribute(*again.GetFirstChild(), "ParameterName"), "Volume 7");
}

TEST(ZParameterLock, AFailedLoadChangesNothing) {
  Gains plugin;
  ZReportRecorder reports;
  ZParameterLock lock(plugin);
  lock.AddTarget("Gain 0");
  lock.SetEnabled(true);
  int loadedCalls = 0;
  lock.SetListLoadedHandler([&] { ++loadedCalls; });
  ZXMLNode element("ParamLock");
  // A readable entry comes first, so the failure strikes after one link has been read; a list
  // filled in place would already hold "Gain 1".
  element.AppendChild(ZXMLNode::NewPooled("Parameter"));
  element.GetFirstChild()->SetAttribute("ParameterName", ZVariant::FromString("Gain 1"));
  // An entry whose shape holds more points than a stored envelope may.
  ZXMLNode* broken = ZXMLNode::NewPooled("Parameter");
  element.AppendChild(broken);
  broken->SetAttribute("ParameterName", ZVariant::FromString("Gain 2"));
  broken->SetAttribute("ShapeEnabled", ZVariant::FromString("1"));
  ZXMLNode* shape = broken->GetOrAddSubItem("Shape");
  // The bound is inclusive, which makes kMaxStoredPoints + 1 points, one more than allowed.
  for (int32_t i = 0; i <= ZPointArray::kMaxStoredPoints; ++i) shape->AppendChild(ZXMLNode::NewPooled("Point"));

  EXPECT_THROW(lock.Store(Loading(element)), ZException);
  // The element has no Enabled attribute, so a load that had touched the switch would have turned
  // it off.
  EXPECT_TRUE(lock.IsEnabled());
  ASSERT_EQ(lock.GetEntryCount(), 1);

  // A list preset that cannot be read fails, reported, with the plug-in unlocked.
  EXPECT_FALSE(lock.LoadPreset(element, nullptr));
  // The direct Store above does not run the handler; LoadPreset runs it even though it failed.
  EXPECT_EQ(loadedCalls, 1);
  ASSERT_EQ(lock.GetEntryCount(), 1);
  {
    ZScopedLock hold(lock.GetListLock());
    EXPECT_EQ(Utf8Of(lock.GetEntry(0)->ParameterName), "Gain 0");
  }
  // One report for two failures: Store lets the exception reach its caller, while LoadPreset
  // reports it and returns false.
  ASSERT_EQ(reports.Count(), 1u);
  EXPECT_EQ(reports.Reports()[0], u"LoadPreset: The envelope holds too many points.");
  bool unlocked = false;
  // Tried on a second thread, because a lock still held by this one might be granted again here.
  // The join comes before the result is read, so the two threads do not race on it.
  std::thread([&] {
    unlocked = plugin.ParameterLock().Lock(false, true, false);
    if (unlocked) plugin.ParameterLock().Unlock(true);
  }).join();
  EXPECT_TRUE(unlocked);
}

TEST(ZParameterLock, ListPresetsCarryOnlyTheEntries) {
  Gains plugin;
  ZParameterLock lock(plugin);
  lock.AddTarget("Gain 2");
  lock.AddTarget("Gain 0");
  lock.SetEnabled(true);
  ZXMLNode preset("preset");
  ASSERT_TRUE(lock.SavePreset(preset, 0, nullptr, true, ZString()));
  // The lock is enabled, yet the preset has no such key: a list preset goes through StoreTargets,
  // which writes links and leaves the switch out.
  EXPECT_EQ(Attribute(preset, "Enabled"), "<none>");
  EXPECT_EQ(preset.GetChildCount(), 2);

  ZParameterLock other(plugin);
  // Suspended first, so the load has a flag to clear; Enabled is off from the start and must stay
  // off.
  other.SetSuspended(true);
  EXPECT_TRUE(other.LoadPreset(preset, nullptr));
  EXPECT_FALSE(other.IsEnabled());
  EXPECT_FALSE(other.IsSuspended());
  ASSERT_EQ(other.GetEntryCount(), 2);
  ZScopedLock hold(other.GetListLock());
  EXPECT_EQ(other.GetEntry(0)->TargetIndex, 2);
  EXPECT_EQ(other.GetEntry(1)->TargetIndex, 0);
}

TEST(ZParameterLock, ClearEmptiesAndDisables) {
  Gains plugin;
  ZParameterLock lock(plugin);
  lock.AddTarget("Gain 0");
  lock.AddTarget("Gain 1");
  lock.SetEnabled(true);
  // Every part that Clear resets is given a non-default state beforehand, so each check below
  // depends on Clear.
  lock.SetExtraFlag(true);
  lock.Clear();
  EXPECT_EQ(lock.GetEntryCount(), 0);
  EXPECT_FALSE(lock.IsEnabled());
  EXPECT_FALSE(lock.GetExtraFlag());
}

} // namespace
