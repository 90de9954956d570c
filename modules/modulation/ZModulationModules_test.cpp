// The chorus, the flanger and the phaser by catalogue id: their multiband forms, the product's patch
// rows loaded inside a nested engine and saved back, and hostile values from the host.
#include "modules/modulation/ZModulationModules.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "modules/chorus/ZChorus.h"
#include "modules/flanger/ZFlanger.h"
#include "modules/phaser/ZPhaser.h"
#include "modules/modulation/testing/ZModuleCatalogueRig.h"
#include "modules/modulation/testing/ZModuleTestRig.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/multiband/ZAudioPluginMB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Runs the queued GUI events when a test ends. The tests declare it before the engine, so it is
// destroyed after it and also runs the events that the engine's teardown leaves in the queue.
struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

// The base is given the registration function. The sample rate is set before the parameters are
// prepared and the engine is set up; the patch test expects to find these 48000 Hz again in
// modules two levels down.
struct Engine : ZModuleCatalogueRig {
  Engine() : ZModuleCatalogueRig(&ZModulationModules::Register) {
    engine.SetSampleRate(48000.0);
    engine.PrepareParameters();
    engine.Setup();
  }
};

// For a multiband row, the second string is also the creation id that each inner band module must
// report, such as "ZChorusMB" for the ZChorus cores.
const ZModuleCatalogueRig::Entry kModules[] = {{"Chorus", "ZChorus", true},
                                               {"ChorusMB", "ZChorusMB", false},
                                               {"Flanger", "ZFlanger", true},
                                               {"FlangerMB", "ZFlangerMB", false},
                                               {"Phaser", "ZPhaser", true},
                                               {"PhaserMB", "ZPhaserMB", false}};

TEST(ZModulationModules, TheCatalogueIdsMakeTheModulesAndTheirBandForms) {
  PendingEvents pending;
  Engine e;
  e.ExpectCatalogue(kModules);
  // Runs parallel to kModules, so both lists must keep the same order. The band forms show why it
  // is needed: identity "ZChorusMB", but long name "ZMultiBandChorus".
  const char* const kLongNames[] = {"ZChorus", "ZMultiBandChorus", "ZFlanger", "ZMultiBandFlanger", "ZPhaser",
                                    "ZMultiBandPhaser"};
  for (size_t k = 0; k < std::size(kModules); ++k) {
    const auto& m = kModules[k];
    std::unique_ptr<ZAudioPlugin> module = e.Make(m.id);
    EXPECT_EQ(module->GetNameField(1), ZString(kLongNames[k]));
    auto* mb = dynamic_cast<ZAudioPluginMB*>(module.get());
    if (!mb) continue;
    ASSERT_EQ(mb->GetBandPluginCount(), 6);
    for (int32_t i = 0; i < 6; ++i) {
      ZAudioPlugin* core = mb->GetBandPlugin(i);
      // The first letter of the id picks the expected core class: C for chorus, F for flanger,
      // otherwise phaser.
      const bool right = m.id[0] == 'C'   ? dynamic_cast<ZChorus*>(core) != nullptr
                         : m.id[0] == 'F' ? dynamic_cast<ZFlanger*>(core) != nullptr
                                          : dynamic_cast<ZPhaser*>(core) != nullptr;
      EXPECT_TRUE(right) << m.id << " " << i;
      EXPECT_TRUE(core->GetPluginFlags() & ZAudioPlugin::kHostedModuleFlag);
      EXPECT_EQ(core->GetCreationId(), ZString(m.identity));
    }
  }
}

TEST(ZModulationModules, EverySettingSurvivesTheStateStore) {
  PendingEvents pending;
  Engine e;
  e.ExpectStoreRoundTrip(kModules);
}

// A "Plugin" element of a layout: the cell, the catalogue name and the module's settings.
ZXMLNode* Cell(ZXMLNode& plugins, int32_t x, int32_t y, const char* name, ZXMLNode** settings) {
  // Nodes are made with new and handed over by AppendChild. The test deletes none of them and
  // keeps only borrowed pointers, valid as long as the tree.
  auto* element = new ZXMLNode(ZString("Plugin"));
  ZVariant v;
  v.SetInt32(x);
  element->SetAttribute(ZHashedString("X"), v);
  v.SetInt32(y);
  element->SetAttribute(ZHashedString("Y"), v);
  element->SetAttribute(ZHashedString("Name"), ZVariant::FromString(ZString(name)));
  plugins.AppendChild(element);
  *settings = new ZXMLNode(ZString("PluginSettings"));
  element->AppendChild(*settings);
  v.SetInt32(1);
  (*settings)->SetAttribute(ZHashedString("#"), v);
  return element;
}

void Put(ZXMLNode& node, const char* key, double x) {
  ZVariant v;
  v.SetDouble(x);
  node.SetAttribute(ZHashedString(key), v);
}

double Read(ZXMLNode& node, const char* key) {
  // HasAttribute has to come first, because GetCachedAttribute returns what that lookup found. A
  // missing attribute gives NaN, which fails both EXPECT_EQ and EXPECT_NEAR, so an absent key
  // can't pass as a value.
  return node.HasAttribute(ZHashedString(key)) ? node.GetCachedAttribute().GetDouble() : std::nan("");
}

ZXMLNode* SavedSettings(ZXMLNode& root, int32_t lane, int32_t position) {
  ZXMLNode* plugins = root.FindSubItem(ZString("Plugins"));
  if (!plugins) return nullptr;
  for (ZXMLNode* element = plugins->GetFirstChild(); element; element = element->GetNext()) {
    // A missing coordinate reads as -1, which matches none of the cells the tests ask for.
    const int32_t x = element->HasAttribute(ZHashedString("X")) ? element->GetCachedAttribute().GetInt32() : -1;
    const int32_t y = element->HasAttribute(ZHashedString("Y")) ? element->GetCachedAttribute().GetInt32() : -1;
    if (x == lane && y == position) return element->FindSubItem(ZString("PluginSettings"));
  }
  return nullptr;
}

TEST(ZModulationModules, ThePatchRowsLoadInANestedEngineAndSaveBack) {
  PendingEvents pending;
  Engine e;
  ZXMLNode root(ZString("Vexasettings"));
  auto* outer = new ZXMLNode(ZString("Plugins"));
  root.AppendChild(outer);
  // The two lanes differ only in this value, so settings that end up in the wrong lane show.
  const double phaserFeedback[2] = {0.630957, 0.377624};
  for (int32_t lane = 0; lane < 2; ++lane) {
    ZXMLNode* nested = nullptr;
    // Each lane holds a nested engine in row 7, with the chorus, flanger and phaser in its rows 1,
    // 2 and 3.
    Cell(*outer, lane, 7, "Modular", &nested);
    auto* inner = new ZXMLNode(ZString("Plugins"));
    nested->AppendChild(inner);
    ZXMLNode* chorus = nullptr;
    ZXMLNode* chorusCell = Cell(*inner, 0, 1, "Chorus", &chorus);
    Put(*chorus, "#Depth", 0.0);
    // The rate is stored as a base-10 logarithm: -0.4 must load as 10^-0.4, about 0.398107, and be
    // saved as -0.4 again.
    Put(*chorus, "#rate", -0.4);
    Put(*chorus, "#Range", 0.0014715);
    Put(*chorus, "#Feedback", 0.24);
    // Bypass belongs to the cell element, not to the settings child that holds the other values.
    Put(*chorusCell, "Bypass", 1.0);
    ZXMLNode* flanger = nullptr;
    ZXMLNode* flangerCell = Cell(*inner, 0, 2, "Flanger", &flanger);
    flanger->SetAttribute(ZHashedString("#Mode"), ZVariant::FromString(ZString("Tape")));
    Put(*flanger, "#Depth", 0.0);
    // Keys vary between the modules: the range is "#Range2" here but "#Range" in the chorus, and
    // the phaser spells "#feedback" in lower case.
    Put(*flanger, "#Range2", 0.00180916);
    Put(*flanger, "#rate", -0.4);
    Put(*flanger, "#Feedback", 0.36);
    Put(*flangerCell, "Bypass", 1.0);
    ZXMLNode* phaser = nullptr;
    ZXMLNode* phaserCell = Cell(*inner, 0, 3, "Phaser", &phaser);
    Put(*phaser, "#Depth", 0.0);
    Put(*phaser, "#rate", -0.4);
    Put(*phaser, "#feedback", phaserFeedback[lane]);
    Put(*phaserCell, "Bypass", 1.0);
  }
  e.engine.Store(ZXMLStoreContext{0, &root});

  for (int32_t lane = 0; lane < 2; ++lane) {
    SCOPED_TRACE(lane);
    ZAudioPluginModular::ModuleRecord* record = e.engine.GetCell(lane, 7);
    ASSERT_NE(record, nullptr);
    auto* nested = dynamic_cast<ZAudioPluginModular*>(record->GetModule());
    ASSERT_NE(nested, nullptr);
    ASSERT_NE(nested->GetCell(0, 2), nullptr);
    ASSERT_NE(nested->GetCell(0, 1), nullptr);
    auto* chorus = dynamic_cast<ZChorus*>(nested->GetCell(0, 1)->GetModule());
    ASSERT_NE(chorus, nullptr);
    // "#Depth" lands in DryWet for the chorus and the phaser, but in Depth for the flanger.
    EXPECT_EQ(chorus->DryWet.Value().Get(), 0.0);
    EXPECT_NEAR(chorus->Rate.GetProcessing(), std::pow(10.0, -0.4), 1e-12);
    EXPECT_EQ(chorus->Range.Value().Get(), 0.0014715);
    EXPECT_EQ(chorus->Feedback.Value().Get(), 0.24);
    EXPECT_TRUE(chorus->Bypass().IsOn());
    EXPECT_EQ(chorus->GetSampleRate(), 48000.0);
    auto* flanger = dynamic_cast<ZFlanger*>(nested->GetCell(0, 2)->GetModule());
    auto* phaser = dynamic_cast<ZPhaser*>(nested->GetCell(0, 3)->GetModule());
    ASSERT_NE(flanger, nullptr);
    ASSERT_NE(phaser, nullptr);
    EXPECT_EQ(flanger->Mode.Value().Get(), ZFlanger::kTape);
    EXPECT_EQ(flanger->Depth.Value().Get(), 0.0);
    EXPECT_EQ(flanger->Range.Value().Get(), 0.00180916);
    // The looser tolerance is due to the expected number being rounded to six digits; the check
    // against pow below uses 1e-12.
    EXPECT_NEAR(flanger->Rate.Value().Get(), 0.398107, 1e-6);
    EXPECT_NEAR(flanger->Rate.GetProcessing(), std::pow(10.0, -0.4), 1e-12);
    EXPECT_EQ(flanger->Feedback.Value().Get(), 0.36);
    EXPECT_TRUE(flanger->Bypass().IsOn());
    EXPECT_EQ(phaser->DryWet.Value().Get(), 0.0);
    EXPECT_NEAR(phaser->Rate.Value().Get(), 0.398107, 1e-6);
    EXPECT_EQ(phaser->Feedback.Value().Get(), phaserFeedback[lane]);
    EXPECT_TRUE(phaser->Bypass().IsOn());
    // Set up at the engine's rate.
    EXPECT_EQ(flanger->GetSampleRate(), 48000.0);
    // The length is a power of two, as ZModulatedRingCursor needs: it wraps its position with a
    // mask of length - 1.
    EXPECT_EQ(flanger->GetModuleLFOState().Rings[0].ring.GetLength(), 1024);
  }

  ZXMLNode saved(ZString("Vexasettings"));
  // Saving goes into a fresh tree, so the values read below can only come from the loaded modules,
  // not from the nodes built above.
  e.engine.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  for (int32_t lane = 0; lane < 2; ++lane) {
    ZXMLNode* nested = SavedSettings(saved, lane, 7);
    ASSERT_NE(nested, nullptr);
    ZXMLNode* chorus = SavedSettings(*nested, 0, 1);
    ASSERT_NE(chorus, nullptr);
    EXPECT_EQ(Read(*chorus, "#Depth"), 0.0);
    // The rate passes through a power and a logarithm on its way, hence a tolerance; the values
    // stored as they are must come back exactly.
    EXPECT_NEAR(Read(*chorus, "#rate"), -0.4, 1e-12);
    EXPECT_EQ(Read(*chorus, "#Range"), 0.0014715);
    EXPECT_EQ(Read(*chorus, "#Feedback"), 0.24);
    ZXMLNode* flanger = SavedSettings(*nested, 0, 2);
    ZXMLNode* phaser = SavedSettings(*nested, 0, 3);
    ASSERT_NE(flanger, nullptr);
    ASSERT_NE(phaser, nullptr);
    ASSERT_TRUE(flanger->HasAttribute(ZHashedString("#Mode")));
    EXPECT_EQ(flanger->GetCachedAttribute().ToString(), ZString("Tape"));
    EXPECT_EQ(Read(*flanger, "#Depth"), 0.0);
    EXPECT_EQ(Read(*flanger, "#Range2"), 0.00180916);
    EXPECT_NEAR(Read(*flanger, "#rate"), -0.4, 1e-12);
    EXPECT_EQ(Read(*flanger, "#Feedback"), 0.36);
    EXPECT_EQ(Read(*phaser, "#Depth"), 0.0);
    EXPECT_NEAR(Read(*phaser, "#rate"), -0.4, 1e-12);
    EXPECT_EQ(Read(*phaser, "#feedback"), phaserFeedback[lane]);
  }
}

// Hostile numbers from the host and extreme rates: finite output, a phase within [0, 1].
template <class M>
void Hostile(const char* name) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The odd tempos (zero, negative, NaN, 1e9) are paired with sync on, while the cases with sync
  // off keep 120 and vary the rate or the LFO override instead.
  const struct {
    double rate, tempo, lfo, sampleRate;
    bool sync;
  } kCases[] = {{0.0, 120.0, -1.1, 48000.0, false},  {nan, 120.0, -1.1, 48000.0, false},
                {100.0, 0.0, -1.1, 8000.0, true},     {20.0, -5.0, -1.1, 384000.0, true},
                {1.0, nan, -1.1, 44100.0, true},      {1.0, 120.0, nan, 96000.0, false},
                {-3.0, 1e9, 0.5, 22050.0, true},      {1e9, 120.0, -1.1, 8000.0, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << name << " rate " << c.rate << " tempo " << c.tempo << " lfo " << c.lfo
                                    << " at " << c.sampleRate);
    ZModuleTestRig<M> rig(1, 1, 2, c.sampleRate);
    rig->TempoSync.Panel.SetOn(c.sync);
    // The switch is set on its panel, so Update is called by hand here, the same call that
    // ParametersChanged makes.
    rig->TempoSync.Update();
    // Writing to the processing storage puts the raw number, NaN included, where the audio code
    // reads it.
    rig->Rate.GetProcessingStorage().Write(c.rate);
    rig->LFOOverride.GetProcessingStorage().Write(c.lfo);
    ZPlaybackInfo info;
    info.tempo = c.tempo;
    info.position = 3.0;
    info.flags = ZPlaybackInfo::kPlaying;
    rig->UpdateTransport(info);
    rig.Generate(0, 0, [](int32_t k) { return std::sin(0.01 * k); });
    // Several blocks are needed because the phase left by one is where the next begins, so a bad
    // phase would carry on.
    for (int32_t b = 0; b < 3; ++b) {
      rig.Run(512);
      for (int32_t k = 0; k < 512; ++k) ASSERT_TRUE(std::isfinite(rig.Out(0, 0)[k]) && std::isfinite(rig.Out(0, 1)[k]));
      const double phase = rig->GetModuleLFOState().Phase;
      ASSERT_GE(phase, 0.0);
      // Exactly 1.0 is allowed: taking the floor off a tiny negative phase such as -1e-20 gives
      // 1.0 after rounding.
      ASSERT_LE(phase, 1.0);
    }
  }
}

TEST(ZModulationModules, HostileNumbersGiveFiniteOutputAndAPhaseWithinACycle) {
  PendingEvents pending;
  // A failed ASSERT inside Hostile returns from that call only, so the remaining modules are still
  // tested.
  Hostile<ZChorus>("chorus");
  Hostile<ZFlanger>("flanger");
  Hostile<ZPhaser>("phaser");
}

} // namespace
