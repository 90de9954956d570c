/*
 * Checks the frame processor through a derived class that copies spectra with a gain per output,
 * so that the expected output is simply the scaled input one frame later. The tests cover the
 * delay across block sizes, the moment a frame runs, the channel table order, allocation, the
 * scale with a synthesis window, and a call made before Setup.
 */
#include "library/dsp/ZSpectralProcessor.h"

#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Copies input spectrum j to every output band with a gain per band.
struct Bands : ZSpectralProcessor {
  void ProcessFrame(float** in, float** out, int32_t n) override {
    // Counts the frames, so that tests can tell whether one ran even when no output is written.
    ++frames;
    for (int32_t o = 0; o < OutputCount; ++o) {
      for (int32_t c = 0; c < ChannelCount; ++c) {
        const float* s = in[c];
        float* d = out[o * ChannelStride + c];
        for (int32_t i = 0; i < n; ++i) d[i] = s[i] * gains[size_t(o)];
      }
    }
  }
  // Needs at least OutputCount entries, as ProcessFrame indexes it by output; the default suits
  // one output.
  std::vector<float> gains = {1.0f};
  int frames = 0;
};

std::vector<float> Signal(int n, float f) {
  std::vector<float> x(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) x[size_t(i)] = std::sin(f * float(i)) + 0.3f * std::cos(2.7f * f * float(i));
  return x;
}

// Runs the whole signal through in blocks of `block`.
std::vector<float> RunBlocks(Bands& p, const std::vector<float>& x, int block) {
  std::vector<float> y(x.size());
  for (size_t i = 0; i < x.size(); i += size_t(block)) {
    // The last block may be shorter: 3000 samples in blocks of 7 end with one of 4.
    const int32_t n = int32_t(std::min(x.size() - i, size_t(block)));
    const float* in[1] = {x.data() + i};
    float* out[1] = {y.data() + i};
    p.Process(in, out, n);
  }
  return y;
}

TEST(ZSpectralProcessorTest, IdentityFrameDelaysByOneFrameForEveryBlockSize) {
  const std::vector<float> x = Signal(3000, 0.05f);
  // The hop is 8, so these blocks are shorter than a hop (7 and 1), whole hops (64 and 3000), or
  // end inside one (100 is 12 hops and 4 samples).
  for (int block : {7, 64, 100, 1, 3000}) {
    Bands p;
    p.FrameSize = 32;
    p.Overlap = 0.75;
    p.Setup();
    p.Reset();
    EXPECT_EQ(p.OverlapLength, 24);
    const std::vector<float> y = RunBlocks(p, x, block);
    for (size_t n = 0; n < x.size(); ++n) {
      ASSERT_NEAR(y[n], n < 32 ? 0.0f : x[n - 32], 2e-6) << "block " << block << " sample " << n;
    }
  }
}

TEST(ZSpectralProcessorTest, ACallShorterThanAHopRunsNoFrame) {
  Bands p;
  p.FrameSize = 32;
  p.Overlap = 0.75;
  p.Setup();
  p.Reset();
  const std::vector<float> x = Signal(8, 0.2f);
  // The 5 marks samples not yet written, so y[7] shows that a call of 7 writes no further.
  std::vector<float> y(8, 5.0f);
  const float* in[1] = {x.data()};
  float* out[1] = {y.data()};
  p.Process(in, out, 7);  // the hop is 8
  EXPECT_EQ(p.frames, 0);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(y[size_t(i)], 0.0f);
  EXPECT_EQ(y[7], 5.0f);
  // The overlap of 24 plus 7 samples leaves the frame one short of 32; this sample completes it.
  in[0] = x.data() + 7;
  out[0] = y.data() + 7;
  p.Process(in, out, 1);
  EXPECT_EQ(p.frames, 1);
}

TEST(ZSpectralProcessorTest, StereoBandsAreWeightedCopiesAndProcessingDoesNotAllocate) {
  Bands p;
  p.FrameSize = 64;
  p.Overlap = 0.5;
  p.ChannelCount = 2;
  p.OutputCount = 2;
  p.ChannelStride = 2;
  p.gains = {0.25f, 0.75f};
  p.Setup();
  p.Reset();
  // Different frequencies make a swap of the channels show up in the comparison.
  const std::vector<float> left = Signal(700, 0.03f), right = Signal(700, 0.11f);
  std::vector<float> y[4];
  for (auto& v : y) v.assign(700, 0.0f);
  const float* in[2] = {left.data(), right.data()};
  // Tables run output by output: both channels of the first band, then both of the second.
  float* out[4] = {y[0].data(), y[1].data(), y[2].data(), y[3].data()};
  // Starts after Setup and the test's own vectors, so that just the Process call is counted.
  ZAllocationCounter counter;
  p.Process(in, out, 700);
  EXPECT_EQ(counter.Count(), 0);
  for (size_t n = 64; n < 700; ++n) {
    ASSERT_NEAR(y[0][n], 0.25f * left[n - 64], 2e-6);
    ASSERT_NEAR(y[1][n], 0.25f * right[n - 64], 2e-6);
    ASSERT_NEAR(y[2][n], 0.75f * left[n - 64], 2e-6);
    ASSERT_NEAR(y[3][n], 0.75f * right[n - 64], 2e-6);
  }
  // Analysis only: frames still run.
  const int before = p.frames;
  p.Process(in, nullptr, 700);
  EXPECT_GT(p.frames, before);
}

TEST(ZSpectralProcessorTest, SynthesisWindowScalesBySumOfSquares) {
  Bands p;
  p.FrameSize = 64;
  p.Overlap = 0.75;
  p.SynthesisWindow = 1;
  p.Setup();
  p.Reset();
  const std::vector<float> x(2000, 1.0f);
  const std::vector<float> y = RunBlocks(p, x, 128);
  // The 0.25 is the hop ratio, 1 - 0.75.
  EXPECT_FLOAT_EQ(p.FFT.Scale, float(0.25 / p.Window.SumOfSquares));
  EXPECT_EQ(p.FFT.NormalizeInverse, 0);
  // A constant comes back at unit gain (the squared window overlaps to a nearly flat sum).
  for (size_t n = 500; n < 2000; ++n) ASSERT_NEAR(y[n], 1.0f, 1e-2);
}

// FrameSize is set but the storage is still empty, so Process returns early and the 3 in the
// output survives.
TEST(ZSpectralProcessorTest, ProcessingBeforeSetupDoesNothing) {
  Bands p;
  p.FrameSize = 32;
  std::vector<float> x(40, 1.0f), y(40, 3.0f);
  const float* in[1] = {x.data()};
  float* out[1] = {y.data()};
  p.Process(in, out, 40);
  EXPECT_EQ(p.frames, 0);
  EXPECT_EQ(y[0], 3.0f);
}

} // namespace
