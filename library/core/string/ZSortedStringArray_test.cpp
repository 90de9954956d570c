#include "library/core/string/ZSortedStringArray.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const ZSortedStringArray& a) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < a.Count(); ++i) {
    std::string t;
    for (int32_t k = 0; k < a[i].Length(); ++k) t += char(a[i].At(k));
    out.push_back(t);
  }
  return out;
}

TEST(ZSortedStringArray, ShortArraysIgnoreCase) {
  ZSortedStringArray a;
  a.InsertSorted(ZString("a"));
  a.InsertSorted(ZString("C"));
  EXPECT_EQ(a.InsertSorted(ZString("b")), 1);
  EXPECT_EQ(Texts(a), (std::vector<std::string>{"a", "b", "C"}));
  // An equal text goes before the one there.
  EXPECT_EQ(a.InsertSorted(ZString("B")), 1);
  EXPECT_EQ(Texts(a), (std::vector<std::string>{"a", "B", "b", "C"}));
}

TEST(ZSortedStringArray, LongArraysStaySortedWhateverTheOrderOfInsertion) {
  ZSortedStringArray a;
  const char* names[] = {"Delay", "echo", "Bass", "zeta", "Alpha", "mid", "Kick", "snare", "Hat", "Pad",
                         "lead", "Arp",   "ZETA", "Echo", "a",     "zz",  "Mid",  "b",     "Y",   "x"};
  for (const char* n : names) a.InsertSorted(ZString(n));
  ASSERT_EQ(a.Count(), 20);
  for (int32_t i = 1; i < a.Count(); ++i) EXPECT_LE(CompareTextNoCase(a[i - 1], a[i]), 0) << i;
  // After the last one: appended.
  EXPECT_EQ(a.InsertSorted(ZString("zzz")), 20);
}

TEST(ZSortedStringArray, BinarySearchAndInsertAtFollowTheirRules) {
  ZSortedStringArray a;
  for (const char* n : {"b", "d", "f", "h"}) a.InsertAt(a.Count(), ZString(n));
  EXPECT_EQ(a.BinarySearch(0, -1, ZString("x"), true), -1);
  EXPECT_EQ(a.BinarySearch(0, 3, ZString("a"), true), 0);
  EXPECT_EQ(a.BinarySearch(0, 3, ZString("z"), false), 3);
  EXPECT_EQ(a.BinarySearch(0, 3, ZString("F"), false), 2);
  EXPECT_EQ(a.BinarySearch(0, 3, ZString("e"), true), 2);
  EXPECT_EQ(a.BinarySearch(0, 3, ZString("e"), false), 1);
  EXPECT_EQ(a.InsertAt(-5, ZString("first")), 0);
  EXPECT_EQ(a.InsertAt(99, ZString("last")), 5);
  EXPECT_THROW(a.RemoveAt(6), ZException);
  EXPECT_EQ(a.Count(), 6);
}

} // namespace
