#include "library/io/codec/ZTextCodec.h"

#include "library/core/codecs/ZCodecTable.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/codec/ZAnsiCodec.h"
#include "library/io/codec/ZCodePageCodec.h"
#include "library/io/codec/ZUtf16Codec.h"
#include "library/io/codec/ZUtf8Codec.h"
#include "library/io/codec/testing/ZCodecTesting.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(FindCodec, FindsCodecsByName) {
  struct Case {
    const char* name;
    const char* codec;
  } cases[] = {
      {"", "ascii"},
      {"utf8", "utf8"},
      {"UTF-8", "utf8"},
      {"Utf-16", "utf16"},
      {"utf16", "utf16"},
      {"latin2", "ISO-8859-2"},
      {"cp1251", "windows-1251"},
      {"KOI8-RU", "KOI8-U"},
      {"ISO-8859-1", "windows-1252"},
      {"ISO 8859-8-I", "ISO-8859-8"},
      {"apple roman", "Apple Roman"},
      {"HP-ROMAN8", "roman8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindCodec(ZString(c.name)).GetName(), ZString(c.codec)) << c.name;
  }
  EXPECT_EQ(&FindCodec(ZString("UTF-8")), &ZUtf8Codec::Get());
  EXPECT_EQ(&FindCodec(ZString("")), &ZAnsiCodec::Get());
}

TEST(FindCodec, UnknownNamesThrow) {
  for (const char* name : {"ascii", "utf-7", "utf8 ", "latin1", "windows-1259"}) {
    try {
      FindCodec(ZString(name));
      ADD_FAILURE() << name;
    } catch (const ZException& e) {
      EXPECT_EQ(Utf8Of(e.GetMessage()), "No codec found for encoding " + std::string(name) + ".");
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
}

TEST(FindCodec, TableIsRebuiltAfterClear) {
  FindCodec(ZString("latin2"));
  EXPECT_TRUE(ZCodecTable::IsBuilt());
  ZCodecTable::Clear();
  EXPECT_FALSE(ZCodecTable::IsBuilt());
  EXPECT_EQ(ZCodecTable::Count(), 0);
  // The Unicode codecs do not need the table.
  FindCodec(ZString("utf-8"));
  EXPECT_FALSE(ZCodecTable::IsBuilt());
  EXPECT_EQ(FindCodec(ZString("cp1251")).GetName(), ZString("windows-1251"));
  EXPECT_TRUE(ZCodecTable::IsBuilt());
}

TEST(FindCodecThreads, FirstLookupRacedFromEightThreads) {
  ZCodecTable::Clear();
  const char* names[] = {"latin2", "cp1251", "KOI8-R", "greek", "CP850", "windows-1258", "roman8", "ISO-8859-16"};
  std::vector<const ZTextCodec*> found(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] { found[size_t(i)] = &FindCodec(ZString(names[i])); });
  }
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(found[size_t(i)], &FindCodec(ZString(names[i])));
  // Every name once: the table was built once.
  int32_t names8 = 0;
  for (int32_t i = 0; i < ZCodePage::kCount; ++i) {
    for (const char* const* n = ZCodePage::At(i).GetNames(); *n; ++n) ++names8;
  }
  EXPECT_EQ(ZCodecTable::Count(), names8);
}

TEST(ZTextCodec, NamesBorrowConstants) {
  const ZTextCodec* codecs[] = {&ZAnsiCodec::Get(), &ZUtf8Codec::Get(), &ZUtf16Codec::Get(),
                                &ZCodePageCodec::Get(ZCodePage::At(26))};
  const char* names[] = {"ascii", "utf8", "utf16", "Apple Roman"};
  for (int i = 0; i < 4; ++i) {
    ZString name = codecs[i]->GetName();
    EXPECT_EQ(name, ZString(names[i]));
    EXPECT_TRUE(name.IsAnsi());
  }
}

TEST(ZTextCodec, WriteLineAddsOnlyALineFeed) {
  struct Case {
    const ZTextCodec* codec;
    ZString text;
    std::string bytes;
  } cases[] = {
      {&ZUtf8Codec::Get(), ZString("abc"), "abc\n"},
      {&ZUtf8Codec::Get(), ZString(u"\u00e9"), "\xc3\xa9\n"},
      {&ZUtf16Codec::Get(), ZString("ab"), std::string("a\0b\0\n\0", 6)},
      {&ZAnsiCodec::Get(), ZString(u"\u00e9"), "\xe9\n"},
      {&FindCodec(ZString("cp1251")), ZString(u"\u0410"), "\xc0\n"},
  };
  for (const Case& c : cases) {
    ZVectorStream stream;
    ZTextWriteContext writer(stream, *c.codec);
    writer.WriteLine(c.text);
    writer.Flush();
    EXPECT_EQ(stream.Text(), c.bytes) << Utf8Of(c.codec->GetName());
  }
}

TEST(ZTextCodec, ByteOrderMarkOnlyForUtf16) {
  for (const char* name : {"", "utf8", "latin2"}) {
    ZVectorStream stream;
    ZTextWriteContext writer(stream, FindCodec(ZString(name)));
    writer.BeginWriting();
    writer.WriteText(ZString("x"));
    writer.Flush();
    EXPECT_EQ(stream.Text(), "x") << name;
  }
  ZVectorStream stream;
  ZTextWriteContext writer(stream, ZUtf16Codec::Get());
  writer.BeginWriting();
  writer.WriteText(ZString("x"));
  writer.Flush();
  EXPECT_EQ(stream.Text(), std::string("\xff\xfex\0", 4));
}

TEST(ZTextReadContext, CodecMayChangeBetweenLines) {
  // As an encoding declaration does: the first line is read as UTF-8, the rest as
  // windows-1251 from the bytes already buffered.
  ZVectorStream stream("a\xc3\xa9\n\xc0\xc1\n");
  ZTextReadContext reader(stream, ZUtf8Codec::Get());
  ZString line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, ZString(u"a\u00e9"));
  reader.SetCodec(FindCodec(ZString("windows-1251")));
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, ZString(u"\u0410\u0411"));
  EXPECT_FALSE(reader.ReadLine(line));
}

TEST(ZTextWriteContext, AreaIsWrittenOutBeforeItFills) {
  // Single bytes: out when capacity - 1 are held; units: when capacity - 2 are.
  ZVectorStream stream;
  ZTextWriteContext writer(stream, ZAnsiCodec::Get(), 8);
  writer.WriteText(ZString("abcdefg"));
  EXPECT_EQ(stream.Writes(), 0);
  EXPECT_EQ(writer.GetUsed(), 7);
  writer.WriteText(ZString("h"));
  EXPECT_EQ(stream.Text(), "abcdefg");
  EXPECT_EQ(writer.GetUsed(), 1);
  writer.Flush();
  writer.Flush();
  EXPECT_EQ(stream.Text(), "abcdefgh");
  EXPECT_EQ(stream.Writes(), 2);

  ZVectorStream wide;
  ZTextWriteContext units(wide, ZUtf16Codec::Get(), 8);
  units.WriteText(ZString("abcd"));
  EXPECT_EQ(wide.Bytes().size(), 6u);
  EXPECT_EQ(units.GetUsed(), 2);
}

TEST(ZTextWriteContext, LongTextsArriveWhole) {
  std::u16string text;
  for (int i = 0; i < 5000; ++i) text += char16_t(0x20 + (i * 7919) % 0x2000);
  for (const char* name : {"utf8", "utf16", "latin2"}) {
    const ZTextCodec& codec = FindCodec(ZString(name));
    ZString s = Utf16(text);
    EXPECT_EQ(Written(codec, s, 5), BytesOf(codec.Encode(s, false))) << name;
  }
}

} // namespace
