/*
 * Checks the four accumulator kinds through their base interface, with an FFT size of 8 and so
 * frames of four bins. A test takes a sized accumulator from Make, feeds it spectra built by Frame
 * and reads the result with Level, which also demands that the bins agree. Where the bins differ
 * on purpose, the test calls Output itself. Casts to a concrete kind reach the frame count and the
 * decay step.
 */
#include "plugin/analysis/ZSpectrumAccumulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int32_t kFFT = 8;  // four bins

ZFloatArray Frame(float value) {
  ZFloatArray a;
  a.SetCount(kFFT / 2);
  for (float& v : a) v = value;
  return a;
}

// A braced list lands here and a plain number in the overload above, because a vector's
// constructor from a size is explicit.
ZFloatArray Frame(std::vector<float> values) {
  ZFloatArray a;
  a.SetCount(int32_t(values.size()));
  for (size_t i = 0; i < values.size(); ++i) a[int32_t(i)] = values[i];
  return a;
}

// Output of every bin, checked to agree across bins, as one value.
float Level(const ZSpectrumAccumulator& acc) {
  ZFloatArray out;
  acc.Output(out);
  EXPECT_EQ(out.Count(), kFFT / 2);
  for (float v : out) EXPECT_FLOAT_EQ(v, out[0]);
  return out[0];
}

std::unique_ptr<ZSpectrumAccumulator> Make(int32_t kind, int32_t history = 1, double frameRate = 10.0) {
  std::unique_ptr<ZSpectrumAccumulator> acc(ZSpectrumAccumulator::Create(kind));
  acc->Resize(history, kFFT, frameRate);
  return acc;
}

TEST(ZSpectrumAccumulator, CreatesTheFourKindsAndNothingElse) {
  // Create hands over ownership, so the unique_ptr deletes each accumulator made.
  for (int32_t kind = 0; kind < 4; ++kind) EXPECT_NE(std::unique_ptr<ZSpectrumAccumulator>(ZSpectrumAccumulator::Create(kind)), nullptr);
  EXPECT_EQ(ZSpectrumAccumulator::Create(-1), nullptr);
  EXPECT_EQ(ZSpectrumAccumulator::Create(4), nullptr);
}

TEST(ZSpectrumAccumulator, MovingAverageIsTheMeanOfTheLastFrames) {
  struct Case {
    int32_t history;
    std::vector<float> fed, expected;
  };
  // Until the ring is full the divisor is the number of frames taken: with a history of 2, feeding
  // 2, 4, 8 gives 2 / 1, (2 + 4) / 2 and then (4 + 8) / 2, the first frame having dropped out.
  const Case cases[] = {
      {2, {2, 4, 8}, {2, 3, 6}},
      {3, {1, 2, 3, 4}, {1, 1.5f, 2, 3}},
      {1, {5, -7, 9}, {5, -7, 9}},
  };
  for (const Case& c : cases) {
    auto acc = Make(ZSpectrumAccumulator::kAverage, c.history);
    for (size_t i = 0; i < c.fed.size(); ++i) {
      acc->Accumulate(Frame(c.fed[i]));
      EXPECT_FLOAT_EQ(Level(*acc), c.expected[i]) << "history " << c.history << " frame " << i;
    }
  }
}

TEST(ZSpectrumAccumulator, AveragesReadBeforeAnyFrameGiveSilence) {
  for (int32_t kind : {ZSpectrumAccumulator::kAverage, ZSpectrumAccumulator::kLongAverage}) {
    auto acc = Make(kind, 4);
    EXPECT_FLOAT_EQ(Level(*acc), -23.02585f) << kind;
    // Loud enough to pass the signal floor, so the long average too has something for Reset to
    // clear.
    acc->Accumulate(Frame(-1.0f));
    acc->Reset(true);
    EXPECT_FLOAT_EQ(Level(*acc), -23.02585f) << kind;
  }
}

TEST(ZSpectrumAccumulator, LongAverageSkipsFramesWithoutSignal) {
  auto acc = Make(ZSpectrumAccumulator::kLongAverage);
  auto& la = static_cast<ZSpectrumLongAverage&>(*acc);
  acc->Accumulate(Frame(-23.02585f));  // log-domain silence
  acc->Accumulate(Frame({-9.3f, -9.3f, -9.22f, -30.0f}));  // loudest bin just below ln 1e-4
  EXPECT_EQ(la.FrameCount, 0);
  EXPECT_FLOAT_EQ(Level(*acc), -23.02585f);
  acc->Accumulate(Frame({-9.21034f, -40.0f, -40.0f, -40.0f}));  // one bin at the floor counts
  acc->Accumulate(Frame(-2.0f));
  acc->Accumulate(Frame(-50.0f));  // skipped
  EXPECT_EQ(la.FrameCount, 2);
  ZFloatArray out;
  acc->Output(out);
  EXPECT_FLOAT_EQ(out[0], (-9.21034f - 2.0f) / 2.0f);
  // Once a frame counts, its quiet bins enter the mean as they are: (-40 - 2) / 2 = -21.
  EXPECT_FLOAT_EQ(out[1], (-40.0f - 2.0f) / 2.0f);
}

TEST(ZSpectrumAccumulator, PeakDecayFallsOnePerSecondOfFrames) {
  auto acc = Make(ZSpectrumAccumulator::kPeakDecay, 1, 10.0);
  acc->Accumulate(Frame(0.0f));
  EXPECT_FLOAT_EQ(Level(*acc), 0.0f);
  for (int i = 1; i <= 5; ++i) {
    acc->Accumulate(Frame(-100.0f));
    // Ten frames per second make each step -0.1; repeated float additions drift a little, hence
    // the tolerance.
    EXPECT_NEAR(Level(*acc), -0.1f * i, 1e-5f) << i;
  }
  // Until it meets the signal.
  for (int i = 0; i < 1000; ++i) acc->Accumulate(Frame(-100.0f));
  // After 1005 steps of 0.1 the fall alone would have reached about -100.5, so this value shows
  // that the curve stops at the signal.
  EXPECT_FLOAT_EQ(Level(*acc), -100.0f);
  acc->Reset(true);
  EXPECT_FLOAT_EQ(Level(*acc), -400.0f);
}

TEST(ZSpectrumAccumulator, MaxHoldNeverFallsUntilReset) {
  auto acc = Make(ZSpectrumAccumulator::kMaxHold);
  EXPECT_FLOAT_EQ(Level(*acc), -400.0f);
  acc->Accumulate(Frame({1, 5, -3, 0}));
  acc->Accumulate(Frame({2, -5, -4, 0}));
  acc->Accumulate(Frame(-1000.0f));
  ZFloatArray out;
  acc->Output(out);
  EXPECT_EQ(std::vector<float>(out.begin(), out.end()), (std::vector<float>{2, 5, -3, 0}));
  // A reset for plain magnitudes also goes back to kNoPeak.
  acc->Reset(false);
  EXPECT_FLOAT_EQ(Level(*acc), -400.0f);
}

TEST(ZSpectrumAccumulator, ResizeWithUnchangedSizesKeepsTheContent) {
  auto average = Make(ZSpectrumAccumulator::kAverage, 3);
  auto peak = Make(ZSpectrumAccumulator::kPeakDecay, 1, 10.0);
  auto hold = Make(ZSpectrumAccumulator::kMaxHold);
  auto longAverage = Make(ZSpectrumAccumulator::kLongAverage);
  for (auto* acc : {average.get(), peak.get(), hold.get(), longAverage.get()}) {
    acc->Accumulate(Frame(2.0f));
    acc->Accumulate(Frame(4.0f));
  }
  average->Resize(3, kFFT, 99.0);
  // Two frames per second turn the step into -1 / 2 = -0.5, while the curve itself must stay.
  peak->Resize(1, kFFT, 2.0);
  hold->Resize(7, kFFT, 1.0);
  longAverage->Resize(7, kFFT, 1.0);
  EXPECT_FLOAT_EQ(Level(*average), 3.0f);
  EXPECT_FLOAT_EQ(Level(*hold), 4.0f);
  EXPECT_FLOAT_EQ(Level(*longAverage), 3.0f);
  EXPECT_FLOAT_EQ(Level(*peak), 4.0f);
  // Only the decay step follows the new frame rate.
  EXPECT_FLOAT_EQ(static_cast<ZSpectrumPeakDecay&>(*peak).DecayStep, -0.5f);
  peak->Accumulate(Frame(-100.0f));
  EXPECT_FLOAT_EQ(Level(*peak), 3.5f);

  // A changed history count or FFT size starts over.
  average->Resize(2, kFFT, 99.0);
  EXPECT_FLOAT_EQ(Level(*average), -23.02585f);
  hold->Resize(1, kFFT * 2, 1.0);
  ZFloatArray out;
  hold->Output(out);
  // An FFT size of 16 has 8 bins, which happens to equal the value of kFFT.
  EXPECT_EQ(out.Count(), kFFT);
  EXPECT_FLOAT_EQ(out[0], -400.0f);
}

} // namespace
