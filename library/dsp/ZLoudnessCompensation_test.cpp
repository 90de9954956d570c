/*
 * Drives the compensation with synthetic sines and reads the gain, the hold counter and the
 * averages between blocks. Block runs one mono measure-and-scale cycle in the order the class
 * needs; since it scales the output in place, the loops build a new output before each call.
 * Comparisons are exact where both sides go through the same arithmetic, and have a tolerance
 * where measured power is held against an ideal ratio.
 */
#include "library/dsp/ZLoudnessCompensation.h"

#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kRate = 48000.0;

std::vector<float> Sine(int n, float amplitude, double frequency = 1000.0) {
  return ZTestSine(frequency, kRate, n, amplitude);
}

// One mono block: input measured, output scaled in place.
void Block(ZLoudnessCompensation& agc, const std::vector<float>& in, std::vector<float>& out) {
  const float* ins[1] = {in.data()};
  float* outs[1] = {out.data()};
  agc.MeasureInput(ins, int32_t(in.size()), 1);
  agc.ProcessOutput(outs, int32_t(out.size()), 1);
}

TEST(ZLoudnessCompensationTest, GainFromTheRatioOfTheAverages) {
  struct Case {
    float input, output;
    double gain;
  } cases[] = {
      {0.5f, 0.0f, 1.0},   // silent output: 1, not infinity
      {0.0f, 0.5f, 0.01},  // silent input: the lower limit
      {0.5f, 0.25f, 1.0},  // a boost waits for the end of the hold
      {0.25f, 0.5f, 0.5},
  };
  // 60 blocks of 512 are 30720 samples: more than the 0.4 s window of 19200, so the averages are
  // full, and less than the 96000 of the hold, so a boost stays capped at 1.
  for (const Case& c : cases) {
    ZLoudnessCompensation agc;
    agc.Setup(1, kRate);
    std::vector<float> out;
    for (int i = 0; i < 60; ++i) {
      out = Sine(512, c.output);
      Block(agc, Sine(512, c.input), out);
    }
    EXPECT_NEAR(agc.GetPreviousGain(), c.gain, 2e-3) << c.input << " " << c.output;
  }
}

TEST(ZLoudnessCompensationTest, BoostsOnlyAfterTheHold) {
  ZLoudnessCompensation agc;
  agc.Setup(1, kRate);
  EXPECT_EQ(agc.GetHoldCounter(), 96000);
  std::vector<float> out;
  int blocks = 0;
  for (; agc.GetHoldCounter() > 0; ++blocks) {
    out = Sine(480, 0.1f);
    Block(agc, Sine(480, 0.4f), out);
    // Holds for the 200th block too (96000 / 480), which is limited before its samples bring the
    // counter to 0.
    ASSERT_LE(agc.GetPreviousGain(), 1.0);
  }
  EXPECT_EQ(blocks, 200);
  for (int i = 0; i < 10; ++i) {
    out = Sine(480, 0.1f);
    Block(agc, Sine(480, 0.4f), out);
  }
  EXPECT_NEAR(agc.GetPreviousGain(), 4.0, 0.02);
}

TEST(ZLoudnessCompensationTest, FirstBlockRampsFromZeroAndUnityLeavesSamplesAlone) {
  ZLoudnessCompensation agc;
  agc.Setup(1, kRate);
  const std::vector<float> x = Sine(256, 0.5f);
  std::vector<float> y = x;
  Block(agc, x, y);
  EXPECT_EQ(y[0], 0.0f);
  // Equal input and output measure exactly alike: gain 1.
  ASSERT_EQ(agc.GetPreviousGain(), 1.0);
  const float step = float(1.0 / 256.0);
  for (int i = 1; i < 256; ++i) ASSERT_EQ(y[size_t(i)], x[size_t(i)] * (0.0f + float(i) * step)) << i;
  // The gain stays at 1, so the step is 0 and the start is 1: both scaling loops are skipped and
  // the samples stay bit-identical.
  const std::vector<float> next = Sine(256, 0.5f, 300.0);
  y = next;
  Block(agc, next, y);
  EXPECT_EQ(y, next);
}

TEST(ZLoudnessCompensationTest, DelayedInputMeasurementLagsExactly) {
  // Longer than a block of 500, so the delayed audio has to cross block borders.
  const int32_t L = 700;
  ZLoudnessCompensation delayed, reference;
  delayed.DelayLength = L;
  delayed.Setup(2, kRate);
  reference.Setup(2, kRate);
  EXPECT_EQ(delayed.GetDelayLineCount(), 2);
  EXPECT_EQ(reference.GetDelayLineCount(), 0);
  const std::vector<float> x = Sine(3000, 0.7f, 2500.0);
  std::vector<float> shifted(x.size() + L, 0.0f);
  std::copy(x.begin(), x.end(), shifted.begin() + L);
  for (int at = 0; at < 3000; at += 500) {
    const float* a[2] = {x.data() + at, x.data() + at};
    const float* b[2] = {shifted.data() + at, shifted.data() + at};
    delayed.MeasureInput(a, 500, 2);
    reference.MeasureInput(b, 500, 2);
    ASSERT_EQ(delayed.InputAverage().GetSum(), reference.InputAverage().GetSum()) << at;
  }
}

TEST(ZLoudnessCompensationTest, NoChannelsMeasureNothingAndLongBlocksNeverAllocate) {
  ZLoudnessCompensation none;
  none.Setup(0, kRate);
  std::vector<float> x = Sine(64, 0.5f);
  const std::vector<float> copy = x;
  // Both averages stay at 0, which selects gain 1, and no channel is scaled.
  Block(none, x, x);
  EXPECT_EQ(x, copy);

  ZLoudnessCompensation agc;
  agc.DelayLength = 100;
  agc.Setup(2, kRate);
  std::vector<float> left = Sine(3000, 0.3f), right = Sine(3000, 0.2f);
  float* outs[2] = {left.data(), right.data()};
  ZAllocationCounter counter;
  // 3000 and 2500 take three pieces with a partial last one, 1024 fills exactly one, and 1 is the
  // shortest block.
  for (int32_t n : {3000, 1024, 1, 2500}) {
    agc.MeasureInput(outs, n, 2);
    agc.ProcessOutput(outs, n, 2);
  }
  EXPECT_EQ(counter.Count(), 0);
}

} // namespace
