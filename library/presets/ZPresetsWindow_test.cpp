#include "library/presets/ZPresetsWindow.h"

#include "library/core/string/ZKey.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/ZPresetFolderTree.h"
#include "library/presets/ZPresetListBox.h"
#include "library/presets/ZPresetManager.h"
#include "library/presets/testing/ZPresetTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Answers the window's questions as a user would: the next scripted text (none: cancel),
// yes to questions, and records errors and questions.
class ZScriptedDialogs : public ZDialogHandler {
public:
  ZScriptedDialogs() : previous_(Install(this)) {}
  ~ZScriptedDialogs() override { Install(previous_); }
  bool Edit(ZControl*, const ZString& prompt, ZString& text, bool) override {
    prompts.push_back(Utf8Of(prompt));
    proposed.push_back(Utf8Of(text));
    if (texts.empty()) return false;
    text = ZStringOfUtf8(texts.front());
    texts.erase(texts.begin());
    return true;
  }
  bool AskQuestion(ZControl*, const ZString& text, const ZString&, bool) override {
    questions.push_back(Utf8Of(text));
    return yes;
  }
  void ShowError(ZControl*, const ZString& text, const ZString& caption) override {
    errors.push_back(Utf8Of(caption) + ": " + Utf8Of(text));
  }
  std::vector<std::string> texts, prompts, proposed, questions, errors;
  bool yes = true;

private:
  ZDialogHandler* previous_;
};

class ZPresetsWindowTest : public ZControlPaintTest {
protected:
  void SetUp() override {
    ZControlPaintTest::SetUp();
    presets.SetPresetType(&owner, ZString("zenvelope"), nullptr);
  }
  void TearDown() override {
    presets.DestroyPresetsWindow();
    ZControlPaintTest::TearDown();
  }
  std::string File() { return roots.UserRoot() + "/zenvelope.presets"; }
  void Write(ZXMLNode& root) { root.SaveToFile(ZStringOfUtf8(File()), false); }
  ZPresetsWindow& Open() {
    presets.ShowPresetsWindow(window.get(), false);
    return *presets.GetPresetsWindow();
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    ZPresetListBox* list = presets.GetPresetsWindow()->list;
    for (int32_t i = 0; i < list->RowCount(); ++i) rows.push_back(AttributeText(*list->GetPreset(i), "name"));
    return rows;
  }
  ZTreeItem* Folder(const char* name) {
    ZPresetsWindow& w = *presets.GetPresetsWindow();
    for (ZTreeItem* item = w.rootItem; item;) {
      for (ZTreeItem* child : item->children)
        if (Utf8Of(ZPresetFolderTree::FolderOf(child)->name) == name) return child;
      item = item->children.Count() ? item->children[0] : nullptr;
    }
    return nullptr;
  }
  void Select(ZTreeItem* item) {
    presets.GetPresetsWindow()->tree->SelectItem(item, false);
    presets.GetPresetsWindow()->RefreshPresetList();
  }
  std::vector<std::string> FileNames() {
    ZXMLNode root;
    root.LoadFromFile(ZStringOfUtf8(File()));
    return ChildNames(root);
  }
  int32_t FileCount(const char* element) {
    ZXMLNode root;
    root.LoadFromFile(ZStringOfUtf8(File()));
    return root.CountSubItemsDeep(ZString(element));
  }
  static bool HasItem(ZControl* control, const char* id) {
    for (ZSubControl* s : control->subControls)
      if (Utf8Of(s->id) == id) return true;
    return false;
  }

  ZTestPresetOwner owner;
  ZPresetManager presets;
  ZScriptedDialogs dialogs;
};

TEST_F(ZPresetsWindowTest, ItsControlsFollowTheTreeAndItsCurrentPresetIsSelected) {
  ZXMLNode root(ZString("zenvelopepresets"));
  ZXMLNode* bass = AddFolder(root, "Bass");
  AddPlainPreset(*bass, "Sub");
  AddPlainPreset(*bass, "Deep");
  AddPlainPreset(root, "Top");
  Write(root);
  presets.SetCurrentPreset(ZString("Bass~Deep"), ZString("Deep"));
  ZPresetsWindow& w = Open();
  EXPECT_EQ(Utf8Of(w.id), "Presets_zenvelope");
  EXPECT_TRUE(w.HasNamedPresets());
  for (const char* id : {"Favourite", "ShowFavourite", "Sort", "RandomPreset", "Previous", "Next"})
    EXPECT_TRUE(HasItem(w.list, id)) << id;
  EXPECT_EQ(w.tree->GetCurrent(), Folder("Bass"));
  ASSERT_TRUE(w.list->HasValidSelection());
  EXPECT_EQ(AttributeText(*w.list->GetPreset(w.list->GetSelected()), "name"), "Deep");

  // An unknown current preset selects no row; nameless presets build no name controls.
  presets.DestroyPresetsWindow();
  ZXMLNode nameless(ZString("zenvelopepresets"));
  AddPlainPreset(*AddFolder(nameless, "F"), nullptr);
  AddPlainPreset(nameless, "Named");
  Write(nameless);
  presets.SetCurrentPreset(ZString("Nowhere~Gone"), ZString("Gone"));
  ZPresetsWindow& plain = Open();
  EXPECT_FALSE(plain.HasNamedPresets());
  for (const char* id : {"Favourite", "ShowFavourite", "Sort"}) EXPECT_FALSE(HasItem(plain.list, id)) << id;
  EXPECT_TRUE(HasItem(plain.list, "Next"));
  EXPECT_FALSE(plain.list->HasValidSelection());
}

TEST_F(ZPresetsWindowTest, TwentyFoldersAtAnyDepthTurnAutoOpenOn) {
  for (int32_t folders : {19, 20}) {
    presets.DestroyPresetsWindow();
    ZXMLNode root(ZString("zenvelopepresets"));
    ZXMLNode* top = AddFolder(root, "Top");
    AddFolder(root, "Other");
    for (int32_t i = 2; i < folders; ++i) AddFolder(*top, ("Sub " + std::to_string(i)).c_str());
    Write(root);
    ZPresetsWindow& w = Open();
    EXPECT_EQ(w.autoOpen, folders >= 20 ? 1 : 0) << folders;
    EXPECT_EQ(Folder("Top")->IsOpen(), folders < 20) << folders;
  }
}

TEST_F(ZPresetsWindowTest, EqualNamesAreMadeUniqueOnceAndWrittenBack) {
  ZXMLNode root(ZString("zenvelopepresets"));
  for (const char* n : {"Pad", "Pad", "pad"}) AddPlainPreset(root, n);
  Write(root);
  Open();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Pad", "Pad A", "pad B"}));
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"Pad", "Pad A", "pad B"}));
  struct stat before {};
  ::stat(File().c_str(), &before);
  presets.GetPresetsWindow()->RefreshPresetList();
  struct stat after {};
  ::stat(File().c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino); // nothing left to rename: not written again
}

TEST_F(ZPresetsWindowTest, ButtonsFollowTheSelectedFolderAndTheRows) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(*AddFolder(root, "ONLINE EXCHANGE"), "Shared");
  AddPlainPreset(*AddFolder(root, "Plain"), "Mine");
  Write(root);
  ZPresetsWindow& w = Open();
  EXPECT_TRUE(w.folderAdd->HasFlag(kFlagEnabled));
  EXPECT_FALSE(w.folderRename->HasFlag(kFlagEnabled)); // the root
  EXPECT_FALSE(w.folderDelete->HasFlag(kFlagEnabled));
  EXPECT_FALSE(w.load->HasFlag(kFlagEnabled)); // no preset at the top
  Select(Folder("ONLINE EXCHANGE"));
  EXPECT_FALSE(w.folderAdd->HasFlag(kFlagEnabled));
  EXPECT_FALSE(w.folderImport->HasFlag(kFlagEnabled));
  EXPECT_TRUE(w.folderRename->HasFlag(kFlagEnabled));
  EXPECT_TRUE(w.load->HasFlag(kFlagEnabled));
  Select(Folder("Plain"));
  EXPECT_TRUE(w.folderAdd->HasFlag(kFlagEnabled));
  w.favouritesOnly = 1;
  w.RefreshPresetList();
  EXPECT_TRUE(Rows().empty());
  for (ZButton* b : {w.load, w.presetRename, w.replace, w.presetDelete, w.submit, w.sort})
    EXPECT_FALSE(b->HasFlag(kFlagEnabled)) << Utf8Of(b->id);
  EXPECT_TRUE(w.folderDelete->HasFlag(kFlagEnabled));
}

TEST_F(ZPresetsWindowTest, ASearchListsTheWholeSubtreeAndClearingItListsTheFolderAgain) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "Bass top");
  AddPlainPreset(*AddFolder(root, "Deep"), "Bass deep");
  AddPlainPreset(root, "Lead");
  Write(root);
  ZPresetsWindow& w = Open();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Bass top", "Lead"}));
  w.SetSearchText(ZString("bass"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Bass top", "Bass deep"}));
  w.SetSearchText(ZStringOfUtf8(std::string(10000, 'x')));
  EXPECT_TRUE(Rows().empty());
  w.OnClearSearch();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Bass top", "Lead"}));
}

TEST_F(ZPresetsWindowTest, FolderAddRenameAndDeleteWriteTheFile) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "Top");
  ZXMLNode* keep = AddFolder(root, "Keep");
  AddPlainPreset(*AddFolder(*keep, "<b>x&"), "Inner");
  Write(root);
  ZPresetsWindow& w = Open();
  const std::string before = ReadFileText(File());
  w.OnNewFolder(); // cancelled
  EXPECT_EQ(dialogs.proposed.back(), "New folder ");
  EXPECT_EQ(dialogs.prompts.back(), "Enter the name of the new folder");
  EXPECT_EQ(ReadFileText(File()), before);

  dialogs.texts = {"New folder ", ""};
  w.OnNewFolder();
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"Top", "Keep", "New folder "}));
  ASSERT_NE(w.tree->GetCurrent(), nullptr);
  EXPECT_EQ(Utf8Of(ZPresetFolderTree::FolderOf(w.tree->GetCurrent())->name), "New folder ");
  Select(w.rootItem);
  w.OnNewFolder(); // an empty name is allowed
  EXPECT_EQ(FileNames().back(), "");

  Select(Folder("Keep"));
  dialogs.texts = {"Kept"};
  w.OnRenameFolder();
  EXPECT_EQ(FileNames()[1], "Kept");

  // The question shows the name as typed, escaped for the mark-up.
  Select(Folder("Kept"));
  ZTreeItem* odd = Folder("Kept")->children[0];
  Select(odd);
  w.OnDeleteFolder();
  EXPECT_NE(dialogs.questions.back().find("<cred>&lt;b&gt;x&amp;</cred>"), std::string::npos) << dialogs.questions.back();
  EXPECT_EQ(Utf8Of(ZPresetFolderTree::FolderOf(w.tree->GetCurrent())->name), "Kept");
  EXPECT_EQ(FileCount("preset"), 1);
  EXPECT_EQ(FileCount("Directory"), 3);

  // The root is never deleted, whatever calls the handler.
  Select(w.rootItem);
  const std::string now = ReadFileText(File());
  w.OnDeleteFolder();
  EXPECT_EQ(ReadFileText(File()), now);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(ZPresetsWindowTest, AFailedWriteShowsTheErrorAndTheFilesContentsAgain) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "Top");
  Write(root);
  ZPresetsWindow& w = Open();
  // The file's place is taken by a folder: the write fails, the old contents stay.
  const std::string saved = roots.UserRoot() + "/saved.presets";
  fs::rename(File(), saved);
  fs::create_directory(File());
  dialogs.texts = {"Lost"};
  w.OnNewFolder();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].substr(0, 7), "Error: ");
  EXPECT_EQ(w.rootItem->children.Count(), 0); // rebuilt from what could be read: nothing
  fs::remove(File());
  fs::rename(saved, File());
  presets.ReloadPresetsFile();
  w.RebuildFolderTree();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Top"}));
}

TEST_F(ZPresetsWindowTest, WithoutAFileNameChangesStayInMemory) {
  ZPresetManager memory;
  memory.SetPresetType(&owner, ZString(), nullptr);
  ZPresetsWindow w(&memory, window.get());
  dialogs.texts = {"Only here"};
  w.OnNewFolder();
  EXPECT_EQ(ChildNames(memory.GetRoot()), (std::vector<std::string>{"Only here"}));
  EXPECT_TRUE(fs::is_empty(roots.UserRoot()) || !fs::exists(File()));
}

TEST_F(ZPresetsWindowTest, BrowsingWrapsAndLoadsAndTheBarShowsTheLoadedPreset) {
  ZXMLNode root(ZString("zenvelopepresets"));
  for (const char* n : {"One", "Two", "Three"}) AddPlainPreset(root, n, n);
  Write(root);
  presets.CreatePresetBar(window.get(), 1, false, false, true);
  ZPresetsWindow& w = Open();
  w.OnNextPreset();
  EXPECT_EQ(AttributeText(owner.last, "level"), "One");
  w.OnPreviousPreset(); // from the first to the last
  EXPECT_EQ(AttributeText(owner.last, "level"), "Three");
  w.OnNextPreset(); // from the last to the first
  EXPECT_EQ(AttributeText(owner.last, "level"), "One");
  EXPECT_EQ(presets.GetPresetsWindow(), &w); // loading keeps the window open
  EXPECT_EQ(Utf8Of(presets.GetCurrentPresetPath()), "One");
  EXPECT_EQ(Utf8Of(presets.GetPresetsButton()->icon.GetText()), "One");

  const int32_t loads = owner.loads;
  const std::string before = ReadFileText(File());
  w.OnSubmitPreset();
  w.OnDownloadPresets();
  EXPECT_EQ(owner.loads, loads);
  EXPECT_EQ(ReadFileText(File()), before);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"One", "Two", "Three"}));
}

TEST_F(ZPresetsWindowTest, OneRowOrNoneAndTheToggle) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "Only", "Only");
  AddFolder(root, "Empty");
  Write(root);
  ZPresetsWindow& w = Open();
  for (void (ZPresetsWindow::*step)() : {&ZPresetsWindow::OnNextPreset, &ZPresetsWindow::OnPreviousPreset,
                                         &ZPresetsWindow::OnRandomPreset}) {
    owner.last.Clear();
    (w.*step)();
    EXPECT_EQ(AttributeText(owner.last, "level"), "Only");
  }
  Select(Folder("Empty"));
  const int32_t loads = owner.loads;
  w.OnNextPreset();
  w.OnPreviousPreset();
  w.OnRandomPreset();
  w.OnLoadPreset();
  EXPECT_EQ(owner.loads, loads);
  // A Next of the manager closes the window.
  presets.LoadNextPreset(window.get(), 1);
  EXPECT_EQ(presets.GetPresetsWindow(), nullptr);
}

} // namespace
