#include "library/io/file/ZFileTypeList.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(ZFileTypeList, MatchesByExtensionWithoutRegardToCase) {
  ZFileTypeList list;
  list.Add("Presets", "preset;ZPRESETS");
  list.Add("Fonts", "otf;ttf;Fnt");
  struct Case {
    const char* name;
    bool matches;
  } cases[] = {
      {"/p/a.preset", true}, {"a.zpresets", true}, {"a.TTF", true},      {"a.fnt", true},
      {"a.otf.bak", false},  {"preset", false},    {"/p.ttf/file", false}, {"a.", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(list.Matches(c.name), c.matches) << c.name;
}

TEST(ZFileTypeList, EmptyListRefusesAndTypeWithoutExtensionsAcceptsAll) {
  ZFileTypeList list;
  EXPECT_FALSE(list.Matches("a.txt"));
  list.Add("Presets", "preset");
  list.Add("All files", "");
  EXPECT_TRUE(list.Matches("a.txt"));
  EXPECT_TRUE(list.Matches("no-extension"));
  list.ClearEntries();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Matches("a.preset"));
}

TEST(ZFileTypeList, ExtensionsAreSortedForTheSearch) {
  ZFileTypeList list;
  const ZFileType* type = list.Add("Audio", "wav;AIFF;flac;aif");
  ASSERT_EQ(type->extensions.Count(), 4);
  EXPECT_EQ(type->extensions[0], ZString("aif"));
  EXPECT_EQ(type->extensions[1], ZString("AIFF"));
  EXPECT_EQ(type->extensions[2], ZString("flac"));
  EXPECT_EQ(type->extensions[3], ZString("wav"));
}

TEST(ZFileTypeList, ProcessWideLists) {
  struct Case {
    const char* name;
    bool audio, image, text;
  } cases[] = {
      {"song.WAV", true, false, false}, {"take.rf64", true, false, false}, {"a.Flac", true, false, false},
      {"cover.jpeg", false, true, false}, {"skin.zimg", false, true, false}, {"notes.txt", false, false, true},
      {"manual.PDF", false, false, true}, {"archive.zip", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZFileTypeList::AudioFiles().Matches(c.name), c.audio) << c.name;
    EXPECT_EQ(ZFileTypeList::ImageFiles().Matches(c.name), c.image) << c.name;
    EXPECT_EQ(ZFileTypeList::TextFiles().Matches(c.name), c.text) << c.name;
  }
  EXPECT_EQ(ZFileTypeList::AudioFiles()[0]->description, ZString("Audio files"));
}

} // namespace
