// The chorus's voice routine: the member table and its names, every member against the
// plain routine, the "Sinc" dry delay, the feedback limiter and the fed-back bound.
#include "modules/chorus/ZChorus.h"

#include "library/core/sync/ZEventQueue.h"
#include "modules/chorus/testing/ZChorusReference.h"
#include "modules/modulation/testing/ZModuleTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs the queued GUI events when a test ends. Each test declares it before its rig, so it is
// destroyed after the rig, even when a failed ASSERT returns early.
struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

using Rig = ZModuleTestRig<ZChorus>;

// Ties the bit layout of the index to the names, so that a reordered table or option shows up here
// rather than as a wrong sound.
TEST(ZChorusVoices, TheTableListsTheMembersByTheirOptions) {
  const char* const tokens[6][2] = {{"Std", "HQ"},     {"NoSat", "Sat"},   {"DryWet", "DryWetRamp"},
                                    {"NoVTrem", "VTrem"}, {"NoTrem", "Trem"}, {"NoFb", "Fb"}};
  for (int32_t i = 0; i < ZChorus::kMembers; ++i) {
    std::string name = "ZChorus::ProcessVoices";
    // The first token comes from bit 5 and the last from bit 0. Index 37 is 100101 in binary,
    // which gives HQ_NoSat_DryWet_VTrem_NoTrem_Fb.
    for (int32_t t = 0; t < 6; ++t) name += std::string("_") + tokens[t][(i >> (5 - t)) & 1];
    EXPECT_EQ(std::string(ZChorus::kProcessVoicesNames[i]), name) << i;
    ASSERT_NE(ZChorus::kProcessVoices[i], nullptr);
    // Comparing with all earlier entries catches a member listed twice under two correct names.
    for (int32_t j = 0; j < i; ++j) ASSERT_NE(ZChorus::kProcessVoices[i], ZChorus::kProcessVoices[j]);
  }
  EXPECT_EQ(ZChorus::kProcessVoices[0], &ZChorus::ProcessVoices_Std_NoSat_DryWet_NoVTrem_NoTrem_NoFb);
  EXPECT_EQ(ZChorus::kProcessVoices[63], &ZChorus::ProcessVoices_HQ_Sat_DryWetRamp_VTrem_Trem_Fb);
}

// Runs each member and the plain routine on two voice sets prepared alike, with random settings
// from a fixed seed, so a failure repeats on the next run. Two consecutive blocks are compared,
// which also covers the state carried from one block to the next.
TEST(ZChorusVoices, EveryMemberMatchesThePlainRoutine) {
  PendingEvents pending;
  std::mt19937 random(19);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  constexpr int32_t n = 192;
  for (int32_t channels : {1, 2, 3})
    for (bool sinc : {false, true}) {
      Rig rig(1, 1, channels, 48000.0);
      rig->GetSharedOptions().sinc = sinc;
      rig.Layout(1, 1, channels);
      ZChorus& m = *rig;
      for (int32_t c = 0; c < channels; ++c)
        rig.Generate(0, c, [&](int32_t k) { return 0.7 * std::sin(0.021 * k * (c + 1)) + 0.3 * (unit(random) - 0.5); });
      // The HQ bit is bit 5, so indices 32 to 63 belong to the rig laid out with sinc and 0 to 31
      // to the one without.
      for (int32_t member = sinc ? 32 : 0; member < (sinc ? 64 : 32); ++member) {
        SCOPED_TRACE(testing::Message() << channels << " channels, member " << ZChorus::kProcessVoicesNames[member]);
        // The draw maps to 1 to 10 voices. The modulo covers a draw that rounds up to 1.0: 10 % 10
        // is 0, which gives 1 voice and not 11.
        m.Voices.Value().Set(1 + int32_t(unit(random) * 10.0) % 10);
        m.SpreadMode.Value().Set(int32_t(unit(random) * 7.0) % 7);
        Rig::Set(m.Spread, unit(random));
        Rig::Set(m.RangeVariability, 2.0 * unit(random) - 1.0);
        Rig::Set(m.DelayVariability, 2.0 * unit(random) - 1.0);
        Rig::Set(m.RateVariability, 2.0 * unit(random) - 1.0);
        Rig::Set(m.DepthVariability, 2.0 * unit(random) - 1.0);
        Rig::Set(m.Rate, 0.1 + 5.0 * unit(random));
        Rig::Set(m.Range, 0.0001 + 0.01 * unit(random));
        Rig::Set(m.Delay, 0.02 * unit(random));
        Rig::Set(m.FeedbackDelay, 0.0005 + 0.01 * unit(random));
        Rig::Set(m.MinFrequency, unit(random) < 0.5 ? 20.0 : 200.0);
        Rig::Set(m.MaxFrequency, unit(random) < 0.5 ? 20000.0 : 6000.0);
        m.ParametersChanged();
        ZChorusVoiceSet a, b;
        // Each side needs its own set, because the routine changes state in it such as the
        // feedback rings.
        for (ZChorusVoiceSet* set : {&a, &b}) {
          m.SetupVoiceSet(*set);
          m.UpdateVoiceSet(*set, m.Rate.GetProcessing(), m.Range.GetProcessing(), m.Delay.GetProcessing(),
                           m.Spread.GetProcessing(), m.FeedbackDelay.GetProcessing());
          // Staggered phases keep the voices from moving in step, so a mix-up between voices
          // changes the output.
          for (int32_t v = 0; v < 10; ++v) set->VoicePhase[v] = 0.1 * v;
        }
        // Each buffer holds both blocks. The pointers stay at its beginning and the routine is
        // given block * n as its start frame.
        std::vector<std::vector<float>> outA(static_cast<size_t>(channels), std::vector<float>(2 * n)), outB = outA;
        std::vector<float*> pa, pb;
        for (int32_t c = 0; c < channels; ++c) pa.push_back(outA[size_t(c)].data()), pb.push_back(outB[size_t(c)].data());
        const ZChorusReference::Options options(member);
        ZChorusReference reference;
        for (int32_t block = 0; block < 2; ++block) {
          ZChorusPairs p;
          // Each pair is a value at the start of the block and its step per frame. With a step of
          // 0.001, 192 frames move the value by 0.192.
          p.dryWet = 2.0 * unit(random), p.dryWetStep = (unit(random) - 0.5) * 0.002;
          p.tremolo = 2.0 * unit(random) - 1.0, p.tremoloStep = (unit(random) - 0.5) * 0.002;
          p.voiceTremolo = 2.0 * unit(random) - 1.0, p.voiceTremoloStep = (unit(random) - 0.5) * 0.002;
          p.feedback = 0.7 * unit(random), p.feedbackStep = (unit(random) - 0.5) * 0.001;
          p.saturation = unit(random), p.saturationStep = (unit(random) - 0.5) * 0.002;
          const double held = unit(random), now = unit(random);
          Rig::Set(m.TremoloPhase, now);
          m.TremoloPhase.SetPrevious(held);
          ZChorus::kProcessVoices[member](m, a, p, block * n, rig.ins.data(), pa.data(), n);
          EXPECT_EQ(m.TremoloPhase.GetPrevious(), now);
          // The member has just replaced the held phase with the current one, as the check above
          // shows. Without putting it back, the plain routine would see no movement of the tremolo
          // phase.
          m.TremoloPhase.SetPrevious(held);
          reference.Run(m, b, options, p, block * n, rig.ins.data(), pb.data(), n);
          // The routine leaves the voice phases to its caller, so the test advances them by n
          // increments and wraps them below 1. Set b copies the result from a, so both enter the
          // second block with identical phases.
          for (int32_t v = 0; v < 10; ++v) {
            a.VoicePhase[v] = std::fmod(a.VoicePhase[v] + n * a.PhaseIncrement[v], 1.0);
            b.VoicePhase[v] = a.VoicePhase[v];
          }
        }
        // The tolerance grows with the loudest reference sample but does not fall below 1e-6: a
        // peak of 3 allows 3e-6, a peak of 0.2 still 1e-6.
        float peak = 0.0f;
        for (const auto& channel : outB)
          for (float x : channel) peak = std::max(peak, std::fabs(x));
        for (int32_t c = 0; c < channels; ++c)
          for (int32_t k = 0; k < 2 * n; ++k)
            ASSERT_NEAR(outA[size_t(c)][size_t(k)], outB[size_t(c)][size_t(k)], 1e-6 * std::max(peak, 1.0f))
                << c << " " << k;
      }
    }
}

// Compares the members with the plain routine when one block is longer than the delay the lines
// can hold.
TEST(ZChorusVoices, AtLowRatesLongBlocksRunFrameByFrameAlike) {
  PendingEvents pending;
  // 2 kHz: the lines hold 1000 frames of delay, too few to take 1500 frames at once.
  Rig rig(1, 1, 2, 2000.0);
  ZChorus& m = *rig;
  m.Voices.Value().Set(3);
  Rig::Set(m.Delay, 0.3);
  m.ParametersChanged();
  rig.Generate(0, 0, [](int32_t k) { return std::sin(0.3 * k); });
  rig.Generate(0, 1, [](int32_t k) { return std::cos(0.2 * k); });
  constexpr int32_t n = 1500;
  std::vector<std::vector<float>> out(2, std::vector<float>(n));
  std::vector<float*> po = {out[0].data(), out[1].data()};
  for (int32_t member : {0, int32_t(ZChorus::kTremoloOption | ZChorus::kVoiceTremoloOption), int32_t(ZChorus::kSaturationOption)}) {
    ZChorusVoiceSet a, b;
    for (ZChorusVoiceSet* set : {&a, &b}) {
      m.SetupVoiceSet(*set);
      m.UpdateVoiceSet(*set, 2.0, 0.01, 0.3, 0.5, 0.01);
    }
    ZChorusPairs p;
    p.dryWet = 0.8, p.tremolo = 0.5, p.voiceTremolo = -0.3, p.saturation = 0.4;
    const double held = m.TremoloPhase.GetPrevious();
    ZChorus::kProcessVoices[member](m, a, p, 0, rig.ins.data(), rig.outs.data(), n);
    // The first call moved the previous tremolo phase on; the plain routine must start from the
    // same one.
    m.TremoloPhase.SetPrevious(held);
    ZChorusReference reference;
    reference.Run(m, b, ZChorusReference::Options(member), p, 0, rig.ins.data(), po.data(), n);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t k = 0; k < n; ++k) ASSERT_NEAR(rig.Out(0, c)[k], out[size_t(c)][size_t(k)], 1e-6) << member << " " << k;
  }
}

// Checks that the dry path under sinc is a pure whole-frame delay. Random input compared with
// exact equality would expose any interpolation, scaling or shift by a frame, and the silent
// second channel would expose leakage from the first.
TEST(ZChorusVoices, WithSincTheDrySignalIsTheInputEighteenFramesLate) {
  PendingEvents pending;
  Rig rig(1, 1, 2, 48000.0);
  rig->GetSharedOptions().sinc = true;
  rig.Layout(1, 1, 2);
  // Dry only, no saturation and 0 dB of gain, so that nothing but the delay can alter the samples.
  Rig::Set(rig->DryWet, 0.0);
  Rig::Set(rig->Saturation, 0.0);
  Rig::Set(rig->Gain, 0.0);
  rig->ParametersChanged();
  std::mt19937 random(5);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  rig.Generate(0, 0, [&](int32_t) { return u(random); });
  rig.Fill(0, 1, 0.0f);
  rig.Run(1000);
  // Confirms that no further option was active; one would make the exact comparison below
  // meaningless.
  EXPECT_EQ(rig->GetLastMember(), ZChorus::kSincOption);
  for (int32_t k = 0; k < 18; ++k) EXPECT_EQ(rig.Out(0, 0)[k], 0.0f) << k;
  for (int32_t k = 18; k < 1000; ++k) ASSERT_EQ(rig.Out(0, 0)[k], rig.In(0, 0)[k - 18]) << k;
  for (int32_t k = 0; k < 1000; ++k) ASSERT_EQ(rig.Out(0, 1)[k], 0.0f) << k;
}

TEST(ZChorusVoices, TheLimiterTakesALoudSampleToItsCeilingAtOnceAndFeedbackStaysWithinOne) {
  PendingEvents pending;
  for (int32_t channels : {1, 2}) {
    Rig rig(1, 1, channels, 48000.0);
    ZChorus& m = *rig;
    ZChorusVoiceSet& set = m.GetModuleLFOState();
    ZChorusPairs dry;
    dry.dryWet = 0.0;
    dry.feedback = 0.5;
    for (int32_t c = 0; c < channels; ++c) rig.Fill(0, c, 2.0f);
    // A single frame is run, so a limiter that needed time to react would let 2.0 through.
    ZChorus::kProcessVoices[ZChorus::kFeedbackOption](m, set, dry, 0, rig.ins.data(), rig.outs.data(), 1);
    EXPECT_EQ(rig.Out(0, 0)[0], 0.99426007f) << channels;
    // Loud and fully fed back: what goes back in is limited to 1.
    ZChorusPairs wet;
    wet.dryWet = 1.0;
    wet.feedback = 0.7;
    for (int32_t c = 0; c < channels; ++c) rig.Fill(0, c, 50.0f);
    // The same voice set is used for all eight blocks, so the feedback can build up over 4096
    // frames of input at 50.0.
    for (int32_t b = 0; b < 8; ++b)
      ZChorus::kProcessVoices[ZChorus::kFeedbackOption](m, set, wet, 0, rig.ins.data(), rig.outs.data(), 512);
    // Scans the whole rings and not just the latest frames, so one overshoot still held in them
    // fails the test.
    for (const ZRingBuffer& ring : set.FeedbackRings)
      for (int32_t k = 0; k < ring.GetLength(); ++k) ASSERT_LE(std::fabs(ring.Samples()[k]), 1.0f);
  }
}

} // namespace
