// The steady Default members with offset lines: timing through the offset and main lines,
// the panorama column, Silence and Freeze, the feedback sections and the saturator, checked
// against numbers worked out by hand (not against the kernels' reference model).
#include "modules/delay/ZDelayTapKernels.h"

#include "modules/delay/ZDelay.h"
#include "modules/delay/testing/ZDelayTapFixture.h"
#include "modules/delay/testing/ZDelayTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace ZDelayTapFixture;
using State = ZDelay::ZProcessState;
namespace K = ZDelayTapKernels;

// Picks a steady Default member by its row in kOffsetGroups. Row 0 is the right offset line alone
// (A0B1), row 1 the left alone (A1B0) and row 2 both (A1B1), so the loops below that run over 0 to
// 2 cover each combination with at least one offset line.
O Default(int32_t offsets, int32_t filter = O::kNoFilter, bool saturation = false, int32_t variant = O::kPlain,
          bool modern = false) {
  return GroupMember(O::kDefault, offsets, filter, saturation, variant, modern);
}

// A delay at `rate` with tap 0 in Default mode, its lengths set through the parameters.
struct DefaultRig {
  // The mode has to be set before ParametersChanged, which carries it into the process state.
  // Tests that alter more parameters afterwards call ParametersChanged again.
  explicit DefaultRig(double rate = 48000.0, int32_t channels = 2) : rig(rate, channels) {
    rig->Taps[0].Mode.Value().Set(ZDelay::kDefault);
    rig->ParametersChanged();
  }
  ZDelay& operator*() { return *rig; }
  ZDelay* operator->() { return rig.delay.get(); }
  // Reads back which kernel the tap ran last, so it tells something about a parameter change only
  // once a block has been processed after that change.
  std::string Member(int32_t tap = 0) const { return K::Name(rig.delay->GetLastTapKernel(tap)); }
  ZDelayTestRig rig;
};

// Feeds one impulse into one side and lists the frames where it is heard. With the left offset on,
// a left impulse sounds at 7 + 30 = 37, then 67, 97 and so on up to 277. With the right offset on,
// a right impulse sounds at 11 + 50 = 61, 111, 161, 211 and 261.
TEST(ZDelayTapSteadyDefault, ImpulsesTakeTheOffsetLineOfTheirSideOnly) {
  constexpr int32_t kL0 = 30, kL1 = 50, kLeft = 7, kRight = 11, kFrames = 300;
  for (int32_t g = 0; g < 3; ++g) {
    const bool a = kOffsetGroups[g][0] != 0, b = kOffsetGroups[g][1] != 0;
    for (int32_t side = 0; side < 2; ++side) {
      SCOPED_TRACE(testing::Message() << "offsets " << a << b << " impulse on " << side);
      ZDelayTestRig rig(8000.0, 2);
      State& s = rig->ProcessState;
      s.Lines[0][0].SetLengthTape(kL0);
      s.Lines[0][1].SetLengthTape(kL1);
      if (a) s.OffsetLines[0][0].SetLengthTape(kLeft);
      if (b) s.OffsetLines[0][1].SetLengthTape(kRight);
      Frames in(2, kFrames), out(2, kFrames);
      in[side][0] = 1.0f;
      Levels v;
      v.feedback = 1.0;  // Default: the line takes (x + e) x 1, each echo at full level
      RunMember(Default(g), *rig, v, in, out, kFrames);
      // The offset line delays only what enters the loop, so its length counts once, while the
      // main line's length is added again for each further echo.
      const int32_t predelay = side == 0 ? (a ? kLeft : 0) : (b ? kRight : 0);
      const int32_t length = side == 0 ? kL0 : kL1;
      std::vector<int32_t> expected;
      for (int32_t n = predelay + length; n < kFrames; n += length) expected.push_back(n);
      EXPECT_EQ(Echoes(out[side]), expected);
      // Default mode keeps the sides apart: nothing of the impulse may appear on the other output.
      EXPECT_TRUE(Echoes(out[1 - side]).empty());
      for (int32_t n : expected) EXPECT_EQ(out[side][size_t(n)], 1.0f) << n;
    }
  }
}

TEST(ZDelayTapSteadyDefault, NegativeOffsetsDelayTheOtherSide) {
  {  // -5 ms left, -10 ms right at 48 kHz: 240 samples on the left, none on the right.
    DefaultRig rig;
    ZDelayTestRig::Set(rig->Taps[0].LeftOffset, -0.005);
    ZDelayTestRig::Set(rig->Taps[0].RightOffset, -0.010);
    rig->ParametersChanged();
    // The smaller offset is taken off both sides so that neither delay is negative: -5 - (-10) = 5
    // ms on the left, which is 0.005 x 48000 = 240 samples, and -10 - (-10) = 0 on the right.
    EXPECT_EQ(rig->ProcessState.OffsetLines[0][0].Length, 240);
    EXPECT_EQ(rig->ProcessState.OffsetLines[0][1].Length, 0);
    // The input is silent because only the choice of the member matters here. The block still has
    // to run, since Member reports the kernel used last.
    Frames in(2, 64), out(2, 64);
    rig->ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), 64);
    EXPECT_EQ(rig.Member(), "ZDelay::ProcessTap_Steady_Default_A1B0_NoFilter_NoSaturation");
  }
  // "Left offset" +x with right 0, and left 0 with right -x: the same member, the same output.
  constexpr int32_t kFrames = 2048;
  Frames in(2, kFrames);
  std::mt19937 random(17);
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
  for (int32_t c = 0; c < 2; ++c)
    for (float& x : in[c]) x = sample(random);
  std::vector<std::vector<float>> outputs;
  std::vector<std::string> members;
  // The first pass sets the left offset to +3.1 ms, the second the right offset to -3.1 ms. Both
  // leave the left side 3.1 ms behind the right, so the two passes must agree sample for sample on
  // the same noise.
  for (double sign : {1.0, -1.0}) {
    DefaultRig rig;
    ZDelayTestRig::Set(rig->Taps[0].Delay, 0.004);
    ZDelayTestRig::Set(rig->Taps[0].Feedback, 0.8);
    // The previous value is set equal to the current one, so the first block does not begin with a
    // change of feedback.
    rig->Taps[0].Feedback.SetPrevious(0.8);
    ZDelayTestRig::Set(sign > 0 ? rig->Taps[0].LeftOffset : rig->Taps[0].RightOffset, sign * 0.0031);
    rig->ParametersChanged();
    Frames out(2, kFrames);
    for (int32_t done = 0; done < kFrames; done += 128)
      rig->ProcessBasicPlugin(in.At(done), out.At(done), 128);
    members.push_back(rig.Member());
    outputs.push_back(out[0]);
    outputs.push_back(out[1]);
  }
  EXPECT_EQ(members[0], "ZDelay::ProcessTap_Steady_Default_A1B0_NoFilter_NoSaturation");
  EXPECT_EQ(members[0], members[1]);
  // Each pass appends its left and then its right output, so 0 and 2 are the left outputs of the
  // two passes, 1 and 3 the right ones.
  EXPECT_EQ(outputs[0], outputs[2]);
  EXPECT_EQ(outputs[1], outputs[3]);
}

TEST(ZDelayTapSteadyDefault, NegativeZeroPanoramaTakesThePositiveColumn) {
  // Left echo 1, right echo -0.0, outputs holding -0.0: the p >= 0 column gives the right
  // output 1 x (-0 x G) + -0 x G = -0.0; the other column would give +0.0.
  for (int32_t g = 0; g < 3; ++g) {
    ZDelayTestRig rig(8000.0, 2);
    State& s = rig->ProcessState;
    for (int32_t c = 0; c < 2; ++c) s.Lines[0][c].SetLengthTape(1);
    // Writing at the read index places the value where the next read takes it, so the single frame
    // below hears these echoes at once.
    s.Lines[0][0].Buffer[s.Lines[0][0].ReadIndex] = 1.0f;
    s.Lines[0][1].Buffer[s.Lines[0][1].ReadIndex] = -0.0f;
    for (ZVariableDelayLine& line : s.OffsetLines[0]) line.SetLengthTape(3);
    Frames in(2, 1), out(2, 1);
    // The kernel adds to what the outputs hold. Starting from +0.0 would hide the result, because
    // +0.0 + -0.0 is +0.0, whereas -0.0 + -0.0 stays -0.0.
    out[0][0] = out[1][0] = -0.0f;
    Levels v;
    v.pan = -0.0;
    RunMember(Default(g), *rig, v, in, out, 1);
    EXPECT_EQ(out[0][0], 1.0f);
    // The sign bit is tested because -0.0 == 0.0 holds, so a plain comparison would accept either
    // column.
    EXPECT_TRUE(std::signbit(out[1][0])) << g;
  }
}

// Runs the 3 x 4 x 2 x 2 = 48 Silence members with an offset line. The main lines must receive
// zeros whatever the input, filter or saturator, while the offset lines go on storing the input,
// so that the right samples are waiting when Silence ends.
TEST(ZDelayTapSteadyDefault, SilenceDrainsTheLinesWhileTheOffsetLinesKeepFilling) {
  constexpr int32_t kLength = 40, kPredelay = 9, kFrames = 100;
  for (int32_t g = 0; g < 3; ++g)
    for (int32_t filter = 0; filter < 4; ++filter)
      for (bool saturation : {false, true})
        for (bool modern : {false, true}) {
          const O silence = Default(g, filter, saturation, O::kSilence, modern);
          SCOPED_TRACE(K::Name(K::Index(silence)));
          ZDelayTestRig rig(8000.0, 2);
          State& s = rig->ProcessState;
          s.InputHighPass.Setup(ZBiquadFilter::kHighPass, 200.0, 8000.0, 0.5, 0.0);
          s.InputLowPass.Setup(ZBiquadFilter::kLowPass, 2000.0, 8000.0, 0.5, 0.0);
          std::mt19937 random(uint32_t(g * 100 + filter));
          std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
          for (int32_t c = 0; c < 2; ++c) {
            ZVariableDelayLine& line = s.Lines[0][c];
            if (modern) line.SetLengthModern(kLength);
            else line.SetLengthTape(kLength);
            // The whole ring is filled with noise, not just the 40 samples in use, so a read from
            // a wrong place gives noise instead of a zero that would pass unnoticed.
            for (int32_t i = 0; i < line.Size; ++i) line.Buffer[i] = sample(random);
          }
          for (int32_t side = 0; side < 2; ++side)
            if (side == 0 ? silence.offsetA : silence.offsetB) s.OffsetLines[0][side].SetLengthTape(kPredelay);
          // Level and step are both nonzero, so a Silence member that moved the Freeze level even
          // by one frame would end with a value other than 0.375.
          s.FreezeFade[0] = 0.375f;
          s.FreezeFadeStep[0] = 0.125f;
          Frames in(2, kFrames), out(2, kFrames);
          for (int32_t c = 0; c < 2; ++c)
            for (float& x : in[c]) x = sample(random);
          Levels v;
          v.feedback = 1.0;
          v.saturation = 0.5;
          RunMember(silence, *rig, v, in, out, kFrames, 32);
          for (int32_t c = 0; c < 2; ++c) {
            // 100 frames have been written to each main line, and all of them must be exactly 0
            // although the input was noise and the feedback 1.
            EXPECT_EQ(Stored(s.Lines[0][c], kFrames), std::vector<float>(kFrames, 0.0f)) << c;
            // The echoes in the lines were played out once.
            EXPECT_NE(out[c][0], 0.0f);
            EXPECT_EQ(Echoes(out[c], kLength), std::vector<int32_t>{});
          }
          for (int32_t side = 0; side < 2; ++side) {
            const ZVariableDelayLine& offset = s.OffsetLines[0][side];
            // A side whose offset line is not part of this member has no length set and nothing to
            // compare.
            if (offset.Length < 1) continue;
            // The line must hold the last 9 inputs, frames 91 to 99, just as if the tap had not
            // been silent.
            EXPECT_EQ(Stored(offset, kPredelay), std::vector<float>(in[side].end() - kPredelay, in[side].end()));
          }
          EXPECT_EQ(s.FreezeFade[0], 0.375f);
          // Stops at the first combination that fails, so that one fault is not reported again for
          // the rest of the 48.
          if (HasFailure()) return;

          // Silence ends: the first value main line 0 receives (its echo drained to 0) is the
          // left input of kPredelay samples earlier when the left offset is on.
          if (filter != O::kNoFilter || saturation || !silence.offsetA) continue;
          // The input of 0.5 goes into the offset line and does not reach the main line in this
          // frame. What does reach it is in[0][100 - 9], frame 91 of the silent stretch, unchanged
          // because the echo is 0 and the feedback 1. A filter or saturator would alter that
          // value, hence the condition above.
          Frames next(2, 1), nextOut(2, 1);
          next[0][0] = 0.5f;
          RunMember(Default(g, O::kNoFilter, false, O::kPlain, modern), *rig, v, next, nextOut, 1);
          EXPECT_EQ(Stored(s.Lines[0][0], 1)[0], in[0][kFrames - kPredelay]);
        }
}

TEST(ZDelayTapSteadyDefault, FreezeLevelRisesByItsStepAndHoldsAtOne) {
  const float step = float(100.0 / 48000.0);
  EXPECT_EQ(step, 0.0020833334f);
  ZDelayTestRig rig(48000.0, 2);
  State& s = rig->ProcessState;
  // 1000 samples outlast the 600 frames, so no echo comes back during the rise and each stored
  // value shows the level alone.
  for (int32_t c = 0; c < 2; ++c) s.Lines[0][c].SetLengthTape(1000);
  s.OffsetLines[0][1].SetLengthTape(1);
  s.FreezeFade[0] = 0.0f;
  s.FreezeFadeStep[0] = step;
  Frames in(2, 600), out(2, 600);
  std::fill(in[0].begin(), in[0].end(), 1.0f);
  std::fill(in[1].begin(), in[1].end(), 1.0f);
  Levels v;
  v.feedback = 1.0;
  RunMember(Default(0, O::kNoFilter, false, O::kFreeze), *rig, v, in, out, 600);
  // Empty lines, input 1: each left write is (1 + 0) x (1 - level) x 1 + 0 x level.
  const std::vector<float> stored = Stored(s.Lines[0][0], 600);
  float level = 0.0f;
  int32_t full = -1;
  for (int32_t n = 0; n < 600; ++n) {
    if (level == 1.0f && full < 0) full = n;
    ASSERT_EQ(stored[size_t(n)], 1.0f - level) << n;
    // The level moves after the frame's write, so the first write still uses the starting level: 1
    // - 0 = 1. The same clamp in the same float order is needed here, as the stored values are
    // compared exactly.
    level = std::max(std::min(level + step, 1.0f), 0.0f);
  }
  // From 0 to 1 takes about 1 / (100 / 48000) = 480 steps. The bounds leave room for the rounding
  // that builds up in the float sum.
  EXPECT_GT(full, 470);
  EXPECT_LT(full, 490);
  EXPECT_EQ(s.FreezeFade[0], 1.0f);

  // Release: the level falls to exactly 0.0 and is stored as 0.0.
  s.FreezeFadeStep[0] = -step;
  RunMember(Default(0, O::kNoFilter, false, O::kFreeze), *rig, v, in, out, 600);
  EXPECT_EQ(s.FreezeFade[0], 0.0f);
  // The comparison before this also accepts -0.0, so the sign is checked on its own.
  EXPECT_FALSE(std::signbit(s.FreezeFade[0]));
}

// Follows the level from the Freeze switch through whole blocks. Ten blocks of 64 are 640 frames,
// more than the 480 or so that the rise needs.
TEST(ZDelayTapSteadyDefault, FreezeCurveThroughTheBlockProcessor) {
  DefaultRig rig;
  ZDelay& d = *rig;
  State& s = d.ProcessState;
  ZDelayTestRig::Set(d.Taps[0].RightOffset, 0.001);
  d.Taps[0].Freeze.SetOn(true);
  d.ParametersChanged();
  Frames in(2, 64), out(2, 64);
  for (int32_t block = 0; block < 10; ++block) d.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), 64);
  EXPECT_EQ(s.FreezeFadeStep[0], 0.0020833334f);
  EXPECT_EQ(s.FreezeFade[0], 1.0f);
  EXPECT_EQ(rig.Member(), "ZDelay::ProcessTap_Steady_Default_A0B1_NoFilter_NoSaturation_Freeze");
  d.Taps[0].Freeze.SetOn(false);
  d.ParametersChanged();
  // Eight blocks are 512 frames, just enough for the fall, while seven would be 448 and end above
  // 0. The Freeze member is needed until the level is 0.
  for (int32_t block = 0; block < 8; ++block) d.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), 64);
  EXPECT_EQ(s.FreezeFade[0], 0.0f);
  EXPECT_EQ(s.FreezeFadeStep[0], -0.0020833334f);
  // Only the block after the level has reached 0 goes back to the plain member and clears
  // FreezeActive.
  d.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), 64);
  EXPECT_EQ(rig.Member(), "ZDelay::ProcessTap_Steady_Default_A0B1_NoFilter_NoSaturation");
  EXPECT_EQ(s.FreezeActive[0], 0);
}

// The channels must each see the same level in the same frame. If each channel moved the level on
// from where the last one stopped, channel 1 would start 300 steps further along its curve.
TEST(ZDelayTapSteadyDefault, ThreeChannelsShareOneLevelCurve) {
  const float step = float(100.0 / 48000.0);
  constexpr int32_t kCount = 300;
  ZDelayTestRig rig(48000.0, 3);
  State& s = rig->ProcessState;
  for (int32_t c = 0; c < 3; ++c) s.Lines[0][c].SetLengthTape(1000);
  s.FreezeFade[0] = 0.25f;
  s.FreezeFadeStep[0] = step;
  Frames in(3, kCount), out(3, kCount);
  for (int32_t c = 0; c < 3; ++c) std::fill(in[c].begin(), in[c].end(), 1.0f);
  Levels v;
  v.feedback = 1.0;
  RunMember(Default(2, O::kNoFilter, false, O::kFreeze), *rig, v, in, out, kCount, kCount);
  std::vector<float> curve;
  float level = 0.25f;
  for (int32_t n = 0; n < kCount; ++n) {
    curve.push_back(1.0f - level);  // input 1, echo 0: (1 - level) x 1
    level = std::max(std::min(level + step, 1.0f), 0.0f);
  }
  for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(Stored(s.Lines[0][c], kCount), curve) << c;
  // The level has moved by 300 steps, to about 0.25 + 0.625 = 0.875. Moving it once per channel
  // would make 900 steps and end at the limit of 1.
  EXPECT_EQ(s.FreezeFade[0], level);
}

// The feedback sections through the parameters: designs at 48 kHz, Q 0.5, and what an empty
// mono Default tap with feedback 1 writes for an impulse and for a step.
TEST(ZDelayTapSteadyDefault, FeedbackSectionsWriteTheirResponses) {
  struct Case {
    const char* what;
    double minimum, maximum;
    int32_t filter;
    float input;
    // The section computes y = B0 x + B1 x1 + B2 x2 + C1 y1 + C2 y2. For the low-pass impulse the
    // second output is 0.007567 + 1.753953 x 0.003784 = 0.014204.
    double c0, c1, c2, c3;            // B0, C1, B1, C2 of the section in use, to 6 decimals
    // The step to 12 shows the limit of 10: 0.880760 x 12 = 10.57 is written as 10. The limited
    // value is also what the history keeps, since the next output is (0.880760 - 1.761520) x 12 +
    // 1.753953 x 10 = 6.9704.
    std::vector<double> written;      // the section's outputs, before the float rounding
  };
  const Case cases[] = {
      {"low-pass impulse", 20.0, 1000.0, O::kLowpass, 1.0f, 0.003784, 1.753953, 0.007567, -0.769088,
       {0.003784, 0.014204, 0.025787}},
      {"high-pass impulse", 1000.0, 20000.0, O::kHighpass, 1.0f, 0.880760, 1.753953, -1.761520, -0.769088,
       {0.880760160657, -0.216708460438, -0.176718098484, -0.143287410896}},
      {"high-pass step to 12", 1000.0, 20000.0, O::kHighpass, 12.0f, 0.880760, 1.753953, -1.761520, -0.769088,
       {10.0, 6.970407331968733, 4.5348891687845745}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZDelayTestRig rig(48000.0, 1);
    ZDelay& d = *rig;
    State& s = d.ProcessState;
    ZDelayTestRig::Set(d.MinFrequency, c.minimum);
    ZDelayTestRig::Set(d.MaxFrequency, c.maximum);
    ZDelayTestRig::Set(d.Resonance, 0.5);
    d.FilterMode.Value().Set(ZDelay::kFeedbackFilter);
    d.ParametersChanged();
    // The expected numbers mean something only if exactly the intended section is on, so these
    // checks end the test instead of letting it go on.
    ASSERT_TRUE(s.FilterInFeedback);
    ASSERT_EQ(s.LowPassActive != 0, c.filter == O::kLowpass);
    ASSERT_EQ(s.HighPassActive != 0, c.filter == O::kHighpass);
    const ZBiquadFilter& f = c.filter == O::kLowpass ? s.InputLowPass : s.InputHighPass;
    EXPECT_NEAR(f.B0, c.c0, 5e-7);
    EXPECT_NEAR(f.C1, c.c1, 5e-7);
    EXPECT_NEAR(f.B1, c.c2, 5e-7);
    EXPECT_NEAR(f.C2, c.c3, 5e-7);
    EXPECT_EQ(f.B2, f.B0);
    // The line is empty and longer than the few frames run, so the echo is 0 and the section
    // receives the input itself.
    s.Lines[0][0].SetLengthTape(100);
    const int32_t n = int32_t(c.written.size());
    const bool step = c.input != 1.0f;  // an impulse, or a step held from the first sample on
    Levels v;
    v.feedback = 1.0;
    // A reference into the state, not a copy, so each pass of the loop below sees the history as
    // the last call left it.
    const ZDelayFilterState& record = c.filter == O::kLowpass ? s.FeedbackLowPassStates[0][0]
                                                              : s.FeedbackHighPassStates[0][0];
    // One frame per call makes y1 readable after each sample. It also shows that the section's
    // history carries over from one call to the next.
    for (int32_t k = 0; k < n; ++k) {
      Frames one(1, 1), oneOut(1, 1);
      one[0][0] = k == 0 || step ? c.input : 0.0f;
      RunMember(Default(0, c.filter), d, v, one, oneOut, 1);
      const double tolerance = c.c0 < 0.01 ? 5e-7 : 1e-11;  // the low-pass values are given to 6 decimals
      EXPECT_NEAR(record.y1, c.written[size_t(k)], tolerance) << k;
      // The line stores the output rounded to float, while the section goes on with the unrounded
      // double.
      EXPECT_EQ(Stored(s.Lines[0][0], 1)[0], float(record.y1)) << k;
      EXPECT_EQ(oneOut[0][0], 0.0f);  // heard only after the line's delay
    }
  }
}

TEST(ZDelayTapSteadyDefault, FilterFlagsChooseTheMembers) {
  struct Case {
    double rate, minimum, maximum;
    const char* filter;
  };
  // A section is on when its frequency is inside the 20 to 20000 Hz range and not above 0.499 of
  // the rate. At 32000 that limit is 15968, itself still allowed, so 15969 turns either section
  // off. At 48000 the limit is 23952 and only the range's ends decide: 20 and 20000 mean off, 21
  // and 19999 on.
  const Case cases[] = {
      {32000.0, 20.0, 15968.0, "Lowpass"},   // 0.499 x 32000
      {32000.0, 20.0, 15969.0, "NoFilter"},
      {32000.0, 15968.0, 20000.0, "Highpass"},
      {32000.0, 15969.0, 20000.0, "NoFilter"},
      {48000.0, 21.0, 19999.0, "Bandpass"},
      {48000.0, 20.0, 19999.0, "Lowpass"},
      {48000.0, 21.0, 20000.0, "Highpass"},
      {48000.0, 20.0, 20000.0, "NoFilter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " " << c.minimum << " " << c.maximum);
    DefaultRig rig(c.rate);
    ZDelay& d = *rig;
    ZDelayTestRig::Set(d.MinFrequency, c.minimum);
    ZDelayTestRig::Set(d.MaxFrequency, c.maximum);
    ZDelayTestRig::Set(d.Taps[0].RightOffset, 0.001);
    d.FilterMode.Value().Set(ZDelay::kFeedbackFilter);
    d.ParametersChanged();
    Frames in(2, 32), out(2, 32);
    d.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), 32);
    EXPECT_EQ(rig.Member(), std::string("ZDelay::ProcessTap_Steady_Default_A0B1_") + c.filter + "_NoSaturation");
  }
}

TEST(ZDelayTapSteadyDefault, SaturatorCurveOfTheDelay) {
  struct Case {
    double amount;
    float x, y, tolerance;
  };
  // The amount blends the input with the full curve: at 2.0 the curve gives 1.7, and half of it
  // (2.0 + 1.7) / 2 = 1.85. The curve is not symmetric, as 2.0 gives 1.7 but -2.0 gives -0.3, so
  // both signs are listed.
  const Case cases[] = {
      {1.0, 0.0f, 0.0f, 0.0f},     {1.0, 0.5f, 1.0444f, 1e-4f}, {1.0, -0.5f, -0.7968f, 1e-4f},
      {1.0, 2.0f, 1.7f, 1e-6f},    {1.0, -2.0f, -0.3f, 1e-6f},  {0.5, 2.0f, 1.85f, 1e-6f},
      {0.5, 0.5f, 0.7722f, 1e-4f}, {1.0, 1.5f, 1.175f, 1e-3f},  {1.0, -1.5f, -0.825f, 1e-3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.amount << " " << c.x);
    ZDelayTestRig rig(48000.0, 2);
    State& s = rig->ProcessState;
    for (int32_t ch = 0; ch < 2; ++ch) s.Lines[0][ch].SetLengthTape(16);
    s.OffsetLines[0][1].SetLengthTape(1);
    Frames in(2, 1), out(2, 1);
    // The left side has no offset line in this member, and its main line is empty. With feedback 1
    // the saturator therefore receives x itself, and its result is the sample stored.
    in[0][0] = c.x;
    Levels v;
    v.feedback = 1.0;
    v.saturation = c.amount;
    RunMember(Default(0, O::kNoFilter, true), *rig, v, in, out, 1);
    EXPECT_NEAR(Stored(s.Lines[0][0], 1)[0], c.y, c.tolerance);
  }
}

TEST(ZDelayTapSteadyDefault, SilentSaturationChoosesTheMembersWithout) {
  struct Case {
    double previous, current;
    const char* saturation;
  };
  // An amount of 1e-8 still counts as none, 2e-8 does not. Both the previous and the current
  // amount must be that small: going from 0.5 to 0 still needs the saturator for the block in
  // which it fades out.
  const Case cases[] = {
      {1e-8, 1e-8, "NoSaturation"}, {0.0, 0.0, "NoSaturation"}, {2e-8, 2e-8, "Saturation"},
      {0.0, 0.5, "Saturation"},     {0.5, 0.0, "Saturation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.previous << " to " << c.current);
    DefaultRig rig;
    ZDelay& d = *rig;
    ZDelayTestRig::Set(d.Taps[0].LeftOffset, 0.001);
    ZDelayTestRig::Set(d.Saturation, c.current);
    d.Saturation.SetPrevious(c.previous);
    d.ParametersChanged();
    Frames in(2, 32), out(2, 32);
    d.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), 32);
    EXPECT_EQ(rig.Member(), std::string("ZDelay::ProcessTap_Steady_Default_A1B0_NoFilter_") + c.saturation);
  }
}

TEST(ZDelayTapSteadyDefault, ShuffleMovesTheMainLinesSaturatorStatesAndKeepsTheirSections) {
  ZDelayTestRig rig(8000.0, 2);
  State& s = rig->ProcessState;
  s.InputHighPass.Setup(ZBiquadFilter::kHighPass, 200.0, 8000.0, 0.5, 0.0);
  s.InputLowPass.Setup(ZBiquadFilter::kLowPass, 2000.0, 8000.0, 0.5, 0.0);
  for (int32_t c = 0; c < 2; ++c) {
    s.Lines[0][c].SetLengthTape(3);
    s.ShuffleLines[0][c].SetLengthTape(5);
  }
  s.OffsetLines[0][0].SetLengthTape(2);
  // Puts a recording saturator in place of the real one, so the test can compare which state each
  // call was given, and in which order.
  SaturatorCalls::Install(s.Saturator);
  const O o = Default(1, O::kBandpass, true);
  Frames in(2, 4), out(2, 4);
  for (int32_t c = 0; c < 2; ++c) std::fill(in[c].begin(), in[c].end(), 0.5f - float(c));
  Levels v;
  v.feedback = 0.8;
  v.saturation = 0.25;
  RunMember(o, *rig, v, in, out, 4);  // Shuffle off
  std::vector<const ZSaturatorState*> expected;
  // With Shuffle off each frame makes two calls, left then right, on the first set of states: 8
  // entries for the 4 frames.
  for (int32_t n = 0; n < 4; ++n) expected.insert(expected.end(), {&s.SaturatorStates[0][0], &s.SaturatorStates[0][1]});
  // Copies taken before the next frame, because that frame overwrites the histories they are
  // compared with.
  const ZDelayFilterState high = s.FeedbackHighPassStates[0][0], low = s.FeedbackLowPassStates[0][1];
  // If the history were still 0, the comparisons at the end would hold even for a section that had
  // been reset. The left offset of 2 samples lets the input arrive in frame 2, so x1 is nonzero
  // after 4 frames.
  ASSERT_NE(high.x1, 0.0);

  s.ShuffleActive[0] = 1;
  Frames one(2, 1), oneOut(2, 1);
  RunMember(o, *rig, v, one, oneOut, 1);
  // With Shuffle on a frame makes four calls, the shuffle set of states first and then the usual
  // set, which brings the log to 12 entries.
  expected.insert(expected.end(), {&s.ShuffleSaturatorStates[0][0], &s.ShuffleSaturatorStates[0][1],
                                   &s.SaturatorStates[0][0], &s.SaturatorStates[0][1]});
  std::vector<const ZSaturatorState*> got;
  for (const SaturatorCalls::Call& call : SaturatorCalls::Log()) {
    got.push_back(call.state);
    EXPECT_EQ(call.amount, 0.25f);
  }
  EXPECT_EQ(got, expected);
  // The main lines' sections went on from their history.
  EXPECT_EQ(s.FeedbackHighPassStates[0][0].x2, high.x1);
  // One more frame moves the newest input and output back by one place, so the old x1 and y1 must
  // now be x2 and y2. A reset or swapped section would not show them there.
  EXPECT_EQ(s.FeedbackHighPassStates[0][0].y2, high.y1);
  EXPECT_EQ(s.FeedbackLowPassStates[0][1].x2, low.x1);
  EXPECT_EQ(s.FeedbackLowPassStates[0][1].y2, low.y1);
}

// Checks the way from options to index to name, and that the table holds a kernel for each of
// these tuples. A plain variant adds nothing to the name, while Modern comes last, after the
// variant.
TEST(ZDelayTapSteadyDefault, NamedMembersResolveFromTheirTuples) {
  struct Case {
    O options;
    const char* name;
  };
  const Case cases[] = {
      {Default(0, O::kLowpass, true, O::kFreeze, true),
       "ZDelay::ProcessTap_Steady_Default_A0B1_Lowpass_Saturation_Freeze_Modern"},
      {Default(1, O::kBandpass, true, O::kFreeze, true),
       "ZDelay::ProcessTap_Steady_Default_A1B0_Bandpass_Saturation_Freeze_Modern"},
      {Default(2, O::kBandpass, true, O::kFreeze, true),
       "ZDelay::ProcessTap_Steady_Default_A1B1_Bandpass_Saturation_Freeze_Modern"},
      {Default(0), "ZDelay::ProcessTap_Steady_Default_A0B1_NoFilter_NoSaturation"},
      {Default(1, O::kHighpass, false, O::kSilence), "ZDelay::ProcessTap_Steady_Default_A1B0_Highpass_NoSaturation_Silence"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(K::Name(K::Index(c.options)), c.name);
    // A name can exist for an index whose table entry was left unfilled, so the kernel pointer is
    // checked separately.
    EXPECT_NE(K::Select(c.options), nullptr) << c.name;
  }
}

} // namespace
