/*
 * Checks the word, the list texts and the order of the constructor's steps on plain integers bound
 * to the value, so each write can be read back from the variable.
 */
#include "plugin/parameters/ZSpecialIntValue.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(ZSpecialIntValue, TheSpecialNumberReadsAsItsWord) {
  int32_t stored = 1;
  ZSpecialIntValue q(ZIntValueStorage::Bind(&stored), 1, ZString("Off"), 1, 100);
  EXPECT_EQ(q.ToText(), ZString("Off"));
  q.Set(2);
  EXPECT_EQ(stored, 2);
  EXPECT_EQ(q.ToText(), ZString("2"));
  EXPECT_EQ(q.GetItemContent(0).GetText(), ZString("Off"));
  // Items count from the minimum, so index 4 is 1 + 4 = 5.
  EXPECT_EQ(q.GetItemContent(4).GetText(), ZString("5"));
  EXPECT_FALSE(q.IsDiscrete());
  EXPECT_EQ(q.GetDefault(), 1);
  // Out of range at construction: the default keeps what was found, the number is limited.
  int32_t wild = 140;
  ZSpecialIntValue small(ZIntValueStorage::Bind(&wild), 1, ZString("Off"), 1, 32);
  EXPECT_EQ(wild, 32);
  EXPECT_EQ(small.GetDefault(), 140);
  // 32 - 1 = 31 is within the limit of 32.
  EXPECT_TRUE(small.IsDiscrete());
  EXPECT_TRUE(small.GetStorage().IsChanged());
}

} // namespace
