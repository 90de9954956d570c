/*
 * Checks the factor setting in both directions: typed factors to positions in a log-2 range, and
 * positions or numbers back to text with two decimals. The expected position is (log2(factor) -
 * min) / (max - min), limited to 0 and 1.
 */
#include "plugin/parameters/ZValueLog2Factor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Keeps the low byte of each character, enough for the ASCII texts compared here.
std::string Utf8(const ZString& s) {
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) out += char(s.At(i));
  return out;
}

TEST(ZValueLog2Factor, TypedFactorsGiveThePositionOfTheirLogarithm) {
  ZValueLog2Factor factor(ZValueStorage(0.0), -2.0, 3.0);
  // log2(4) = 2 lies at 4 / 5 = 0.8. In the same range "1" is 2 / 5, "0.5x" is 1 / 5, and "1000",
  // near 9.97, is limited to 1.
  const double two = (2.0 - -2.0) / 5.0;
  struct Case {
    const char* text;
    double position;
  } cases[] = {
      {"4x", two},  {"4", two},      {"4,0x", two}, {"1", 0.4},      {"0.25", 0.0}, {"8.00x", 1.0},
      {"0", 0.0},   {"-3", 0.0},     {"x", 0.0},    {"", 0.0},       {"1000", 1.0}, {"0.5x", 0.2},
  };
  for (const Case& c : cases) EXPECT_NEAR(factor.TextToNormalized(ZString(c.text)), c.position, 1e-12) << c.text;
  EXPECT_EQ(factor.Get(), 0.0) << "reading a text never changes the value";
}

TEST(ZValueLog2Factor, NoNumberStandsForTheSmallestFactorNotForOne) {
  // A range reaching below log2(1e-10) shows where a text without a number lands.
  ZValueLog2Factor wide(ZValueStorage(0.0), -40.0, 0.0);
  // log2(1e-10) is about -33.22, so the position is 6.78 / 40, about 0.17; reading these texts as
  // the factor 1 would give 1.0.
  const double expected = (std::log2(1e-10) + 40.0) / 40.0;
  for (const char* text : {"0", "-1", "none"}) EXPECT_NEAR(wide.TextToNormalized(ZString(text)), expected, 1e-12) << text;
}

TEST(ZValueLog2Factor, PositionsReadAsTheFactorWithTwoDecimals) {
  ZValueLog2Factor factor(ZValueStorage(0.0), -2.0, 3.0);
  EXPECT_EQ(Utf8(factor.NormalizedToText(0.8)), "4.00x");
  EXPECT_EQ(Utf8(factor.NormalizedToText(0.0)), "0.25x");
  factor.Set(1.0);
  EXPECT_EQ(Utf8(factor.ToText()), "2.00x") << "what controls show";
}

} // namespace
