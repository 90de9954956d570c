// The steady Classic members with offset lines: the two-stage (Shuffle) path with its split,
// the members the Classic groups share with Default, Modern crossfades after a reset, Freeze
// turning during its release and Silence over both stages, against numbers worked out by hand.
#include "modules/delay/ZDelayTapKernels.h"

#include "modules/delay/ZDelay.h"
#include "modules/delay/testing/ZDelayTapFixture.h"
#include "modules/delay/testing/ZDelayTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace ZDelayTapFixture;
using State = ZDelay::ZProcessState;
namespace K = ZDelayTapKernels;

O Classic(int32_t offsets, int32_t filter = O::kNoFilter, bool saturation = false, int32_t variant = O::kPlain,
          bool modern = false) {
  return GroupMember(O::kClassic, offsets, filter, saturation, variant, modern);
}

// a = 1000 and Shuffle 0.5 split into 1177 + 823: an impulse returns at b, 2a, 2a + b, 4a
// with weights 1, f, f^2, f^3, the side with an offset line P samples later.
TEST(ZDelayTapSteadyClassic, ShuffleEchoTrain) {
  constexpr int32_t kA = 1000, kB = 1177, kLeft = 7, kRight = 13, kFrames = 4200;
  for (double f : {0.0, 0.5})
    for (int32_t g = 0; g < 3; ++g) {
      SCOPED_TRACE(testing::Message() << "feedback " << f << " offsets " << kOffsetGroups[g][0] << kOffsetGroups[g][1]);
      ZDelayTestRig rig(8000.0, 2);
      State& s = rig->ProcessState;
      ZDelayTestRig::Set(rig->Taps[0].Shuffle, 0.5);
      s.SetTapLength(*rig, ZDelay::kTape, 0, kA);
      ASSERT_TRUE(s.ShuffleActive[0]);
      ASSERT_EQ(s.Lines[0][0].Length, kB);
      ASSERT_EQ(s.ShuffleLines[0][0].Length, 2 * kA - kB);
      const int32_t predelay[2] = {kOffsetGroups[g][0] ? kLeft : 0, kOffsetGroups[g][1] ? kRight : 0};
      for (int32_t side = 0; side < 2; ++side)
        if (predelay[side]) s.OffsetLines[0][side].SetLengthTape(predelay[side]);
      Frames in(2, kFrames), out(2, kFrames);
      in[0][0] = in[1][0] = 1.0f;
      Levels v;
      v.feedback = f;
      RunMember(Classic(g), *rig, v, in, out, kFrames);
      for (int32_t side = 0; side < 2; ++side) {
        std::vector<int32_t> at = {kB, 2 * kA, 2 * kA + kB, 4 * kA};
        std::vector<float> weight = {1.0f, float(f), float(f * f), float(f * f * f)};
        if (f == 0.0) {
          at.resize(1);
          weight.resize(1);
        }
        for (int32_t& n : at) n += predelay[side];
        EXPECT_EQ(Echoes(out[side]), at) << side;
        for (size_t e = 0; e < at.size(); ++e) EXPECT_EQ(out[side][size_t(at[e])], weight[e]) << side << " " << e;
        // The offset line is outside the stages: its length stays, it holds the last input.
        if (predelay[side]) {
          EXPECT_EQ(s.OffsetLines[0][side].Length, predelay[side]);
          EXPECT_EQ(Stored(s.OffsetLines[0][side], predelay[side]), std::vector<float>(size_t(predelay[side]), 0.0f));
        }
      }
    }
}

TEST(ZDelayTapSteadyClassic, SplitOfTheWorkedLengths) {
  struct Case {
    double shuffle;
    int32_t length, main, second;
  };
  const Case cases[] = {
      {0.25, 1000, 1088, 912}, {0.75, 1000, 1261, 739}, {1.0, 2, 3, 1},
      {1.0, 1, 1, 1},          {-1.0, 1, 1, 1},         {0.5, 0, 1, 1},
      {1e300, 1000, 1, 1999},  {-1e300, 1000, INT32_MAX, 1},
  };
  for (const Case& c : cases) {
    int32_t main = 0, second = 0;
    State::ShuffleSplit(c.shuffle, c.length, main, second);
    EXPECT_EQ(main, c.main) << c.shuffle << " " << c.length;
    EXPECT_EQ(second, c.second) << c.shuffle << " " << c.length;
  }
}

// Shuffle amounts out of range, not numbers or too small, and lengths of 0 or 1: every line
// gets a length of at least 1 and a member reads inside its rings (the sanitizer build checks).
TEST(ZDelayTapSteadyClassic, AnyShuffleAndLengthKeepTheReadsInsideTheRings) {
  const double amounts[] = {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(), 9e-6, -9e-6, 2.0, -2.0};
  for (double amount : amounts)
    for (int32_t length : {0, 1, 2, 1000})
      for (int32_t algorithm : {ZDelay::kTape, ZDelay::kModern}) {
        SCOPED_TRACE(testing::Message() << amount << " " << length << " " << algorithm);
        ZDelayTestRig rig(8000.0, 2);
        State& s = rig->ProcessState;
        rig->Taps[0].Shuffle.GetProcessingStorage().Write(amount);
        s.SetTapLength(*rig, algorithm, 0, length);
        // The member below reads both offset lines: they hold a length, as the block
        // processor picks such members only then (an empty line has no ring to stay in).
        for (ZVariableDelayLine& line : s.OffsetLines[0]) line.SetLengthTape(5);
        const bool active = std::fabs(amount) >= 1e-5;
        EXPECT_EQ(s.ShuffleActive[0] != 0, active);
        for (int32_t c = 0; c < 2; ++c) {
          EXPECT_GE(s.Lines[0][c].Length, 1);
          if (active) {
            EXPECT_GE(s.ShuffleLines[0][c].Length, 1);
          }
        }
        Frames in(2, 64), out(2, 64);
        in[0][0] = 1.0f;
        Levels v;
        v.feedback = 0.5;
        RunMember(Classic(2, O::kBandpass, false, O::kPlain, algorithm == ZDelay::kModern), *rig, v, in, out, 64);
        for (int32_t c = 0; c < 2; ++c)
          for (float y : out[c]) ASSERT_TRUE(std::isfinite(y));
      }
}

TEST(ZDelayTapSteadyClassic, SilenceModernWithoutStagesIsTheDefaultMember) {
  std::set<std::string> names;
  for (int32_t i = 0; i < K::kTupleCount; ++i) names.insert(K::Name(i));
  for (int32_t g = 0; g < 3; ++g) {
    const O classic = Classic(g, O::kNoFilter, false, O::kSilence, true);
    O twin = classic;
    twin.mode = O::kDefault;
    EXPECT_EQ(K::Select(classic), K::Select(twin));
    std::string name = K::Name(K::Index(twin));
    EXPECT_STREQ(K::Name(K::Index(classic)), name.c_str());
    name.replace(name.find("Default"), 7, "Classic");
    EXPECT_EQ(names.count(name), 0u) << name;
    for (int32_t filter : {O::kLowpass, O::kHighpass, O::kBandpass}) {
      const O own = Classic(g, filter, false, O::kSilence, true);
      O other = own;
      other.mode = O::kDefault;
      EXPECT_NE(K::Select(own), K::Select(other)) << K::Name(K::Index(own));
      EXPECT_NE(std::string(K::Name(K::Index(own))).find("_Classic_"), std::string::npos);
    }
  }
}

// After a reset at 44.1 kHz a Modern length change crossfades over rint(0.05 x 44100) = 2205
// samples: the old read weighs 1 in the first sample and 1/2205 in the last, then the new
// read alone; a length asked for meanwhile starts in the sample the crossfade ends.
TEST(ZDelayTapSteadyClassic, ModernCrossfadeAfterAResetAt44k) {
  constexpr int32_t kT = 2205;
  {
    ZDelayTestRig rig(44100.0, 1);
    State& s = rig->ProcessState;
    ZVariableDelayLine& line = s.Lines[0][0];
    EXPECT_EQ(line.TransitionLength, kT);
    EXPECT_EQ(s.ShuffleLines[0][0].TransitionLength, kT);
    EXPECT_EQ(s.OffsetLines[0][0].TransitionLength, 1024);
    s.SetTapLength(*rig, ZDelay::kModern, 0, 1500);
    for (int32_t i = 0; i < line.Size; ++i) line.Buffer[i] = float(i);
    const float first = line.Buffer[line.ReadIndex];
    s.SetTapLength(*rig, ZDelay::kModern, 0, 1000);  // inside the ring: no growth
    const int32_t fresh = line.FadeIndex;
    ASSERT_EQ(line.Counter, kT);
    s.SetTapLength(*rig, ZDelay::kModern, 0, 1300);  // waits for the crossfade's end ...
    s.SetTapLength(*rig, ZDelay::kModern, 0, 1200);  // ... and only the last request counts
    EXPECT_EQ(line.Length, 1000);
    EXPECT_EQ(line.TargetLength, 1200);
    // Classic, feedback 0: the line takes the input, here n + 8192, and the echo is heard at
    // gain 1 as it is read.
    Frames in(1, kT + 1), out(1, kT + 1);
    for (int32_t n = 0; n <= kT; ++n) in[0][size_t(n)] = float(n + 8192);
    Levels v;
    v.gain = 1.0;
    const O modern = Options(O::kClassic, O::kNoFilter, false, O::kPlain, true);
    RunMember(modern, *rig, v, in, out, kT - 1, 256);
    EXPECT_EQ(out[0][0], first);  // weight 1 on the old read
    EXPECT_EQ(line.Counter, 1);
    const int32_t mask = line.Size - 1;
    Frames one(1, 1), oneOut(1, 1);
    one[0][0] = in[0][kT - 1];
    RunMember(modern, *rig, v, one, oneOut, 1);
    const float w = float(1.0 / double(kT));
    const float oldValue = in[0][kT - 1 - 1500], newValue = in[0][kT - 1 - 1000];
    EXPECT_EQ(oneOut[0][0], (oldValue - newValue) * w + newValue);  // weight 1/T on the old read
    // The crossfade ended with that sample's write; the pending 1200 started in it.
    EXPECT_EQ(line.Length, 1200);
    EXPECT_EQ(line.Counter, kT);
    EXPECT_EQ(line.ReadIndex, (fresh + kT) & mask);
    one[0][0] = in[0][kT];
    oneOut[0][0] = 0.0f;
    RunMember(modern, *rig, v, one, oneOut, 1);
    EXPECT_EQ(oneOut[0][0], in[0][kT - 1000]);  // the new distance alone, now fading towards 1200
  }
  {  // Both stages of a shuffled tap run their own crossfades in step.
    ZDelayTestRig rig(44100.0, 2);
    State& s = rig->ProcessState;
    ZDelayTestRig::Set(rig->Taps[0].Shuffle, 0.5);
    s.SetTapLength(*rig, ZDelay::kModern, 0, 1000);
    s.SetTapLength(*rig, ZDelay::kModern, 0, 1500);
    s.OffsetLines[0][0].SetLengthTape(5);
    Frames in(2, 100), out(2, 100);
    Levels v;
    RunMember(Classic(1, O::kNoFilter, false, O::kPlain, true), *rig, v, in, out, 100);
    for (int32_t c = 0; c < 2; ++c) {
      EXPECT_EQ(s.Lines[0][c].Counter, kT - 100);
      EXPECT_EQ(s.ShuffleLines[0][c].Counter, kT - 100);
    }
  }
}

// Freeze switched on again while its release stands at 0.5 (steady Classic) or 0.4 (smoothed
// PingPong): the next block rises from there by float(100 / 48000) per sample, without a jump.
TEST(ZDelayTapSteadyClassic, FreezeTurnsDuringItsRelease) {
  struct Case {
    int32_t mode;
    bool moving;  // the gain moves: the smoothed members run
    float level;
    const char* member;
    float entering;  // what the right line takes at level 0 (input 1, empty lines)
  };
  const Case cases[] = {
      {ZDelay::kClassic, false, 0.5f, "ZDelay::ProcessTap_Steady_Classic_A1B0_NoFilter_NoSaturation_Freeze", 1.0f},
      // PingPong, pan 0: the right line takes 1 x 2 x the gain's square at the block start, 0.25.
      {ZDelay::kPingPong, true, 0.4f, "ZDelay::ProcessTap_Smoothed_PingPong_A1B0_NoFilter_NoSaturation_Freeze", 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    ZDelayTestRig rig(48000.0, 2);
    ZDelay& d = *rig;
    State& s = d.ProcessState;
    d.Taps[0].Mode.Value().Set(c.mode);
    ZDelayTestRig::Set(d.Taps[0].Delay, 0.1);
    ZDelayTestRig::Set(d.Taps[0].LeftOffset, 0.001);
    ZDelayTestRig::Set(d.Taps[0].Gain, c.moving ? 0.5 : 0.7071067811865476);
    d.Taps[0].Gain.SetPrevious(c.moving ? 0.5 : 0.7071067811865476);
    d.Taps[0].Freeze.SetOn(true);
    d.ParametersChanged();
    Frames in(2, 64), out(2, 64);
    d.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), 64);  // engaged
    s.FreezeFade[0] = c.level;  // as a release would have left it
    s.FreezeFadeStep[0] = -0.0020833334f;
    if (c.moving) {
      ZDelayTestRig::Set(d.Taps[0].Gain, 0.8);
      d.Taps[0].Gain.SetPrevious(0.5);
    }
    for (int32_t ch = 0; ch < 2; ++ch) std::fill(in[ch].begin(), in[ch].end(), 1.0f);
    d.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), 64);
    EXPECT_STREQ(K::Name(d.GetLastTapKernel(0)), c.member);
    EXPECT_EQ(s.FreezeFadeStep[0], 0.0020833334f);
    // The right line (no offset) took the entering value plus an empty echo, weighted by
    // 1 - level from the level reached on.
    const std::vector<float> stored = Stored(s.Lines[0][1], 64);
    EXPECT_EQ(stored[0], float(double(c.entering) * double(1.0f - c.level)));
    float level = c.level;
    for (int32_t n = 0; n < 64; ++n) {
      if (!c.moving) {
        ASSERT_EQ(stored[size_t(n)], 1.0f - level) << n;
      }
      level = std::min(level + 0.0020833334f, 1.0f);
    }
    EXPECT_EQ(s.FreezeFade[0], level);
    for (int32_t block = 0; block < 8; ++block) d.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), 64);
    EXPECT_EQ(s.FreezeFade[0], 1.0f);
  }
}

// Silence switched on in a shuffled tap: the block processor fades only the first-stage
// lines; the second stage's content still sounds once, while the kernel writes zeros into
// both stages and the sections follow the would-be signal.
TEST(ZDelayTapSteadyClassic, SilenceOverBothStages) {
  ZDelayTestRig rig(48000.0, 2);
  ZDelay& d = *rig;
  State& s = d.ProcessState;
  ZDelayTestRig::Set(d.Taps[0].Delay, 0.01);
  ZDelayTestRig::Set(d.Taps[0].Shuffle, 0.5);
  ZDelayTestRig::Set(d.Taps[0].Feedback, 0.7);
  d.Taps[0].Feedback.SetPrevious(0.7);
  ZDelayTestRig::Set(d.MinFrequency, 100.0);
  ZDelayTestRig::Set(d.MaxFrequency, 5000.0);
  d.FilterMode.Value().Set(ZDelay::kFeedbackFilter);
  d.ParametersChanged();
  Frames in(2, 64), out(2, 64);
  std::fill(in[0].begin(), in[0].end(), 0.5f);
  std::fill(in[1].begin(), in[1].end(), -0.5f);
  for (int32_t block = 0; block < 40; ++block) d.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), 64);
  auto nonZero = [](const ZVariableDelayLine& line) {
    int32_t n = 0;
    for (int32_t i = 0; i < line.Size; ++i) n += line.Buffer[i] != 0.0f;
    return n;
  };
  const int32_t size = s.ShuffleLines[0][0].Size;
  ASSERT_EQ(nonZero(s.ShuffleLines[0][0]), size);
  const ZDelayFilterState high = s.ShuffleHighPassStates[0][0];
  d.Taps[0].Silence.SetOn(true);
  d.ParametersChanged();
  d.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), 64);
  EXPECT_STREQ(K::Name(d.GetLastTapKernel(0)), "ZDelay::ProcessTap_Steady_Classic_A0B0_Bandpass_NoSaturation_Silence");
  for (int32_t c = 0; c < 2; ++c) {
    // The first stage: cleared but for the 64 faded slots the block read.
    EXPECT_LE(nonZero(s.Lines[0][c]), 64) << c;
    EXPECT_EQ(Stored(s.Lines[0][c], 64), std::vector<float>(64, 0.0f)) << c;
    // The second stage: neither faded nor cleared, only the block's zeros written.
    EXPECT_EQ(Stored(s.ShuffleLines[0][c], 64), std::vector<float>(64, 0.0f)) << c;
    EXPECT_EQ(nonZero(s.ShuffleLines[0][c]), size - 64) << c;
  }
  EXPECT_NE(s.ShuffleHighPassStates[0][0].x1, high.x1);  // the sections went on
  EXPECT_NE(out[0][63], 0.0f);  // the second stage's echoes still sound
}

} // namespace
