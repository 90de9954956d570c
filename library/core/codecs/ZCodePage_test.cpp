/*
 * Checks the code pages against hand-picked characters and against themselves. One table of
 * expectations, in page order, covers names, undefined bytes and sample characters; a round trip
 * over all 256 bytes then ties decoding to encoding for every page. The remaining tests cover
 * whole strings, lookup by name, the Latin-1 pair and encoding from several threads at once.
 */
#include "library/core/codecs/ZCodePage.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Known {
  uint8_t byte;
  char16_t c;
};

struct PageCase {
  const char* name;
  int undefined;  // upper-half bytes without a character
  std::vector<Known> known;
};

// Row i is compared with ZCodePage::At(i), so the rows must stay in the order of the page indexes.
// A known character of 0xFFFD states that the byte is undefined, as 0x98 is in windows-1251.
const PageCase kPages[ZCodePage::kCount] = {
    {"KOI8-R", 0, {{0xC1, 0x0430}, {0xE1, 0x0410}, {0x80, 0x2500}}},
    {"KOI8-U", 0, {{0xA4, 0x0454}, {0xA6, 0x0456}, {0xAD, 0x0491}}},
    {"ISO-8859-2", 0, {{0xA1, 0x0104}, {0xE8, 0x010D}, {0xFF, 0x02D9}}},
    {"ISO-8859-3", 7, {{0xA1, 0x0126}, {0xA5, 0xFFFD}, {0xFE, 0x015D}}},
    {"ISO-8859-4", 0, {{0xA1, 0x0104}, {0xA2, 0x0138}, {0xFF, 0x02D9}}},
    {"ISO-8859-5", 0, {{0xB0, 0x0410}, {0xF0, 0x2116}, {0xA1, 0x0401}}},
    {"ISO-8859-6", 45, {{0xC7, 0x0627}, {0xAC, 0x060C}, {0xA1, 0xFFFD}}},
    {"ISO-8859-7", 6, {{0xC1, 0x0391}, {0xA1, 0x2018}, {0xA4, 0xFFFD}, {0xA5, 0xFFFD}, {0xAA, 0xFFFD}}},
    {"ISO-8859-8", 38, {{0xE0, 0x05D0}, {0xAF, 0x203E}, {0xFD, 0xFFFD}, {0xFE, 0xFFFD}}},
    {"ISO-8859-9", 0, {{0xD0, 0x011E}, {0xDD, 0x0130}, {0xFE, 0x015F}}},
    {"ISO-8859-10", 0, {{0xA1, 0x0104}, {0xBD, 0x2015}, {0xFF, 0x0138}}},
    {"ISO-8859-13", 0, {{0xA1, 0x201D}, {0xC0, 0x0104}, {0xFF, 0x2019}}},
    {"ISO-8859-14", 0, {{0xA1, 0x1E02}, {0xD0, 0x0174}, {0xFF, 0x00FF}}},
    {"ISO-8859-16", 0, {{0xA4, 0x20AC}, {0xAA, 0x0218}, {0xFE, 0x021B}}},
    {"IBM850", 0, {{0x80, 0x00C7}, {0xD5, 0x0131}, {0xFF, 0x00A0}}},
    {"IBM874", 31, {{0x80, 0x20AC}, {0xA1, 0x0E01}, {0xDB, 0xFFFD}}},
    {"IBM866", 0, {{0x80, 0x0410}, {0xF0, 0x0401}, {0xFF, 0x00A0}}},
    {"windows-1250", 5, {{0x8A, 0x0160}, {0x81, 0xFFFD}, {0xE8, 0x010D}}},
    {"windows-1251", 1, {{0xC0, 0x0410}, {0x88, 0x20AC}, {0x98, 0xFFFD}}},
    {"windows-1252", 5, {{0x80, 0x20AC}, {0x81, 0xFFFD}, {0x9F, 0x0178}}},
    {"windows-1253", 17, {{0xC1, 0x0391}, {0xA2, 0x0386}, {0xAA, 0xFFFD}}},
    {"windows-1254", 7, {{0xD0, 0x011E}, {0xFD, 0x0131}, {0x8E, 0xFFFD}}},
    {"windows-1255", 23, {{0xE0, 0x05D0}, {0xA4, 0x20AA}, {0xCA, 0xFFFD}}},
    {"windows-1256", 0, {{0xC7, 0x0627}, {0x81, 0x067E}, {0xFF, 0x06D2}}},
    {"windows-1257", 12, {{0xC0, 0x0104}, {0xA1, 0xFFFD}, {0xFF, 0x02D9}}},
    {"windows-1258", 9, {{0xC3, 0x0102}, {0xD2, 0x0309}, {0xFE, 0x20AB}}},
    {"Apple Roman", 0, {{0x80, 0x00C4}, {0xDB, 0x20AC}, {0xF0, 0xF8FF}}},
    {"roman8", 33, {{0x80, 0xFFFD}, {0x9F, 0xFFFD}, {0xA1, 0x00C0}, {0xAF, 0x20A4}, {0xFC, 0x25A0}}},
};

TEST(ZCodePage, EveryTableHasItsCharacters) {
  for (int32_t i = 0; i < ZCodePage::kCount; ++i) {
    const ZCodePage& page = ZCodePage::At(i);
    const PageCase& c = kPages[i];
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(page.GetName(), c.name);
    int names = 0;
    while (page.GetNames()[names]) ++names;
    EXPECT_LE(names, ZCodePage::kMaxNames);

    int undefined = 0;
    // Each comparison adds 0 or 1, so the sum is the number of undefined bytes in the upper half.
    for (int b = 0x80; b < 0x100; ++b) undefined += page.DecodeByte(uint8_t(b)) == ZCodePage::kUndefined;
    EXPECT_EQ(undefined, c.undefined);
    for (const Known& k : c.known) {
      EXPECT_EQ(page.DecodeByte(k.byte), k.c) << int(k.byte);
      // The upper table starts at byte 0x80, so byte 0xC0 is found at index 64. It has to agree
      // with DecodeByte.
      EXPECT_EQ(page.GetUpperTable()[k.byte - 0x80], k.c);
    }
  }
}

TEST(ZCodePage, EveryDefinedByteRoundTripsAndNothingElseEncodes) {
  for (int32_t i = 0; i < ZCodePage::kCount; ++i) {
    const ZCodePage& page = ZCodePage::At(i);
    SCOPED_TRACE(page.GetName());
    for (int b = 0; b < 0x100; ++b) {
      char16_t c = page.DecodeByte(uint8_t(b));
      if (b < 0x80) {
        ASSERT_EQ(c, char16_t(b));
      }
      if (c != ZCodePage::kUndefined) {
        // This also proves that no page lists a character twice: EncodeUnit answers with the
        // lowest byte, so the higher of two duplicates would fail here.
        ASSERT_EQ(page.EncodeUnit(c), b);
      }
    }
    // Undefined bytes decode to this character, but it must not lead back to one of them.
    EXPECT_EQ(page.EncodeUnit(ZCodePage::kUndefined), -1);
  }
  // Characters the page lacks.
  EXPECT_EQ(ZCodePage::Find(ZString("windows-1251"))->EncodeUnit(u'\u00e9'), -1);
  EXPECT_EQ(ZCodePage::Find(ZString("KOI8-R"))->EncodeUnit(u'\u20ac'), -1);
  EXPECT_EQ(ZCodePage::Find(ZString("ISO-8859-7"))->EncodeUnit(u'\u20ac'), -1);
}

TEST(ZCodePage, Windows1251BlocksBothWays) {
  const ZCodePage* page = ZCodePage::Find(ZString("windows-1251"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->DecodeByte(0xC0), u'\u0410');
  EXPECT_EQ(page->EncodeUnit(u'\u0410'), 0xC0);

  // The zero at index 3 separates two ways to end: the full size stops at the zero, a count of 2
  // stops before it, and starting on the zero gives an empty string.
  const uint8_t bytes[] = {0x41, 0xC0, 0xFF, 0x00, 0x42};
  EXPECT_EQ(page->Decode(bytes, sizeof bytes), ZString(u"A\u0410\u044f"));  // stops at the zero
  EXPECT_EQ(page->Decode(bytes, 2), ZString(u"A\u0410"));
  EXPECT_TRUE(page->Decode(bytes + 3, 2).IsEmpty());

  // An e-acute has no byte in windows-1251: dropped, so one byte fewer than characters.
  ZString text(u"\u0410\u00e9z\u20ac");
  uint8_t out[8] = {};
  ASSERT_EQ(page->Encode(text, out), 3);
  EXPECT_EQ(out[0], 0xC0);
  EXPECT_EQ(out[1], 'z');
  // The euro sign is the fourth character but the third byte, because a dropped character leaves
  // no gap in the output.
  EXPECT_EQ(out[2], 0x88);
  // An 8-bit text is Latin-1: its byte E9 is the e-acute, dropped the same way.
  EXPECT_EQ(page->Encode(ZString("a\xe9"), out), 1);
}

// Aliases lead to the page's main name, and ISO-8859-1 is answered with windows-1252. The names
// cp125 and cp12511 differ from cp1251 by one character at the end, so they show that neither a
// prefix nor a longer name matches.
TEST(ZCodePage, FindByAnyNameWithoutRegardToCaseOrAccents) {
  struct Case {
    const char16_t* name;
    const char* found;  // null: no code page
  } cases[] = {
      {u"cp1251", "windows-1251"},     {u"WINDOWS-1251", "windows-1251"},
      {u"latin2", "ISO-8859-2"},       {u"ISO-8859-1", "windows-1252"},
      {u"iso 8859-8-i", "ISO-8859-8"}, {u"ISO-8859-10:1992", "ISO-8859-10"},
      {u"hp-roman8", "roman8"},        {u"apple roman", "Apple Roman"},
      {u"KOI8-RU", "KOI8-U"},          {u"w\u00efndows-1250", "windows-1250"},
      {u"ascii", nullptr},             {u"", nullptr},
      {u"utf8", nullptr},              {u"cp125", nullptr},
      {u"cp12511", nullptr},
  };
  for (const Case& c : cases) {
    const ZCodePage* page = ZCodePage::Find(ZString(c.name));
    if (!c.found) {
      EXPECT_EQ(page, nullptr) << Utf8Of(ZString(c.name));
    } else {
      // A fatal check, because the next line dereferences page.
      ASSERT_NE(page, nullptr) << Utf8Of(ZString(c.name));
      EXPECT_STREQ(page->GetName(), c.found);
    }
  }
  // kCount is the first index past the end, so this and -1 test both edges of the range.
  EXPECT_THROW(ZCodePage::At(ZCodePage::kCount), ZException);
  EXPECT_THROW(ZCodePage::At(-1), ZException);
}

TEST(ZCodePage, Latin1) {
  const uint8_t bytes[] = {0x41, 0xE9, 0x00, 0x42};
  EXPECT_EQ(ZCodePage::DecodeLatin1(bytes, sizeof bytes), ZString(u"A\u00e9"));
  // The three ways to encode: values below 256 are kept, U+010C goes to its base letter, and the
  // others are cut to the low byte, as 0x0141 & 0xFF gives 0x41.
  struct Case {
    char16_t c;
    uint8_t byte;
  } cases[] = {
      {u'A', 0x41}, {u'\u00e9', 0xE9}, {u'\u010c', 'C'},  // accent table: base letter
      {u'\u0141', 0x41},                                   // no entry: low byte
      {u'\u20ac', 0xAC},
  };
  for (const Case& c : cases) EXPECT_EQ(ZCodePage::EncodeLatin1Unit(c.c), c.byte) << int(c.c);
}

TEST(ZCodePageThreads, FirstEncodingsOnManyThreadsAgree) {
  std::vector<std::thread> threads;
  // One counter per thread: each thread writes only its own element and the vector is not resized
  // meanwhile, so no lock is needed.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int32_t i = 0; i < ZCodePage::kCount; ++i) {
        // The threads start 7 pages apart, at 0, 7, 14 and 21 of the 28 pages, and wrap round, so
        // each still visits every page once while they mostly work on different ones.
        const ZCodePage& page = ZCodePage::At((i + 7 * t) % ZCodePage::kCount);
        for (int b = 0x80; b < 0x100; ++b) {
          char16_t c = page.DecodeByte(uint8_t(b));
          if (c != ZCodePage::kUndefined && page.EncodeUnit(c) != b) ++wrong[size_t(t)];
        }
      }
    });
  }
  // Joining comes before the counters are read, and a std::thread destroyed while still joinable
  // would terminate the program.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

} // namespace
