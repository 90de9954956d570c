#include "library/kernels/ZVectorInterpolate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A source of `length` samples with a guard sample before and after it.
struct Source {
  explicit Source(int length) : samples(size_t(length) + 4, 0.0f) {}
  float* data() { return samples.data() + 1; }
  std::vector<float> samples;
};

float CatmullRom(float ym1, float y0, float y1, float y2, float t) {
  return y0 + 0.5f * t * (y1 - ym1 + t * (2 * ym1 - 5 * y0 + 4 * y1 - y2 + t * (3 * (y0 - y1) + y2 - ym1)));
}

} // namespace

TEST(ZVectorInterpolate, WholeStepsCopyTheSourceUntilTheBound) {
  Source s(12);
  for (int i = 0; i < 12; ++i) s.data()[i] = float(i * i) - 3.5f;
  std::vector<float> out(12, 9.0f);
  ResampleCubic(out.data(), 12, s.data(), 10, 0.0, 1.0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[size_t(i)], s.data()[i]) << i;
  // Position 10 would need position 11 at or below the bound.
  EXPECT_EQ(out[10], 0.0f);
  EXPECT_EQ(out[11], 0.0f);
}

TEST(ZVectorInterpolate, HalfStepsReadCubicMidpoints) {
  Source s(8);
  const float v[] = {0.5f, -1.0f, 2.0f, 0.25f, 3.0f, -2.0f, 1.0f, 0.0f};
  for (int i = 0; i < 8; ++i) s.data()[i] = v[i];
  float out[8];
  ResampleCubic(out, 8, s.data(), 6, 1.0, 0.5);
  EXPECT_EQ(out[0], v[1]);
  EXPECT_EQ(out[2], v[2]);
  EXPECT_NEAR(out[1], CatmullRom(v[0], v[1], v[2], v[3], 0.5f), 1e-6);
  EXPECT_NEAR(out[5], CatmullRom(v[2], v[3], v[4], v[5], 0.5f), 1e-6);
}

TEST(ZVectorInterpolate, LongBlocksMatchStackSizedOnes) {
  Source s(3000);
  for (int i = 0; i < 3000; ++i) s.data()[i] = float((i * 37) % 101) * 0.01f;
  std::vector<float> a(1025), b(1024);
  ResampleCubic(a.data(), 1025, s.data(), 2998, 3.25, 1.7);
  ResampleCubic(b.data(), 1024, s.data(), 2998, 3.25, 1.7);
  for (size_t i = 0; i < 1024; ++i) ASSERT_EQ(a[i], b[i]) << i;
}

TEST(ZVectorInterpolate, PositionsCountOnlyWhileTheirSuccessorFits) {
  ResamplePosition p[4];
  int usable = -1;
  const int64_t one = int64_t(1) << 32;
  EXPECT_EQ(FillResamplePositions(p, 4, 0, one / 2, one, &usable), 3 * one / 2);
  EXPECT_EQ(usable, 2);
  EXPECT_EQ(p[1].index, 0);
  EXPECT_EQ(p[1].fraction, 1u << 31);
  EXPECT_EQ(p[2].index, 1);
  EXPECT_EQ(FillResamplePositions(p, 0, 5, 1, 10, &usable), 5);
  EXPECT_EQ(usable, 0);
}
