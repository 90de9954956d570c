// The colour sources of graph fills: alpha scaling of the solid source, the gradient's
// interpolation between its stops.
#include "library/gui/graphics/ZGradientColorSource.h"
#include "library/gui/graphics/ZSolidColorSource.h"

#include <gtest/gtest.h>

namespace {

TEST(ZSolidColorSource, ScalesBothAlphasWithinTheByte) {
  const struct {
    uint8_t alpha;
    float factor;
    uint8_t expected;
  } cases[] = {{200, 2.0f, 255}, {255, 0.5f, 127}, {255, -1.0f, 0}, {100, 0.4f, 40}};
  for (const auto& c : cases) {
    ZSolidColorSource s(ZColor(10, 20, 30, c.alpha), ZColor(40, 50, 60, c.alpha));
    EXPECT_EQ(s.ScaleAlpha(c.factor), c.expected) << int(c.alpha) << " x " << c.factor;
    EXPECT_EQ(s.First.alpha, c.expected);
    EXPECT_EQ(s.BaseColor().alpha, c.expected);
  }
  ZSolidColorSource s(ZColor(1, 2, 3), ZColor(4, 5, 6));
  EXPECT_FALSE(s.IsUniform());
  EXPECT_EQ(s.ColorAt(0.7f).GetValue(), ZColor(1, 2, 3).GetValue());
  // The bitmap drawer fills with the base colour.
  EXPECT_EQ(s.GetFillColor(0).GetValue(), ZColor(4, 5, 6).GetValue());
  EXPECT_TRUE(ZSolidColorSource(ZColor(1, 2, 3), ZColor(1, 2, 3)).IsUniform());
}

TEST(ZGradientColorSource, InterpolatesBetweenNeighbouringStops) {
  ZGradientColorSource g(ZColor(9, 9, 9), 200);
  const ZColor s4 = g.Stops[4], s5 = g.Stops[5];
  const ZColor mid = g.ColorAt(0.5f);  // t 4.5, k 128
  EXPECT_EQ(mid.red, (s5.red * 128 + s4.red * 127) / 256);
  EXPECT_EQ(mid.green, (s5.green * 128 + s4.green * 127) / 256);
  EXPECT_EQ(mid.blue, (s5.blue * 128 + s4.blue * 127) / 256);
  EXPECT_EQ(mid.alpha, (200 * 128 + 200 * 127) / 256);
  EXPECT_EQ(g.ColorAt(0.0f).GetValue(), g.Stops[0].GetValue());
  EXPECT_EQ(g.Stops[0].GetValue(), 0xC8500000u);
  for (float p : {8.0f / 9.0f, 0.95f, 1.0f, 3.0f}) EXPECT_EQ(g.ColorAt(p).GetValue(), g.Stops[8].GetValue()) << p;
  EXPECT_EQ(g.ColorAt(-1.0f).GetValue(), g.Stops[0].GetValue());
  EXPECT_TRUE(g.IsUniform());
  // The stops' alphas scale, the base colour keeps its own.
  EXPECT_EQ(g.ScaleAlpha(0.5f), 100);
  EXPECT_EQ(g.Stops[3].alpha, 100);
  EXPECT_EQ(g.BaseColor().alpha, 255);
}

} // namespace
