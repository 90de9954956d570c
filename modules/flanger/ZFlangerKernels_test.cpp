// The flanger's audio: every instance of the per-sample routine against a plain scalar
// routine with per-sample option branches, the identity with the LFO held at its top, the
// Depth extremes, bounded feedback and the voice path.
#include "modules/flanger/ZFlanger.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/flanger/testing/ZFlangerReference.h"
#include "modules/modulation/testing/ZModuleTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Each test declares this first, so it is destroyed last and runs the queued GUI events after the
// rigs are gone.
struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

using Rig = ZModuleTestRig<ZFlanger>;

// For each layout one rig and one reference run the instances in sequence, each keeping its own
// state, so an error in the state left by one instance also shows in the blocks after it.
TEST(ZFlangerKernels, EveryInstanceMatchesThePlainRoutine) {
  PendingEvents pending;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  constexpr int32_t n = 256;
  for (int32_t channels : {1, 2, 3})
    for (bool sinc : {false, true}) {
      Rig rig(1, 1, channels, 48000.0);
      rig->GetSharedOptions().sinc = sinc;
      rig.Layout(1, 1, channels);
      for (int32_t c = 0; c < channels; ++c)
        rig.Generate(0, c, [&](int32_t k) { return 0.6 * std::sin(0.031 * k * (c + 1)) + 0.2 * (unit(random) - 0.5); });
      ZFlanger& m = *rig;
      ZFlangerReference ref(m);
      std::vector<std::vector<float>> out(static_cast<size_t>(channels), std::vector<float>(n));
      Rig::Set(m.Rate, 3.0);
      Rig::Set(m.Feedback, 0.6);
      // Three channels take the negative branch of the phase offsets: -0.3 starts them at 2.4, 2.1
      // and 1.8.
      Rig::Set(m.PhaseDifference, channels == 3 ? -0.3 : 0.25);
      Rig::Set(m.Delay, 0.0004);
      Rig::Set(m.MinRange, 0.3);
      for (int32_t instance = 0; instance < ZFlanger::kInstances; ++instance) {
        SCOPED_TRACE(testing::Message() << channels << " channels, sinc " << sinc << ", instance " << instance);
        const bool dryDelayed = instance & ZFlanger::kDelayedDry;
        if (!sinc) m.Mode.Value().Set(dryDelayed ? 1 + int32_t(unit(random) * 2.0) : 0);
        else if (!dryDelayed) continue;  // the sinc rings always delay the dry signal
        Rig::Set(m.Saturation, (instance & ZFlanger::kSaturate) ? 0.2 + 0.8 * unit(random) : 0.0);
        if (instance & ZFlanger::kRangeGlide) Rig::Automate(m.Range, 0.0005 + 0.004 * unit(random));
        if (instance & ZFlanger::kDepthRamp) Rig::Automate(m.Depth, 4.0 * unit(random) - 2.0);
        Rig::Automate(m.Feedback, 2.0 * unit(random) - 1.0);
        if (instance & ZFlanger::kJet) {
          Rig::Automate(m.Jet, 2.0 * unit(random) - 1.0);
          Rig::Automate(m.JetPhase, unit(random));
        } else {
          Rig::Set(m.Jet, 0.0);
        }
        bool depthMoved = false;
        // The ramps are taken before the run, because the module's own block turns the current
        // values into the previous ones from which the next ramps start.
        const ZFlanger::Ramps ramps = ZFlangerReference::NextRamps(m, n, depthMoved);
        rig.Run(n);
        // A glide covers at most 2.56 samples in a block of 256, while the targets lie between 24
        // and 216, so it can still be running when the instance under test does not ask for it.
        // The glide bit is therefore left out of the comparison.
        ASSERT_EQ(m.GetLastInstance() & ~ZFlanger::kRangeGlide, instance & ~ZFlanger::kRangeGlide);
        ref.Block(m, ramps, depthMoved, rig.ins.data(), out, n);
        float peak = 0.0f;
        for (int32_t c = 0; c < channels; ++c)
          for (float v : out[size_t(c)]) peak = std::max(peak, std::fabs(v));
        // The tolerance grows with the loudest reference sample: a peak of 3 allows 3e-6, and
        // peaks below 1 keep 1e-6.
        for (int32_t c = 0; c < channels; ++c)
          for (int32_t i = 0; i < n; ++i)
            ASSERT_NEAR(rig.Out(0, c)[i], out[size_t(c)][size_t(i)], 1e-6 * std::max(peak, 1.0f)) << c << " " << i;
        // The inputs move on, so every block is new.
        for (int32_t c = 0; c < channels; ++c) std::rotate(rig.in[size_t(c)].begin(), rig.in[size_t(c)].begin() + n, rig.in[size_t(c)].end());
      }
    }
}

// y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 of the cookbook low- or high-pass at Q 0.7.
std::vector<double> Cookbook(const std::vector<double>& x, bool high, double f, double fs) {
  // The coefficients stay unnormalised here; the loop divides the whole sum by a0 instead. The
  // expected signal is thus computed without ZBiquadFilter.
  const double w = 2.0 * M_PI * f / fs, c = std::cos(w), alpha = std::sin(w) / (2.0 * 0.7);
  const double b0 = high ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0, b1 = high ? -(1.0 + c) : 1.0 - c, b2 = b0;
  const double a0 = 1.0 + alpha, a1 = -2.0 * c, a2 = 1.0 - alpha;
  std::vector<double> y(x.size());
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    y[i] = (b0 * x[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    x2 = x1, x1 = x[i], y2 = y1, y1 = y[i];
  }
  return y;
}

// With the LFO at 1 the curve is 1 - 1 = 0, so the read position is 0 whatever the range is. What
// remains of the wet path is the two filters and a fixed lateness of four samples, so the exact
// output can be computed.
TEST(ZFlangerKernels, WithTheLFOHeldAtItsTopTheWetSignalIsTheFilteredInputFourSamplesLate) {
  PendingEvents pending;
  constexpr int32_t n = 1024;
  // wet is the depth limited to -1 .. 1 and dry is 2 - |depth| limited to at most 1, so the rows
  // cover the equal mix, wet only, inverted wet only and dry only.
  const struct {
    double depth, wet, dry;
  } kDepths[] = {{1.0, 1.0, 1.0}, {2.0, 1.0, 0.0}, {-2.0, -1.0, 0.0}, {0.0, 0.0, 1.0}};
  for (const auto& d : kDepths) {
    Rig rig(1, 1, 2, 44100.0);
    Rig::Set(rig->LFOOverride, 1.0);
    Rig::Set(rig->Depth, d.depth);
    Rig::Set(rig->MinFrequency, 200.0);
    Rig::Set(rig->MaxFrequency, 5000.0);
    rig->ParametersChanged();
    std::vector<double> x(n);
    for (int32_t c = 0; c < 2; ++c) rig.Generate(0, c, [&](int32_t k) { return std::sin(0.05 * k * (c + 1)) * 0.5; });
    for (int32_t k = 0; k < n; ++k) x[size_t(k)] = rig.In(0, 1)[k];
    rig.Run(n);
    EXPECT_EQ(rig->GetLastInstance(), 0);
    const std::vector<double> wet = Cookbook(Cookbook(x, false, 5000.0, 44100.0), true, 200.0, 44100.0);
    for (int32_t k = 0; k < n; ++k) {
      const double delayed = k >= 4 ? wet[size_t(k - 4)] : 0.0;
      ASSERT_NEAR(rig.Out(0, 1)[k], d.wet * delayed + d.dry * x[size_t(k)], 1e-6) << d.depth << " " << k;
    }
  }
}

// Input up to 50 in magnitude with feedback 1 would drive the ring far beyond 10 without the clamp
// at its write.
TEST(ZFlangerKernels, FullFeedbackOnLoudNoiseKeepsTheRingBounded) {
  PendingEvents pending;
  Rig rig(1, 1, 2, 48000.0);
  Rig::Set(rig->Feedback, 1.0);
  Rig::Set(rig->Saturation, 0.5);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> loud(-50.0f, 50.0f);
  for (int32_t c = 0; c < 2; ++c) rig.Generate(0, c, [&](int32_t) { return loud(random); });
  for (int32_t b = 0; b < 20; ++b) rig.Run(512);
  for (const ZInterpolatedRing& ring : rig->GetModuleLFOState().Rings) {
    const float* s = ring.ring.Samples();
    const auto [lo, hi] = std::minmax_element(s, s + ring.ring.GetLength());
    EXPECT_GE(*lo, -10.0f);
    EXPECT_LE(*hi, 10.0f);
    // The limit has to be reached exactly; otherwise the two bounds above would also hold for a
    // ring that was never pushed hard enough.
    EXPECT_EQ(std::max(std::fabs(*lo), std::fabs(*hi)), 10.0f);
  }
  for (int32_t k = 0; k < 512; ++k) ASSERT_TRUE(std::isfinite(rig.Out(0, 0)[k]));
}

// The voice loop keeps its gains in float where the kernels use double, hence the tolerance of
// 2e-6. Jet and saturation are non-zero, so the stages the voice loop always runs have a
// counterpart in the chosen kernel. Four blocks in a row also compare the state carried from one
// to the next.
TEST(ZFlangerKernels, TheVoicePathWithNothingModulatedIsTheBlockPath) {
  PendingEvents pending;
  Rig block(1, 1, 2, 48000.0), voice(1, 1, 2, 48000.0);
  for (Rig* rig : {&block, &voice}) {
    Rig::Set((*rig)->Rate, 1.5);
    Rig::Set((*rig)->Feedback, -0.4);
    Rig::Set((*rig)->Jet, 0.5);
    Rig::Set((*rig)->JetPhase, 0.25);
    Rig::Set((*rig)->Saturation, 0.3);
    Rig::Set((*rig)->Depth, 0.8);
    Rig::Set((*rig)->PhaseDifference, 0.2);
    (*rig)->Mode.Value().Set(1);
    for (int32_t c = 0; c < 2; ++c) rig->Generate(0, c, [&](int32_t k) { return 0.7 * std::sin(0.02 * k + c); });
  }
  for (int32_t b = 0; b < 4; ++b) {
    block.Run(500);
    EXPECT_EQ(voice.RunModulated(500), 0);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t k = 0; k < 500; ++k) ASSERT_NEAR(voice.Out(0, c)[k], block.Out(0, c)[k], 2e-6) << b << " " << c << " " << k;
  }
  EXPECT_NEAR(voice->GetModuleLFOState().Phase, block->GetModuleLFOState().Phase, 1e-12);
}

TEST(ZFlangerKernels, BlocksAllocateNothingAfterWarmUp) {
  PendingEvents pending;
  Rig rig(1, 1, 2, 48000.0, ZAudioPlugin::kModulationFlag);
  rig->Mode.Value().Set(2);
  Rig::Set(rig->Saturation, 0.3);
  rig.Generate(0, 0, [](int32_t k) { return std::sin(0.01 * k); });
  // Both paths run once before the counter exists, so allocations made on first use are not
  // counted.
  rig.Run(512);
  rig.RunModulated(512);
  ZAllocationCounter counter;
  Rig::Automate(rig->Range, 0.004);
  Rig::Automate(rig->Delay, 0.01);
  rig.Run(Rig::kFrames);
  Rig::Automate(rig->Delay, 0.02);
  rig.RunModulated(Rig::kFrames);
  EXPECT_EQ(counter.Count(), 0);
}

TEST(ZFlangerKernels, EngineVoicesKeepStatesOfTheirOwn) {
  PendingEvents pending;
  Rig rig(1, 1, 2, 48000.0, ZAudioPlugin::kModulationFlag);
  ZFlanger& m = *rig;
  // A null buffer only asks for the size; the later calls build the state in the memory given.
  const int32_t size = m.BuildModulationContext(nullptr, 0);
  ASSERT_EQ(size, int32_t(sizeof(ZFlangerState)));
  alignas(std::max_align_t) unsigned char memory[2][sizeof(ZFlangerState)];
  ZFlangerState* voices[2];
  for (int32_t v = 0; v < 2; ++v) {
    ASSERT_EQ(m.BuildModulationContext(memory[v], size), size);
    voices[v] = reinterpret_cast<ZFlangerState*>(memory[v]);
    Rig::Set(m.VoicePhase, v == 0 ? 0.1 : 0.6);
    ASSERT_TRUE(m.TriggerModulationContext(ZMIDINoteEvent{}, voices[v]));
    EXPECT_DOUBLE_EQ(voices[v]->Phase, v == 0 ? 0.1 : 0.6);
    EXPECT_EQ(voices[v]->Rings.size(), 2u);
  }
  Rig::Set(m.Rate, 2.0);
  rig.Generate(0, 0, [](int32_t k) { return std::sin(0.02 * k); });
  // Both voices render into the same output buffers, so the first result is kept before the second
  // overwrites it.
  std::vector<float> first(512);
  for (int32_t v = 0; v < 2; ++v) {
    m.PrepareModulatedBlock(512);
    EXPECT_EQ(m.ProcessModulatedContext(1, voices[v], rig.ins.data(), rig.outs.data(), 512, false), 0);
    if (v == 0) std::copy_n(rig.Out(0, 0), 512, first.begin());
  }
  EXPECT_NEAR(voices[0]->Phase, 0.1 + 512 * 2.0 / 48000.0, 1e-9);
  EXPECT_NEAR(voices[1]->Phase, 0.6 + 512 * 2.0 / 48000.0, 1e-9);
  EXPECT_NE(first[400], rig.Out(0, 0)[400]);
  // The module's own state did not move.
  EXPECT_EQ(m.GetModuleLFOState().Phase, 0.0);
  // The states were built in the test's own memory, so their destructors are called by hand.
  for (ZFlangerState* state : voices) state->~ZFlangerState();
}

TEST(ZFlangerKernels, APerSampleRateMovesTheVoicesPhaseByItsIntegral) {
  PendingEvents pending;
  Rig rig(1, 1, 2, 48000.0, ZAudioPlugin::kModulationFlag);
  Rig::Set(rig->Rate, 1.0);
  // This block settles the rate at 1 Hz, so the ramp below starts there.
  rig.RunModulated(480);
  const double before = rig->GetModuleLFOState().Phase;
  Rig::Automate(rig->Rate, 3.0);
  rig.RunModulated(4000);
  EXPECT_FALSE(rig->RateStatus.steady);
  // Rates ramp from 1 to 3 Hz on the logarithmic scale over 4000 samples.
  const double integral = 4000.0 / 48000.0 * (3.0 - 1.0) / std::log(3.0);
  // The rate 3^(t/T) integrated over T = 1/12 s gives 2 / (12 ln 3) = 0.1517 cycles. A linear ramp
  // would give 0.1667, far outside the tolerance. The 4000 samples exceed one piece of 2048, so
  // the ramp must also carry on across pieces.
  EXPECT_NEAR(rig->GetModuleLFOState().Phase, before + integral, 2e-4);
}

} // namespace
