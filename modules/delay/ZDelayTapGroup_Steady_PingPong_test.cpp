// The steady PingPong members: the input matrix, the crossed feedback with and without the
// Shuffle lines, the offset lines in front of the matrix and the per-channel path, against
// impulse trains and values worked out by hand.
#include "modules/delay/ZDelayTapKernels.h"

#include "modules/delay/ZDelay.h"
#include "modules/delay/testing/ZDelayTapFixture.h"
#include "modules/delay/testing/ZDelayTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace ZDelayTapFixture;
using State = ZDelay::ZProcessState;
namespace K = ZDelayTapKernels;

O PingPong(bool offsetA, bool offsetB, int32_t filter = O::kNoFilter, bool saturation = false,
           int32_t variant = O::kPlain, bool modern = false) {
  return Options(O::kPingPong, filter, saturation, variant, modern, offsetA, offsetB);
}

struct Echo {
  int32_t frame, side;
  float weight;
};

// The train of an impulse of 1 entering on `side`, as the crossed loop carries it: stereo,
// each main line's echo is heard on its side and crosses into the other side's main line (or,
// with Shuffle, into the other side's shuffle line, whose echo returns into the first main
// line); per channel, the Classic loop of main (and shuffle) line.
std::vector<Echo> Train(int32_t channels, bool shuffle, int32_t side, const int32_t predelay[2],
                        const int32_t main[2], const int32_t second[2], float first, float f, int32_t frames) {
  std::vector<Echo> train;
  int32_t t = channels == 2 ? predelay[side] : 0;
  float w = first;
  int32_t s = side;
  while (true) {
    t += main[s];
    if (t >= frames) break;
    train.push_back({t, s, w});
    w *= f;
    if (shuffle) {
      const int32_t other = channels == 2 ? 1 - s : s;
      t += second[other];
      if (t >= frames) break;
      train.push_back({t, other, w});
      w *= f;
    } else if (channels == 2) {
      s = 1 - s;
    }
  }
  return train;
}

TEST(ZDelayTapSteadyPingPong, ImpulseTrains) {
  constexpr int32_t kFrames = 400;
  const int32_t predelay[2] = {7, 11}, main[2] = {30, 50}, second[2] = {20, 35};
  for (int32_t offsets = 0; offsets < 4; ++offsets)
    for (int32_t channels : {1, 2})
      for (bool shuffle : {false, true})
        for (int32_t side = 0; side < channels; ++side) {
          const bool a = offsets & 2, b = offsets & 1;
          SCOPED_TRACE(testing::Message() << "offsets " << a << b << " channels " << channels << " shuffle "
                                          << shuffle << " impulse on " << side);
          ZDelayTestRig rig(8000.0, channels);
          State& s = rig->ProcessState;
          s.ShuffleActive[0] = shuffle;
          for (int32_t c = 0; c < channels; ++c) {
            s.Lines[0][c].SetLengthTape(main[c]);
            s.ShuffleLines[0][c].SetLengthTape(second[c]);
          }
          const int32_t used[2] = {a ? predelay[0] : 0, b ? predelay[1] : 0};
          for (int32_t c = 0; c < 2; ++c)
            if (used[c]) s.OffsetLines[0][c].SetLengthTape(used[c]);
          const int32_t written[2] = {s.OffsetLines[0][0].WriteIndex, s.OffsetLines[0][1].WriteIndex};
          Frames in(channels, kFrames), out(channels, kFrames);
          in[side][0] = 1.0f;
          Levels v;
          v.gain = 0.25;  // stereo: the matrix takes twice the gain, 0.5; per channel the gain itself
          v.feedback = 0.5;
          RunMember(PingPong(a, b), *rig, v, in, out, kFrames);
          const std::vector<Echo> train =
              Train(channels, shuffle, side, used, main, second, channels == 2 ? 0.5f : 0.25f, 0.5f, kFrames);
          ASSERT_GE(train.size(), 4u);
          for (int32_t c = 0; c < channels; ++c) {
            std::vector<int32_t> at;
            for (const Echo& e : train)
              if (e.side == c) {
                at.push_back(e.frame);
                EXPECT_EQ(out[c][size_t(e.frame)], e.weight) << "frame " << e.frame;
              }
            EXPECT_EQ(Echoes(out[c]), at) << "output " << c;
          }
          // Offset lines take part in stereo only.
          if (channels != 2) {
            for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(s.OffsetLines[0][c].WriteIndex, written[c]);
          }
        }
}

// The panorama weighs the inputs into the lines: +1 puts (inL + inR) x 2 x gain into main
// line 1 alone, -1 into main line 0; -0.0 takes the p >= 0 column (visible in the sign of a
// zero written through the cross term).
TEST(ZDelayTapSteadyPingPong, PanoramaWeighsTheInputsIntoTheLines) {
  struct Case {
    double pan;
    float left, right;  // inputs
    float line0, line1;
  };
  const Case cases[] = {
      {1.0, 1.0f, 0.5f, 0.0f, 0.75f},
      {-1.0, 1.0f, 0.5f, 0.75f, 0.0f},
      {0.0, 1.0f, 0.5f, 0.5f, 0.25f},
      {0.5, 1.0f, 0.5f, 0.25f, 0.5f},
      {-0.0, 1.0f, -0.0f, 0.5f, -0.0f},  // p >= 0: the right line takes 1 x (-0.0 x g) + -0 x g
      {0.0, 1.0f, -0.0f, 0.5f, 0.0f},
  };
  for (bool b : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "pan " << c.pan << (std::signbit(c.pan) ? " (negative zero)" : "")
                                      << " offset " << b);
      ZDelayTestRig rig(8000.0, 2);
      State& s = rig->ProcessState;
      for (int32_t ch = 0; ch < 2; ++ch) {
        ZVariableDelayLine& line = s.Lines[0][ch];
        line.SetLengthTape(16);
        std::fill(line.Buffer, line.Buffer + line.Size, -0.0f);  // echoes that keep a zero's sign
      }
      if (b) s.OffsetLines[0][1].SetLengthTape(1);
      // Both inputs meet in frame 1: the right one through the one-sample offset line.
      Frames in(2, 2), out(2, 2);
      in[0][1] = c.left;
      in[1][b ? 0 : 1] = c.right;
      Levels v;
      v.pan = c.pan;
      v.gain = 0.25;
      v.feedback = 0.5;
      RunMember(PingPong(false, b), *rig, v, in, out, 2);
      const float line0 = Stored(s.Lines[0][0], 2)[1], line1 = Stored(s.Lines[0][1], 2)[1];
      EXPECT_EQ(line0, c.line0);
      EXPECT_EQ(line1, c.line1);
      EXPECT_EQ(std::signbit(line1), std::signbit(c.line1));
    }
}

// One sample of the shuffled crossing with known echoes: main line 0 takes pL + f x sR, main
// line 1 pR + f x sL, shuffle line 0 f x eR, shuffle line 1 f x eL; the outputs the sums of
// each side's echoes, unscaled.
TEST(ZDelayTapSteadyPingPong, ShuffledCrossing) {
  ZDelayTestRig rig(8000.0, 2);
  State& s = rig->ProcessState;
  s.ShuffleActive[0] = 1;
  const float echoes[4] = {0.25f, 0.5f, 0.125f, -0.75f};  // eL, eR, sL, sR
  ZVariableDelayLine* lines[4] = {&s.Lines[0][0], &s.Lines[0][1], &s.ShuffleLines[0][0], &s.ShuffleLines[0][1]};
  for (int32_t i = 0; i < 4; ++i) {
    lines[i]->SetLengthTape(1);
    lines[i]->Buffer[lines[i]->ReadIndex] = echoes[i];
  }
  Frames in(2, 1), out(2, 1);
  in[0][0] = 0.5f;
  Levels v;
  v.feedback = 0.5;
  RunMember(PingPong(false, false), *rig, v, in, out, 1);
  const float expected[4] = {0.5f + 0.5f * -0.75f, 0.0f + 0.5f * 0.125f, 0.5f * 0.5f, 0.5f * 0.25f};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Stored(*lines[i], 1)[0], expected[i]) << i;
  EXPECT_EQ(out[0][0], 0.125f + 0.25f);
  EXPECT_EQ(out[1][0], -0.75f + 0.5f);
}

// A left impulse through a low-pass loop: its first echo has passed the section once, the
// crossed one twice; the right line's section stays at rest until the crossing.
TEST(ZDelayTapSteadyPingPong, EachCrossingFiltersOnceMore) {
  constexpr int32_t kM0 = 30, kM1 = 50;
  for (int32_t filter : {O::kLowpass, O::kHighpass, O::kBandpass})
    for (int32_t offsets = 0; offsets < 4; ++offsets) {
      const bool a = offsets & 2, b = offsets & 1;
      const int32_t p = a ? 4 : 0;  // the left offset delays the impulse before the loop
      SCOPED_TRACE(testing::Message() << "filter " << filter << " offsets " << a << b);
      ZDelayTestRig rig(8000.0, 2);
      State& s = rig->ProcessState;
      s.InputHighPass.Setup(ZBiquadFilter::kHighPass, 300.0, 8000.0, 0.7, 0.0);
      s.InputLowPass.Setup(ZBiquadFilter::kLowPass, 1000.0, 8000.0, 0.7, 0.0);
      s.Lines[0][0].SetLengthTape(kM0);
      s.Lines[0][1].SetLengthTape(kM1);
      if (a) s.OffsetLines[0][0].SetLengthTape(p);
      if (b) s.OffsetLines[0][1].SetLengthTape(5);
      Frames in(2, p + kM0), out(2, p + kM0);
      in[0][0] = 1.0f;
      Levels v;
      v.feedback = 0.5;
      // The section's response to an impulse x from rest: B0 x first (then its tail).
      auto first = [&](double x) {
        double y = x;
        if (filter != O::kLowpass) y = s.InputHighPass.B0 * y;
        if (filter != O::kHighpass) y = s.InputLowPass.B0 * y;
        return float(y);
      };
      const ZDelayFilterState rest{};
      const O o = PingPong(a, b, filter);
      const ZDelayFilterState& right = filter == O::kLowpass ? s.FeedbackLowPassStates[0][1]
                                                             : s.FeedbackHighPassStates[0][1];
      RunMember(o, *rig, v, in, out, p + kM0, 16);
      EXPECT_EQ(std::memcmp(&right, &rest, sizeof rest), 0);
      Frames one(2, 1), oneOut(2, 1);
      RunMember(o, *rig, v, one, oneOut, 1);  // frame p + kM0: the echo is heard and crosses
      EXPECT_NE(std::memcmp(&right, &rest, sizeof rest), 0);
      EXPECT_EQ(oneOut[0][0], first(1.0));
      Frames quiet(2, kM1 - 1), quietOut(2, kM1 - 1);
      RunMember(o, *rig, v, quiet, quietOut, kM1 - 1);
      EXPECT_EQ(Echoes(quietOut[1]), std::vector<int32_t>{});
      oneOut[0][0] = oneOut[1][0] = 0.0f;
      RunMember(o, *rig, v, one, oneOut, 1);  // frame p + kM0 + kM1: the crossed echo on the right
      EXPECT_EQ(oneOut[1][0], first(double(first(1.0)) * 0.5));
    }
}

// With one or three channels the offset lines stay as they are and the member is Classic's
// per-channel loop with the echo at the gain itself.
TEST(ZDelayTapSteadyPingPong, PerChannelPathIsClassic) {
  constexpr int32_t kCount = 80;
  for (int32_t channels : {1, 3})
    for (bool shuffle : {false, true})
      for (int32_t filter : {O::kNoFilter, O::kBandpass}) {
        SCOPED_TRACE(testing::Message() << channels << " channels, shuffle " << shuffle << " filter " << filter);
        ZDelayTestRig ra(8000.0, channels), rb(8000.0, channels);
        for (ZDelayTestRig* rig : {&ra, &rb}) {
          State& s = (*rig)->ProcessState;
          std::mt19937 random(4);
          std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
          s.InputHighPass.Setup(ZBiquadFilter::kHighPass, 300.0, 8000.0, 0.7, 0.0);
          s.InputLowPass.Setup(ZBiquadFilter::kLowPass, 1000.0, 8000.0, 0.7, 0.0);
          s.ShuffleActive[0] = shuffle;
          for (int32_t c = 0; c < channels; ++c)
            for (ZVariableDelayLine* line : {&s.Lines[0][c], &s.ShuffleLines[0][c]}) {
              line->SetLengthTape(23 + c);
              for (int32_t i = 0; i < line->Size; ++i) line->Buffer[i] = sample(random);
            }
          for (ZVariableDelayLine& line : s.OffsetLines[0]) {
            line.SetLengthTape(6);
            for (int32_t i = 0; i < line.Size; ++i) line.Buffer[i] = sample(random);
          }
        }
        Frames in(channels, kCount), outA(channels, kCount), outB(channels, kCount);
        std::mt19937 random(5);
        std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
        for (int32_t c = 0; c < channels; ++c)
          for (float& x : in[c]) x = sample(random);
        Levels v;
        v.pan = -0.4;
        v.gain = 0.3;
        v.feedback = 0.6;
        const ZVariableDelayLine* offsets = ra->ProcessState.OffsetLines[0];
        const int32_t offsetWrites[2] = {offsets[0].WriteIndex, offsets[1].WriteIndex};
        const int32_t offsetReads[2] = {offsets[0].ReadIndex, offsets[1].ReadIndex};
        RunMember(PingPong(false, true, filter), *ra, v, in, outA, kCount);
        RunMember(Options(O::kClassic, filter, false, O::kPlain, false, false, true), *rb, v, in, outB, kCount);
        EXPECT_EQ(outA.data, outB.data);
        const State& x = ra->ProcessState;
        const State& y = rb->ProcessState;
        for (int32_t c = 0; c < channels; ++c) {
          EXPECT_EQ(Stored(x.Lines[0][c], kCount), Stored(y.Lines[0][c], kCount));
          EXPECT_EQ(Stored(x.ShuffleLines[0][c], kCount), Stored(y.ShuffleLines[0][c], kCount));
        }
        for (int32_t side = 0; side < 2; ++side) {
          EXPECT_EQ(x.OffsetLines[0][side].WriteIndex, offsetWrites[side]);
          EXPECT_EQ(x.OffsetLines[0][side].ReadIndex, offsetReads[side]);
        }
      }
}

// The offset line's Tape read while the main lines crossfade: a glide interpolates between
// two ring points, wraps its second point past the ring's end, and ends in plain reads at the
// rounded end position. With pan 0, gain 0.5 and feedback 0 main line 0 stores what the left
// offset line gave, which shows every read.
TEST(ZDelayTapSteadyPingPong, OffsetLineGlidesWhileTheMainLinesCrossfade) {
  constexpr int32_t kCount = 64;
  struct Case {
    const char* what;
    bool wrap;  // a glide position just below the ring's size
  };
  for (const Case& c : {Case{"glide 10 to 14", false}, Case{"glide at the ring's end", true}})
    for (bool b : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << ", right offset " << b);
      ZDelayTestRig rig(8000.0, 2);
      State& s = rig->ProcessState;
      for (int32_t ch = 0; ch < 2; ++ch) {
        ZVariableDelayLine& line = s.Lines[0][ch];
        line.TransitionLength = 30;
        line.SetLengthModern(40);
        line.SetLengthModern(60);   // a crossfade ending inside the call ...
        line.SetLengthModern(100);  // ... with a length waiting for its end
      }
      if (b) s.OffsetLines[0][1].SetLengthTape(3);
      ZVariableDelayLine& offset = s.OffsetLines[0][0];
      offset.SetLengthTape(10);
      std::mt19937 random(8);
      std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
      for (int32_t i = 0; i < offset.Size; ++i) offset.Buffer[i] = sample(random);
      if (c.wrap) {
        offset.Counter = 6;
        offset.Position = double(offset.Size) - 0.25;
        offset.Speed = 0.75;
      } else {
        offset.SetLengthTape(14);
      }
      ASSERT_GT(offset.Counter, 0);
      ASSERT_LT(offset.Counter, kCount);
      // The line as the Tape rule moves it, written out.
      std::vector<float> ring(offset.Buffer, offset.Buffer + offset.Size);
      const int32_t mask = offset.Size - 1;
      double position = offset.Position;
      int32_t counter = offset.Counter, read = offset.ReadIndex, write = offset.WriteIndex;
      Frames in(2, kCount), out(2, kCount);
      for (int32_t ch = 0; ch < 2; ++ch)
        for (float& x : in[ch]) x = sample(random);
      std::vector<float> reads;
      for (int32_t n = 0; n < kCount; ++n) {
        if (counter <= 0) {
          reads.push_back(ring[size_t(read)]);
          read = (read + 1) & mask;
        } else {
          const int32_t i = int32_t(position);
          const float f = float(position - double(i));
          reads.push_back((ring[size_t((i + 1) & mask)] - ring[size_t(i)]) * f + ring[size_t(i)]);
          position = std::fmod(position + offset.Speed, double(offset.Size));
          if (--counter == 0) read = int32_t(std::nearbyint(position)) & mask;
        }
        ring[size_t(write)] = in[0][size_t(n)];
        write = (write + 1) & mask;
      }
      Levels v;
      RunMember(PingPong(true, b, O::kNoFilter, false, O::kPlain, true), *rig, v, in, out, kCount, kCount);
      EXPECT_EQ(Stored(s.Lines[0][0], kCount), reads);
      EXPECT_EQ(offset.Counter, 0);
      EXPECT_EQ(offset.ReadIndex, read);
      for (int32_t ch = 0; ch < 2; ++ch) {
        // The waiting length started when the first fade ended, 30 samples in, and its own
        // fade ended 30 samples later.
        EXPECT_EQ(s.Lines[0][ch].Length, 100);
        EXPECT_EQ(s.Lines[0][ch].Counter, 0);
      }
    }
}

} // namespace
