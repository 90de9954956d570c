// The rotary speaker's block frame: sub-blocks, speeds and tempo sync, the settings each
// speaker receives, the post-chain, extra channels and the heap.
#include "modules/rotary/ZRotaryPlugin.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/modulation/testing/ZModuleTestRig.h"
#include "plugin/equalizer/ZEqualizerBandParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

using Rig = ZModuleTestRig<ZRotaryPlugin>;

void Noise(Rig& rig, int32_t channels, uint32_t seed) {
  for (int32_t c = 0; c < channels; ++c) {
    const std::vector<float> x = ZTestNoise(Rig::kFrames, seed + uint32_t(c));
    std::copy(x.begin(), x.end(), rig.In(0, c));
  }
}

TEST(ZRotaryPluginProcess, LongBlocksRunInSubBlocksOf256) {
  Rig rig;
  std::vector<std::pair<int32_t, int32_t>> calls;
  rig->bandCallHook = [&](int32_t speaker, int32_t n) { calls.emplace_back(speaker, n); };
  rig.Run(1000);
  const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 256}, {1, 256}, {0, 256}, {1, 256},
                                                             {0, 256}, {1, 256}, {0, 232}, {1, 232}};
  EXPECT_EQ(calls, expected);
  // Economy halves what the speakers see; a carried phase decides 128 or 127.
  Rig fast(1, 1, 2, 96000.0);
  calls.clear();
  fast->bandCallHook = [&](int32_t speaker, int32_t n) {
    if (speaker == 0) calls.emplace_back(speaker, n);
  };
  fast.Run(255);
  fast.Run(255);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].second, 128);
  EXPECT_EQ(calls[1].second, 127);
  calls.clear();
  rig.Run(0);
  EXPECT_TRUE(calls.empty());
}

TEST(ZRotaryPluginProcess, TempoSyncReplacesTheRatesAndTheAccelerationTime) {
  Rig rig;
  // Speaker 2 multiplies by 1 everywhere; at the slow position its rate is the slow rate.
  struct Case {
    int32_t slowOption;
    double hertz;
  } cases[] = {{15, 2.0}, {16, 3.0}, {0, 0.7}};  // "1/4", "1/4 T", "Off"
  for (const Case& c : cases) {
    rig->syncSlow.Value().Set(c.slowOption);
    rig.Run(64);
    EXPECT_NEAR(rig->Band(1).rotationRate, c.hertz, 1e-9) << c.slowOption;
  }
  EXPECT_DOUBLE_EQ(ZRotaryPlugin::SyncFactor(11), 1.0);  // "1": 240 / (120 x 1) = 2 s
  // "SyncAcceleration" "1": from slow to fast in 2 s at 120 BPM (speaker 2's factor 1).
  rig->syncAcceleration.Value().Set(11);
  rig->fast.SetOn(true);
  rig.Run(256);
  EXPECT_NEAR(rig->GetSpeedPosition(1), 256.0 / (2.0 * 48000.0), 1e-12);
  rig->syncAcceleration.Value().Set(0);
  rig.Run(256);
  EXPECT_NEAR(rig->GetSpeedPosition(1), 256.0 / 96000.0 + 256.0 / (2.5 * 48000.0), 1e-12);
}

TEST(ZRotaryPluginProcess, AccelerationAndTheShapeOfTheRate) {
  EXPECT_NEAR(ZRotaryPlugin::InterpolateRate(0.0, 2.0, 0.5, false), 2.5, 1e-12);
  EXPECT_NEAR(ZRotaryPlugin::InterpolateRate(0.0, 2.0, 0.5, true), 2.0, 1e-12);
  EXPECT_NEAR(ZRotaryPlugin::InterpolateRate(0.0, 2.0, 0.0, false), 1.0, 1e-12);
  EXPECT_NEAR(ZRotaryPlugin::InterpolateRate(0.0, 2.0, 1.0, true), 4.0, 1e-12);
  // Fast on with 1 s at 48 kHz: speaker 2 reaches fast after a second, and back.
  Rig rig;
  Rig::Set(rig->acceleration, 1.0);
  rig->fast.SetOn(true);
  for (int32_t b = 0; b < 48000 / 1000; ++b) rig.Run(1000);
  EXPECT_NEAR(rig->GetSpeedPosition(1), 1.0, 1e-9);
  rig->logAcceleration.SetOn(true);
  rig.Run(64);
  EXPECT_NEAR(rig->Band(1).rotationRate, 6.0, 1e-9);
  rig->fast.SetOn(false);
  for (int32_t b = 0; b < 24; ++b) rig.Run(1000);
  EXPECT_NEAR(rig->GetSpeedPosition(1), 0.5, 1e-9);
  // Halfway with the logarithmic curve: the geometric mean of 0.7 and 6 Hz.
  EXPECT_GT(rig->Band(1).rotationRate, std::sqrt(0.7 * 6.0) * 0.98);
}

TEST(ZRotaryPluginProcess, SpeakerSettingsFromTheModuleAndTheSpeaker) {
  Rig rig;
  rig->cabinetPanel.SetOn(true);
  Rig::Set(rig->bands[0].reflections, 1.0);
  Rig::Set(rig->bands[1].reflections, 0.125);
  Rig::Set(rig->radiusIncrease, -0.2);
  Rig::Set(rig->bands[1].time, 0.7);
  Rig::Set(rig->bandGains.gains[1], -6.0);
  Rig::Set(rig->bands[1].dampening, 1.0);
  Rig::Set(rig->bands[1].algorithm, -0.4);
  rig.Run(64);
  ZRotarySpeakerBand& a = rig->Band(0);
  ZRotarySpeakerBand& b = rig->Band(1);
  EXPECT_EQ(a.reflections[0], 0.0);
  EXPECT_EQ(a.reflections[1], 0.0);
  EXPECT_EQ(a.reflections[2], 1.0);
  EXPECT_EQ(b.reflections[0], 1.0);
  EXPECT_EQ(b.reflections[1], 0.5);
  EXPECT_EQ(b.reflections[2], 0.0);
  EXPECT_DOUBLE_EQ(a.radius, 0.6);
  EXPECT_DOUBLE_EQ(b.radius, 0.4);
  EXPECT_DOUBLE_EQ(b.time, 1.0);  // 0.5 + 0.7, clamped
  EXPECT_FLOAT_EQ(b.bandGain, float(std::pow(10.0, -6.0 / 20.0)));
  EXPECT_EQ(b.simulatorLength[0], 140 * b.angles->length / 512);
  EXPECT_EQ(a.simulatorLength[1], a.angles->length);
  EXPECT_FLOAT_EQ(b.algorithm, 0.6f);
  EXPECT_DOUBLE_EQ(b.filter, 1.0);
  rig->cabinetPanel.SetOn(false);
  rig.Run(64);
  EXPECT_EQ(b.filter, 0.0);  // the cabinet off takes the filter away
}

TEST(ZRotaryPluginProcess, DryWetZeroIsTheInputExactly) {
  Rig rig;
  Noise(rig, 2, 40);
  Rig::Set(rig->dryWet, 0.0);
  Rig::Set(rig->gain, 6.0);
  rig.Run(1024);
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t k = 0; k < 1024; ++k) ASSERT_EQ(rig.Out(0, c)[k], rig.In(0, c)[k]) << c << " " << k;
}

TEST(ZRotaryPluginProcess, ASingleSpeakerIsTheBandSimulatorRunDirectly) {
  Rig rig;
  rig->bandCount.Value().Set(1);
  rig->ParametersChanged();
  rig->economy.SetOn(false);
  Rig::Set(rig->algorithm, 0.0);
  Rig::Set(rig->widening, 0.0);
  Rig::Set(rig->gain, 0.0);
  Rig::Set(rig->dryWet, 1.0);
  rig.module->Setup();
  Noise(rig, 2, 50);
  rig.Run(2000);
  // A twin band with the settings the frame gives speaker 1 at the slow position.
  ZRotarySpeakerBand twin;
  twin.Prepare(2, 48000.0);
  ZRotaryAngleLibrary library;
  library.Open();
  twin.LoadAngles(library, ZString("ir"), 48000.0);
  twin.algorithm = 0.0f;
  twin.rotationRate = std::exp((-0.2688167584278 + -0.5145731728297583) * 0.6931471805599453);
  twin.width = 0.8;
  twin.distance = 0.0;
  twin.dynamics = 1.0;
  std::vector<float> l(rig.In(0, 0), rig.In(0, 0) + 2000), r(rig.In(0, 1), rig.In(0, 1) + 2000);
  std::vector<float> ol(2000), orr(2000);
  for (int32_t at = 0; at < 2000; at += 256) {
    const int32_t n = std::min(256, 2000 - at);
    float* i[2] = {l.data() + at, r.data() + at};
    float* o[2] = {ol.data() + at, orr.data() + at};
    twin.Process(i, o, n, false);
  }
  for (int32_t k = 0; k < 2000; ++k) {
    ASSERT_EQ(rig.Out(0, 0)[k], ol[size_t(k)]) << k;
    ASSERT_EQ(rig.Out(0, 1)[k], orr[size_t(k)]) << k;
  }
}

TEST(ZRotaryPluginProcess, ChannelsAboveTheSecondPassThroughBeforeGainAndMix) {
  // The module takes two channels per bus; a host that gives it a third (a wider bus
  // limit) has the frame pass it through.
  Rig rig;
  rig->SetMaxChannelsPerBus(3);
  rig.Layout(1, 1, 3);
  ASSERT_EQ(rig->GetChannelCount(), 3);
  Noise(rig, 3, 60);
  Rig::Set(rig->gain, 20.0 * std::log10(0.5));
  Rig::Set(rig->dryWet, 1.0);
  rig.Run(512);
  for (int32_t k = 0; k < 512; ++k) ASSERT_FLOAT_EQ(rig.Out(0, 2)[k], rig.In(0, 2)[k] * 0.5f) << k;
  // The first two are processed.
  double difference = 0.0;
  for (int32_t k = 0; k < 512; ++k) difference += std::fabs(rig.Out(0, 0)[k] - 0.5f * rig.In(0, 0)[k]);
  EXPECT_GT(difference, 1.0);
}

TEST(ZRotaryPluginProcess, MonoRendersTheLeftMicrophone) {
  Rig rig(1, 1, 1, 48000.0);
  Noise(rig, 1, 70);
  rig.Run(1024);
  double energy = 0.0;
  for (int32_t k = 0; k < 1024; ++k) {
    ASSERT_TRUE(std::isfinite(rig.Out(0, 0)[k]));
    energy += rig.Out(0, 0)[k] * rig.Out(0, 0)[k];
  }
  EXPECT_GT(energy, 1.0);
}

TEST(ZRotaryPluginProcess, EveryStageAtOnceStaysFiniteAndAllocatesNothing) {
  PendingEvents pending;
  for (const double rate : {44100.0, 96000.0, 192000.0}) {
    Rig rig(1, 1, 2, rate);
    rig->cabinetPanel.SetOn(true);
    rig->ampPanel.SetOn(true);
    rig->oversampling.SetOn(true);
    rig->bandCount.Value().Set(4);
    Rig::Set(rig->algorithm, 0.5);
    Rig::Set(rig->widening, 1.0);
    rig.module->Setup();
    rig->ParametersChanged();
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    Noise(rig, 2, 80);
    for (int32_t b = 0; b < 6; ++b) rig.Run(777);
    ZAllocationCounter counter;
    for (int32_t b = 0; b < 6; ++b) {
      // Changes of the band count and of the crossover slope between blocks.
      rig->bandCount.Value().Set(2 + b % 5);
      rig->crossoverType.Value().Set(b % 8);
      rig->MarkParametersChanged();
      rig->ParametersChangedIfFlagged();
      rig.Run(777);
    }
    EXPECT_EQ(counter.Count(), 0) << rate;
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t k = 0; k < 777; ++k) ASSERT_TRUE(std::isfinite(rig.Out(0, c)[k]));
    ZEventQueue::GUIQueue().ExecutePendingEvents();
  }
}

// The default bands design no stage (the middle one is on at 0 dB), so the equaliser
// only passes the signal through its cuts.
TEST(ZRotaryPluginProcess, TheDefaultEqualiserBandsDesignNoStage) {
  PendingEvents pending;
  Rig rig;
  Noise(rig, 2, 3);
  rig.Run(512);
  const ZRotaryEqualizer& eq = rig->equalizer;
  EXPECT_TRUE(eq.Bands()[2].Enabled);
  EXPECT_EQ(eq.Bands()[2].Gain, 0.0);
  EXPECT_EQ(eq.StageCount, 0);
  EXPECT_FALSE(eq.HighPassActive || eq.LowPassActive);
}

// A state that enables band dynamics, loaded while the module runs: the band is heard,
// the blocks allocate nothing, and the detector windows the band needs are completed by
// the load itself (its set-up), on the thread that loads, before any block.
TEST(ZRotaryPluginProcess, ALoadedStateWithBandDynamicsIsHeardAndBlocksAllocateNothing) {
  PendingEvents pending;
  Rig plain, rig;
  Noise(plain, 2, 9);
  Noise(rig, 2, 9);
  // Fully dry, the running instance's set-up builds no stage and reserves nothing for one.
  rig->equalizer.dryWet.SetValueNormalized(0.0);
  rig.module->Setup();
  for (int32_t b = 0; b < 4; ++b) plain.Run(512), rig.Run(512);
  // The state another instance saved with band 2 dynamic, fully wet.
  Rig source;
  ZEqualizerBand& band = source->equalizer.Bands()[1];
  band.Enabled = true;
  band.Gain = 9.0;
  band.Frequency = 3.0;
  band.Dynamics.Depth = -9.0;
  band.Dynamics.RMSLength = 0.05;
  band.Dynamics.PeakHold = 0.02;
  band.Dynamics.DetectorDelay = 0.1;
  band.Dynamics.LinkChannels = 0.5;
  ZXMLNode root(ZString("PluginSettings"));
  source->Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &root});
  ASSERT_TRUE(rig->StoreLock(ZXMLStoreContext{0, &root}));
  EXPECT_FALSE(rig->equalizer.IsStoragePending());
  EXPECT_EQ(rig->SetupQueue().Count(), 0);
  for (ZDynamicEqualizerChannelState* state : rig->equalizer.channelStates.equalizerStates) {
    ASSERT_FALSE(state->Stages.empty());
    EXPECT_EQ(state->Stages[0]->Detector.RMSWindow.GetLength(), 2400);
  }
  double difference = 0.0;
  {
    ZAllocationCounter counter;
    for (int32_t b = 0; b < 20; ++b) {
      plain.Run(512);
      rig.Run(512);
      for (int32_t k = 0; k < 512; ++k) difference = std::max(difference, double(std::fabs(rig.Out(0, 0)[k] - plain.Out(0, 0)[k])));
    }
    EXPECT_EQ(counter.Count(), 0);
  }
  EXPECT_EQ(rig->equalizer.StageCount, 1);
  EXPECT_TRUE(rig->equalizer.BandStages[0]->Dynamic);
  EXPECT_GT(difference, 1e-3);
  for (ZDynamicEqualizerChannelState* state : rig->equalizer.channelStates.equalizerStates) {
    EXPECT_EQ(state->Stages[0]->Detector.RMSWindow.GetLength(), 2400);
    EXPECT_EQ(state->Stages[0]->Delay.Length(), 4800);
  }
  // Automation of the band's RMS length: the blocks keep the window they have and the
  // module's set-up event gives it the new length.
  rig->SetupQueue().ExecutePendingEvents();
  rig->equalizer.BandParameters.Row(1).RMSLength.SetNormalized(0.9);
  const int32_t automated = int32_t(rig->equalizer.Bands()[1].Dynamics.RMSLength * 48000.0);
  EXPECT_GT(automated, 2400);
  {
    ZAllocationCounter counter;
    for (int32_t b = 0; b < 4; ++b) rig.Run(512);
    EXPECT_EQ(counter.Count(), 0);
  }
  EXPECT_TRUE(rig->equalizer.IsStoragePending());
  EXPECT_EQ(rig->equalizer.channelStates.equalizerStates[0]->Stages[0]->Detector.RMSWindow.GetLength(), 2400);
  rig->SetupQueue().ExecutePendingEvents();
  EXPECT_FALSE(rig->equalizer.IsStoragePending());
  {
    ZAllocationCounter counter;
    for (int32_t b = 0; b < 20; ++b) rig.Run(512);
    EXPECT_EQ(counter.Count(), 0);
  }
  for (ZDynamicEqualizerChannelState* state : rig->equalizer.channelStates.equalizerStates)
    EXPECT_EQ(state->Stages[0]->Detector.RMSWindow.GetLength(), automated);
  EXPECT_LT(rig->equalizer.GainStates[0][0], 9.0 - 1.0);  // the noise pulls the band down
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t k = 0; k < 512; ++k) ASSERT_TRUE(std::isfinite(rig.Out(0, c)[k]));
}

TEST(ZRotaryPluginProcess, CabinetCrossfadeAllocatesNothing) {
  PendingEvents pending;
  Rig rig;
  rig->cabinetPanel.SetOn(true);
  rig.module->Setup();
  Noise(rig, 2, 90);
  for (int32_t b = 0; b < 4; ++b) rig.Run(512);
  // A new material: the deferred update names new responses, the engines prepare them on
  // the pool and fade over 50 ms while blocks run.
  rig->material.Value().Set(9);
  rig->MarkParametersChanged();
  rig->ParametersChangedIfFlagged();
  rig->SetupQueue().ExecutePendingEvents();
  EXPECT_TRUE(rig->Band(0).cabinet.engines[0].IsPending());
  ZAllocationCounter counter;
  rig.Run(512);  // queues the preparation on the pool
  ZRotarySpeaker& facing = rig->Band(0).cabinet.engines[0];
  while (!facing.IsPrepared() && (facing.IsQueued() || facing.IsPending())) std::this_thread::yield();
  rig.Run(512);
  EXPECT_TRUE(facing.IsCrossfading());
  for (int32_t b = 0; b < 10; ++b) rig.Run(512);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(Utf8Of(rig->Band(0).cabinet.engines[0].GetIRName()), "RotaryIRSteel1A");
}

} // namespace
