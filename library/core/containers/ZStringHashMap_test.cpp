/*
 * Checks the string hash map through its typed interface and through the bucket layout that
 * Table() exposes: when buckets appear, how they are resized and cut, who deletes the objects, and
 * how equal keys are treated. Keys forced into one bucket exercise the sorted order, and a
 * randomised test compares lookups with a plain sorted search of the same bucket. The insert
 * position helper is tested alone on integers. Many maps here hold addresses of locals or vector
 * elements, so those objects must stay in place while the map is used.
 */
#include "library/core/containers/ZSortedBucket.h"
#include "library/core/containers/ZStringHashMap.h"
#include "library/core/containers/ZStringMap.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Adds one to an outside counter when destroyed, which lets a test tell a deleted object from one
// merely dropped by the map. Without a counter it destroys silently.
struct Named {
  explicit Named(int id, int* deleted = nullptr) : id(id), deleted(deleted) {}
  ~Named() {
    if (deleted) ++*deleted;
  }
  int id;
  int* deleted;
};

TEST(ZStringHashMap, BucketsAreMadeByTheFirstSet) {
  ZStringHashMap<Named> map;
  // A lookup before the first Set must answer null without making buckets, which the count of 0 on
  // the next line confirms.
  EXPECT_EQ(map.Find("anything"), nullptr);
  EXPECT_EQ(map.BucketCount(), 0);
  Named a(1);
  map.Set("Delay", &a);
  EXPECT_EQ(map.BucketCount(), 32);
  EXPECT_EQ(map.Table().BucketCapacity(), 32);
  EXPECT_EQ(map.Table().Mask(), 31u);
  EXPECT_EQ(map.Count(), 1);
}

TEST(ZStringHashMap, ReserveBucketsRoundsUpAndKeepsEveryEntryFindable) {
  ZStringHashMap<Named> map;
  map.ReserveBuckets(5);
  EXPECT_EQ(map.BucketCount(), 8);
  EXPECT_EQ(map.Table().Mask(), 7u);
  std::vector<Named> items;
  for (int i = 0; i < 40; ++i) items.emplace_back(i);
  for (int i = 0; i < 40; ++i) map.Set(ZString::Int(i), &items[size_t(i)]);
  // Growing and shrinking both move the entries to the buckets of their hashes.
  for (int32_t n : {100, 1, 0, 3}) {
    // The sizes are visited in turn with all 40 entries held. At one bucket they all share it,
    // well past the four a bucket stores inline, and the step to 4 then spreads them out again.
    map.ReserveBuckets(n);
    // 100 rounds up to 128 and 3 to 4, while 1 and 0 both give the minimum of one bucket.
    EXPECT_EQ(map.BucketCount(), n <= 1 ? 1 : (n == 3 ? 4 : 128));
    EXPECT_EQ(map.Count(), 40);
    for (int i = 0; i < 40; ++i) {
      Named* found = map.Find(ZString::Int(i));
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->id, i);
    }
  }
}

TEST(ZStringHashMap, TruncateBucketsDropsBucketsAndShrinksTheirRoom) {
  int deleted = 0;
  std::vector<Named> items;
  // Reserving first matters twice: the map keeps the elements' addresses, and a reallocation would
  // destroy the old copies and raise the deleted counter that must stay 0.
  items.reserve(40);
  for (int i = 0; i < 40; ++i) items.emplace_back(i, &deleted);
  ZStringHashMap<Named> map;
  for (int i = 0; i < 40; ++i) map.Set(ZString::Int(i), &items[size_t(i)]);
  map.TruncateBuckets(33, false);
  EXPECT_EQ(map.BucketCount(), 32) << "a start beyond the buckets changes nothing";
  EXPECT_EQ(map.Count(), 40);
  map.TruncateBuckets(0, false);
  EXPECT_EQ(map.BucketCount(), 0);
  EXPECT_EQ(map.Table().BucketCapacity(), 0);
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Find("1"), nullptr);
  EXPECT_EQ(deleted, 0) << "the objects are not the map's to delete";
  map.Set("again", &items[0]);
  EXPECT_EQ(map.BucketCount(), 32) << "the next Set makes the buckets again";

  // Cutting an empty map down: room follows the count, rounded up to a power of two.
  ZStringHashMap<Named> sized;
  sized.ReserveBuckets(64);
  // Each cut starts from the result of the one before, so the starts have to descend from 64. A
  // start of 40 still needs room for 64, 5 needs 8, and counts of 2 and 1 are kept exactly.
  for (const auto& [start, room] : std::vector<std::pair<int32_t, int32_t>>{{40, 64}, {5, 8}, {2, 2}, {1, 1}}) {
    sized.TruncateBuckets(start, false);
    EXPECT_EQ(sized.BucketCount(), start);
    EXPECT_EQ(sized.Table().BucketCapacity(), room) << start;
  }
  sized.TruncateBuckets(-3, false);
  EXPECT_EQ(sized.Table().BucketCapacity(), 0);
}

TEST(ZStringHashMap, KeysDifferingInCaseShareAnEntryButSetNeverReplaces) {
  ZStringHashMap<Named> map;
  Named a(1), b(2);
  map.Set("Chorus", &a);
  EXPECT_EQ(map.Find("CHORUS"), &a);
  EXPECT_EQ(map.Find(ZString(u"chorus")), &a);
  EXPECT_EQ(map.Table().BucketOf("chorus"), map.Table().BucketOf("ChOrUs"));
  map.Set("chorus", &b);
  EXPECT_EQ(map.Count(), 2);
  Named* found = map.Find("Chorus");
  // Two entries now compare equal, and which of them a lookup returns is left open, so either is
  // accepted.
  EXPECT_TRUE(found == &a || found == &b);
  EXPECT_EQ(map.Find("Choru"), nullptr);
}

TEST(ZStringHashMap, LatinOneLiteralAndUtf16KeyFindEachOther) {
  ZStringHashMap<Named> map;
  Named a(1);
  // The escapes end where intended because r and g are not hexadecimal digits; a letter from a to
  // f after \xe9 would be read as part of the escape.
  map.Set("Pr\xe9r\xe9glage", &a);  // 8-bit Latin-1 literal
  EXPECT_EQ(map.Find(ZString(u"pr\u00e9r\u00e9glage")), &a);
}

TEST(ZStringHashMap, RemoveDeletesUnlessKeptAndIgnoresAbsentKeys) {
  int deleted = 0;
  ZStringHashMap<Named> map;
  map.Set("one", new Named(1, &deleted));
  Named* two = new Named(2, &deleted);
  map.Set("two", two);
  map.Remove("three", false);
  EXPECT_EQ(map.Count(), 2);
  map.Remove("ONE", false);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(map.Find("one"), nullptr);
  // With keep set the entry goes but the object survives, so the counter stays at 1 and the test
  // deletes the object itself at the end.
  map.Remove("two", true);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(map.Count(), 0);
  delete two;
}

TEST(ZStringHashMap, ClearBucketDeletesItsObjects) {
  int deleted = 0;
  ZStringHashMap<Named> map;
  map.Set("picture", new Named(1, &deleted));
  int32_t bucket = map.Table().BucketOf("picture");
  map.ClearBucket(bucket, false, true);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Find("picture"), nullptr);
}

// Keys of one bucket, more than the linear walk handles.
std::vector<ZString> KeysOfBucketZero(int count) {
  ZStringMap probe;
  // One entry is needed to create the buckets. Before that the mask is 0, BucketOf answers 0 for
  // any key, and the loop below would accept the first keys it made instead of those that belong
  // to bucket 0 of 32.
  probe.Set("x", "x");
  std::vector<ZString> keys;
  for (int i = 0; int(keys.size()) < count; ++i) {
    ZString key("Key ");
    key.Append(ZString::Int(i));
    if (probe.Table().BucketOf(key) == 0) keys.push_back(key);
  }
  return keys;
}

TEST(ZStringHashMap, FullBucketStaysSortedWhateverTheInsertOrder) {
  std::vector<ZString> keys = KeysOfBucketZero(20);
  std::mt19937 random(3);
  std::shuffle(keys.begin(), keys.end(), random);
  ZStringHashMap<Named> map;
  std::vector<Named> values;
  // The map stores the address of each element as it is added, so the vector must not reallocate
  // during the loop.
  values.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    values.emplace_back(int(i));
    map.Set(keys[i], &values.back());
  }
  const auto& bucket = map.Table().GetBucket(0);
  ASSERT_EQ(bucket.Count(), 20);
  // The generated keys are all different, so neighbours must be strictly ascending; an equal pair
  // would also be an error here.
  for (int32_t i = 1; i < bucket.Count(); ++i) {
    EXPECT_LT(CompareTextNoCase(bucket[i - 1].key, bucket[i].key), 0) << i;
  }
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(map.Find(keys[i]), &values[i]);
}

// Random keys over a few letters that fold together (case, accents, a zero unit, 8-bit
// literals and UTF-16), many equal to one another: Find and Remove must give the entry
// that the sorted search of the key's bucket gives, whatever the bucket holds.
TEST(ZStringHashMap, FindAndRemoveAgreeWithTheSortedSearchOfTheKeysBucket) {
  const char16_t letters[] = {u'a', u'A', u'\u00e0', u'b', u'e', u'E', u'\u00e9', u'\u00c9', u'\u0112', 0};
  std::mt19937 random(11);
  std::vector<std::string> literals;  // borrowed by the 8-bit keys: reserved, never moved
  literals.reserve(4000);
  auto randomKey = [&]() {
    std::u16string units(size_t(random() % 7), u'a');
    for (char16_t& u : units) u = letters[random() % std::size(letters)];
    bool latin1 = random() % 2 == 0;
    // An 8-bit literal ends at its first zero and cannot hold a unit above 255, so keys containing
    // either are built as UTF-16 whatever the coin toss said.
    for (char16_t u : units) latin1 = latin1 && u != 0 && u < 256;
    if (!latin1) return ZString(units.data(), int32_t(units.size()));
    literals.emplace_back(units.begin(), units.end());
    return ZString(literals.back().c_str());
  };
  // The reference answer: a sorted search over the key's own bucket that bypasses the stored
  // hashes. Null stands for an absent key, as it does for Find.
  auto expected = [](ZStringHashMap<Named>& map, const ZString& key) -> Named* {
    if (map.BucketCount() == 0) return nullptr;
    const auto& bucket = map.Table().GetBucket(map.Table().BucketOf(key));
    const int32_t at =
        ZSortedFind(bucket, key, [](const auto& entry, const ZString& k) { return CompareTextNoCase(entry.key, k); });
    return at < 0 ? nullptr : static_cast<Named*>(bucket[at].value);
  };

  ZStringHashMap<Named> map;
  std::vector<Named> values;
  values.reserve(700);
  for (int i = 0; i < 700; ++i) {
    values.emplace_back(i);
    map.Set(randomKey(), &values.back());
  }
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 1500; ++i) {
      const ZString key = randomKey();
      ASSERT_EQ(map.Find(key), expected(map, key)) << round << " " << ::testing::PrintToString(key);
    }
    for (int i = 0; i < 150; ++i) {
      const ZString key = randomKey();
      Named* before = expected(map, key);
      const int32_t count = map.Count();
      map.Remove(key, true);
      EXPECT_EQ(map.Count(), count - (before ? 1 : 0));
      if (before) {
        // Each object is stored under one entry at a time, so once its entry is removed a further
        // lookup may return an equal key's object but not this one.
        EXPECT_NE(map.Find(key), before) << "removed " << ::testing::PrintToString(key);
        map.Set(key, before);  // back in, maybe beside an equal key
        map.Remove(key, true);
      }
    }
    // The first round runs on the 32 default buckets, the second on 8 and the third on 64, so the
    // hashes and the mark for equal keys are also tested after being rebuilt by a resize.
    map.ReserveBuckets(round == 0 ? 8 : 64);
  }
}

TEST(ZSortedBucket, InsertPlaceByLinearWalkAndByBinarySearch) {
  // The helper asks a bucket only for Count and indexing, so a thin wrapper over a vector is
  // enough to test it.
  struct Bucket {
    std::vector<int> keys;
    int32_t Count() const { return int32_t(keys.size()); }
    int operator[](int32_t i) const { return keys[size_t(i)]; }
  };
  auto compare = [](int entry, int key) { return entry < key ? -1 : entry > key ? 1 : 0; };
  struct Case {
    std::vector<int> keys;
    int key;
    int32_t at;
  } cases[] = {
      {{}, 5, 0},
      {{1, 3, 5}, 3, 1},                     // before the first equal key
      {{1, 3, 5}, 9, 3},
      {{1, 2, 3, 4, 5, 6, 7}, 4, 3},         // seven entries: still the walk
      {{1, 2, 3, 4, 5, 6, 7, 8}, 9, 8},      // appended after the last key
      {{1, 2, 3, 4, 5, 6, 7, 8}, 8, 8},      // appended after an equal last key
      {{1, 2, 3, 4, 5, 6, 7, 8}, 1, 0},      // first key equal: goes first
      {{1, 2, 3, 4, 5, 6, 7, 9}, 8, 7},
      {{0, 2, 4, 6, 8, 10, 12, 14, 16}, 5, 3},
      {{0, 2, 4, 6, 8, 10, 12, 14, 16}, 8, 4},
  };
  // Among the nine even keys, 5 belongs between 4 at index 2 and 6 at index 3, so it goes to 3; 8
  // is already at index 4 and the new key goes in front of it. Only an equal last key in a longer
  // bucket is passed, as with 8 among 1 to 8.
  for (const Case& c : cases) {
    EXPECT_EQ(ZSortedInsertIndex(Bucket{c.keys}, c.key, compare), c.at) << c.keys.size() << " " << c.key;
  }
}

TEST(ZStringMap, FindGivesTheStoredTextAndClearReleasesIt) {
  ZStringMap map;
  map.Set("Cancel", ZString(u"Abbrechen, a translation long enough for a shared heap block."));
  ZString* text = map.Find("CANCEL");
  ASSERT_NE(text, nullptr);
  int32_t length = text->Length();
  // The pointer leads to the stored text itself, so the appended character must show up in the
  // next lookup.
  text->Append("!");
  EXPECT_EQ(map.Find("cancel")->Length(), length + 1);
  map.Remove("nothing");
  EXPECT_EQ(map.Count(), 1);
  map.Clear();  // the sanitizer build reports the value's block if it leaks
  EXPECT_EQ(map.Find("Cancel"), nullptr);
  EXPECT_EQ(map.BucketCount(), 0);
}

} // namespace
