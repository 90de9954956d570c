/*
 * Drives a buffered writer over a stream that records its bytes and counts its write calls, so
 * both the output and the moment of a flush can be checked. Areas of 16 bytes make the boundary
 * easy to reach. Output is compared after an explicit flush or after the writer's scope has
 * closed, because bytes may sit in the area until then.
 */
#include "library/io/xml/ZXMLBinaryWriter.h"

#include "library/io/stream/testing/ZVectorStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ZXMLBinaryWriter, BatchesSmallItemsAndWritesLargeOnesThrough) {
  ZVectorStream out;
  ZXMLBinaryWriter writer(&out, 16);
  writer.PutBytes("0123456789", 10);
  writer.PutByte('A');
  EXPECT_EQ(out.Writes(), 0);
  // 11 + 5 reaches the capacity: the area is emptied and the text goes straight through.
  writer.PutBytes("abcde", 5);
  EXPECT_EQ(out.Writes(), 2);
  EXPECT_EQ(writer.GetUsed(), 0);
  const uint32_t number = 0x44434241;
  for (int i = 0; i < 3; ++i) writer.PutNumber(&number, 4);
  writer.PutNumber(&number, 4);  // 12 + 4 reaches the capacity: flushed first
  EXPECT_EQ(out.Writes(), 3);
  EXPECT_EQ(writer.GetUsed(), 4);
  for (int i = 0; i < 11; ++i) writer.PutByte('x');  // a byte needs used < capacity - 1
  EXPECT_EQ(writer.GetUsed(), 15);
  // 15 bytes are the most PutByte leaves in a 16-byte area, so this one empties it first.
  writer.PutByte('y');
  EXPECT_EQ(out.Writes(), 4);
  writer.Flush();
  EXPECT_EQ(out.Text(), "0123456789AabcdeABCDABCDABCDABCDxxxxxxxxxxxy");
}

TEST(ZXMLBinaryWriter, WriteAnsiReducesWideCharactersToBaseLetters) {
  static const char kName[] = "Gain";
  ZVectorStream out;
  {
    ZXMLBinaryWriter writer(&out);
    // The three units reduce to 0x52, 0xE9 and 0x2D; the last keeps just its low byte.
    writer.WriteAnsi(ZString(u"\u0154\u00e9\u4e2d"), true);
    writer.WriteAnsi(ZString(kName), false);
    writer.WriteAnsi(ZString(), true);
  }  // the destructor writes what is left
  EXPECT_EQ(out.Text(), std::string("\x52\xE9\x2D\0Gain\0", 9));
}

TEST(ZXMLBinaryWriter, NamesNeverHoldAZeroByteBeforeTheirEnd) {
  ZVectorStream out;
  {
    ZXMLBinaryWriter writer(&out);
    writer.WriteAnsi(ZString(u"a\u6200b\0c", 5), true);   // low byte 0, and U+0000
    writer.WriteName(ZString(u"x\0y", 3), true);
    writer.WriteName(ZString(u"\u20ac\0", 2), true);
  }
  EXPECT_EQ(out.Text(), std::string("a?b?c\0x?y\0\xE2\x82\xAC?\0", 15));
}

TEST(ZXMLBinaryWriter, ElementNamesInLatinOneOrUtf8) {
  ZVectorStream out;
  {
    ZXMLBinaryWriter writer(&out, 16);
    writer.WriteName(ZString("Band"), true);
    writer.WriteName(ZString(u"Caf\u00e9"), false);
    writer.WriteName(ZString(u"\u20ac"), true);
    // 40 characters and the terminator make 41 bytes, so PutLatin1 converts into a buffer of its
    // own and empties the 13 bytes held before writing it.
    writer.WriteName(ZString(std::u16string(40, u'n').c_str()), true);  // longer than the area
  }
  EXPECT_EQ(out.Text(), std::string("Band\0Caf\xE9\xE2\x82\xAC\0", 13) + std::string(40, 'n') + std::string(1, '\0'));
}

} // namespace
