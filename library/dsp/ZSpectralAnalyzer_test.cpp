/*
 * Drives the analyzer through a Recorder whose hooks store what they are handed, and checks when
 * frames fall, what they contain and that the block size does not matter. A test sets FrameSize,
 * calls Setup and Reset, then feeds samples through Process.
 */
#include "library/dsp/ZSpectralAnalyzer.h"

#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Records when the hooks run and what the frames held.
struct Recorder : ZSpectralAnalyzer {
  void ProcessFrame(int32_t n, const float* samples) override {
    // Stores the test's own sample counter, so the list shows after which sample each frame
    // completed.
    frames.push_back(fed);
    last.assign(samples, samples + n);
  }
  void ProcessWindowedFrame(int32_t n, const float* samples) override { windowed.assign(samples, samples + n); }
  void ProcessSpectrum(int32_t n, const float* spectrum) override {
    spectra.push_back(fed);
    dc = spectrum[0];
    (void)n;
  }
  int fed = 0;
  std::vector<int> frames, spectra;
  std::vector<float> last, windowed;
  float dc = 0;
};

TEST(ZSpectralAnalyzerTest, FramesAfterAFullFrameThenEveryHop) {
  Recorder r;
  r.FrameSize = 8;
  r.Overlap = 0.5;
  r.Setup();
  r.Reset();
  EXPECT_EQ(r.OverlapLength, 4);
  EXPECT_DOUBLE_EQ(r.HopRatio, 0.5);
  // Fed one at a time: the first frame completes at sample 8, then one follows per hop of 8 - 4 =
  // 4 samples.
  for (int i = 1; i <= 20; ++i) {
    const float x = float(i);
    r.fed = i;
    r.Process(&x, 1);
  }
  EXPECT_EQ(r.frames, (std::vector<int>{8, 12, 16, 20}));
  EXPECT_EQ(r.spectra, r.frames);
  // The last frame holds the last eight samples; the windowed one is that times Hann.
  EXPECT_EQ(r.last, (std::vector<float>{13, 14, 15, 16, 17, 18, 19, 20}));
  double dc = 0;
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(r.windowed[size_t(i)], r.last[size_t(i)] * r.Window.Data[i]);
    dc += r.windowed[size_t(i)];
  }
  EXPECT_NEAR(r.dc, dc, 1e-4);  // bin 0 of the spectrum
}

TEST(ZSpectralAnalyzerTest, BlocksOfAnySizeGiveTheSameFramesWithoutAllocating) {
  Recorder a, b;
  for (Recorder* r : {&a, &b}) {
    r->FrameSize = 64;
    r->Setup();
    r->Reset();
  }
  std::vector<float> x(1000);
  for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.1f * float(i));
  // Room for the recorder's own vectors, so that the counter below sees only allocations made by
  // Process.
  a.frames.reserve(200);
  a.spectra.reserve(200);
  a.last.reserve(64);
  a.windowed.reserve(64);
  ZAllocationCounter counter;
  a.Process(x.data(), 1000);
  EXPECT_EQ(counter.Count(), 0);
  for (size_t i = 0; i < x.size(); i += 7) b.Process(x.data() + i, int32_t(std::min<size_t>(7, x.size() - i)));
  EXPECT_EQ(a.frames.size(), b.frames.size());
  // The default overlap keeps 56 of 64 samples, a hop of 8: 1 + 936 / 8 = 118 frames.
  EXPECT_EQ(a.frames.size(), size_t(1 + (1000 - 64) / 8));
  EXPECT_EQ(a.last, b.last);
}

TEST(ZSpectralAnalyzerTest, SetupAfterShrinkingKeepsTheFillInsideTheFrame) {
  Recorder r;
  r.FrameSize = 32;
  r.Setup();
  r.Reset();
  std::vector<float> x(20, 1.0f);
  r.Process(x.data(), 20);
  EXPECT_EQ(r.FillPosition, 20);
  // Twenty samples are already held, more than the new frame takes, so Setup must cut the fill to
  // 16.
  r.FrameSize = 16;
  r.Setup();
  EXPECT_EQ(r.FillPosition, 16);
  r.Reset();
  EXPECT_EQ(r.FillPosition, 0);
}

} // namespace
