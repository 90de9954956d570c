/*
 * Checks accent folding, the comparison kernels and the string orders against fixed examples, and
 * in one sweep checks the whole-string comparison against a kernel. The tests climb from the
 * accent table and the single-character lookup through the kernels to the calls on ZString, so a
 * fault low down tends to show in the earlier tests too. They share nothing but the Sign helper
 * and can run in any order.
 */
#include "library/core/string/ZTextCompare.h"
#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Reduces a difference to -1, 0 or 1, because the natural and file-name cases fix which text comes
// first but not by how much.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(ZTextCompare, AccentTableIsSortedWithTheDefinedPairs) {
  ASSERT_EQ(kAccentTableSize, 988);
  // The strict comparison rejects a duplicate character as well as a wrong order.
  for (int i = 1; i < kAccentTableSize; ++i) ASSERT_LT(kAccentTable[i - 1][0], kAccentTable[i][0]);
  EXPECT_EQ(kAccentTable[0][0], 0xC0);
  EXPECT_LE(kAccentTable[kAccentTableSize - 1][0], 0xFB4E);
}

TEST(ZTextCompare, RemoveAccent) {
  // Besides single accents the cases cover two marks removed at once (U+1E08 gives C), a symbol
  // (U+2260 gives =) and characters that must come back unchanged, such as U+00BF just under the
  // folding range and the Hangul syllable U+AC00.
  struct Case {
    char16_t in, out;
  } cases[] = {
      {u'\u00e9', u'e'}, {u'\u00c5', u'A'}, {u'\u00c6', u'\u00c6'}, {u'\u1e08', u'C'},
      {u'\u0154', u'R'}, {u'\u2260', u'='}, {u'\u03ac', u'\u03b1'}, {u'\u0419', u'\u0418'},
      {u'a', u'a'},      {u'\u00bf', u'\u00bf'}, {u'\u0344', u'\u0344'}, {u'\uac00', u'\uac00'},
      {u'\u1b06', u'\u1b06'},
  };
  for (const Case& c : cases) EXPECT_EQ(RemoveAccent(c.in), c.out) << int(c.in);
}

TEST(ZTextCompare, NoCaseAndCaseComparisons) {
  EXPECT_EQ(CompareTextNoCase(ZString("Eq"), ZString(u"\u00e9Q")), 0);
  EXPECT_NE(CompareText(ZString("Eq"), ZString(u"\u00e9Q")), 0);
  EXPECT_LT(CompareTextNoCase(ZString("abc"), ZString("abcd")), 0);
  EXPECT_GT(CompareTextNoCase(ZString("abcd"), ZString("abc")), 0);
  EXPECT_EQ(CompareTextNoCase(ZString("xxHello"), 2, ZString("HELLOyy"), 0, 5), 0);
  EXPECT_EQ(CompareText(ZString("same"), ZString(u"same")), 0);
  // 8-bit Latin-1 bytes fold like their UTF-16 characters.
  EXPECT_EQ(CompareTextNoCase(ZString("\xc0pfel"), ZString("apfel")), 0);
}

TEST(ZTextCompare, KernelsForEveryWidthPair) {
  // The literal is split because a hex escape swallows every hex digit after it, and b and c are
  // hex digits.
  EXPECT_EQ(CompareNoCase88("\xc1" "bc", "abc", INT32_MAX), 0);
  EXPECT_EQ(CompareNoCase816("ABC", u"abc", INT32_MAX), 0);
  EXPECT_EQ(CompareNoCase168(u"\u00e0bc", "ABC", INT32_MAX), 0);
  EXPECT_EQ(CompareNoCase1616(u"abx", u"aby", 2), 0);
  EXPECT_LT(CompareNoCase1616(u"abx", u"aby", 3), 0);
  // The raw kernels fold accents but keep the case.
  EXPECT_EQ(CompareTextRaw88("\xc9mile", "Emile", INT32_MAX), 0);
  // The exact difference is expected, 97 - 66 = 31; with the case folded the sign would be the
  // opposite.
  EXPECT_EQ(CompareTextRaw816("a", u"B", INT32_MAX), 'a' - 'B');
  EXPECT_EQ(CompareTextRaw168(u"\u0154x", "Ry", INT32_MAX), 'x' - 'y');
  EXPECT_EQ(CompareTextRaw1616(u"ab", u"abc", INT32_MAX), -'c');
  EXPECT_EQ(CompareTextRaw1616(u"abx", u"aby", 2), 0);
}

// Whole-string comparisons skip the stretch of plain units eight at a time; every
// difference, accent, terminator and zero unit at every place around those steps must
// give what the unit-by-unit kernel gives, for both text widths.
TEST(ZTextCompare, WholeTextsAgreeWithTheKernelEverywhere) {
  // 31 units make three steps of eight and a tail of seven, so the changes land inside steps, at
  // their edges and in the tail.
  const std::u16string base = u"Parameter value 1234567 of band";
  struct Change {
    const char* name;
    char16_t a, b;  // put into each text at the place (0: leave that text alone)
  } changes[] = {
      {"same", 0, 0},          {"case", u'X', u'x'},        {"differ", u'b', u'c'},
      {"accent", u'\u00e9', u'E'}, {"accent differs", u'\u00e9', u'f'}, {"both accented", u'\u00c0', u'\u00c0'},
      {"zero", u'\0', u'\0'},  {"zero in one", u'\0', u'a'}, {"high unit", u'\u00bf', u'\u00bf'},
      {"bracket", u'[', u'{'},  {"at and grave", u'@', u'`'},
  };
  for (size_t lengthA = 0; lengthA <= base.size(); ++lengthA) {
    // The second text is longer by nothing, by one, and by just under, exactly and just over one
    // step of eight, as far as base reaches.
    for (int extra : {0, 1, 7, 8, 9}) {
      const size_t lengthB = std::min(base.size(), lengthA + size_t(extra));
      for (const Change& change : changes) {
        for (size_t at = 0; at < std::max<size_t>(lengthA, 1); ++at) {
          std::u16string a = base.substr(0, lengthA), b = base.substr(0, lengthB);
          // Upper-casing one text makes even an unchanged pair depend on case folding. It comes
          // before the change, so that the changed units stay as listed.
          for (char16_t& c : b) c = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
          if (change.a || change.b) {
            if (at < a.size()) a[at] = change.a;
            if (at < b.size()) b[at] = change.b;
          }
          const ZString wa(a.data(), int32_t(a.size())), wb(b.data(), int32_t(b.size()));
          const int expected = CompareNoCase1616(a.c_str(), b.c_str(), INT32_MAX);
          EXPECT_EQ(CompareTextNoCase(wa, wb), expected) << change.name << " " << lengthA << "/" << lengthB << "@" << at;
          bool narrow = true;
          for (char16_t c : a + b) narrow = narrow && c < 0x100;
          // The 8-bit strings below are built from a bare pointer without a length, so a text with
          // a zero inside could not be passed on whole.
          if (!narrow || a.find(u'\0') != std::u16string::npos || b.find(u'\0') != std::u16string::npos) continue;
          const std::string na(a.begin(), a.end()), nb(b.begin(), b.end());
          EXPECT_EQ(CompareTextNoCase(ZString(na.c_str()), ZString(nb.c_str())), expected) << change.name << " 8-bit";
          EXPECT_EQ(CompareTextNoCase(ZString(na.c_str()), wb), expected) << change.name << " 8/16";
        }
      }
    }
  }
}

TEST(ZTextCompare, NaturalOrder) {
  struct Case {
    const char* a;
    const char16_t* b;
    int sign;
  } cases[] = {
      {"Preset 9", u"Preset 10", -1},
      {"Preset 10", u"Preset 9", 1},
      {"a 10 b", u"a 10 b", 0},
      {"file 2", u"File 3", -1},
      {"x 5", u"x 5y", -1},
      {"x 5y", u"x 5", 1},
      {"10", u"9", 1},
      {"Preset9", u"Preset10", 1}, // no white space before the digits: characters compare
      {"abc", u"ABD", -1},
      {"", u"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareTextNatural(ZString(c.a), ZString(c.b))), c.sign) << c.a;
    EXPECT_EQ(Sign(CompareTextNatural(ZString(c.a), ZString(c.a))), 0) << c.a;
  }
  // The table pairs an 8-bit literal with a UTF-16 one; these calls reach the kernels for the
  // other width pairs directly.
  EXPECT_LT(CompareNatural88("Preset 9", "Preset 10", INT32_MAX), 0);
  EXPECT_LT(CompareNatural1616(u"Preset 9", u"Preset 10", INT32_MAX), 0);
  EXPECT_LT(CompareNatural168(u"Preset 9", "Preset 10", INT32_MAX), 0);
}

TEST(ZTextCompare, NaturalOrderSurvivesLongDigitRuns) {
  // 40 digits overflow any integer: the comparison must still end without fault.
  ZString a("n 9999999999999999999999999999999999999999 a");
  // Both runs are identical, so the letters after them decide, whatever value the digits are
  // given.
  ZString b("n 9999999999999999999999999999999999999999 b");
  EXPECT_LT(CompareTextNatural(a, b), 0);
}

TEST(ZTextCompare, FileNameOrder) {
  // In the "take 007a" row the runs are equal in value and the letters decide. The row of nines
  // goes beyond 64 bits and must still order by value.
  struct Case {
    const char* a;
    const char16_t* b;
    int sign;
  } cases[] = {
      {"file2.txt", u"file10.txt", -1},
      {"File10.txt", u"file9.txt", 1},
      {"take 007", u"take 7", 0},
      {"take 007a", u"take 7b", -1},
      {"a-2", u"a-10", -1},
      {"v1.10", u"v1.9", 1},
      {"n99999999999999999999999999", u"n100000000000000000000000000", -1},
      {"x5", u"x5y", -1},
      {"b", u"B1.txt", -1},
      {"\xc9t\xe9", u"ete", 0},
      {"", u"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareFileNamesNatural(ZString(c.a), ZString(c.b))), c.sign) << c.a;
    // Swapping the texts must flip the sign and leave 0 at 0, as a sort needs; it also puts the
    // UTF-16 literal first.
    EXPECT_EQ(Sign(CompareFileNamesNatural(ZString(c.b), ZString(c.a))), -c.sign) << c.a;
  }
}

TEST(ZTextCompare, ConcatWithDash) {
  struct Case {
    const char* a;
    const char* b;
    const char* expected;
  } cases[] = {
      {"Delay", "Time", "Delay - Time"},
      {"Delay - ", "Time", "Delay - Time"},
      {"", "Time", "Time"},
      {"Delay", "", "Delay"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConcatWithDash(c.a, c.b), c.expected);
}

} // namespace
