/*
 * Feeds samples and hand-made spectra to the analyzer and checks each step on the way to the
 * display: decimation, channel routing, framing with overlap, magnitudes, and the accumulators of
 * the five resolution stages. Most tests change public settings first and then call Prepare, since
 * Setup derives sizes, windows and traces from them. AddSamples then fills the frame of a trace's
 * first stage, and completed frames reach AnalyseFrame, the accumulators and, with
 * multi-resolution on, the lower stages. Other tests hold a lock on a second thread or count
 * allocations, to show that feeding neither waits nor allocates.
 */
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include "library/core/containers/ZTempBuffer.h"
#include "library/core/sync/testing/ZHeldLock.h"
#include "library/dsp/ZFilterCascade.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

// Set up at `rate` with N = 2^pow, the main traces configured (the analyzer is enabled).
void Prepare(ZSpectrumAnalyzer& a, double rate = 48000.0, int32_t pow = 12) {
  // The size has to be set before Setup, which builds the window, the maps and the traces for it.
  a.FFTSizePow = pow;
  a.Setup(rate, true);
  // A failing ASSERT returns from this helper alone; the calling test carries on.
  ASSERT_TRUE(a.Traces[0].IsReady(a.GetFFTSize()));
}

// Copies the first Fill samples of a stage, those waiting for its next frame. After a completed
// frame they include the overlap kept from it.
std::vector<float> Contents(const ZSpectrumTrace& trace, int32_t stage = 0) {
  const ZSpectrumTrace::Stage& s = trace.Stages[stage];
  return std::vector<float>(s.Frame.begin(), s.Frame.begin() + s.Fill);
}

ZSpectrumTraceSettings Settings(bool multiResolution, double overlap = 0.75) {
  ZSpectrumTraceSettings s;
  s.Overlap = overlap;
  s.MultiResolution = multiResolution;
  s.AveragingTime = 0.3;
  return s;
}

// The limit is inclusive: 100000 stays as it is and 100001 is halved. 250000 needs a factor of 4,
// because half of it, 125000, is still too high.
TEST(ZSpectrumAnalyzer, DecimatesRatesAbove100kHz) {
  const struct {
    double rate;
    int32_t d;
  } cases[] = {{44100, 1}, {96000, 1}, {100000, 1}, {100001, 2}, {110000, 2}, {120000, 2},
               {176400, 2}, {192000, 2}, {250000, 4}, {384000, 4}};
  // Compared index by index, so the sections must also keep this order, sharpest first.
  const double q[4] = {2.5629154477, 0.8999762231, 0.6013448869, 0.5097955791};
  for (const auto& c : cases) {
    ZSpectrumAnalyzer a;
    a.Setup(c.rate, true);
    EXPECT_EQ(a.Decimation, c.d) << c.rate;
    EXPECT_DOUBLE_EQ(a.AnalysisRate, c.rate / c.d);
    if (c.d == 1) {
      EXPECT_EQ(a.AntiAliasCount, 0);
      continue;
    }
    ASSERT_EQ(a.AntiAliasCount, 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(a.AntiAlias[i].Type, ZBiquadFilter::kLowPass);
      EXPECT_DOUBLE_EQ(a.AntiAlias[i].Frequency, 24900.0);
      // The filters run before samples are dropped, so they are designed for the full input rate
      // and not for AnalysisRate. The rate passes through float on its way to them.
      EXPECT_DOUBLE_EQ(a.AntiAlias[i].SampleRate, double(float(c.rate)));
      EXPECT_DOUBLE_EQ(a.AntiAlias[i].Q, q[i]);
    }
  }
}

// The decimation phase is not carried from block to block, but the filter state is. A block of n
// samples yields n / 2, rounded down, taken from indices 0, 2 and so on: 3 samples give one, and a
// single sample gives none.
TEST(ZSpectrumAnalyzer, EachBlockIsDecimatedFromItsOwnFirstSample) {
  ZSpectrumAnalyzer a;
  Prepare(a, 192000.0);
  ASSERT_EQ(a.Decimation, 2);
  // The same cascade run by hand over the same blocks.
  ZBiquadFilter stages[4];
  // Copies of the analyzer's own filters with fresh states, so that the comparison at the end can
  // be exact.
  for (int i = 0; i < 4; ++i) stages[i] = a.AntiAlias[i];
  BiquadState states[4] = {};
  std::vector<float> expected;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  // The odd sizes show the rule: the six blocks give 1, 1, 2, 2, 0 and 3 samples, 9 in all, far
  // too few to complete a frame and shift the contents.
  for (int32_t n : {3, 3, 5, 4, 1, 6}) {
    std::vector<float> block(static_cast<size_t>(n)), filtered(static_cast<size_t>(n));
    for (float& x : block) x = noise(random);
    // The whole block is filtered, including the samples dropped afterwards, because the state
    // carried into the next block depends on them.
    ProcessFilterCascade(stages, states, 4, block.data(), filtered.data(), n, true);
    for (int32_t j = 0; j < n / 2; ++j) expected.push_back(filtered[size_t(2 * j)]);
    const float* channel = block.data();
    a.AddSamples(&channel, n, 1, -1);
  }
  EXPECT_EQ(Contents(a.Traces[0]), expected);
}

TEST(ZSpectrumAnalyzer, WindowLengthFollowsTheTimeResolution) {
  // At resolution 1 the window spans 20 ms: 960 samples at 48000 and 882 at 44100. It never
  // exceeds N, so 8000 with N 64 gives 64 and not 160. Resolution 0 gives the full N, and 0.5
  // gives 960 + 0.25 x (4096 - 960) = 1744.
  const struct {
    double rate;
    int32_t pow;
    double resolution;
    int32_t length;
  } cases[] = {{48000, 12, 1.0, 960}, {48000, 12, 0.5, 1744}, {48000, 12, 0.0, 4096}, {44100, 11, 1.0, 882},
               {44100, 11, 0.0, 2048}, {8000, 6, 1.0, 64}};
  for (const auto& c : cases) {
    ZSpectrumAnalyzer a;
    a.FFTSizePow = c.pow;
    a.TimeResolution = c.resolution;
    a.Setup(c.rate, true);
    EXPECT_EQ(a.GetWindowLength(), c.length) << c.rate << " " << c.resolution;
    EXPECT_FLOAT_EQ(a.WindowNormalization, 1.0f / a.Window.Sum);
  }
}

TEST(ZSpectrumAnalyzer, DisplayPointsAndStageRanges) {
  ZSpectrumAnalyzer a;
  Prepare(a);
  const ZFrequencyBinMap& map = a.PointMap;
  ASSERT_EQ(map.GetCount(), 1024);
  EXPECT_EQ(map.PointFrequencies[0], 20.0f);
  EXPECT_EQ(map.PointFrequencies[1023], 20000.0f);
  // The points are spaced evenly on a logarithmic scale: 1023 equal steps cover the factor 1000
  // from 20 to 20000 Hz.
  const double ratio = std::pow(1000.0, 1.0 / 1023.0);
  for (int32_t i = 1; i < 1024; ++i)
    ASSERT_NEAR(map.PointFrequencies[i] / map.PointFrequencies[i - 1], ratio, 2e-6) << i;
  EXPECT_NEAR(map.BinPositions[1023], 20000.0 * 4096 / 48000.0, 1e-3);

  // Neighbouring ranges overlap: points 613 to 818 belong to stage 0 and to stage 1. From stage 2
  // on, a range ends where the one two stages above begins, so the five together cover points 0 to
  // 1023 without a gap.
  const int32_t first[5] = {613, 408, 203, 0, 0}, last[5] = {1023, 818, 613, 408, 203};
  for (int32_t s = 0; s < 5; ++s) {
    EXPECT_EQ(a.StageFirst[s], first[s]);
    EXPECT_EQ(a.StageLast[s], last[s]);
    const ZFrequencyBinMap& stage = a.StageMaps[s];
    EXPECT_EQ(stage.GetCount(), last[s] - first[s] + 1);
    EXPECT_DOUBLE_EQ(stage.SampleRate, 48000.0 / (1 << s));
    EXPECT_EQ(stage.PointFrequencies[0], map.PointFrequencies[first[s]]);
    EXPECT_NEAR(stage.PointFrequencies[stage.GetCount() - 1], map.PointFrequencies[last[s]], 1e-2);
    // A stage at half the rate has twice the bins per hertz.
    EXPECT_NEAR(stage.BinPositions[0], map.PointFrequencies[first[s]] * 4096.0 / (48000.0 / (1 << s)), 1e-2);
  }
}

TEST(ZSpectrumAnalyzer, AddSamplesRoutesChannelsByMode) {
  const float left[4] = {1, 1, 1, 1}, right[4] = {3, 3, 3, 3}, third[4] = {8, 8, 8, 8};
  const float* channels[3] = {left, right, third};
  const std::vector<float> none;
  // Each channel is constant, so the value found in a trace tells which channel or mix went there.
  // Four samples are neither decimated at this rate nor enough for a frame, so they stay in full.
  const auto v = [](float x) { return std::vector<float>(4, x); };
  // With two channels and mode 0 or 1 the mode picks the channel and the index picks the trace,
  // where -1 stands for the first.
  const struct {
    int32_t channelCount, mode, index;
    std::vector<float> trace0, trace1;
  } cases[] = {
      {1, 3, -1, v(1), none},  // one channel: the given trace, whatever the mode
      {1, 0, 1, none, v(1)},
      {2, 0, -1, v(1), none},
      {2, 1, 1, none, v(3)},
      {2, 3, -1, v(1), v(3)},  // both channels, each its own trace
      {2, 3, 0, v(2), none},   // a given trace takes the mono mix
      {2, 3, 1, none, v(2)},
      {2, 2, -1, v(2), none},
      {3, 2, -1, v(4), none},  // (1 + 3 + 8) / 3
      {2, 7, -1, none, none},  // unknown mode
  };
  for (const auto& c : cases) {
    ZSpectrumAnalyzer a;
    a.AnalyzerChannelMode = c.mode;
    Prepare(a);
    a.AddSamples(channels, 4, c.channelCount, c.index);
    EXPECT_EQ(Contents(a.Traces[0]), c.trace0) << c.channelCount << " " << c.mode << " " << c.index;
    EXPECT_EQ(Contents(a.Traces[1]), c.trace1) << c.channelCount << " " << c.mode << " " << c.index;
  }
}

// A busy InputLock costs a multi-channel block its analysis, while a single channel goes through.
TEST(ZSpectrumAnalyzerThreads, OnlyMultiChannelBlocksNeedTheInputLock) {
  ZSpectrumAnalyzer a;
  Prepare(a);
  const float left[4] = {1, 1, 1, 1}, right[4] = {3, 3, 3, 3};
  const float* channels[2] = {left, right};
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    // held is set after the lock is taken, so the main thread cannot get ahead of it.
    a.InputLock.Lock(true);
    held = true;
    while (!release) std::this_thread::yield();
    a.InputLock.Unlock();
  });
  while (!held) std::this_thread::yield();
  // release is set further down, so a call that waited for the lock would hang the test here.
  a.AddSamples(channels, 4, 2, -1);  // busy: this block is not analysed
  EXPECT_EQ(a.Traces[0].Stages[0].Fill, 0);
  a.AddSamples(channels, 4, 1, -1);  // one channel takes no input lock
  EXPECT_EQ(a.Traces[0].Stages[0].Fill, 4);
  release = true;
  // The join makes sure the lock is free again before the last block.
  holder.join();
  a.AddSamples(channels, 4, 2, -1);
  // 4 + 4 samples: the skipped block was dropped, not queued for later.
  EXPECT_EQ(a.Traces[0].Stages[0].Fill, 8);
}

TEST(ZSpectrumAnalyzerThreads, BusyTraceSkipsTheBlock) {
  ZSpectrumAnalyzer a;
  Prepare(a);
  const float x[4] = {1, 2, 3, 4};
  const float* channel = x;
  std::atomic<bool> held{false}, release{false};
  std::thread reader([&] {
    a.Traces[0].Lock(true);
    held = true;
    while (!release) std::this_thread::yield();
    a.Traces[0].Unlock();
  });
  while (!held) std::this_thread::yield();
  // The reader lets go only after this call returns, so it must give up at once and drop the
  // block.
  a.AddSamples(&channel, 4, 1, -1);
  release = true;
  reader.join();
  EXPECT_EQ(a.Traces[0].Stages[0].Fill, 0);
}

// A long stereo block is mixed on the stack in pieces: it never waits for the scratch pool
// (held here by another thread) nor allocates, and the trace gets what the whole mix in one
// block would give it, with and without decimation.
TEST(ZSpectrumAnalyzerThreads, ALongStereoMixNeverTouchesTheScratchPool) {
  constexpr int32_t kFrames = 4096;
  for (const double rate : {48000.0, 192000.0}) {
    ZSpectrumAnalyzer stereo, mono;
    stereo.AnalyzerChannelMode = ZSpectrumAnalyzer::kMonoMix;
    Prepare(stereo, rate);
    // The reference gets the finished mix as one channel, which is not mixed again.
    Prepare(mono, rate);
    std::vector<float> left(kFrames), right(kFrames), mix(kFrames);
    for (int32_t i = 0; i < kFrames; ++i) {
      left[size_t(i)] = float(std::sin(0.01 * i));
      right[size_t(i)] = float(0.3 * std::cos(0.37 * i));
      // Weights each channel by 0.5 before adding, since the exact comparisons below leave no room
      // for different rounding.
      mix[size_t(i)] = 0.5f * left[size_t(i)] + 0.5f * right[size_t(i)];
    }
    const float* channels[2] = {left.data(), right.data()};
    const float* one = mix.data();
    stereo.AddSamples(channels, kFrames, 2, -1);
    mono.AddSamples(&one, kFrames, 1, -1);
    {
      // Holds the list from which a scratch buffer for the whole mix, 4096 floats or 16384 bytes,
      // would come. The block ends before the reference is fed, so the lock and the counter cover
      // the stereo call alone.
      ZHeldLock pool(ZTempBuffer::ListLock(ZTempBuffer::SizeClassOf(kFrames * int32_t(sizeof(float)))));
      ZAllocationCounter counter;
      stereo.AddSamples(channels, kFrames, 2, -1);
      EXPECT_EQ(counter.Count(), 0) << rate;
      EXPECT_FALSE(pool.GaveUp()) << "waited for the scratch pool at " << rate;
    }
    mono.AddSamples(&one, kFrames, 1, -1);
    EXPECT_EQ(Contents(stereo.Traces[0]), Contents(mono.Traces[0])) << rate;
    ZFloatArray a, b;
    // The contents show just the samples still waiting; the averages also compare the frames
    // already analysed.
    stereo.Traces[0].Accumulator(0, ZSpectrumAccumulator::kAverage)->Output(a);
    mono.Traces[0].Accumulator(0, ZSpectrumAccumulator::kAverage)->Output(b);
    ASSERT_EQ(a.Count(), b.Count());
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin())) << rate;
  }
}

// A packed spectrum (DC, Nyquist, then re/im pairs) with the given magnitudes per bin.
std::vector<float> Packed(const std::vector<float>& magnitudes, float nyquist = 0.0f) {
  std::vector<float> p(magnitudes.size() * 2);
  p[0] = magnitudes[0];
  p[1] = nyquist;
  for (size_t k = 1; k < magnitudes.size(); ++k) {
    // 0.6 and 0.8 keep the magnitude, as 0.36 + 0.64 = 1, while both parts are in use: 10 becomes
    // 6 and -8.
    p[2 * k] = magnitudes[k] * 0.6f;
    p[2 * k + 1] = -magnitudes[k] * 0.8f;
  }
  return p;
}

// DC and Nyquist share the first pair. If the 7 stayed in, bin 0 would come out as sqrt(4 + 49),
// about 7.28, instead of 2. AnalyseFrame clears it in the caller's buffer, so the input is
// modified.
TEST(ZSpectrumAnalyzer, AnalyseFrameZeroesNyquistAndNormalises) {
  ZSpectrumAnalyzer a;
  a.LogAveraging = false;
  Prepare(a, 48000.0, 3);  // N 8: four bins
  std::vector<float> fft = Packed({-2, 5, 10, 1}, 7.0f);
  a.AnalyseFrame(a.Traces[0], fft.data(), 0);
  EXPECT_EQ(fft[1], 0.0f);
  const float k = a.WindowNormalization;
  EXPECT_FLOAT_EQ(a.Spectrum[0], 2.0f * k);  // |DC|, the Nyquist value left out
  EXPECT_FLOAT_EQ(a.Spectrum[1], 5.0f * k);
  EXPECT_FLOAT_EQ(a.Spectrum[2], 10.0f * k);
  EXPECT_FLOAT_EQ(a.Spectrum[3], 1.0f * k);
}

TEST(ZSpectrumAnalyzer, LogDomainMatchesTheNaturalLogarithmAndFloorsSilence) {
  ZSpectrumAnalyzer a;
  Prepare(a, 48000.0, 10);
  std::vector<float> silence(1024, 0.0f);
  a.AnalyseFrame(a.Traces[0], silence.data(), 0);
  // The floor is a magnitude of 1e-10, whose natural logarithm is -23.02585; silence therefore
  // never gives minus infinity.
  for (int32_t k = 0; k < 512; ++k) ASSERT_NEAR(a.Spectrum[k], -23.02585f, 1e-5f) << k;

  std::mt19937 random(3);
  // The exponents reach from far below the floor to well above it, so both branches are exercised.
  std::uniform_real_distribution<float> exponent(-14.0f, 6.0f);
  std::vector<float> magnitudes(512);
  for (float& m : magnitudes) m = std::pow(10.0f, exponent(random));
  // A NaN fails every comparison, so it has to end at the floor too and not spread into the
  // averages.
  magnitudes[5] = std::nanf("");
  std::vector<float> fft = Packed(magnitudes);
  // Kept because AnalyseFrame writes into its input.
  const std::vector<float> input = fft;
  a.AnalyseFrame(a.Traces[0], fft.data(), 0);
  for (int32_t k = 0; k < 512; ++k) {
    const float re = input[size_t(2 * k)], im = k == 0 ? 0.0f : input[size_t(2 * k + 1)];
    float m = std::sqrt(re * re + im * im) * a.WindowNormalization;
    // Written as a negated greater-than so that a NaN is caught as well.
    if (!(m > 1e-10f)) m = 1e-10f;
    // The tolerance grows with the size of the logarithm, but does not shrink below 2e-6 where it
    // is near zero.
    ASSERT_NEAR(a.Spectrum[k], std::log(m), 2e-6f * std::max(1.0f, std::fabs(std::log(m)))) << k;
  }
}

// The threshold is relative to the strongest bin: -40 dB below 100 is 1. Bin 26 with 3 passes,
// while bin 16 with 0.99 is a local peak that stays below it.
TEST(ZSpectrumAnalyzer, PeakEmphasisKeepsOnlyStrictPeaksAboveTheThreshold) {
  ZSpectrumAnalyzer a;
  a.LogAveraging = false;
  a.PeakDetection = 1.0;
  a.PeakDetectionThreshold = -40.0;
  Prepare(a, 48000.0, 6);  // N 64: 32 bins
  std::vector<float> m(32, 1.0f);
  m[9] = 5, m[10] = 100, m[11] = 5;   // a peak
  m[19] = 20, m[20] = 50, m[21] = 50; // a plateau: not strict
  m[25] = 2, m[26] = 3, m[27] = 2;    // strict, above the threshold (100 x 10^-2 = 1)
  m[24] = 1.5f, m[28] = 1.5f;
  m[14] = 0.9f, m[15] = 0.95f, m[16] = 0.99f, m[17] = 0.9f, m[18] = 0.8f;  // strict, below the threshold
  std::vector<float> fft = Packed(m);
  a.AnalyseFrame(a.Traces[0], fft.data(), 0);
  // Bins that are not kept are scaled down by this factor, not set to zero.
  const float t = float(std::exp2(-19.931568569324174));
  for (int32_t k = 0; k < 32; ++k) {
    const bool kept = k == 10 || k == 26;
    const float expected = m[size_t(k)] * a.WindowNormalization * (kept ? 1.0f : t);
    ASSERT_NEAR(a.Spectrum[k], expected, std::fabs(expected) * 1e-5f) << k;
  }
  EXPECT_NEAR(double(t), 1e-6, 1e-9);  // 120 dB
}

TEST(ZSpectrumAnalyzer, FramesOverlapAndReachTheAccumulators) {
  ZSpectrumAnalyzer a;
  a.LogAveraging = false;
  Prepare(a, 48000.0, 6);  // N 64, overlap 0.75: hop 16
  ZSpectrumTrace& trace = a.Traces[0];
  EXPECT_EQ(trace.OverlapLength, 48);
  struct Counter : ZSpectrumTraceListener {
    int calls = 0;
    void TraceUpdated(ZSpectrumTrace&) override { ++calls; }
  } listener;
  trace.AddListener(&listener);
  std::vector<float> ramp(100);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i);
  const float* channel = ramp.data();
  // Frames complete at 64, 80 and 96 samples. The last covers 32 to 95 and keeps its final 48 as
  // overlap, so the trace ends up holding 48 to 99.
  a.AddSamples(&channel, 100, 1, -1);
  // 64 samples make the first frame, every 16 more another: 100 gives 3 frames, 4 left.
  EXPECT_EQ(listener.calls, 3);
  std::vector<float> kept = Contents(trace);
  ASSERT_EQ(kept.size(), 48u + 4u);
  EXPECT_EQ(kept.front(), 48.0f);
  EXPECT_EQ(kept.back(), 99.0f);
  ZFloatArray average;
  trace.Accumulator(0, ZSpectrumAccumulator::kAverage)->Output(average);
  EXPECT_EQ(average.Count(), 32);
  EXPECT_GT(average[0], 0.0f);  // DC of a rising ramp
}

TEST(ZSpectrumAnalyzer, MultiResolutionFeedsTheLowerStagesOnlyWhenOn) {
  for (bool multi : {true, false}) {
    ZSpectrumAnalyzer a;
    Prepare(a, 48000.0, 6);
    ZSpectrumTrace& trace = a.Traces[0];
    a.ConfigureTrace(trace, Settings(multi));
    std::vector<float> noise(64 * 40);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (float& x : noise) x = d(random);
    const float* channel = noise.data();
    a.AddSamples(&channel, 64, 1, -1);
    // One full-rate frame hands its 16 new samples to stage 1 as 8.
    EXPECT_EQ(trace.Stages[1].Fill, multi ? 8 : 0) << multi;
    // Together with the first call this makes 2624 samples. Stage 4 runs at a sixteenth of the
    // rate and sees at most 164 of them, still enough for a frame of 64.
    a.AddSamples(&channel, int32_t(noise.size()), 1, -1);
    for (int32_t s = 1; s < 5; ++s) {
      // With multi-resolution off the lower stages hold no frame memory and no accumulators, so
      // code that walks the stages has to expect null there.
      EXPECT_EQ(trace.Stages[s].Frame.Count(), multi ? 64 : 0) << s;
      for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(trace.Accumulator(s, k) != nullptr, multi) << s << " " << k;
    }
    if (multi) {
      for (int32_t s = 1; s < 5; ++s) EXPECT_GT(static_cast<ZSpectrumAverage*>(trace.Accumulator(s, 0))->Filled, 0) << s;
    }
  }
}

TEST(ZSpectrumAnalyzer, ConfigureTraceSizesStagesForTheirFrameRates) {
  ZSpectrumAnalyzer a;
  Prepare(a);  // 48 kHz, N 4096
  ZSpectrumTrace& trace = a.Traces[0];
  a.ConfigureTrace(trace, Settings(true));
  EXPECT_EQ(trace.OverlapLength, 3072);
  // 46.875 frames a second at full rate: 14 frames of 0.3 s; stage 4: 2.9, so 1.
  const int32_t histories[5] = {14, 7, 3, 1, 1};
  // Each stage gets half the frames of the one above, and the history is rounded down but never
  // below 1: 14.06, 7.03, 3.5, 1.76 and 0.88 frames give 14, 7, 3, 1 and 1.
  for (int32_t s = 0; s < 5; ++s) {
    auto* average = static_cast<ZSpectrumAverage*>(trace.Accumulator(s, 0));
    ASSERT_NE(average, nullptr);
    EXPECT_EQ(int32_t(average->History.size()), histories[s]) << s;
    auto* peak = static_cast<ZSpectrumPeakDecay*>(trace.Accumulator(s, 2));
    // Fewer frames need larger steps for the same fall per second: about -0.021 per frame at stage
    // 0 and -0.341 at stage 4.
    EXPECT_FLOAT_EQ(peak->DecayStep, float(-1.0 / (46.875 / (1 << s)))) << s;
  }
  // Overlap 0.9: (int)(4096 x 0.9) = 3686, the low bits cleared.
  a.ConfigureTrace(trace, Settings(true, 0.9));
  // The overlap becomes a multiple of 4, and so does the hop, 4096 - 3684 = 412.
  EXPECT_EQ(trace.OverlapLength, 3684);
  // A disabled kind goes from every stage.
  ZSpectrumTraceSettings some = Settings(true);
  some.Kinds[1] = some.Kinds[3] = false;
  a.ConfigureTrace(trace, some);
  for (int32_t s = 0; s < 5; ++s) {
    EXPECT_NE(trace.Accumulator(s, 0), nullptr);
    EXPECT_EQ(trace.Accumulator(s, 1), nullptr);
    EXPECT_EQ(trace.Accumulator(s, 3), nullptr);
  }
}

TEST(ZSpectrumAnalyzer, BadSettingsAndRatesAreHarmless) {
  {
    ZSpectrumAnalyzer a;
    // Each of these rates is refused, so the analyzer stays as constructed, with size 0 and no
    // trace ready.
    for (double rate : {0.5, -48000.0, std::nan(""), 1e12}) a.Setup(rate, true);
    EXPECT_EQ(a.GetFFTSize(), 0);
    EXPECT_FALSE(a.Traces[0].IsReady(2048));
    EXPECT_FALSE(a.SpectrumActive);
  }
  // Powers out of range fall back to 11, which gives 2048, and are not clamped to the nearest
  // limit.
  for (int32_t pow : {0, -3, 25, 31, 1000}) {
    ZSpectrumAnalyzer a;
    a.FFTSizePow = pow;
    a.Setup(48000.0, true);
    EXPECT_EQ(a.GetFFTSize(), 2048) << pow;
  }
  {
    // Several bad settings at once; the 5000 samples then complete frames, so the analysis runs
    // with them and not just Setup.
    ZSpectrumAnalyzer a;
    a.FFTSizePow = 8;
    a.SuperResolution = true;
    a.WindowType = 42;
    a.TimeResolution = std::nan("");
    a.AverageLength = -1.0;
    a.Setup(48000.0, true);
    EXPECT_EQ(a.GetFFTSize(), 2048);  // super resolution: always 2048
    EXPECT_EQ(a.Window.Type, 2);
    std::vector<float> x(5000, 0.25f);
    const float* channel = x.data();
    a.AddSamples(&channel, int32_t(x.size()), 1, -1);
    a.AddSamples(&channel, int32_t(x.size()), 1, 5);  // no such trace
  }
}

TEST(ZSpectrumAnalyzer, ChangedFrameSizeReconfiguresTheTraces) {
  ZSpectrumAnalyzer a;
  Prepare(a, 48000.0, 10);
  a.FFTSizePow = 11;
  a.Setup(48000.0, false);  // no reconfiguration asked, but N changed
  EXPECT_TRUE(a.Traces[0].IsReady(2048));
  // The bin count is half of N, so an accumulator left over from size 1024 would still report 512.
  EXPECT_EQ(a.Traces[0].Accumulator(0, 0)->GetBinCount(), 1024);
}

TEST(ZSpectrumAnalyzer, FeedingAllocatesNothingAfterSetup) {
  ZSpectrumAnalyzer a;
  // Super resolution, a stereo mix, all curve kinds and a decimated rate are switched on together,
  // so the count covers these paths at once. They are set before Prepare, which may allocate for
  // them.
  a.SuperResolution = true;
  a.AnalyzerChannelMode = ZSpectrumAnalyzer::kMonoMix;
  for (bool& k : a.KindsShown) k = true;
  Prepare(a, 192000.0);
  std::vector<float> left(3000, 0.5f), right(3000, -0.25f);
  const float* channels[2] = {left.data(), right.data()};
  a.AddSamples(channels, 3000, 2, -1);  // warms the scratch pool for long blocks
  ZAllocationCounter counter;
  // Long and short blocks alternate, because changing the block size must not cause an allocation
  // either.
  for (int i = 0; i < 20; ++i) {
    a.AddSamples(channels, 3000, 2, -1);
    a.AddSamples(channels, 64, 2, -1);
  }
  EXPECT_EQ(counter.Count(), 0);
}

} // namespace
