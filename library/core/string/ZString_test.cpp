/*
 * Drives the string through its three storage kinds: borrowed bytes, inline units and a counted
 * heap block. Texts of exact lengths are built, then copied, changed or assigned over, and the
 * kind, block size and reference count are checked beside the text, because equal texts alone
 * would not show a missed share or release. The last two cases count heap allocations and let
 * several threads copy one shared block.
 */
#include "library/core/string/ZShortString.h"
#include "library/core/string/ZString.h"
#include "library/core/string/ZTinyString.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The cycling letters make a shifted or lost unit show up in a comparison.
std::u16string Units(int n, char16_t first = u'a') {
  std::u16string s;
  for (int i = 0; i < n; ++i) s += char16_t(first + i % 26);
  return s;
}

// Goes through the UTF-16 constructor, so 1 to 59 units end up inline and 60 or more in a heap
// block.
ZString Wide(const std::u16string& s) { return ZString(s.c_str()); }

TEST(ZString, DefaultIsBorrowedEmpty) {
  ZString s;
  EXPECT_EQ(s.Length(), 0);
  EXPECT_EQ(s.GetKind(), ZString::kBorrowed);
  EXPECT_EQ(s.At(0), 0);
}

TEST(ZString, LiteralIsBorrowedNotCopied) {
  static const char kText[] = "Delay";
  ZString s(kText);
  EXPECT_EQ(s.GetKind(), ZString::kBorrowed);
  // Compares addresses, not characters.
  EXPECT_EQ(s.AnsiText(), kText);
  ZString copy(s);
  EXPECT_EQ(copy.AnsiText(), kText);
}

TEST(ZString, CopyOf59UnitsIsInline) {
  ZString source = Wide(Units(59));
  source.Reserve(100); // force the source onto the heap
  ASSERT_EQ(source.GetKind(), ZString::kHeap);
  ZString copy(source);
  // The length decides, not the source's kind: 59 units fit inline, so the heap block is not
  // shared.
  EXPECT_EQ(copy.GetKind(), ZString::kInline);
  EXPECT_EQ(source.BlockReferences(), 1);
  EXPECT_EQ(copy, source);
}

TEST(ZString, CopyOf60UnitsSharesAndCopiesOnWrite) {
  ZString a = Wide(Units(60));
  ASSERT_EQ(a.GetKind(), ZString::kHeap);
  // 60 units need 60 * 2 + 10 = 130 bytes, rounded up to 256.
  EXPECT_EQ(a.BlockSize(), 256);
  ZString b(a);
  EXPECT_EQ(b.GetKind(), ZString::kHeap);
  EXPECT_EQ(b.WideText(), a.WideText());
  EXPECT_EQ(a.BlockReferences(), 2);

  b.Append("!");
  EXPECT_NE(b.WideText(), a.WideText());
  // The append moved b to a block of its own and dropped its reference to this one.
  EXPECT_EQ(a.BlockReferences(), 1);
  EXPECT_EQ(b.BlockReferences(), 1);
  EXPECT_EQ(a, Wide(Units(60)));
  EXPECT_EQ(b, Wide(Units(60) + u"!"));

  // The other way round: the original changes, the copy keeps its text.
  ZString c(a);
  a.Delete(0, 1);
  EXPECT_EQ(c, Wide(Units(60)));
  EXPECT_EQ(a.Length(), 59);
}

TEST(ZString, ReserveFollowsBlockSizeRule) {
  // 123 units need exactly 256 bytes; 124 need 258 and double the block; 1000 need 2010 and get
  // 2048.
  struct Case {
    int reserve;
    int kind;
    int blockSize;
  } cases[] = {
      {59, ZString::kInline, 0}, {60, ZString::kHeap, 256}, {123, ZString::kHeap, 256},
      {124, ZString::kHeap, 512}, {1000, ZString::kHeap, 2048},
  };
  for (const Case& c : cases) {
    ZString s(u"abc");
    s.Reserve(c.reserve);
    EXPECT_EQ(s.GetKind(), c.kind) << c.reserve;
    EXPECT_EQ(s.BlockSize(), c.blockSize) << c.reserve;
    EXPECT_EQ(s, "abc");
  }
}

TEST(ZString, ReserveOnUnsharedBlockGrowsOnlyWhenSmaller) {
  ZString s = Wide(Units(70));
  ASSERT_EQ(s.BlockSize(), 256);
  // 80 units need 170 bytes and fit the present block; 200 need 410 and do not.
  s.Reserve(80);
  EXPECT_EQ(s.BlockSize(), 256);
  s.Reserve(200);
  EXPECT_EQ(s.BlockSize(), 512);
  EXPECT_EQ(s, Wide(Units(70)));
}

TEST(ZString, ReserveOnSharedBlockCopiesFirst) {
  ZString a = Wide(Units(70));
  ZString b(a);
  // The length already fits, so only the second reference makes this copy the block.
  b.Reserve(b.Length());
  EXPECT_EQ(a.BlockReferences(), 1);
  EXPECT_EQ(b.BlockReferences(), 1);
  EXPECT_EQ(b, a);
}

TEST(ZString, PrivateCopyOfBorrowedText) {
  std::string eighty(80, 'x');
  // Borrows the buffer of eighty, which must stay alive until Reserve has widened it.
  ZString big(eighty.c_str());
  big.Reserve(big.Length());
  EXPECT_EQ(big.GetKind(), ZString::kHeap);
  EXPECT_EQ(big.BlockSize(), 256);
  EXPECT_EQ(big.Length(), 80);

  ZString small("0123456789");
  small.Reserve(small.Length());
  EXPECT_EQ(small.GetKind(), ZString::kInline);
  EXPECT_EQ(small, "0123456789");
}

TEST(ZString, AssignAnsiWidensLatin1) {
  ZString s;
  s.AssignAnsi("caf\xe9");
  EXPECT_EQ(s.GetKind(), ZString::kInline);
  EXPECT_EQ(s.At(3), u'\u00e9');
  std::string long_text(70, 'q');
  s.AssignAnsi(long_text.c_str());
  EXPECT_EQ(s.GetKind(), ZString::kHeap);
  EXPECT_EQ(s.Length(), 70);
}

// Counted 8-bit text, from every starting kind, across the inline limit of each size:
// the units widen byte for unit (zero and high bytes included), a block the string
// shared keeps its text for the other holder, and the kind follows the length.
template <class S>
void CheckCountedAnsi() {
  std::string bytes;
  // Every seventh byte is zero and others exceed 7F, so stopping at a zero or sign-extending would
  // show.
  for (int i = 0; i < 200; ++i) bytes += char(i % 7 == 3 ? 0 : (i * 37 + 1) & 0xFF);
  const std::u16string shared_text = Units(120);
  for (int count : {1, 2, S::kInlineMax - 1, S::kInlineMax, S::kInlineMax + 1, 150}) {
    // Start 0 is a borrowed target, 1 an inline one, 2 one sharing a heap block.
    for (int start = 0; start < 3; ++start) {
      S target("literal");
      S other;
      if (start == 1) target = S(u"x");
      if (start == 2) {
        other = S(shared_text.c_str());
        target = other;
      }
      target.AssignAnsi(bytes.data() + 5, count);
      SCOPED_TRACE(testing::Message() << "size " << S::kInlineUnits << " count " << count << " start " << start);
      ASSERT_EQ(target.Length(), count);
      EXPECT_EQ(target.GetKind(), count <= S::kInlineMax ? S::kInline : S::kHeap);
      for (int i = 0; i < count; ++i) ASSERT_EQ(target.At(i), char16_t(static_cast<unsigned char>(bytes[5 + i])));
      EXPECT_EQ(target.At(count), 0);
      if (start == 2) {
        EXPECT_EQ(other.BlockReferences(), 1);
        EXPECT_EQ(other, Wide(shared_text));
      }
    }
  }
  for (int count : {0, -1}) {
    S target(u"abc");
    target.AssignAnsi(bytes.data(), count);
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_EQ(target.GetKind(), S::kBorrowed);
  }
  S target(u"abc");
  target.AssignAnsi(nullptr, 5);
  EXPECT_TRUE(target.IsEmpty());
}

TEST(ZString, AssignAnsiOfCountedText) {
  CheckCountedAnsi<ZString>();
  CheckCountedAnsi<ZShortString>();
  CheckCountedAnsi<ZTinyString>();
}

TEST(ZString, SelfAssignmentKeepsText) {
  ZString s = Wide(Units(100));
  ZString& alias = s;
  // Releasing first would free the only block, so the text survives only by the same-object test.
  s = alias;
  EXPECT_EQ(s, Wide(Units(100)));
  EXPECT_EQ(s.BlockReferences(), 1);
}

TEST(ZString, AssignConstTextReleasesBlock) {
  ZString a = Wide(Units(100));
  ZString b(a);
  b.AssignConstText("short");
  EXPECT_EQ(a.BlockReferences(), 1);
  EXPECT_EQ(b.GetKind(), ZString::kBorrowed);
  EXPECT_EQ(b, "short");
}

TEST(ZString, MoveLeavesSourceEmpty) {
  ZString a = Wide(Units(100));
  const char16_t* text = a.WideText();
  ZString b(std::move(a));
  // The same address and a count of 1 show the block was handed over, not copied or shared.
  EXPECT_EQ(b.WideText(), text);
  EXPECT_EQ(b.BlockReferences(), 1);
  EXPECT_TRUE(a.IsEmpty()); // NOLINT(bugprone-use-after-move)
}

TEST(ZString, ShortTextsNeverAllocate) {
  // Built before the counter, as 80 units need a heap block.
  ZString longer = Wide(Units(80));
  ZAllocationCounter counter;
  ZString a("literal");
  ZString b(u"inline text of some length");
  ZString c(b);
  c.Append(" and more");
  c.Insert(0, ZString("> "));
  c.Delete(0, 2);
  c.TrimRight();
  ZString d(longer); // shared, not copied
  ZString e = c.Mid(2, 5);
  e.FromDouble(3.25, 2);
  e.FromInt64(-42);
  EXPECT_EQ(counter.Count(), 0);
}

TEST(ZStringThreads, SharedBlockCopiedAndReleasedAcrossThreads) {
  ZString shared = Wide(Units(200));
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&shared] {
      for (int i = 0; i < 2000; ++i) {
        ZString copy(shared);
        // Every seventh copy, from the first on, detaches into its own block; the others only
        // raise and lower the shared count.
        if (i % 7 == 0) copy.Append("x");
        ASSERT_GE(copy.Length(), 200);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  // With all copies gone after the joins, a lost update would leave a count other than 1.
  EXPECT_EQ(shared.BlockReferences(), 1);
}

} // namespace
