#include "library/gui/editors/ZEnvelopeGraph.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ZEnvelopeGraph, RangesAreSavedOnlyAwayFromTheUnitSquare) {
  ZXMLNode node(ZString("Graph"));
  double minX = 0.0, maxX = 0.5, minY = -2.0, maxY = 1.0;
  StoreGraphRanges(ZXMLStoreContext{ZXMLStoreContext::kSave, &node}, minX, maxX, minY, maxY);
  EXPECT_FALSE(node.HasAttribute(ZHashedString("MinX")));
  EXPECT_TRUE(node.HasAttribute(ZHashedString("MaxX")));
  EXPECT_TRUE(node.HasAttribute(ZHashedString("MinY")));
  EXPECT_FALSE(node.HasAttribute(ZHashedString("MaxY")));

  double a = 9.0, b = 9.0, c = 9.0, d = 9.0;
  StoreGraphRanges(ZXMLStoreContext{0, &node}, a, b, c, d);
  EXPECT_EQ(a, 0.0);  // missing: the default
  EXPECT_EQ(b, 0.5);
  EXPECT_EQ(c, -2.0);
  EXPECT_EQ(d, 1.0);
}

TEST(ZEnvelopeGraph, RangesThatAreNotFiniteLoadAsTheDefaults) {
  ZXMLNode node(ZString("Graph"));
  ZVariant nan, infinite;
  nan.SetDouble(std::numeric_limits<double>::quiet_NaN());
  infinite.SetDouble(-std::numeric_limits<double>::infinity());
  node.SetAttribute(ZHashedString("MinX"), nan);
  node.SetAttribute(ZHashedString("MaxY"), infinite);
  double minX = 5.0, maxX = 5.0, minY = 5.0, maxY = 5.0;
  StoreGraphRanges(ZXMLStoreContext{0, &node}, minX, maxX, minY, maxY);
  EXPECT_EQ(minX, 0.0);
  EXPECT_EQ(maxX, 1.0);
  EXPECT_EQ(minY, 0.0);
  EXPECT_EQ(maxY, 1.0);
}

} // namespace
