#include "library/core/string/ZString.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Words(const ZString& text, const ZString& filler) {
  ZStringArray words;
  text.SplitAtWhitespace(words, filler);
  std::vector<std::string> out;
  for (const ZString& s : words) out.push_back(Utf8Of(s));
  return out;
}

std::string Abbreviated(const ZString& text, int32_t maxLength) {
  ZString out("stale");
  text.Abbreviate(out, maxLength);
  return Utf8Of(out);
}

TEST(ZStringSplitAtWhitespace, BlanksEndWordsAndSurplusOnesGiveTheFiller) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"Delay Time", {"Delay", "Time"}},
      {"Delay  Time", {"Delay", "_", "Time"}},
      {" Delay", {"_", "Delay"}},
      {"Delay ", {"Delay"}},
      {"a\tb\nc", {"a", "b", "c"}},
      {"", {}},
      {"   ", {"_", "_", "_"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Words(c.text, "_"), c.words) << c.text;
}

TEST(ZStringSplitAtWhitespace, HighBytesOfEightBitTextsAndWideTextsAreLetters) {
  // 0xE9 (a signed byte below 0) and U+00A0 are no blanks.
  EXPECT_EQ(Words(ZString("caf\xe9 x"), ""), (std::vector<std::string>{"caf\xc3\xa9", "x"}));
  EXPECT_EQ(Words(ZString(u"a\u00a0b c"), ""), (std::vector<std::string>{"a\xc2\xa0" "b", "c"}));
}

TEST(ZStringAbbreviate, ShortensWordByWord) {
  struct Case {
    const char* text;
    int32_t maxLength;
    const char* result;
  } cases[] = {
      {"Feedback Gain", 13, "Feedback Gain"},
      {"Feedback Gain", 12, "FeedbackGain"},
      {"Feedback Gain", 8, "FeedGain"},
      {"Feedback Gain", 4, "FeGa"},
      {"Feedback Gain", 3, "FG"},
      {"Feedback Gain", 1, "F"},
      {"Feedback Gain", 0, ""},
      {"Feedback Gain", -1, "FG"},
      {"dry wet mix", 9, "DryWetMix"},
      {"dry wet mix", 11, "dry wet mix"},  // fits: spaces and case kept
      {"A B C D", 2, "AB"},
      {"     ", 2, ""},
      {"Low  Cut", 6, "LowCut"},  // the doubled blank adds nothing
      {"LFO 1 Rate", 6, "LF1Ra"},  // short words stay whole
      {"\xe9t\xe9 long", 6, "\xc3\xa9t\xc3\xa9Lon"},  // only a..z raised
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Abbreviated(c.text, c.maxLength), c.result) << c.text << " at " << c.maxLength;
  }
}

TEST(ZStringAbbreviate, LongWideNamesStayWithinTheLimitAndKeepTheSource) {
  ZString name(u"Modulation Envelope Follower Attack Time Of The Second Band In Milliseconds");
  const ZString copy = name;
  for (int32_t limit : {7, 8, 15, 31, 63}) {
    ZString out;
    name.Abbreviate(out, limit);
    EXPECT_LE(out.Length(), limit);
    EXPECT_FALSE(out.IsEmpty());
    EXPECT_EQ(out.At(0), u'M');
  }
  EXPECT_EQ(name, copy);
}

TEST(ZStringArrayConcatenate, RunsTheElementsTogetherAcrossTheStagingBlock) {
  ZStringArray empty;
  ZString out("old");
  empty.Concatenate(out);
  EXPECT_TRUE(out.IsEmpty());

  // Pieces of 8 units cross the 255-unit staging block several times.
  ZStringArray pieces;
  std::string expected;
  for (int i = 0; i < 100; ++i) {
    std::string piece = "p" + std::to_string(1000000 + i);
    pieces.Add(ZStringOfUtf8(piece));
    expected += piece;
  }
  pieces.Add(ZString(u"\u00e9"));
  expected += "\xc3\xa9";
  pieces.Concatenate(out);
  EXPECT_EQ(Utf8Of(out), expected);
  EXPECT_EQ(out.Length(), 801);
}

}  // namespace
