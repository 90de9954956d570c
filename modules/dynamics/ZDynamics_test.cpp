#include "modules/dynamics/ZDynamics.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/io/stream/ZMemoryStream.h"
#include "modules/dynamics/ZDynamicsMB.h"
#include "modules/dynamics/ZDynamicsModules.h"
#include "modules/modulation/testing/ZModuleTestRig.h"
#include "plugin/core/ZXMLStoreTree.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/equalizer/ZSideChainBandEqualizer.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZTargetParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Rig = ZModuleTestRig<ZDynamics>;

struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

ZVariant Number(double x) {
  ZVariant v;
  v.SetDouble(x);
  return v;
}
ZVariant Text(const char* s) { return ZVariant::FromString(ZString(s)); }

bool Has(ZXMLNode& node, const char* key) { return node.HasAttribute(ZHashedString(key)); }

TEST(ZDynamics, AFreshModuleStoresOnlyItsNonDefaultSettings) {
  PendingEvents pending;
  Rig rig(2, 1);
  ZXMLStoreTree tree(ZString("PluginSettings"));
  ASSERT_TRUE(rig->StoreLock(tree));
  EXPECT_TRUE(Has(tree.root, "TrueHold"));
  ZString release;
  tree.root.GetAttributeString(release, ZHashedString("ReleaseMode"), ZString());
  EXPECT_EQ(release, ZString("Fast"));
  for (const char* key : {"DoNotLimitAbove0dB", "EnabledCustomShape", "Expander1", "Expander2", "AttackMode"})
    EXPECT_FALSE(Has(tree.root, key)) << key;
  ZXMLNode* shapes = tree.root.FindSubItem(ZString("CustomShapes"));
  EXPECT_TRUE(!shapes || (!shapes->FindSubItem(ZString("CustomAttackShape")) && !shapes->FindSubItem(ZString("CustomReleaseShape"))));
  // Loading it back gives the same settings.
  Rig loaded(2, 1);
  loaded->TrueHold = false;
  ASSERT_TRUE(loaded->StoreLock(ZXMLStoreContext{0, &tree.root}));
  EXPECT_TRUE(loaded->TrueHold);
  EXPECT_EQ(loaded->ReleaseMode, 3);
  EXPECT_EQ(loaded->AttackMode, 3);
}

TEST(ZDynamics, MissingAndOddSettingsLoadTheirOwnDefaults) {
  PendingEvents pending;
  const struct {
    const char* attack;
    const char* release;
    int32_t attackMode, releaseMode;
  } cases[] = {
      {nullptr, nullptr, 3, 1},                   // none stored: "Slow" release
      {"custom (logarithmic)", "", 7, 3},         // case ignored; an empty name is "Fast"
      {"Extreme", "Nonsense", 5, 3},
      {"", "Custom", 3, 6},
  };
  for (const auto& c : cases) {
    Rig rig(2, 1);
    ZXMLNode node(ZString("PluginSettings"));
    if (c.attack) node.SetAttribute(ZHashedString("AttackMode"), Text(c.attack));
    if (c.release) node.SetAttribute(ZHashedString("ReleaseMode"), Text(c.release));
    rig->Store(ZXMLStoreContext{0, &node});
    EXPECT_EQ(rig->AttackMode, c.attackMode) << (c.attack ? c.attack : "-");
    EXPECT_EQ(rig->ReleaseMode, c.releaseMode) << (c.release ? c.release : "-");
    EXPECT_FALSE(rig->TrueHold);
    EXPECT_FALSE(rig->DoNotLimitAbove0dB);
  }
}

TEST(ZDynamics, AGraphOfOnePointLoadsAsTheIdentityLine) {
  PendingEvents pending;
  Rig rig(2, 1);
  ZXMLNode node(ZString("PluginSettings"));
  auto* graph = new ZXMLNode(ZString("graph"));
  node.AppendChild(graph);
  auto* point = new ZXMLNode(ZString("Point"));
  point->SetAttribute(ZHashedString("x"), Number(0.3));
  point->SetAttribute(ZHashedString("y"), Number(0.6));
  graph->AppendChild(point);
  rig->Store(ZXMLStoreContext{0, &node});
  ZPointArray& points = rig->ShapeGraph.Points;
  ASSERT_EQ(points.Count(), 2);
  EXPECT_EQ(points[0].X, 0.0);
  EXPECT_EQ(points[0].Y, 0.0);
  EXPECT_EQ(points[1].X, 1.0);
  EXPECT_EQ(points[1].Y, 1.0);
}

// The shown curve takes over the graph's points and keeps the surplus for reuse: the
// points of every loaded shape must not gather there.
TEST(ZDynamics, RepeatedLoadsOfALargeShapeKeepTheHeapFlat) {
  PendingEvents pending;
  Rig rig(2, 1);
  ZXMLNode node(ZString("PluginSettings"));
  auto* graph = new ZXMLNode(ZString("graph"));
  node.AppendChild(graph);
  constexpr int32_t kPoints = 2000;
  for (int32_t i = 0; i < kPoints; ++i) {
    auto* point = new ZXMLNode(ZString("Point"));
    point->SetAttribute(ZHashedString("x"), Number(i / double(kPoints - 1)));
    point->SetAttribute(ZHashedString("y"), Number(i / double(kPoints - 1)));
    graph->AppendChild(point);
  }
  auto load = [&] {
    rig->Store(ZXMLStoreContext{0, &node});
    rig->ParametersChanged();
  };
  for (int32_t i = 0; i < 3; ++i) load();
  ASSERT_LT(rig->ShapeGraph.Points.Count(), 10);  // the computed curve shown in its place
  const int64_t before = ZHeapPeak::LiveBytes();
  for (int32_t i = 0; i < 10; ++i) load();
  // Without the trimming each load kept its 2000 points (over 1 MiB for the ten).
  EXPECT_LT(ZHeapPeak::LiveBytes() - before, 64 * 1024);
}

TEST(ZDynamics, TheProductsDuckerRowLoadsSetsUpAndSavesBack) {
  PendingEvents pending;
  Rig rig(2, 1);
  ZXMLNode node(ZString("PluginSettings"));
  ZVariant scheme;
  scheme.SetBool(true);
  node.SetAttribute(ZHashedString("#"), scheme);
  const struct {
    const char* key;
    double value;
  } values[] = {{"#Attack", 0.00226706}, {"#Release", 0.05}, {"#SideChain", 1},  {"#usesecondarychannel", 1},
                {"#threshold1", 0.562341}, {"#ratio1", 2},   {"#kneesize1", 1}, {"TrueHold", 1}};
  for (const auto& v : values) node.SetAttribute(ZHashedString(v.key), Number(v.value));
  node.SetAttribute(ZHashedString("ReleaseMode"), Text("Fast"));
  node.SetAttribute(ZHashedString("Bypass"), Number(1));
  ASSERT_TRUE(rig->StoreLock(ZXMLStoreContext{0, &node}));
  EXPECT_TRUE(rig->SideChain.IsOn());
  EXPECT_TRUE(rig->Block().SideChain.EnabledSideChain);
  EXPECT_TRUE(rig->UseSideChainInput.IsOn());
  EXPECT_TRUE(rig->TrueHold);
  EXPECT_EQ(rig->ReleaseMode, 3);
  // Set up: the detector listens to the second input bus.
  EXPECT_FALSE(rig->IsIdle());
  EXPECT_EQ(rig->Block().SideChainSecondaryChannel, 1);
  EXPECT_TRUE(rig->Block().UseSecondary);
  ZXMLStoreTree saved(ZString("PluginSettings"));
  ASSERT_TRUE(rig->StoreLock(saved));
  for (const auto& v : values) {
    ASSERT_TRUE(Has(saved.root, v.key)) << v.key;
    saved.root.HasAttribute(ZHashedString(v.key));
    EXPECT_NEAR(saved.root.GetCachedAttribute().GetDouble(), v.value, 1e-12) << v.key;
  }
}

TEST(ZDynamics, RatiosKneesAndGainsAsHandedToTheDetector) {
  EXPECT_EQ(ZDynamics::MappedRatio(20.0), 1.7e308);
  EXPECT_DOUBLE_EQ(ZDynamics::MappedRatio(0.999999), 1.0 / (2.0 - 0.999999));
  EXPECT_DOUBLE_EQ(ZDynamics::MappedRatio(0.0), 0.5);
  EXPECT_EQ(ZDynamics::MappedRatio(4.0), 4.0);

  PendingEvents pending;
  Rig rig(2, 1);
  Rig::Set(rig->Processors[0].Threshold, 1.0);  // 0 dB: the knee is dropped
  rig->Processors[1].Panel.SetOn(true);
  rig->ParametersChanged();
  ASSERT_EQ(rig->GetHandedProcessorCount(), 2);
  EXPECT_EQ(rig->GetHandedProcessor(0).Knee, 0.0);
  EXPECT_DOUBLE_EQ(rig->GetHandedProcessor(1).Threshold, 0.0625);
  rig->Processors[0].Panel.SetOn(false);
  rig->ParametersChanged();
  ASSERT_EQ(rig->GetHandedProcessorCount(), 1);  // Processor 2's descriptor comes first
  EXPECT_DOUBLE_EQ(rig->GetHandedProcessor(0).Threshold, 0.0625);

  // The side-chain: Resonance 0.5 is Q 1.35; the input is used only with the panel on.
  Rig::Set(rig->Resonance, 0.5);
  rig->UseSideChainInput.SetOn(true);
  rig->ParametersChanged();
  EXPECT_EQ(rig->Block().SideChainSecondaryChannel, 0);
  rig->SideChain.SetOn(true);
  rig->ParametersChanged();
  EXPECT_DOUBLE_EQ(rig->Block().SideChain.SideChainResonance, 1.35);
  EXPECT_EQ(rig->Block().SideChainSecondaryChannel, 1);

  // Temp gain +6 dB with ratio 4: the output undoes a quarter of it; -6 dB all of it.
  Rig::Set(rig->Processors[0].Ratio, 4.0);
  Rig::Set(rig->TempGain, 6.0);
  Rig::Set(rig->OutputGain, 2.0);
  rig->ParametersChanged();
  EXPECT_NEAR(rig->LastSettings().InputGain, std::pow(10.0, 6.0 / 20.0), 1e-12);
  EXPECT_NEAR(rig->LastSettings().OutputGain, std::pow(10.0, (2.0 - 1.5) / 20.0), 1e-12);
  Rig::Set(rig->TempGain, -6.0);
  rig->ParametersChanged();
  EXPECT_NEAR(rig->LastSettings().OutputGain, std::pow(10.0, (2.0 + 6.0) / 20.0), 1e-12);
}

TEST(ZDynamics, IdleTheModuleIsAGainStage) {
  PendingEvents pending;
  Rig rig(2, 1);
  rig->Processors[0].Panel.SetOn(false);
  Rig::Set(rig->InputGain, 6.0);
  Rig::Set(rig->DryWet, 0.5);
  Rig::Set(rig->LookAhead, 0.01);
  rig->ParametersChanged();
  EXPECT_TRUE(rig->IsIdle());
  EXPECT_EQ(rig->GetLatency(), 0);
  rig.Generate(0, 0, [](int32_t k) { return std::sin(0.01 * k) * 0.4; });
  rig.Generate(0, 1, [](int32_t k) { return std::cos(0.02 * k) * 0.3; });
  rig.Run(512);
  const float g = float(0.5 + 0.5 * std::pow(10.0, 6.0 / 20.0));
  for (int32_t k = 0; k < 512; k += 7) {
    EXPECT_FLOAT_EQ(rig.Out(0, 0)[k], rig.In(0, 0)[k] * g) << k;
    EXPECT_FLOAT_EQ(rig.Out(0, 1)[k], rig.In(0, 1)[k] * g) << k;
  }
  ASSERT_EQ(rig->ShapeGraph.Points.Count(), 2);
  EXPECT_EQ(rig->ShapeGraph.Points[1].Y, 1.0);
  rig->Processors[0].Panel.SetOn(true);
  rig->ParametersChanged();
  EXPECT_EQ(rig->GetLatency(), 480);
}

// A 2 : 1 compressor from -12 dB without knee on a peak detector: no RMS averaging, an
// instant attack and a release far longer than a 1 kHz period (an attack of 10 ms would
// settle on a level between mean and peak).
void PeakCompressor(Rig& rig, double release) {
  Rig::Set(rig->Processors[0].Threshold, std::pow(10.0, -12.0 / 40.0));  // -12 dB
  Rig::Set(rig->Processors[0].Ratio, 2.0);
  Rig::Set(rig->Processors[0].Knee, 0.0);
  Rig::Set(rig->RMSLength, 0.0);
  Rig::Set(rig->Attack, 0.0);
  Rig::Set(rig->Release, release);
}

TEST(ZDynamics, ACompressorSettlesOnItsStaticCurve) {
  PendingEvents pending;
  Rig rig(2, 1);
  PeakCompressor(rig, 1.0);
  rig->ParametersChanged();
  for (int32_t c = 0; c < 2; ++c) rig.Generate(0, c, [](int32_t k) { return std::sin(2.0 * 3.141592653589793 * 1000.0 * k / 48000.0); });
  for (int32_t b = 0; b < 24; ++b) rig.Run(Rig::kFrames);  // two seconds
  double peak = 0.0;
  for (int32_t k = Rig::kFrames - 480; k < Rig::kFrames; ++k) peak = std::max(peak, double(std::fabs(rig.Out(0, 0)[k])));
  EXPECT_NEAR(20.0 * std::log10(peak), -6.0, 0.1);
}

// A state's side-chain equaliser shapes what the detector hears: a band 24 dB down at
// the tone's frequency keeps a full-scale tone below a -12 dB threshold.
TEST(ZDynamics, AStoredSideChainEqualizerFiltersTheDetectorInput) {
  PendingEvents pending;
  auto peakDb = [](bool equalized) {
    Rig rig(2, 1);
    ZXMLNode state(ZString("PluginSettings"));
    if (equalized) {
      // The element a block with the band equaliser saves.
      ZSideChainFilter source;
      source.Equalizer.SetEngine(std::make_unique<ZSideChainBandEqualizer>());
      source.Initialize(nullptr);
      source.SideChainEqEnabled = true;
      ZBandEqualizer& eq = static_cast<ZSideChainBandEqualizer*>(source.Equalizer.GetEngine())->Equalizer;
      ZEqualizerBand& band = eq.Bands()[3];
      band.Enabled = true;
      band.Type = ZBiquadFilter::kPeak;
      band.Frequency = 3.0;
      band.Gain = -24.0;
      source.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &state}, false);
      rig->Store(ZXMLStoreContext{0, &state});
      EXPECT_TRUE(rig->Block().SideChain.SideChainEqEnabled);
    }
    // A release short enough to forget the filter's start within the two seconds.
    PeakCompressor(rig, 0.2);
    rig.Layout(2, 1, 2, 48000.0);
    rig->ParametersChanged();
    for (int32_t c = 0; c < 2; ++c) rig.Generate(0, c, [](int32_t k) { return std::sin(2.0 * 3.141592653589793 * 1000.0 * k / 48000.0); });
    // Blocks of whole periods, so the repeated input buffer is one unbroken tone.
    constexpr int32_t kBlock = 85 * 48;
    for (int32_t b = 0; b < 24; ++b) rig.Run(kBlock);
    double peak = 0.0;
    for (int32_t k = kBlock - 480; k < kBlock; ++k) peak = std::max(peak, double(std::fabs(rig.Out(0, 1)[k])));
    return 20.0 * std::log10(peak);
  };
  EXPECT_NEAR(peakDb(false), -6.0, 0.15);
  EXPECT_NEAR(peakDb(true), 0.0, 0.15);
}

// The marks the editor and the automation read: "Look-ahead" hidden from the automation
// list (ZDynamicsHosted below) and immediate, the knobs' neutral points, the value-option
// bit and the display hints.
TEST(ZDynamics, TheParametersCarryTheirNeutralPointsAndMarks) {
  PendingEvents pending;
  Rig rig(2, 1);
  ZDynamics& d = *rig;
  EXPECT_TRUE(d.LookAhead.HasFlag(ZParameterBase::kHidden));
  EXPECT_TRUE(d.LookAhead.HasFlag(ZParameterBase::kImmediate));
  EXPECT_FALSE(d.Attack.HasFlag(ZParameterBase::kImmediate));
  EXPECT_FALSE(d.Attack.HasFlag(ZParameterBase::kHidden));
  for (const ZDynamics::Processor& p : d.Processors) {
    EXPECT_DOUBLE_EQ(p.Ratio.Value().GetOrigin(), 2.0 / 21.0);
    EXPECT_NEAR(p.Ratio.Value().FromNormalized(p.Ratio.Value().GetOriginNormalized()), 1.0, 1e-9);  // 1 : 1
    EXPECT_EQ(p.Range.Value().GetOrigin(), 0.0);
    EXPECT_EQ(p.Knee.GetKindOptions() & 0x1, 1);
    EXPECT_EQ(p.Range.GetKindOptions() & 0x1, 1);
    EXPECT_EQ(p.Threshold.GetKindOptions() & 0x1, 0);
    EXPECT_EQ(p.Knee.GetDisplayStyle(), 1);
    EXPECT_EQ(p.Panel.GetPanelOptions() & 0x40, 0);
  }
  EXPECT_EQ(d.GateSize.Value().GetOrigin(), 0.0);
  for (ZValueParameter* p : std::initializer_list<ZValueParameter*>{&d.Maximize, &d.AutoSpeed, &d.PeakHold, &d.RMSLength,
                                                                    &d.LookAhead, &d.Resonance, &d.SideChainGain,
                                                                    &d.GateKnee, &d.GateBottom})
    EXPECT_EQ(p->GetKindOptions() & 0x1, 1) << Utf8Of(p->GetDisplayName(false));
  EXPECT_EQ(d.DryWet.GetKindOptions() & 0x1, 0);
  for (ZParameter* p : std::initializer_list<ZParameter*>{&d.AutoSpeed, &d.Resonance, &d.UseSideChainInput, &d.GateKnee})
    EXPECT_EQ(p->GetDisplayStyle(), 1) << Utf8Of(p->GetDisplayName(false));
  EXPECT_EQ(d.ReleaseTimeMode.GetDisplayStyle(), 4 << 8);
  EXPECT_EQ(d.Gate.GetPanelOptions() & 0x40, 0);
  // Bit 7 of the first flag byte off on the three gains, bits 5 and 6 of the second on
  // "Output gain" and "RMS length".
  for (ZParameterBase* p : std::initializer_list<ZParameterBase*>{&d.InputGain, &d.OutputGain, &d.SideChainGain})
    EXPECT_FALSE(p->HasFlag(0x80));
  EXPECT_TRUE(d.TempGain.HasFlag(0x80));
  EXPECT_TRUE(d.OutputGain.HasFlag(0x2000));
  EXPECT_TRUE(d.RMSLength.HasFlag(0x4000));
  // A multiband band core marks its second processor's rows.
  ZDynamicsMB mb;
  mb.PrepareParameters();
  auto& core = *static_cast<ZDynamics*>(mb.Cores()[0]);
  EXPECT_EQ(core.Processors[1].Panel.GetSecondFlags() & 0x1, 1);
  EXPECT_EQ(core.Processors[1].Ratio.GetSecondFlags() & 0x1, 1);
  EXPECT_EQ(core.Processors[0].Ratio.GetSecondFlags() & 0x1, 0);
  EXPECT_EQ(d.Processors[1].Ratio.GetSecondFlags() & 0x1, 0);
}

// With "Use side-chain input" off the module reads its main input bus only: whatever the
// side-chain bus holds (here not even numbers) changes nothing, also with the side-chain
// panel on, whose filter and gain then work on the main input (+12 dB: a deeper cut).
// Switched on with the panel, the side-chain bus alone drives the detector.
TEST(ZDynamics, TheSideChainBusIsReadOnlyWithUseSideChainInput) {
  PendingEvents pending;
  auto render = [](bool panel, bool useSideChain, float sideChain) {
    Rig rig(2, 1);
    PeakCompressor(rig, 0.2);
    rig->SideChain.SetOn(panel);
    rig->UseSideChainInput.SetOn(useSideChain);
    Rig::Set(rig->SideChainGain, 12.0);
    rig->ParametersChanged();
    for (int32_t c = 0; c < 2; ++c) {
      rig.Generate(0, c, [](int32_t k) { return 0.9 * std::sin(2.0 * 3.141592653589793 * 1000.0 * k / 48000.0); });
      rig.Fill(1, c, sideChain);
    }
    constexpr int32_t kBlock = 85 * 48;
    for (int32_t b = 0; b < 12; ++b) rig.Run(kBlock);
    return std::vector<float>(rig.Out(0, 0), rig.Out(0, 0) + kBlock);
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> quiet = render(false, false, 0.0f);
  EXPECT_EQ(render(false, false, nan), quiet);
  EXPECT_EQ(render(false, false, 1.0f), quiet);
  EXPECT_EQ(render(false, true, 1.0f), quiet);  // the switch alone, without the panel
  const std::vector<float> panelOnly = render(true, false, 0.0f);
  EXPECT_EQ(render(true, false, nan), panelOnly);
  EXPECT_EQ(render(true, false, 1.0f), panelOnly);
  // The side-chain bus in use: silent, it leaves the tone alone; at full scale it pulls it
  // down as the main input did.
  const std::vector<float> silent = render(true, true, 0.0f), loud = render(true, true, 1.0f);
  auto peak = [](const std::vector<float>& x) {
    double p = 0.0;
    for (float v : x) p = std::max(p, double(std::fabs(v)));
    return p;
  };
  EXPECT_NEAR(peak(silent), 0.9, 1e-3);
  EXPECT_LT(peak(quiet), 0.9 * 0.6);
  EXPECT_LT(peak(loud), 0.9 * 0.6);
  // The panel's gain reaches the detector from the main input: 2 : 1 above -12 dB takes at
  // least half of the 12 dB off the output (more where the curve holds above 0 dB).
  EXPECT_GE(20.0 * std::log10(peak(quiet) / peak(panelOnly)), 6.0 - 0.3);
}

TEST(ZDynamics, TextsOfTheRatio) {
  PendingEvents pending;
  Rig rig(2, 1);
  ZParameterRatio& ratio = rig->Processors[0].Ratio;
  Rig::Set(ratio, 20.0);
  EXPECT_EQ(ratio.GetText(), ZString("Infinity"));
  Rig::Set(ratio, 1.0);
  EXPECT_EQ(ratio.GetText(), ZString("1.00 : 1"));
  Rig::Set(ratio, 0.5);
  EXPECT_EQ(ratio.GetText(), ZString("1 : 1.50"));
}

TEST(ZDynamics, ParameterChangesAndBlocksAllocateNothing) {
  PendingEvents pending;
  Rig rig(2, 1);
  rig->Gate.SetOn(true);
  rig->ParametersChanged();
  rig.Generate(0, 0, [](int32_t k) { return std::sin(0.03 * k) * 0.5; });
  rig.Run(512);
  Rig::Set(rig->Processors[0].Threshold, 0.3);
  rig->ParametersChanged();
  rig.Run(512);
  ZAllocationCounter counter;
  for (int32_t i = 0; i < 8; ++i) {
    Rig::Automate(rig->Processors[0].Threshold, 0.2 + 0.05 * i);
    Rig::Automate(rig->Processors[0].Ratio, 1.0 + i);
    Rig::Automate(rig->GateThreshold, 0.1 + 0.02 * i);
    rig->ParametersChanged();
    rig.Run(512);
  }
  EXPECT_EQ(counter.Count(), 0);
}

TEST(ZDynamicsMB, BandCoresHaveNoSideChainAndTheTempGainIsCompensated) {
  PendingEvents pending;
  ZDynamicsMB mb;
  mb.PrepareParameters();
  ASSERT_EQ(mb.Cores().Count(), 6);
  auto& core = *static_cast<ZDynamics*>(mb.Cores()[0]);
  EXPECT_EQ(core.GetInputCount(), 1);
  EXPECT_FALSE(core.HasSideChainSection());
  const ZParameterGroup& own = core;
  for (int32_t i = 0; i < own.GetParameterCount(); ++i)
    for (const char* id : {"#SideChain", "#sidechainhighpass", "#sidechainlowpass", "#resonance", "#sidechaingain",
                           "#usesecondarychannel"})
      EXPECT_NE(own.GetParameter(i)->GetStoreName(true, false), ZString(id));
  ZDynamics alone;
  EXPECT_EQ(alone.GetInputCount(), 2);

  mb.SetBandCount(2);
  auto ratio = [&](int32_t band, double r, bool on) {
    auto& c = *static_cast<ZDynamics*>(mb.Cores()[band]);
    Rig::Set(c.Processors[0].Ratio, r);
    c.Processors[0].Panel.SetOn(on);
  };
  ratio(0, 2.0, true);
  ratio(1, 6.0, true);
  ratio(2, 100.0, true);  // a band not in use does not count
  mb.UpdateTempGainCompensation();
  EXPECT_DOUBLE_EQ(mb.tempGainCompensation, 0.25);
  ratio(1, 6.0, false);  // only enabled processors count
  ratio(0, 0.5, true);
  mb.UpdateTempGainCompensation();
  EXPECT_DOUBLE_EQ(mb.tempGainCompensation, 1.0);
  ratio(0, 4.0, true);
  Rig::Set(mb.tempGain, -0.1);
  mb.UpdateTempGainCompensation();
  EXPECT_DOUBLE_EQ(mb.tempGainCompensation, 1.0);

  ZDynamicsMB large(ZCreationContext{}, ZString("ZDynamicsMBLarge"));
  EXPECT_EQ(large.GetNameField(0), ZString("ZDynamicsMBLarge"));
  EXPECT_EQ(large.GetNameField(2), ZString("ZMultiBandDynamics"));
  EXPECT_EQ(static_cast<ZDynamics*>(large.Cores()[0])->GetInputCount(), 1);
}

} // namespace

namespace {

TEST(ZDynamics, ANonFiniteBlockLeavesTheNextOneFinite) {
  PendingEvents pending;
  for (bool gate : {false, true}) {
    Rig rig(2, 1);
    rig->Gate.SetOn(gate);
    Rig::Set(rig->RMSLength, gate ? 0.01 : 0.0);
    rig->ParametersChanged();
    rig.Generate(0, 0, [](int32_t k) { return std::sin(0.05 * k); });
    rig.Generate(0, 1, [](int32_t k) { return std::cos(0.05 * k); });
    rig.In(0, 0)[5] = std::numeric_limits<float>::quiet_NaN();
    rig.In(0, 1)[9] = std::numeric_limits<float>::infinity();
    rig.Run(64);
    rig.In(0, 0)[5] = 0.0f;
    rig.In(0, 1)[9] = 0.0f;
    rig.Run(64);
    for (int32_t k = 0; k < 64; ++k) {
      ASSERT_TRUE(std::isfinite(rig.Out(0, 0)[k])) << gate << " " << k;
      ASSERT_TRUE(std::isfinite(rig.Out(0, 1)[k])) << gate << " " << k;
    }
  }
}

} // namespace

namespace {

// A dynamics module in an engine that offers its modules' parameters to the host, under a
// recording host: stereo blocks of 512 at 48 kHz, one multiparameter.
struct HostedDynamics {
  HostedDynamics() {
    ZDynamicsModules::Register();
    engine = new ZAudioPluginModular(ZCreationContext{nullptr, ZString("Test"), ZString()},
                                     ZAudioPluginModular::Configuration{2, false});
    engine->SetMultiparameterCount(1);
    // The modules' parameters stay the host's.
    engine->SetEngineOption(ZAudioPluginWithFX::kImportOption, false);
    engine->optionSleepOnSilence = false;
    engine->optionSmartBypass = false;
    host.AttachPlugin(engine, ZString("Test"));
    host.SetSampleRate(48000.0);
    host.SetBlockSize(512);
    host.SetChannelCounts(2, 2);
    engine->CreateModule({0, 0}, *engine->FindModuleInfo(ZString("Dynamics")), false);
    engine->RebuildGraph(true);
    engine->RebuildParameterTable(false);
    engine->Setup();
    in.assign(2, std::vector<float>(512, 0.0f));
    out.assign(2, std::vector<float>(512, 0.0f));
    Pump();
  }
  ~HostedDynamics() { Pump(); }

  static void Pump() {
    for (int32_t i = 0; i < 100 && ZEventQueue::GUIQueue().Count() > 0; ++i) ZEventQueue::GUIQueue().ExecutePendingEvents();
  }
  void Run(int32_t blocks) {
    for (int32_t b = 0; b < blocks; ++b) {
      float* ins[2] = {in[0].data(), in[1].data()};
      float* outs[2] = {out[0].data(), out[1].data()};
      host.ProcessAudio(ins, outs, 512);
    }
  }
  // The module (a loaded state makes it anew).
  ZDynamics& Dynamics() const { return *dynamic_cast<ZDynamics*>(engine->GetRecord(0)->GetModule()); }
  // The look-ahead's normalised position for `seconds`.
  double LookAheadPosition(double seconds) const { return Dynamics().LookAhead.Value().ValueToNormalized(seconds); }
  // The latencies the host heard of.
  std::vector<int32_t> Reported() {
    std::vector<int32_t> latencies;
    for (const ZRecordingHost::Call& call : host.Calls())
      if (call.what == "latency") latencies.push_back(call.index);
    return latencies;
  }
  std::vector<uint8_t> Save() {
    ZMemoryStream stream;
    EXPECT_TRUE(host.SaveSettings(stream));
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetLength());
  }
  bool Load(const std::vector<uint8_t>& bytes) {
    ZMemoryStream stream;
    stream.Attach(bytes.data(), int32_t(bytes.size()));
    return host.LoadSettings(stream);
  }

  ZRecordingHost host;
  ZAudioPluginModular* engine = nullptr;
  std::vector<std::vector<float>> in, out;
};

// "Look-ahead" is hidden: no place in the host's automation list, while the module's other
// parameters have one, and still a table entry that names it, so a stored state and a
// link reach it.
TEST(ZDynamicsHosted, TheLookAheadIsLeftOutOfTheHostsListButStaysStoredAndLinkable) {
  PendingEvents pending;
  HostedDynamics a;
  ZDynamics& d = a.Dynamics();
  EXPECT_TRUE(d.LookAhead.HasFlag(ZParameterBase::kHidden));
  EXPECT_TRUE(d.LookAhead.HasFlag(ZParameterBase::kImmediate));
  const int32_t hostCount = a.engine->GetHostParameterCount();
  const int32_t lookAhead = a.engine->GetParameterIndexOf(&d.LookAhead);
  const int32_t attack = a.engine->GetParameterIndexOf(&d.Attack);
  ASSERT_GE(lookAhead, 0);
  EXPECT_GE(lookAhead, hostCount) << "the look-ahead is in the host's list";
  ASSERT_GE(attack, 0);
  EXPECT_LT(attack, hostCount) << "the module's parameters are offered to the host";
  for (int32_t i = 0; i < hostCount; ++i) EXPECT_NE(a.engine->ParameterTable().ParameterAt(i), &d.LookAhead) << i;
  const ZString name = a.engine->GetParameterName(lookAhead);
  EXPECT_EQ(a.engine->FindParameterByName(name), lookAhead) << Utf8Of(name);

  // A state with a look-ahead value comes back with it.
  d.LookAhead.SetValueNormalized(a.LookAheadPosition(0.01));
  const std::vector<uint8_t> state = a.Save();
  HostedDynamics b;
  ASSERT_TRUE(b.Load(state));
  EXPECT_NEAR(b.Dynamics().LookAhead.Value().Get(), 0.01, 1e-12);
  EXPECT_EQ(b.engine->GetHostParameterCount(), hostCount);
}

// Every way a look-ahead reaches the module (an edit in the editor, a multiparameter's
// link, a loaded state) tells the engine of a new latency within the call; the host hears
// it after the engine's countdown, from the GUI tick, or from the state load itself.
TEST(ZDynamicsHosted, EveryLookAheadChangeReachesTheHostsLatency) {
  PendingEvents pending;
  HostedDynamics a;
  ZDynamics& d = a.Dynamics();
  a.Run(4);
  const int32_t base = a.engine->GetReportedLatency();
  constexpr int32_t kCountdownBlocks = 12000 / 512 + 2;  // a quarter of a second and some

  // The editor: the value, then the edit.
  a.host.Forget();
  d.LookAhead.SetValueNormalized(a.LookAheadPosition(0.01));
  d.LookAhead.Changed(true, false, true);
  EXPECT_GE(a.engine->GetLatencyCountdown(), 0) << "the editor's change did not reach the engine";
  EXPECT_TRUE(a.Reported().empty());
  a.Run(kCountdownBlocks);
  a.host.OnTimer();
  EXPECT_EQ(a.Reported(), std::vector<int32_t>{base + 480});

  // A multiparameter's link.
  ZMultiParameter& macro = *a.engine->GetMultiParameter(0);
  ZTargetParameter& link = macro.AddLink(a.engine->GetParameterName(a.engine->GetParameterIndexOf(&d.LookAhead)));
  ASSERT_EQ(link.GetTarget(), &d.LookAhead);
  link.Value.SetNormalizedQuiet(0.0);
  link.MaxValue.SetNormalizedQuiet(a.LookAheadPosition(0.02));
  a.host.Forget();
  macro.Value.Write(1.0);
  macro.UpdateTargets(false, true);
  EXPECT_NEAR(d.LookAhead.Value().Get(), 0.02, 1e-9);
  EXPECT_GE(a.engine->GetLatencyCountdown(), 0) << "the link's change did not reach the engine";
  a.Run(kCountdownBlocks);
  a.host.OnTimer();
  EXPECT_EQ(a.Reported(), std::vector<int32_t>{base + 960});

  // A loaded state (which makes the module anew) likewise.
  HostedDynamics other;
  other.Dynamics().LookAhead.SetValueNormalized(other.LookAheadPosition(0.005));
  const std::vector<uint8_t> state = other.Save();
  a.host.Forget();
  ASSERT_TRUE(a.Load(state));
  EXPECT_NEAR(a.Dynamics().LookAhead.Value().Get(), 0.005, 1e-12);
  EXPECT_GE(a.engine->GetLatencyCountdown(), 0) << "the loaded look-ahead did not reach the engine";
  a.Run(kCountdownBlocks);
  a.host.OnTimer();
  EXPECT_EQ(a.Reported(), std::vector<int32_t>{base + 240});
}

} // namespace
