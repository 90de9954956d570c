#include "library/dsp/ZConvolution.h"

#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/io/thread/ZTaskPool.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

// A decaying noise response, as a room or cabinet gives.
std::vector<float> Response(int32_t length, uint32_t seed) {
  std::vector<float> h = ZTestNoise(length, seed);
  for (int32_t i = 0; i < length; ++i) h[size_t(i)] *= float(std::exp(-3.0 * i / length));
  return h;
}

// y = x * h in double precision, one output per input sample.
std::vector<double> DirectConvolution(const std::vector<float>& x, const std::vector<float>& h) {
  std::vector<double> y(x.size(), 0.0);
  for (size_t k = 0; k < h.size(); ++k) {
    const double hk = h[k];
    if (hk == 0.0) continue;
    for (size_t i = k; i < x.size(); ++i) y[i] += hk * double(x[i - k]);
  }
  return y;
}

// The same in double precision through FFTW (fast enough for long responses at -O0).
std::vector<double> ExactConvolution(const std::vector<float>& x, const std::vector<float>& h) {
  int n = 1;
  while (n < int(x.size() + h.size())) n *= 2;
  std::vector<double> a(size_t(n), 0.0), b(size_t(n), 0.0);
  std::copy(x.begin(), x.end(), a.begin());
  std::copy(h.begin(), h.end(), b.begin());
  std::vector<fftw_complex> fa(size_t(n / 2 + 1)), fb(size_t(n / 2 + 1));
  fftw_plan pa = fftw_plan_dft_r2c_1d(n, a.data(), fa.data(), FFTW_ESTIMATE);
  fftw_plan pb = fftw_plan_dft_r2c_1d(n, b.data(), fb.data(), FFTW_ESTIMATE);
  fftw_execute(pa);
  fftw_execute(pb);
  for (size_t k = 0; k < fa.size(); ++k) {
    const double re = fa[k][0] * fb[k][0] - fa[k][1] * fb[k][1];
    const double im = fa[k][0] * fb[k][1] + fa[k][1] * fb[k][0];
    fa[k][0] = re / n;
    fa[k][1] = im / n;
  }
  fftw_plan back = fftw_plan_dft_c2r_1d(n, fa.data(), a.data(), FFTW_ESTIMATE);
  fftw_execute(back);
  fftw_destroy_plan(pa);
  fftw_destroy_plan(pb);
  fftw_destroy_plan(back);
  a.resize(x.size());
  return a;
}

// Runs x through the kernel in calls of `block` samples (0: one call).
std::vector<float> Convolve(ZConvolution& kernel, const std::vector<float>& x, int32_t block,
                            ZTaskPool* pool = nullptr) {
  ZConvolution::State state;
  if (pool) state.pool = pool;
  kernel.InitializeState(state);
  std::vector<float> y(x.size());
  const int32_t n = int32_t(x.size());
  if (block <= 0) block = n;
  for (int32_t at = 0; at < n; at += block) {
    kernel.Process(state, x.data() + at, y.data() + at, std::min(block, n - at));
  }
  ZConvolution::ClearState(state);
  return y;
}

double Peak(const std::vector<double>& y) {
  double peak = 0.0;
  for (double v : y) peak = std::max(peak, std::fabs(v));
  return peak;
}

} // namespace

TEST(ZConvolution, PartitionPlanFollowsTheResponseLength) {
  struct Case {
    int32_t length, levels, c0, c1, c2, offset1, offset2, head;
  };
  const Case cases[] = {
      {100, 0, 0, 0, 0, 0, 0, 112},     {256, 0, 0, 0, 0, 0, 0, 256},    {257, 1, 1, 0, 0, 0, 0, 256},
      {1000, 1, 6, 0, 0, 0, 0, 256},    {1535, 1, 10, 0, 0, 0, 0, 256},  {1536, 2, 6, 1, 0, 0, 0, 256},
      {6143, 2, 6, 10, 0, 0, 0, 256},   {6144, 3, 6, 6, 1, 0, 0, 256},   {10000, 3, 9, 9, 2, 3, 3, 256},
      {48000, 3, 9, 7, 21, 3, 1, 256},  {100000, 3, 8, 9, 46, 2, 3, 256},
  };
  ZConvolution kernel;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::vector<float> h = Response(c.length, 1);
    kernel.Initialize(h.data(), c.length);
    EXPECT_EQ(kernel.levels, c.levels);
    EXPECT_EQ(kernel.PartitionCount(0), c.c0);
    EXPECT_EQ(kernel.PartitionCount(1), c.c1);
    EXPECT_EQ(kernel.PartitionCount(2), c.c2);
    EXPECT_EQ(kernel.levelOffset[1], c.offset1);
    EXPECT_EQ(kernel.levelOffset[2], c.offset2);
    EXPECT_EQ(kernel.headLength, c.head);
    EXPECT_EQ(kernel.largestPartition, c.levels == 0 ? 0 : 128 << (2 * (c.levels - 1)));
    // Head and partitions hold the response and at most 127 padding zeros.
    int32_t held = std::min(c.length, 256);
    for (int32_t l = 0; l < 3; ++l) {
      for (int32_t i = 0; i < kernel.PartitionCount(l); ++i) held += kernel.partitions[l][i]->samples;
    }
    EXPECT_EQ(held, c.length);
  }
  // The 10000-sample response: level 1 begins at 1408, level 2 at 6016.
  const std::vector<float> h = Response(10000, 1);
  kernel.Initialize(h.data(), 10000);
  EXPECT_EQ(256 + 128 * kernel.PartitionCount(0), 1024 + 128 * kernel.levelOffset[1]);
  EXPECT_EQ(1024 + 128 * kernel.levelOffset[1], 1408);
  EXPECT_EQ(4096 + 128 * kernel.levelOffset[1] + 512 * kernel.levelOffset[2], 6016);
  EXPECT_EQ(1408 + 512 * kernel.PartitionCount(1), 6016);
  // The head of 100 samples is padded with zeros to 112 taps.
  kernel.Initialize(h.data(), 100);
  EXPECT_EQ(kernel.head[99], h[99]);
  for (int32_t i = 100; i < 112; ++i) EXPECT_EQ(kernel.head[i], 0.0f);
}

TEST(ZConvolution, EmptyKernelsCopyAndShorterResponsesFreeTheirPartitions) {
  ZConvolution kernel;
  const std::vector<float> x = ZTestNoise(300, 2);
  for (int32_t length : {0, -5}) {
    kernel.Initialize(x.data(), length);
    EXPECT_TRUE(kernel.IsEmpty());
    EXPECT_EQ(Convolve(kernel, x, 64), x);
  }
  const std::vector<float> h = Response(100000, 3);
  kernel.Initialize(h.data(), 100000);
  ASSERT_EQ(kernel.PartitionCount(2), 46);
  kernel.Initialize(h.data(), 1000);
  EXPECT_EQ(kernel.levels, 1);
  EXPECT_EQ(kernel.PartitionCount(0), 6);
  EXPECT_EQ(kernel.partitions[1].Capacity(), 0);
  EXPECT_EQ(kernel.partitions[2].Capacity(), 0);
  kernel.Clear();
  EXPECT_TRUE(kernel.IsEmpty());
  EXPECT_EQ(kernel.partitions[0].Capacity(), 0);
}

TEST(ZConvolution, OutputEqualsTheDirectConvolutionFromTheFirstSample) {
  const int32_t n = 48000;
  std::vector<float> impulse(size_t(n), 0.0f);
  impulse[0] = 1.0f;
  const std::vector<float> noise = ZTestNoise(n, 4);
  for (int32_t length : {1000, 2000, 10000, 48000}) {
    SCOPED_TRACE(length);
    const std::vector<float> h = Response(length, uint32_t(length));
    ZConvolution kernel;
    kernel.Initialize(h.data(), length);
    const std::vector<float>* signals[] = {&impulse, &noise};
    for (const std::vector<float>* x : signals) {
      const std::vector<double> want = ExactConvolution(*x, h);
      const std::vector<float> got = Convolve(kernel, *x, 256);
      const double tolerance = 1e-5 * Peak(want);
      double worst = 0.0;
      int32_t at = -1;
      for (int32_t i = 0; i < n; ++i) {
        const double e = std::fabs(double(got[size_t(i)]) - want[size_t(i)]);
        if (e > worst) worst = e, at = i;
      }
      EXPECT_LE(worst, tolerance) << "at sample " << at;
    }
  }
}

// The head's sums run through the FIR kernel, whose copies group outputs by their place in
// a call: another cutting of the input moves only the order in which output n sums its
// H + 1 terms (the partitions' output P[n], which the transform stages give alike for any
// cutting since they see the same 128-sample blocks, and the H products h[k] x[n - k] of
// the head, H = headLength). Any order of a float sum of m terms lies within
// gamma(m) = m u / (1 - m u), u = 2^-24, of the exact sum times the sum of the terms'
// magnitudes (each term passes at most m roundings: its product and the additions), so
// two orders differ by at most 2 gamma(H + 1) (|P[n]| + sum |h[k] x[n - k]|).
TEST(ZConvolution, BlockCuttingMovesOnlyTheHeadsRoundingAndInPlaceChangesNoBit) {
  // Three levels with offsets 3 and 3; long enough for every level to contribute.
  const std::vector<float> h = Response(10000, 5);
  const std::vector<float> x = ZTestNoise(13000, 6);
  ZConvolution kernel;
  kernel.Initialize(h.data(), 10000);
  const std::vector<float> whole = Convolve(kernel, x, 0);
  // The partitions' output alone: the same kernel with its head silent.
  ZConvolution partitions;
  partitions.Initialize(h.data(), 10000);
  std::fill(partitions.head, partitions.head + kernel.headLength, 0.0f);
  const std::vector<float> p = Convolve(partitions, x, 0);
  const double m = double(kernel.headLength + 1), u = 0x1p-24;
  const double gamma = m * u / (1.0 - m * u);
  for (int32_t block : {1, 7, 128, 864}) {
    SCOPED_TRACE(block);
    const std::vector<float> cut = Convolve(kernel, x, block);
    for (size_t n = 0; n < x.size(); ++n) {
      double magnitude = std::fabs(double(p[n]));
      for (size_t k = 0; k < size_t(kernel.headLength) && k <= n; ++k)
        magnitude += std::fabs(double(kernel.head[k]) * double(x[n - k]));
      ASSERT_LE(std::fabs(double(cut[n]) - double(whole[n])), 2.0 * gamma * magnitude) << n;
    }
  }
  ZConvolution::State state;
  kernel.InitializeState(state);
  std::vector<float> y = x;
  for (int32_t at = 0; at < 13000; at += 500) kernel.Process(state, y.data() + at, y.data() + at, 500);
  EXPECT_EQ(y, Convolve(kernel, x, 500));  // the same cutting apart
}

TEST(ZConvolution, HeadOnlyKernelsAndSilenceBeforeTheFirstInput) {
  // 200 taps: no partition level, the head alone.
  const std::vector<float> h = Response(200, 7);
  const std::vector<float> x = ZTestNoise(1000, 8);
  ZConvolution kernel;
  kernel.Initialize(h.data(), 200);
  ASSERT_EQ(kernel.levels, 0);
  const std::vector<double> want = DirectConvolution(x, h);
  const std::vector<float> got = Convolve(kernel, x, 100);
  for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5 * Peak(want)) << i;
}

TEST(ZConvolution, ProcessingAllocatesNothingAfterWarmUp) {
  const std::vector<float> h = Response(10000, 9);
  const std::vector<float> x = ZTestNoise(256, 10);
  std::vector<float> y(256);
  ZConvolution kernel;
  kernel.Initialize(h.data(), 10000);
  ZConvolution::State state;
  kernel.InitializeState(state);
  for (int32_t i = 0; i < 40; ++i) kernel.Process(state, x.data(), y.data(), 256);
  ZAllocationCounter counter;
  for (int32_t i = 0; i < 100; ++i) kernel.Process(state, x.data(), y.data(), 256);
  EXPECT_EQ(counter.Count(), 0);
}

namespace {

// Occupies one worker until released.
class ZBlockingTask : public ZTask {
public:
  void Execute() override {
    while (!release.load(std::memory_order_acquire)) {
    }
  }
  std::atomic<bool> release{false};
};

} // namespace

TEST(ZConvolutionThreads, LargerLevelsRunOnWorkersAndLateOnesInLine) {
  const std::vector<float> h = Response(10000, 11);
  const std::vector<float> x = ZTestNoise(20000, 12);
  ZConvolution kernel;
  kernel.Initialize(h.data(), 10000);
  // Reference: a pool without workers, so every level 1 and 2 period is computed in line
  // at its deadline.
  ZTaskPool idle;
  const std::vector<float> inLine = Convolve(kernel, x, 256, &idle);

  // Level 1 queues a period every 512 samples: one by sample 896.
  ZTaskPool pool;
  pool.SetThreadCount(2);
  {
    ZConvolution::State state;
    state.pool = &pool;
    kernel.InitializeState(state);
    std::vector<float> y(x.size());
    kernel.Process(state, x.data(), y.data(), 7 * 128);
    ZConvolution::FFTStage& stage = *state.stages[1];
    EXPECT_EQ(stage.GetRequestedRuns(), 1);
    stage.Wait();
    // Nothing on this thread computed it: a worker did.
    EXPECT_EQ(stage.GetCompletedRuns(), 1);
    EXPECT_EQ(stage.GetInlineRuns(), 0);
    kernel.Process(state, x.data() + 7 * 128, y.data() + 7 * 128, int32_t(x.size()) - 7 * 128);
    EXPECT_EQ(y, inLine);
  }

  // Workers kept busy: every queued period is taken back and computed in line.
  ZTaskPool busy;
  busy.SetThreadCount(1);
  ZBlockingTask blocker;
  busy.Queue(&blocker, 4);
  while (blocker.GetState() != ZTask::kRunning) {
  }
  {
    ZConvolution::State state;
    state.pool = &busy;
    kernel.InitializeState(state);
    std::vector<float> y(x.size());
    for (int32_t at = 0; at < int32_t(x.size()); at += 256) {
      kernel.Process(state, x.data() + at, y.data() + at, std::min(256, int32_t(x.size()) - at));
    }
    EXPECT_EQ(y, inLine);
    EXPECT_GT(state.stages[1]->GetInlineRuns(), 0);
    EXPECT_EQ(state.stages[1]->GetInlineRuns() + 1, state.stages[1]->GetRequestedRuns());
    EXPECT_GT(state.stages[2]->GetInlineRuns(), 0);
    ZConvolution::ClearState(state);
  }
  blocker.release.store(true, std::memory_order_release);
  blocker.Wait();

  // The shared pool, as the product runs it.
  EXPECT_EQ(Convolve(kernel, x, 256), inLine);
}
