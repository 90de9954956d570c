/*
 * Checks the two configuration files by real reads and writes in temporary folders. A test
 * typically takes a fresh Folder, fills or damages a file in it, goes through ZPluginConfiguration
 * and then compares either the tree or the raw bytes on disk. Loads are expected to leave a tree
 * usable whatever the file holds, while a failed save must throw and leave the old file alone. The
 * last test covers ZXMLStoreTree, the owner of a root node that other tests here pass to loads and
 * saves.
 */
#include "plugin/core/ZPluginConfiguration.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/file/ZFile.h"
#include "library/io/stream/ZFileStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZGlobalOptions.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/core/ZXMLStoreTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Binary mode keeps the bytes exact for the comparisons below. A file that cannot be opened reads
// as an empty string, not as an error.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream closes when the function returns, so a load right after
// it sees all the bytes.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The editor's settings as they look in a real file: a few attributes and elements.
void FillSettings(ZXMLNode& root) {
  root.SetAttribute("DisableZBX", ZVariant::FromString("0"));
  ZXMLNode* gui = root.GetOrAddSubItem("GUI");
  gui->SetAttribute("Zoom", ZVariant::FromString("125"));
  // Quotes, angle brackets and the ampersand have to be escaped in text XML, so this value shows
  // whether each form brings it back unchanged.
  gui->SetAttribute("Skin", ZVariant::FromString("Dark \"night\" <&>"));
  root.GetOrAddSubItem("Recent")->GetOrAddSubItem("File")->SetAttribute("Path", ZVariant::FromString("/a/b.preset"));
}

// The member order matters: `files` is initialised from temp.Path(), so `temp` must be declared
// before it.
struct Folder {
  ZTempFolder temp;
  ZPluginConfiguration files{ZStringOfUtf8(temp.Path())};
  std::string Global() const { return temp.Path() + "/GlobalConfiguration.xml"; }
  std::string Plugin() const { return temp.Path() + "/ZPluginConfiguration.xml"; }
};

TEST(ZPluginConfiguration, FilesLiveInTheUserDataRootByDefault) {
  ZTempFolder temp;
  const std::string root = temp.Path() + "/not/yet/there";
  // With no folder given, the user data root is looked up at each path call, so this override must
  // last until the checks are done.
  ZScopedEnvironment user("SORVELIN_USER_DATA", root.c_str());
  ZPluginConfiguration files;
  // Asking for the path is also what creates the missing folders, which the directory check below
  // relies on.
  EXPECT_EQ(Utf8Of(files.GetPluginConfigurationPath()), root + "/ZPluginConfiguration.xml");
  EXPECT_EQ(Utf8Of(files.GetGlobalConfigurationPath()), root + "/GlobalConfiguration.xml");
  // The folder is made, so that the first save of a new user succeeds.
  EXPECT_TRUE(ZFile::DirectoryExists(ZStringOfUtf8(root)));
}

TEST(ZPluginConfiguration, AMissingFileGivesAnEmptyConfiguration) {
  Folder f;
  ZXMLNode tree;
  f.files.LoadPluginConfiguration(tree);
  EXPECT_EQ(Utf8Of(tree.GetName()), "Configuration");
  EXPECT_EQ(tree.GetAttributeCount(), 0);
  EXPECT_EQ(tree.GetChildCount(), 0);

  // A tree that already holds defaults keeps them.
  ZXMLStoreTree defaults("Defaults");
  defaults.root.SetAttribute("Surround", ZVariant::FromString("1"));
  f.files.LoadGlobalConfiguration(defaults.root);
  EXPECT_EQ(Utf8Of(defaults.root.GetName()), "Configuration");
  EXPECT_TRUE(defaults.root.HasAttribute("Surround"));
}

TEST(ZPluginConfiguration, AnInvalidFileLeavesTheTreeAsItWas) {
  ZXMLNode valid("Configuration");
  FillSettings(valid);
  ZXMLNode scratch;
  std::string zbx;
  {
    Folder f;
    // Saved uncompressed, so the cut pieces below start with ZBX's own bytes and not with a zlib
    // stream.
    valid.SaveToFile(f.files.GetGlobalConfigurationPath(), false);
    zbx = ReadBytes(f.Global());
  }
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not XML", "this is no configuration"},
      {"unclosed element", "<Configuration ACM=\"1\"><GUI>"},
      {"truncated ZBX", zbx.substr(0, zbx.size() / 2)},
      {"ZBX magic only", zbx.substr(0, 4)},
      {"zlib header then garbage", std::string("\x78\x9c\x01\x02\x03garbage", 11)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Folder f;
    WriteBytes(f.Plugin(), c.bytes);
    // The old name must change while the one attribute stays. For the unclosed element, a child
    // count of 0 also proves that the GUI element read before the failure did not get into the
    // tree.
    ZXMLNode tree("Before");
    tree.SetAttribute("ACM", ZVariant::FromString("1"));
    f.files.LoadPluginConfiguration(tree);
    EXPECT_EQ(Utf8Of(tree.GetName()), "Configuration");
    EXPECT_EQ(tree.GetAttributeCount(), 1);
    EXPECT_EQ(tree.GetChildCount(), 0);
  }
}

TEST(ZPluginConfiguration, TextXMLAndZBXReadAlike) {
  ZXMLNode written("Configuration");
  FillSettings(written);
  Folder f;
  const ZString path = f.files.GetGlobalConfigurationPath();
  const struct {
    const char* label;
    bool text;
    bool compress;
  } forms[] = {{"text", true, false}, {"compressed text", true, true}, {"ZBX", false, false}, {"compressed ZBX", false, true}};
  // Every form overwrites the same path, so the loader has to tell them apart by content, not by
  // file name.
  for (const auto& form : forms) {
    SCOPED_TRACE(form.label);
    if (form.text) written.SaveToTextFile(path, form.compress);
    else written.SaveToFile(path, form.compress);
    ZXMLNode read;
    f.files.LoadGlobalConfiguration(read);
    EXPECT_EQ(read.Compare(written), 0);
    ZString skin;
    read.FindSubItem("GUI")->GetAttributeString(skin, "Skin", ZString());
    EXPECT_EQ(Utf8Of(skin), "Dark \"night\" <&>");
  }
}

TEST(ZPluginConfiguration, SavingNamesTheRootAndDropsBandDefaults) {
  Folder f;
  ZXMLStoreTree settings("Editor");
  FillSettings(settings.root);
  settings.root.GetOrAddSubItem("BandPluginDefaultSettings");
  settings.root.AppendChild(ZXMLNode::NewPooled("BandPluginDefaultSettings"));
  // The lower-case spelling must go too: of five root children only GUI and Recent remain, hence
  // the count of 2 below.
  settings.root.AppendChild(ZXMLNode::NewPooled("bandplugindefaultsettings"));
  // Only children of the root go: a deeper element of that name is someone's data.
  settings.root.FindSubItem("GUI")->AppendChild(ZXMLNode::NewPooled("BandPluginDefaultSettings"));

  f.files.SaveGlobalConfiguration(settings.root);
  EXPECT_EQ(Utf8Of(settings.root.GetName()), "Configuration");
  EXPECT_EQ(settings.root.FindSubItem("BandPluginDefaultSettings"), nullptr);

  ZXMLNode read;
  f.files.LoadGlobalConfiguration(read);
  EXPECT_EQ(Utf8Of(read.GetName()), "Configuration");
  EXPECT_EQ(read.FindSubItem("BandPluginDefaultSettings"), nullptr);
  EXPECT_EQ(read.GetChildCount(), 2);
  EXPECT_EQ(read.CountSubItemsDeep("BandPluginDefaultSettings"), 1);
  // Equality holds because the save renames and prunes the caller's own tree before writing it.
  EXPECT_EQ(read.Compare(settings.root), 0);
}

TEST(ZPluginConfiguration, SavesCompressedZBXOrTextWhenZBXIsDisabled) {
  Folder f;
  ZXMLNode tree("Configuration");
  FillSettings(tree);
  f.files.SaveGlobalConfiguration(tree);
  EXPECT_EQ(static_cast<unsigned char>(ReadBytes(f.Global())[0]), 0x78);  // zlib stream

  ZGlobalOptions::SetZBXDisabled(true);
  f.files.SaveGlobalConfiguration(tree);
  // The switch is global, so it is turned back before the load and the later tests.
  ZGlobalOptions::SetZBXDisabled(false);
  const std::string bytes = ReadBytes(f.Global());
  ZXMLNode read;
  f.files.LoadGlobalConfiguration(read);
  EXPECT_EQ(read.Compare(tree), 0);
  EXPECT_EQ(bytes.find("<GUI"), std::string::npos) << "text XML is written compressed";
}

TEST(ZPluginConfiguration, AFailedSaveKeepsThePreviousFile) {
  Folder f;
  ZXMLNode tree("Configuration");
  FillSettings(tree);
  f.files.SaveGlobalConfiguration(tree);
  const std::string before = ReadBytes(f.Global());

  // A tree too deep to write fails after the file was named but before it is replaced.
  ZXMLNode deep("Configuration");
  ZXMLNode* at = &deep;
  // Each call returns the new child, so this nests 1100 levels instead of adding siblings.
  for (int i = 0; i < 1100; ++i) at = at->GetOrAddSubItem("Level");
  EXPECT_THROW(f.files.SaveGlobalConfiguration(deep), ZException);
  EXPECT_EQ(ReadBytes(f.Global()), before);
  // Nothing is left behind beside the file.
  int entries = 0;
  for (auto it = std::filesystem::directory_iterator(f.temp.Path()); it != std::filesystem::directory_iterator(); ++it)
    ++entries;
  // The single entry is the earlier GlobalConfiguration.xml; a leftover temporary file would make
  // it 2.
  EXPECT_EQ(entries, 1);
}

TEST(ZXMLStoreTree, OwnsAnEmptyRootAndSaves) {
  ZXMLStoreTree tree("GUI");
  // While saving, Store carries the variable's value into the tree, which is why the attribute
  // reads 150 at the end.
  EXPECT_TRUE(tree.IsSaving());
  EXPECT_EQ(tree.node, &tree.root);
  EXPECT_EQ(Utf8Of(tree.root.GetName()), "GUI");
  int32_t zoom = 150;
  tree.Store("Zoom", zoom, 100);
  EXPECT_EQ(tree.root.GetAttributes().Find("Zoom")->value.GetInt32(), 150);
}

} // namespace
