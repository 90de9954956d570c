/*
 * Checks how ZString edits, slices and searches text. A table drives the editing calls: each row
 * builds a new string, runs a lambda on it and compares the text left behind. Other tests look
 * past the text at the storage, since an edit must not write into a borrowed literal or into a
 * buffer that a copy still uses.
 */
#include "library/core/string/ZString.h"
#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The edit gets the string by reference, so after describes the same object; a returned count is
// checked inside the lambda.
struct EditCase {
  const char16_t* before;
  std::function<void(ZString&)> edit;
  const char16_t* after;
  const char* what;
};

TEST(ZStringEditing, EditsLeaveExpectedText) {
  // Delete refuses an index outside the text, while Insert takes one past the end as the end.
  // Replacement text is not searched again: "aXa" with "a" to "aa" counts 2 and ends as "aaXaa".
  // ReplaceChar ignores case and finds 3 in "aAa", where SubstituteChar finds 2.
  const EditCase cases[] = {
      {u"abcdef", [](ZString& s) { s.Delete(2, 100); }, u"ab", "delete clamps count"},
      {u"abcdef", [](ZString& s) { s.Delete(-1, 2); }, u"abcdef", "delete at -1"},
      {u"abcdef", [](ZString& s) { s.Delete(6, 1); }, u"abcdef", "delete at length"},
      {u"abcdef", [](ZString& s) { s.Delete(1, 2); }, u"adef", "delete middle"},
      {u"abc", [](ZString& s) { s.Insert(100, ZString("X")); }, u"abcX", "insert past end appends"},
      {u"abc", [](ZString& s) { s.Insert(1, ZString("XY")); }, u"aXYbc", "insert middle"},
      {u"abc", [](ZString& s) { s.Append(s); }, u"abcabc", "append to itself"},
      {u"aXa", [](ZString& s) { EXPECT_EQ(s.Replace("a", "aa", true), 2); }, u"aaXaa", "replace grows"},
      {u"AxA", [](ZString& s) { EXPECT_EQ(s.Replace("a", "b", false), 2); }, u"bxb", "replace no case"},
      {u"AxA", [](ZString& s) { EXPECT_EQ(s.Replace("a", "b", true), 0); }, u"AxA", "replace match case"},
      {u"a-b-c", [](ZString& s) { EXPECT_EQ(s.ReplaceChar(u'-', " / "), 2); }, u"a / b / c", "replace char"},
      {u"aAa", [](ZString& s) { EXPECT_EQ(s.ReplaceChar(u'a', "b"), 3); }, u"bbb", "replace char no case"},
      {u"aAa", [](ZString& s) { EXPECT_EQ(s.SubstituteChar(u'a', u'x'), 2); }, u"xAx", "substitute exact"},
      {u"  \t hi \n", [](ZString& s) { s.TrimLeft(); }, u"hi \n", "trim left"},
      {u"  \t hi \n", [](ZString& s) { s.TrimRight(); }, u"  \t hi", "trim right"},
      {u"    ", [](ZString& s) { s.TrimRight(); }, u"", "trim blanks only"},
      {u" a b\tc\n", [](ZString& s) { s.RemoveWhitespace(); }, u"abc", "remove whitespace"},
      {u"a\x01\tb\r\nc\x1f", [](ZString& s) { s.RemoveControlCharacters(); }, u"a\tb\nc", "control chars"},
      {u"a-1 B_2!", [](ZString& s) { s.KeepAlphanumeric(); }, u"a1B2", "alphanumeric"},
      {u"AbC\u00c9", [](ZString& s) { s.MakeUnique(); }, u"abc\u00c9", "lower A-Z only"},
      {u"\u00c9t\u00e9 \u00c6", [](ZString& s) { s.RemoveAccents(); }, u"Ete \u00c6", "remove accents"},
  };
  for (const EditCase& c : cases) {
    ZString s(c.before);
    c.edit(s);
    EXPECT_EQ(s, ZString(c.after)) << c.what;
  }
}

TEST(ZStringEditing, EditingBorrowedTextWidensFirst) {
  static const char kText[] = "hello";
  // The 8-bit literal is borrowed, so Append has to move the text into storage of its own before
  // changing it.
  ZString s(kText);
  s.Append("!");
  EXPECT_NE(s.GetKind(), ZString::kBorrowed);
  EXPECT_STREQ(kText, "hello");
  EXPECT_EQ(s, "hello!");
}

TEST(ZStringEditing, DeleteThatRemovesNothingKeepsBorrowedText) {
  ZString s("abc");
  s.Delete(3, 4);
  EXPECT_EQ(s.GetKind(), ZString::kBorrowed);
}

TEST(ZStringEditing, EditingSharedCopyLeavesOriginal) {
  // Needs a text long enough for the copy to share its buffer; with a short inline text the edit
  // of b would prove nothing.
  ZString a(std::u16string(80, u'z').c_str());
  ZString b(a);
  b.Replace("z", "y", true);
  EXPECT_EQ(a.At(0), u'z');
  EXPECT_EQ(b.At(79), u'y');
}

TEST(ZStringEditing, Mid) {
  struct Case {
    // A negative start becomes 0 without shortening the count: {-5, 3} gives "abc", not an empty
    // text. A count past the end is cut, so {4, 10} gives "ef".
    int start, count;
    const char* expected;
  } cases[] = {{-5, 3, "abc"}, {4, 10, "ef"}, {6, 1, ""}, {2, 0, ""}, {1, 2, "bc"}, {0, 6, "abcdef"}};
  ZString s("abcdef");
  for (const Case& c : cases) EXPECT_EQ(s.Mid(c.start, c.count), c.expected) << c.start;
}

TEST(ZStringEditing, MidOfWholeLongTextShares) {
  ZString s(std::u16string(90, u'q').c_str());
  ZString m = s.Mid(0, 90);
  // Equal addresses show that the buffer itself is shared, not just equal text.
  EXPECT_EQ(m.WideText(), s.WideText());
  ZString part = s.Mid(0, 30);
  EXPECT_EQ(part.GetKind(), ZString::kInline);
}

TEST(ZStringEditing, Searching) {
  ZString s("xxabc");
  EXPECT_EQ(s.Find("ABC", 0), 2);
  EXPECT_EQ(s.FindExact("ABC", 0), -1);
  EXPECT_EQ(s.FindExact("abc", 0), 2);
  EXPECT_EQ(s.Find("abc", 3), -1);
  EXPECT_EQ(s.Find("abc", 10), -1);
  EXPECT_EQ(s.FindExact("abc", 10), -1);
  // The second argument is the last index tried: from 1 in "Aba" the search passes b and finds A
  // at 0, and 10 counts as the last character.
  EXPECT_EQ(ZString("Aba").FindLastNoCase("a", 10), 2);
  EXPECT_EQ(ZString("Aba").FindLastNoCase("A", 1), 0);
  EXPECT_EQ(ZString("Aba").FindLastNoCase("x", 5), -1);
  // Accented letters are not folded by these searches.
  EXPECT_EQ(ZString(u"caf\u00c9").Find(ZString(u"\u00e9"), 0), -1);
}

TEST(ZStringEditing, EmptySearchTextNeverLoops) {
  ZString s("abc");
  EXPECT_EQ(s.Replace("", "x", true), 0);
  // An empty needle is found at the start position itself, even at 3, the length of "abc".
  EXPECT_EQ(s.Find("", 1), 1);
  EXPECT_EQ(s.FindExact("", 3), 3);
  EXPECT_EQ(s, "abc");
}

TEST(ZStringEditing, CharacterPredicates) {
  struct Digits final : ZCharPredicate {
    bool Accept(char16_t c) const override { return c >= u'0' && c <= u'9'; }
  } digits;
  ZString s("a1b22c");
  EXPECT_FALSE(s.AllCharsMatch(digits));
  s.FilterChars(digits);
  EXPECT_EQ(s, "122");
  EXPECT_TRUE(s.AllCharsMatch(digits));
  // Empty text has no character that could be refused, so it passes.
  EXPECT_TRUE(ZString().AllCharsMatch(digits));
}

} // namespace
