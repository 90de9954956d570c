/*
 * Checks the buffer's range tests, its ownership rules and the string conversions that return
 * buffers. Error cases compare the exact message text. Ownership is checked through the borrowed
 * flag and through pointer equality, which shows whether bytes were copied or merely viewed.
 */
#include "library/core/variant/ZBuffer.h"
#include "library/core/string/ZString.h"
#include "library/core/string/testing/ZThrownMessage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

ZBuffer OwnedBlock(const char* bytes, int32_t size) {
  ZBuffer b;
  b.Resize(size);
  std::memcpy(b.GetData(), bytes, size_t(size));
  return b;
}

TEST(ZBuffer, CheckRangeRejectsEverythingOutsideTheBlock) {
  ZBuffer block = OwnedBlock("0123456789", 10);
  struct Case {
    int32_t offset, length;
    bool fits;
  } cases[] = {
      {0, 10, true},  {8, 2, true},   {10, 0, true},  {9, 2, false},
      {-1, 1, false}, {0, -1, false}, {0x7FFFFFFF, 2, false}, {2, 0x7FFFFFFF, false},
  };
  for (const Case& c : cases) {
    // The last two cases have offset and length sums beyond the 32-bit range, so they fail if the
    // check adds in 32 bits.
    EXPECT_EQ(ZThrownMessage([&] { block.CheckRange(c.offset, c.length); }),
              c.fits ? "<nothing thrown>" : "Data range not available.")
        << c.offset << " " << c.length;
  }
}

TEST(ZBuffer, GetStringLength) {
  // Six bytes leave out the literal's own terminator. The one zero is at index 2, so a search from
  // 3 runs through "cde" to the end of the block without finding any.
  ZBuffer block = OwnedBlock("ab\0cde", 6);
  EXPECT_EQ(block.GetStringLength(0), 2);
  EXPECT_EQ(block.GetStringLength(2), 0);
  EXPECT_EQ(ZThrownMessage([&] { block.GetStringLength(6); }), "Invalid buffer GetStringLength call.");
  EXPECT_EQ(ZThrownMessage([&] { block.GetStringLength(-1); }), "Invalid buffer GetStringLength call.");
  EXPECT_EQ(ZThrownMessage([&] { block.GetStringLength(3); }), "Not a terminated string for GetStringLength.");
}

TEST(ZBuffer, BorrowedBlocksAreNeverFreedOrResizedInPlace) {
  char outside[4] = {'w', 'x', 'y', 'z'};
  {
    ZBuffer view;
    view.Attach(outside, 4);
    EXPECT_TRUE(view.IsBorrowed());
    ZBuffer copy(view);  // a copy owns a block of its own
    EXPECT_FALSE(copy.IsBorrowed());
    EXPECT_NE(copy.GetData(), view.GetData());
    // Growing a view moves it to an owned block. Only the first four bytes are compared because
    // the two added ones have no defined value.
    view.Resize(6);
    EXPECT_FALSE(view.IsBorrowed());
    EXPECT_EQ(std::memcmp(view.GetData(), "wxyz", 4), 0);
    view.Attach(outside, 2);  // frees the owned block first
    view.Free();
    EXPECT_EQ(view.GetData(), nullptr);
    EXPECT_EQ(view.GetSize(), 0);
  }
  EXPECT_EQ(std::memcmp(outside, "wxyz", 4), 0);  // the sanitizer build catches a free of it
}

TEST(ZBuffer, AnsiBufferOfAUtf16TextReducesToBaseLetters) {
  // The string is a temporary that is gone after this statement. The buffer stays valid because a
  // UTF-16 text is converted into an owned block.
  ZBuffer bytes = ZString(u"\u0154\u00e9").ToAnsiBuffer(true);
  ASSERT_EQ(bytes.GetSize(), 3);
  EXPECT_FALSE(bytes.IsBorrowed());
  EXPECT_EQ(bytes.GetData()[0], 0x52);
  EXPECT_EQ(bytes.GetData()[1], 0xE9);
  EXPECT_EQ(bytes.GetData()[2], 0);
}

TEST(ZBuffer, ViewsWhereTheStorageAlreadyFits) {
  static const char kLiteral[] = "Delay";
  ZString literal(kLiteral);
  ZBuffer view = literal.ToAnsiBuffer(true);
  EXPECT_TRUE(view.IsBorrowed());
  // The same address proves that nothing was copied. Size 6 is five letters and the terminator;
  // without it the view is one byte shorter.
  EXPECT_EQ(view.GetData(), reinterpret_cast<const uint8_t*>(kLiteral));
  EXPECT_EQ(view.GetSize(), 6);
  EXPECT_EQ(literal.ToAnsiBuffer(false).GetSize(), 5);

  ZString wide(u"Zeit");
  ZBuffer units = wide.ToUTF16Buffer(false);
  EXPECT_TRUE(units.IsBorrowed());
  EXPECT_EQ(units.GetData(), reinterpret_cast<const uint8_t*>(wide.WideText()));
  // Four UTF-16 units of two bytes each.
  EXPECT_EQ(units.GetSize(), 8);

  ZBuffer widened = literal.ToUTF16Buffer(true);
  EXPECT_FALSE(widened.IsBorrowed());
  // Five letters and the terminator, two bytes each; the comparison below covers the terminator
  // too.
  ASSERT_EQ(widened.GetSize(), 12);
  EXPECT_EQ(std::memcmp(widened.GetData(), u"Delay", 12), 0);
}

} // namespace
