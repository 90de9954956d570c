/*
 * Checks quotients that take both branches of the division, and the exception raised for divisors
 * it refuses.
 */
#include "library/dsp/equalizer/ZComplex.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ZComplex, SmithsDivision) {
  struct Case {
    ZComplex a, b, q;
  } cases[] = {
      {{6, 8}, {3, 4}, {2, 0}},
      {{1, 0}, {0, 1}, {0, -1}},
      {{1, 1}, {2, 0}, {0.5, 0.5}},
      {{0, 2}, {1, 1}, {1, 1}},
  };
  for (const Case& c : cases) {
    ZComplex r = c.a;
    r.Divide(c.b);
    EXPECT_NEAR(r.re, c.q.re, 1e-15);
    EXPECT_NEAR(r.im, c.q.im, 1e-15);
  }
}

TEST(ZComplex, AZeroOrUndefinedDivisorThrows) {
  const double nan = std::nan("");
  // (0, 0) fails the check on the imaginary part, and (nan, 1) the one on the real part. (1, nan)
  // passes that first check and is caught only by the one on the denominator, so both checks are
  // needed.
  for (ZComplex d : {ZComplex(0, 0), ZComplex(nan, 1), ZComplex(1, nan), ZComplex(nan, nan), ZComplex(0, nan)}) {
    ZComplex a(1, 2);
    try {
      a.Divide(d);
      ADD_FAILURE() << d.re << " " << d.im;
    } catch (const ZException& e) {
      EXPECT_EQ(Utf8Of(e.GetMessage()), "Complex division by zero.");
      EXPECT_EQ(e.GetCode(), 0);
      EXPECT_TRUE(e.GetContext().IsEmpty());
    }
  }
}

} // namespace
