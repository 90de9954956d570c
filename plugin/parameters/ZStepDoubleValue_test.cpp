/*
 * Loads a step of 0.25 from a node, as a description would give it, and checks rounding and
 * limits.
 */
#include "plugin/parameters/ZStepDoubleValue.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

namespace {

TEST(ZStepDoubleValue, SnapsToHalvesUpwardBeforeTheRangeLimitsApply) {
  struct Case {
    double min, max, in, out;
  };
  // With 1 / 0.25 = 4, -0.13 gives floor(-0.52 + 0.5) = -1, so -0.25. 0.95 snaps to 1.0 first and
  // is then limited to 0.9.
  const Case cases[] = {{-1, 1, 0.37, 0.25},  {-1, 1, 0.375, 0.5}, {-1, 1, 1.1, 1.0},   {-1, 1, -0.13, -0.25},
                        {-1, 1, -0.12, 0.0},  {0, 0.9, 0.95, 0.9},  {0, 0.9, 0.8, 0.75}, {-1, 1, -7, -1}};
  for (const Case& k : cases) {
    ZStepDoubleValue value(ZValueStorage(0.0), k.min, k.max);
    ZXMLNode node("stepdouble");
    node.SetAttribute("step", ZVariant::FromString("0.25"));
    value.LoadAttributes(node);
    value.Set(k.in);
    EXPECT_DOUBLE_EQ(value.Get(), k.out) << k.in << " in " << k.min << ".." << k.max;
  }
}

} // namespace
