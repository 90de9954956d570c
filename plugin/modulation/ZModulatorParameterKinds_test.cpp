// The modulator's parameter and value kinds: shape positions, phases, gains and their
// block ramps, log frequencies, FFT sizes, the level graph and the generator binding.
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/modulation/ZGainValue.h"
#include "plugin/modulation/ZLevelGraphItem.h"
#include "plugin/modulation/ZParameterFFTSize.h"
#include "plugin/modulation/ZParameterLFOFrequency.h"
#include "plugin/modulation/ZParameterShape.h"
#include "plugin/modulation/ZSignalGenerator.h"
#include "plugin/parameters/ZLogFrequencyValue.h"
#include "plugin/parameters/ZParameterPhase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

ZString Text(const char* s) { return ZStringOfUtf8(s); }

TEST(ZModulatorParameterKinds, ShapeClampRoundsToHundredthsThenLimits) {
  struct Case {
    double in, out;
  };
  ZParameterShape shape;
  // Rounding to hundredths comes first: 5.0025 falls to 5.00 and 5.005 rises to 5.01. Then 15.3
  // and -0.2 are limited to the range 0 to 15, and NaN becomes 0 rather than staying in the value.
  for (const Case& c : {Case{5.0025, 5.00}, Case{5.005, 5.01}, Case{15.3, 15.0}, Case{-0.2, 0.0}, Case{NAN, 0.0}}) {
    shape.Value().GetStorage().Set(c.in);
    shape.Clamp();
    EXPECT_NEAR(shape.Value().Get(), c.out, 1e-12) << c.in;
  }
}

TEST(ZModulatorParameterKinds, ShapeTextsNameTheShapesMorphedBetween) {
  ZParameterShape shape;
  EXPECT_EQ(shape.Value().Get(), 5.0);
  struct Case {
    double position;
    const char* text;
  };
  // Whole positions are pure shapes and the fraction is the share of the next one: 5.3 is 70% of
  // shape 5 and 30% of shape 6. The position is rounded to hundredths first, so 5.004 and 14.999
  // read as pure.
  for (const Case& c : {Case{0.0, "Exponential"}, Case{5.0, "Sine"}, Case{5.3, "70% Sine, 30% Harmonics"},
                        Case{14.999, "Mess"}, Case{15.0, "Mess"}, Case{5.004, "Sine"}}) {
    EXPECT_EQ(shape.NormalizedToText(c.position / 15.0), Text(c.text)) << c.position;
  }
  EXPECT_NEAR(shape.TextToNormalized(Text("6")), 0.4, 1e-12);
}

TEST(ZModulatorParameterKinds, PhaseTextsAreDegrees) {
  ZParameterPhase phase(0.0, 1.0);
  struct Case {
    const char* text;
    double cycles;
  };
  // One cycle is 360 degrees, so 90 gives 0.25. Results outside 0 to 1 are limited and not
  // wrapped, so 450 (1.25 cycles) ends at 1.0 and not at 0.25.
  for (const Case& c : {Case{"90", 0.25}, Case{"450", 1.0}, Case{"-90", 0.0}}) {
    phase.Value().Set(0.5);
    phase.Value().FromText(Text(c.text));
    EXPECT_NEAR(phase.Value().Get(), c.cycles, 1e-12) << c.text;
  }
  EXPECT_NEAR(phase.TextToNormalized(Text("90")), 0.25, 1e-12);
}

TEST(ZModulatorParameterKinds, GainTextsAreDecibels) {
  ZParameterLinearGain gain;
  ZGainValue& v = gain.Value();
  struct Case {
    const char* text;
    double gain;
  };
  // The gain is 10^(dB / 20): -6 gives 0.501187 and -20 gives 0.1. +6 would be about 1.995 and is
  // limited to 1.0.
  for (const Case& c : {Case{"-6", 0.501187}, Case{"0", 1.0}, Case{"+6", 1.0}, Case{"-20 dB", 0.1}}) {
    v.Set(0.25);
    v.FromText(Text(c.text));
    EXPECT_NEAR(v.Get(), c.gain, 5e-7) << c.text;
  }
  v.Set(1e-11);
  EXPECT_EQ(v.ToText(), Text("silence"));
  v.Set(1.0);
  EXPECT_EQ(v.ToText(), Text("0.00 dB"));
  v.Set(0.1);
  EXPECT_EQ(v.ToText(), Text("-20.0 dB"));
  EXPECT_EQ(gain.NormalizedToText(0.0), Text("silence"));
  EXPECT_NEAR(gain.TextToNormalized(Text("-6")), 0.501187, 5e-7);
}

TEST(ZModulatorParameterKinds, LogFrequencyTextsAndPeriods) {
  // The value is the base-10 logarithm of the frequency: the limits are log10(20) and
  // log10(20000), and 1 kHz is stored as 3.
  ZLogFrequencyValue f(ZValueStorage(2.0), 1.3010299956639813, 4.301029995663981);
  EXPECT_TRUE(f.FromText(Text("1 kHz")));
  EXPECT_NEAR(f.Get(), 3.0, 1e-12);
  for (const char* text : {"0", "-5", "", "kHz"}) {
    f.Set(2.0);
    // A text without a positive number is refused and leaves the value at 2.0; asked for a
    // position, it answers 0.
    EXPECT_FALSE(f.FromText(Text(text))) << text;
    EXPECT_EQ(f.Get(), 2.0) << text;
    EXPECT_EQ(f.TextToNormalized(Text(text)), 0.0) << text;
  }
  EXPECT_TRUE(f.SetFromSeconds(0.001));
  EXPECT_NEAR(f.Get(), 3.0, 1e-12);
  EXPECT_FALSE(f.SetFromSeconds(0.0));
  EXPECT_FALSE(f.SetFromSeconds(NAN));
  EXPECT_NEAR(f.Get(), 3.0, 1e-12);
  EXPECT_EQ(f.ToText(), Text("1000 Hz"));
}

TEST(ZModulatorParameterKinds, LFOFrequencyReadsHertzAndKilohertz) {
  ZParameterLFOFrequency rate;
  EXPECT_NEAR(rate.Value().FromNormalized(rate.TextToNormalized(Text("2.5"))), 2.5, 1e-9);
  rate.Value().FromText(Text("1 kHz"));
  EXPECT_EQ(rate.Value().Get(), 100.0) << "limited to the range";
  // Fourth-root positions: 1 Hz of 0.001 .. 100 sits near 0.3.
  EXPECT_NEAR(rate.Value().ValueToNormalized(1.0), std::pow((1.0 - 0.001) / (100.0 - 0.001), 0.25), 1e-12);
}

TEST(ZModulatorParameterKinds, GainRampRunsOverOneBlockOnlyAfterAChange) {
  ZParameterGainRamp gain;
  gain.Value().Set(0.5);
  // Makes 0.5 the applied value, so the first call below has nothing to ramp.
  gain.SyncProcessing();
  double start = -1.0, step = -1.0;
  EXPECT_FALSE(gain.GetGainRamp(64, start, step, 2.0));
  EXPECT_EQ(start, 1.0);
  EXPECT_EQ(step, 0.0);
  EXPECT_EQ(gain.GetPrevious(), 0.5);

  gain.SetNormalized(0.75);
  {
    ZAllocationCounter counter;
    // The ramp runs from 0.5 * 2 = 1.0 in 64 steps of 0.25 * 2 / 64 = 0.0078125 and so lands on
    // 1.5, where the next call starts with no step.
    EXPECT_TRUE(gain.GetGainRamp(64, start, step, 2.0));
    EXPECT_EQ(counter.Count(), 0);
  }
  EXPECT_EQ(start, 1.0);
  EXPECT_DOUBLE_EQ(step, 0.25 * 2.0 / 64.0);
  EXPECT_FALSE(gain.GetGainRamp(64, start, step, 2.0));
  EXPECT_EQ(start, 1.5);
  EXPECT_EQ(step, 0.0);
  // An empty block never divides by zero.
  gain.SetNormalized(0.1);
  EXPECT_FALSE(gain.GetGainRamp(0, start, step, 1.0));
  EXPECT_TRUE(std::isfinite(step));
}

TEST(ZModulatorParameterKinds, GainScaleLimitsToTheRange) {
  ZParameterGainRamp gain;
  gain.Value().Set(0.8);
  EXPECT_TRUE(gain.ApplyGainFactor(2.0));
  EXPECT_EQ(gain.Value().Get(), 1.0);
  EXPECT_EQ(gain.GetProcessing(), 1.0);
  // Starts from the limited 1.0, not from 0.8 * 2 = 1.6, so the result is 0.25 and not 0.4.
  EXPECT_TRUE(gain.ApplyGainFactor(0.25));
  EXPECT_EQ(gain.Value().Get(), 0.25);
}

TEST(ZModulatorParameterKinds, FFTSizesArePowersOfTwo) {
  ZParameterFFTSize size;
  // Wider than the largest index expected from a text, so the 30 for the huge number shows the
  // parser's own cap and not the range limit.
  size.Value().SetRange(0, 40);
  struct Case {
    const char* text;
    int32_t index;
  };
  // The index is that of the power of two at or below the number: 1000 gives 9 (512) and 3 gives 1
  // (2). Text without a number and values below 1 give 0.
  for (const Case& c : {Case{"1000", 9}, Case{"1024", 10}, Case{"3", 1}, Case{"1", 0}, Case{"none", 0},
                        Case{"-64", 0}, Case{"9999999999999999999999999999999999999999", 30}}) {
    const double n = size.TextToNormalized(Text(c.text));
    EXPECT_NEAR(n, c.index / 40.0, 1e-12) << c.text;
  }
  EXPECT_EQ(size.NormalizedToText(9.0 / 40.0), Text("512"));
  size.Value().SetRange(8, 14);
  EXPECT_EQ(size.NormalizedToText(0.0), Text("256"));
  EXPECT_EQ(size.NormalizedToText(1.0), Text("16384"));
  size.Value().Set(12);
  EXPECT_EQ(size.GetText(), Text("4096"));
}

TEST(ZModulatorParameterKinds, LevelGraphAxisSpansEightyDecibels) {
  ZLevelGraphItem item;
  // The axis is (value + 80) / 80, so -40 lands at 0.5.
  EXPECT_EQ(item.ValueToAxis(-40.0), 0.5);
  EXPECT_EQ(item.ValueToAxis(-80.0), 0.0);
  EXPECT_EQ(item.ValueToAxis(0.0), 1.0);
  EXPECT_EQ(item.AxisToValue(0.25), -60.0);
  EXPECT_TRUE(item.GetValueText().IsEmpty());
}

class GeneratorEvents : public ZEventReceiver {
public:
  void OnChange(const ZSignalGeneratorEvent& e) {
    ++runs;
    last = e.generator;
  }
  int runs = 0;
  ZSignalGenerator* last = nullptr;
};

TEST(ZModulatorParameterKinds, GeneratorBoundPercentRequestsARegenerationEvenWithoutChange) {
  ZSignalGenerator generator;
  GeneratorEvents events;
  generator.ChangeEvent.Subscribe(&events, &GeneratorEvents::OnChange);
  ZParameterGeneratorPercent morph;
  morph.Bind(&generator, &generator.Settings.EnvelopeDepth);
  generator.SpectrumDirty = 1;

  morph.SetNormalized(0.0);  // the value it already has
  EXPECT_EQ(generator.RegenerateRequest, 1);
  EXPECT_EQ(generator.SpectrumDirty, 1) << "a pending harmonics recompute is kept";
  EXPECT_EQ(generator.ChangeEvent.PendingCount(), 1);
  // The change event is only queued until here, so the receiver has not run before this call.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(events.runs, 1);
  EXPECT_EQ(events.last, &generator);

  // Host changes write the generator's edited settings; applying makes them active.
  morph.SetNormalized(0.25);
  EXPECT_EQ(generator.Settings.EnvelopeDepth, 0.25);
  EXPECT_EQ(generator.Active.EnvelopeDepth, 0.0);
  morph.SyncProcessing();
  EXPECT_EQ(generator.Active.EnvelopeDepth, 0.25);
  // Empties the shared queue before the generator and the receiver, both locals, are destroyed.
  ZEventQueue::GUIQueue().ExecutePendingEvents();

  // Unbound, only the parameter moves.
  ZParameterGeneratorShape unbound;
  unbound.SetNormalized(0.0);
  EXPECT_EQ(unbound.GetProcessing(), 0.0);
}

TEST(ZModulatorParameterKinds, GeneratorTableHasGuardPoints) {
  ZSignalGenerator generator;
  generator.RegenerateRequest = 1;
  EXPECT_TRUE(generator.RegenerateIfPending());
  const float* t = generator.Table();
  EXPECT_EQ(generator.RegenerateRequest, 0);
  // The 8192 points carry one copy before the start and two after the end, so a reader that needs
  // neighbours around an index can skip the wrap there. Index 2048 is a quarter of the cycle,
  // where the sine peaks.
  EXPECT_EQ(t[-1], t[8191]);
  EXPECT_EQ(t[8192], t[0]);
  EXPECT_EQ(t[8193], t[1]);
  EXPECT_NEAR(t[2048], 1.0f, 1e-6f);
}

} // namespace
