// The modulation modules' LFO: override, voice phases, single shot, tempo sync, jump
// smoothing, the retrigger and the stored shape settings, through a probe module whose
// outputs are its LFO values.
#include "modules/modulation/ZModulationPluginBaseT.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZModulationVoice.h"
#include "library/modulation/ZParameterModulation.h"
#include "modules/modulation/testing/ZModuleTestRig.h"
#include "plugin/core/ZXMLStoreTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <thread>

namespace {

struct PendingEvents {
  // Each test declares this object before its rig, so it is destroyed after it: events still
  // queued run here and do not reach the next test.
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

// Writes its LFO to every output channel; records the phase of each block's start.
class Probe : public ZModulationPluginBaseT {
public:
  // Switched on so that the store test can see "ShapeCollapsed"; by default the base class does
  // not store it.
  Probe() : ZModulationPluginBaseT(ZString("Probe")) { StoreShapeCollapsed = 1; }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    SetupRate(0.01, 20.0, 1.0);
    SetupVoicePhase();
    SetupLFOOverride();
    TempoSync.Setup(this);
    SetupShape();
  }
  void ResetProcessing() override {
    ZModulationPluginBaseT::ResetProcessing();
    // Needs the channel count and sample rate. Without this set-up the list has no ramps and
    // FinishRender would leave the channels unsmoothed.
    state.Ramps.Setup(GetChannelCount(), GetSampleRate());
    state.Phase = 0.0;
  }
  void ProcessBasicPlugin(float**, float** outputs, int32_t n) override {
    StartLFOBlock(state, n);
    // Recorded after StartLFOBlock, so it includes a kept retrigger or a song position, and before
    // the advance below. It is the phase of the block's first sample.
    startPhase = state.Phase;
    for (int32_t c = 0; c < GetChannelCount(); ++c) RenderLFOFloat(state, c, state.Phase, state.Increment, outputs[c], n);
    state.Phase = AdvancePhase(state.Phase, double(n) * state.Increment);
  }
  LFOState& GetModuleLFOState() override { return state; }

  LFOState state;
  double startPhase = 0.0;
};

using Rig = ZModuleTestRig<Probe>;

TEST(ZModulationPluginBaseT, TheOverrideRunsBelowMinusOneAndReplacesTheLFOFromThere) {
  PendingEvents pending;
  Rig rig(1, 1, 2);
  ZParameterLFOOverride& lfo = rig->LFOOverride;
  ASSERT_EQ(lfo.GetOwner(), &*rig);
  EXPECT_EQ(lfo.GetOrderNumber(), 805);
  // The last value lies just below the switching point of -1.0000000001, the closest of the three
  // to the active range.
  for (double off : {-1.1, -1.05, -1.0000000002}) {
    lfo.Value().Set(off);
    EXPECT_EQ(lfo.GetText(), ZString("Off")) << off;
  }
  lfo.Value().Set(-1.0);
  EXPECT_NE(lfo.GetText(), ZString("Off"));

  // Off: the sine LFO at 1 Hz.
  Rig::Set(lfo, -1.1);
  rig.Run(100);
  EXPECT_FALSE(rig->OverrideActive);
  // One cycle takes 48000 samples at 1 Hz, so sample 12 is at phase 0.00025, where the sine is
  // about 0.00157.
  EXPECT_NEAR(rig.Out(0, 0)[12], std::sin(2.0 * M_PI * 12.0 / 48000.0), 1e-6);
  // Exactly -1: a constant -1 on every channel.
  Rig::Set(lfo, -1.0);
  rig.Run(100);
  EXPECT_TRUE(rig->OverrideActive);
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i : {0, 50, 99}) EXPECT_EQ(rig.Out(0, c)[i], -1.0f);
  EXPECT_EQ(rig->Generator.Position, -1.0);
  // Moving 0.2 to 0.6 in one block: 0.2, 0.204, ...
  Rig::Set(lfo, 0.2);
  // This block leaves 0.2 as the previous number, from which the automated change then ramps: (0.6
  // - 0.2) / 100 = 0.004 per sample.
  rig.Run(100);
  Rig::Automate(lfo, 0.6);
  rig.Run(100);
  EXPECT_FLOAT_EQ(rig.Out(0, 0)[0], 0.2f);
  EXPECT_NEAR(rig.Out(0, 0)[1], 0.204, 1e-7);
  // The ramp's last sample is 0.596; the target 0.6 is reached by the following block, which is
  // constant.
  EXPECT_NEAR(rig.Out(0, 1)[99], 0.2 + 99 * 0.004, 1e-6);
  rig.Run(100);
  EXPECT_FLOAT_EQ(rig.Out(0, 0)[50], 0.6f);
  // A number that is not one counts as off.
  Rig::Set(lfo, std::nan(""));
  // UpdateOverride replaces the number by the minimum, -1.1, so the LFO runs and its output has to
  // be finite.
  rig.Run(100);
  EXPECT_FALSE(rig->OverrideActive);
  EXPECT_TRUE(std::isfinite(rig.Out(0, 0)[99]));
}

TEST(ZModulationPluginBaseT, WithModulationVoicesStartAtTheirPhaseOrADrawnOne) {
  PendingEvents pending;
  Rig rig(1, 1, 2, 48000.0, ZAudioPlugin::kModulationFlag);
  // With per-parameter modulation there is no override and no retrigger.
  EXPECT_EQ(rig->LFOOverride.GetOwner(), nullptr);
  EXPECT_FALSE(rig->IsRetriggerInUse());
  ZParameterVoicePhase& phase = rig->VoicePhase;
  ASSERT_EQ(phase.GetOwner(), &*rig);
  ASSERT_NE(phase.GetModulation(), nullptr);
  EXPECT_TRUE(phase.GetModulation()->IsCircular());

  // A state apart from the probe's own, as a voice would have; GetVoicePhase writes only to the
  // state it is given.
  ZModulationLFOState state;
  ZModulationVoice voice;
  Rig::Set(phase, 0.25);
  rig->GetVoicePhase(&voice, state);
  EXPECT_DOUBLE_EQ(state.Phase, 0.25);

  Rig::Set(phase, 1.0);
  EXPECT_EQ(phase.GetText(), ZString("Random"));
  // drand48's step: the seed of a fresh voice gives r = 1702803237.
  voice.SetSeed(0x1234ABCD330EULL);
  rig->GetVoicePhase(&voice, state);
  EXPECT_DOUBLE_EQ(state.Phase, 1702803237.0 / 4294967295.0);
  // The new seed is written back to the voice. Its upper 32 bits, 0x657EB725, are the r of the
  // line above: 1702803237.
  EXPECT_EQ(voice.GetSeed(), 0x657EB7255101ULL);
  // r = 0xFFFFFFFF would give a whole cycle: 0.
  voice.SetSeed(0x4597E77E352DULL);
  rig->GetVoicePhase(&voice, state);
  EXPECT_EQ(state.Phase, 0.0);
}

TEST(ZModulationPluginBaseT, WithoutModulationThereIsNoVoicePhaseAndVoicesStartAtZero) {
  PendingEvents pending;
  Rig rig;
  EXPECT_EQ(rig->VoicePhase.GetOwner(), nullptr);
  ZModulationLFOState state;
  // A start other than 0 shows that the phase is really written and not just left alone.
  state.Phase = 0.7;
  rig->GetVoicePhase(nullptr, state);
  EXPECT_EQ(state.Phase, 0.0);
}

TEST(ZModulationPluginBaseT, ASingleShotHoldsAtItsEndAndSkipNeverWraps) {
  PendingEvents pending;
  Rig rig(1, 1, 1);
  ASSERT_TRUE(rig->IsRetriggerInUse());
  Rig::Set(rig->Rate, 20.0);
  rig->Retrigger.enabled = true;
  rig->Retrigger.singleShot = true;
  rig->Retrigger.singleShotReset = false;
  rig->RetriggerLFO();
  // A cycle takes 2400 samples at 20 Hz, so these blocks run well past the end of the first one,
  // where a wrapping LFO would have started again.
  for (int32_t b = 0; b < 40; ++b) rig.Run(1000);  // 40 cycles' worth at 20 Hz
  // The end phase is 8191/8192, one table step short of a whole cycle. The comparison is exact
  // because the phase is limited to that number, not approached.
  EXPECT_EQ(rig->state.Phase, 0.9998779296875);
  rig->Skip(100000);
  EXPECT_EQ(rig->state.Phase, 0.9998779296875);
  // A note restarts it at the retrigger's phase.
  rig->Retrigger.phase = 0.25;
  // Nobody holds the parameter lock here, so the phase changes at once and no block has to run
  // first.
  rig->RetriggerLFO();
  EXPECT_EQ(rig->state.Phase, 0.25);
  // Without single shot Skip wraps.
  rig->Retrigger.singleShot = false;
  // 1200 samples at an increment of 1/2400 add 0.5 to the 0.25 set above; the full cycle after it
  // has to wrap back to the same 0.75.
  rig->Skip(48000 / 20 / 2);  // half a cycle
  EXPECT_NEAR(rig->state.Phase, 0.75, 1e-12);
  rig->Skip(48000 / 20);
  EXPECT_NEAR(rig->state.Phase, 0.75, 1e-9);
}

TEST(ZModulationPluginBaseT, ABusyLockKeepsTheRetriggerForTheNextBlock) {
  PendingEvents pending;
  Rig rig(1, 1, 1);
  rig.Run(256);
  ASSERT_GT(rig->state.Phase, 0.0);
  rig->Retrigger.phase = 0.5;
  // The two promises fix the order: the retrigger runs only after the other thread has the lock,
  // and that thread keeps it until the retrigger has returned.
  std::promise<void> held, released;
  std::thread other([&] {
    rig->ParameterLock().Lock(true, true, false);
    held.set_value();
    released.get_future().wait();
    rig->ParameterLock().Unlock(true);
  });
  held.get_future().wait();
  rig->RetriggerLFO();
  // The attempt on the lock failed, so the phase is only kept, not applied; the call returns
  // without waiting.
  EXPECT_NE(rig->state.Phase, 0.5);
  released.set_value();
  other.join();
  // The lock is free again by now, but nothing has retried: StartLFOBlock picks up the kept phase
  // at the start of this block.
  rig.Run(64);
  EXPECT_EQ(rig->startPhase, 0.5);
}

TEST(ZModulationPluginBaseT, WithTempoSyncThePlayingHostSetsThePhaseUnlessTheRetriggerIsOn) {
  PendingEvents pending;
  Rig rig(1, 1, 1);
  rig->TempoSync.Panel.SetOn(true);
  rig->TempoSync.Update();
  const double factor = rig->TempoSync.RateFactor;
  ASSERT_GT(factor, 0.0);
  ZPlaybackInfo info;
  info.tempo = 120.0;
  info.flags = ZPlaybackInfo::kPlaying;
  for (double position : {0.0, 3.5, 17.25}) {
    info.position = position;
    rig->UpdateTransport(info);
    rig.Run(64);
    // Position 3.5 gives 0.875 times the factor plus the offset. The jumps between the positions
    // are far larger than a block of 64 samples could cover, so the phase must come from the host.
    EXPECT_DOUBLE_EQ(rig->startPhase, position * 0.25 * factor + rig->TempoSync.GetPhaseOffset()) << position;
    // At tempo 120 this is factor / 96000 per sample, whatever "Rate" is set to.
    EXPECT_DOUBLE_EQ(rig->state.Increment, 120.0 * factor / (48000.0 * 240.0));
  }
  rig->Retrigger.enabled = true;
  const double before = rig->state.Phase;
  info.position = 40.0;
  rig->UpdateTransport(info);
  rig.Run(64);
  // The block starts exactly where the previous one ended, although the song position has jumped
  // to 40.
  EXPECT_DOUBLE_EQ(rig->startPhase, before);
}

TEST(ZModulationPluginBaseT, ARegeneratedTableFadesTheJumpOutOnEveryChannel) {
  PendingEvents pending;
  constexpr double kRate = 1000.0;  // one-second ramps of 1000 samples
  Rig rig(1, 1, 2, kRate);
  Rig::Set(rig->Rate, 1.0);
  rig.Run(100);
  // The ramp continues the line through the last two samples, so the next value it aims for is 2 x
  // last - lastButOne.
  const float lastButOne = rig.Out(0, 0)[98], last = rig.Out(0, 0)[99];
  // The phase jumps half a cycle and the table is rebuilt in the same block.
  rig->Retrigger.phase = rig->state.Phase + 0.5;
  rig->RetriggerLFO();
  // Set by hand with the shape unchanged, so the jump comes from the phase alone and the plain
  // sine still describes the raw output.
  rig->Generator.RegenerateRequest = 1;
  rig.Run(100);
  EXPECT_EQ(rig->WavetableRegenerated, 1);
  const double raw0 = std::sin(2.0 * M_PI * rig->startPhase);
  // The phase goes from 0.1 to 0.6, so the raw start is about -0.588 while the continued line
  // gives about 0.588: the correction starts near 1.176.
  const double correction = (2.0 * last - lastButOne) - raw0;
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i : {0, 1, 50, 99}) {
      const double raw = std::sin(2.0 * M_PI * (rig->startPhase + i / kRate));
      // The correction fades linearly over 1000 samples: sample 0 keeps 0.999 of it and sample 99
      // keeps 0.9.
      EXPECT_NEAR(rig.Out(0, c)[i], raw + correction * (1.0 - (i + 1) / kRate), 2e-5) << c << " " << i;
    }
  // The correction is gone after the ramp length.
  for (int32_t b = 0; b < 9; ++b) rig.Run(100);
  rig.Run(100);
  EXPECT_NEAR(rig.Out(0, 1)[10], std::sin(2.0 * M_PI * (rig->startPhase + 10 / kRate)), 1e-5);
  // Without jump smoothing the block starts at the table.
  rig->Generator.InterpolateShapeChanges = false;
  rig->Retrigger.phase = 0.0;
  rig->RetriggerLFO();
  rig->Generator.RegenerateRequest = 1;
  rig.Run(10);
  EXPECT_NEAR(rig.Out(0, 0)[0], 0.0, 1e-6);
}

TEST(ZModulationPluginBaseT, ShapeSettingsOfOlderStatesAndTheCollapsedPanel) {
  PendingEvents pending;
  Rig rig;
  // A setting the old format does not carry. It has to return to its default of 0, which shows
  // that the load resets the shape before it takes the one number.
  rig->Generator.Settings.EnvelopeDepth = 0.5;
  rig->ShapeCollapsed = 0;
  ZXMLStoreTree legacy(ZString("PluginSettings"));
  ZVariant three;
  three.SetDouble(3.0);
  legacy.root.SetAttribute(ZHashedString("shape"), three);
  ASSERT_TRUE(rig->StoreLock(ZXMLStoreContext{0, &legacy.root}));
  EXPECT_EQ(rig->Generator.Settings.Shape, 3.0);
  EXPECT_EQ(rig->Generator.Settings.EnvelopeDepth, 0.0);
  // The active copy follows as well, because Store copies the settings block before it
  // regenerates.
  EXPECT_EQ(rig->Generator.Active.Shape, 3.0);
  // No "ShapeCollapsed": collapsed.
  EXPECT_EQ(rig->ShapeCollapsed, 1);

  // Saved: the shape child, an open panel, the retrigger settings.
  rig->ShapeCollapsed = 0;
  rig->Retrigger.enabled = true;
  rig->Retrigger.phase = 0.375;
  ZXMLStoreTree saved(ZString("PluginSettings"));
  ASSERT_TRUE(rig->StoreLock(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved.root}));
  EXPECT_NE(saved.root.FindSubItem(ZString("shape")), nullptr);
  ASSERT_NE(saved.root.FindSubItem(ZString("MIDIReset")), nullptr);
  // This check also selects the attribute that GetCachedAttribute reads in the next line.
  ASSERT_TRUE(saved.root.HasAttribute(ZHashedString("ShapeCollapsed")));
  EXPECT_FALSE(saved.root.GetCachedAttribute().GetBool());

  Rig other;
  ASSERT_TRUE(other->StoreLock(ZXMLStoreContext{0, &saved.root}));
  EXPECT_EQ(other->ShapeCollapsed, 0);
  EXPECT_TRUE(other->Retrigger.enabled);
  EXPECT_EQ(other->Retrigger.phase, 0.375);
  // A collapsed panel is the default and is not written.
  other->ShapeCollapsed = 1;
  ZXMLStoreTree again(ZString("PluginSettings"));
  ASSERT_TRUE(other->StoreLock(ZXMLStoreContext{ZXMLStoreContext::kSave, &again.root}));
  EXPECT_FALSE(again.root.HasAttribute(ZHashedString("ShapeCollapsed")));
}

struct PositionWatcher : ZEventReceiver {
  void OnPosition(const ZSignalGeneratorEvent&) { ++calls; }
  int32_t calls = 0;
};

TEST(ZModulationPluginBaseT, ThePositionEventIsQueuedAndDiesWithTheModule) {
  PendingEvents pending;
  PositionWatcher watcher;
  {
    // The inner scope ends the module while the watcher and the queue live on, so an event that
    // outlived it would still be counted.
    Rig rig;
    rig->Generator.PositionEvent.Subscribe(&watcher, &PositionWatcher::OnPosition);
    rig.Run(64);
    // Only queues the event; the watcher is called when the GUI queue is executed.
    rig->ProcessUpdate();
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    EXPECT_EQ(watcher.calls, 1);
    // Queued, then the module goes first.
    rig->ProcessUpdate();
  }
  // The destructor has cancelled the second event, so running the queue leaves the count at 1.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(watcher.calls, 1);
}

} // namespace
