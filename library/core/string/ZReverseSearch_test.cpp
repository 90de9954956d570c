#include "library/core/string/ZReverseSearch.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(ZReverseSearch, FindLastMatchesCodesExactlyFromTheStartBackwards) {
  struct Case {
    ZString text, pattern;
    int32_t start, at;
  } cases[] = {
      {"abcab", "ab", 100, 3},  // at both ends: the later one
      {"abcab", "ab", 2, 0},
      {"abcab", "ab", 3, 3},
      {"abcab", "AB", 100, -1},  // no case folding
      {"ab", "abc", 100, -1},    // longer than the text
      {"", "a", 0, -1},
      {"abc", "", 1, 1},
      {"abc", "c", -1, -1},
      // 8-bit and UTF-16 texts compare by code value.
      {u"x\u00e9y\u00e9", "\xe9", 10, 3},
      {"caf\xe9", u"\u00e9", 10, 3},
      {u"caf\u00c9", u"\u00e9", 10, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindLast(c.text, c.pattern, c.start), c.at) << Utf8Of(c.text) << " / " << Utf8Of(c.pattern) << " " << c.start;
  }
}

} // namespace
