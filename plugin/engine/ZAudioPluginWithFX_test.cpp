// The hosting base of the engine: forwarding to the hosted modules, the records' meters
// and names, their stored values, and the default plug-in operations.
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/engine/ZAudioPluginModuleHost.h"
#include "plugin/engine/ZAudioPluginWithFXModuleRecord.h"
#include "plugin/engine/testing/ZEngineTestModules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Record = ZAudioPluginWithFX::ModuleRecord;

// The hosting base on its own: records added by hand, no grid (the modular engine builds
// its graph over records of its own kind).
class Host : public ZAudioPluginModuleHost {
public:
  explicit Host(const ZCreationContext& context) : ZAudioPluginModuleHost(ZString("Vexa"), context) {}
};

struct Engine {
  Engine() : engine(ZCreationContext{nullptr, ZString("Test"), ZString()}) {
    engine.SetSampleRate(48000.0);
  }
  ~Engine() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }

  // A record named full (short and catalogue name "Delay") around `module`.
  Record* Add(ZTestModule* module, const char* full = nullptr) {
    const ZString name = full ? ZString(full) : engine.MakeUniqueName(ZString("Delay"));
    return new Record(engine, ZString("Delay"), name, ZString("Delay"),
                      [module](const ZCreationContext&) -> ZAudioPlugin* { return module; }, true);
  }
  void Prepare() {
    engine.PrepareParameters();
    engine.Setup();
  }

  Host engine;
};

double MeterValue(Record& record, int32_t which) { return record.Meter(which).Value().Get(); }

TEST(ZAudioPluginWithFX, TheBlockLimitIsTheSmallestOfTheModules) {
  struct Case {
    int32_t moduleLimit, expected;
  } cases[] = {{64, 64}, {2048, 512}, {0, 1}, {-5, 1}};
  for (const Case& c : cases) {
    Engine e;
    e.engine.SetBaseBlockLimit(512);
    ZTestModule* module = new ZTestModule;
    module->maxBlockSize = c.moduleLimit;
    e.Add(module);
    e.Add(new ZTestModule);
    e.Prepare();
    e.engine.UpdateMaxBlockSize();
    EXPECT_EQ(e.engine.GetMaxBlockSize(), c.expected) << c.moduleLimit;
  }
}

TEST(ZAudioPluginWithFX, SleepDelayAndSleepConsentComeFromTheActiveModules) {
  Engine e;
  EXPECT_EQ(e.engine.GetSleepTail(), 0);
  EXPECT_TRUE(e.engine.CanSleep());
  ZTestModule* short_ = new ZTestModule;
  ZTestModule* long_ = new ZTestModule;
  short_->sleepTail = 100;
  long_->sleepTail = 300;
  e.Add(short_);
  Record* longRecord = e.Add(long_);
  EXPECT_EQ(e.engine.GetSleepTail(), 300);
  longRecord->Enabled().SetOn(false);
  EXPECT_EQ(e.engine.GetSleepTail(), 100);

  // Only an active, enabled, unbypassed module that cannot sleep keeps the host awake.
  long_->canSleep = false;
  EXPECT_TRUE(e.engine.CanSleep());
  longRecord->Enabled().SetOn(true);
  EXPECT_FALSE(e.engine.CanSleep());
  long_->Bypass().SetOn(true);
  EXPECT_TRUE(e.engine.CanSleep());
}

TEST(ZAudioPluginWithFX, GainReductionReportsFeedTheReportingRecordsMeter) {
  Engine e;
  ZTestModule* first = new ZTestModule;
  ZTestModule* second = new ZTestModule;
  Record* a = e.Add(first);
  Record* b = e.Add(second);
  e.engine.SetEngineOption(ZAudioPluginWithFX::kMeteringOption, true);
  e.Prepare();
  std::vector<float> half(64, 0.5f);
  float* halves[] = {half.data(), half.data()};
  // Nothing shows the meters: the reports are not computed.
  e.engine.UpdateMetersShown();
  e.engine.ReportGainReduction(second, halves, 64, 2);
  EXPECT_DOUBLE_EQ(MeterValue(*b, Record::kGainReduction), 0.0);
  e.engine.GetSharedContext().editorOpen.store(true);
  e.engine.UpdateMetersShown();
  e.engine.ReportGainReduction(second, nullptr, 64, 2);  // no curves: gain 1
  EXPECT_DOUBLE_EQ(MeterValue(*b, Record::kGainReduction), 0.0);
  std::vector<float> left(64, 0.9f), right(64, 0.9f);
  right[10] = 0.5f;
  float* curves[] = {left.data(), right.data()};
  e.engine.ReportGainReduction(second, curves, 64, 2);
  EXPECT_NEAR(MeterValue(*b, Record::kGainReduction), 20.0 * std::log10(0.5), 1e-9);
  EXPECT_DOUBLE_EQ(MeterValue(*a, Record::kGainReduction), 0.0);

  std::vector<float> level(64, 0.0f);
  level[3] = -0.75f;
  float* levels[] = {nullptr, level.data()};
  e.engine.ReportLevelDetector(first, levels, 64, 2);
  EXPECT_DOUBLE_EQ(MeterValue(*a, Record::kLevelDetector), 0.75);
  // A module the engine does not hold changes nothing.
  ZTestModule stranger;
  e.engine.ReportLevelDetector(&stranger, levels, 64, 2);
}

TEST(ZAudioPluginWithFX, InputAndOutputMetersShowThePeakAndItsLevel) {
  Engine e;
  e.engine.SetEngineOption(ZAudioPluginWithFX::kMeteringOption, true);
  Record* r = e.Add(new ZTestModule);
  e.Prepare();
  std::vector<float> silent(512, 0.0f), loud(512, 0.0f);
  loud[100] = -0.25f;
  float* silence[] = {silent.data(), silent.data()};
  r->UpdateInputMeters(silence, 512, 2);
  EXPECT_EQ(MeterValue(*r, Record::kIn), 0.0);
  // -200 dB lies below the meter's range: it shows its floor.
  EXPECT_EQ(MeterValue(*r, Record::kInDB), -80.0);
  float* signal[] = {silent.data(), loud.data()};
  r->UpdateOutputMeters(signal, 512, 2);
  EXPECT_DOUBLE_EQ(MeterValue(*r, Record::kOut), 0.5);
  EXPECT_NEAR(MeterValue(*r, Record::kOutDB), 20.0 * std::log10(0.25), 1e-9);

  // Without metering, or without a first buffer, the meters stay.
  float* missing[] = {nullptr, loud.data()};
  r->UpdateInputMeters(missing, 512, 2);
  EXPECT_EQ(MeterValue(*r, Record::kIn), 0.0);
  e.engine.SetEngineOption(ZAudioPluginWithFX::kMeteringOption, false);
  r->UpdateInputMeters(signal, 512, 2);
  EXPECT_EQ(MeterValue(*r, Record::kIn), 0.0);
}

TEST(ZAudioPluginWithFX, TheDecibelMeterFallsAndFollowsEveryBlockExactly) {
  Engine e;
  e.engine.SetEngineOption(ZAudioPluginWithFX::kMeteringOption, true);
  Record* r = e.Add(new ZTestModule);
  e.Prepare();
  constexpr int32_t kFrames = 64;
  const double fall = kFrames * e.engine.GetMeterFallRate();
  ASSERT_GT(fall, 0.0);
  // Levels wander within a few tenths of a decibel of the falling meter, around mantissas
  // where a quick estimate of the level is least sure, with silence, overload and an
  // infinite sample among them.
  std::vector<float> block(kFrames, 0.0f);
  float* channels[] = {block.data(), nullptr};
  double expected = -80.0;
  uint32_t seed = 7;
  int32_t wrong = 0;
  for (int32_t k = 0; k < 3000; ++k) {
    seed = seed * 1664525u + 1013904223u;
    const double jitter = double(seed >> 8) / double(1u << 24) * 1.2 - 0.9;
    double level = expected + jitter;
    if (k % 500 == 0) level = -10.0 + double(k % 7);  // a jump up
    float peak = float(std::pow(10.0, level / 20.0));
    if (k % 997 == 3) peak = 0.0f;
    if (k % 1201 == 5) peak = 1.7f;
    if (k == 2500) peak = INFINITY;
    block[size_t(k % kFrames)] = -peak;
    r->UpdateInputMeters(channels, kFrames, 1);
    block[size_t(k % kFrames)] = 0.0f;
    const double decibels = std::log(std::max(double(peak), 1e-10)) * 8.685889638065037;
    expected = std::clamp(std::max(expected - fall, decibels), -80.0, 0.0);
    if (MeterValue(*r, Record::kInDB) != expected) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(ZAudioPluginWithFX, MetersAreListedWithMeteringOnlyAndNeverStored) {
  struct Case {
    bool metering;
    uint8_t flags;
    std::vector<std::string> meters;
  } cases[] = {
      {false, 0xFF, {}},
      {true, 0, {"Meters - In", "Meters - In dB", "Meters - Out", "Meters - Out dB"}},
      {true, ZAudioPlugin::kGainReductionMeterFlag,
       {"Meters - In", "Meters - In dB", "Meters - Out", "Meters - Out dB", "Meters - Gain reduction"}},
      {true, ZAudioPlugin::kLevelDetectorFlag | ZAudioPlugin::kGainReductionMeterFlag,
       {"Meters - In", "Meters - In dB", "Meters - Out", "Meters - Out dB", "Meters - Gain reduction",
        "Meters - Level detector"}},
  };
  for (const Case& c : cases) {
    Engine e;
    e.engine.SetEngineOption(ZAudioPluginWithFX::kMeteringOption, c.metering);
    ZTestModule* module = new ZTestModule;
    module->SetPluginFlag(c.flags, true);
    e.Add(module, "Delay 1");
    e.Prepare();
    std::vector<std::string> listed;
    for (int32_t i = 0; i < e.engine.GetParameterCount(); ++i) {
      const std::string name = Utf8Of(e.engine.GetParameterName(i));
      if (name.rfind("Delay 1 - Meters", 0) == 0) listed.push_back(name.substr(10));
    }
    EXPECT_EQ(listed, c.meters);
    // The module's own parameters are listed under the record's name.
    EXPECT_GE(e.engine.LookupParameterName(ZString("Delay 1 - Level")), 0);

    ZXMLNode state(ZString("Vexasettings"));
    e.engine.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &state});
    for (ZXMLAttribute* a = state.GetAttributes().First(); a; a = a->next)
      EXPECT_EQ(Utf8Of(a->name.key).find("Meters"), std::string::npos);
  }
}

TEST(ZAudioPluginWithFX, UniqueNamesAreNumberedAndIgnoreCase) {
  Engine e;
  EXPECT_EQ(e.engine.MakeUniqueName(ZString("Delay")), ZString("Delay 1"));
  e.Add(new ZTestModule, "Delay 1");
  e.Add(new ZTestModule, "Delay 2");
  EXPECT_EQ(e.engine.MakeUniqueName(ZString("Delay")), ZString("Delay 3"));
  Engine other;
  other.Add(new ZTestModule, "delay 1");
  EXPECT_EQ(other.engine.MakeUniqueName(ZString("Delay")), ZString("Delay 2"));
}

TEST(ZAudioPluginWithFX, ARecordStoresRenameAndModuleSettingsOnlyWhenThereAreAny) {
  Engine e;
  ZTestModule* quiet = new ZTestModule;
  quiet->storesNothing = true;
  Record* r = e.Add(quiet);
  e.Prepare();
  ZXMLNode plugin(ZString("Plugin"));
  r->StoreBase(ZXMLStoreContext{ZXMLStoreContext::kSave, &plugin});
  EXPECT_EQ(plugin.GetAttributeCount(), 0);
  EXPECT_EQ(plugin.GetChildCount(), 0);

  r->Rename();
  EXPECT_TRUE(r->IsRenamed());
  ZXMLNode renamed(ZString("Plugin"));
  r->StoreBase(ZXMLStoreContext{ZXMLStoreContext::kSave, &renamed});
  EXPECT_TRUE(renamed.HasAttribute(ZHashedString("Renamed")));
  // A record loaded without "Renamed" is not renamed.
  r->StoreBase(ZXMLStoreContext{0, &plugin});
  EXPECT_FALSE(r->IsRenamed());

  // A module with settings keeps them in "PluginSettings", which load back.
  ZTestModule* talkative = new ZTestModule;
  Record* t = e.Add(talkative);
  talkative->level.Value().Set(3.5);
  ZXMLNode saved(ZString("Plugin"));
  t->StoreBase(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  ASSERT_TRUE(saved.HasSubItem(ZString("PluginSettings")));
  talkative->level.Value().Set(0.0);
  t->StoreBase(ZXMLStoreContext{0, &saved});
  EXPECT_EQ(talkative->level.Value().Get(), 3.5);
}

TEST(ZAudioPluginWithFX, AFailingModuleUpdateIsReportedOnceAndEndsTheUpdate) {
  Engine e;
  ZTestModule* failing = new ZTestModule;
  ZTestModule* later = new ZTestModule;
  failing->throwOnUpdate = true;
  e.Add(failing);
  e.Add(later);
  ZReportRecorder reports;
  e.engine.ProcessUpdate();
  EXPECT_EQ(failing->updates, 1);
  EXPECT_EQ(later->updates, 0);
  ASSERT_EQ(reports.Count(), 1u);
  EXPECT_EQ(reports.Reports()[0], u"SYSTEM EXCEPTION! ZAudioPluginWithFX::ProcessUpdate");
}

TEST(ZAudioPluginWithFX, ListsAndSetUpReachEveryModule) {
  Engine e;
  ZTestModule* a = new ZTestModule;
  ZTestModule* b = new ZTestModule;
  e.Add(a);
  e.Add(b);
  e.Prepare();
  ZAudioPlugin::PluginList list;
  e.engine.AddToList(list);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], &e.engine);
  EXPECT_EQ(list[2], b);
  EXPECT_EQ(a->GetIndexInParent(), 0);
  EXPECT_EQ(b->GetIndexInParent(), 1);
  EXPECT_EQ(b->GetSampleRate(), 48000.0);
  EXPECT_TRUE(e.engine.HasParameterId(ZString("level")));
}

// The defaults every plug-in has: its row in lists and menus, the modulated processing
// it lacks and editor notifications without an editor.
// A round of the message thread may fall anywhere in a teardown. Here it falls between
// the table's clearing and the records' deletion (the editor's closing), with a module's
// rebuild request pending: it must not list the records again, which on another thread
// it would do while they are deleted.
TEST(ZAudioPluginWithFX, NoDeferredRebuildRunsDuringTheTeardown) {
  class PumpingHost : public Host {
  public:
    using Host::Host;
    void EditorClosing() override {
      ZGUIEventPump::Tick();
      countInTeardown = GetParameterCount();
    }
    int32_t countInTeardown = -1;
  };
  PumpingHost host(ZCreationContext{nullptr, ZString("Test"), ZString()});
  ZTestModule* module = new ZTestModule;
  new Record(host, ZString("Delay"), ZString("Delay 1"), ZString("Delay"),
             [module](const ZCreationContext&) -> ZAudioPlugin* { return module; }, true);
  host.PrepareParameters();
  ASSERT_GT(host.GetParameterCount(), 0);
  module->RebuildRequest().ExecuteImmediately({nullptr, module, 0});
  ASSERT_EQ(host.RebuildRequest().PendingCount(), 1);
  host.DestroyParameters();
  EXPECT_EQ(host.countInTeardown, 0);
  EXPECT_EQ(host.GetRecordCount(), 0);
}

TEST(ZAudioPluginEngineDefaults, TheItemRowTogglesAndShowsTheBypass) {
  ZTestModule module(ZTestModule::kPassThrough, 0.0, "Chorus");
  EXPECT_EQ(module.GetItemTag(), u'$');
  ZContentRef row = module.GetItemContent();
  EXPECT_EQ(row.GetText(), ZString("Chorus"));
  EXPECT_EQ(row.GetCheckState(), 0);
  EXPECT_TRUE(module.ActivateItem());
  EXPECT_TRUE(module.Bypass().IsOn());
  ZContentRef bypassed = module.GetItemContent();
  EXPECT_EQ(bypassed.GetCheckState(), ZContentRef::kChecked);
  EXPECT_TRUE(bypassed.GetTextFlags() & 0x10);
  EXPECT_TRUE(module.ActivateItem());
  EXPECT_FALSE(module.Bypass().IsOn());
  EXPECT_EQ(module.ProcessModulated(), 3);
  module.InvalidateEditor();
  module.RelayoutEditor();
  module.RefreshEditor();
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

TEST(ZAudioPluginEngineDefaults, MessagesKeepTheFirstTitle) {
  ZTestModule module;
  module.AddMessage(ZString("A"), ZString("T1"));
  module.AddMessage(ZString("B"), ZString("T2"));
  EXPECT_EQ(module.GetSharedContext().loadingMessagesTitle, ZString("T1"));
  EXPECT_EQ(module.GetSharedContext().loadingMessages, ZString("A\n\nB"));
}

} // namespace
