/*
 * Compares the module's output with gains worked out by hand for its default, extreme, mono,
 * ramping and modulated settings. Rig::Set prepares steady values and Rig::Automate a ramp over
 * the next block. Where a test calls Garbage, the outputs are filled beforehand, so samples the
 * module failed to write would show up.
 */
#include "modules/utility/ZSFVolumePanorama.h"

#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/modulation/testing/ZModuleTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using Rig = ZModuleTestRig<ZSFVolumePanorama>;

// Two different noise-like channels.
void Noise(Rig& rig) {
  rig.Generate(0, 0, [](int32_t k) { return std::sin(0.37 * k) * 0.8; });
  rig.Generate(0, 1, [](int32_t k) { return std::cos(1.3 * k + 0.2) * 0.6; });
}

TEST(ZSFVolumePanorama, DefaultsLeaveTheSignalBitIdentical) {
  Rig rig;
  Noise(rig);
  rig.Garbage();
  rig.Run(512);
  EXPECT_EQ(std::memcmp(rig.Out(0, 0), rig.In(0, 0), 512 * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(rig.Out(0, 1), rig.In(0, 1), 512 * sizeof(float)), 0);
}

// A knob's arc starts at the neutral point: 0 % widening, a third of the way from -1 to 2.
TEST(ZSFVolumePanorama, WideningsNeutralPointIsNoWidening) {
  Rig rig;
  EXPECT_DOUBLE_EQ(rig->Widening.Value().GetOriginNormalized(), 1.0 / 3.0);
  EXPECT_NEAR(rig->Widening.Value().FromNormalized(rig->Widening.Value().GetOriginNormalized()), 0.0, 1e-12);
}

TEST(ZSFVolumePanorama, PanoramaLawAndWideningAtTheirEnds) {
  struct Case {
    double pan, law, widening;
    // The expected 2 x 2 mix: left output = leftFromL x L + leftFromR x R, and likewise for the
    // right.
    double leftFromL, leftFromR, rightFromL, rightFromR;
  };
  // The pan law counts from its neutral 6 dB, so law 0 means 0 - 6 = -6 dB, a factor of about
  // 0.501.
  const double k = std::pow(10.0, -6.0 / 20.0);
  const double r = 1.0 / std::sqrt(2.0);
  const Case cases[] = {
      {1.0, 0.0, 0.0, 0.0, 0.0, k, k},        // far right, law 0 dB: the sum at -6 dB
      {-1.0, 6.0, 0.0, 1.0, 1.0, 0.0, 0.0},   // far left, neutral law
      {0.5, 6.0, 0.0, 0.5, 0.0, 0.5, 1.0},    // half right moves half of L over
      {0.0, 0.0, -1.0, r, r, r, r},           // "Mono": (L + R) / sqrt 2 on both
  };
  for (const Case& c : cases) {
    // A fresh rig per case keeps the values of one row from ramping into the next.
    Rig rig;
    Rig::Set(rig->Panorama, c.pan);
    Rig::Set(rig->PanoramaLaw, c.law);
    Rig::Set(rig->Widening, c.widening);
    Noise(rig);
    rig.Run(256);
    SCOPED_TRACE(testing::Message() << "pan " << c.pan << " law " << c.law << " widening " << c.widening);
    for (int32_t i = 0; i < 256; i += 17) {
      const double L = rig.In(0, 0)[i], R = rig.In(0, 1)[i];
      EXPECT_NEAR(rig.Out(0, 0)[i], c.leftFromL * L + c.leftFromR * R, 2e-6);
      EXPECT_NEAR(rig.Out(0, 1)[i], c.rightFromL * L + c.rightFromR * R, 2e-6);
    }
  }
}

TEST(ZSFVolumePanorama, AMonoPluginAppliesOnlyGainVolumeAndGainLeft) {
  Rig rig(1, 1, 1);
  Rig::Set(rig->Gain, -6.0);
  Rig::Set(rig->Volume, 0.5);
  Rig::Set(rig->GainLeft, 3.0);
  // This and the next two settings must have no effect on one channel; each would change the
  // result clearly if its stage ran.
  Rig::Set(rig->GainRight, -24.0);
  Rig::Set(rig->Panorama, 1.0);
  Rig::Set(rig->Widening, 2.0);
  rig.Generate(0, 0, [](int32_t k) { return std::sin(0.1 * k); });
  rig.Fill(0, 1, 7.0f);
  rig.Garbage();
  rig.Run(128);
  // The volume 0.5 counts as 0.25, and -6 dB with +3 dB makes -3 dB, so g is about 0.177.
  const double g = std::pow(10.0, -6.0 / 20.0) * 0.25 * std::pow(10.0, 3.0 / 20.0);
  for (int32_t i = 0; i < 128; ++i) EXPECT_NEAR(rig.Out(0, 0)[i], g * rig.In(0, 0)[i], 1e-6);
  // The second channel is not the plug-in's: left as it was.
  EXPECT_EQ(rig.Out(0, 1)[5], 123.0f);
}

TEST(ZSFVolumePanorama, APanChangeRampsOverExactlyOneBlock) {
  Rig rig;
  rig.Fill(0, 0, 1.0f);
  rig.Fill(0, 1, 0.0f);
  // The default law of 6 dB is neutral, so the left signal moves over without a change of level.
  Rig::Automate(rig->Panorama, 1.0);
  rig.Run(100);
  // Left = (1 - p) L with p = k / 100: a ramp from the old centre to the new value.
  for (int32_t i = 0; i < 100; ++i) EXPECT_NEAR(rig.Out(0, 0)[i], 1.0 - i / 100.0, 1e-5);
  rig.Run(100);
  // Equality is exact from sample 0: the ramp has to end on the target itself, with no rounding
  // left over from its steps.
  for (int32_t i = 0; i < 100; ++i) {
    EXPECT_EQ(rig.Out(0, 0)[i], 0.0f);
    EXPECT_EQ(rig.Out(0, 1)[i], 1.0f);
  }
}

TEST(ZSFVolumePanorama, TheModulatedPathMatchesTheBlockPathForSteadyValues) {
  Rig block, modulated(1, 1, 2, 48000.0, ZAudioPlugin::kModulationFlag);
  // The channel gains stay at 0 dB, so it makes no difference that the two paths apply them at
  // different points.
  for (Rig* rig : {&block, &modulated}) {
    Rig::Set((*rig)->Gain, 4.0);
    Rig::Set((*rig)->Volume, 0.8);
    Rig::Set((*rig)->Panorama, -0.3);
    Noise(*rig);
  }
  ASSERT_NE(modulated->Gain.GetModulation(), nullptr);
  // GainLeft is set up without modulation, even in a plug-in that offers it.
  EXPECT_EQ(modulated->GainLeft.GetModulation(), nullptr);
  block.Run(256);
  EXPECT_EQ(modulated.RunModulated(256), 0);
  for (int32_t i = 0; i < 256; i += 13) {
    EXPECT_NEAR(modulated.Out(0, 0)[i], block.Out(0, 0)[i], 1e-5);
    EXPECT_NEAR(modulated.Out(0, 1)[i], block.Out(0, 1)[i], 1e-5);
  }
}

TEST(ZSFVolumePanorama, BlocksAllocateNothing) {
  Rig rig;
  Noise(rig);
  // A first block outside the count, so allocations on first use are not counted.
  rig.Run(256);
  ZAllocationCounter counter;
  for (int32_t b = 0; b < 8; ++b) {
    // The panorama target climbs by 0.1 and the widening by 0.2 per block, from -0.5 to 0.9, so
    // the ramping code is what gets measured and not the plain copy.
    Rig::Automate(rig->Panorama, 0.1 * b);
    Rig::Automate(rig->Widening, 0.2 * b - 0.5);
    rig.Run(4096);
  }
  EXPECT_EQ(counter.Count(), 0);
}

} // namespace
