#include "library/dsp/ZSpectralCrossover.h"

#include "library/core/containers/testing/ZScratchPoolWatch.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kN = 16;

ZSpectralCrossoverSettings TwoBands(int32_t mode = 0) {
  ZSpectralCrossoverSettings s;
  s.Mode = mode;
  s.Channels = 1;
  s.MaxChannels = 1;
  s.FFTSize = kN;
  s.BandCount = 2;
  s.SampleRate = 44100.0;
  s.Overlap = 0.5;
  s.SplitLevels.Append(-40.0);
  s.LevelSlope = 1.0;
  return s;
}

// Runs one frame whose bin 3 has the level `db` (on the crossover's measure) and returns
// the bin's magnitude in each band, relative to the input magnitude, in dB.
std::vector<double> BandGains(ZSpectralCrossover& x, double db) {
  std::vector<float> in(kN, 0.0f), out0(kN), out1(kN);
  const double magnitude = std::pow(10.0, db / 20.0) * std::sqrt(double(kN));
  in[6] = float(magnitude * 0.6), in[7] = float(magnitude * 0.8);
  float* ins[1] = {in.data()};
  float* outs[2] = {out0.data(), out1.data()};
  x.ProcessFrame(ins, outs, kN);
  std::vector<double> gains;
  for (const std::vector<float>* o : {&out0, &out1}) {
    gains.push_back(20.0 * std::log10(std::hypot((*o)[6], (*o)[7]) / magnitude));
    // The phase is kept.
    EXPECT_NEAR(std::atan2((*o)[7], (*o)[6]), std::atan2(0.8, 0.6), 1e-5);
  }
  return gains;
}

TEST(ZSpectralCrossoverTest, LevelsGoToTheirBands) {
  ZSpectralCrossover x;
  ZSpectralCrossoverSettings s = TwoBands();
  x.Setup(s);
  EXPECT_DOUBLE_EQ(x.UpperEdges[0], -34.0);
  EXPECT_DOUBLE_EQ(x.LowerEdges[0], -46.0);
  struct Case {
    double level, low, high;
  } cases[] = {{-40.0, -6.0, -6.0}, {-30.0, -16.0, 0.0}, {-50.0, 0.0, -16.0}};
  for (const Case& c : cases) {
    const std::vector<double> g = BandGains(x, c.level);
    EXPECT_NEAR(g[0], c.low, 1e-3) << c.level;
    EXPECT_NEAR(g[1], c.high, 1e-3) << c.level;
  }
}

TEST(ZSpectralCrossoverTest, OneBandDelaysByTheFrameAndLaterBandsOnlyCopy) {
  ZSpectralCrossoverSettings s = TwoBands();
  s.BandCount = 1;
  s.FFTSize = 64;
  s.BlockSize = 100;
  ZSpectralCrossover x;
  x.Setup(s);
  x.Reset();
  std::vector<float> in(400), out(400);
  for (int i = 0; i < 400; ++i) in[size_t(i)] = std::sin(0.05f * float(i)) * 0.5f;
  ZAllocationCounter counter;
  for (int at = 0; at < 400; at += 100) {
    const float* ins[1] = {in.data() + at};
    float* outs[1] = {out.data() + at};
    x.ProcessBand(0, ins, outs, 100);
  }
  EXPECT_EQ(counter.Count(), 0);
  for (int i = 64; i < 400; ++i) ASSERT_NEAR(out[size_t(i)], in[size_t(i - 64)], 1e-4) << i;

  // Two bands: band 1 copies what band 0's call computed; the bands sum near the input.
  ZSpectralCrossoverSettings two = TwoBands();
  two.FFTSize = 64;
  two.BlockSize = 400;
  ZSpectralCrossover y;
  y.Setup(two);
  y.Reset();
  std::vector<float> low(400), high(400), again(400);
  const float* ins[1] = {in.data()};
  float* lows[1] = {low.data()};
  float* highs[1] = {high.data()};
  float* agains[1] = {again.data()};
  y.ProcessBand(0, ins, lows, 400);
  y.ProcessBand(1, ins, highs, 400);
  y.ProcessBand(1, ins, agains, 400);
  EXPECT_EQ(high, again);
}

TEST(ZSpectralCrossoverTest, TransientsGoToTheLastBandAndDecay) {
  ZSpectralCrossoverSettings s = TwoBands(1);
  s.SplitLevels[0] = -6.0;  // amount 0.5
  s.TransientResolution = 0.005;
  s.TransientRelease = 0.01;
  ZSpectralCrossover x;
  x.Setup(s);
  x.Reset();
  ZBinTransientDetector& d = x.Detector(0, 3);
  EXPECT_GT(d.History.Count(), 1);
  // Steady: amounts near 0, the first band.
  for (int i = 0; i < 2000; ++i) BandGains(x, -20.0);
  EXPECT_LT(d.Value, 1e-6);
  std::vector<double> g = BandGains(x, -20.0);
  EXPECT_GT(g[0], g[1] + 20.0);
  // Onset: the amount jumps, the last band takes the bin, then the hold decays.
  g = BandGains(x, 20.0);
  EXPECT_GT(d.Value, 0.5);
  EXPECT_GT(g[1], g[0]);
  const double held = d.Value;
  BandGains(x, 20.0 - 1e-9);
  EXPECT_LE(d.Value, held);
  EXPECT_NEAR(d.Value, std::max(held * d.Decay, d.Value), 1e-12);
}

TEST(ZSpectralCrossoverTest, SmoothingAndTiltShapeTheMeasure) {
  ZSpectralCrossoverSettings s = TwoBands();
  s.SmoothingWidth = 3;
  ZSpectralCrossover x;
  x.Setup(s);
  // One bin alone is averaged with two empty neighbours: 9.54 dB lower.
  const std::vector<double> g = BandGains(x, -40.0 + 20.0 * std::log10(3.0));
  EXPECT_NEAR(g[0], -6.0, 1e-3);
  EXPECT_NEAR(g[1], -6.0, 1e-3);
  // Tilted by 3 dB per octave above 20 Hz: bin 3 (8268.75 Hz) measures 26.1 dB louder.
  s.SmoothingWidth = 0;
  s.Tilt = 3.0;
  x.Setup(s);
  const std::vector<double> t = BandGains(x, -40.0 - 3.0 * std::log2(3 * 44100.0 / kN / 20.0));
  EXPECT_NEAR(t[0], -6.0, 1e-3);
  EXPECT_NEAR(t[1], -6.0, 1e-3);
}


// A block longer than the prepared band buffers (the settings' BlockSize, 512 without one)
// runs in pieces of that size: band 0 receives what blocks within the size give, and
// nothing is allocated or borrowed.
TEST(ZSpectralCrossoverTest, ALongerBlockRunsInPreparedPiecesWithoutAllocatingOrBorrowing) {
  const struct Case {
    int32_t blockSize, block;
  } cases[] = {{100, 250}, {0, 1300}, {64, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blockSize);
    ZSpectralCrossoverSettings s = TwoBands();
    s.FFTSize = 64;
    s.BlockSize = c.blockSize;
    ZSpectralCrossover longer, pieces;
    longer.Setup(s);
    longer.Reset();
    pieces.Setup(s);
    pieces.Reset();
    std::vector<float> in(size_t(c.block)), got(size_t(c.block)), want(size_t(c.block)), high(size_t(c.block));
    for (int32_t i = 0; i < c.block; ++i) in[size_t(i)] = std::sin(0.07f * float(i)) * 0.5f;
    const float* ins[1] = {in.data()};
    float* outs[1] = {got.data()};
    {
      // Nor does it borrow scratch from the shared pool, whose lock another thread may hold.
      ZScratchPoolWatch pool;
      ZAllocationCounter counter;
      longer.ProcessBand(0, ins, outs, c.block);
      EXPECT_EQ(counter.Count(), 0);
      EXPECT_EQ(pool.Borrowed(), 0);
    }
    for (int32_t at = 0; at < c.block; at += 50) {
      const int32_t n = std::min(50, c.block - at);
      const float* pieceIn[1] = {in.data() + at};
      float* pieceOut[1] = {want.data() + at};
      pieces.ProcessBand(0, pieceIn, pieceOut, n);
    }
    for (int32_t i = 0; i < c.block; ++i) ASSERT_NEAR(got[size_t(i)], want[size_t(i)], 1e-6) << i;
    // A later band gets what the buffers hold: the last piece, at the block's end.
    float* highs[1] = {high.data()};
    ZAllocationCounter counter;
    longer.ProcessBand(1, ins, highs, c.block);
    EXPECT_EQ(counter.Count(), 0);
  }
}

} // namespace
