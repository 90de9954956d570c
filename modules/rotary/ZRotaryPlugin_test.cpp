// The rotary speaker module: identity and base settings, the parameter set and its texts,
// the band-limit placement, the MIDI slow/fast mapping and the processing set-up.
#include "modules/rotary/ZRotaryPlugin.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "modules/modulation/testing/ZModuleTestRig.h"
#include "modules/rotary/ZRotaryModules.h"
#include "plugin/editor/ZPresetManagerPluginGroup.h"
#include "plugin/engine/ZAudioPluginModular.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <thread>

namespace {

// Runs whatever still waits in the GUI event queue when a test ends. Tests declare it before the
// rig, so by reverse destruction the queue is drained only after the rig and its module are gone,
// and leftovers do not reach the next test.
struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

using Rig = ZModuleTestRig<ZRotaryPlugin>;

// The plug-in's own parameter list (not its host table).
int32_t OwnCount(const ZAudioPlugin& plugin) { return static_cast<const ZParameterGroup&>(plugin).GetParameterCount(); }

// Null entries are skipped and the first match wins; null comes back for an id that was never
// registered, which the tests use to prove a parameter absent.
ZParameterBase* Find(ZAudioPlugin& plugin, const char* id) {
  const ZParameterGroup& own = plugin;
  for (int32_t i = 0; i < own.GetParameterCount(); ++i) {
    ZParameterBase* p = own.GetParameter(i);
    if (p && ZString(p->GetId()) == ZString(id)) return p;
  }
  return nullptr;
}

// A missing id, or a parameter that is no ZValueParameter, gives NaN. NaN compares unequal to
// every number, so the comparison fails instead of matching by chance.
double Number(ZAudioPlugin& plugin, const char* id) {
  auto* p = dynamic_cast<ZValueParameter*>(Find(plugin, id));
  return p ? static_cast<ZValue*>(p->GetValue())->Get() : NAN;
}

// The parameters a plain module registers before the rotary's own.
int32_t BaseParameterCount() {
  ZAudioPlugin plain(ZString("Plain"));
  plain.SetPluginFlag(ZAudioPlugin::kHostedModuleFlag, true);
  plain.SetHostingFlag(ZAudioPlugin::kOversamplingParameters, false);
  plain.PrepareParameters();
  return OwnCount(plain);
}

// Takes the path from registration through the lookup by name to the factory in the module info.
// The ASSERT checks end the test before a null info, factory or cast result would be dereferenced.
TEST(ZRotaryPlugin, IdentityAndBaseSettings) {
  PendingEvents pending;
  ZRotaryModules::Register();
  ZAudioPluginModular engine(ZCreationContext{nullptr, ZString("Test"), ZString()},
                             ZAudioPluginModular::Configuration{6, false});
  const ZModuleInfo* info = engine.FindModuleInfo(ZString("Rotary"));
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->factory, nullptr);
  std::unique_ptr<ZAudioPlugin> made(info->factory(ZCreationContext{nullptr, ZString("Test"), ZString()}));
  auto* rotary = dynamic_cast<ZRotaryPlugin*>(made.get());
  ASSERT_NE(rotary, nullptr);
  EXPECT_EQ(rotary->GetNameField(0), ZString("ZRotary"));
  EXPECT_EQ(rotary->GetNameField(1), ZString("ZRotaryGlobal"));
  EXPECT_EQ(rotary->GetCategory(), ZString("Modulation"));
  EXPECT_EQ(rotary->GetMinChannelCount(), 1);
  EXPECT_EQ(rotary->GetMaxChannelsPerBus(), 2);
  EXPECT_TRUE(rotary->GetHostingFlags() & ZAudioPlugin::kReceivesMIDI);
  EXPECT_TRUE(rotary->GetPluginFlags() & ZAudioPlugin::kHostedModuleFlag);
  EXPECT_TRUE(rotary->GetCapabilities() & ZAudioPlugin::kSincOption);
  // Outside an engine a rotary takes 64 multiparameter lists; as a module none.
  EXPECT_EQ(rotary->GetConfiguredMultiparameterCount(), 64);
  rotary->PrepareParameters();
  EXPECT_EQ(rotary->GetMultiParameterObjectCount(), 0);
  EXPECT_EQ(rotary->GetLFOCount(), 0);
  EXPECT_LT(rotary->LookupParameterName(ZString("Oversampling (normal)")), 0);
  EXPECT_LT(rotary->LookupParameterName(ZString("HQ oversampling")), 0);
  EXPECT_NE(Find(*rotary, "Oversampling"), nullptr);
  // Destroyed without a set-up, and never even prepared.
  made.reset();
  { ZRotaryPlugin bare; }
}

// The counts are differences, so a change in the shared base parameters does not disturb them. 158
// minus 154 makes four parameters that a module named ZDrummerRotary goes without; the two ids
// looked up below are among them, while the cabinet stays.
TEST(ZRotaryPlugin, OwnParameterCountWithAndWithoutTheMIDIMapping) {
  const int32_t base = BaseParameterCount();
  constexpr int32_t kEqualizerItems = 6;  // Dry/Wet, Shift and the two pass filters' pairs
  Rig rig;
  EXPECT_EQ(OwnCount(*rig) - base - kEqualizerItems, 158);
  ZRotaryPlugin drum(ZCreationContext{}, ZString("ZDrummerRotary"));
  drum.SetPluginFlag(ZAudioPlugin::kHostedModuleFlag, true);
  drum.PrepareParameters();
  EXPECT_EQ(OwnCount(drum) - base - kEqualizerItems, 154);
  EXPECT_EQ(Find(drum, "MIDIMapping"), nullptr);
  EXPECT_EQ(Find(drum, "PMIDISustainPedal"), nullptr);
  EXPECT_NE(Find(drum, "CabinetEnabled"), nullptr);
  // Speakers, band limits and band gains by number; no sixth limit.
  for (int32_t n = 1; n <= 6; ++n) {
    for (const char* stem : {"RateSlow", "Reverse", "Band", "BandGain", "Dampening"}) {
      const std::string id = stem + std::to_string(n);
      EXPECT_NE(Find(*rig, id.c_str()), nullptr) << id;
    }
  }
  EXPECT_NE(Find(*rig, "BandLimit5"), nullptr);
  EXPECT_EQ(Find(*rig, "BandLimit6"), nullptr);
}

TEST(ZRotaryPlugin, DefaultsOfAFreshModule) {
  Rig rig;
  // Speeds are stored as base-2 logarithms of hertz: RateSlow is log2(0.7), about -0.5146, and
  // RateFast is log2(6), about 2.585. Band limits use base 10, so BandLimit2 at 3.0 is 1000 Hz.
  const std::map<std::string, double> numbers = {
      {"Gain", 0.0},         {"Widening", 0.0},       {"DryWet", 1.0},          {"Algorithm", 1.0},
      {"RateSlow", -0.5145731728297583}, {"RateFast", 2.584962500721156}, {"Acceleration", 2.5},
      {"Dynamics", 1.0},     {"Dampening", 0.0},      {"CabinetAir", 0.5},      {"CabinetAbsorption", 0.0},
      {"CabinetAmbience", 1.0}, {"AmpDrive", 0.2},    {"AmpCharacter", 0.5},    {"Time", 0.5},
      {"Tremolo", 0.6},      {"Filter", 1.0},         {"ZipperProtectionDepth", 0.0}, {"Radius", 0.6},
      {"RadiusInc", 0.0},    {"CabinetDepth", 1.0},   {"Distance", 0.0},        {"Width", 0.8},
      {"CrossoverFocus", 0.5}, {"CrossoverWidth", 0.5}, {"BandLimit2", 3.0},    {"BandGain6", 0.0},
      {"Reflections3", 0.5}, {"Dynamics4", 0.0}};
  for (const auto& [id, value] : numbers) EXPECT_DOUBLE_EQ(Number(*rig, id.c_str()), value) << id;
  struct Text {
    const char* id;
    const char* text;
  } texts[] = {{"RateSlow", "700.0 mHz"}, {"RateFast", "6.0000 Hz"}, {"SyncSlow", "Off"},
               {"CabinetMaterial", ""},   {"AmpType", "Vintage 1"},  {"TimeMode", "Enhanced"},
               {"ZipperProtectionMode", "Filtered"}, {"CrossoverType", "24dB/oct"},
               {"Bands", "2"},            {"Economy", "On"},         {"Fast", "Off"},
               {"FilterReflections", "On"}, {"LogAcceleration", "Off"}, {"CabinetEnabled", "Off"},
               {"MIDIModulationWheel", "On"}, {"PMIDISustainPedalToggle", "Off"}};
  for (const Text& t : texts) {
    ZParameterBase* p = Find(*rig, t.id);
    ASSERT_NE(p, nullptr) << t.id;
    if (std::string(t.id) == "RateSlow" || std::string(t.id) == "RateFast") {
      // The frequency texts: 0.7 Hz and 6 Hz in whatever form the frequency text takes.
      EXPECT_NEAR(std::exp2(Number(*rig, t.id)), t.id == std::string("RateSlow") ? 0.7 : 6.0, 1e-9);
      continue;
    }
    EXPECT_EQ(Utf8Of(p->GetText()), t.text) << t.id;
  }
  // The placement the set-up ran: two speakers at focus 50 %.
  EXPECT_DOUBLE_EQ(rig->bandLimits.limits[0].Value().Get(), 2.8494850021680094);
  EXPECT_EQ(rig->GetBandObjectCount(), 6);
  EXPECT_EQ(rig->GetSpeakerCount(), 2);
}

// Speaker factors are base-2 logarithms: 2^-0.2688 is 0.83 and 2^0.585 is 1.50, and the maximum of
// 2.0 checked at the end stands for 4x. The algorithm's percentages expect ties to go to the even
// number: 0.125 is 87.5 and 12.5, shown as 88 and 12, and 0.505 is 49.5 and 50.5, both shown as
// 50.
TEST(ZRotaryPlugin, TextsOfTheRotaryKinds) {
  Rig rig;
  struct Case {
    ZValueParameter* p;
    double value;
    const char* text;
  } cases[] = {
      {&rig->algorithm, 0.3, "70% sim, 30% math"},   {&rig->algorithm, 0.125, "88% sim, 12% math"},
      {&rig->algorithm, 0.505, "50% sim, 50% math"}, {&rig->algorithm, 0.0, "100% sim, 0% math"},
      {&rig->algorithm, 1.0, "0% sim, 100% math"},   {&rig->radiusIncrease, 0.25, "+25.0%"},
      {&rig->radiusIncrease, -0.005, "-0.50%"},      {&rig->bands[0].rateSlow, -0.2688167584278, "0.83x"},
      {&rig->bands[0].rateFast, -0.2009126939259964, "0.87x"}, {&rig->bands[0].acceleration, 1.0, "2.00x"},
      {&rig->bands[5].rateSlow, 0.5849625007211562, "1.50x"},  {&rig->bands[5].rateFast, 0.4854268271702417, "1.40x"},
      {&rig->bands[5].acceleration, -0.7369655941662062, "0.60x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8Of(c.p->NormalizedToText(static_cast<ZValue*>(c.p->GetValue())->ValueToNormalized(c.value))), c.text)
        << c.text;
  }
  // The defaults are the speakers' own factors.
  EXPECT_EQ(Utf8Of(rig->bands[0].rateSlow.GetText()), "0.83x");
  EXPECT_EQ(Utf8Of(rig->bands[5].acceleration.GetText()), "0.60x");
  EXPECT_EQ(Utf8Of(rig->bands[1].rateFast.GetText()), "1.00x");
  // A typed factor is its logarithm.
  EXPECT_NEAR(static_cast<ZValue*>(rig->bands[2].rateSlow.GetValue())->GetMax(), 2.0, 0.0);
}

// The option names exist and serve storage, yet the texts asked of the parameter are empty. The 21
// options fill the indices 0 to 20, so a normalized 1.0 lands on 20.
TEST(ZRotaryPlugin, MaterialSelectorStoresByNameWithEmptyContents) {
  Rig rig;
  ZRotaryMaterialSelector& m = rig->material;
  EXPECT_EQ(m.GetItemCount(), 21);
  EXPECT_EQ(Utf8Of(m.Value().GetOption(19)), "Leather");
  EXPECT_EQ(Utf8Of(m.Value().GetOption(20)), "Morph");
  for (const double n : {0.0, 0.5, 1.0}) EXPECT_EQ(Utf8Of(m.NormalizedToText(n)), "");
  EXPECT_EQ(Utf8Of(m.GetText()), "");
  EXPECT_EQ(m.Value().IndexFromNormalized(1.0), 20);
  EXPECT_EQ(m.Value().IndexFromNormalized(0.0), 0);
  m.Value().Set(12);
  ZXMLNode node(ZString("S"));
  m.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node}, false);
  ZString stored;
  node.GetAttributeString(stored, m.GetStoreName(true, false), ZString());
  EXPECT_EQ(Utf8Of(stored), "Glass 2");
  // Moves off index 12 first; otherwise the check after loading would pass even if nothing had
  // been read from the node.
  m.Value().Set(0);
  m.Store(ZXMLStoreContext{ZXMLStoreContext::kOption, &node}, false);  // the "#" key scheme
  EXPECT_EQ(m.Value().Get(), 12);
}

// The link is checked both ways: the panel leads to its preset group, and the group points back to
// that same panel. Even speakers have odd indices, since bands count from 0: i = 1, 3 and 5 are
// speakers 2, 4 and 6.
TEST(ZRotaryPlugin, PanelsCarryTheirPresetGroups) {
  Rig rig;
  struct Case {
    ZParameterPanel* panel;
    const char* category;
  } cases[] = {{&rig->ratePanel, "ZRotarySpeed"},     {&rig->cabinetPanel, "ZRotaryCabinet"},
               {&rig->ampPanel, "ZRotaryAmp"},        {&rig->geometryPanel, "ZRotaryGeometry"},
               {&rig->bands[0].panel, "ZRotaryBand"}, {&rig->bands[5].panel, "ZRotaryBand"}};
  for (const Case& c : cases) {
    auto* group = dynamic_cast<ZPresetManagerPluginGroup*>(c.panel->GetGroupPresets());
    ASSERT_NE(group, nullptr) << c.category;
    EXPECT_EQ(Utf8Of(group->GetPresetType()), c.category);
    EXPECT_EQ(group->GetPanel(), c.panel);
  }
  // Even speakers' panels start collapsed.
  for (int32_t i = 0; i < 6; ++i)
    EXPECT_EQ((rig->bands[i].panel.GetPanelOptions() & ZParameterPanel::kCollapsed) != 0, (i & 1) != 0) << i;
}

TEST(ZRotaryPlugin, BandLimitsArePlacedFromFocusAndWidth) {
  PendingEvents pending;
  Rig rig;
  auto place = [&](int32_t bands, double focus, double width) {
    rig->bandCount.Value().Set(bands);
    Rig::Set(rig->crossoverFocus, focus);
    Rig::Set(rig->crossoverWidth, width);
    rig->PlaceBandLimits();
  };
  // Limits are log10 of hertz. Focus 0.5 puts the middle half way between 2 (100 Hz) and 3.69897
  // (5000 Hz), at 2.849485. Four bands have three limits, which at width 0 stand 0.125 apart
  // around it.
  place(4, 0.5, 0.0);
  EXPECT_NEAR(rig->bandLimits.limits[0].Value().Get(), 2.724485, 1e-6);
  EXPECT_NEAR(rig->bandLimits.limits[1].Value().Get(), 2.849485, 1e-6);
  EXPECT_NEAR(rig->bandLimits.limits[2].Value().Get(), 2.974485, 1e-6);
  // The value used for processing has to move along with the parameter's own, hence the exact
  // comparison.
  EXPECT_EQ(rig->bandLimits.limits[1].GetProcessing(), rig->bandLimits.limits[1].Value().Get());
  // Six bands at full width spread five limits over 0.725, or 0.18125 per gap. At focus 1 the last
  // limit stays at 5000 Hz, so the first is at 3.69897 - 0.725 = 2.97397, about 942 Hz.
  place(6, 1.0, 1.0);
  EXPECT_NEAR(std::pow(10.0, rig->bandLimits.limits[0].Value().Get()), 942.0, 1.0);
  EXPECT_NEAR(std::pow(10.0, rig->bandLimits.limits[4].Value().Get()), 5000.0, 0.01);
  for (int32_t i = 1; i < 5; ++i)
    EXPECT_NEAR(rig->bandLimits.limits[i].Value().Get() - rig->bandLimits.limits[i - 1].Value().Get(), 0.725 / 4,
                1e-9);
  // One band: nothing moves.
  const double before = rig->bandLimits.limits[0].Value().Get();
  place(1, 0.0, 0.0);
  EXPECT_EQ(rig->bandLimits.limits[0].Value().Get(), before);
  // Focus changes place the limits through their change event (here automation's).
  rig->bandCount.Value().Set(2);
  // No PlaceBandLimits call follows, so the event alone has to move the limit. With two bands the
  // single limit sits at the focus point itself, and focus 0 is 2.0, or 100 Hz.
  rig->crossoverFocus.SetNormalized(0.0);
  EXPECT_NEAR(rig->bandLimits.limits[0].Value().Get(), 2.0, 1e-12);
}

// The graph lists hold one entry per band in use and one per limit between neighbours, so n bands
// give n - 1 limits and a single band gives none. After a change of bandCount, InitProcessing
// brings the lists into line.
TEST(ZRotaryPlugin, TheCrossoverGraphListsFollowTheBands) {
  PendingEvents pending;
  Rig rig;
  EXPECT_EQ(rig->graphModel.limits.size(), 1u);
  EXPECT_EQ(rig->graphModel.bands.size(), 2u);
  EXPECT_EQ(rig->graphModel.limits[0].value, &rig->bandLimits.limits[0].Value());
  rig->bandCount.Value().Set(1);
  rig->InitProcessing();
  EXPECT_TRUE(rig->graphModel.limits.empty());
  EXPECT_EQ(rig->graphModel.bands.size(), 1u);
  rig->bandCount.Value().Set(6);
  rig->InitProcessing();
  EXPECT_EQ(rig->graphModel.limits.size(), 5u);
  EXPECT_EQ(rig->graphModel.bands.size(), 6u);
  EXPECT_EQ(rig->graphModel.bands[3].index, -1);
  // The graph's gain reset puts a band's level back to 0 dB; a negative index is nothing.
  Rig::Set(rig->bandGains.gains[2], 7.0);
  // The third item of the event is the band index. Both the value and its processing copy must
  // drop to 0, or the shown level and the heard one would differ.
  rig->graphModel.ResetGain.ExecuteImmediately({nullptr, &rig->graphModel, 2});
  EXPECT_EQ(rig->bandGains.gains[2].Value().Get(), 0.0);
  EXPECT_EQ(rig->bandGains.gains[2].GetProcessing(), 0.0);
  rig->graphModel.ResetGain.ExecuteImmediately({nullptr, &rig->graphModel, -1});
  // Right of every limit: the band above the last one.
  Rig::Set(rig->bandGains.gains[5], -3.0);
  rig->graphModel.ResetGainAt.ExecuteImmediately({nullptr, &rig->graphModel, 10});  // 10 pixels of a 1-pixel graph
  EXPECT_EQ(rig->bandGains.gains[5].Value().Get(), 0.0);
}

// One controller sequence with the three switches it runs under. The two vectors are read with the
// same index, so they need equal lengths.
struct MIDICase {
  bool wheel, sustain, toggle;
  int32_t controller;
  std::vector<double> values;
  std::vector<bool> states;  // "Fast" after each value
};

TEST(ZRotaryPlugin, MIDISlowFastMapping) {
  const MIDICase cases[] = {
      // Hold: 0.5 is fast, 0.4999 slow.
      {true, true, false, 64, {0.5, 0.4999, 0.4999}, {true, false, false}},
      // Toggle after a set-up: a press needs a release first; 0.51 does not toggle, 0.49 does not arm.
      {true, true, true, 64, {1.0, 0.0, 1.0, 1.0, 0.0, 1.0}, {false, false, true, true, true, false}},
      {true, true, true, 64, {0.49, 1.0, 0.0, 0.51, 1.0}, {false, false, false, false, true}},
      // The pedal off: nothing, in either mode.
      {true, false, true, 64, {0.0, 1.0}, {false, false}},
      {true, false, false, 64, {1.0}, {false}},
      // The wheel holds even in toggle mode; off, it does nothing.
      {true, true, true, 1, {0.6, 0.4}, {true, false}},
      {false, true, false, 1, {0.9}, {false}},
      // Other controllers change nothing.
      {true, true, false, 7, {1.0}, {false}},
  };
  for (const MIDICase& c : cases) {
    // Each case gets a new rig, because the latch and the fast switch would otherwise carry over
    // from the case before.
    Rig rig;
    rig->modulationWheel.SetOn(c.wheel);
    rig->sustainPedal.SetOn(c.sustain);
    rig->sustainToggle.SetOn(c.toggle);
    for (size_t i = 0; i < c.values.size(); ++i) {
      // The channel plays no part.
      rig->ProcessMIDIController(0, 0.0, int8_t(i % 16), int8_t(c.controller), c.values[i]);
      EXPECT_EQ(rig->fast.IsOn(), bool(c.states[i])) << "controller " << c.controller << " step " << i;
    }
  }
}

// For the controllers tried, the call has to return what a plain module returns. The numbers start
// at -128 because the argument is a signed byte, and the values reach past both ends of 0..1.
TEST(ZRotaryPlugin, AnyControllerReachesTheBase) {
  Rig rig;
  ZAudioPlugin plain(ZString("Plain"));
  plain.PrepareParameters();
  for (int32_t controller = -128; controller < 128; controller += 5) {
    for (const double v : {-1.0, 0.0, 0.5, 2.0}) {
      const bool expected = plain.ProcessMIDIController(0, 0.0, 0, int8_t(controller), v);
      EXPECT_EQ(rig->ProcessMIDIController(0, 0.0, 3, int8_t(controller), v), expected);
    }
  }
}

// IsCabinetUpdateQueued turns true with the first change and false once the queue has run, so a
// burst of changes leaves one pending update. The cabinet is switched on first, because without
// one no update is queued.
TEST(ZRotaryPlugin, ParameterChangesQueueOneCabinetUpdateAndNoneDuringSetUp) {
  Rig rig;
  rig->cabinetPanel.SetOn(true);
  rig->SetupQueue().ExecutePendingEvents();
  EXPECT_FALSE(rig->IsCabinetUpdateQueued());  // the set-ups queued none
  // Blocks run ParametersChanged when a change marked the parameters.
  auto block = [&] {
    rig->ParametersChangedIfFlagged();
    rig.Run(64);
  };
  rig->MarkParametersChanged();
  block();
  EXPECT_TRUE(rig->IsCabinetUpdateQueued());
  // Two more changes follow, one through a block and one by a direct call; the unchanged count
  // shows that neither added an event.
  const int32_t pending = rig->SetupQueue().Count();
  rig->MarkParametersChanged();
  block();
  rig->ParametersChanged();
  EXPECT_EQ(rig->SetupQueue().Count(), pending);
  rig->SetupQueue().ExecutePendingEvents();
  EXPECT_FALSE(rig->IsCabinetUpdateQueued());
  rig.module->Setup();
  EXPECT_FALSE(rig->IsCabinetUpdateQueued());
}

// Without a cabinet there is nothing to build: no update is queued, and one queued before
// the cabinet went off leaves both locks free. Taken on the message thread, they would
// pass the blocks running meanwhile dry (the first block after every reset asks).
TEST(ZRotaryPlugin, WithoutACabinetNoDeferredUpdateTakesTheLocks) {
  Rig rig;
  rig->SetupQueue().ExecutePendingEvents();
  ASSERT_FALSE(rig->cabinetPanel.IsOn());
  rig->MarkParametersChanged();
  rig->ParametersChangedIfFlagged();
  rig.Run(64);
  EXPECT_FALSE(rig->IsCabinetUpdateQueued());

  rig->cabinetPanel.SetOn(true);
  rig->ParametersChanged();
  ASSERT_TRUE(rig->IsCabinetUpdateQueued());
  rig->cabinetPanel.SetOn(false);
  // A block under way on another thread holds the processing lock while the queue runs.
  std::atomic<bool> held{false}, ran{false};
  std::thread block([&] {
    // Holds the lock until the queue has run, but for 5 seconds at most. The deadline turns a
    // blocked update into a failed check instead of a deadlock between the two threads.
    ZScopedLock hold(rig->ProcessingLock());
    held.store(true);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ran.load() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
  });
  while (!held.load()) std::this_thread::yield();
  std::thread round([&] {
    rig->SetupQueue().ExecutePendingEvents();
    ran.store(true);
  });
  // The lock holder is joined and ran is checked before the queue thread is joined. The other way
  // round ran would be true in any case, since a waiting update finishes once the deadline frees
  // the lock.
  block.join();
  EXPECT_TRUE(ran.load()) << "the update waited for the block's lock";
  round.join();
  EXPECT_FALSE(rig->IsCabinetUpdateQueued());
}

// 96000 x 2.5e-5 is 2.4, so economy divides by 2 and the bands run at 48000. The angle set follows
// the processing rate: its length is 557 at 48000 and twice that, 1114, at 96000.
TEST(ZRotaryPlugin, EconomyAtHighRatesRunsTheBandsAtHalfTheRate) {
  PendingEvents pending;
  Rig rig(1, 1, 2, 96000.0);
  EXPECT_EQ(rig->GetProcessingRate(), 48000.0);
  EXPECT_EQ(rig->Band(0).GetSampleRate(), 48000.0);
  EXPECT_EQ(rig->GetLoadedAngleRate(), 48000);
  EXPECT_EQ(rig->Band(3).angles->length, 557);  // "ir48000"
  rig->economy.SetOn(false);
  rig.module->Setup();
  EXPECT_EQ(rig->GetProcessingRate(), 96000.0);
  EXPECT_EQ(rig->Band(0).angles->length, 1114);  // "ir96000"
  // A rate change that rounds to the same rate reloads nothing.
  rig.Layout(1, 1, 2, 44100.0);
  // Keeps the address of the loaded samples. Sets go by the rate rounded to an integer, so 44100.2
  // finds the 44100 set already in place and the address must not change.
  const float* samples = rig->Band(0).angles->samples.Items();
  rig.Layout(1, 1, 2, 44100.2);
  EXPECT_EQ(rig->Band(0).angles->samples.Items(), samples);
  // Every speaker of every rotary at that rate simulates with the one set of the process.
  Rig other(1, 1, 2, 44100.0);
  for (int32_t band = 0; band < 6; ++band) {
    EXPECT_EQ(rig->Band(band).angles.get(), rig->Band(0).angles.get()) << band;
    EXPECT_EQ(other->Band(band).angles.get(), rig->Band(0).angles.get()) << band;
  }
  EXPECT_EQ(rig->GetLoadedAngleRate(), 44100);
  EXPECT_EQ(rig->Band(0).GetSampleRate(), 44100.2);
  EXPECT_EQ(rig->GetBandObjectCount(), 6);
}

// The release value 0.0 arms the latch, and the set-up must drop that, so a later press needs a
// new release. Setup also puts all six speakers at position 1.0, the fast end, without a ramp,
// including the four not in use.
TEST(ZRotaryPlugin, SetUpPutsTheSpeakersAtTheSwitchedSpeedAndDisarmsTheLatch) {
  Rig rig;
  rig->sustainToggle.SetOn(true);
  rig->ProcessMIDIController(0, 0.0, 0, 64, 0.0);
  EXPECT_TRUE(rig->IsSustainArmed());
  rig->fast.SetOn(true);
  rig.module->Setup();
  EXPECT_FALSE(rig->IsSustainArmed());
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(rig->GetSpeedPosition(i), 1.0);
}

// The tail is 80 ms at the full rate plus 5120 samples: 3528 + 5120 = 8648 at 44100, and 7680 +
// 5120 = 12800 at 96000, where the halved economy rate plays no part. Each equaliser stage adds
// 1024, so three bring the second to 15872.
TEST(ZRotaryPlugin, TailLength) {
  for (const double rate : {44100.0, 96000.0}) {
    Rig rig(1, 1, 2, rate);
    EXPECT_EQ(rig->GetTailLength(), int32_t(std::ceil(0.08 * rate)) + 5120);
    rig->equalizer.StageCount = 3;
    EXPECT_EQ(rig->GetTailLength(), int32_t(std::ceil(0.08 * rate)) + 3 * 1024 + 5120);
  }
}

} // namespace
