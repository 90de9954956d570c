/*
 * Checks ZStringSearcher for the match position, for folding of accents and case, and for its
 * limits at the ends of a text. Tables give the expected positions, and another test compares each
 * start position with FindExact on text folded beforehand. The last test counts allocations during
 * a scan.
 */
#include "library/core/string/ZStringSearcher.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

namespace {

TEST(ZStringSearcher, FindsWithFolding) {
  // Match case still removes accents: "RESONANCE" is found in "RÉSONANCE" at 7, while "resonance"
  // is not. A negative start counts as 0.
  struct Case {
    const char* pattern;
    bool matchCase;
    ZString text;
    int start;
    int expected;
  } cases[] = {
      {"resonance", false, ZString(u"Filter R\u00c9SONANCE"), 0, 7},
      {"resonance", true, ZString(u"Filter R\u00c9SONANCE"), 0, -1},
      {"RESONANCE", true, ZString(u"Filter R\u00c9SONANCE"), 0, 7},
      {"", false, ZString("abc"), 2, 2},
      {"abc", false, ZString("xxabcxxabc"), 3, 7},
      {"abc", false, ZString("xxabcxxabc"), 8, -1},
      {"c", false, ZString("abc"), 0, 2},
      {"abcd", false, ZString("abc"), 0, -1},
      {"\xe9t\xe9", false, ZString("ETE et\xe9"), 0, 0},
      {"long", false, ZString("short"), -3, -1},
  };
  for (const Case& c : cases) {
    ZStringSearcher searcher(c.pattern, c.matchCase);
    EXPECT_EQ(searcher.Find(c.text, c.start), c.expected) << c.pattern;
  }
}

TEST(ZStringSearcher, AccentsFoldAlwaysAndCaseOnlyWithoutMatchCase) {
  const struct {
    const char16_t* pattern;
    bool matchCase;
    const char16_t* text;
    int32_t found;
  } cases[] = {
      {u"creme", false, u"Cr\u00e8me br\u00fbl\u00e9e", 0},
      {u"creme", false, u"la CR\u00c8ME", 3},
      {u"creme", true, u"la cr\u00e8me", 3},
      {u"creme", true, u"Cr\u00e8me", -1},
      {u"cr\u00e8me", true, u"creme", 0},         // the pattern is folded too
      {u"\u00a9", false, u"\u03a9 and \u00a9", 6},  // a low byte alone is no match
      {u"\u03a9", false, u"x\u03a9", 1},
      {u"\u1e09", false, u"\u00e7", 0},           // both fold to c
  };
  for (const auto& c : cases) {
    ZStringSearcher searcher{ZString(c.pattern), c.matchCase};
    const ZString text(c.text);
    EXPECT_EQ(searcher.Find(text), c.found) << Utf8Of(ZString(c.pattern)) << " in " << Utf8Of(text);
    // Calls the UTF-16 loop directly as well, to show that Find chose the one that belongs to the
    // flag.
    EXPECT_EQ(c.matchCase ? searcher.FindFolded(text.WideText(), text.Length(), 0)
                          : searcher.FindFoldedNoCase(text.WideText(), text.Length(), 0),
              c.found);
  }
}

TEST(ZStringSearcher, APatternLongerThanTheRestOfTheTextFailsAtOnce) {
  ZStringSearcher searcher(ZString("abcd"), false);
  const ZString text(u"xxabc");
  // From 2 only three of the five characters are left, too few for the four of the pattern.
  EXPECT_EQ(searcher.FindFoldedNoCase(text.WideText(), text.Length(), 2), -1);
  EXPECT_EQ(searcher.FindFoldedNoCase(text.WideText(), text.Length(), 5), -1);
  EXPECT_EQ(searcher.FindFoldedNoCase(text.WideText(), 0, 0), -1);
  ZStringSearcher empty(ZString(""), true);
  // An empty pattern still matches at 5, the length of the text, but not at 6, beyond it.
  EXPECT_EQ(empty.FindFolded(text.WideText(), text.Length(), 5), 5);
  EXPECT_EQ(empty.FindFolded(text.WideText(), text.Length(), 6), -1);
}

TEST(ZStringSearcher, AgreesWithNaiveScan) {
  // Every position of every short pattern in a text with repeats and accents.
  ZString text(u"abaababbaabAB\u00c1aabba");
  const char* patterns[] = {"a", "ab", "aba", "bba", "aab", "abab", "baa"};
  for (const char* p : patterns) {
    ZStringSearcher searcher(p, false);
    // Folding the whole text beforehand lets a plain exact search serve as the reference. This
    // works only because folding keeps one character for each character here, so positions in both
    // texts agree.
    ZString folded(text);
    folded.RemoveAccents();
    folded.MakeUnique();
    for (int start = 0; start <= text.Length(); ++start) {
      EXPECT_EQ(searcher.Find(text, start), folded.FindExact(p, start)) << p << " from " << start;
    }
  }
}

TEST(ZStringSearcher, ScanDoesNotAllocate) {
  ZStringSearcher searcher("needle", false);
  ZString text(u"a haystack with a NEEDLE in it");
  // Starts counting only after the searcher and the text exist, because the constructor allocates
  // its pattern buffer.
  ZAllocationCounter counter;
  EXPECT_EQ(searcher.Find(text), 18);
  EXPECT_EQ(counter.Count(), 0);
}

} // namespace
