// The product's patch as a user gets it: the grid, the links and the sound of the default
// controls and of each control that shapes the echo.
#include "product/CustomPlugin.h"

#include "library/core/containers/ZTempBuffer.h"
#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/dsp/ZDetectorChannel.h"
#include "library/platform/ZRealTimeWatch.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/utility/ZCrossover.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/engine/ZAudioPluginModularProcessor.h"
#include "plugin/engine/ZModuleConstructors.h"
#include "plugin/modulation/ZLFO.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "product/ZPluginFactory.h"
#include "product/ZProductDocuments.h"
#include "product/ZProductModules.h"
#include "product/ZUnavailableModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kBlock = 512;
// Silence before the test signal: the start ramps (50 ms) are over by then, in whole blocks.
constexpr int32_t kWarmUp = 5 * kBlock;
// -120 dB in amplitude.
constexpr double kQuiet = 1e-6;

using Record = ZAudioPluginModular::ModuleRecord;

// Ticks of the GUI thread (the GUI queue, then the set-up queues) until neither holds work.
void Pump() {
  for (int32_t i = 0; i < 100 && (ZEventQueue::GUIQueue().Count() > 0 || ZGUIEventPump::HasSetupWork()); ++i)
    ZGUIEventPump::Tick();
}

// A product instance under a recording host: 48 kHz, stereo, 512-frame blocks, sleep off.
struct Product {
  ZRecordingHost host;
  CustomPlugin* plugin;
  double tempo = -1.0;

  Product() {
    plugin = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    host.AttachPlugin(plugin, ZString("Sorvelin"), nullptr);
    host.SetSampleRate(double(kRate));
    host.SetBlockSize(kBlock);
    host.SetChannelCounts(2, 2);
    plugin->optionSleepOnSilence.store(false);
    Pump();
  }
  ~Product() { Pump(); }

  ZMultiParameter& Multi(int32_t number) { return *plugin->GetMultiParameter(number - 1); }
  // A control moved by the host (normalised value), with the work it posts done.
  void Set(int32_t number, double value) {
    const int32_t index = plugin->GetParameterIndexOf(&Multi(number).Value);
    ASSERT_GE(index, 0) << number;
    plugin->SetParameterFromHost(0, index, value);
    Pump();
  }
  Record& Cell(const char* name) { return static_cast<Record&>(plugin->FindModule(ZString(name))); }

  // `frames` after the warm-up with `left` and `right` as input (index 0 = first sample after
  // the warm-up); the outputs from the same point.
  struct Output {
    std::vector<float> left, right;
  };
  Output Render(int32_t frames, const std::function<float(int32_t)>& left, const std::function<float(int32_t)>& right,
                int32_t warmUp = kWarmUp) {
    const int32_t total = warmUp + frames;
    const size_t n = size_t(total);
    std::vector<float> inL(n, 0.0f), inR(n, 0.0f), outL(n, 0.0f), outR(n, 0.0f);
    for (int32_t i = 0; i < frames; ++i) {
      inL[size_t(warmUp + i)] = left(i);
      inR[size_t(warmUp + i)] = right(i);
    }
    host.Transport().tempo = tempo;
    for (int32_t at = 0; at < total; at += kBlock) {
      float* ins[2] = {inL.data() + at, inR.data() + at};
      float* outs[2] = {outL.data() + at, outR.data() + at};
      host.ProcessAudio(ins, outs, std::min(kBlock, total - at));
    }
    return {std::vector<float>(outL.begin() + warmUp, outL.end()), std::vector<float>(outR.begin() + warmUp, outR.end())};
  }
  Output Impulse(int32_t frames, bool left = true, bool right = true) {
    return Render(
        frames, [left](int32_t i) { return i == 0 && left ? 1.0f : 0.0f; },
        [right](int32_t i) { return i == 0 && right ? 1.0f : 0.0f; });
  }
};

double Energy(const std::vector<float>& x, int32_t from, int32_t count) {
  double e = 0.0;
  for (int32_t i = std::max(from, 0); i < from + count && i < int32_t(x.size()); ++i) e += double(x[size_t(i)]) * x[size_t(i)];
  return e;
}

double Peak(const std::vector<float>& x, int32_t from, int32_t to) {
  double p = 0.0;
  for (int32_t i = std::max(from, 0); i < to && i < int32_t(x.size()); ++i) p = std::max(p, std::fabs(double(x[size_t(i)])));
  return p;
}

// The first sample from `from` on above -120 dB, or -1.
int32_t FirstSound(const std::vector<float>& x, int32_t from) {
  for (int32_t i = from; i < int32_t(x.size()); ++i)
    if (std::fabs(x[size_t(i)]) > kQuiet) return i;
  return -1;
}

// ---- The grid ------------------------------------------------------------------------------

TEST(ProductPatch, TheGridHoldsTheTwentyThreeCellsOfThePatch) {
  Product p;
  struct Row {
    int32_t position, channel;
    const char* id;
    const char* name;
    bool enabled;
  };
  const Row rows[] = {
      {0, 5, "VolPan", "Dry", true},
      {1, 0, "LR to L&R", "LR-L&R", false},
      {2, 0, "LR to MS", "LR-M&S", false},
      {3, 0, "Crossover", "Crossover 1", true},
      {4, 0, "VolPan", "Volume & Panorama 2", true},
      {4, 1, "VolPan", "Volume & Panorama 3", true},
      {5, 0, "Delay", "Delay A", true},
      {5, 1, "Delay", "Delay B", true},
      {6, 0, "VolPan", "Volume D1", true},
      {6, 1, "VolPan", "Volume D2", true},
      {7, 0, "Modular", "Mod", false},
      {7, 1, "Modular", "Mod 1", false},
      {8, 0, "VolPan", "Pan 1", true},
      {8, 1, "VolPan", "Pan 2", true},
      {9, 0, "Dynamics", "Dynamics 1", true},
      {9, 1, "Dynamics", "Dynamics 2", true},
      {10, 0, "VolPan", "Volume & Panorama 4", true},
      {10, 1, "VolPan", "Volume & Panorama 5", true},
      {11, 0, "L&R to LR", "L&R-LR", false},
      {12, 0, "MS to LR", "M&S-LR", false},
      {13, 0, "Mixer", "Mix", true},
      {14, 0, "Mixer", "Dry/Wet", true},
      {15, 0, "VolPan", "Volume & Panorama 1", true},
  };
  EXPECT_EQ(p.plugin->GetRecordCount(), int32_t(std::size(rows)));
  for (const Row& row : rows) {
    Record* cell = p.plugin->GetCell(row.channel, row.position);
    ASSERT_NE(cell, nullptr) << row.name;
    EXPECT_EQ(Utf8Of(cell->GetFullName()), row.name);
    EXPECT_EQ(Utf8Of(cell->GetInfo().name), row.id) << row.name;
    EXPECT_EQ(cell->Enabled().IsOn(), row.enabled) << row.name;
  }
  // The ducker and the joined mix take the dry copy on channel 5 as their second input.
  EXPECT_EQ(p.Cell("Dynamics 2").inputRows[1], 5);
  EXPECT_EQ(p.Cell("Dry/Wet").inputRows[1], 5);
  EXPECT_EQ(p.Cell("Volume & Panorama 3").feedbackChannel, 2);
}

struct Setting {
  const char* module;
  const char* key;
  const char* value;
};

// The text a module of `chain` writes for `key` when saved.
std::string SavedSetting(ZAudioPluginModular& chain, const char* module, const char* key) {
  ZXMLNode saved(ZString("PluginSettings"));
  chain.FindModule(ZString(module)).GetModule()->Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  ZString text;
  saved.GetAttributeString(text, ZHashedString(key), ZString("(missing)"));
  return Utf8Of(text);
}

TEST(ProductPatch, BothModulationChainsHoldTheSevenModulesWithTheirSettings) {
  Product p;
  struct Row {
    int32_t position, channel;
    const char* id;
    const char* name;
    bool bypassed;
  };
  const Row rows[] = {{0, 0, "VolPan", "Volume & Panorama 1", true}, {1, 0, "Chorus", "Chorus 1", true},
                      {2, 0, "Flanger", "Flanger 1", true},          {3, 0, "Phaser", "Phaser 1", true},
                      {4, 1, "Rotary", "Rotary 1", true},            {5, 0, "Ratio", "Ratio 1", true},
                      {6, 0, "Reverb", "Reverb 1", false}};
  for (const char* chain : {"Mod", "Mod 1"}) {
    auto* nested = dynamic_cast<ZAudioPluginModular*>(p.Cell(chain).GetModule());
    ASSERT_NE(nested, nullptr) << chain;
    EXPECT_EQ(nested->GetRecordCount(), 7) << chain;
    for (const Row& row : rows) {
      Record* cell = nested->GetCell(row.channel, row.position);
      ASSERT_NE(cell, nullptr) << chain << " " << row.name;
      EXPECT_EQ(Utf8Of(cell->GetFullName()), row.name) << chain;
      EXPECT_EQ(Utf8Of(cell->GetInfo().name), row.id) << chain;
      EXPECT_EQ(cell->GetModule()->Bypass().IsOn(), row.bypassed) << chain << " " << row.name;
    }
    // Every module, real or stand-in, holds what the patch gave it once the links have
    // been applied (the links at the default controls agree with the stored values).
    const bool lane = std::string(chain) == "Mod";
    const Setting settings[] = {{"Chorus 1", "#rate", "-0.4"},      {"Chorus 1", "#Feedback", "0.24"},
                                {"Chorus 1", "#Range", "0.0014715"}, {"Flanger 1", "#Mode", "Tape"},
                                {"Flanger 1", "#Feedback", "0.36"},  {"Flanger 1", "#Range2", "0.00180916"},
                                {"Phaser 1", "#feedback", lane ? "0.630957" : "0.377624"},
                                {"Phaser 1", "#rate", "-0.4"},       {"Volume & Panorama 1", "#Gain", "-1"},
                                {"Ratio 1", "#Ratio", "0"},          {"Reverb 1", "#Size", "0.15"},
                                {"Reverb 1", "#ReverbTime", "3"},    {"Rotary 1", "#BandLimit1", "2.84949"},
                                {"Rotary 1", "HighPassType", "HP 12"}, {"Rotary 1", "LowPassType", "LP 12"}};
    for (const Setting& setting : settings)
      EXPECT_EQ(SavedSetting(*nested, setting.module, setting.key), setting.value) << chain << " " << setting.module;
  }
  // Only the catalogue ids this build lacks are stand-ins.
  const std::vector<ZString> missing = ZProductModules::StandInIds();
  auto* nested = dynamic_cast<ZAudioPluginModular*>(p.Cell("Mod").GetModule());
  for (const Row& row : rows) {
    const bool standIn = ZUnavailableModule::IsStandIn(nested->GetCell(row.channel, row.position)->GetModule());
    EXPECT_EQ(standIn, std::find(missing.begin(), missing.end(), ZString(row.id)) != missing.end()) << row.id;
  }
  for (const char* id : {"Chorus", "ChorusMB", "Flanger", "FlangerMB", "Phaser", "PhaserMB"})
    EXPECT_FALSE(ZUnavailableModule::IsStandInId(ZString(id))) << id;
}

// The patch's controls and its one modulator are the product's: no module of the grid,
// nested chains included, keeps modulators or multiparameters of its own.
TEST(ProductPatch, NoModuleOfThePatchKeepsModulatorsOrMultiparametersOfItsOwn) {
  Product p;
  std::vector<ZAudioPluginWithFX*> engines{p.plugin};
  int32_t modules = 0;
  for (size_t e = 0; e < engines.size(); ++e) {
    for (int32_t i = 0; i < engines[e]->GetRecordCount(); ++i) {
      ZAudioPlugin* module = engines[e]->GetRecord(i)->GetModule();
      ASSERT_NE(module, nullptr);
      ++modules;
      EXPECT_EQ(module->GetLFOCount(), 0) << Utf8Of(engines[e]->GetRecord(i)->GetFullName());
      EXPECT_EQ(module->GetMultiParameterObjectCount(), 0) << Utf8Of(engines[e]->GetRecord(i)->GetFullName());
      if (auto* nested = dynamic_cast<ZAudioPluginWithFX*>(module)) engines.push_back(nested);
    }
  }
  EXPECT_EQ(modules, 23 + 2 * 7);
  EXPECT_EQ(p.plugin->GetLFOCount(), 1);
}

TEST(ProductPatch, ControlsAndTheFollowerAreThePatchs) {
  Product p;
  EXPECT_EQ(p.plugin->GetMultiParameterObjectCount(), 45);
  EXPECT_EQ(p.plugin->Definition().GetUserControlCount(), 43);
  const char* names[] = {"Dry",        "Wet",     "Mode",      "Crossover",  "Delay 1",   "Sync",        "Freeze",
                         "Length",     "Time",    "Gain",      "Feedback",   "Feedback Filter", "Colour", "Panorama",
                         "HP",         "LP",      "Modulation", "Mod Level", "Mod Rate",  "Mod Feedback", "Dispersion"};
  for (int32_t i = 0; i < int32_t(std::size(names)); ++i) {
    EXPECT_EQ(Utf8Of(p.Multi(i + 1).Name), names[i]) << i + 1;
    if (i >= 4) {
      EXPECT_EQ(Utf8Of(p.Multi(i + 18).Name), i == 4 ? "Delay 2" : names[i]) << i + 18;
    }
  }
  EXPECT_EQ(Utf8Of(p.Multi(39).Name), "Output");
  EXPECT_EQ(Utf8Of(p.Multi(44).Name), "Input");
  EXPECT_EQ(p.Multi(44).Mode.load(), ZMultiParameter::kMeter);
  EXPECT_DOUBLE_EQ(p.Multi(1).BankValuePower, 2.0);
  EXPECT_DOUBLE_EQ(p.Multi(2).BankValuePower, 2.0);
  ASSERT_GE(p.plugin->GetLFOCount(), 1);
  ZLFO& follower = *p.plugin->GetLFO(0);
  EXPECT_FALSE(follower.Enabled.IsOn());
  ASSERT_EQ(follower.GetLinkCount(), 1);
  EXPECT_EQ(Utf8Of(follower.GetLink(0)->ParameterName), "Crossover 1 - Level value");
}

TEST(ProductPatch, EveryLinkNamesItsParameterExactly) {
  Product p;
  const std::vector<ZString> missing = ZProductModules::StandInIds();
  int32_t links = 0;
  for (int32_t m = 1; m <= 45; ++m) {
    ZMultiParameter& multi = p.Multi(m);
    for (int32_t l = 0; l < multi.GetLinkCount(); ++l, ++links) {
      const ZString& name = multi.GetLink(l)->ParameterName;
      const int32_t index = p.plugin->LookupParameterName(name);
      EXPECT_GE(index, 0) << m << ": " << Utf8Of(name);
      if (index >= 0) {
        EXPECT_EQ(multi.GetLink(l)->GetTarget(), p.plugin->ParameterTable().ParameterAt(index)) << Utf8Of(name);
      }
    }
  }
  // Every module of the patch is in the build: none of the 45 controls' 113 links waits.
  EXPECT_TRUE(std::none_of(missing.begin(), missing.end(), [&](const ZString& id) {
    for (const char* patched : {"Chorus", "Flanger", "Phaser", "Rotary", "Delay", "Dynamics", "Reverb", "VolPan", "Ratio"})
      if (id == ZString(patched)) return true;
    return false;
  }));
  EXPECT_EQ(links, 113);
}


// ---- The sound of the defaults --------------------------------------------------------------

TEST(ProductSound, AnImpulseEchoesEveryQuarterNoteAtTheWetLevel) {
  Product p;
  const int32_t frames = 4 * 24000;
  const Product::Output out = p.Impulse(frames);
  for (const std::vector<float>* channel : {&out.left, &out.right}) {
    const std::vector<float>& x = *channel;
    EXPECT_NEAR(x[0], 1.0, 1e-6);
    EXPECT_EQ(FirstSound(x, 1), 24000);
    const double first = Energy(x, 24000, 4096);
    EXPECT_NEAR(first / (0.4096 * 0.4096), 1.0, 0.01);
    double previous = first;
    for (int32_t echo = 48000; echo <= 72000; echo += 24000) {
      const double e = Energy(x, echo, 4096);
      EXPECT_NEAR(e / previous, 0.25 * 0.25, 0.25 * 0.25 * 0.01) << echo;
      previous = e;
    }
    for (int32_t gap = 0; gap < 3; ++gap) EXPECT_LT(Peak(x, gap * 24000 + 4096, (gap + 1) * 24000), kQuiet) << gap;
  }
}

TEST(ProductSound, OneChannelsImpulseStaysOnItsChannel) {
  Product p;
  const Product::Output out = p.Impulse(2 * 24000 + 4096, true, false);
  EXPECT_GT(Peak(out.left, 24000, 28096), 0.1);
  EXPECT_LT(Peak(out.right, 0, int32_t(out.right.size())), kQuiet);
}

TEST(ProductSound, ControlsMoveTheEchoAsTheyShould) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, double>> controls;
    double tempo;
    int32_t firstEcho;     // -1: none
    double dry;            // sample 0
    int32_t laterEchoes;   // echoes expected after the first within the render
  };
  const Case cases[] = {
      {"host tempo 100", {}, 100.0, 28800, 1.0, 2},
      {"free time 0.1 s", {{6, 0.0}, {23, 0.0}, {9, 0.316228}, {26, 0.316228}}, -1.0, 4800, 1.0, 2},
      {"no feedback", {{11, 0.0}, {28, 0.0}}, -1.0, 24000, 1.0, 0},
      {"both delays off", {{5, 0.0}, {22, 0.0}}, -1.0, -1, 1.0, 0},
      {"dry off", {{1, 0.0}}, -1.0, 24000, 0.0, 2},
  };
  for (const Case& c : cases) {
    Product p;
    p.tempo = c.tempo;
    for (auto [number, value] : c.controls) p.Set(number, value);
    const int32_t period = c.firstEcho > 0 ? c.firstEcho : 24000;
    const Product::Output out = p.Impulse(3 * period + 4096);
    EXPECT_NEAR(out.left[0], c.dry, 1e-6) << c.what;
    EXPECT_EQ(FirstSound(out.left, 1), c.firstEcho) << c.what;
    if (c.firstEcho < 0) continue;
    for (int32_t k = 2; k <= 3; ++k) {
      const double e = Energy(out.left, k * period, 4096);
      if (k - 1 <= c.laterEchoes) {
        EXPECT_GT(e, 1e-6) << c.what << " echo " << k;
      } else {
        EXPECT_LT(e, 1e-12) << c.what << " echo " << k;
      }
    }
  }
}

TEST(ProductSound, TheOutputControlsLowestBankIsMinus24dBOnEverything) {
  Product reference;
  const Product::Output plain = reference.Impulse(24000 + 4096);
  Product p;
  p.Set(39, 0.0);
  const Product::Output low = p.Impulse(24000 + 4096);
  const double gain = std::pow(10.0, -24.0 / 20.0);
  EXPECT_NEAR(low.left[0] / plain.left[0], gain, 1e-4);
  EXPECT_NEAR(std::sqrt(Energy(low.left, 24000, 4096) / Energy(plain.left, 24000, 4096)), gain, 1e-3);
}

TEST(ProductSound, FreezeHoldsTheEcho) {
  Product p;
  // Without feedback an echo sounds once, unless frozen.
  p.Set(11, 0.0);
  p.Set(28, 0.0);
  const auto burst = [](int32_t i) { return i < 2400 ? float(0.5 * std::sin(0.05 * i)) : 0.0f; };
  p.Render(24000 + 2400, burst, burst);
  p.Set(7, 1.0);
  p.Set(24, 1.0);
  const auto silence = [](int32_t) { return 0.0f; };
  const Product::Output held = p.Render(3 * kRate, silence, silence);
  const int32_t second = kRate;
  const double start = Energy(held.left, 0, second);
  const double end = Energy(held.left, int32_t(held.left.size()) - second, second);
  ASSERT_GT(start, 1e-6);
  EXPECT_NEAR(10.0 * std::log10(end / start), 0.0, 1.0);
}

// ---- State -----------------------------------------------------------------------------------

// What a host's state round trip does: controls set by the host between blocks of
// instance A, A's state loaded into a fresh instance B, both reset by the host (a new
// set-up) and fed the same probe, which must come out the same.
TEST(ProductState, ControlsSetByTheHostSoundAsTheirLoadedStateAfterAReset) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, double>> controls;  // multiparameter number, normalised
    bool bypass;
  };
  const Case cases[] = {
      {"mode between two banks", {{3, 0.819}}, false},
      {"mode between two banks, bypassed", {{3, 0.9356}}, true},
  };
  auto noise = [](uint32_t seed) {
    return [seed](int32_t i) mutable {
      uint32_t x = seed * 2654435761u + uint32_t(i) * 40503u;
      x ^= x >> 13;
      x *= 0x5bd1e995u;
      x ^= x >> 15;
      return i == 0 ? 0.9f : 0.2f * (float(x & 0xffff) / 32768.0f - 1.0f);
    };
  };
  for (const Case& c : cases) {
    // Both made first: a host pumps no GUI queue between its calls.
    Product a, b;
    a.plugin->optionSleepOnSilence.store(true);
    a.Render(kBlock, noise(0), noise(0), 0);
    for (auto [number, value] : c.controls) {
      const int32_t index = a.plugin->GetParameterIndexOf(&a.Multi(number).Value);
      ASSERT_GE(index, 0) << number;
      a.plugin->SetParameterFromHost(0, index, value);
    }
    if (c.bypass) a.plugin->SetBypass(true);
    a.Render(2 * kBlock, noise(1), noise(2), 0);
    ZMemoryStream saved;
    ASSERT_TRUE(a.host.SaveSettings(saved)) << c.what;
    b.plugin->optionSleepOnSilence.store(true);
    ZMemoryStream in;
    in.Attach(saved.GetData(), saved.GetLength());
    ASSERT_TRUE(b.host.LoadSettings(in)) << c.what;
    b.Render(2 * kBlock, noise(1), noise(2), 0);
    a.host.ApplyChannelCounts(false);
    b.host.ApplyChannelCounts(false);
    const Product::Output outA = a.Render(24000, noise(3), noise(4), 0);
    const Product::Output outB = b.Render(24000, noise(3), noise(4), 0);
    double diff = 0.0;
    for (size_t i = 0; i < outA.left.size(); ++i)
      diff = std::max({diff, double(std::fabs(outA.left[i] - outB.left[i])), double(std::fabs(outA.right[i] - outB.right[i]))});
    EXPECT_LT(diff, 1e-6) << c.what;
  }
}

// ---- Mode and modulation ---------------------------------------------------------------------

bool Runs(Product& p, const char* name) {
  for (int32_t i = 0; i < p.plugin->GetProcessorCount(); ++i)
    if (Utf8Of(p.plugin->GetProcessor(i)->module->GetFullName()) == name) return true;
  return false;
}

TEST(ProductPatch, ModeChoosesTheSplitterAndTheMerger) {
  struct Case {
    double mode;
    std::vector<const char*> on, off;
    bool follower;
  };
  const Case cases[] = {
      {0.0, {"LR-L&R", "L&R-LR"}, {"Crossover 1", "Mix", "Pan 1", "Pan 2", "LR-M&S", "M&S-LR"}, false},
      {1.0 / 3.0, {"LR-M&S", "M&S-LR"}, {"Crossover 1", "Mix", "LR-L&R", "L&R-LR"}, false},
      {2.0 / 3.0, {"Crossover 1", "Mix", "Pan 1", "Pan 2"}, {"LR-L&R", "L&R-LR", "LR-M&S", "M&S-LR"}, false},
      {1.0, {"Crossover 1", "Mix", "Pan 1", "Pan 2"}, {"LR-L&R", "LR-M&S"}, true},
  };
  for (const Case& c : cases) {
    Product p;
    p.Set(3, c.mode);
    for (const char* name : c.on) EXPECT_TRUE(Runs(p, name)) << c.mode << " " << name;
    for (const char* name : c.off) EXPECT_FALSE(Runs(p, name)) << c.mode << " " << name;
    EXPECT_EQ(p.plugin->GetLFO(0)->Enabled.IsOn(), c.follower) << c.mode;
    // Every mode passes the echo on both channels.
    const Product::Output out = p.Impulse(24000 + 4096);
    EXPECT_NEAR(Energy(out.left, 24000, 4096) / (0.4096 * 0.4096), 1.0, 0.02) << c.mode;
    EXPECT_NEAR(Energy(out.right, 24000, 4096) / (0.4096 * 0.4096), 1.0, 0.02) << c.mode;
  }
}

TEST(ProductPatch, ModLevelTakesTheLanesModulesOutOfBypassAndChangesTheEcho) {
  Product quiet;
  quiet.Set(17, 1.0);
  const Product::Output before = quiet.Impulse(24000 + 4096, true, false);
  Product p;
  p.Set(17, 1.0);
  EXPECT_TRUE(Runs(p, "Mod"));
  p.Set(18, 0.5);
  auto* chain = dynamic_cast<ZAudioPluginModular*>(p.Cell("Mod").GetModule());
  ASSERT_NE(chain, nullptr);
  for (const char* name : {"Chorus 1", "Flanger 1", "Phaser 1", "Rotary 1", "Volume & Panorama 1", "Ratio 1"})
    EXPECT_FALSE(chain->FindModule(ZString(name)).GetModule()->Bypass().IsOn()) << name;
  // The other lane's chain stays as it was.
  auto* other = dynamic_cast<ZAudioPluginModular*>(p.Cell("Mod 1").GetModule());
  EXPECT_TRUE(other->FindModule(ZString("Ratio 1")).GetModule()->Bypass().IsOn());
  const Product::Output after = p.Impulse(24000 + 4096, true, false);
  EXPECT_GT(std::fabs(Energy(after.left, 24000, 4096) - Energy(before.left, 24000, 4096)), 1e-6);
}

// ---- Real time --------------------------------------------------------------------------------

TEST(ProductSound, BlocksAllocateNothingInAnyModeWithTheDuckersActive) {
  for (double mode : {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0}) {
    Product p;
    p.Set(3, mode);
    p.Set(40, 0.5);
    p.Set(41, 0.5);
    std::vector<float> l(64), r(64), ol(64), orr(64);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    int64_t t = 0;
    auto block = [&] {
      for (int32_t i = 0; i < 64; ++i, ++t) l[size_t(i)] = r[size_t(i)] = float(0.3 * std::sin(0.01 * double(t)));
      p.host.ProcessAudio(ins, outs, 64);
    };
    for (int32_t b = 0; b < 100; ++b) block();
    ZAllocationCounter allocations;
    for (int32_t b = 0; b < 200; ++b) block();
    EXPECT_EQ(allocations.Count(), 0) << mode;
  }
}

// The default patch at each host block size: no block allocates, the first after each
// set-up included (the host's block size, then a new rate), whether its sub-blocks are the
// host's block or shorter.
TEST(ProductSound, NoBlockAllocatesAtAnyHostBlockSizeTheFirstAfterASetUpIncluded) {
  for (int32_t frames : {32, 64, 512, 4096}) {
    Product p;
    const size_t n = size_t(frames);
    std::vector<float> l(n), r(n), ol(n), orr(n);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    uint32_t seed = 7;
    auto blocks = [&](int32_t count, const char* after) {
      ZRealTimeWatch watch;
      for (int32_t b = 0; b < count; ++b) {
        for (int32_t i = 0; i < frames; ++i) {
          seed = seed * 1664525u + 1013904223u;
          l[size_t(i)] = r[size_t(i)] = float(int32_t(seed >> 8) - (1 << 23)) * (0.3f / float(1 << 23));
        }
        ZAllocationCounter allocations;
        p.host.ProcessAudio(ins, outs, frames);
        ASSERT_EQ(allocations.Count(), 0) << frames << " frames, block " << b << " after " << after;
      }
      // Nor waits for a lock or tries one again.
      if (!ZRealTimeGuard::kEnabled) return;
      EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kWait), 0) << frames << " frames after " << after << "\n" << watch.Describe(5);
      EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kRetry), 0) << frames << " frames after " << after << "\n" << watch.Describe(5);
    };
    p.host.SetBlockSize(frames);
    Pump();
    blocks(std::max(4, 24000 / frames), "the block size");
    p.host.SetSampleRate(44100.0);
    Pump();
    blocks(std::max(4, 24000 / frames), "the rate");
  }
}

// Borrows and gives back a scratch block of every size class on its own thread until it is
// destroyed: whatever the audio thread shared with the pool it would meet it busy.
class PoolBorrower {
public:
  PoolBorrower() : thread_([this] { Run(); }) {
    while (rounds_.load(std::memory_order_acquire) == 0) std::this_thread::yield();
  }
  ~PoolBorrower() {
    stop_.store(true, std::memory_order_release);
    thread_.join();
  }
  int64_t Rounds() const { return rounds_.load(std::memory_order_acquire); }

private:
  void Run() {
    while (!stop_.load(std::memory_order_acquire)) {
      for (int32_t bytes : {256, 1024, 4096, 16384, 65536, 262144}) {
        ZTempBuffer held(bytes);
        held.As<volatile char>()[bytes - 1] = 1;
      }
      rounds_.fetch_add(1, std::memory_order_acq_rel);
    }
  }
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> rounds_{0};
  std::thread thread_;
};

// With high-quality oversampling (the editor's 2x and 8x) and both modulation lanes on,
// blocks of 64, 512 and 4,096 frames never wait for a lock nor allocate while another
// thread borrows from the scratch pool all along, and they sound as the same blocks without
// that thread.
TEST(ProductSoundThreads, OversampledBlocksNeverWaitForTheScratchPoolWhileAnotherThreadBorrows) {
  for (int32_t exponent : {1, 3}) {
    for (int32_t frames : {64, 512, 4096}) {
      std::vector<float> heard[2];
      for (int32_t run = 0; run < 2; ++run) {
        Product p;
        p.plugin->Definition().oversampling.Set(exponent);
        p.plugin->ApplyDefinitionOversampling(true);
        ASSERT_EQ(p.plugin->GetOversamplingFactor(), 1 << exponent);
        ASSERT_TRUE(p.plugin->HighQualityOversampling().IsOn());
        p.Set(17, 1.0);
        p.Set(18, 0.5);
        p.Set(34, 1.0);
        p.Set(35, 0.5);
        p.host.SetBlockSize(frames);
        Pump();
        const size_t n = size_t(frames);
        std::vector<float> l(n), r(n), ol(n), orr(n);
        float* ins[2] = {l.data(), r.data()};
        float* outs[2] = {ol.data(), orr.data()};
        uint32_t seed = 11;
        const int32_t blocks = std::max(4, 12000 / frames);
        std::optional<PoolBorrower> borrower;
        if (run == 1) borrower.emplace();
        ZRealTimeWatch watch;
        int64_t allocations = 0;
        for (int32_t b = 0; b < blocks; ++b) {
          for (size_t i = 0; i < n; ++i) {
            seed = seed * 1664525u + 1013904223u;
            l[i] = float(int32_t(seed >> 8) - (1 << 23)) * (0.3f / float(1 << 23));
            r[i] = 0.5f * l[i];
          }
          ZAllocationCounter counter;
          p.host.ProcessAudio(ins, outs, frames);
          allocations += counter.Count();
          heard[run].insert(heard[run].end(), ol.begin(), ol.end());
          heard[run].insert(heard[run].end(), orr.begin(), orr.end());
        }
        const std::string where = std::to_string(1 << exponent) + "x, " + std::to_string(frames) + " frames";
        EXPECT_EQ(allocations, 0) << where;
        if (borrower) {
          EXPECT_GT(borrower->Rounds(), 1) << where;
        }
        if (!ZRealTimeGuard::kEnabled) continue;
        EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kWait), 0) << where << "\n" << watch.Describe(8);
        EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kAllocation), 0) << where << "\n" << watch.Describe(8);
        EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kDryBlock), 0) << where;
      }
      ASSERT_EQ(heard[0].size(), heard[1].size());
      EXPECT_TRUE(heard[0] == heard[1]) << (1 << exponent) << "x, " << frames << " frames";
    }
  }
}

// ---- Neutral modules ----------------------------------------------------------------------

// The blocks the instance's modules (nested chains included) copied instead of running.
int64_t PassedBlocks(Product& p) {
  int64_t passed = 0;
  std::vector<ZAudioPluginWithFX*> engines{p.plugin};
  for (size_t e = 0; e < engines.size(); ++e)
    for (int32_t i = 0; i < engines[e]->GetRecordCount(); ++i) {
      ZAudioPlugin* module = engines[e]->GetRecord(i)->GetModule();
      passed += module->GetPassedBlockCount();
      if (auto* nested = dynamic_cast<ZAudioPluginWithFX*>(module)) engines.push_back(nested);
    }
  return passed;
}

// Two instances fed the same noise while a control moves away from its default and back
// (the modules it drives neutral again), then rests while echoes and tails ring out in
// silence: one copies the neutral modules' input, the other runs every block. Every
// sample the same, and the copies did happen.
TEST(ProductSound, NeutralModulesCopyingTheirInputSoundAsRunningThem) {
  constexpr double kDefault = -1.0;  // the control's own default
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, double>> setup;
    int32_t control;
    std::vector<double> moves;  // one value a step
  } const cases[] = {
      {"dry", {}, 1, {kDefault, 0.5, kDefault, 0.0, kDefault}},
      {"output", {}, 39, {kDefault, 0.3, kDefault, 0.9, kDefault}},
      {"wet", {}, 2, {kDefault, 0.2, kDefault, 1.0, kDefault}},
      {"panorama, left / right", {{3, 0.0}}, 14, {kDefault, 0.1, kDefault, 0.9, kDefault}},
      {"gain of delay 2", {}, 27, {kDefault, 0.2, kDefault, 0.8, kDefault}},
      {"feedback, crossover", {{3, 2.0 / 3.0}}, 11, {kDefault, 0.6, kDefault, 0.0, kDefault}},
      {"ducking through 0", {{3, 0.0}}, 40, {kDefault, 0.5, 0.0, 1.0, 0.0}},
      {"mod level through 0", {{17, 1.0}}, 18, {kDefault, 0.5, 0.0, 0.8, 0.0}},
      {"dispersion through 0", {{17, 1.0}, {18, 0.5}}, 21, {kDefault, 0.6, 0.0, 1.0, 0.0}},
  };
  constexpr int32_t kStep = 6144;
  const auto noise = [](uint32_t seed) {
    return [seed](int32_t i) {
      uint32_t x = seed * 2654435761u + uint32_t(i) * 40503u;
      x ^= x >> 13;
      x *= 0x5bd1e995u;
      x ^= x >> 15;
      return 0.25f * (float(x & 0xffff) / 32768.0f - 1.0f);
    };
  };
  const std::function<float(int32_t)> silence = [](int32_t) { return 0.0f; };
  std::atomic<int32_t>& pass = ZPluginProcessFlags::Get().passNeutralBlocks;
  struct Restore {
    std::atomic<int32_t>& flag;
    ~Restore() { flag.store(1); }
  } restore{pass};
  for (const Case& c : cases) {
    Product copying, running;
    for (Product* p : {&copying, &running})
      for (auto [number, value] : c.setup) p->Set(number, value);
    const double start = copying.Multi(c.control).Value.GetAutomationValue();
    std::vector<float> a, b;
    auto step = [&](const std::function<float(int32_t)>& left, const std::function<float(int32_t)>& right,
                    int32_t frames) {
      pass.store(1);
      const Product::Output x = copying.Render(frames, left, right, 0);
      pass.store(0);
      const Product::Output y = running.Render(frames, left, right, 0);
      for (auto [from, to] : {std::pair{&x, &a}, std::pair{&y, &b}}) {
        to->insert(to->end(), from->left.begin(), from->left.end());
        to->insert(to->end(), from->right.begin(), from->right.end());
      }
    };
    uint32_t seed = 1;
    for (double move : c.moves) {
      for (Product* p : {&copying, &running}) p->Set(c.control, move == kDefault ? start : move);
      step(noise(seed), noise(seed + 100), kStep);
      ++seed;
    }
    // The tails: the echoes' feedback, the reverb, the ducker's release.
    for (int32_t k = 0; k < 8; ++k) step(silence, silence, kStep);
    ASSERT_EQ(a.size(), b.size()) << c.what;
    size_t differing = 0, first = a.size();
    for (size_t i = 0; i < a.size(); ++i)
      if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) {
        if (differing++ == 0) first = i;
      }
    EXPECT_EQ(differing, 0u) << c.what << ": first at " << first;
    EXPECT_GT(PassedBlocks(copying), 0) << c.what;
    EXPECT_EQ(PassedBlocks(running), 0) << c.what;
  }
}

// ---- Ducking ---------------------------------------------------------------------------------

ZDynamics& Ducker(Product& p, const char* name) {
  auto* d = dynamic_cast<ZDynamics*>(p.Cell(name).GetModule());
  EXPECT_NE(d, nullptr) << name;
  return *d;
}

// The echo alone: the output less the dry signal (the dry path is exactly the input).
std::vector<float> Echo(const std::vector<float>& out, const std::function<float(int32_t)>& in) {
  std::vector<float> e(out.size());
  for (size_t i = 0; i < out.size(); ++i) e[i] = out[i] - in(int32_t(i));
  return e;
}

double Rms(const std::vector<float>& x, int32_t from, int32_t count) { return std::sqrt(Energy(x, from, count) / count); }

double Db(double ratio) { return 20.0 * std::log10(ratio); }

// The mean of the gain the ducker applied over its last block.
double AppliedGain(ZDynamics& d) {
  const ZDetectorBuffer& gain = d.Channels()[0].GainMeter;
  double sum = 0.0;
  for (int32_t i = 0; i < gain.Count(); ++i) sum += gain.Data()[i];
  return gain.Count() > 0 ? sum / gain.Count() : 1.0;
}

// The lowest level the ducker's detector reached in samples [from, from + count) of a
// render of `frames` (after the warm-up), block by block: its level buffer holds each
// block's detector values (power, as the gain curve reads them) when the block ends.
struct TrackedRender {
  Product::Output out;
  double lowestLevel = std::numeric_limits<double>::infinity();
};
TrackedRender RenderTracked(Product& p, ZDynamics& d, int32_t frames, const std::function<float(int32_t)>& left,
                            const std::function<float(int32_t)>& right, int32_t from, int32_t count) {
  TrackedRender r;
  for (int32_t at = 0; at < frames; at += kBlock) {
    const int32_t n = std::min(kBlock, frames - at);
    const auto l = [&](int32_t i) { return left(at + i); };
    const auto q = [&](int32_t i) { return right(at + i); };
    const Product::Output piece = p.Render(n, l, q, at == 0 ? kWarmUp : 0);
    r.out.left.insert(r.out.left.end(), piece.left.begin(), piece.left.end());
    r.out.right.insert(r.out.right.end(), piece.right.begin(), piece.right.end());
    if (at + n <= from || at >= from + count) continue;
    const ZDetectorBuffer& level = d.Channels()[0].LevelMeter;
    for (int32_t i = 0; i < level.Count(); ++i) r.lowestLevel = std::min(r.lowestLevel, double(level.Data()[i]));
  }
  return r;
}

// Each lane's ducker (Left / Right mode: the left input feeds Delay A, the right Delay B)
// under a 440 Hz tone at half scale for 1.5 s, then silence. Its side chain is the dry
// input, so the echo falls while the tone plays, and comes back once the tone has stopped
// for the release time.
//
// How far it falls follows from the ducker's threshold T and ratio R at its detector's
// level L (the detector's power, as its gain curve reads it): above T the hard-knee curve
// takes (20 log10 L - 20 log10 T) (1 - 1/R) dB off, and neither the knee (the corner
// rounded inside its two lines) nor the curve's square-root domain (a chord under the
// concave curve) takes less. The gain falls as the level rises, so the echo falls by at
// least that at the lowest level the detector reached. T is the threshold parameter's
// value squared (a level parameter holds the square root of its gain).
TEST(ProductSound, DuckingLowersTheEchoWhileTheInputPlaysAndReleasesAfterIt) {
  const int32_t toneLength = kRate + kRate / 2;
  const std::function<float(int32_t)> tone = [=](int32_t i) {
    return i < toneLength ? float(0.5 * std::sin(2.0 * M_PI * 440.0 * i / kRate)) : 0.0f;
  };
  const std::function<float(int32_t)> silence = [](int32_t) { return 0.0f; };
  struct Lane {
    int32_t control;
    const char* ducker;
    bool left;
  } const lanes[] = {{40, "Dynamics 1", true}, {41, "Dynamics 2", false}};
  const double amounts[] = {0.25, 0.5, 1.0};
  const int32_t window = kRate / 2, from = kRate;  // the second echo onwards, tone still on
  for (const Lane& lane : lanes) {
    auto render = [&](Product& p) {
      const Product::Output out = p.Render(toneLength + kRate / 2, lane.left ? tone : silence, lane.left ? silence : tone);
      return Echo(lane.left ? out.left : out.right, tone);
    };
    Product plain;
    plain.Set(3, 0.0);
    EXPECT_TRUE(Ducker(plain, lane.ducker).Bypass().IsOn()) << lane.ducker;
    const std::vector<float> reference = render(plain);
    const double level = Rms(reference, from, window);
    ASSERT_GT(level, 0.1) << lane.ducker;
    double previous = 0.0;
    for (const double amount : amounts) {
      Product p;
      p.Set(3, 0.0);
      p.Set(lane.control, amount);
      ZDynamics& d = Ducker(p, lane.ducker);
      EXPECT_FALSE(d.Bypass().IsOn()) << lane.ducker << " " << amount;
      const TrackedRender r =
          RenderTracked(p, d, from + window, lane.left ? tone : silence, lane.left ? silence : tone, from, window);
      const std::vector<float> ducked = Echo(lane.left ? r.out.left : r.out.right, tone);
      const double reduction = -Db(Rms(ducked, from, window) / level);
      const double threshold = d.Processors[0].Threshold.Value().Get(), ratio = d.Processors[0].Ratio.Value().Get();
      ASSERT_GT(ratio, 1.0) << lane.ducker;
      const double least = std::max(0.0, (Db(r.lowestLevel) - Db(threshold * threshold)) * (1.0 - 1.0 / ratio));
      EXPECT_GT(least, 0.0) << "the detector stays above the threshold: " << lane.ducker << " " << amount;
      EXPECT_GE(reduction, least) << lane.ducker << " " << amount;
      // A larger amount (a lower threshold) ducks deeper.
      EXPECT_GT(reduction, previous) << lane.ducker << " " << amount;
      previous = reduction;
      // The echo falls by the ducker's own gain, not by something else on the way.
      EXPECT_NEAR(reduction, -Db(AppliedGain(d)), 0.3) << lane.ducker << " " << amount;
      // The other lane is not ducked.
      const std::vector<float>& other = lane.left ? r.out.right : r.out.left;
      EXPECT_LT(Peak(other, 0, int32_t(other.size())), kQuiet) << lane.ducker;
    }
    // Released: from the release time after the tone's end the echo is the plain one
    // within 1 dB (the delay's own feedback is ahead of the ducker, so the echoes that
    // follow are those of the plain render).
    Product p;
    p.Set(3, 0.0);
    p.Set(lane.control, 1.0);
    const double release = Ducker(p, lane.ducker).Release.GetProcessing();
    const std::vector<float> ducked = render(p);
    const int32_t after = toneLength + int32_t(std::ceil(release * kRate));
    EXPECT_LT(Rms(ducked, toneLength - 2400, 2400) / Rms(reference, toneLength - 2400, 2400), 0.1) << lane.ducker;
    EXPECT_NEAR(Db(Rms(ducked, after, 2400) / Rms(reference, after, 2400)), 0.0, 1.0) << lane.ducker;
  }
}

// Host automation of a ducker's amount through 0 and back while the tone plays: at 0 the
// ducker is bypassed and the echo is the plain one again after the release time; back
// above 0 it is ducked again. The output stays finite throughout.
TEST(ProductSound, DuckingAutomatedThroughZeroBypassesAndResumes) {
  const std::function<float(int32_t)> tone = [](int32_t i) { return float(0.5 * std::sin(2.0 * M_PI * 440.0 * i / kRate)); };
  const std::function<float(int32_t)> silence = [](int32_t) { return 0.0f; };
  for (int32_t control : {40, 41}) {
    const bool left = control == 40;
    const char* name = left ? "Dynamics 1" : "Dynamics 2";
    Product plain, p;
    plain.Set(3, 0.0);
    p.Set(3, 0.0);
    p.Set(control, 0.5);
    // Steps of a quarter second: echoes and detector settled, then the amount moves.
    const int32_t step = kRate / 4;
    const int32_t steps = 8;
    const double schedule[steps] = {0.5, 0.5, 0.5, 0.5, 0.0, 0.0, 0.5, 0.5};
    std::vector<float> plainEcho, duckedEcho;
    for (int32_t k = 0; k < steps; ++k) {
      p.Set(control, schedule[k]);
      const int32_t offset = k * step;
      const auto shifted = [&](int32_t i) { return tone(offset + i); };
      const std::function<float(int32_t)> in = shifted;
      const Product::Output a = plain.Render(step, left ? in : silence, left ? silence : in, 0);
      const Product::Output b = p.Render(step, left ? in : silence, left ? silence : in, 0);
      const std::vector<float> ea = Echo(left ? a.left : a.right, in), eb = Echo(left ? b.left : b.right, in);
      plainEcho.insert(plainEcho.end(), ea.begin(), ea.end());
      duckedEcho.insert(duckedEcho.end(), eb.begin(), eb.end());
      EXPECT_EQ(Ducker(p, name).Bypass().IsOn(), schedule[k] == 0.0) << name << " " << k;
    }
    for (float x : duckedEcho) ASSERT_TRUE(std::isfinite(x)) << name;
    const int32_t window = step / 2;
    auto change = [&](int32_t k) {
      // The second half of step k: the release time (0.05 s) has passed.
      const int32_t at = k * step + step / 2;
      return Db(Rms(duckedEcho, at, window) / Rms(plainEcho, at, window));
    };
    EXPECT_LT(change(3), -4.8) << name;
    EXPECT_NEAR(change(4), 0.0, 1.0) << name;
    EXPECT_NEAR(change(5), 0.0, 1.0) << name;
    EXPECT_LT(change(7), -4.8) << name;
  }
}


// Each Mode bank routes the input through its own splitter, each shown by a probe that
// only that splitter sends to one lane: Delay A at 0.2 s, Delay B at 0.4 s, no feedback, so
// the echo time names the lane. A probe's other lane gets nothing (the splitters that are
// exact) or at least `leastDb` less.
TEST(ProductPatch, EachModeSplitsTheInputByItsOwnCrossover) {
  constexpr int32_t kA = 9600, kB = 19200, kBurst = 4800;
  const auto impulse = [](float v) { return std::function<float(int32_t)>([v](int32_t i) { return i == 0 ? v : 0.0f; }); };
  const auto none = impulse(0.0f);
  // A Hann-shaped tone burst at f Hz, or a plain one of amplitude `level` at 1 kHz.
  const auto tone = [](double f) {
    return std::function<float(int32_t)>([f](int32_t i) {
      return i < kBurst ? float(0.5 * std::sin(2.0 * M_PI * f * i / kRate) * (0.5 - 0.5 * std::cos(2.0 * M_PI * i / kBurst)))
                        : 0.0f;
    });
  };
  const auto loudness = [](double level) {
    return std::function<float(int32_t)>(
        [level](int32_t i) { return i < kBurst ? float(level * std::sin(2.0 * M_PI * 1000.0 * i / kRate)) : 0.0f; });
  };
  // The split of Low / High: the crossover's band limit (log10 Hz), read from the patch.
  double split = 0.0;
  {
    Product p;
    auto* crossover = dynamic_cast<ZCrossover*>(p.Cell("Crossover 1").GetModule());
    ASSERT_NE(crossover, nullptr);
    split = std::pow(10.0, crossover->BandLimit(1).GetProcessing());
  }
  struct Probe {
    const char* what;
    double mode;
    int32_t kind;  // the crossover's processing mode, -1 when the crossover is off
    std::function<float(int32_t)> left, right;
    bool laneA;
    double leastDb;  // 0: the other lane silent
  } const probes[] = {
      {"left only", 0.0, -1, impulse(1.0f), none, true, 0.0},
      {"right only", 0.0, -1, none, impulse(1.0f), false, 0.0},
      {"mono: mid", 1.0 / 3.0, -1, impulse(1.0f), impulse(1.0f), true, 0.0},
      {"anti-phase: side", 1.0 / 3.0, -1, impulse(1.0f), impulse(-1.0f), false, 0.0},
      {"an octave below the split", 2.0 / 3.0, ZCrossover::kAnalog, tone(split / 2.0), tone(split / 2.0), true, 10.0},
      {"an octave above the split", 2.0 / 3.0, ZCrossover::kAnalog, tone(split * 2.0), tone(split * 2.0), false, 10.0},
      {"quiet: -40 dBFS", 1.0, ZCrossover::kLevel, loudness(0.01), loudness(0.01), true, 40.0},
      {"loud: -1 dBFS", 1.0, ZCrossover::kLevel, loudness(0.9), loudness(0.9), false, 10.0},
  };
  for (const Probe& probe : probes) {
    Product p;
    p.Set(3, probe.mode);
    for (auto [number, value] : std::vector<std::pair<int32_t, double>>{
             {6, 0.0}, {23, 0.0}, {9, 0.376065}, {26, 0.447214}, {11, 0.0}, {28, 0.0}})
      p.Set(number, value);
    // A type change is designed on the GUI side after the block that notices it.
    p.Render(kBlock, none, none, 0);
    Pump();
    auto* crossover = dynamic_cast<ZCrossover*>(p.Cell("Crossover 1").GetModule());
    if (probe.kind >= 0) {
      EXPECT_EQ(crossover->GetProcessingMode(), probe.kind) << probe.what;
    }
    const Product::Output out = p.Render(kB + kBurst + 2000, probe.left, probe.right);
    // Nothing between the dry probe and Delay A's echo.
    EXPECT_LT(std::max(Peak(out.left, kBurst + 1, kA), Peak(out.right, kBurst + 1, kA)), kQuiet) << probe.what;
    const int32_t window = kBurst + 1000;
    const double a = Energy(out.left, kA, window) + Energy(out.right, kA, window);
    const double b = Energy(out.left, kB, window) + Energy(out.right, kB, window);
    const double wanted = probe.laneA ? a : b, other = probe.laneA ? b : a;
    ASSERT_GT(wanted, 1e-6) << probe.what;
    if (probe.leastDb == 0.0) EXPECT_LT(other, 1e-12) << probe.what;
    else EXPECT_GE(10.0 * std::log10(wanted / std::max(other, 1e-30)), probe.leastDb) << probe.what;
  }
}

// ---- Stand-ins --------------------------------------------------------------------------------

TEST(ProductPatch, LinksToAMissingModuleWaitAndComeBackWhenItIsRegistered) {
  ZXMLNode settings(ZString("Vexasettings"));
  ZXMLNode* plugins = settings.GetOrAddSubItem(ZString("Plugins"));
  ZXMLNode* cell = ZXMLNode::NewPooled(ZString("Plugin"));
  plugins->AppendChild(cell);
  cell->SetAttribute(ZHashedString("Name"), ZVariant::FromString(ZString("Reverb")));
  cell->SetAttribute(ZHashedString("FullName"), ZVariant::FromString(ZString("Hall")));
  ZXMLNode* multi = settings.GetOrAddSubItem(ZString("MultiParameters"))->GetOrAddSubItem(ZString("MultiParameter0"));
  auto addLink = [&](const char* name) {
    ZXMLNode* link = ZXMLNode::NewPooled(ZString("Parameter"));
    multi->AppendChild(link);
    link->SetAttribute(ZHashedString("ParameterName"), ZVariant::FromString(ZString(name)));
  };
  for (const char* name : {"Hall - Globals - Dry/Wet", "Hall - Bypass", "Hall - Meters - Out dB", "Hallway - Gain"}) addLink(name);

  ZProductModules::Register();
  {
    ZModuleConstructors::Scoped missing(ZString("Reverb"), ZUnavailableModule::Factory(ZString("Reverb"), 1));
    ASSERT_TRUE(ZUnavailableModule::IsStandInId(ZString("Reverb")));
    ASSERT_TRUE(ZUnavailableModule::IsStandInId(ZString("ReverbEx")));
    ZXMLNode copy;
    copy.Assign(settings);
    EXPECT_EQ(ZUnavailableModule::HoldBackLinks(copy), 1);
    std::vector<std::string> kept;
    ZXMLNode* list = copy.FindSubItem(ZString("MultiParameters"))->FindSubItem(ZString("MultiParameter0"));
    for (ZXMLNode* link = list->GetFirstChild(); link; link = link->GetNext()) {
      ZString name;
      link->GetAttributeString(name, ZHashedString("ParameterName"), ZString());
      kept.push_back(Utf8Of(name));
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"Hall - Bypass", "Hall - Meters - Out dB", "Hallway - Gain"}));
  }
  {
    // A real constructor in place: nothing waits.
    ZModuleConstructors::Scoped real(ZString("Reverb"), [](const ZCreationContext&) -> ZAudioPlugin* {
      return new ZUnavailableModule(ZString("Reverb"), 1);
    });
    EXPECT_FALSE(ZUnavailableModule::IsStandInId(ZString("Reverb")));
    ZXMLNode copy;
    copy.Assign(settings);
    EXPECT_EQ(ZUnavailableModule::HoldBackLinks(copy), 0);
  }
}

TEST(ProductPatch, ADamagedConfigurationFailsTheInstanceAndLeavesNothingBehind) {
  const ZProductDocument real = ZProductDocuments::Configuration();
  for (int32_t size : {real.size / 2, real.size - 1, 3}) {
    ZProductDocuments::Replace cut(ZProductDocuments::kConfiguration, real.data, size);
    std::unique_ptr<ZAudioPlugin> plugin(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    EXPECT_THROW(plugin->PrepareParameters(), ZException) << size;
  }
  // The real one still makes the patch.
  Product p;
  EXPECT_EQ(p.plugin->GetRecordCount(), 23);
}

TEST(ProductPatch, AStandInPassesItsFirstInputAndKeepsItsSettingsThroughAStore) {
  ZUnavailableModule module(ZString("Dynamics"), 2);
  ZXMLNode loaded(ZString("PluginSettings"));
  loaded.SetAttribute(ZHashedString("#ratio1"), ZVariant::FromString(ZString("2")));
  loaded.GetOrAddSubItem(ZString("graph"));
  module.Store(ZXMLStoreContext{0, &loaded});
  ZXMLNode saved(ZString("PluginSettings"));
  module.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  EXPECT_EQ(saved.Compare(loaded), 0);

  module.SetChannelCount(2);
  std::vector<float> a(8, 0.5f), b(8, -0.25f), side(8, 0.75f), o1(8), o2(8);
  float* ins[4] = {a.data(), b.data(), side.data(), side.data()};
  float* outs[2] = {o1.data(), o2.data()};
  module.ProcessBasicPlugin(ins, outs, 8);
  EXPECT_EQ(o1, a);
  EXPECT_EQ(o2, b);
}

} // namespace
