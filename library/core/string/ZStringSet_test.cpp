/*
 * Checks that adding a literal hands its own pointer back without a block, that other texts become
 * zero-terminated bytes in blocks, and that pointers already handed out still read correctly after
 * a new block starts.
 */
#include "library/core/string/ZStringSet.h"
#include "library/core/string/testing/ZThrownMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(ZStringSet, LiteralsAreHandedBackAndOtherTextsCopiedAsBytes) {
  ZStringSet set;
  const char* literal = "Feedback";
  EXPECT_EQ(set.Add(literal), literal);
  EXPECT_EQ(set.BlockCount(), 0);
  // U+0154 does not fit one byte and comes out as plain R; U+00E9 fits and stays the byte E9.
  const char* copy = set.Add(ZString(u"\u0154\u00e9 level"));
  EXPECT_STREQ(copy, "R\xe9 level");
}

TEST(ZStringSet, PassingABlockStartsANewOneAndEarlierTextsStay) {
  ZStringSet set;
  std::vector<std::pair<const char*, std::string>> added;
  for (int i = 0; i < 200; ++i) {  // 200 names of 60 bytes: about 1.5 blocks
    ZString name(u"parameter name padded to sixty characters ..............");
    name.Append(ZString::Int(i, 10, 3, u'0'));
    ASSERT_EQ(name.Length(), 59);
    std::string expected(59, ' ');
    for (int32_t k = 0; k < name.Length(); ++k) expected[size_t(k)] = char(name.At(k));
    added.push_back({set.Add(name), expected});
  }
  EXPECT_EQ(set.BlockCount(), 2);
  // Read only after all the adds, so first-block pointers are tested with the second block
  // present.
  for (const auto& [pointer, text] : added) EXPECT_EQ(std::string(pointer), text);
}

TEST(ZStringSet, TextsOfABlockOrMoreFail) {
  ZStringSet set;
  ZString longest;
  longest.Reserve(8191);
  for (int32_t i = 0; i < 8191; ++i) longest.WritableText()[i] = u'x';
  longest.SetLength(8191);
  EXPECT_EQ(std::strlen(set.Add(longest)), 8191u);  // exactly one block with its terminator
  // 8192 units and a terminator no longer fit.
  longest.Append("x");
  EXPECT_EQ(ZThrownMessage([&] { set.Add(longest); }), "ZStringSet failure");
}

} // namespace
