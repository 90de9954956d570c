/*
 * Exercises the memory stream's growth, seeking, line reading and ownership rules, then the
 * size-limited window stream laid over it. The cases compare contents, positions, capacities and
 * exact error messages with their codes. Several build on the position or block left by the step
 * before, so the order of statements inside a test matters.
 */
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/ZSizeStream.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Uses the stored length, so zero bytes inside the block are kept.
std::string Contents(const ZMemoryStream& m) {
  return std::string(reinterpret_cast<const char*>(m.GetData()), size_t(m.GetLength()));
}

TEST(ZMemoryStream, GrowsExactlyThenByPowersOfTwo) {
  ZMemoryStream m;
  m.Write("12345", 5);
  // The first allocation is exact. Needing 6 then rounds up to 8, and needing 9 rounds up to 16.
  EXPECT_EQ(m.GetCapacity(), 5);
  m.Write("6", 1);
  EXPECT_EQ(m.GetCapacity(), 8);
  m.Write("789", 3);
  EXPECT_EQ(m.GetCapacity(), 16);
  EXPECT_EQ(m.GetLength(), 9);
  m.Seek(3, ZStream::kBegin);
  // Overwrites from offset 3 and runs past the old end at 9. Only the part beyond it adds to the
  // length, giving 13.
  m.Write("abcdefghij", 10);
  EXPECT_EQ(m.GetLength(), 13);
  EXPECT_EQ(m.GetPosition(), 13);
  EXPECT_EQ(Contents(m), "123abcdefghij");
}

TEST(ZMemoryStream, SeeksAreClamped) {
  ZMemoryStream m;
  m.Write("123456789", 9);
  struct Case {
    int64_t offset;
    // The cases run in order on one stream: the step of -3 from the current position starts at the
    // 7 left by the case before and lands on 4. Offsets of 2^32 and above lose their high bits, so
    // they act as 0 and 5.
    int32_t origin;
    int64_t position;
  } cases[] = {{-4, 0, 0}, {100, 0, 9}, {-2, 2, 7}, {-3, 1, 4}, {int64_t(1) << 32, 0, 0}, {(int64_t(1) << 32) + 5, 0, 5}};
  for (const Case& c : cases) {
    m.Seek(c.offset, c.origin);
    EXPECT_EQ(m.GetPosition(), c.position) << c.offset;
  }
  ZExpectThrows([&] { m.Seek(0, 3); }, "Invalid seek origin.", 2);
}

TEST(ZMemoryStream, ReadLineKeepsZeroBytes) {
  ZMemoryStream m;
  m.Write("x\r\ny", 4);
  m.Seek(0, ZStream::kBegin);
  char buffer[16];
  EXPECT_EQ(m.ReadLine(buffer, 16), ZStream::kLineComplete);
  EXPECT_STREQ(buffer, "x");
  // The second line has no line feed, yet it is complete. Only a call that starts at the end
  // reports the end of data.
  EXPECT_EQ(m.ReadLine(buffer, 16), ZStream::kLineComplete);
  EXPECT_STREQ(buffer, "y");
  EXPECT_EQ(m.GetPosition(), 4);
  EXPECT_EQ(m.ReadLine(buffer, 16), ZStream::kEndOfData);
  EXPECT_STREQ(buffer, "");

  ZMemoryStream z;
  z.Write("a\0b\n", 4);
  z.Seek(0, ZStream::kBegin);
  EXPECT_EQ(z.ReadLine(buffer, 16), ZStream::kLineComplete);
  // Compared by length, because a C string comparison would stop at the zero byte.
  EXPECT_EQ(std::string(buffer, 3), std::string("a\0b", 3));
  EXPECT_TRUE(z.IsEnd());

  ZMemoryStream full;
  full.Write("abcd\n", 5);
  full.Seek(0, ZStream::kBegin);
  // A capacity of 3 holds two characters and the closing zero.
  EXPECT_EQ(full.ReadLine(buffer, 3), ZStream::kBufferFull);
  EXPECT_STREQ(buffer, "ab");
  // With room for the closing zero alone, nothing is consumed and the buffer still counts as full.
  EXPECT_EQ(full.ReadLine(buffer, 1), ZStream::kBufferFull);
  ZExpectThrows([&] { full.ReadLine(buffer, -1); }, "Trying to read a string of negative size.", 0);
}

TEST(ZMemoryStream, NegativeSizesAreRefused) {
  ZMemoryStream m;
  char b;
  ZExpectThrows([&] { m.Read(&b, -1); }, "Trying to read a block of negative size.", 0);
  ZExpectThrows([&] { m.Write(&b, -1); }, "Trying to write a block of negative size.", 0);
}

TEST(ZMemoryStream, AttachBorrowsAndDetachHandsOver) {
  static const char kBlock[] = "borrowed";
  ZMemoryStream m;
  // The array is const, so this picks the read-only overload.
  m.Attach(kBlock, 8);
  EXPECT_TRUE(m.IsBorrowed());
  char out[8];
  EXPECT_EQ(m.Read(out, 8), 8);
  EXPECT_EQ(std::string(out, 8), "borrowed");
  char writable[8] = {};
  ZMemoryStream inPlace;
  inPlace.Attach(writable, 8);
  // Ten bytes do not fit the eight borrowed ones, and the call throws before copying any.
  ZExpectThrows([&] { inPlace.Write("0123456789", 10); }, "A borrowed memory block cannot grow.", 256);
  // The buffer gets the same pointer, still marked as borrowed, so no copy was made.
  ZBuffer view = m.Detach();
  EXPECT_TRUE(view.IsBorrowed());
  EXPECT_EQ(view.GetData(), reinterpret_cast<const uint8_t*>(kBlock));

  ZMemoryStream owner;
  // Nine single writes take the capacity through 1, 2, 4, 8 and 16, which leaves slack for Detach
  // to trim.
  for (int i = 0; i < 9; ++i) owner.Write("z", 1);
  ASSERT_EQ(owner.GetCapacity(), 16);
  ZBuffer taken = owner.Detach();
  EXPECT_FALSE(taken.IsBorrowed());
  EXPECT_EQ(taken.GetSize(), 9);
  EXPECT_EQ(owner.GetLength(), 0);
  EXPECT_EQ(owner.GetData(), nullptr);

  ZBuffer buffer(taken);
  ZMemoryStream reader;
  reader.AttachBuffer(buffer);
  EXPECT_EQ(reader.GetSize(), 9);
  reader.Clear();
  EXPECT_EQ(buffer.GetData()[0], 'z') << "clearing a borrowed view leaves the block alone";
}

TEST(ZMemoryStream, AConstantBlockIsReadOnlyAndAWritableOneIsWrittenInPlace) {
  static const char kConstant[] = "constant";
  ZMemoryStream reader;
  reader.Attach(kConstant, 8);
  EXPECT_TRUE(reader.IsReadOnly());
  ZExpectThrows([&] { reader.Write("x", 1); }, "Service \"write to stream\" is not implemented.", 256);
  ZExpectThrows([&] { reader.WriteZeros(1); }, "Service \"write to stream\" is not implemented.", 256);
  // A refused write must not move the position, or the full read below would come up short.
  EXPECT_EQ(reader.GetPosition(), 0);
  char out[8];
  EXPECT_EQ(reader.Read(out, 8), 8);

  char writable[4] = {'a', 'b', 'c', 'd'};
  ZMemoryStream view;
  view.Attach(writable, 4);
  EXPECT_FALSE(view.IsReadOnly());
  view.Seek(1, ZStream::kBegin);
  view.Write("XY", 2);
  EXPECT_EQ(std::string(writable, 4), "aXYd");

  // Attaching again, clearing or detaching ends the read-only state with the block.
  reader.Attach(writable, 4);
  EXPECT_FALSE(reader.IsReadOnly());
  reader.Attach(kConstant, 8);
  reader.Clear();
  EXPECT_FALSE(reader.IsReadOnly());
  // After Clear the stream has no block, so this write allocates one of its own.
  reader.Write("owned", 5);
  EXPECT_EQ(Contents(reader), "owned");
}

TEST(ZSizeStream, WindowStopsReadsAndWrites) {
  ZMemoryStream backing;
  backing.Write("0123456789", 10);
  backing.Seek(0, ZStream::kBegin);
  ZSizeStream window;
  // After the stream come the window's size, whether it may seek freely, and whether it owns the
  // stream.
  window.Open(&backing, 4, false, false);
  char out[10];
  EXPECT_EQ(window.Read(out, 10), 4);
  EXPECT_EQ(std::string(out, 4), "0123");
  // The backing stream still holds six bytes, so the zero comes from the window's limit.
  EXPECT_EQ(window.Read(out, 10), 0);
  EXPECT_TRUE(window.IsEnd());

  ZMemoryStream sink;
  ZSizeStream limited;
  limited.Open(&sink, 4, false, false);
  ZExpectThrows([&] { limited.Write("abcdef", 6); },
               "The stream cannot be written, because its size is out of range.", 256);
  // The four bytes that fit have been written even though the call threw.
  EXPECT_EQ(Contents(sink), "abcd");
}

TEST(ZSizeStream, SeekingRules) {
  ZMemoryStream backing;
  backing.Write("0123456789", 10);
  backing.Seek(2, ZStream::kBegin);
  ZSizeStream seekable;
  seekable.Open(&backing, 5, true, false);
  // The window opens at the backing stream's position 2 and covers 23456, so one before its end is
  // 6.
  seekable.Seek(-1, ZStream::kEnd);
  char c;
  ASSERT_EQ(seekable.Read(&c, 1), 1);
  EXPECT_EQ(c, '6');
  seekable.Seek(100, ZStream::kBegin);
  // A seek past the window stops at its size, not at the end of the backing stream.
  EXPECT_EQ(seekable.GetPosition(), 5);

  backing.Seek(0, ZStream::kBegin);
  ZSizeStream forward;
  forward.Open(&backing, 6, false, false);
  forward.Seek(0, ZStream::kBegin); // rewinding a fresh window is allowed
  char two[2];
  forward.Read(two, 2);
  forward.Seek(2, ZStream::kCurrent); // the offset equals the position: accepted
  ZExpectThrows([&] { forward.Seek(0, ZStream::kBegin); }, "Seeking operation is forbidden for the size-stream.", 256);
}

TEST(ZSizeStream, OwnedStreamGoesWithTheWindow) {
  // The flag lives outside the object, so it can still be read once the object is gone.
  struct Tracked : ZMemoryStream {
    explicit Tracked(bool* gone) : gone_(gone) {}
    ~Tracked() override { *gone_ = true; }
    bool* gone_;
  };
  bool gone = false;
  {
    ZSizeStream window;
    // Ownership is passed on here, and the window's destructor at the end of the scope must delete
    // the stream.
    window.Open(new Tracked(&gone), 3, false, true);
    EXPECT_TRUE(window.IsOpen());
  }
  EXPECT_TRUE(gone);
  ZSizeStream empty;
  EXPECT_FALSE(empty.IsOpen());
}

} // namespace

TEST(ZMemoryStream, QueriesOnAnAttachedBlock) {
  const uint8_t block[5] = {1, 2, 3, 4, 5};
  ZMemoryStream m;
  m.Attach(block, 5);
  uint8_t byte = 0;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(m.GetSize(), 5) << i;
    // Checked before each read: the end may show only after the fifth byte has been taken.
    EXPECT_FALSE(m.IsEnd()) << i;
    ASSERT_EQ(m.Read(&byte, 1), 1);
  }
  EXPECT_TRUE(m.IsEnd());
  EXPECT_EQ(m.GetSize(), 5);
  EXPECT_EQ(m.GetPosition(), 5);
  // ZMemoryStream does not override Truncate, so the refusal comes from ZStream, with code 1.
  ZExpectThrows([&] { m.Truncate(); }, "Service \"truncate stream\" is not implemented.", 1);

  ZMemoryStream out;
  out.WriteText(ZString());
  // An empty slice of a non-empty, non-ASCII string must add no bytes, just like the default
  // string above.
  out.WriteText(ZString(u"\u00fc").Mid(0, 0));
  EXPECT_EQ(out.GetLength(), 0);
}
