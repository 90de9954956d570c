/*
 * Checks the crossfade law on its own, then ZRatio, then the multiband module built from it. The
 * law tests compare the per-ratio form and both curve forms with a double-precision table written
 * out here. Most module tests feed constant signals, so an expected sample is main x main gain +
 * side-chain x side gain. Rig::Set gives a value that is already steady in the next block, while
 * Rig::Automate makes the next block ramp towards it; the ramp and allocation tests depend on that
 * difference.
 */
#include "modules/utility/ZRatio.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/utility/ZRatioMB.h"
#include "modules/modulation/testing/ZModuleTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using Rig = ZModuleTestRig<ZRatio>;

// Main input 1.0 and side-chain 0.25 on both channels: the output is g_main + 0.25 g_side.
void Constant(Rig& rig) {
  for (int32_t c = 0; c < 2; ++c) {
    rig.Fill(0, c, 1.0f);
    rig.Fill(1, c, 0.25f);
  }
}

TEST(ZRatioLaw, EndsPassOneSignalInEveryMode) {
  ZRatioLaw law;
  for (int32_t mode = 0; mode < ZRatioLaw::kModes; ++mode) {
    law.Mode = mode;
    // Starting at -1, which no law yields, shows that GetGains really wrote both results.
    float side = -1.0f, main = -1.0f;
    law.GetGains(0.0, side, main);
    EXPECT_EQ(side, 0.0f) << ZRatioLaw::kModeNames[mode];
    EXPECT_EQ(main, 1.0f) << ZRatioLaw::kModeNames[mode];
    law.GetGains(1.0, side, main);
    EXPECT_EQ(side, 1.0f) << ZRatioLaw::kModeNames[mode];
    EXPECT_NEAR(main, 0.0f, 1e-16) << ZRatioLaw::kModeNames[mode];  // cos(pi / 2) in double
    // The curve forms reach the same ends exactly.
    float sides[2], mains[2];
    // Start 0, step 1 and count 2 give exactly the ratios 0 and 1.
    law.RampCurves(0.0, 1.0, 2, sides, mains);
    EXPECT_EQ(sides[0], 0.0f);
    EXPECT_EQ(mains[0], 1.0f);
    EXPECT_EQ(sides[1], 1.0f);
    EXPECT_EQ(mains[1], 0.0f);
  }
}

TEST(ZRatioLaw, TheCurvesFollowTheTable) {
  const double pi = 3.141592653589793;
  // The reference in double precision; the default branch stands for mode 7, so a ninth mode would
  // need its own case here.
  auto expected = [pi](int32_t mode, double r, double& s, double& m) {
    switch (mode) {
      case 0: s = r * r, m = (1 - r) * (1 - r); break;
      case 1: s = r, m = 1 - r; break;
      case 2: s = std::sin(r * pi / 2), m = std::cos(r * pi / 2); break;
      case 3: s = std::min(2 * r, 1.0), m = std::min(2 - 2 * r, 1.0); break;
      case 4: s = std::sin(std::min(pi * r, pi / 2)), m = std::sin(std::min(pi - pi * r, pi / 2)); break;
      case 5:
        s = 0.5 + 0.5 * std::sin(std::min(2 * pi * r - pi / 2, pi / 2));
        m = 0.5 + 0.5 * std::sin(std::min(1.5 * pi - 2 * pi * r, pi / 2));
        break;
      case 6: s = std::sin(std::min(2 * pi * r, pi / 2)), m = std::sin(std::min(2 * pi - 2 * pi * r, pi / 2)); break;
      default:
        s = 0.5 + 0.5 * std::sin(std::min(4 * pi * r - pi / 2, pi / 2));
        m = 0.5 + 0.5 * std::sin(std::min(3.5 * pi - 4 * pi * r, pi / 2));
        break;
    }
  };
  ZRatioLaw law;
  constexpr int32_t n = 200;
  float ratios[n], sides[n], mains[n], rampSides[n], rampMains[n];
  // Dividing by n - 1 = 199 makes the last ratio exactly 1, so both ends of the range are covered.
  for (int32_t k = 0; k < n; ++k) ratios[k] = float(k) / float(n - 1);
  for (int32_t mode = 0; mode < ZRatioLaw::kModes; ++mode) {
    law.Mode = mode;
    law.MapCurves(ratios, n, sides, mains);
    // The ramp steps in double while ratios[] is rounded to float. Near 1 that rounding is at most
    // 3e-8, and with the steepest slope of the table, 2 pi in mode 7, it moves a gain by about
    // 2e-7, well inside the 2e-6 allowed below.
    law.RampCurves(0.0, 1.0 / double(n - 1), n, rampSides, rampMains);
    for (int32_t k = 0; k < n; ++k) {
      double s = 0.0, m = 0.0;
      expected(mode, double(ratios[k]), s, m);
      float gs = 0.0f, gm = 0.0f;
      law.GetGains(double(ratios[k]), gs, gm);
      SCOPED_TRACE(testing::Message() << ZRatioLaw::kModeNames[mode] << " r " << ratios[k]);
      EXPECT_NEAR(gs, s, 1e-7);
      EXPECT_NEAR(gm, m, 1e-7);
      // Single-precision arguments: within a few float roundings of the table.
      EXPECT_NEAR(sides[k], s, 2e-6);
      EXPECT_NEAR(mains[k], m, 2e-6);
      EXPECT_NEAR(rampSides[k], s, 2e-6);
      EXPECT_NEAR(rampMains[k], m, 2e-6);
    }
  }
}

TEST(ZRatioLaw, CutModesHoldBothAtFullGainAcrossTheMiddle) {
  ZRatioLaw law;
  for (int32_t mode : {6, 7}) {
    law.Mode = mode;
    // Both ends lie on the edge of the flat part. At r = 0.25 mode 6 has the side argument 2 pi x
    // 0.25 = pi/2, and at 0.75 the main argument 2 pi - 1.5 pi = pi/2. The accumulated error of
    // the 0.05 steps hardly shows, because the sine is flat there.
    for (double r = 0.25; r <= 0.75; r += 0.05) {
      float side = 0.0f, main = 0.0f;
      law.GetGains(r, side, main);
      EXPECT_FLOAT_EQ(side, 1.0f) << mode << " " << r;
      EXPECT_FLOAT_EQ(main, 1.0f) << mode << " " << r;
    }
  }
  law.Mode = 3;
  float side = 0.0f, main = 0.0f;
  // The side gain is 2 x 0.4 = 0.8 here, while the main gain is already held at 1.
  law.GetGains(0.4, side, main);
  EXPECT_LT(side, 1.0f);  // "Transition" is at full gain for both only at 0.5
}

TEST(ZRatio, DefaultsWeightBothSignalsByConstantPower) {
  Rig rig(2, 1);
  Constant(rig);
  rig.Run(64);
  // sin(pi/4) = cos(pi/4), the gain of both signals at ratio 0.5 in mode 2; the expected sum is
  // 1.25 x 0.7071068 = 0.8838835.
  const double g = 0.7071068;
  EXPECT_NEAR(rig.Out(0, 0)[10], g + 0.25 * g, 1e-6);
  EXPECT_NEAR(rig.Out(0, 1)[63], g + 0.25 * g, 1e-6);
}

TEST(ZRatio, RatioEndsPassOneSignalInEveryMode) {
  for (int32_t mode = 0; mode < ZRatioLaw::kModes; ++mode) {
    for (double r : {0.0, 1.0}) {
      // A new rig for each pair, so no ramp from the previous ratio reaches the samples checked.
      Rig rig(2, 1);
      rig->Mode.Value().Set(mode);
      Rig::Set(rig->Ratio, r);
      Constant(rig);
      rig.Run(32);
      // Exact equality holds even where the main gain is cos(pi/2), about 6e-17, since adding that
      // to 0.25 is lost in float rounding.
      EXPECT_EQ(rig.Out(0, 0)[7], r == 0.0 ? 1.0f : 0.25f) << mode;
    }
  }
}

TEST(ZRatio, ARatioChangeRampsLinearlyOverTheBlock) {
  Rig rig(2, 1);
  rig->Mode.Value().Set(1);  // "Linear": g_side = r
  Rig::Set(rig->Ratio, 0.0);
  for (int32_t c = 0; c < 2; ++c) {
    // With a silent main input and a side-chain of 1 the output is the side gain itself.
    rig.Fill(0, c, 0.0f);
    rig.Fill(1, c, 1.0f);
  }
  Rig::Automate(rig->Ratio, 1.0);
  constexpr int32_t n = 3000;  // more than one piece of the ramp
  rig.Run(n);
  // Sample k has the ratio k / n, so the last one is 2999 / 3000 and the target 1 is first reached
  // in the next block. Samples 1023 and 1024 would show a jump if the ramp started again between
  // them.
  for (int32_t k : {0, 1, 1023, 1024, 2047, 2999}) EXPECT_NEAR(rig.Out(0, 0)[k], double(k) / n, 1e-6) << k;
  rig.Run(n);
  EXPECT_EQ(rig.Out(0, 0)[0], 1.0f);
}

TEST(ZRatio, GainVolumeAndPanoramaShapeTheMainInputOnly) {
  Rig rig(2, 1);
  Rig::Set(rig->Ratio, 0.0);
  Rig::Set(rig->Gain, -24.0);
  Constant(rig);
  rig.Run(16);
  // 10^(-24 / 20) = 0.0630957; at ratio 0 the main gain is 1 and the side-chain adds nothing.
  EXPECT_NEAR(rig.Out(0, 0)[3], 0.0630957, 1e-6);
  Rig::Set(rig->Gain, 0.0);
  Rig::Set(rig->Volume, 0.5);
  rig.Run(16);
  // The volume acts as its square: 0.5 gives 0.25, which is -12.04 dB and reads as -12.0 dB in the
  // text below.
  EXPECT_NEAR(rig.Out(0, 0)[3], 0.25, 1e-7);
  EXPECT_EQ(rig->Volume.GetText(), ZString("-12.0 dB"));
}

TEST(ZRatio, WithoutASeparateSideChainTheStageAloneIsTheOutput) {
  // The side-chain entries are the main buffers: the law does not run.
  Rig rig(2, 1);
  Rig::Set(rig->Volume, 0.5);
  Rig::Set(rig->Ratio, 1.0);
  const int32_t stride = rig->GetChannelStride();
  rig.Fill(0, 0, 1.0f);
  rig.Fill(0, 1, 1.0f);
  // Bus 1 starts at index stride, so these two entries make the side-chain point at the main
  // buffers.
  rig.ins[size_t(stride)] = rig.ins[0];
  rig.ins[size_t(stride + 1)] = rig.ins[1];
  rig.Run(16);
  // Volume 0.5 squared. Had the law run at ratio 1, the untouched side-chain would have given 1.0
  // instead.
  EXPECT_FLOAT_EQ(rig.Out(0, 0)[4], 0.25f);
  // One input bus only: the same.
  Rig single(1, 1);
  // At ratio 1 the law would silence the main signal, so getting 0.5 back shows that it was
  // skipped.
  Rig::Set(single->Ratio, 1.0);
  single.Fill(0, 0, 0.5f);
  single.Run(16);
  EXPECT_FLOAT_EQ(single.Out(0, 0)[4], 0.5f);
}

TEST(ZRatio, TheModulatedPathMixesTheSameWayWhenSteady) {
  Rig rig(2, 1, 2, 48000.0, ZAudioPlugin::kModulationFlag);
  ASSERT_NE(rig->Ratio.GetModulation(), nullptr);
  // The mode is a choice between curves and is offered no modulation, unlike the ratio.
  EXPECT_EQ(rig->Mode.GetModulation(), nullptr);
  Constant(rig);
  EXPECT_EQ(rig.RunModulated(64), 0);
  // The same 0.8838835 as the block path gives for these inputs.
  EXPECT_NEAR(rig.Out(0, 0)[10], 1.25 * 0.7071068, 1e-6);
}

TEST(ZRatio, BlocksAboveOnePieceAllocateNothing) {
  Rig rig(2, 1);
  Constant(rig);
  // One block before counting starts, so first-use allocations are not held against the later
  // blocks.
  rig.Run(64);
  ZAllocationCounter counter;
  for (int32_t b = 0; b < 6; ++b) {
    // The targets run 0, 0.5, 1, 0, 0.5, 1, so each block after the first is sure to ramp.
    Rig::Automate(rig->Ratio, (b % 3) / 2.0);
    rig.Run(4096);
  }
  EXPECT_EQ(counter.Count(), 0);
}

TEST(ZRatioMB, HasSixRatioBandCoresOfItsOwnId) {
  ZRatioMB mb;
  ASSERT_EQ(mb.GetBandPluginCount(), 6);
  EXPECT_EQ(mb.Cores().Count(), 6);
  EXPECT_EQ(mb.GetNameField(0), ZString("ZRatioMB"));
  EXPECT_EQ(mb.GetInputCount(), 2);
  for (int32_t i = 0; i < 6; ++i) {
    auto* core = dynamic_cast<ZRatio*>(mb.GetBandPlugin(i));
    ASSERT_NE(core, nullptr);
    // The cores carry the id of the multiband module, not that of a single ZRatio.
    EXPECT_EQ(core->GetCreationId(), ZString("ZRatioMB"));
    EXPECT_EQ(core->GetParent(), &mb);
    EXPECT_TRUE(core->GetPluginFlags() & ZAudioPlugin::kHostedModuleFlag);
    EXPECT_TRUE(mb.IsBandCore(*core));
  }
}

TEST(ZRatioMB, OneBandMixesTheSideChainAndWithoutOneTheCoresReadNone) {
  ZModuleTestRig<ZRatioMB> rig(2, 1);
  // With one band a single core carries the whole signal, so the output can be compared with plain
  // numbers.
  rig->SetBandCount(1);
  rig->Setup();
  auto& core = static_cast<ZRatio&>(*rig->GetBandPlugin(0));
  ZModuleTestRig<ZRatio>::Set(core.Ratio, 1.0);
  for (int32_t c = 0; c < 2; ++c) {
    rig.Fill(0, c, 1.0f);
    rig.Fill(1, c, 0.25f);
  }
  rig.Run(256);
  ZAllocationCounter counter;
  rig.Run(256);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_NEAR(rig.Out(0, 0)[200], 0.25, 1e-6);
  // One input bus: the band inputs hold one bus, and the cores pass their main input.
  rig.Layout(1, 1, 2);
  // Leaves only the two main pointers in the vector, so a core that still read a side-chain would
  // reach past its end.
  rig.ins.resize(2);
  rig.ins.shrink_to_fit();
  rig.Fill(0, 0, 1.0f);
  rig.Run(256);
  // The core's ratio is still 1; a running law would have silenced the main signal.
  EXPECT_NEAR(rig.Out(0, 0)[200], 1.0, 1e-6);
}

} // namespace
