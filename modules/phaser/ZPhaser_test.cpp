// The phaser: the all-pass chain against its recursion written out, the feedback gain and
// its inversion, the sweep mappings, standing notches, the stage memories, channel phase
// offsets, Skip, inline state storage and the voice path.
#include "modules/phaser/ZPhaser.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/modulation/testing/ZModuleTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Runs the queued GUI events when a test ends. Each test declares it first, so it is destroyed
// last, after the rigs whose destruction may still queue events.
struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

using Rig = ZModuleTestRig<ZPhaser>;

// The chain of `stages` first-order all-passes at corner w (a fraction of Nyquist) with
// feedback gain g, run directly.
std::vector<double> Chain(const std::vector<float>& x, double w, int32_t stages, double g) {
  // Same coefficient as the module's, but constant over the run, so a comparison needs an LFO that
  // stands still.
  const double a = (1.0 - w) / (1.0 + w);
  std::vector<double> z(static_cast<size_t>(stages)), y(x.size());
  double memory = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    double v = x[i] + memory * g;
    for (double& s : z) {
      const double o = s - a * v;
      s = std::clamp(o * a + v, -10.0, 10.0);
      v = std::clamp(o, -10.0, 10.0);
    }
    // The output is also the next sample's feedback, as in the module, with no saturator or mix in
    // between.
    y[i] = memory = v;
  }
  return y;
}

// The fixed seed makes each run use the same samples, so a failing index can be reproduced.
std::vector<float> Noise(int32_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> u(-0.5f, 0.5f);
  std::vector<float> x(static_cast<size_t>(n));
  for (float& v : x) v = u(random);
  return x;
}

// A rig whose LFO is set to one value through LFOOverride. Full Dry/Wet and no saturation leave
// the bare chain at the output, which is what Chain computes. ParametersChanged has to follow the
// settings, since the stage count is taken over there.
struct Setting {
  Rig rig{1, 1, 2, 48000.0};
  explicit Setting(int32_t stages, double feedback, double lfo, int32_t shape = ZPhaser::kLinear) {
    Rig::Set(rig->LFOOverride, lfo);
    Rig::Set(rig->Feedback, feedback);
    Rig::Set(rig->DryWet, 1.0);
    Rig::Set(rig->Saturation, 0.0);
    rig->Mode.Value().Set(stages);
    rig->ShapeMode.Value().Set(shape);
    Rig::Set(rig->MinFrequency, 300.0);
    Rig::Set(rig->MaxFrequency, 3000.0);
    rig->ParametersChanged();
  }
};

TEST(ZPhaser, OneStageIsTheFirstOrderAllPassAtTheMappedFrequency) {
  PendingEvents pending;
  constexpr int32_t n = 4096;
  // 300 and 3000 Hz at 48000 are 0.0125 and 0.125 of Nyquist. LFO 0 then gives 0.06875 for the
  // linear shape, 0.040625 for the squared one and about 0.0395 for the logarithmic one.
  const double lo = 300.0 * 2.0 / 48000.0, hi = 3000.0 * 2.0 / 48000.0;
  const struct {
    int32_t shape;
    double lfo, w;
  } kCases[] = {
      {ZPhaser::kLinear, 0.0, (lo + hi) / 2.0},       {ZPhaser::kLinear, -1.0, lo},
      {ZPhaser::kLinear, 1.0, hi},                    {ZPhaser::kSquared, 0.0, lo + (hi - lo) / 4.0},
      {ZPhaser::kSquared, 1.0, hi},                   {ZPhaser::kLogarithmic, 0.0, std::sqrt(300.0 * 3000.0) * 2.0 / 48000.0},
      {ZPhaser::kLogarithmic, -1.0, lo},
  };
  const std::vector<float> x = Noise(n, 11);
  for (const auto& c : kCases) {
    Setting s(1, 0.0, c.lfo, c.shape);
    std::copy(x.begin(), x.end(), s.rig.In(0, 0));
    s.rig.Run(n);
    const std::vector<double> y = Chain(x, c.w, 1, 0.0);
    double in = 0.0, out = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_NEAR(s.rig.Out(0, 0)[i], y[size_t(i)], 1e-5) << c.shape << " " << c.lfo << " " << i;
      // The energy sums skip the first 100 samples, where the filter still starts from empty
      // memories.
      if (i >= 100) in += double(x[size_t(i)]) * x[size_t(i)], out += double(s.rig.Out(0, 0)[i]) * s.rig.Out(0, 0)[i];
    }
    // An all-pass keeps the energy.
    EXPECT_NEAR(10.0 * std::log10(out / in), 0.0, 0.01);
  }
}

TEST(ZPhaser, FeedbackIsTheSquareOfItsValueAndInvertsWithItsSwitch) {
  PendingEvents pending;
  Rig rig;
  rig->Feedback.Value().Set(0.7);
  // 0.7 squared is 0.49, and 20 log10(0.49) is -6.20 dB: the text shows the gain, not the value.
  EXPECT_EQ(rig->Feedback.GetText(), ZString("-6.20 dB"));
  constexpr int32_t n = 2048;
  const std::vector<float> x = Noise(n, 5);
  for (bool invert : {false, true}) {
    Setting s(3, 0.7, 0.5);
    s.rig->InvertFeedback.SetOn(invert);
    std::copy(x.begin(), x.end(), s.rig.In(0, 1));
    s.rig.Run(n);
    // The linear sweep at LFO 0.5: the midpoint 0.06875 plus half of the half span 0.05625, so
    // 0.096875.
    const double w = (300.0 + 3000.0) / 48000.0 + 0.5 * (3000.0 - 300.0) / 48000.0;
    const std::vector<double> y = Chain(x, w, 3, invert ? -0.49 : 0.49);
    for (int32_t i = 0; i < n; ++i) ASSERT_NEAR(s.rig.Out(0, 1)[i], y[size_t(i)], 1e-5) << invert << " " << i;
  }
}

TEST(ZPhaser, EqualBoundsHoldTheNotchesWhateverTheLFODoes) {
  PendingEvents pending;
  // Two rigs that differ only in the LFO setting. With equal bounds the span is 0, so the LFO is
  // multiplied away and the outputs can be compared for exact equality.
  Setting swept(4, 0.5, -1.1), held(4, 0.5, 0.3);
  for (Setting* s : {&swept, &held}) {
    Rig::Set(s->rig->Rate, 7.0);
    Rig::Set(s->rig->MinFrequency, 800.0);
    Rig::Set(s->rig->MaxFrequency, 800.0);
    s->rig.Generate(0, 0, [](int32_t k) { return std::sin(0.07 * k) * 0.4; });
  }
  // Several runs in a row, so that memories carried from one run to the next are compared too.
  for (int32_t b = 0; b < 3; ++b) {
    swept.rig.Run(1000);
    held.rig.Run(1000);
    for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(swept.rig.Out(0, 0)[i], held.rig.Out(0, 0)[i]) << b << " " << i;
  }
}

TEST(ZPhaser, TheModeCountsTheStagesThatRun) {
  PendingEvents pending;
  for (int32_t stages : {1, 99, 100}) {
    Setting s(stages, 0.3, 0.0);
    EXPECT_EQ(s.rig->GetStageCount(), stages);
    s.rig.Generate(0, 0, [](int32_t k) { return std::sin(0.3 * k); });
    s.rig.Run(512);
    const double* z = s.rig->GetModuleLFOState().AllpassMemories[0].z;
    // Checks both directions: each stage below the count has worked, and each one above it still
    // holds its initial 0. The counts 99 and 100 test the upper edge of the memory.
    for (int32_t j = 0; j < ZPhaserState::kMaxStages; ++j) EXPECT_EQ(z[j] != 0.0, j < stages) << stages << " " << j;
  }
  // Until the first parameter change no stage runs.
  ZPhaser fresh;
  EXPECT_EQ(fresh.GetStageCount(), 0);
}

TEST(ZPhaser, ChannelsReadTheLFOThePhaseDifferenceApart) {
  PendingEvents pending;
  // The second channel's offset is 1 plus the difference, which keeps it at 0 or above down to a
  // difference of -1: -0.25 gives 0.75.
  const struct {
    double difference;
    double second;
  } kCases[] = {{0.5, 1.5}, {-1.0, 0.0}, {0.0, 1.0}, {1.0, 2.0}, {-0.25, 0.75}};
  for (const auto& c : kCases) {
    Rig rig(1, 1, 3);
    Rig::Set(rig->PhaseDifference, c.difference);
    rig->ParametersChanged();
    const std::vector<double>& offsets = rig->GetPhaseOffsets();
    ASSERT_EQ(offsets.size(), 3u);
    EXPECT_EQ(offsets[0], 0.0);
    EXPECT_DOUBLE_EQ(offsets[1], c.second) << c.difference;
    // The LFO repeats every cycle: what counts is the offset modulo 1.
    EXPECT_NEAR(std::fmod(offsets[1], 1.0), std::fmod(c.difference + 1.0, 1.0), 1e-12);
    EXPECT_GE(offsets[2], 0.0);
  }
  // The product's narrow range: 0 .. 1 with its neutral point at 0.
  ZPhaser narrow;
  // The option has to be set before PrepareParameters, which applies it to the range.
  narrow.NarrowOption = true;
  narrow.PrepareParameters();
  EXPECT_EQ(narrow.PhaseDifference.Value().GetMin(), 0.0);
  EXPECT_EQ(narrow.PhaseDifference.Value().GetOrigin(), 0.0);
  Rig wide;
  EXPECT_EQ(wide->PhaseDifference.Value().GetOrigin(), 0.5);
}

TEST(ZPhaser, SkipRestartsTheLFOWithClearedMemories) {
  PendingEvents pending;
  Setting s(4, 0.7, -1.1);
  s.rig.Generate(0, 0, [](int32_t k) { return std::sin(0.1 * k); });
  s.rig.Run(1000);
  ZPhaserState& st = s.rig->GetModuleLFOState();
  // Shows that there is something to clear; otherwise the zeros after Skip would prove nothing.
  ASSERT_NE(st.Phase, 0.0);
  ASSERT_NE(st.FeedbackMemories[0], 0.0);
  // The count does not move the LFO on: the phase is 0 afterwards, whatever 12345 samples would
  // have added.
  s.rig->Skip(12345);
  EXPECT_EQ(st.Phase, 0.0);
  EXPECT_EQ(st.Increment, 0.0);
  EXPECT_EQ(st.FeedbackMemories[0], 0.0);
  EXPECT_EQ(st.AllpassMemories[0].z[2], 0.0);
}

TEST(ZPhaser, TwoChannelsKeepTheStateInlineAndMoreMoveToAlignedHeap) {
  PendingEvents pending;
  ZPhaserState state;
  state.Prepare(2, 48000.0);
  EXPECT_TRUE(state.FeedbackMemories.IsInline());
  EXPECT_TRUE(state.AllpassMemories.IsInline());
  EXPECT_TRUE(state.SaturatorStates.IsInline());
  EXPECT_TRUE(state.Ramps.IsInline());
  // A third channel exceeds the inline room for two, so the arrays move to the heap; preparing for
  // two again brings them back inline.
  state.Prepare(3, 48000.0);
  for (const void* items : {static_cast<const void*>(state.FeedbackMemories.Items()),
                            static_cast<const void*>(state.AllpassMemories.Items()),
                            static_cast<const void*>(state.SaturatorStates.Items())})
    EXPECT_EQ(reinterpret_cast<uintptr_t>(items) % 32, 0u);
  EXPECT_FALSE(state.AllpassMemories.IsInline());
  EXPECT_EQ(state.AllpassMemories.Count(), 3);
  state.Prepare(2, 48000.0);
  EXPECT_TRUE(state.AllpassMemories.IsInline());
}

TEST(ZPhaser, TheVoicePathWithNothingModulatedIsTheBlockPathAndAllocatesNothing) {
  PendingEvents pending;
  // Identical settings on both rigs, so a difference in the output can only come from the path
  // taken.
  Setting block(6, 0.6, -1.1), voice(6, 0.6, -1.1);
  for (Setting* s : {&block, &voice}) {
    Rig::Set(s->rig->Rate, 3.0);
    Rig::Set(s->rig->DryWet, 0.6);
    Rig::Set(s->rig->Saturation, 0.4);
    Rig::Set(s->rig->PhaseDifference, 0.3);
    s->rig->ParametersChanged();
    for (int32_t c = 0; c < 2; ++c) s->rig.Generate(0, c, [c](int32_t k) { return 0.5 * std::sin(0.05 * k + c); });
  }
  // One run on each path before counting starts, so that work done only on first use is not
  // counted as an allocation of steady processing.
  block.rig.Run(700);
  voice.rig.RunModulated(700);
  ZAllocationCounter counter;
  for (int32_t b = 0; b < 3; ++b) {
    block.rig.Run(700);
    EXPECT_EQ(voice.rig.RunModulated(700), 0);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t k = 0; k < 700; ++k) ASSERT_NEAR(voice.rig.Out(0, c)[k], block.rig.Out(0, c)[k], 1e-5) << b << " " << k;
  }
  // One longer block on the block path, still under the counter, so its size must not cause an
  // allocation either.
  block.rig.Run(Rig::kFrames);
  EXPECT_EQ(counter.Count(), 0);
}

} // namespace
