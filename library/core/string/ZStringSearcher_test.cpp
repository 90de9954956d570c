#include "library/core/string/ZStringSearcher.h"

#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

namespace {

TEST(ZStringSearcher, FindsWithFolding) {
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

TEST(ZStringSearcher, AgreesWithNaiveScan) {
  // Every position of every short pattern in a text with repeats and accents.
  ZString text(u"abaababbaabAB\u00c1aabba");
  const char* patterns[] = {"a", "ab", "aba", "bba", "aab", "abab", "baa"};
  for (const char* p : patterns) {
    ZStringSearcher searcher(p, false);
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
  ZAllocationCounter counter;
  EXPECT_EQ(searcher.Find(text), 18);
  EXPECT_EQ(counter.Count(), 0);
}

} // namespace
