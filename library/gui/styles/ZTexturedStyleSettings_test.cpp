// Choosing the style file from the settings: the named file, else "Neon", else the first
// style file of the folder; hostile names, links and empty folders.
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/io/variant/ZVariant.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// LoadStyle throws when controlcheckbox lacks iconon, so every file written here names its icons.
const char* kCheckIcons = "<controlcheckbox iconon=\"on\" iconoff=\"off\" icongrayed=\"grayed\"/>";

// A loadable style file whose root carries Tag="tag".
void WriteStyle(const std::string& path, const std::string& tag) {
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a test applies settings.
  std::ofstream(path, std::ios::binary) << StyleLibraryBytes(MinimalDefinition("Tag=\"" + tag + "\"", kCheckIcons));
}

class ZStyleSelectionTest : public ::testing::Test {
protected:
  // ApplySettings looks for style files under GetDataPath(), so each test starts with its own
  // empty folder.
  void SetUp() override { style.DataPath = ZStringOfUtf8(folder.Path()); }
  std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }
  // The settings node with the given attributes, applied.
  void Apply(const std::string& attributes) {
    // The attributes are pasted into the XML as they stand, so values must not contain quotes or
    // markup.
    ZXMLNode node;
    ParseXML(node, "<s " + attributes + "/>");
    style.ApplySettings(node);
  }
  static std::string Attribute(ZXMLNode& node, const char* key) {
    ZString value;
    return Utf8Of(node.GetAttributeString(value, key, ZString("<none>")));
  }
  // Reads the mark in the loaded definition, which shows the file that was really read, whatever
  // styleName says.
  std::string Tag() { return Attribute(style.GetResources(), "Tag"); }
  ZFontTestRoots fonts;
  ZTempFolder folder;
  ZTexturedStyle style;
};

TEST_F(ZStyleSelectionTest, TheSettingsChooseAFileAndFallBackToNeon) {
  WriteStyle(Path("Neon.zstyle"), "neon");
  WriteStyle(Path("Dark.zstyle"), "dark");
  struct Case {
    const char* attributes;
    const char* tag;
    const char* name;
  } cases[] = {
      {"", "neon", "Neon"},
      {"Style=\"Dark\"", "dark", "Dark"},
      {"Style=\"Missing\"", "neon", "Neon"},
      // Names that would leave the styles folder are not looked up.
      {"Style=\"../Dark\"", "neon", "Neon"},
      {"Style=\"sub/Dark\"", "neon", "Neon"},
  };
  // One style object serves all cases, so "Missing" right after "Dark" also shows that the earlier
  // definition is dropped.
  for (const Case& c : cases) {
    Apply(c.attributes);
    EXPECT_EQ(Tag(), c.tag) << c.attributes;
    EXPECT_EQ(Utf8Of(style.styleName), c.name) << c.attributes;
  }
}

TEST_F(ZStyleSelectionTest, AHostileNameNeverOpensAFileOutsideTheFolder) {
  std::filesystem::create_directories(Path("styles"));
  style.DataPath = ZStringOfUtf8(Path("styles"));
  WriteStyle(Path("styles/Neon.zstyle"), "neon");
  // This file exists and carries its own tag. From styles, "../x" would resolve to it, so "neon"
  // cannot come from the file merely being absent.
  WriteStyle(Path("x.zstyle"), "outside");
  for (const std::string& name : {std::string("../x"), Path("x")}) {
    Apply("Style=\"" + name + "\"");
    EXPECT_EQ(Tag(), "neon") << name;
  }
}

TEST_F(ZStyleSelectionTest, TheStoredNameMatchesWithoutRegardToCase) {
  WriteStyle(Path("Dark.zstyle"), "dark");
  Apply("Style=\"Dark\"");
  ZXMLNode stored;
  style.StoreSettings(stored);
  EXPECT_EQ(Attribute(stored, "Style"), "Dark");
  ZXMLNode same, other;
  // Both copies keep the abstract style's stored settings and differ only in "Style", because
  // HasSameSettings needs both parts to match.
  same.Assign(stored);
  same.SetAttribute("Style", ZVariant::FromString(ZString("dark")));
  EXPECT_TRUE(style.HasSameSettings(same));
  other.Assign(stored);
  other.SetAttribute("Style", ZVariant::FromString(ZString("Neon")));
  EXPECT_FALSE(style.HasSameSettings(other));
}

TEST_F(ZStyleSelectionTest, WithoutNeonTheFirstStyleFileOfTheFolderIsLoaded) {
  WriteStyle(Path("B.zstyle"), "b");
  WriteStyle(Path("A.zstyle"), "a");
  // "0" sorts before "A", yet .zrf files are listed only when the folder has no .zstyle file. B is
  // written before A, so the result follows the sorting.
  WriteStyle(Path("0.zrf"), "zrf");
  Apply("Style=\"Gone\"");
  EXPECT_EQ(Tag(), "a");
  EXPECT_EQ(Utf8Of(style.styleName), "A");
}

TEST_F(ZStyleSelectionTest, ResourceFilesServeWhenThereIsNoStyleFile) {
  WriteStyle(Path("skin.zrf"), "skin");
  Apply("");
  EXPECT_EQ(Tag(), "skin");
  // The stored name is the file name without its extension, here from skin.zrf.
  EXPECT_EQ(Utf8Of(style.styleName), "skin");
}

TEST_F(ZStyleSelectionTest, LinksInTheFolderAreNotFollowed) {
  std::filesystem::create_directories(Path("elsewhere"));
  WriteStyle(Path("elsewhere/real.zstyle"), "linked");
  std::filesystem::create_directories(Path("styles"));
  // The link sorts before B.zstyle and would give the tag "linked" if it were listed.
  std::filesystem::create_symlink(Path("elsewhere/real.zstyle"), Path("styles/A.zstyle"));
  WriteStyle(Path("styles/B.zstyle"), "b");
  style.DataPath = ZStringOfUtf8(Path("styles"));
  Apply("");
  EXPECT_EQ(Tag(), "b");
}

TEST_F(ZStyleSelectionTest, AnEmptyFolderLeavesNoStyleToLoad) {
  EXPECT_EQ(ZThrownMessage([&] { Apply(""); }), "No styles are available. Please reinstall the software.");
  // ApplySettings clears Resources before it searches, so after the failure LoadStyle has no
  // definition to work with.
  EXPECT_EQ(ZThrownMessage([&] { style.LoadStyle(nullptr); }), "Style resources have not been loaded.");
}

TEST_F(ZStyleSelectionTest, AFixedStyleIgnoresEverySettingsNode) {
  WriteStyle(Path("Dark.zstyle"), "dark");
  // Dark.zstyle exists and the last node asks for Resize 2, so either would show if ApplySettings
  // went past its first check.
  style.SetResources(StyleLibrary(MinimalDefinition("Tag=\"fixed\" Resize=\"1.5\"", kCheckIcons)));
  for (const char* attributes : {"Style=\"Dark\"", "", "Resize=\"2\" InvertColors=\"1\""}) {
    Apply(attributes);
    EXPECT_EQ(Tag(), "fixed") << attributes;
    EXPECT_EQ(Attribute(style.GetResources(), "Resize"), "1.5") << attributes;
  }
}

} // namespace
