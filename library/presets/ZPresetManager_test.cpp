/*
 * Checks how the preset manager finds, reads, writes and steps through preset files, and how it
 * exchanges settings with the clipboard. The cases write trees to disk behind the manager's back,
 * call it, and compare its tree in memory, the file read again from disk, and the settings the
 * owner received. The manager loads lazily and remembers the state of the file it last read or
 * wrote, so several cases put a mark in memory: if the mark is gone, the file was loaded again. A
 * fresh manager is used where an already loaded tree would hide the result.
 */
#include "library/presets/ZPresetManager.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZPresetComponent.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/testing/ZPresetTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class ZPresetManagerTest : public ::testing::Test {
protected:
  void SetUp() override { presets.SetPresetType(&owner, ZString("zenvelope"), nullptr); }
  std::string User(const char* name) const { return roots.userPath + "/" + name; }
  std::string Global(const char* name) const { return roots.globalPath + "/" + name; }
  // A file holding the tree, written by "another program".
  static void WriteTree(const std::string& path, ZXMLNode& root, bool text = false) {
    fs::create_directories(fs::path(path).parent_path());
    text ? root.SaveToTextFile(ZStringOfUtf8(path), false) : root.SaveToFile(ZStringOfUtf8(path), false);
  }
  // Each name is also the level, so the level the owner received tells which preset was loaded.
  // The root is returned so that the call fits inside WriteTree.
  static ZXMLNode& Tree(ZXMLNode& root, std::initializer_list<const char*> names) {
    for (const char* n : names) AddPlainPreset(root, n, n);
    return root;
  }
  // Reads the tree in memory, not the file, and does not go down into folders.
  std::vector<std::string> TopNames() {
    std::vector<std::string> names;
    for (ZXMLNode* c = presets.GetRoot().GetFirstChild(); c; c = c->GetNext()) names.push_back(AttributeText(*c, "name"));
    return names;
  }

  // Declared first, so the folders are there before the manager and are destroyed after it.
  ZPresetTestRoots roots;
  ZTestPresetOwner owner;
  ZPresetManager presets;
};

TEST_F(ZPresetManagerTest, TheTypeNamesTheUserFileAndASubNameIsTheOnlyFile) {
  EXPECT_EQ(Utf8Of(presets.GetPresetsFilePath(false)), User("zenvelope.presets"));
  EXPECT_EQ(Utf8Of(presets.GetOldPresetsFilePath()), User("zenvelopepresets.xml"));
  EXPECT_EQ(Utf8Of(presets.GetPresetsFilePath(true)), Global("zenvelope.presets"));
  ASSERT_TRUE(presets.SaveNewPreset(nullptr, ZString("Bass")));
  ZXMLNode written;
  written.LoadFromFile(ZStringOfUtf8(User("zenvelope.presets")));
  // The root element is the type name followed by "presets".
  EXPECT_EQ(Utf8Of(written.GetName()), "zenvelopepresets");
  ASSERT_EQ(written.GetChildCount(), 1);
  EXPECT_EQ(AttributeText(*written.GetFirstChild(), "name"), "Bass");
  EXPECT_TRUE(ZPresetFile::IsCompressed(*written.GetFirstChild()));

  // With a sub-name that path alone is read and written, whatever the data folders hold.
  const std::string own = roots.folder.Path() + "/own/My.presets";
  ZXMLNode other(ZString("x"));
  WriteTree(own, Tree(other, {"Mine"}));
  ZXMLNode factory(ZString("g"));
  // Placed so that a wrong fall-back would show up as "Factory" in the lists below.
  WriteTree(Global("zenvelope.presets"), Tree(factory, {"Factory"}));
  ZPresetManager sub;
  sub.SetPresetType(&owner, ZString("zenvelope"), nullptr, ZStringOfUtf8(own));
  EXPECT_EQ(Utf8Of(sub.GetPresetsFileName()), "My.presets");
  EXPECT_TRUE(sub.GetOldPresetsFilePath().IsEmpty());
  sub.ReloadPresets();
  ASSERT_EQ(sub.GetRoot().GetChildCount(), 1);
  EXPECT_EQ(AttributeText(*sub.GetRoot().GetFirstChild(), "name"), "Mine");
  sub.SaveNewPreset(nullptr, ZString("Second"));
  ZXMLNode reread;
  reread.LoadFromFile(ZStringOfUtf8(own));
  EXPECT_EQ(reread.GetChildCount(), 2);
  fs::remove(own);
  // A new manager is needed because sub still holds the two presets in memory.
  ZPresetManager gone;
  gone.SetPresetType(&owner, ZString("zenvelope"), nullptr, ZStringOfUtf8(own));
  gone.ReloadPresets();
  EXPECT_EQ(gone.GetRoot().GetChildCount(), 0); // no fall-back to the factory file
}

TEST_F(ZPresetManagerTest, FallBacksApplyOnlyWhileTheUserFileIsMissing) {
  ZXMLNode factory(ZString("zenvelopepresets"));
  WriteTree(Global("zenvelope.presets"), Tree(factory, {"Factory"}));
  presets.ReloadPresets();
  EXPECT_EQ(TopNames(), (std::vector<std::string>{"Factory"}));
  EXPECT_FALSE(fs::exists(User("zenvelope.presets"))); // only a write-back creates it
  presets.SaveNewPreset(nullptr, ZString("Mine"));
  EXPECT_TRUE(fs::exists(User("zenvelope.presets")));

  // The older file wins over the factory file.
  ZPresetManager older;
  older.SetPresetType(&owner, ZString("zcolor"), nullptr);
  ZXMLNode old(ZString("zcolorpresets"));
  // The older form is readable XML, named after the type with "presets.xml" at the end.
  WriteTree(User("zcolorpresets.xml"), Tree(old, {"Old"}), true);
  ZXMLNode colours(ZString("zcolorpresets"));
  WriteTree(Global("zcolor.presets"), Tree(colours, {"Factory"}));
  older.ReloadPresets();
  EXPECT_EQ(AttributeText(*older.GetRoot().GetFirstChild(), "name"), "Old");

  // An existing user file that cannot be read: nothing, and its bytes are kept aside.
  ZXMLNode adsr(ZString("g"));
  WriteTree(Global("zadsr.presets"), Tree(adsr, {"Factory"}));
  // The length is given because the text begins with a zero byte: without it the string would end
  // up empty. One zero byte and 12 characters make 13.
  WriteFileText(User("zadsr.presets"), std::string("\0ZBX~~garbage", 13));
  ZPresetManager damaged;
  damaged.SetPresetType(&owner, ZString("zadsr"), nullptr);
  damaged.ReloadPresets();
  // The factory file is there but is not used: the fall-back depends on the user file being
  // absent, not on its being unreadable.
  EXPECT_EQ(damaged.GetRoot().GetChildCount(), 0);
  EXPECT_EQ(ReadFileText(User("zadsr.presets.damaged")), std::string("\0ZBX~~garbage", 13));
  damaged.SaveNewPreset(nullptr, ZString("After"));
  // The save writes a new user file and must leave the bytes set aside earlier untouched.
  EXPECT_EQ(ReadFileText(User("zadsr.presets.damaged")), std::string("\0ZBX~~garbage", 13));
}

TEST_F(ZPresetManagerTest, OwnWritesAreNotReadBackButAnotherProgramsRewriteIs) {
  ZXMLNode first(ZString("zenvelopepresets"));
  WriteTree(User("zenvelope.presets"), Tree(first, {"One"}));
  presets.ReloadPresets();
  ASSERT_EQ(TopNames(), (std::vector<std::string>{"One"}));
  presets.SaveNewPreset(nullptr, ZString("Two"));
  // A mark only memory holds shows whether the next check loaded.
  presets.GetRoot().SetAttribute(ZKey("probe"), ZVariant::FromString(ZString("memory")));
  // The save recorded the state of the file it wrote, so this check finds nothing new and the mark
  // survives.
  presets.ReloadPresets();
  EXPECT_TRUE(presets.GetRoot().HasAttribute(ZKey("probe")));

  // The same length, rewritten at once through a rename: noticed.
  std::string bytes = ReadFileText(User("zenvelope.presets"));
  // The name can be found in the bytes because compression leaves a preset's name readable beside
  // the packed content.
  const size_t at = bytes.find("Two");
  ASSERT_NE(at, std::string::npos);
  // Three letters for three letters: the file keeps its length, so a check by size alone would
  // miss the change.
  bytes.replace(at, 3, "Dos");
  RewriteFileText(User("zenvelope.presets"), bytes);
  presets.ReloadPresets();
  // A reload replaces the whole tree, and the mark goes with it.
  EXPECT_FALSE(presets.GetRoot().HasAttribute(ZKey("probe")));
  EXPECT_EQ(TopNames(), (std::vector<std::string>{"One", "Dos"}));
}

TEST_F(ZPresetManagerTest, AnEmptyRootIsLoadedByEveryCheck) {
  ZXMLNode empty(ZString("zenvelopepresets"));
  WriteTree(User("zenvelope.presets"), empty);
  presets.ReloadPresets();
  EXPECT_EQ(presets.GetRoot().GetChildCount(), 0);
  // Added in memory only: an empty tree never trusts the remembered state.
  presets.GetRoot().SetName(ZString("changed"));
  presets.ReloadPresets();
  EXPECT_EQ(Utf8Of(presets.GetRoot().GetName()), "zenvelopepresets");
}

TEST_F(ZPresetManagerTest, ALoadWritesBackWhatItNormalised) {
  ZXMLNode plain(ZString("zenvelopepresets"));
  // Written as text with an uncompressed preset, so the load has something to normalise and must
  // save the result by itself.
  WriteTree(User("zenvelope.presets"), Tree(plain, {"Plain"}), true);
  presets.ReloadPresets();
  ZXMLNode reread;
  reread.LoadFromFile(ZStringOfUtf8(User("zenvelope.presets")));
  EXPECT_TRUE(ZPresetFile::IsCompressed(*reread.GetFirstChild()));
}

TEST_F(ZPresetManagerTest, NextPreviousAndRandomStepThroughTheList) {
  ZXMLNode root(ZString("zenvelopepresets"));
  Tree(root, {"A", "B"});
  AddPlainPreset(*AddFolder(root, "F"), "C", "C");
  // This folder must stay out of the stepping list, which is A, B, C. With R counted, the step
  // after C would give R and not A.
  AddPlainPreset(*AddFolder(root, "Randomizer"), "R", "R");
  WriteTree(User("zenvelope.presets"), root);
  struct Step {
    int32_t step;
    const char* loaded;
    const char* path;
  };
  // From no current preset: Previous gives the next-to-last, Next then walks and wraps.
  const Step steps[] = {{-1, "B", "B"}, {+1, "C", "F~C"}, {+1, "A", "A"}, {-1, "C", "F~C"}, {+1, "A", "A"}};
  for (const Step& s : steps) {
    ASSERT_TRUE(presets.LoadNextPreset(nullptr, s.step));
    EXPECT_EQ(AttributeText(owner.last, "level"), s.loaded);
    EXPECT_EQ(Utf8Of(presets.GetCurrentPresetPath()), s.path);
    EXPECT_EQ(Utf8Of(presets.GetCurrentPresetName()), s.loaded);
  }
  // A "~" path past the list resolves to nothing: Next starts at the first.
  presets.SetCurrentPreset(ZString("~3"), ZString());
  presets.LoadNextPreset(nullptr, +1);
  EXPECT_EQ(AttributeText(owner.last, "level"), "A");
  // The same type in capitals keeps the tree.
  presets.GetRoot().SetAttribute(ZKey("probe"), ZVariant::FromString(ZString("x")));
  presets.SetPresetType(&owner, ZString("ZENVELOPE"), nullptr);
  EXPECT_TRUE(presets.GetRoot().HasAttribute(ZKey("probe")));
  presets.SetPresetType(&owner, ZString("zcolor"), nullptr);
  // Another type drops the tree at once, before any file of the new type is read.
  EXPECT_EQ(presets.GetRoot().GetAttributeCount(), 0);

  // Random with a fixed state: the other of two presets, the one of one preset.
  ZPresetManager two;
  two.SetPresetType(&owner, ZString("two"), nullptr);
  ZXMLNode pair(ZString("twopresets"));
  WriteTree(User("two.presets"), Tree(pair, {"X", "Y"}));
  two.SetCurrentPreset(ZString("X"), ZString("X"));
  for (uint64_t state : {0ull, 1ull, 12345ull, 0xFFFFFFFFFFFFull}) {
    ZRandom::SetState(state);
    // Set again in each round because the load makes Y the current preset. Starting from X, the
    // choice must fall on Y whatever the generator's state.
    two.SetCurrentPreset(ZString("X"), ZString("X"));
    ASSERT_TRUE(two.LoadRandomPreset(nullptr));
    EXPECT_EQ(Utf8Of(two.GetCurrentPresetPath()), "Y") << state;
  }
  ZPresetManager one;
  one.SetPresetType(&owner, ZString("one"), nullptr);
  ZXMLNode single(ZString("onepresets"));
  WriteTree(User("one.presets"), Tree(single, {"Only"}));
  // With a single preset there is no other to choose, so the second and third rounds must load the
  // current one again.
  for (int i = 0; i < 3; ++i) {
    one.LoadRandomPreset(nullptr);
    EXPECT_EQ(Utf8Of(one.GetCurrentPresetPath()), "Only");
  }
}

TEST_F(ZPresetManagerTest, AFailedLoadStillMovesTheCurrentPresetOn) {
  ZXMLNode root(ZString("zenvelopepresets"));
  Tree(root, {"A", "B", "C"});
  ZPresetFile::CompressPresets(root);
  // Damages "A" after compression, so that its name stays readable and its content fails to
  // decode.
  root.GetFirstChild()->SetValue(ZVariant::FromString(ZString("$AAAA")));
  WriteTree(User("zenvelope.presets"), root);
  EXPECT_NE(ZThrownMessage([&] { presets.LoadNextPreset(nullptr, +1); }), "<nothing thrown>");
  // The current preset moves before the content is loaded. If it did not, each further Next would
  // run into "A" again and never reach "B".
  EXPECT_EQ(Utf8Of(presets.GetCurrentPresetPath()), "A");
  EXPECT_TRUE(presets.LoadNextPreset(nullptr, +1));
  EXPECT_EQ(AttributeText(owner.last, "level"), "B");
  int32_t events = 0;
  struct Counter : ZEventReceiver {
    int32_t* n;
    void On(const ZPresetManagerEvent&) { ++*n; }
  } counter;
  counter.n = &events;
  presets.PresetLoaded.Subscribe(&counter, &Counter::On);
  // A load the owner refuses sends no event, yet it too moves the current preset, here from B to
  // C. Previous then returns to B and sends the one event.
  owner.refuse = true;
  presets.LoadNextPreset(nullptr, +1);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(Utf8Of(presets.GetCurrentPresetPath()), "C");
  owner.refuse = false;
  presets.LoadNextPreset(nullptr, -1);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(AttributeText(owner.last, "level"), "B");
}

TEST_F(ZPresetManagerTest, ACancelledNameAddsNothingToTheFile) {
  presets.SaveNewPreset(nullptr, ZString("Kept"));
  owner.cancel = true;
  // An empty name makes the manager ask the owner, which cancels here.
  EXPECT_FALSE(presets.SaveNewPreset(nullptr, ZString()));
  owner.cancel = false;
  presets.SaveNewPreset(nullptr, ZString("Next"));
  ZXMLNode reread;
  reread.LoadFromFile(ZStringOfUtf8(User("zenvelope.presets")));
  // Only "Kept" and "Next" may be there: a preset left in memory by the cancelled call would have
  // been written by this later save.
  EXPECT_EQ(reread.GetChildCount(), 2);
  EXPECT_EQ(AttributeText(*reread.GetLastChild(), "name"), "Next");
}

TEST_F(ZPresetManagerTest, WithoutTypeAndSubNameNothingHappens) {
  ZPresetManager none;
  none.SetPresetType(&owner, ZString(), nullptr);
  ZMemoryPresetClipboard clipboard;
  EXPECT_FALSE(none.HasPresetFile());
  EXPECT_FALSE(none.LoadNextPreset(nullptr, 1));
  EXPECT_FALSE(none.LoadRandomPreset(nullptr));
  EXPECT_FALSE(none.SaveNewPreset(nullptr, ZString("x")));
  EXPECT_FALSE(none.ClipboardCopy(nullptr));
  EXPECT_EQ(none.ShowPresetMenu(nullptr), 0);
  none.SavePresetsFile();
  // SavePresetsFile returns nothing, so the empty folder is the proof that it wrote no file.
  EXPECT_TRUE(fs::is_empty(roots.userPath));
}

TEST_F(ZPresetManagerTest, TheClipboardCarriesTheSettingsInBothFormsAndADamagedTextChangesNothing) {
  // Its construction is all it takes for the manager to use it: the copied text appears in its
  // text field.
  ZMemoryPresetClipboard clipboard;
  owner.level = ZString("7");
  ASSERT_TRUE(presets.ClipboardCopy(nullptr));
  const std::string copied = Utf8Of(clipboard.text);
  ASSERT_EQ(copied.substr(0, 1), "$");
  // "$" + base64 of zlib-wrapped binary XML.
  ZMemoryStream decoded;
  decoded.WriteBase64(clipboard.text, true);
  ASSERT_GT(decoded.GetLength(), 2);
  // 0x78 is the first byte of a zlib header for deflate with a 32 KB window.
  EXPECT_EQ(decoded.GetData()[0], 0x78);
  ZXMLNode fromText;
  ZPresetClipboard::Parse(clipboard.text, fromText);
  EXPECT_EQ(Utf8Of(fromText.GetName()), "zenvelope");
  EXPECT_EQ(AttributeText(fromText, "level"), "7");

  // Changed first, so that the 7 can come only from the pasted text.
  owner.level = ZString("1");
  ASSERT_TRUE(presets.ClipboardPaste(nullptr));
  EXPECT_EQ(Utf8Of(owner.level), "7");

  // Readable text XML and plain XML are pasted too.
  ZXMLNode settings(ZString("zenvelope"));
  settings.SetAttribute(ZKey("level"), ZVariant::FromString(ZString("9")));
  clipboard.text = ZPresetClipboard::MakeText(settings, true);
  EXPECT_NE(Utf8Of(clipboard.text).find("level=\"9\""), std::string::npos);
  EXPECT_TRUE(presets.ClipboardPaste(nullptr));
  EXPECT_EQ(Utf8Of(owner.level), "9");
  // The root is named "any" and not "zenvelope", so a paste does not insist on the type's name.
  clipboard.text = ZString("<any level=\"4\"/>");
  EXPECT_TRUE(presets.ClipboardPaste(nullptr));
  EXPECT_EQ(Utf8Of(owner.level), "4");

  const int32_t loads = owner.loads;
  // A text cut in half, characters outside the base64 alphabet, and wrongly nested tags. Each must
  // give false without an exception and without reaching the owner, so the load count and level 4
  // stay.
  for (std::string bad : {copied.substr(0, copied.size() / 2), std::string("$!!!!"), std::string("<a><b></a>")}) {
    clipboard.text = ZStringOfUtf8(bad);
    EXPECT_FALSE(presets.ClipboardPaste(nullptr)) << bad;
  }
  EXPECT_EQ(owner.loads, loads);
  EXPECT_EQ(Utf8Of(owner.level), "4");
}

TEST_F(ZPresetManagerTest, AComponentCarriesTheCurrentPresetRecord) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(*AddFolder(root, "Bass"), "Deep");
  WriteTree(User("zenvelope.presets"), root);
  ZPresetComponent component;
  // Bound before the load, which then fills in the component's fields: the ID is the path with "~"
  // between folder and name, the name stands alone.
  presets.BindCurrentPreset(&component);
  presets.LoadNextPreset(nullptr, 1);
  EXPECT_EQ(Utf8Of(component.CurrentPresetID), "Bass~Deep");
  EXPECT_EQ(Utf8Of(component.CurrentPresetName), "Deep");
  EXPECT_NE(Utf8Of(presets.GetExchangeAddress()).find("/zonlinepresetexchangev11.php"), std::string::npos);
}

TEST_F(ZPresetManagerTest, SavingTheCurrentPresetKeepsItsNameAndMarks) {
  ZXMLNode root(ZString("zenvelopepresets"));
  ZXMLNode* pad = AddPlainPreset(root, "Pad", "old");
  pad->SetAttribute(ZKey("info"), ZVariant::FromString(ZString("Author: X")));
  ZVariant on;
  on.SetBool(true);
  pad->SetAttribute(ZKey("Favourite"), on);
  WriteTree(User("zenvelope.presets"), root);
  // Nothing has been loaded yet, so there is no preset to overwrite.
  EXPECT_EQ(ZThrownMessage([&] { presets.SaveCurrentPreset(nullptr, false); }), "No preset is selected.");
  presets.LoadNextPreset(nullptr, 1);
  owner.level = ZString("new");
  ASSERT_TRUE(presets.SaveCurrentPreset(nullptr, false));
  ZXMLNode reread, content;
  reread.LoadFromFile(ZStringOfUtf8(User("zenvelope.presets")));
  ZXMLNode* saved = reread.GetFirstChild();
  // The whole list is compared, order included. The level is missing from it because it now
  // belongs to the compressed content, which is read separately below.
  EXPECT_EQ(AttributeNames(*saved), (std::vector<std::string>{"name", "info", "compressed", "Favourite"}));
  ZPresetFile::GetPresetContent(*saved, content);
  EXPECT_EQ(AttributeText(content, "level"), "new");
}

} // namespace
