// The windowed-sinc ring read: the resampler's kernel over 37 samples, wrapped rings, and
// whole positions.
#include "library/dsp/ZInterpolatedRing.h"

#include "library/io/audio/ZResampleSincTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The 37-tap sum written out: w(|k - f|) from the table at t x 128, linearly interpolated.
double Direct(const std::vector<float>& x, int32_t j, double f) {
  const double* T = ResampleSincTable();
  const int32_t size = int32_t(x.size());
  double sum = 0.0;
  for (int32_t k = -18; k <= 18; ++k) {
    const double t = std::fabs(double(k) - f) * 128.0;
    const int32_t i = int32_t(t);
    const double w = T[i] + (T[i + 1] - T[i]) * (t - i);
    sum += w * x[size_t(((j + k) % size + size) % size)];
  }
  return sum;
}

ZInterpolatedRing Ring(int32_t size, bool sinc) {
  ZInterpolatedRing line;
  line.ring.SetSize(size);
  line.SetPoints(sinc);
  return line;
}

TEST(ZInterpolatedRing, TheSincReadIsTheKernelSumAlsoAcrossTheRingsEnd) {
  for (int32_t size : {32, 64, 1024}) {
    ZInterpolatedRing line = Ring(size, true);
    std::vector<float> x(static_cast<size_t>(size));
    for (int32_t i = 0; i < size; ++i) x[size_t(i)] = line.ring.Samples()[i] = float(std::sin(0.37 * i) + 0.1 * (i % 5));
    for (int32_t j : {0, 5, 17, 18, size / 2, size - 19, size - 1, size + 3, -7})
      for (double f : {0.0, 0.25, 0.5, 0.9921875, 0.999}) {
        const double want = Direct(x, j, f);
        EXPECT_NEAR(ReadSincInterpolated(line, j, f), want, 1e-6 * (1.0 + std::fabs(want))) << size << " " << j << " " << f;
      }
  }
}

TEST(ZInterpolatedRing, AConstantRingReadsBackAtEveryFraction) {
  ZInterpolatedRing line = Ring(64, true);
  for (int32_t i = 0; i < 64; ++i) line.ring.Samples()[i] = 0.5f;
  for (int32_t s = 0; s <= 128; ++s) {
    const double f = s / 128.0 - (s == 128 ? 1e-9 : 0.0);
    EXPECT_NEAR(ReadSincInterpolated(line, 30, f), 0.5, 0.5 * 1e-4) << f;
  }
}

TEST(ZInterpolatedRing, PositionsLookTheReadOffsetBehindTheWriteIndex) {
  ZInterpolatedRing line = Ring(256, true);
  EXPECT_EQ(line.readOffset, 256.0 - 20.0);
  for (int32_t i = 0; i < 256; ++i) line.ring.Samples()[i] = float(i);
  line.ring.SetPosition(100);
  // At a whole position the kernel weighs the sample with h(0) and its whole-sample
  // neighbours with h(k), which nearly vanish.
  const double* T = ResampleSincTable();
  double want = 0.0;
  for (int32_t k = -18; k <= 18; ++k) want += T[std::abs(k) * 128] * double(100 - 20 - 3 + k);
  EXPECT_NEAR(ReadSincInterpolated(line, -3.0), want, 1e-4);
  EXPECT_NEAR(ReadSincInterpolated(line, -3.5), ReadSincInterpolated(line, int32_t(100 - 20 - 4), 0.5), 1e-7);
  EXPECT_EQ(ZInterpolatedRing::ReadSinc(line, -3.5), ReadSincInterpolated(line, -3.5));
  // The resampler's table: h(0) = 0.8314723729548406.
  EXPECT_EQ(T[0], 0.8314723729548406);
}

} // namespace
