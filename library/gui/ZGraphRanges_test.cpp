/*
 * Checks the stored form of the ranges against real XML nodes, in both directions. The round trip
 * saves into a root node, looks at which keys were written, and loads them into a second record
 * that starts with a different value. The limit cases skip saving and write the attributes by
 * hand, so that values outside the limits reach the load.
 */
#include "library/gui/ZGraphRanges.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <gtest/gtest.h>

namespace {

// Stores the value as text, so the load has to convert it; this is also how "nan" gets in.
void Set(ZXMLNode& node, const char* key, const char* value) {
  node.SetAttribute(ZHashedString(key), ZVariant::FromString(ZString(value)));
}

TEST(ZGraphRanges, DefaultRangesLeaveNoChildAndOthersRoundTrip) {
  ZXMLNode root(ZString("Analyzer"));
  ZGraphRanges ranges;
  StoreGraphRanges(ranges, {ZXMLStoreContext::kSave, &root}, ZString("Zoom"));
  EXPECT_FALSE(root.HasSubItem(ZString("Zoom")));

  ranges.MinX = 0.25;
  ranges.MaxY = 0.5;
  ranges.LY = 1;
  StoreGraphRanges(ranges, {ZXMLStoreContext::kSave, &root}, ZString("Zoom"));
  ASSERT_TRUE(root.HasSubItem(ZString("Zoom")));
  ZXMLNode* zoom = root.FindSubItem(ZString("Zoom"));
  EXPECT_EQ(zoom->GetAttributeCount(), 3);  // MinX, MaxY, LY
  ZGraphRanges back;
  // If the load skipped missing keys, this 0.7 would survive instead of becoming 1.
  back.MaxX = 0.7;  // a missing key loads its default
  StoreGraphRanges(back, {0, &root}, ZString("Zoom"));
  EXPECT_DOUBLE_EQ(back.MinX, 0.25);
  EXPECT_DOUBLE_EQ(back.MaxX, 1.0);
  EXPECT_DOUBLE_EQ(back.MaxY, 0.5);
  EXPECT_EQ(back.LX, 0);
  EXPECT_EQ(back.LY, 1);
}

TEST(ZGraphRanges, LoadingLimitsTheWindow) {
  // A null entry leaves its key out. In the second row the maximum lies below the minimum, so it
  // is moved to 0.5 plus the smallest span of 1e-10.
  const struct {
    const char* minX;
    const char* maxX;
    double expectedMin, expectedMax;
  } cases[] = {
      {"1", nullptr, 0.9999999999, 1.0},
      {"0.5", "0.2", 0.5, 0.5000000001},
      {nullptr, "3", 0.0, 1.0},
      {"-0.5", "0.5", -0.5, 0.5},  // only the upper ends are limited
      {"nan", nullptr, 0.0, 1.0},
  };
  for (const auto& c : cases) {
    ZXMLNode root(ZString("Analyzer"));
    ZXMLNode* zoom = root.GetOrAddSubItem(ZString("Zoom"));
    if (c.minX) {
      // Both axes get the same text, so each row checks X and Y against one pair of expected
      // values.
      Set(*zoom, "MinX", c.minX);
      Set(*zoom, "MinY", c.minX);
    }
    if (c.maxX) {
      Set(*zoom, "MaxX", c.maxX);
      Set(*zoom, "MaxY", c.maxX);
    }
    ZGraphRanges ranges;
    StoreGraphRanges(ranges, {0, &root}, ZString("Zoom"));
    EXPECT_NEAR(ranges.MinX, c.expectedMin, 1e-15) << (c.minX ? c.minX : "-") << " " << (c.maxX ? c.maxX : "-");
    EXPECT_NEAR(ranges.MaxX, c.expectedMax, 1e-15);
    EXPECT_NEAR(ranges.MinY, c.expectedMin, 1e-15);
    EXPECT_NEAR(ranges.MaxY, c.expectedMax, 1e-15);
  }
  // Loading a missing child leaves no element behind.
  ZXMLNode root(ZString("Analyzer"));
  ZGraphRanges ranges;
  StoreGraphRanges(ranges, {0, &root}, ZString("Zoom"));
  EXPECT_FALSE(root.HasSubItem(ZString("Zoom")));
}

} // namespace
