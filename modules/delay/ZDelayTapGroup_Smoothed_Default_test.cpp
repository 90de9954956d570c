// The smoothed Default members: the level ramps advanced sample by sample and the matrix
// formed from each frame's panorama and gain, the per-channel restarts, the block
// processor's shared saturation ramp, and the impulse trains of the Default write.
#include "modules/delay/ZDelayTapKernels.h"

#include "modules/delay/ZDelay.h"
#include "modules/delay/testing/ZDelayTapFixture.h"
#include "modules/delay/testing/ZDelayTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace ZDelayTapFixture;
using State = ZDelay::ZProcessState;
namespace K = ZDelayTapKernels;

// Lines of `length` whose every echo is 1.
void EchoOne(State& s, int32_t channels, int32_t length) {
  for (int32_t c = 0; c < channels; ++c)
    for (ZVariableDelayLine* line : {&s.Lines[0][c], &s.ShuffleLines[0][c]}) {
      line->SetLengthTape(length);
      std::fill(line->Buffer, line->Buffer + line->Size, 1.0f);
    }
}

// Stereo, pan crossing 0, gain, feedback and saturation moving: frame k's matrix is formed
// from the panorama and gain of frame k, each ramp advanced by one addition per frame.
TEST(ZDelayTapSmoothedDefault, EveryFrameFormsItsMatrixFromItsOwnRamps) {
  constexpr int32_t kCount = 64;
  const double pan0 = -0.3, panStep = 0.01, gain0 = 0.3, gainStep = 0.001, fb0 = 0.2, fbStep = -0.0007;
  const double sat0 = 0.1, satStep = 0.005;
  for (int32_t member = 0; member < 8; ++member) {  // Default and Classic, each offset pair
    const int32_t mode = member < 4 ? O::kDefault : O::kClassic, offsets = member % 4;
    const O o = Options(mode, O::kNoFilter, true, O::kPlain, false, offsets & 2, offsets & 1, true);
    SCOPED_TRACE(K::Name(K::Index(o)));
    ZDelayTestRig rig(8000.0, 2);
    State& s = rig->ProcessState;
    EchoOne(s, 2, 200);
    for (ZVariableDelayLine& line : s.OffsetLines[0]) line.SetLengthTape(3);
    SaturatorCalls::Install(s.Saturator);
    Frames in(2, kCount), out(2, kCount);
    K::Select(o)(*rig, s, pan0, panStep, gain0, gainStep, sat0, satStep, fb0, fbStep, 0, in.pointers.data(),
                 out.pointers.data(), out.pointers.data(), 0, kCount);
    const std::vector<float> left = Stored(s.Lines[0][0], kCount);
    const std::vector<SaturatorCalls::Call>& calls = SaturatorCalls::Log();
    ASSERT_EQ(calls.size(), size_t(2 * kCount));
    double p = pan0, g = gain0, f = fb0, a = sat0;
    int32_t firstPositive = -1;
    for (int32_t k = 0; k < kCount; ++k) {
      const double twice = 2.0 * g;
      // Both echoes are 1: each output takes the sum of its two matrix weights.
      if (p >= 0.0 && firstPositive < 0) firstPositive = k;
      const PanWeights w(p, twice);
      ASSERT_EQ(out[0][size_t(k)], w.rl + w.ll) << k;
      ASSERT_EQ(out[1][size_t(k)], w.rr + w.lr) << k;
      // The line takes (0 + 1) x feedback (Default) or 0 + 1 x feedback (Classic) of the
      // frame, saturated (the stand-in passes it).
      ASSERT_EQ(left[size_t(k)], float(f)) << k;
      ASSERT_EQ(calls[size_t(2 * k)].amount, float(a)) << k;
      ASSERT_EQ(calls[size_t(2 * k + 1)].amount, float(a)) << k;
      p += panStep;
      g += gainStep;
      f += fbStep;
      a += satStep;
    }
    EXPECT_GT(firstPositive, 28);
    EXPECT_LT(firstPositive, 32);
  }
}

// Per channel, every ramp and the freeze level start again from their entry values; the
// level stored is that one curve's end.
TEST(ZDelayTapSmoothedDefault, PerChannelRampsRestartForEveryChannel) {
  constexpr int32_t kStart = 2, kCount = 40;
  // PingPong runs Classic's per-channel loop; Classic and Default form the same value here.
  for (int32_t mode : {O::kDefault, O::kClassic, O::kPingPong}) {
    SCOPED_TRACE(mode);
    ZDelayTestRig rig(8000.0, 3);
    State& s = rig->ProcessState;
    EchoOne(s, 3, 100);
    s.FreezeFade[0] = 0.2f;
    s.FreezeFadeStep[0] = 0.01f;
    SaturatorCalls::Install(s.Saturator);
    Frames in(3, kStart + kCount), out(3, kStart + kCount);
    const O o = Options(mode, O::kNoFilter, true, O::kFreeze, false, false, true, true);
    K::Select(o)(*rig, s, 0.0, 0.0, 0.3, 0.001, 0.1, 0.004, 0.2, -0.0007, 0, in.pointers.data(), out.pointers.data(),
                 out.pointers.data(), kStart, kCount);
    const std::vector<SaturatorCalls::Call>& calls = SaturatorCalls::Log();
    ASSERT_EQ(calls.size(), size_t(3 * kCount));
    for (int32_t c = 0; c < 3; ++c) {
      const std::vector<float> stored = Stored(s.Lines[0][c], kCount);
      double g = 0.3, f = 0.2, a = 0.1;
      float level = 0.2f;
      for (int32_t k = 0; k < kCount; ++k) {
        EXPECT_EQ(out[c][size_t(kStart + k)], float(g)) << c << " " << k;  // echo 1 x gain
        EXPECT_EQ(calls[size_t(c * kCount + k)].amount, float(a)) << c << " " << k;
        // Saturated (passed) x = 1 x feedback, then the freeze mix with the echo 1.
        EXPECT_EQ(stored[size_t(k)], float(double(float(f)) * double(1.0f - level) + double(1.0f * level)))
            << c << " " << k;
        g += 0.001;
        f += -0.0007;
        a += 0.004;
        level = std::max(std::min(level + 0.01f, 1.0f), 0.0f);
      }
      if (c == 2) {
        EXPECT_EQ(s.FreezeFade[0], level);
      }
    }
  }
}

// Both taps of a block get the same saturation ramp, which starts at the value last applied.
TEST(ZDelayTapSmoothedDefault, BothTapsShareTheBlocksSaturationRamp) {
  constexpr int32_t kCount = 48;
  ZDelayTestRig rig(48000.0, 2);
  ZDelay& d = *rig;
  d.Taps[1].Panel.SetOn(true);
  for (ZDelay::ZTap& tap : d.Taps) {
    tap.Mode.Value().Set(ZDelay::kDefault);
    ZDelayTestRig::Set(tap.Gain, 0.8);  // moving: the smoothed members run
    tap.Gain.SetPrevious(0.5);
  }
  ZDelayTestRig::Set(d.Saturation, 0.5);
  d.Saturation.SetPrevious(0.25);
  d.ParametersChanged();
  SaturatorCalls::Install(d.ProcessState.Saturator);
  Frames in(2, kCount), out(2, kCount);
  d.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), kCount);
  EXPECT_STREQ(K::Name(d.GetLastTapKernel(0)), "ZDelay::ProcessTap_Smoothed_Default_A0B0_NoFilter_Saturation");
  EXPECT_STREQ(K::Name(d.GetLastTapKernel(1)), "ZDelay::ProcessTap_Smoothed_Default_A0B0_NoFilter_Saturation");
  const std::vector<SaturatorCalls::Call>& calls = SaturatorCalls::Log();
  ASSERT_EQ(calls.size(), size_t(4 * kCount));
  double a = 0.25;
  const double step = (0.5 - 0.25) / double(kCount);
  for (int32_t k = 0; k < kCount; ++k) {
    for (int32_t tap = 0; tap < 2; ++tap)
      for (int32_t c = 0; c < 2; ++c)
        EXPECT_EQ(calls[size_t(tap * 2 * kCount + 2 * k + c)].amount, float(a)) << tap << " " << k;
    a += step;
  }
}

// Feedback 0.5: an impulse is heard a line length later at half the output factor and halves
// with every pass; with Shuffle on one channel (main b, shuffle 2L - b) after b, 2L, 2L + b
// and 4L at f, f^2, f^3 and f^4.
TEST(ZDelayTapSmoothedDefault, DefaultWriteImpulseTrains) {
  constexpr int32_t kL = 100, kFrames = 450;
  for (bool smoothed : {false, true})
    for (bool shuffle : {false, true}) {
      SCOPED_TRACE(testing::Message() << "smoothed " << smoothed << " shuffle " << shuffle);
      ZDelayTestRig rig(8000.0, 1);
      State& s = rig->ProcessState;
      ZDelayTestRig::Set(rig->Taps[0].Shuffle, shuffle ? 0.5 : 0.0);
      s.SetTapLength(*rig, ZDelay::kTape, 0, kL);
      const int32_t b = s.Lines[0][0].Length;
      if (shuffle) {
        ASSERT_EQ(b, 118);
        ASSERT_EQ(s.ShuffleLines[0][0].Length, 2 * kL - b);
      }
      Frames in(1, kFrames), out(1, kFrames);
      in[0][0] = 1.0f;
      Levels v;
      v.gain = 1.0;
      v.feedback = 0.5;
      RunMember(Options(O::kDefault, O::kNoFilter, false, O::kPlain, false, false, true, smoothed), *rig, v, in, out,
                kFrames);
      const std::vector<int32_t> at =
          shuffle ? std::vector<int32_t>{b, 2 * kL, 2 * kL + b, 4 * kL} : std::vector<int32_t>{kL, 2 * kL, 3 * kL, 4 * kL};
      EXPECT_EQ(Echoes(out[0]), at);
      float w = 0.5f;
      for (int32_t n : at) {
        EXPECT_EQ(out[0][size_t(n)], w) << n;
        w *= 0.5f;
      }
    }
}

// The right offset line runs every frame under Silence and Modern, and a release reaches
// exactly 0.0.
TEST(ZDelayTapSmoothedDefault, OffsetLineRunsUnderEverySwitchAndReleaseEndsAtZero) {
  constexpr int32_t kCount = 50, kP = 9;
  for (int32_t variant : {O::kPlain, O::kSilence, O::kFreeze})
    for (bool modern : {false, true})
      for (int32_t filter : {O::kNoFilter, O::kBandpass}) {
        const O o = Options(O::kDefault, filter, false, variant, modern, false, true, true);
        SCOPED_TRACE(K::Name(K::Index(o)));
        ZDelayTestRig rig(48000.0, 2);
        State& s = rig->ProcessState;
        for (int32_t c = 0; c < 2; ++c) {
          if (modern) s.Lines[0][c].SetLengthModern(70);
          else s.Lines[0][c].SetLengthTape(70);
        }
        s.OffsetLines[0][1].SetLengthTape(kP);
        const int32_t read = s.OffsetLines[0][1].ReadIndex, mask = s.OffsetLines[0][1].Size - 1;
        s.FreezeFade[0] = 0.05f;
        s.FreezeFadeStep[0] = -float(100.0 / 48000.0);
        Frames in(2, kCount), out(2, kCount);
        for (int32_t n = 0; n < kCount; ++n) in[1][size_t(n)] = float(n + 1);
        K::Select(o)(*rig, s, 0.2, -0.01, 0.4, 0.002, 0.0, 0.0, 0.5, 0.001, 0, in.pointers.data(), out.pointers.data(),
                     out.pointers.data(), 0, kCount);
        EXPECT_EQ(Stored(s.OffsetLines[0][1], kP), std::vector<float>(in[1].end() - kP, in[1].end()));
        EXPECT_EQ(s.OffsetLines[0][1].ReadIndex, (read + kCount) & mask);
        EXPECT_EQ(s.FreezeFade[0], variant == O::kFreeze ? 0.0f : 0.05f);
      }
}

TEST(ZDelayTapSmoothedDefault, DerivedNamesResolveFromTheirTuples) {
  struct Case {
    O options;
    const char* name;
  };
  const Case cases[] = {
      {Options(O::kDefault, O::kBandpass, true, O::kFreeze, true, false, true, true),
       "ZDelay::ProcessTap_Smoothed_Default_A0B1_Bandpass_Saturation_Freeze_Modern"},
      {Options(O::kDefault, O::kNoFilter, false, O::kSilence, false, false, true, true),
       "ZDelay::ProcessTap_Smoothed_Default_A0B1_NoFilter_NoSaturation_Silence"},
      {Options(O::kDefault, O::kHighpass, true, O::kPlain, true, false, false, true),
       "ZDelay::ProcessTap_Smoothed_Default_A0B0_Highpass_Saturation_Modern"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(K::Name(K::Index(c.options)), c.name);
    EXPECT_NE(K::Select(c.options), nullptr) << c.name;
  }
}

} // namespace
