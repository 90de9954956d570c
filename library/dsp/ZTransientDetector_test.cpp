#include "library/dsp/ZTransientDetector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ZTransientDetector, ARisingLevelMeasuresUpToOneAndASteadyOneNothing) {
  EXPECT_NEAR(ZTransientDetector::LimitOf(0.01), 0.007646076191053348, 1e-15);
  ZTransientDetector t;
  t.Setup(48000.0);
  EXPECT_NEAR(t.RateFactor, 48000.0 / 44100.0, 1e-12);
  std::vector<float> level(2000, 0.0f);
  for (size_t i = 1000; i < level.size(); ++i) level[i] = 0.5f;  // a step
  std::vector<float> measure(level.size());
  t.Process(level.data(), measure.data(), int32_t(level.size()), false);
  for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(measure[i], 0.0f) << i;
  float peak = 0.0f;
  for (size_t i = 1000; i < 1480; ++i) peak = std::max(peak, measure[i]);
  EXPECT_GT(peak, 0.0f);
  EXPECT_LE(peak, 1.0f);
  // Once both windows are full of the new level the measure is 0 again.
  EXPECT_EQ(measure.back(), 0.0f);
  // The multiplied form is the measure times the level.
  ZTransientDetector m;
  m.Setup(48000.0);
  std::vector<float> product(level.size());
  m.Process(level.data(), product.data(), int32_t(level.size()), true);
  for (size_t i = 0; i < level.size(); ++i) ASSERT_FLOAT_EQ(product[i], measure[i] * level[i]) << i;
}

} // namespace
