/*
 * Checks that lookup ignores case, rejects anything but a whole name, and gives each metric name
 * its own index.
 */
#include "library/gui/ZNameTable50.h"

#include "library/gui/styles/ZStyle.h"

#include <gtest/gtest.h>

TEST(ZNameTable50, FindsAMetricWhateverItsCase) {
  EXPECT_EQ(ZNameTable50::Find(ZString("graphgridalpha")), 38);
  EXPECT_EQ(ZNameTable50::Find(ZString("GRAPHGRIDALPHA")), 38);
  EXPECT_EQ(ZNameTable50::Find(ZString("GraphGridAlpha")), 38);
}

TEST(ZNameTable50, EmptyUnknownAndPartialNamesAreNotFound) {
  // GraphGrid is cut short and GraphGridAlphaX runs one letter over, so a match on the beginning
  // alone would fail here.
  for (const char* text : {"", "GraphGrid", "GraphGridAlphaX", "UnitColorize", "X"})
    EXPECT_EQ(ZNameTable50::Find(ZString(text)), -1) << text;
}

TEST(ZNameTable50, EveryNameFindsItsOwnIndexIncludingThoseSharingABucket) {
  const int32_t prefix = ZNameTable50::Table().PrefixLength();
  int32_t perBucket[50] = {};
  for (int32_t i = 0; i < ZStyle::kMetricCount; ++i)
    ++perBucket[ZStringSwitchCore::Hash(kStyleMetricNames[i], prefix) % 50];
  int32_t shared = 0;
  // Adds up the names in crowded buckets: counts of 1, 3 and 2 add 0 + 3 + 2 = 5.
  for (int32_t n : perBucket) shared += n > 1 ? n : 0;
  EXPECT_GT(shared, 0) << "no two names share a bucket: the chains go untested";
  for (int32_t i = 0; i < ZStyle::kMetricCount; ++i)
    EXPECT_EQ(ZNameTable50::Find(ZString(kStyleMetricNames[i])), i) << kStyleMetricNames[i];
}
