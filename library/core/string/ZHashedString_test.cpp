/*
 * Checks the key hash, the order built on it, and the storage of the short and tiny strings.
 * Hashes are compared with fixed values both in the compiler and at run time, so the two ways of
 * making a key cannot drift apart. The order tests then rely on Compare looking at the hash before
 * the text. The last two tests follow strings copied between classes with different inline limits.
 */
#include "library/core/string/ZHashedString.h"
#include "library/core/string/ZString.h"
#include "library/core/string/ZTinyString.h"

#include <gtest/gtest.h>

namespace {

static_assert(ZHashText("min") == 0xfe30e6f3);
constexpr ZHashedString kValueKey("value");
static_assert(kValueKey.GetHash() == 0x1e720953, "literal keys hash at compile time");

TEST(ZHashedString, ReferenceHashes) {
  struct Case {
    const char* text;
    uint32_t hash;
  } cases[] = {
      {"min", 0xfe30e6f3}, {"max", 0x606068c4}, {"value", 0x1e720953}, {"text", 0x7f3b51ab},
      {"icon", 0x42038b60}, {"MIN", 0xfe30e6f3}, {"Value", 0x1e720953}, {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZHashText(c.text), c.hash) << c.text;
    EXPECT_EQ(ZHashedString(ZString(c.text)).GetHash(), c.hash) << c.text;
  }
}

TEST(ZHashedString, OnlyAsciiLettersFold) {
  // Only A-Z are folded before hashing, so the two accented letters hash apart, and Compare, which
  // decides on the hash first, never reaches their texts.
  EXPECT_NE(ZHashedString(ZString(u"\u00c9")).GetHash(), ZHashedString(ZString(u"\u00e9")).GetHash());
  EXPECT_EQ(ZHashedString(ZString(u"min")).GetHash(), ZHashText("min"));
}

TEST(ZHashedString, CompareByHashThenText) {
  // Both spellings fold to the same hash, but their units differ, so the answer comes from the
  // comparison without case.
  EXPECT_EQ(ZHashedString::Compare(ZHashedString("Value"), ZHashedString(ZString(u"vALUE"))), 0);
  EXPECT_NE(ZHashedString::Compare(ZHashedString("min"), ZHashedString("max")), 0);
  ZHashedString key;
  key = ZString("text");
  EXPECT_EQ(key.GetHash(), 0x7f3b51abu);
  EXPECT_TRUE(key == ZHashedString("TEXT"));
}

TEST(ZHashedString, CompareIsAConsistentOrderOverTheWholeHashRange) {
  // Hashes near 0, near 2^31 and near 2^32: a wrapped difference of two of them has the
  // wrong sign, which makes the order cyclic.
  ZHashedString keys[3];
  // Subtracting the last hash from the first wraps to 0x20, which is positive although the first
  // is smaller.
  const uint32_t hashes[] = {0x00000010u, 0x80000000u, 0xFFFFFFF0u};
  for (int i = 0; i < 3; ++i) {
    // The hash is set by hand and does not belong to the text "k". With equal texts, only the
    // hashes can decide the order.
    keys[i].hash = hashes[i];
    keys[i].key = ZShortString("k");
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const int32_t c = ZHashedString::Compare(keys[i], keys[j]);
      EXPECT_EQ(c < 0, i < j) << i << " " << j;
      EXPECT_EQ(c == 0, i == j) << i << " " << j;
      EXPECT_EQ(c, -ZHashedString::Compare(keys[j], keys[i])) << i << " " << j;
    }
  }
}

TEST(ZShortString, InlineLimitAndCrossCopies) {
  ZShortString s(std::u16string(23, u'a').c_str());
  EXPECT_EQ(s.GetKind(), ZShortString::kInline);

  // 24 units still fit inline in a ZString but are one too many for a ZShortString, so the copy
  // has to move to the heap.
  ZString inline24(std::u16string(24, u'b').c_str());
  ASSERT_EQ(inline24.GetKind(), ZString::kInline);
  ZShortString fromInline;
  fromInline = inline24;
  EXPECT_EQ(fromInline.GetKind(), ZShortString::kHeap);
  EXPECT_EQ(fromInline.BlockSize(), 64);
  EXPECT_EQ(fromInline, inline24);

  ZString literal("borrowed literal text that is quite long");
  ZShortString borrowed(literal);
  EXPECT_EQ(borrowed.GetKind(), ZShortString::kBorrowed);
  // Equal pointers show that the literal was borrowed again, not copied.
  EXPECT_EQ(borrowed.AnsiText(), literal.AnsiText());
}

TEST(ZTinyString, InlineLimitAndSharing) {
  ZTinyString three(u"abc");
  EXPECT_EQ(three.GetKind(), ZTinyString::kInline);
  ZTinyString four(u"abcd");
  EXPECT_EQ(four.GetKind(), ZTinyString::kHeap);

  // 70 units are too long for either class to hold inline, so the copies share one counted block:
  // two holders here, three once "back" joins.
  ZString big(std::u16string(70, u'c').c_str());
  ZTinyString shared(big);
  EXPECT_EQ(shared.WideText(), big.WideText());
  EXPECT_EQ(big.BlockReferences(), 2);

  ZString back(shared);
  EXPECT_EQ(big.BlockReferences(), 3);
  ZString fromShortHeap(four); // 4 units fit inline in a ZString
  EXPECT_EQ(fromShortHeap.GetKind(), ZString::kInline);
  EXPECT_EQ(fromShortHeap, "abcd");
}

} // namespace
