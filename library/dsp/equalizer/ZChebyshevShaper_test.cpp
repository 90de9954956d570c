#include "library/dsp/equalizer/ZChebyshevShaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

float Shape(std::initializer_list<double> coefficients, float x) {
  std::vector<double> c(coefficients);
  ApplyChebyshevHarmonics(c.data(), &x, 1);
  return x;
}

TEST(ZChebyshevShaperTest, OrdersAndTheirOffsets) {
  struct Case {
    std::initializer_list<double> c;
    float in, out;
  } cases[] = {
      {{1, 0, 0, 0, 0, 0}, 0.7f, 0.0f},          // no weight: silence
      {{1, 5e-9, 0, 0, 0, 5e-9}, 0.7f, 0.0f},    // weights of 1e-8 or less count as none
      {{0.5, 1, 0, 0, 0, 0}, 4.0f, 2.0f},        // first order only: unlimited
      {{1, 0, 1, 0, 0, 0}, 0.0f, 0.0f},          // T2 + 1
      {{1, 0, 1, 0, 0, 0}, 0.5f, 0.5f},
      {{1, 0, 1, 0, 0, 0}, 3.0f, 2.0f},          // limited before squaring
      {{1, 0, 0, 0, 1, 0}, 1.0f, 0.0f},          // T4 - 1
      {{1, 0, 0, 0, 1, 0}, 0.0f, 0.0f},
      {{1, 1, 0, 0.5, 0, 0}, 2.0f, 2.5f},        // unclipped first order + T3(1)
      {{1, 0, 0, 0, 0, 1}, 0.5f, float(16 * 0.03125 - 20 * 0.125 + 5 * 0.5)},  // T5
      {{2, 0, 0, 1, 0, 0}, 0.25f, float(4 * 0.125 - 3 * 0.5)},                  // gain before T3
  };
  for (const Case& c : cases) EXPECT_NEAR(Shape(c.c, c.in), c.out, 1e-6) << c.in;
}

TEST(ZChebyshevShaperTest, AFullScaleSineBecomesItsHarmonics) {
  // w3 = 1 on a full-scale cosine gives cos(3 x): T3(cos x) = cos 3x.
  ZChebyshevShaper shaper;
  shaper.weights[2] = 1.0;
  std::vector<float> x(1000);
  for (size_t i = 0; i < x.size(); ++i) x[i] = float(std::cos(0.01 * double(i)));
  shaper.Process(x.data(), int32_t(x.size()));  // more than one chunk
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(x[i], std::cos(0.03 * double(i)), 1e-5) << i;
}

} // namespace
