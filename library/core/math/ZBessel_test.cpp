#include "library/core/math/ZBessel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ZBessel, KnownValues) {
  struct Case {
    double x, expected, tolerance;
  } cases[] = {
      {0, 1, 0},
      {1, 1.2660659, 5e-8},
      {-1, 1.2660659, 5e-8},  // even in x
      {2, 2.2795853, 5e-8},
      {5, 27.239872, 5e-7},
  };
  for (const Case& c : cases) EXPECT_NEAR(BesselI0(c.x), c.expected, c.tolerance) << c.x;
}

TEST(ZBessel, AgreesWithTheLibraryFunctionOverTheKaiserRange) {
  for (double x = 0; x <= 20; x += 0.25) {
    double reference = std::cyl_bessel_i(0.0, x);
    EXPECT_NEAR(BesselI0(x) / reference, 1.0, 1e-8) << x;
  }
}

TEST(ZBessel, StopsAfterTwentyFiveTerms) {
  // At 40 the series needs far more terms than the routine adds.
  EXPECT_LT(BesselI0(40) / std::cyl_bessel_i(0.0, 40.0), 0.97);
}

} // namespace
