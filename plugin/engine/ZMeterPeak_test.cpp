#include "plugin/engine/ZMeterPeak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

float PlainPeak(const std::vector<float>& x, int32_t n) {
  float peak = 0.0f;
  for (int32_t i = 0; i < n; ++i)
    if (std::fabs(x[size_t(i)]) > peak) peak = std::fabs(x[size_t(i)]);
  return peak;
}

// Every length around the vector widths, the peak anywhere, with no odd sample, a NaN
// (passed over) or an infinity beside it: the vector loops give exactly the plain loop's
// result.
TEST(ZMeterPeak, EqualsThePlainMaximumForEveryLengthAndPlace) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
  const float odd[] = {0.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()};
  for (int32_t n = 0; n <= 70; ++n) {
    std::vector<float> x(size_t(n) + 1);
    for (float& v : x) v = sample(random);
    for (int32_t at = 0; at < n; ++at)
      for (const float extra : odd) {
        std::vector<float> y = x;
        y[size_t(at)] = -0.9f;
        if (n > 2 && extra != 0.0f) y[size_t((at + 1) % n)] = extra;
        EXPECT_EQ(ZMeterPeak(y.data(), n), PlainPeak(y, n)) << n << " " << at << " " << extra;
      }
  }
  EXPECT_EQ(ZMeterPeak(nullptr, 0), 0.0f);
  std::vector<float> a(10, 0.25f), b(10, -0.5f);
  float* channels[] = {a.data(), nullptr, b.data()};
  EXPECT_EQ(ZMeterPeak(channels, 3, 10), 0.5f);
  EXPECT_EQ(ZMeterPeak(channels, 3, 0), 0.0f);
}

} // namespace
