/*
 * Runs the two-word name maker on lists written into a test user folder. Where a definite word is
 * expected, the list opens with a line that cannot be drawn, because a draw takes the line after
 * its position. The generator is shared state, so the cases that depend on its numbers set it
 * first; the others leave a single possible word or look only at the form of the name.
 */
#include "library/presets/ZPresetNames.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/presets/testing/ZPresetTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ZPresetNames, TheGeneratorStepsFromZeroToElevenAndGivesZero) {
  ZRandom::SetState(0);
  EXPECT_EQ(ZRandom::Next32(), 0u);
  EXPECT_EQ(ZRandom::GetState(), 11u);
}

TEST(ZPresetNames, NamesTakeNeverTheFirstLineAndNeverFail) {
  ZPresetTestRoots roots;
  // Positions inside "bright" lead to "cold", which counts as a line although no line break ends
  // it.
  WriteFileText(roots.userPath + "/WORDLIST1.txt", "alpha\nbright\ncold");
  // Neither the CR nor the blanks around "stone" may reach the name.
  WriteFileText(roots.userPath + "/WORDLIST2.txt", "north\r\n  stone \r\nwind\r\n");
  const std::set<std::string> allowed{"Bright stone", "Bright wind", "Cold stone", "Cold wind"};
  std::set<std::string> seen;
  ZRandom::SetState(42);
  for (int i = 0; i < 1000; ++i) {
    ZString name;
    ASSERT_EQ(ZThrownMessage([&] { ZPresetNames::MakeRandomPresetName(name, nullptr); }), "<nothing thrown>");
    const std::string text = Utf8Of(name);
    EXPECT_TRUE(allowed.count(text)) << text;
    seen.insert(text);
  }
  // Equality also demands that every allowed pair turned up within the thousand names.
  EXPECT_EQ(seen, allowed);
}

TEST(ZPresetNames, OnlyALowerCaseFirstLetterIsCapitalised) {
  ZPresetTestRoots roots;
  struct Case {
    const char* first;
    const char* name;
  };
  // With "x" out of reach the second line is the only possible word, so no seed is needed.
  const Case cases[] = {{"x\nwarm\n", "Warm sky"}, {"x\n2nd\n", "2nd sky"}, {"x\nOld\n", "Old sky"}, {"x\n\xc3\xa9t\xc3\xa9\n", "\xc3\xa9t\xc3\xa9 sky"}};
  WriteFileText(roots.userPath + "/WORDLIST2.txt", "x\nsky\n");
  for (const Case& c : cases) {
    WriteFileText(roots.userPath + "/WORDLIST1.txt", c.first);
    ZString name;
    ZPresetNames::MakeRandomPresetName(name, nullptr);
    // Each byte is one character: the two bytes of "é" come back as two Latin-1 characters.
    std::string expected = c.name;
    // Byte C3 becomes U+00C3, which is C3 83 in UTF-8, and A9 becomes C2 A9; U+00C3 is outside
    // a..z and stays as it is.
    if (expected[0] == '\xc3') expected = "\xc3\x83\xc2\xa9t\xc3\x83\xc2\xa9 sky";
    EXPECT_EQ(Utf8Of(name), expected) << c.first;
  }
}

TEST(ZPresetNames, UnusableListsThrow) {
  ZPresetTestRoots roots;
  WriteFileText(roots.userPath + "/WORDLIST1.txt", "");
  ZString word;
  ZExpectThrows([&] { ZPresetNames::GetRandomWord(word, 1, nullptr); }, "Could not load a line from stream.", 256);
  // One line only: every draw falls into the last line.
  WriteFileText(roots.userPath + "/WORDLIST1.txt", "lonely\n");
  ZExpectThrows([&] { ZPresetNames::GetRandomWord(word, 1, nullptr); }, "Could not load a line from stream.", 256);
  // A list the user data folder cannot hold is reported by the open.
  EXPECT_NE(ZThrownMessage([&] { ZPresetNames::GetRandomWord(word, 3, nullptr); }), "<nothing thrown>");
}

TEST(ZPresetNames, AFreshUserFolderGetsTheProductsListsAndATwoWordName) {
  ZPresetTestRoots roots;
  ZString name;
  // No list has been written here, so the call must install both before it can draw.
  ZPresetNames::MakeRandomPresetName(name, nullptr);
  const std::string text = Utf8Of(name);
  const size_t blank = text.find(' ');
  ASSERT_NE(blank, std::string::npos) << text;
  EXPECT_GT(blank, 0u);
  EXPECT_LT(blank + 1, text.size());
  EXPECT_EQ(text.find(' ', blank + 1), std::string::npos) << text;
  EXPECT_TRUE(text[0] >= 'A' && text[0] <= 'Z') << text;
  // Written once; a list the user changed is never replaced.
  WriteFileText(roots.userPath + "/WORDLIST2.txt", "x\nmine\n");
  ZPresetNames::MakeRandomPresetName(name, nullptr);
  EXPECT_EQ(Utf8Of(name).substr(Utf8Of(name).find(' ') + 1), "mine");
}

} // namespace
