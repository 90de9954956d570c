#include "library/core/containers/ZStringMap.h"
#include "library/core/string/ZHashedString.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The Jenkins one-at-a-time hash with ASCII letters folded, written out from its rule.
uint32_t ReferenceHash(const char16_t* text) {
  uint32_t h = 0;
  for (; *text; ++text) {
    uint32_t c = *text;
    if (c >= 'A' && c <= 'Z') c += 32;
    h += c;
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return h;
}

TEST(ZStringMap, AMapWithoutPairsOwnsNoBucketsAndFindsNothing) {
  ZStringMap map;
  EXPECT_EQ(map.Find("AutoEq"), nullptr);
  EXPECT_EQ(map.Find(""), nullptr);
  EXPECT_EQ(map.BucketCount(), 0);
  EXPECT_EQ(map.Table().BucketCapacity(), 0);
  map.Set("AutoEq", "Equalizer");
  EXPECT_EQ(map.BucketCount(), 32);
  EXPECT_EQ(map.Table().Mask(), 31u);
}

TEST(ZStringMap, TheBucketIsTheFoldedKeyHashAnd31) {
  ZStringMap map;
  map.Set("x", "y");
  for (const char16_t* key : {u"AutoEqualizerLinearPhase", u"noisegenerator", u"", u"Z\u00e9"}) {
    EXPECT_EQ(map.Table().BucketOf(ZString(key)), int32_t(ReferenceHash(key) & 31)) << Utf8Of(ZString(key));
  }
  // 8-bit and UTF-16 forms of one text land together and find each other.
  map.Set(ZString(u"Caf\u00e9"), "wide");
  ZString* narrow = map.Find(ZString("Caf\xe9"));
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(*narrow, ZString("wide"));
}

// Nine keys forced into one bucket take the halving search past seven pairs; the bucket
// stays ordered and every key is found.
TEST(ZStringMap, NineKeysOfOneBucketStaySortedAndAreFound) {
  ZStringMap map;
  map.Set("seed", "seed");
  std::vector<ZString> keys;
  for (int32_t i = 0; keys.size() < 9; ++i) {
    ZString key("Alias ");
    key.Append(ZString::Int(i * 7919));
    if (map.Table().BucketOf(key) == 5) keys.push_back(key);
  }
  map.Clear();
  // Descending order: every insert goes in front, the hardest case for the search.
  for (size_t i = keys.size(); i-- > 0;) map.Set(keys[i], keys[i]);
  const auto& bucket = map.Table().GetBucket(5);
  ASSERT_EQ(bucket.Count(), 9);
  for (int32_t i = 1; i < bucket.Count(); ++i) EXPECT_LT(CompareTextNoCase(bucket[i - 1].key, bucket[i].key), 0);
  for (const ZString& key : keys) {
    ZString* value = map.Find(key);
    ASSERT_NE(value, nullptr) << Utf8Of(key);
    EXPECT_EQ(*value, key);
  }
}

TEST(ZStringMap, AKeySetTwiceKeepsBothPairs) {
  ZStringMap map;
  map.Set("AutoEq", "Equalizer");
  map.Set("AUTOEQ", "Other");
  EXPECT_EQ(map.Count(), 2);
  ZString* value = map.Find("autoeq");
  ASSERT_NE(value, nullptr);
  EXPECT_TRUE(*value == ZString("Equalizer") || *value == ZString("Other"));
  map.Clear();
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.BucketCount(), 0);
}

} // namespace
