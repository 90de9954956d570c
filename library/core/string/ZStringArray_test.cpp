#include "library/core/string/ZStringArray.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const ZStringArray& array) {
  std::vector<std::string> out;
  for (const ZString& s : array) out.push_back(Utf8Of(s));
  return out;
}

ZStringArray Make(std::initializer_list<ZString> texts) {
  ZStringArray array;
  for (const ZString& t : texts) array.Add(t);
  return array;
}

TEST(ZStringSplit, EmptyPiecesBecomeTheFillerExceptAfterTheLastSeparator) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {",a,,b,", {"X", "a", "X", "b"}},
      {"", {}},
      {"a", {"a"}},
      {",", {"X"}},
      {"a,,", {"a", "X"}},
      {"one,two", {"one", "two"}},
  };
  for (const Case& c : cases) {
    ZStringArray pieces;
    ZString(c.text).Split(u',', pieces, "X");
    EXPECT_EQ(Texts(pieces), c.pieces) << c.text;
  }
  ZStringArray pieces;
  ZString(u"\u00e9t\u00e9;hiver").Split(u';', pieces, "");
  EXPECT_EQ(Texts(pieces), (std::vector<std::string>{"été", "hiver"}));
}

TEST(ZStringSplitWords, RunsOfAsciiAlphanumericsWithNumbersJoinedOnRequest) {
  struct Case {
    ZString text;
    bool join;
    std::vector<std::string> words;
  } cases[] = {
      {"LFO 1 Rate", true, {"LFO 1", "Rate"}},
      {"LFO 1 Rate", false, {"LFO", "1", "Rate"}},
      {"Band 2nd Gain", true, {"Band", "2nd", "Gain"}},
      {"a_b", true, {"a", "b"}},
      // Separators of any length lie between a word and the numbers it takes.
      {"Mod 3 - 12 -  Depth", true, {"Mod 3 12", "Depth"}},
      {"EQ 2 - Gain 7", true, {"EQ 2", "Gain 7"}},
      // A number that begins the text is a word, and takes the numbers after it.
      {"12 34x 5", true, {"12", "34x 5"}},
      {"  ", true, {}},
      {"", false, {}},
      // Characters above 127 separate words, in 8-bit and in UTF-16 text alike.
      {"Caf\xe9 Gain", true, {"Caf", "Gain"}},
      {u"Gr\u00fc\u00dfe 1 \u4e2d2", true, {"Gr", "e 1 2"}},
  };
  for (const Case& c : cases) {
    ZStringArray words;
    words.Add("kept");
    c.text.SplitWords(words, c.join);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(Texts(words), expected) << Utf8Of(c.text) << " join " << c.join;
  }
}

TEST(ZStringArray, AddGrowsByPowersOfTwoAndDeleteChecksTheIndex) {
  ZStringArray array;
  std::vector<int32_t> capacities;
  for (int i = 0; i < 5; ++i) {
    array.Add(ZString::Int(i));
    capacities.push_back(array.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 4, 4, 8}));

  array.Delete(4, false, true);
  EXPECT_EQ(array.Count(), 4);
  EXPECT_EQ(array.Capacity(), 4);
  ZStringArray three = Make({"a", "b", "c"});
  EXPECT_EQ(ZThrownMessage([&] { three.Delete(3); }), "Index out of range.");
  EXPECT_EQ(ZThrownMessage([&] { three.Delete(-1); }), "Index out of range.");
  EXPECT_EQ(Texts(three), (std::vector<std::string>{"a", "b", "c"}));
  three.Delete(0);
  EXPECT_EQ(Texts(three), (std::vector<std::string>{"b", "c"}));
}

TEST(ZStringArray, CopiesAndMovesKeepTheTexts) {
  ZStringArray a = Make({"x", ZString(u"a text long enough to live in a shared heap block of its own, surely")});
  ZStringArray b(a);
  EXPECT_EQ(b[1].BlockReferences(), 2);
  ZStringArray c(std::move(a));
  EXPECT_EQ(a.Count(), 0);
  b = c;
  EXPECT_EQ(Texts(b), Texts(c));
}

TEST(ZStringArray, Join) {
  EXPECT_EQ(Utf8Of(Make({"a", "b", "c"}).Join(",")), "a,b,c");
  EXPECT_EQ(Utf8Of(Make({"only"}).Join(",")), "only");
  EXPECT_EQ(Utf8Of(Make({}).Join(",")), "");
  EXPECT_EQ(Utf8Of(Make({"", "", ZString(u"\u00e9")}).Join(" - ")), " -  - é");
}

TEST(ZStringArray, SortIsStableWithoutCaseAndAccents) {
  ZStringArray array = Make({"b", "A", ZString(u"\u00e1"), "a"});
  array.Sort();
  EXPECT_EQ(Texts(array), (std::vector<std::string>{"A", "á", "a", "b"}));

  ZStringArray presets = Make({"Preset 10", "preset 9", "Preset 9", "Preset 1"});
  presets.SortWith(CompareTextNatural);
  EXPECT_EQ(Texts(presets), (std::vector<std::string>{"Preset 1", "preset 9", "Preset 9", "Preset 10"}));
}

TEST(ZStringArray, Similarity) {
  struct Case {
    std::vector<const char*> a, b;
    int32_t score;
  } cases[] = {
      {{"Delay", "Time", "Left"}, {"Delay", "Time", "Left"}, 2147483647},
      {{"Delay", "Time"}, {"Delay", "Time", "Left"}, 2147483646},        // all of A found, B one longer
      {{"Delay", "Time"}, {}, 0},
      {{"Gain", "Mix"}, {"Gate", "Mode"}, 2 + 1},                        // "Ga" and "M": prefixes only
      {{"delay", "time", "x"}, {"Delay", "Time", "y"}, 256 * 256},       // a run of two without case
      {{"delay", "x"}, {"Delay", "y", "z"}, 128 * 128 + 0},
  };
  for (const Case& c : cases) {
    ZStringArray a, b;
    for (const char* t : c.a) a.Add(t);
    for (const char* t : c.b) b.Add(t);
    EXPECT_EQ(a.Similarity(b), c.score) << c.a.size() << " " << c.b.size();
  }
}

TEST(ZStringArray, SimilarityOfHugeRunsStaysBelowAFullMatch) {
  ZStringArray a, b;
  for (int i = 0; i < 400; ++i) {
    ZString word("word");
    word.Append(ZString::Int(i));
    a.Add(word);
    ZString upper("WORD");
    upper.Append(ZString::Int(i));
    b.Add(upper);
  }
  b.Add("extra");
  EXPECT_EQ(a.Similarity(b), 2147483646);
}

} // namespace
