/*
 * Checks the oversampler's filter designs, its reconfiguration rules and its block processing in
 * both modes. RoundTrip stands in for a host with a plug-in that changes nothing, so the output
 * should be the input delayed by the reported latency. Other tests drive single channels directly
 * to check null input, accumulation, cut blocks and allocation. In these tests, Configure and
 * Reserve come before the first block.
 */
#include "library/dsp/ZOversampler.h"

#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Up, an identity "plug-in", down, in blocks; returns the host-rate output.
std::vector<float> RoundTrip(ZOversampler& os, const std::vector<float>& x, int block) {
  // A new channel for each run keeps filter history from leaking between block sizes.
  ZOversamplerChannel channel;
  os.Reserve(channel, block);
  os.ResetChannel(channel);
  std::vector<float> y(x.size());
  for (size_t at = 0; at < x.size(); at += size_t(block)) {
    // The last block may be shorter than the rest.
    const int n = int(std::min(x.size() - at, size_t(block)));
    os.Upsample(channel, x.data() + at, n);
    // The copy has to follow Upsample, which zeroes OutputBuffer.
    std::copy(channel.UpsampledBuffer.Items(), channel.UpsampledBuffer.Items() + n * os.Factor,
              channel.OutputBuffer.Items());
    os.Downsample(channel, y.data() + at, n, false);
  }
  return y;
}

TEST(ZOversamplerTest, LinearPhaseDesigns) {
  struct Case {
    double rate;
    // Length and fft are in oversampled samples, latency and tail in host samples.
    int32_t factor, length, fft, latency, tail;
  } cases[] = {
      {96000.0, 2, 1025, 2048, 1536, 512},
      {48000.0, 4, 1025, 2048, 768, 256},
      {44100.0, 2, 513, 1024, 768, 256},
      {8000.0, 2, 65, 128, 96, 32},  // c 85, d 128: d / 2 is nearer
  };
  for (const Case& c : cases) {
    ZOversampler os;
    EXPECT_TRUE(os.Configure(c.rate, c.factor, true));
    EXPECT_EQ(os.FIR.Kernel.Count(), c.length) << c.rate;
    EXPECT_EQ(os.FIR.FFTSize, c.fft) << c.rate;
    // For 44.1 kHz at factor 2, 513 + 1024 is 1537, made even as 1536, and half of that is 768.
    EXPECT_EQ(os.GetLatency(), c.latency) << c.rate;
    EXPECT_EQ(os.GetTailLength(), c.tail) << c.rate;
    // A low-pass at 0.49 of the host rate: the centre tap near 2 x 0.49 / factor before
    // the window, unit gain at DC.
    EXPECT_NEAR(os.FIR.Kernel[c.length / 2], 0.98 / c.factor, 0.003) << c.rate;
    // The gain at DC of an FIR filter is the sum of its taps.
    double dc = 0.0;
    for (float tap : os.FIR.Kernel) dc += tap;
    EXPECT_NEAR(dc, 1.0, 5e-3) << c.rate;
  }
}

TEST(ZOversamplerTest, IIRModeIsATwentiethOrderButterworth) {
  ZOversampler os;
  ASSERT_TRUE(os.Configure(48000.0, 2, false));
  // Values of 1 / (2 sin((2i + 1) pi / 40)); the last section, at 85.5°, comes out near 0.5015.
  const double q[10] = {6.3727474216, 2.1418287849, 1.3065629649, 0.9569404277, 0.7698845216,
                        0.6575434999, 0.5864138483, 0.5411961001, 0.5142075968, 0.5015460992};
  EXPECT_EQ(os.StageCount, 10);
  for (int i = 0; i < 10; ++i) {
    const ZBiquadFilter& f = os.Cascade.Stages[i];
    // 0.45351 of the 48 kHz host rate, not of the 96 kHz the sections run at.
    EXPECT_NEAR(f.Frequency, 21768.7, 0.05) << i;
    EXPECT_EQ(f.SampleRate, 96000.0);
    EXPECT_NEAR(f.Q, q[i], 1e-9) << i;
  }
  EXPECT_EQ(os.Cascade.Stages[0].PairedProcessing, 1);
  EXPECT_EQ(os.GetLatency(), 0);
  EXPECT_EQ(os.GetTailLength(), 1024);
}

TEST(ZOversamplerTest, ConfigureRedesignsOnlyOnChange) {
  ZOversampler os;
  ASSERT_TRUE(os.Configure(48000.0, 2, true));
  // A step of 1e-11 is below the 1e-10 threshold, so nothing is redesigned.
  EXPECT_FALSE(os.Configure(48000.0 + 1e-11, 2, true));
  EXPECT_TRUE(os.Configure(48000.0, 2, false));  // the mode alone
  EXPECT_EQ(os.GetLatency(), 0);
  EXPECT_TRUE(os.Configure(48000.0, 2, true));
  // The 96 kHz oversampled rate gives 513 taps and an FFT of 1024: 1537, made even as 1536, is 768
  // host samples.
  EXPECT_EQ(os.GetLatency(), 768);
  // Factor 1, and bad factors or rates, design nothing: no latency, no tail.
  for (auto [rate, factor] : {std::pair{48000.0, 1}, {48000.0, 0}, {48000.0, -3}, {0.5, 4}, {NAN, 2}}) {
    ZOversampler fresh;
    fresh.Configure(rate, factor, true);
    EXPECT_EQ(fresh.Factor, 1) << rate << " " << factor;
    // Design returns before it touches the FIR filter, so the size keeps its initial zero.
    EXPECT_EQ(fresh.FIR.FFTSize, 0);
    EXPECT_EQ(fresh.GetLatency(), 0);
    EXPECT_EQ(fresh.GetTailLength(), 0);
  }
}

TEST(ZOversamplerTest, LinearPhaseRoundTripIsADelayByTheLatency) {
  ZOversampler os;
  os.Configure(96000.0, 2, true);
  const int latency = os.GetLatency();
  const std::vector<float> x = ZTestSine(1000.0, 96000.0, 12000);
  // 77 is not a power of two, so its blocks drift against the FFT's own block boundaries.
  for (int block : {512, 77}) {
    const std::vector<float> y = RoundTrip(os, x, block);
    // Comparison starts 2048 samples after the latency, once the filters hold only steady sine.
    for (size_t i = size_t(latency) + 2048; i < x.size(); ++i)
      ASSERT_NEAR(y[i], x[i - size_t(latency)], 1e-3) << block << " " << i;
  }
}

TEST(ZOversamplerTest, IIRRoundTripKeepsThePassBand) {
  ZOversampler os;
  os.Configure(48000.0, 4, false);
  const std::vector<float> y = RoundTrip(os, ZTestSine(1000.0, 48000.0, 9600), 256);
  float peak = 0.0f;
  // The first half is skipped so that the filters' start-up does not count. At 48 samples per
  // cycle, a sample lies within 3.75° of each crest, where the sine is still 0.998, inside the
  // tolerance.
  for (size_t i = 4800; i < y.size(); ++i) peak = std::max(peak, std::fabs(y[i]));
  EXPECT_NEAR(peak, 1.0f, 0.01f);
}

TEST(ZOversamplerTest, NullInputLeavesTheHistoriesAndZeroesTheBuffers) {
  for (bool linear : {true, false}) {
    ZOversampler os;
    os.Configure(44100.0, 2, linear);
    ZOversamplerChannel channel;
    os.Reserve(channel, 64);
    os.ResetChannel(channel);
    const std::vector<float> x = ZTestSine(3000.0, 44100.0, 64);
    os.Upsample(channel, x.data(), 64);
    // Both histories are recorded, but each mode feeds only one: the biquad states in IIR mode,
    // the input queue in linear phase.
    const BiquadState history = channel.UpHistory[3];
    const int32_t queued = channel.UpState.InputQueue.Fill();
    // A non-zero fill makes the clearing by the next Upsample visible.
    std::fill(channel.OutputBuffer.begin(), channel.OutputBuffer.end(), 7.0f);
    os.Upsample(channel, nullptr, 64);
    for (int i = 0; i < 128; ++i) {
      ASSERT_EQ(channel.UpsampledBuffer[i], 0.0f);
      ASSERT_EQ(channel.OutputBuffer[i], 0.0f);
    }
    EXPECT_EQ(channel.UpHistory[3].y1, history.y1);
    EXPECT_EQ(channel.UpState.InputQueue.Fill(), queued);
    // PrepareOutput alone sizes and zeroes the output buffer.
    channel.OutputBuffer[5] = 1.0f;
    os.PrepareOutput(channel, 10);
    // Ten host samples at factor 2 make 20, so index 5 lies inside the cleared range.
    EXPECT_EQ(channel.BlockLength, 20);
    EXPECT_EQ(channel.OutputBuffer[5], 0.0f);
  }
}

TEST(ZOversamplerTest, DownsampleAccumulatesAndZeroBlocksDoNothing) {
  ZOversampler os;
  os.Configure(48000.0, 2, false);
  ZOversamplerChannel a, b;
  for (ZOversamplerChannel* c : {&a, &b}) os.Reserve(*c, 32);
  const std::vector<float> x = ZTestSine(500.0, 48000.0, 32);
  std::vector<float> plain(32), summed(32, 0.5f);
  // Both channels get the same input from the same empty state, so their outputs can differ only
  // by the 0.5 already in summed.
  for (ZOversamplerChannel* c : {&a, &b}) {
    os.Upsample(*c, x.data(), 32);
    std::copy(c->UpsampledBuffer.begin(), c->UpsampledBuffer.begin() + 64, c->OutputBuffer.begin());
  }
  os.Downsample(a, plain.data(), 32, false);
  os.Downsample(b, summed.data(), 32, true);
  for (int i = 0; i < 32; ++i) ASSERT_FLOAT_EQ(summed[size_t(i)], 0.5f + plain[size_t(i)]);
  os.Upsample(a, x.data(), 0);
  EXPECT_EQ(a.BlockLength, 0);
  // A block longer than the reserve is cut to it.
  std::vector<float> longer(100, 1.0f);
  os.Upsample(a, longer.data(), 100);
  // The reserve of 32 host samples at factor 2 allows 64, whatever length is asked for.
  EXPECT_EQ(a.BlockLength, 64);
}

TEST(ZOversamplerTest, SteadyBlocksAllocateNothing) {
  for (bool linear : {true, false}) {
    ZOversampler os;
    os.Configure(48000.0, 2, linear);
    ZOversamplerChannel channel;
    os.Reserve(channel, 512);
    os.ResetChannel(channel);
    const std::vector<float> x = ZTestSine(440.0, 48000.0, 512);
    std::vector<float> y(512);
    // Counting starts after set-up, so the allocations of Configure, Reserve and the vectors are
    // left out.
    ZAllocationCounter counter;
    for (int i = 0; i < 20; ++i) {
      // Lengths cycle through 512, 412 and 312, so the queues must cope with changing blocks
      // without growing.
      os.Upsample(channel, x.data(), 512 - (i % 3) * 100);
      os.Downsample(channel, y.data(), 512 - (i % 3) * 100, false);
    }
    EXPECT_EQ(counter.Count(), 0) << linear;
  }
}

} // namespace
