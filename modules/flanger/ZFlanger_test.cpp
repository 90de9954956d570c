// The flanger module: ring sizes and the range glide, tape delays, the bounding filters'
// design, the older state's range key and the Depth texts.
#include "modules/flanger/ZFlanger.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "modules/modulation/testing/ZModuleTestRig.h"
#include "plugin/core/ZXMLStoreTree.h"

#include <gtest/gtest.h>

namespace {

// Runs the GUI queue's pending events at the end of a test. Each test declares it first, so it is
// destroyed last, and events queued while the rig is torn down are run too.
struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

using Rig = ZModuleTestRig<ZFlanger>;

TEST(ZFlanger, RingsHoldTwiceTheLongestRangeAndTheirMargin) {
  PendingEvents pending;
  // At 22050 the longest range is trunc(220.5) = 220 samples, so 2 * 220 + 2 + 5 = 447 and, with
  // sinc, 481 both round up to 512. At 192000 the sums are 3847 and 3881, giving 4096.
  const struct {
    double rate;
    int32_t size;
  } kRates[] = {{22050.0, 512}, {44100.0, 1024}, {48000.0, 1024}, {96000.0, 2048}, {192000.0, 4096}};
  for (bool sinc : {false, true}) {
    for (const auto& r : kRates) {
      Rig rig(1, 1, 2, r.rate);
      rig->GetSharedOptions().sinc = sinc;
      // The option counts only when the rings are prepared, so the rig is laid out again after
      // setting it.
      rig.Layout(1, 1, 2, r.rate);
      const ZFlangerState& st = rig->GetModuleLFOState();
      ASSERT_EQ(st.Rings.size(), 2u);
      EXPECT_EQ(st.Rings[1].ring.GetLength(), r.size) << r.rate << " " << sinc;
      EXPECT_EQ(st.Rings[1].points, sinc ? 39 : 5);
      EXPECT_EQ(st.RingSinc, sinc);
      if (r.rate == 48000.0) {
        // The offset is the ring's 1024 less 3, or less 20 with sinc.
        EXPECT_EQ(st.Rings[0].readOffset, sinc ? 1004.0 : 1021.0);
      }
    }
  }
}

TEST(ZFlanger, TheRangeStartsAtItsTargetAndGlidesAtAHundredthOfASample) {
  PendingEvents pending;
  Rig rig(1, 1, 2, 48000.0);
  rig.Run(480);
  const ZFlangerState& st = rig->GetModuleLFOState();
  // The first block takes its target at once: 0.0008 s at 48000 is 38.4 samples, with no glide to
  // run.
  EXPECT_EQ(st.CurrentRange, 38.4);
  EXPECT_EQ(rig->GetLastInstance() & ZFlanger::kRangeGlide, 0);
  Rig::Set(rig->Range, 0.01);
  // 441.6 samples of range at 0.01 per sample: 44160 samples.
  for (int32_t b = 0; b < 91; ++b) {
    rig.Run(480);
    ASSERT_NE(rig->GetLastInstance() & ZFlanger::kRangeGlide, 0) << b;
  }
  // 91 blocks are 43680 steps, or 436.8 samples of range, which leaves 4.8 to go.
  EXPECT_NEAR(st.CurrentRange, 38.4 + 91 * 480 * 0.01, 1e-6);
  // 44160 samples in all (the sum of the steps may round one sample later).
  rig.Run(479);
  // After 44159 steps the range is about 479.99, one step short; the two samples that follow cover
  // the rounding.
  EXPECT_LT(st.CurrentRange, 480.0 - 0.005);
  rig.Run(2);
  EXPECT_EQ(st.CurrentRange, 480.0);
  EXPECT_EQ(st.RangeStep, 0.0);
  rig.Run(480);
  EXPECT_EQ(rig->GetLastInstance() & ZFlanger::kRangeGlide, 0);
  // "Range" 0 is one sample.
  Rig::Set(rig->Range, 0.0);
  // Only the target is checked, since 16 steps of 0.01 bring the range itself down by just 0.16
  // from 480.
  rig.Run(16);
  EXPECT_EQ(st.RangeTarget, 1.0);
}

TEST(ZFlanger, TapeModesDelayTheDrySignalByThePartOfTheRange) {
  PendingEvents pending;
  // The range is 38.4 in the first block. kTape delays by half of it, trunc(19.2) = 19, and kTape2
  // by trunc(38.4) = 38; the line adds 1 sample, or 18 with sinc, hence 20, 37, 39 and 56. Without
  // tape the sinc reader still needs its 18, while the plain one leaves the dry signal undelayed.
  const struct {
    int32_t mode;
    bool sinc;
    int32_t dry;
    bool delayed;
  } kCases[] = {{ZFlanger::kTape, false, 20, true},   {ZFlanger::kTape, true, 37, true},
                {ZFlanger::kTape2, false, 39, true},  {ZFlanger::kTape2, true, 56, true},
                {ZFlanger::kDefault, true, 18, true}, {ZFlanger::kDefault, false, 1, false}};
  for (const auto& c : kCases) {
    Rig rig(1, 1, 2, 48000.0);
    rig->GetSharedOptions().sinc = c.sinc;
    rig.Layout(1, 1, 2);
    rig->Mode.Value().Set(c.mode);
    rig.Run(64);
    const ZFlangerState& st = rig->GetModuleLFOState();
    EXPECT_EQ(st.DryLines[0].GetLength(), c.dry) << c.mode << " " << c.sinc;
    EXPECT_EQ(st.DelayedDry, c.delayed);
    EXPECT_EQ((rig->GetLastInstance() & ZFlanger::kDelayedDry) != 0, c.delayed);
    // "Delay" 0 still delays by the line's one sample.
    EXPECT_EQ(st.PreDelays[1].GetLength(), 1);
  }
}

TEST(ZFlanger, ASincChangeWaitsForTheNextSetUpAndAsksForIt) {
  PendingEvents pending;
  Rig rig(1, 1, 2, 48000.0);
  rig.Run(64);
  rig->GetSharedOptions().sinc = true;
  rig.Run(64);
  const ZFlangerState& st = rig->GetModuleLFOState();
  // The rings keep their margin, and so the reader and the dry line their kind.
  EXPECT_FALSE(st.RingSinc);
  EXPECT_EQ(st.DryLines[0].GetLength(), 1);
  // The host's deferred latency update is armed once, from the set-up queue.
  EXPECT_EQ(rig.host.GetLatencyCountdown(), -1);
  // The countdown stays at -1 after the run and leaves it only when the set-up queue is executed.
  rig->SetupQueue().ExecutePendingEvents();
  EXPECT_GE(rig.host.GetLatencyCountdown(), 0);
  // Once the host has updated, the option that is still waiting must not arm the countdown a
  // second time.
  rig.host.LatencyUpdated();
  rig.Run(64);
  rig->SetupQueue().ExecutePendingEvents();
  EXPECT_EQ(rig.host.GetLatencyCountdown(), -1);
  // A new layout prepares the state again, and the rings then take the sinc margin.
  rig.Layout(1, 1, 2);
  EXPECT_TRUE(rig->GetModuleLFOState().RingSinc);
}

TEST(ZFlanger, TheBoundingFiltersStayBelowNyquist) {
  PendingEvents pending;
  // 20000 lies below the Nyquist frequency of 22050 and stands. At 32000 that frequency is 16000,
  // and the low-pass sits at 15968, which is 0.499 of the rate. The maximum frequency reads "Off"
  // in both cases, yet a low-pass is still designed.
  const struct {
    double rate, low, high;
  } kCases[] = {{44100.0, 20000.0, 40.0}, {32000.0, 15968.0, 40.0}};
  for (const auto& c : kCases) {
    Rig rig(1, 1, 2, c.rate);
    EXPECT_EQ(rig->MaxFrequency.GetText(), ZString("Off"));
    EXPECT_DOUBLE_EQ(rig->LowPass.Frequency, c.low) << c.rate;
    EXPECT_EQ(rig->LowPass.Type, ZBiquadFilter::kLowPass);
    EXPECT_DOUBLE_EQ(rig->HighPass.Frequency, c.high);
    EXPECT_EQ(rig->HighPass.Type, ZBiquadFilter::kHighPass);
    EXPECT_DOUBLE_EQ(rig->HighPass.Q, 0.7);
  }
}

TEST(ZFlanger, AnOlderStatesRangeLoadsAsAFortiethOfIt) {
  PendingEvents pending;
  // The stored number comes in divided by 25: 0.02 gives 0.0008 and 0.1 gives 0.004. 1.0 would
  // give 0.04 and is held at the range's maximum of 0.01, and -0.5 is held at 0.
  const struct {
    double stored, range;
  } kCases[] = {{0.02, 0.0008}, {1.0, 0.01}, {-0.5, 0.0}, {0.1, 0.004}};
  for (const auto& c : kCases) {
    Rig rig;
    ZXMLStoreTree tree(ZString("PluginSettings"));
    ZVariant stored;
    stored.SetDouble(c.stored);
    tree.root.SetAttribute(ZHashedString("parameterRange"), stored);
    ASSERT_TRUE(rig->StoreLock(ZXMLStoreContext{0, &tree.root}));
    // The loaded number must reach both the parameter's value and the processing number that
    // blocks read.
    EXPECT_NEAR(rig->Range.Value().Get(), c.range, 1e-15) << c.stored;
    EXPECT_NEAR(rig->Range.GetProcessing(), c.range, 1e-15);
  }
}

TEST(ZFlanger, DepthShowsItsWetAndDryShares) {
  PendingEvents pending;
  Rig rig;
  // A depth of 0.004 is 0.4% wet, which rounds to 0, and its dry share min(1.996, 1) is still
  // 100%.
  const struct {
    double depth;
    const char* text;
  } kTexts[] = {{1.0, "100% wet, 100% dry"},
                {2.0, "100% wet, 0% dry"},
                {-2.0, "-100% wet, 0% dry"},
                {0.004, "0% wet, 100% dry"},
                {-1.5, "-100% wet, 50% dry"}};
  for (const auto& t : kTexts) {
    rig->Depth.Value().Set(t.depth);
    EXPECT_EQ(rig->Depth.GetText(), ZString(t.text)) << t.depth;
  }
}

TEST(ZFlanger, ModulationDecidesWhichParametersExist) {
  PendingEvents pending;
  Rig plain;
  // A parameter that the module leaves out has no owner: LFOOverride and the tempo sync phase
  // belong to the unmodulated module, VoicePhase to the modulated one.
  EXPECT_NE(plain->LFOOverride.GetOwner(), nullptr);
  EXPECT_EQ(plain->VoicePhase.GetOwner(), nullptr);
  EXPECT_NE(plain->TempoSync.Phase.GetOwner(), nullptr);
  EXPECT_EQ(plain->Depth.GetModulation(), nullptr);
  EXPECT_TRUE(plain->Range.HasFlag(ZParameterBase::kSubBlock));
  Rig modulated(1, 1, 2, 48000.0, ZAudioPlugin::kModulationFlag);
  EXPECT_EQ(modulated->LFOOverride.GetOwner(), nullptr);
  EXPECT_NE(modulated->VoicePhase.GetOwner(), nullptr);
  EXPECT_EQ(modulated->TempoSync.Phase.GetOwner(), nullptr);
  for (ZModulatableParameter* p : {static_cast<ZModulatableParameter*>(&modulated->Depth),
                                   static_cast<ZModulatableParameter*>(&modulated->Range),
                                   static_cast<ZModulatableParameter*>(&modulated->Rate),
                                   static_cast<ZModulatableParameter*>(&modulated->Saturation)})
    EXPECT_NE(p->GetModulation(), nullptr);
  // Delay has no modulation block even here, unlike the four parameters above.
  EXPECT_EQ(modulated->Delay.GetModulation(), nullptr);
  // The range carries the sub-block flag only in the unmodulated module.
  EXPECT_FALSE(modulated->Range.HasFlag(ZParameterBase::kSubBlock));
  EXPECT_EQ(modulated->MinRange.GetOrderNumber(), 130000);
  // Ten milliseconds at 48 kHz.
  EXPECT_EQ(plain->GetTenMilliseconds(), 480.0);
}

} // namespace
