/*
 * Drives a presets window through its handlers, buttons and mouse events, then checks the rows it
 * shows, the folder it selects and the file it leaves on disk. The fixture joins an owner, a
 * preset manager for the type "zenvelope" and a scripted dialog handler. A typical test writes a
 * preset tree, opens the window through the manager, calls a handler whose prompts are answered
 * from the script, and compares Rows() with FileNames(), which loads the file again. The installed
 * dialog handler is shared state, so both handler classes here put the previous one back when they
 * are destroyed. Opening is a toggle, so an open window has to be destroyed before the next
 * Open().
 */
#include "library/presets/ZPresetsWindow.h"

#include "library/core/string/ZKey.h"
#include "library/core/string/ZStringArray.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/gui/controls/ZSplitter.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/editors/ZEditDialog.h"
#include "library/gui/editors/ZMessageWindow.h"
#include "library/gui/files/ZStandardDialogs.h"
#include "library/gui/files/ZFileDialog.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/ZPresetFolderTree.h"
#include "library/presets/ZPresetListBox.h"
#include "library/presets/ZPresetManager.h"
#include "library/presets/testing/ZPresetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Answers the window's questions as a user would: the next scripted text (none: cancel),
// yes to questions, and records errors and questions.
class ZScriptedDialogs : public ZDialogHandler {
public:
  // previous_ is the last member declared, so the script's lists are already constructed when this
  // handler is installed and can receive its first call.
  ZScriptedDialogs() : previous_(Install(this)) {}
  // Handlers nest like a stack: a test may install a local ZFileWindowDialogs over the fixture's
  // handler, and that one must go first so that this restore puts back the right handler.
  ~ZScriptedDialogs() override { Install(previous_); }
  // Prompt and proposed text are recorded before the answer is decided, so a cancelled dialog
  // leaves a trace as well and tests can check what was proposed.
  bool Edit(ZControl*, const ZString& prompt, ZString& text, bool) override {
    prompts.push_back(Utf8Of(prompt));
    proposed.push_back(Utf8Of(text));
    // An empty list means cancel, while a list holding an empty string means the user confirmed an
    // empty text. With {"New folder ", ""} the first two calls are confirmed and the third is
    // cancelled.
    if (texts.empty()) return false;
    text = ZStringOfUtf8(texts.front());
    texts.erase(texts.begin());
    return true;
  }
  // Name and information come from separate lists. A name without a scripted information still
  // confirms the dialog and leaves info as the caller passed it in; without a name the dialog is
  // cancelled and infos is not touched.
  bool EditWithInfo(ZControl*, const ZString& prompt, ZString& text, const ZString&, ZString& info, bool,
                    const ZCharPredicate*, bool) override {
    prompts.push_back(Utf8Of(prompt));
    proposed.push_back(Utf8Of(text));
    if (texts.empty()) return false;
    text = ZStringOfUtf8(texts.front());
    texts.erase(texts.begin());
    if (!infos.empty()) {
      info = ZStringOfUtf8(infos.front());
      infos.erase(infos.begin());
    }
    return true;
  }
  // Multi-line texts take their answers from the same list as single-line ones, so a test has to
  // queue names and information texts in the order in which the window asks for them.
  bool EditMultiLine(ZControl* owner, const ZString& prompt, ZString& text, bool withCancel) override {
    return Edit(owner, prompt, text, withCancel);
  }
  bool AskQuestion(ZControl*, const ZString& text, const ZString&, bool) override {
    questions.push_back(Utf8Of(text));
    return yes;
  }
  // Unlike the texts, the scripted file is not used up: every later file question gets the same
  // path until the test changes or clears it.
  bool SelectFile(ZControl*, const ZString& caption, const ZString&, bool, ZString& path) override {
    prompts.push_back(Utf8Of(caption));
    if (file.empty()) return false;
    path = ZStringOfUtf8(file);
    return true;
  }
  // A negative choice stands for closing the question without an answer. A Cancel button is
  // different: it is an ordinary option, so choice = 2 returns true with index 2 and the window
  // itself has to recognise it.
  bool ChooseOption(ZControl*, const ZString& caption, const ZStringArray&, int32_t& index) override {
    questions.push_back(Utf8Of(caption));
    if (choice < 0) return false;
    index = choice;
    return true;
  }
  void ShowInformation(ZControl*, const ZString& markup, const ZString&) override { informations.push_back(Utf8Of(markup)); }
  // A report in the read-only text window counts as information too.
  int32_t RunDialog(ZControl* dialog) override {
    // Only the text window counts as a report and is confirmed with 1. Other dialogs get 2, the
    // value ZFileWindowDialogs also returns for a cancelled file window.
    auto* text = dynamic_cast<ZEditDialog*>(dialog);
    if (!text) return 2;
    informations.push_back(Utf8Of(text->GetText()));
    return 1;
  }
  void ShowError(ZControl*, const ZString& text, const ZString& caption) override {
    errors.push_back(Utf8Of(caption) + ": " + Utf8Of(text));
  }
  // The first two lists are the script and are used up from the front; the others are records that
  // grow at the back, which is why tests look at back() for the latest dialog.
  std::vector<std::string> texts, infos, prompts, proposed, questions, errors, informations;
  std::string file;
  // The defaults answer yes to a plain question and give no answer to a choice, so a test that
  // imports must set choice first.
  int32_t choice = -1;
  bool yes = true;

private:
  ZDialogHandler* previous_;
};

// An owner that asks for name and information as the base object does.
class ZAskingOwner : public ZTestPresetOwner {
public:
  // The qualified call runs the base object's version, which asks for the name through the
  // installed dialog handler. The level is stored after that call succeeded, so a declined save
  // gets no settings. Tests set level beforehand and later look for it in the saved preset.
  bool SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) override {
    if (!ZPresetObject::SavePreset(preset, index, owner, silent, name)) return false;
    preset.SetAttribute(ZKey("level"), ZVariant::FromString(level));
    return true;
  }
};

// Helpers come in two kinds: Rows(), Folder() and Select() work on the open window and need one,
// while File(), FileNames(), FileCount() and FilePreset() work on the disk and also tell the truth
// when the window's memory differs from it.
class ZPresetsWindowTest : public ZControlPaintTest {
protected:
  // The base is set up before the manager gets its type and torn down after the window is gone, so
  // the presets window never outlives the window that owns it.
  void SetUp() override {
    ZControlPaintTest::SetUp();
    presets.SetPresetType(&owner, ZString("zenvelope"), nullptr);
  }
  void TearDown() override {
    presets.DestroyPresetsWindow();
    ZControlPaintTest::TearDown();
  }
  // The file name follows from the type given in SetUp: "zenvelope" with ".presets" added. A
  // change of one needs a change of the other.
  std::string File() { return roots.UserRoot() + "/zenvelope.presets"; }
  void Write(ZXMLNode& root) { root.SaveToFile(ZStringOfUtf8(File()), false); }
  ZPresetsWindow& Open() {
    // The call toggles. With a window already open it would close that one, and there would be no
    // window left to return a reference to; tests that open twice call DestroyPresetsWindow() in
    // between.
    presets.ShowPresetsWindow(window.get(), false);
    return *presets.GetPresetsWindow();
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    ZPresetListBox* list = presets.GetPresetsWindow()->list;
    for (int32_t i = 0; i < list->RowCount(); ++i) rows.push_back(AttributeText(*list->GetPreset(i), "name"));
    return rows;
  }
  // Compares the names of all children of one item, then goes down into the first child and
  // repeats. It therefore reaches the top folders and those along the chain of first children.
  // Names are read from the folder behind the item, as the item's label is rich text with counts.
  ZTreeItem* Folder(const char* name) {
    ZPresetsWindow& w = *presets.GetPresetsWindow();
    for (ZTreeItem* item = w.rootItem; item;) {
      for (ZTreeItem* child : item->children)
        if (Utf8Of(ZPresetFolderTree::FolderOf(child)->name) == name) return child;
      item = item->children.Count() ? item->children[0] : nullptr;
    }
    return nullptr;
  }
  // The refill is called directly, so rows and buttons match the new folder when this returns and
  // the test need not run the event queue.
  void Select(ZTreeItem* item) {
    presets.GetPresetsWindow()->tree->SelectItem(item, false);
    presets.GetPresetsWindow()->RefreshPresetList();
  }
  // Loads into a fresh node on each call, so the names come from the disk and not from the
  // manager's tree. Folders and presets of the top level appear together in file order.
  std::vector<std::string> FileNames() {
    ZXMLNode root;
    root.LoadFromFile(ZStringOfUtf8(File()));
    return ChildNames(root);
  }
  // Counts elements at any depth, so presets inside folders are included. It tells whether a
  // deleted folder took its contents along.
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

  // The index counts top-level children, folders included: in a file of "Pad", "Bass", "X" index 2
  // is the folder "X". Past the end the result is null. The pointer leads into the member file,
  // which the next call loads again, so use it before calling this once more.
  ZXMLNode* FilePreset(int32_t index) {
    file.LoadFromFile(ZStringOfUtf8(File()));
    ZXMLNode* p = file.GetFirstChild();
    for (int32_t i = 0; p && i < index; ++i) p = p->GetNext();
    return p;
  }
  void SelectRow(int32_t row) { presets.GetPresetsWindow()->list->SelectRow(row); }
  // "Loose" and "Kept" at the top, "Inside" in the folder "Target"; laid out.
  ZPresetsWindow& OpenWithTargetFolder() {
    ZXMLNode root(ZString("zenvelopepresets"));
    AddPlainPreset(root, "Loose");
    AddPlainPreset(root, "Kept");
    AddPlainPreset(*AddFolder(root, "Target"), "Inside");
    Write(root);
    ZPresetsWindow& w = Open();
    w.UpdateWindowLayout();
    return w;
  }

  // Members are destroyed in reverse order, so the owner outlives the manager that was given its
  // address.
  ZAskingOwner owner;
  ZPresetManager presets;
  ZScriptedDialogs dialogs;
  ZXMLNode file;
};

// The current preset is set before the window opens, because the window takes it over at
// construction: "Bass~Deep" is the path, with "~" between folder and preset, and it has to select
// both the folder and the row.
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
  // The search row and the read-only information field, which starts collapsed.
  ASSERT_NE(w.searchField, nullptr);
  ASSERT_NE(w.infoField, nullptr);
  EXPECT_TRUE(w.infoField->IsReadOnly());
  EXPECT_TRUE(w.infoField->IsCollapsed());
  EXPECT_TRUE(HasItem(w.infoField, "Edit"));

  // An unknown current preset selects no row; nameless presets build no name controls.
  presets.DestroyPresetsWindow();
  ZXMLNode nameless(ZString("zenvelopepresets"));
  // The nameless preset stands first in this file, and the window then builds no name controls
  // although "Named" has a name. In the table test further down a nameless preset after "A" is
  // merely left out of the rows.
  AddPlainPreset(*AddFolder(nameless, "F"), nullptr);
  AddPlainPreset(nameless, "Named");
  Write(nameless);
  presets.SetCurrentPreset(ZString("Nowhere~Gone"), ZString("Gone"));
  ZPresetsWindow& plain = Open();
  EXPECT_FALSE(plain.HasNamedPresets());
  for (const char* id : {"Favourite", "ShowFavourite", "Sort"}) EXPECT_FALSE(HasItem(plain.list, id)) << id;
  EXPECT_EQ(plain.searchField, nullptr);
  EXPECT_EQ(plain.infoField, nullptr);
  EXPECT_TRUE(HasItem(plain.list, "Next"));
  EXPECT_FALSE(plain.list->HasValidSelection());
}

TEST_F(ZPresetsWindowTest, TwentyFoldersAtAnyDepthTurnAutoOpenOn) {
  // Tries both sides of kAutoOpenFolders.
  for (int32_t folders : {19, 20}) {
    presets.DestroyPresetsWindow();
    ZXMLNode root(ZString("zenvelopepresets"));
    ZXMLNode* top = AddFolder(root, "Top");
    AddFolder(root, "Other");
    // "Top" and "Other" are two folders already, so starting at 2 gives exactly the wanted total:
    // for 20 there are 18 sub-folders. The top level holds two in both rounds, so the limit can be
    // reached only by counting the deeper ones.
    for (int32_t i = 2; i < folders; ++i) AddFolder(*top, ("Sub " + std::to_string(i)).c_str());
    Write(root);
    ZPresetsWindow& w = Open();
    EXPECT_EQ(w.autoOpen, folders >= 20 ? 1 : 0) << folders;
    // The switch also decides how the tree starts: with 19 folders "Top" is shown open, with 20 it
    // starts closed.
    EXPECT_EQ(Folder("Top")->IsOpen(), folders < 20) << folders;
  }
}

// Names are compared without regard to case: the second "Pad" becomes "Pad A", and "pad" still
// clashes, finds A taken and becomes "pad B" with its own spelling kept. Opening the window is
// enough to have this written to the file.
TEST_F(ZPresetsWindowTest, EqualNamesAreMadeUniqueOnceAndWrittenBack) {
  ZXMLNode root(ZString("zenvelopepresets"));
  for (const char* n : {"Pad", "Pad", "pad"}) AddPlainPreset(root, n);
  Write(root);
  Open();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Pad", "Pad A", "pad B"}));
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"Pad", "Pad A", "pad B"}));
  // The inode number identifies the file itself. A save that puts a new file in the old one's
  // place changes the number, so an equal number shows that the second refresh did not save.
  struct stat before {};
  ::stat(File().c_str(), &before);
  presets.GetPresetsWindow()->RefreshPresetList();
  struct stat after {};
  ::stat(File().c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino); // nothing left to rename: not written again
}

TEST_F(ZPresetsWindowTest, ButtonsFollowTheSelectedFolderAndTheRows) {
  ZXMLNode root(ZString("zenvelopepresets"));
  // The window treats a folder of this name in its own way: adding folders and importing are
  // switched off in it, while renaming it and loading its presets stay possible.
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
  // No preset is marked, so the filter empties the list although the folder has a preset. The
  // buttons that act on a row go off with it, while those of the folder stay on, as they depend on
  // the tree's selection.
  w.favouritesOnly = 1;
  w.RefreshPresetList();
  EXPECT_TRUE(Rows().empty());
  for (ZButton* b : {w.load, w.presetRename, w.replace, w.presetDelete, w.submit, w.sort})
    EXPECT_FALSE(b->HasFlag(kFlagEnabled)) << Utf8Of(b->id);
  EXPECT_TRUE(w.folderDelete->HasFlag(kFlagEnabled));
}

// Covers three ways to change the search: the setter, typed characters and the Clear button.
// Without a search the root lists its own two presets; with one, "Bass deep" from the sub-folder
// joins at its place in the file.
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
  // A text far longer than any name must simply match nothing, and clearing it must bring the
  // folder's own rows back.
  w.SetSearchText(ZStringOfUtf8(std::string(10000, 'x')));
  EXPECT_TRUE(Rows().empty());
  w.OnClearSearch();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Bass top", "Lead"}));
  EXPECT_TRUE(w.searchField->GetText().IsEmpty());

  // Typing into the field searches as each character arrives; its Clear button empties it.
  w.searchField->InsertChar(u'l');
  w.searchField->InsertChar(u'e');
  // The field reports its edits through the event queue, so the list follows after the queue has
  // run. "le" then matches "Lead" and neither of the two "Bass" presets.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Lead"}));
  ZButton* clear = nullptr;
  // The window keeps no member for this button, so it is looked up by its id among the children.
  for (ZControl* c : w.children)
    if (Utf8Of(c->id) == "Clear") clear = static_cast<ZButton*>(c);
  ASSERT_NE(clear, nullptr);
  clear->Click(ZPoint(2, 2));
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_TRUE(w.searchField->GetText().IsEmpty());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Bass top", "Lead"}));
}

TEST_F(ZPresetsWindowTest, TheInformationFieldShowsTheSelectedPresetsInformation) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "First")->SetAttribute(ZKey("info"), ZVariant::FromString(ZString("Warm pad")));
  AddPlainPreset(root, "Second");
  Write(root);
  ZPresetsWindow& w = Open();
  // The information is refreshed by a direct call after each selection, so the check does not
  // depend on when the list's selection event arrives.
  w.list->SelectRow(0);
  w.ShowPresetInformation();
  EXPECT_EQ(Utf8Of(w.infoField->GetText()), "Warm pad");
  w.list->SelectRow(1);
  w.ShowPresetInformation();
  // "Second" has no information, so the field has to be emptied; otherwise it would go on showing
  // "Warm pad" for the wrong preset.
  EXPECT_TRUE(w.infoField->GetText().IsEmpty());
}

// Walks one tree through all folder changes and reads the file after each, as a change counts only
// once it is on disk. The state carries over from step to step, so the counts near the end depend
// on the folders added at the start.
TEST_F(ZPresetsWindowTest, FolderAddRenameAndDeleteWriteTheFile) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "Top");
  ZXMLNode* keep = AddFolder(root, "Keep");
  AddPlainPreset(*AddFolder(*keep, "<b>x&"), "Inner");
  Write(root);
  ZPresetsWindow& w = Open();
  // Taken after opening, since opening may itself write the file when names are made unique.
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
  // The folder just added has become the current one, so without going back to the root the second
  // folder would be created inside it.
  Select(w.rootItem);
  w.OnNewFolder(); // an empty name is allowed
  EXPECT_EQ(FileNames().back(), "");

  Select(Folder("Keep"));
  dialogs.texts = {"Kept"};
  w.OnRenameFolder();
  EXPECT_EQ(FileNames()[1], "Kept");

  // The question shows the name as typed, escaped for the mark-up.
  Select(Folder("Kept"));
  // The sub-folder is taken from its parent's children, which avoids repeating its odd name.
  ZTreeItem* odd = Folder("Kept")->children[0];
  Select(odd);
  w.OnDeleteFolder();
  // The tags around the name belong to the question and must stay tags, while those typed into the
  // name must not: "<b>x&" has to arrive as "&lt;b&gt;x&amp;", or the name would be shown as
  // formatting.
  EXPECT_NE(dialogs.questions.back().find("<cred>&lt;b&gt;x&amp;</cred>"), std::string::npos) << dialogs.questions.back();
  // The parent takes over as the current folder, so the tree has a valid selection after the
  // deleted item is gone.
  EXPECT_EQ(Utf8Of(ZPresetFolderTree::FolderOf(w.tree->GetCurrent())->name), "Kept");
  // "Inner" went with its folder, which leaves "Top". The three folders are "Kept", "New folder "
  // and the one with the empty name.
  EXPECT_EQ(FileCount("preset"), 1);
  EXPECT_EQ(FileCount("Directory"), 3);

  // The root is never deleted, whatever calls the handler.
  Select(w.rootItem);
  // Compares the whole text and not just the names, so even a save with the same contents but a
  // different form would be noticed.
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
  // The good file is moved away and not overwritten, so the test can put it back and show that the
  // window recovers.
  fs::rename(File(), saved);
  fs::create_directory(File());
  dialogs.texts = {"Lost"};
  w.OnNewFolder();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  // The handler records caption and text joined by ": ", so the first seven characters are the
  // caption "Error" and the separator.
  EXPECT_EQ(dialogs.errors[0].substr(0, 7), "Error: ");
  // The new folder was already in memory when the write failed. It has to vanish again, as the
  // window must not show a folder that was never stored.
  EXPECT_EQ(w.rootItem->children.Count(), 0); // rebuilt from what could be read: nothing
  // Removes the folder that blocked the name, so that the saved file can take its place again. The
  // manager then has to reload before the tree is rebuilt, because the tree is built from the
  // manager's memory.
  fs::remove(File());
  fs::rename(saved, File());
  presets.ReloadPresetsFile();
  w.RebuildFolderTree();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Top"}));
}

TEST_F(ZPresetsWindowTest, WithoutAFileNameChangesStayInMemory) {
  ZPresetManager memory;
  memory.SetPresetType(&owner, ZString(), nullptr);
  // Built directly instead of through the manager's toggle, and declared after the manager so that
  // it is destroyed first; it works on the manager's tree for as long as it exists.
  ZPresetsWindow w(&memory, window.get());
  dialogs.texts = {"Only here"};
  w.OnNewFolder();
  // The folder must be in the manager's tree although no file takes it, and the next check makes
  // sure that none was created.
  EXPECT_EQ(ChildNames(memory.GetRoot()), (std::vector<std::string>{"Only here"}));
  EXPECT_TRUE(fs::is_empty(roots.UserRoot()) || !fs::exists(File()));
}

TEST_F(ZPresetsWindowTest, BrowsingWrapsAndLoadsAndTheBarShowsTheLoadedPreset) {
  ZXMLNode root(ZString("zenvelopepresets"));
  // Every preset gets its own name as its level, so the "level" in owner.last tells which preset
  // was loaded.
  for (const char* n : {"One", "Two", "Three"}) AddPlainPreset(root, n, n);
  Write(root);
  presets.CreatePresetBar(window.get(), 1, false, false, true);
  ZPresetsWindow& w = Open();
  // No row is selected at first, and Next then starts with the first row.
  w.OnNextPreset();
  EXPECT_EQ(AttributeText(owner.last, "level"), "One");
  w.OnPreviousPreset(); // from the first to the last
  EXPECT_EQ(AttributeText(owner.last, "level"), "Three");
  w.OnNextPreset(); // from the last to the first
  EXPECT_EQ(AttributeText(owner.last, "level"), "One");
  EXPECT_EQ(presets.GetPresetsWindow(), &w); // loading keeps the window open
  EXPECT_EQ(Utf8Of(presets.GetCurrentPresetPath()), "One");
  EXPECT_EQ(Utf8Of(presets.GetPresetsButton()->icon.GetText()), "One");

  // Submitting and downloading must leave loads, file and rows untouched in this set-up, so the
  // counter and the file's text are taken just before the two calls.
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
  // With a single row, stepping in either direction wraps to that same row, and a random pick has
  // no other choice.
  for (void (ZPresetsWindow::*step)() : {&ZPresetsWindow::OnNextPreset, &ZPresetsWindow::OnPreviousPreset,
                                         &ZPresetsWindow::OnRandomPreset}) {
    // Cleared before each step, so a level left over from the step before cannot pass for a new
    // load.
    owner.last.Clear();
    (w.*step)();
    EXPECT_EQ(AttributeText(owner.last, "level"), "Only");
  }
  Select(Folder("Empty"));
  // In an empty folder the handlers have no row to step to or load. The unchanged counter shows
  // that they return without calling the owner.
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

// modalResult tells whether the window is about to close: it stays 0 after a cancelled add and
// becomes 2 once the preset is stored.
TEST_F(ZPresetsWindowTest, AddProposesANameAndClosesTheWindowOnlyWhenStored) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "Warm");
  AddPlainPreset(root, "Cold");
  Write(root);
  ZPresetsWindow& w = Open();
  const std::string before = ReadFileText(File());
  w.OnAddPreset(); // cancelled: no row selected, "Preset " and rows + 1 proposed
  EXPECT_EQ(dialogs.prompts.back(), "Enter the name of the new preset");
  EXPECT_EQ(dialogs.proposed.back(), "Preset 3");
  EXPECT_EQ(ReadFileText(File()), before);
  // The new element is appended before the owner asks for a name, so a cancel has to take it out
  // again. The count is read from memory, where a leftover would show even though the file was not
  // written.
  EXPECT_EQ(presets.GetRoot().GetChildCount(), 2); // no empty element left behind
  EXPECT_EQ(w.modalResult, 0);

  // With a row selected, its name is proposed in place of a numbered one.
  SelectRow(1);
  dialogs.texts = {"Colder"};
  owner.level = ZString("9");
  w.OnAddPreset();
  EXPECT_EQ(dialogs.proposed.back(), "Cold");
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"Warm", "Cold", "Colder"}));
  ZXMLNode content;
  // The settings are stored packed inside the preset element, so they have to be unpacked before
  // the level can be compared.
  ZPresetFile::GetPresetContent(*FilePreset(2), content);
  EXPECT_EQ(AttributeText(content, "level"), "9");
  EXPECT_EQ(w.modalResult, 2);
  EXPECT_EQ(Utf8Of(presets.GetCurrentPresetPath()), "Colder");
}

TEST_F(ZPresetsWindowTest, RandomAddAndRandomRenameTakeWordsFromTheLists) {
  // Each list has two lines, and the expected name uses the second of each: "bright" and "stone"
  // give "Bright stone", joined by a space and with a capital at the front. That leaves the random
  // choice one outcome.
  WriteFileText(roots.UserRoot() + "/WORDLIST1.txt", "x\nbright\n");
  WriteFileText(roots.UserRoot() + "/WORDLIST2.txt", "x\nstone\n");
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "Old");
  Write(root);
  ZPresetsWindow& w = Open();
  SelectRow(0);
  w.OnRandomRename();
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"Bright stone"}));
  EXPECT_EQ(w.modalResult, 0);
  w.OnAddRandomPreset();
  // Two equal names are right at this moment: they are made unique when a folder is listed, and
  // adding closes the window instead of refilling it.
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"Bright stone", "Bright stone"}));
  EXPECT_EQ(w.modalResult, 2);
}

// The two dialogs treat an emptied information differently. Renaming edits it beside the name and
// keeps the old text if it comes back empty; the information dialog has no other purpose, so there
// an empty text is stored.
TEST_F(ZPresetsWindowTest, RenameKeepsAnEmptiedInformationAndEditStoresAnEmptyOne) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "Pad")->SetAttribute(ZKey("info"), ZVariant::FromString(ZString("Author: X")));
  Write(root);
  ZPresetsWindow& w = Open();
  SelectRow(0);
  dialogs.texts = {"Pad 2"};
  dialogs.infos = {""};
  w.OnRenamePreset();
  EXPECT_EQ(dialogs.prompts.back(), "Rename preset");
  EXPECT_EQ(AttributeText(*FilePreset(0), "name"), "Pad 2");
  EXPECT_EQ(AttributeText(*FilePreset(0), "info"), "Author: X");
  // Selected again because the rename refilled the list, and the handler works on the selected
  // row.
  SelectRow(0);
  dialogs.texts = {""};
  w.OnEditInformation();
  EXPECT_EQ(dialogs.prompts.back(), "Edit preset information");
  EXPECT_EQ(AttributeText(*FilePreset(0), "info"), "");
  EXPECT_EQ(w.modalResult, 0);
}

TEST_F(ZPresetsWindowTest, ReplaceKeepsNameInformationAndFavouriteOnly) {
  // The name carries mark-up, and the preset has one attribute of each sort: name, information and
  // favourite mark have to survive a replace, ExchangeIndex must not.
  ZXMLNode root(ZString("zenvelopepresets"));
  ZXMLNode* lead = AddPlainPreset(root, "Lead <b>1</b>", "old");
  lead->SetAttribute(ZKey("info"), ZVariant::FromString(ZString("mine")));
  lead->SetAttribute(ZKey("ExchangeIndex"), ZVariant::FromString(ZString("4")));
  ZVariant on;
  on.SetBool(true);
  lead->SetAttribute(ZKey("Favourite"), on);
  Write(root);
  ZPresetsWindow& w = Open();
  w.OnReplacePreset(); // nothing selected
  EXPECT_TRUE(dialogs.questions.empty());
  SelectRow(0);
  owner.level = ZString("new");
  w.OnReplacePreset();
  // This question shows the name with its tags removed, "Lead 1", unlike the question for deleting
  // a folder, which shows the tags as typed.
  EXPECT_EQ(dialogs.questions.back(), "Are you sure you want to replace the selected preset <cred>Lead 1</cred> ?");
  ZXMLNode* saved = FilePreset(0);
  // The order is checked too: the favourite mark comes after the new settings, name and
  // information stay in front.
  EXPECT_EQ(AttributeNames(*saved), (std::vector<std::string>{"name", "info", "compressed", "Favourite"}));
  ZXMLNode content;
  ZPresetFile::GetPresetContent(*saved, content);
  EXPECT_EQ(AttributeText(content, "level"), "new");
  // The dropped index must not turn up inside the packed settings either.
  EXPECT_FALSE(content.HasAttribute(ZKey("ExchangeIndex")));
  EXPECT_EQ(w.modalResult, 2);
}

// Removing the mark removes the attribute itself, so an unmarked preset looks in the file as if it
// had never been a favourite.
TEST_F(ZPresetsWindowTest, FavouriteTwiceRemovesTheMarkAndSortIsPermanentAndStable) {
  ZXMLNode root(ZString("zenvelopepresets"));
  for (const char* n : {"Gamma", "alpha", "Beta"}) AddPlainPreset(root, n, n);
  Write(root);
  ZPresetsWindow& w = Open();
  SelectRow(0);
  w.OnToggleFavourite();
  EXPECT_TRUE(FilePreset(0)->HasAttribute(ZKey("Favourite")));
  SelectRow(0);
  w.OnToggleFavourite();
  EXPECT_FALSE(FilePreset(0)->HasAttribute(ZKey("Favourite")));
  w.OnSortPresets();
  // Sorting ignores case, so "alpha" comes before "Beta", and it changes the file's order, unlike
  // the sortedView switch, which changes only the display.
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
  EXPECT_EQ(w.modalResult, 0);
}

// Row numbers count presets only, while the file also holds folders. Moving row 0 to row 2 takes
// "A" behind "C", and F1 and F2 keep their places relative to "B" and "C".
TEST_F(ZPresetsWindowTest, MovingAPresetKeepsTheOtherChildrenInOrderAndDeleteAsksByName) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "A");
  AddFolder(root, "F1");
  AddPlainPreset(root, "B");
  AddFolder(root, "F2");
  AddPlainPreset(root, "C");
  Write(root);
  ZPresetsWindow& w = Open();
  w.OnPresetMoved(0, 2);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"F1", "B", "F2", "C", "A"}));
  // After the move the rows are "B", "C", "A", so row 1 is "C".
  SelectRow(1);
  dialogs.yes = false;
  w.OnDeletePreset();
  EXPECT_EQ(dialogs.questions.back(), "Are you sure you want to delete the selected preset <cred>C</cred> ?");
  EXPECT_EQ(FileNames().size(), 5u);
  dialogs.yes = true;
  // The refused question may have touched the list, so the row is set once more before the handler
  // asks again.
  SelectRow(1);
  w.OnDeletePreset();
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"F1", "B", "F2", "A"}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"B", "A"}));
}

// Follows one exported file through three imports into "X": into the empty folder, next to the
// presets already there, and in place of them. The export holds the whole root, including the then
// empty folder "X", so an "X" appears inside "X".
TEST_F(ZPresetsWindowTest, ExportingTheRootAndImportingItIntoAFolderBringsEverythingIn) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "Pad");
  AddPlainPreset(*AddFolder(root, "Bass"), "Sub");
  AddFolder(root, "X");
  Write(root);
  ZPresetsWindow& w = Open();
  const std::string exported = roots.UserRoot() + "/all.zpresets";
  dialogs.file = exported;
  w.OnExportFolder();
  // zlib-wrapped binary XML of the folder as it is in memory.
  const std::string bytes = ReadFileText(exported);
  ASSERT_GT(bytes.size(), 2u);
  // A zlib stream with the usual window size starts with the byte 0x78, so this tells the packed
  // form from plain binary XML and from text.
  EXPECT_EQ(uint8_t(bytes[0]), 0x78);
  ZXMLNode reread;
  reread.LoadFromFile(ZStringOfUtf8(exported));
  // Loading goes through the ordinary file reader, which shows that it recognises the packed form
  // without being told.
  EXPECT_EQ(reread.Compare(presets.GetRoot()), 0);

  Select(Folder("X"));
  dialogs.choice = 0; // Add
  dialogs.texts = {"Author: X"};
  w.OnImportFolder();
  // Presets are counted at every depth and folders are not: "Pad" and "Sub" make 2.
  EXPECT_EQ(dialogs.informations.back(), "2 new presets have been added.");
  ZXMLNode* x = FilePreset(2);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(ChildNames(*x), (std::vector<std::string>{"Pad", "Bass", "X"}));
  EXPECT_EQ(AttributeText(*x->GetFirstChild(), "info"), "Author: X");

  // Add again into X: presets of the same names are kept twice, "Bass" merged, not doubled.
  Select(Folder("X"));
  dialogs.texts = {""};
  w.OnImportFolder();
  x = FilePreset(2);
  EXPECT_EQ(ChildNames(*x), (std::vector<std::string>{"Pad", "Bass", "X", "Pad"}));
  // The node after the first "Pad" is "Bass". It holds "Sub" from the first import and "Sub" from
  // the second, so merging joins the contents and drops no preset.
  EXPECT_EQ(x->GetFirstChild()->GetNext()->CountSubItemsDeep(ZString("preset")), 2);

  // Replace empties the folder first.
  Select(Folder("X"));
  dialogs.choice = 1;
  dialogs.texts = {""};
  w.OnImportFolder();
  // The number is that of the imported presets, and the wording differs from adding, so the report
  // also shows which way was taken.
  EXPECT_EQ(dialogs.informations.back(), "The contents have been replaced with 2 new presets.");
  EXPECT_EQ(ChildNames(*FilePreset(2)), (std::vector<std::string>{"Pad", "Bass", "X"}));
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(ZPresetsWindowTest, ImportTakesEveryTreeFormJoinsTheInformationAndCancelWritesNothing) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "Mine");
  Write(root);
  ZPresetsWindow& w = Open();
  ZXMLNode incoming(ZString("Directory"));
  // The outer element stands for the folder being imported into, so its name is not used and its
  // presets go straight into the selected folder.
  incoming.SetAttribute(ZKey("Name"), ZVariant::FromString(ZString("Ignored")));
  AddPlainPreset(incoming, "Pad")->SetAttribute(ZKey("info"), ZVariant::FromString(ZString("Pad")));
  const std::string text = roots.UserRoot() + "/text.zpresets", plain = roots.UserRoot() + "/plain.zpresets";
  // The same tree is saved as text and as a plain file. Together with the packed export of the
  // test above, three forms go through the import.
  incoming.SaveToTextFile(ZStringOfUtf8(text), false);
  incoming.SaveToFile(ZStringOfUtf8(plain), false);

  const std::string before = ReadFileText(File());
  dialogs.file = text;
  // An answer, not a refusal: the handler returns true with index 2, and the window must then
  // write nothing.
  dialogs.choice = 2; // Cancel
  dialogs.texts = {""};
  w.OnImportFolder();
  EXPECT_EQ(ReadFileText(File()), before);
  // Cancelling the information text stops the import before the question.
  const std::string question =
      "Do you want to replace the contents of the selected folder or add the imported presets next to existing "
      "presets?";
  ASSERT_EQ(dialogs.prompts.back(), "Add text to information");
  // Counts how often the question was asked so far. An equal count after the next import shows
  // that cancelling the text ended it before that question.
  const size_t asked = std::count(dialogs.questions.begin(), dialogs.questions.end(), question);
  EXPECT_EQ(asked, 1u);
  dialogs.choice = 0;
  dialogs.texts = {};
  w.OnImportFolder();
  EXPECT_EQ(dialogs.prompts.back(), "Add text to information");
  EXPECT_EQ(size_t(std::count(dialogs.questions.begin(), dialogs.questions.end(), question)), asked);
  EXPECT_TRUE(dialogs.informations.empty());
  EXPECT_EQ(ReadFileText(File()), before);

  dialogs.texts = {"Author: X"};
  w.OnImportFolder();
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"Mine", "Pad"}));
  // The added text goes in front of the preset's own information with nothing between them:
  // "Author: X" and "Pad" give "Author: XPad".
  EXPECT_EQ(AttributeText(*FilePreset(1), "info"), "Author: XPad");
  dialogs.file = plain;
  dialogs.texts = {""};
  w.OnImportFolder();
  // Both copies come in; the listing of the folder then makes the second name unique.
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"Mine", "Pad", "Pad A"}));

  // A damaged file: the error, and the window shows the file again.
  WriteFileText(roots.UserRoot() + "/bad.zpresets", std::string("\x78\x9c\x01\x02", 4));
  dialogs.file = roots.UserRoot() + "/bad.zpresets";
  dialogs.texts = {""};
  w.OnImportFolder();
  EXPECT_EQ(dialogs.errors.size(), 1u);
  // The three presets stored before are still there, so the failed import left the file as it was.
  EXPECT_EQ(FileNames().size(), 3u);
}

// Uses a second product's file in a sub-folder, as backup and restore work on the whole preset
// folder and not just on this window's file.
TEST_F(ZPresetsWindowTest, BackupThenRestoreBringsBackTwoProductsAndKeepsTheChangedFileAside) {
  ZXMLNode envelope(ZString("zenvelopepresets"));
  AddPlainPreset(envelope, "A", "a");
  AddPlainPreset(envelope, "B", "b");
  Write(envelope);
  ZXMLNode colours(ZString("zcolorpresets"));
  AddPlainPreset(colours, "C", "c");
  fs::create_directories(roots.UserRoot() + "/Other");
  colours.SaveToFile(ZStringOfUtf8(roots.UserRoot() + "/Other/zcolor.presets"), false);
  // Kept as bytes, because the restored file has to match exactly; equal contents in another form
  // would not do.
  const std::string colourBytes = ReadFileText(roots.UserRoot() + "/Other/zcolor.presets");
  ZPresetsWindow& w = Open();
  const std::string backup = roots.folder.Path() + "/all.presetbackup";
  dialogs.file = backup;
  w.OnBackup();
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors[0];
  // Files are reported with paths relative to the preset folder, "/" between the parts and sorted
  // by path, so the text does not depend on the order in which the folder is read.
  EXPECT_EQ(dialogs.informations.back(),
            "Backup has been successful, processed 2 preset files:\n\nOther/zcolor.presets, zenvelope.presets");

  // The user changes both products' files.
  owner.level = ZString("user");
  dialogs.texts = {"User"};
  // Saved through the manager and not through the window's button, which would have set the window
  // to close.
  ASSERT_TRUE(presets.SaveNewPreset(window.get(), ZString("User")));
  const std::string changed = ReadFileText(File());
  ASSERT_NE(changed.find("User"), std::string::npos);
  // One file is changed and the other is gone, so the restore has to merge into the first and
  // create the second.
  fs::remove(roots.UserRoot() + "/Other/zcolor.presets");

  // Cancel and No change nothing.
  dialogs.file.clear();
  w.OnRestore();
  // The file is now chosen but the question is answered with no, so this stops one step later than
  // the cancelled file window above.
  dialogs.file = backup;
  dialogs.yes = false;
  w.OnRestore();
  EXPECT_EQ(ReadFileText(File()), changed);
  EXPECT_FALSE(fs::exists(roots.UserRoot() + "/Other/zcolor.presets"));

  dialogs.yes = true;
  w.OnRestore();
  EXPECT_EQ(dialogs.informations.back(),
            "Restore has been successful, processed 2 preset files:\n\nOther/zcolor.presets, zenvelope.presets");
  EXPECT_EQ(ReadFileText(roots.UserRoot() + "/Other/zcolor.presets"), colourBytes); // created again as it was
  // The file replaced by the restore is put aside first, complete with "User", so the changes can
  // be found again.
  EXPECT_EQ(ReadFileText(roots.UserRoot() + "/PRESETBACKUP/zenvelope.presets"), changed);
  // The backup's presets come first, and "User", which the backup does not know, is kept behind
  // them instead of being lost.
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"A", "B", "User"}));
  // Presets that came from the backup carry the index "0"; the one that was kept has no index.
  for (int32_t i : {0, 1}) EXPECT_EQ(AttributeText(*FilePreset(i), "ExchangeIndex"), "0");
  EXPECT_FALSE(FilePreset(2)->HasAttribute(ZKey("ExchangeIndex")));
  ZXMLNode content;
  ZPresetFile::GetPresetContent(*FilePreset(0), content);
  EXPECT_EQ(AttributeText(content, "level"), "a");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "User"})); // the window shows the restored presets

  // A second backup does not pack the safety copies.
  w.OnBackup();
  EXPECT_EQ(dialogs.informations.back().find("PRESETBACKUP"), std::string::npos);
}

// The toolkit's own dialogs with a scripted modal run: file windows get a folder and a
// name, other windows are confirmed; each run notes the forced cursor it saw.
class ZFileWindowDialogs : public ZStandardDialogs {
public:
  ZFileWindowDialogs() : previous_(Install(this)) {}
  ~ZFileWindowDialogs() override { Install(previous_); }
  // The base class builds the real windows and passes them here to be run, so ids, captions and
  // filters can be checked without showing anything. The result returned stands for the button
  // that was pressed.
  int32_t RunDialog(ZControl* dialog) override {
    ZWindows* gui = ZWindows::Get();
    // -1 means that no cursor is forced, so a missing window system gets -2 and cannot pass for
    // the normal state.
    cursors.push_back(gui ? gui->GetForcedCursor() : -2);
    auto* files = dynamic_cast<ZFileDialog*>(dialog);
    if (!files) {
      auto* message = dynamic_cast<ZMessageWindow*>(dialog);
      if (message) captions.push_back(Utf8Of(dialog->caption));
      // A report: the read-only text window, its text as it is.
      if (auto* text = dynamic_cast<ZEditDialog*>(dialog))
        captions.push_back("text " + Utf8Of(dialog->caption) + (text->editor->IsReadOnly() ? " read-only" : ""));
      // A choice of three takes its first button, a question is answered "Yes", anything
      // else is confirmed.
      if (message && message->buttons.size() == 3) return ZStandardDialogs::kChoiceValues[0];
      // A window captioned "Question" is answered with 3 for yes, another message with 1. The
      // caption decides, so a changed caption would change the answer.
      return message && message->caption == ZString("Question") ? 3 : 1;
    }
    windows.push_back(Utf8Of(files->id) + " " + Utf8Of(files->caption) + " " + Utf8Of(files->GetFilterText(0)));
    // An empty folder plays the user who cancels the file window.
    if (folder.empty()) return 2;
    files->GoToPath(ZStringOfUtf8(folder), false);
    files->SetFileName(ZStringOfUtf8(name), false);
    return 1;
  }
  std::vector<std::string> windows, captions;
  std::vector<int32_t> cursors;
  std::string folder, name;

private:
  ZDialogHandler* previous_;
};

TEST_F(ZPresetsWindowTest, TheToolkitsDialogsShowTheFileWindowsAndTheBusyCursorEndsBeforeEveryReport) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "A", "a");
  Write(root);
  ZPresetsWindow& w = Open();
  // Installed over the fixture's scripted handler until the test ends, so from here on the prompts
  // go through the toolkit's own dialogs.
  ZFileWindowDialogs files;
  const std::string folder = roots.folder.Path() + "/out";
  fs::create_directories(folder);
  // Cancelled: nothing written, no busy cursor left.
  w.OnBackup();
  EXPECT_EQ(files.windows.back(),
            "File_BackupPresets Backup presets for all Ostrevan software Preset backup files (presetbackup)");
  EXPECT_TRUE(fs::is_empty(folder));
  // The typed name gets the type's extension; the report comes after the busy cursor.
  files.folder = folder;
  files.name = "all";
  w.OnBackup();
  // The name was typed as "all", and the file must be there with the extension added.
  EXPECT_TRUE(fs::exists(folder + "/all.presetbackup"));
  EXPECT_EQ(files.captions.back(), "text Backup read-only");
  // The first check is the cursor while the report was open, the second the cursor after the
  // handler returned. Both are needed: a busy cursor could cover the report or be left behind
  // after it.
  EXPECT_EQ(files.cursors.back(), -1);
  EXPECT_EQ(ZWindows::Get()->GetForcedCursor(), -1);
  // A restore from a file that is no backup: the error shows with normal cursors too.
  WriteFileText(folder + "/bad.presetbackup", "no backup");
  files.name = "bad.presetbackup";
  w.OnRestore();
  EXPECT_EQ(files.windows.back(),
            "File_BackupPresets Restore presets from backup for all Ostrevan software Preset backup files "
            "(presetbackup)");
  EXPECT_EQ(files.captions.back(), "Error");
  EXPECT_EQ(files.cursors.back(), -1);
  EXPECT_EQ(ZWindows::Get()->GetForcedCursor(), -1);
  // Export and import share one file window of the preset files.
  files.name = "folder";
  w.OnExportFolder();
  EXPECT_EQ(files.windows.back(), "File_ExportPresets Export a preset directory Preset files (zpresets)");
  EXPECT_TRUE(fs::exists(folder + "/folder.zpresets"));
  // The import asks its three-way question in the toolkit's choice window; "Add" adds.
  files.name = "folder.zpresets";
  w.OnImportFolder();
  EXPECT_EQ(files.windows.back(), "File_ExportPresets Import a preset directory Preset files (zpresets)");
  // The last caption is that of the report; the window with the three buttons came before it.
  EXPECT_EQ(files.captions.back(), "Information");
  // The exported root's one preset comes in beside the one there (its name made unique).
  ASSERT_EQ(FileNames().size(), 2u);
  EXPECT_EQ(FileNames()[0], "A");
}

TEST_F(ZPresetsWindowTest, APresetDroppedOnAFolderMovesThere) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "Loose");
  AddFolder(root, "Target");
  Write(root);
  ZPresetsWindow& w = Open();
  w.UpdateWindowLayout();
  ZTreeItem* target = Folder("Target");
  // A negative row would mean that the folder is not visible, and the geometry below would then
  // describe no row.
  const int32_t row = w.tree->RowOf(target);
  ASSERT_GE(row, 0);
  const auto g = w.tree->GetRowGeometry(row);
  // A point inside the row: a few pixels right of where its content starts and at half its height.
  const ZPoint over(g.contentX + 4, g.midY);
  EXPECT_FALSE(w.tree->DragOver(nullptr, ZString("file"), over));
  // The drag carries only a type name. The preset that moves is the one selected in the list, so a
  // row has to be selected before the drop.
  SelectRow(0);
  // The type is compared without regard to case. Hovering also makes the folder under the pointer
  // current, which is what the drop then uses.
  EXPECT_TRUE(w.tree->DragOver(nullptr, ZString("PRESET"), over));
  EXPECT_EQ(w.tree->GetCurrent(), target);
  // Far below the last row there is no folder, so the drop is refused and the preset stays.
  EXPECT_FALSE(w.tree->Drop(nullptr, ZString("preset"), ZPoint(g.contentX, 10000)));
  EXPECT_TRUE(w.tree->Drop(nullptr, ZString("preset"), over));
  ZXMLNode reread;
  reread.LoadFromFile(ZStringOfUtf8(File()));
  // One child is left at the top, the folder, so the preset was moved and not copied.
  ASSERT_EQ(reread.GetChildCount(), 1);
  EXPECT_EQ(ChildNames(*reread.GetFirstChild()), (std::vector<std::string>{"Loose"}));
}

TEST_F(ZPresetsWindowTest, ARowDraggedFromTheListAndReleasedOnAFolderMovesItsPreset) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "Loose");
  AddPlainPreset(root, "Kept");
  AddFolder(root, "Target");
  Write(root);
  ZPresetsWindow& w = Open();
  w.UpdateWindowLayout();
  // Mouse events carry window coordinates, so the control's position is added to the local point
  // before the control gets the event directly.
  auto send = [](ZControl* c, int32_t kind, ZPoint p) {
    ZInputEvent e;
    e.kind = kind;
    e.x = p.x + c->windowPos.x;
    e.y = p.y + c->windowPos.y;
    return c->ProcessEvent(e);
  };
  const ZRect cell = w.list->GetItemRect(0);
  const ZPoint middle((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  ZWindows* gui = ZWindows::Get();
  ASSERT_NE(gui, nullptr);
  // A move without a press starts nothing.
  send(w.list, ZInputEventKind::MouseMove, middle);
  EXPECT_EQ(gui->dragSource, nullptr);
  send(w.list, ZInputEventKind::MouseLeftDown, middle);
  // Two pixels with the button held are enough to start the drag and still lie on the same row.
  send(w.list, ZInputEventKind::MouseMove, ZPoint(middle.x, middle.y + 2));
  EXPECT_EQ(gui->dragSource, w.list);
  EXPECT_EQ(Utf8Of(gui->dragData), "preset");
  ASSERT_EQ(AttributeText(*w.list->GetPreset(w.list->GetSelected()), "name"), "Loose");

  const auto g = w.tree->GetRowGeometry(w.tree->RowOf(Folder("Target")));
  ZInputEvent release;
  release.kind = ZInputEventKind::MouseLeftUp;
  release.x = g.contentX + 4 + w.tree->windowPos.x;
  release.y = g.midY + w.tree->windowPos.y;
  // The release is handed to the tree as the control under the pointer. It performs the drop, ends
  // the drag and lets the list, as the source, put the selection back.
  w.tree->FinishDragDrop(release);
  EXPECT_EQ(gui->dragSource, nullptr);
  ZXMLNode reread;
  reread.LoadFromFile(ZStringOfUtf8(File()));
  EXPECT_EQ(ChildNames(reread), (std::vector<std::string>{"Kept", "Target"}));
  ASSERT_NE(reread.FindSubItem(ZString("Directory")), nullptr);
  EXPECT_EQ(ChildNames(*reread.FindSubItem(ZString("Directory"))), (std::vector<std::string>{"Loose"}));
  // The list no longer shows the preset that left its folder.
  EXPECT_EQ(w.tree->GetCurrent(), w.rootItem);
  ASSERT_EQ(w.list->RowCount(), 1);
  EXPECT_EQ(AttributeText(*w.list->GetPreset(0), "name"), "Kept");
}

TEST_F(ZPresetsWindowTest, AfterADragOverTheTreeTheListedFolderIsSelectedAgain) {
  ZPresetsWindow& w = OpenWithTargetFolder();
  ZTreeItem* target = Folder("Target");
  const auto g = w.tree->GetRowGeometry(w.tree->RowOf(target));
  const ZPoint over(g.contentX + 4, g.midY);
  // Row 1 is "Kept". Choosing a row other than the first shows that the refill restores the
  // selection and does not just fall back to the first row.
  SelectRow(1);

  // Cancelled: the root is current again; the list still shows the root's presets with
  // the same row selected.
  ASSERT_TRUE(w.tree->DragOver(w.list, ZString("preset"), over));
  ASSERT_EQ(w.tree->GetCurrent(), target);
  // A null target and false stand for a drag that ended without a drop.
  w.list->DragFinished(nullptr, ZString("preset"), ZPoint(0, 0), false);
  EXPECT_EQ(w.tree->GetCurrent(), w.rootItem);
  ASSERT_EQ(w.list->RowCount(), 2);
  EXPECT_EQ(w.list->GetSelected(), 1);

  // Dropped on the folder: the preset moves there, the root is current again and lists
  // only what is left in it.
  ASSERT_TRUE(w.tree->DragOver(w.list, ZString("preset"), over));
  // The drop moves the preset, and the DragFinished call after it tidies up the selection. The two
  // are separate steps, called here in the order in which a real drag runs them.
  ASSERT_TRUE(w.tree->Drop(w.list, ZString("preset"), over));
  w.list->dragStart = 1; // the list box's own ending runs first: no row move is left pending
  w.list->DragFinished(w.tree, ZString("preset"), over, true);
  EXPECT_EQ(w.list->dragStart, -1);
  EXPECT_EQ(w.tree->GetCurrent(), w.rootItem);
  ASSERT_EQ(w.list->RowCount(), 1);
  EXPECT_EQ(AttributeText(*w.list->GetPreset(0), "name"), "Loose");

  // Without a drag over the tree a cancelled drag changes nothing.
  w.list->DragFinished(nullptr, ZString("preset"), ZPoint(0, 0), false);
  EXPECT_EQ(w.tree->GetCurrent(), w.rootItem);
  EXPECT_EQ(w.list->RowCount(), 1);
}

TEST_F(ZPresetsWindowTest, ADragBackOverTheListSelectsTheListedFolderAgain) {
  ZPresetsWindow& w = OpenWithTargetFolder();
  // Through the window's dispatch, as the window system delivers them.
  auto send = [&w](ZControl* c, int32_t kind, ZPoint p) {
    ZInputEvent e;
    e.kind = kind;
    e.x = p.x + c->windowPos.x;
    e.y = p.y + c->windowPos.y;
    // Goes through the window, unlike the direct calls in the test before last, because it is the
    // window's handling of a move during a drag that notices the pointer's return to the list.
    return w.DispatchEvent(e);
  };
  const ZRect cell = w.list->GetItemRect(1);
  const ZPoint middle((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  const auto g = w.tree->GetRowGeometry(w.tree->RowOf(Folder("Target")));
  const ZPoint over(g.contentX + 4, g.midY);
  ZWindows* gui = ZWindows::Get();
  ASSERT_NE(gui, nullptr);
  send(w.list, ZInputEventKind::MouseLeftDown, middle);
  send(w.list, ZInputEventKind::MouseMove, ZPoint(middle.x, middle.y + 2));
  ASSERT_EQ(gui->dragSource, w.list);
  // Remembered after the drag has started, since the press itself selects a row.
  const int32_t selected = w.list->GetSelected();

  // Over a folder the tree follows the pointer; back over the list, still dragging, the
  // tree shows the folder the list was filled from, and the list its presets.
  send(w.tree, ZInputEventKind::MouseMove, over);
  ASSERT_EQ(w.tree->GetCurrent(), Folder("Target"));
  send(w.list, ZInputEventKind::MouseMove, middle);
  EXPECT_EQ(gui->dragSource, w.list);
  EXPECT_EQ(w.tree->GetCurrent(), w.rootItem);
  ASSERT_EQ(w.list->RowCount(), 2);
  EXPECT_EQ(w.list->GetSelected(), selected);
  // Hovering on changes nothing further.
  send(w.list, ZInputEventKind::MouseMove, ZPoint(middle.x, middle.y + 1));
  EXPECT_EQ(w.tree->GetCurrent(), w.rootItem);
  EXPECT_EQ(w.list->RowCount(), 2);
  // The drag is never released in this test. Without this line the window system would keep
  // pointing at a list that the tear-down destroys.
  gui->dragSource = nullptr;
}

TEST_F(ZPresetsWindowTest, TheListsSitInAPlainSplitterAndKeepTheirStatesUnderTheWindow) {
  ZXMLNode root(ZString("zenvelopepresets"));
  ZXMLNode* bass = AddFolder(root, "Bass");
  AddPlainPreset(*bass, "Sub");
  AddPlainPreset(*bass, "Wide");
  AddPlainPreset(root, "Top");
  Write(root);
  ZPresetsWindow& w = Open();
  w.UpdateWindowLayout();
  ASSERT_NE(w.splitter, nullptr);
  // The splitter only arranges the two lists: it fills the client area, and the user cannot drag
  // its divider.
  EXPECT_EQ(w.clientControl, w.splitter);
  EXPECT_FALSE(w.splitter->interactive);
  EXPECT_EQ(w.splitter->GetCell(0, 0), w.tree);
  EXPECT_EQ(w.splitter->GetCell(1, 0), w.list);
  // Side by side, both with room, the buttons below them.
  EXPECT_LT(w.tree->windowPos.x + w.tree->size.x, w.list->windowPos.x + 1);
  EXPECT_GT(w.tree->size.y, 100);
  EXPECT_GT(w.load->windowPos.y, w.list->windowPos.y + w.list->size.y - 1);

  ZXMLNode saved(ZString("state"));
  w.SaveState(saved);
  // Tree and list states lie directly under the window's node, with no level for the splitter.
  // Saved states have this form, so adding a level would make older ones unreadable.
  ZXMLNode* listState = saved.FindSubItem(ZString("listbox"));
  ASSERT_NE(listState, nullptr);
  EXPECT_NE(saved.FindSubItem(ZString("tree")), nullptr);
  EXPECT_EQ(saved.FindSubItem(ZString("splitter")), nullptr);
  // A state of that form reaches the cells: the list's Sort switch comes back on.
  EXPECT_EQ(w.sortedView, 0);
  // The state is changed by hand, so loading has to switch something that was off before; a plain
  // round trip could succeed without reaching the list.
  listState->SetAttribute(ZKey("Sort"), ZVariant::FromString(ZString("1")));
  w.LoadState(saved);
  EXPECT_EQ(w.sortedView, 1);
}

TEST_F(ZPresetsWindowTest, ItsSavedStateBringsBackTheSelectedFolder) {
  ZXMLNode root(ZString("zenvelopepresets"));
  ZXMLNode* bass = AddFolder(root, "Bass");
  AddPlainPreset(*bass, "Sub");
  AddPlainPreset(*bass, "Wide");
  AddPlainPreset(root, "Top");
  Write(root);
  // Declared outside the block, because the state has to outlive the first window and be loaded
  // into a second one.
  ZXMLNode saved(ZString("state"));
  {
    ZPresetsWindow& w = Open();
    w.UpdateWindowLayout();
    Select(Folder("Bass"));
    w.SaveState(saved);
    presets.DestroyPresetsWindow();
  }
  ZPresetsWindow& w = Open();
  w.UpdateWindowLayout();
  // Makes sure that the new window starts at the root, so the folder found afterwards can come
  // only from the loaded state.
  ASSERT_EQ(w.tree->GetCurrent(), w.rootItem);
  w.LoadState(saved);
  EXPECT_EQ(w.tree->GetCurrent(), Folder("Bass"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Sub", "Wide"}));
}

// Folder labels are rich text with counts; the saved state knows folders by their names,
// so the second of two folders comes back, with its open sub-folder.
TEST_F(ZPresetsWindowTest, ItsSavedStateKnowsFoldersByName) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(*AddFolder(root, "Bass"), "Sub");
  ZXMLNode* keys = AddFolder(root, "Keys");
  AddPlainPreset(*keys, "Organ");
  AddPlainPreset(*AddFolder(*keys, "Soft"), "Felt");
  Write(root);
  ZXMLNode saved(ZString("state"));
  {
    ZPresetsWindow& w = Open();
    w.UpdateWindowLayout();
    Select(Folder("Keys"));
    w.SaveState(saved);
    presets.DestroyPresetsWindow();
  }
  ZPresetsWindow& w = Open();
  w.UpdateWindowLayout();
  w.LoadState(saved);
  // "Keys" is the second folder, so falling back to the first match or the first folder would be
  // noticed.
  EXPECT_EQ(w.tree->GetCurrent(), Folder("Keys"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Organ"}));
}

TEST_F(ZPresetsWindowTest, ASavedStateNamingMissingFoldersAndRowsLeavesTheDefaults) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(*AddFolder(root, "Bass"), "Sub");
  AddPlainPreset(root, "Top");
  Write(root);
  presets.SetCurrentPreset(ZString("Bass~Sub"), ZString("Sub"));
  ZPresetsWindow& w = Open();
  // A state saved when other folders and rows existed.
  ZXMLNode state(ZString("state"));
  ZXMLNode* tree = state.GetOrAddSubItem(ZString("tree"));
  // Neither this path nor row 999 exists, as the folder "Bass" has a single preset. Both have to
  // be passed over without disturbing the selection made at opening.
  tree->SetAttribute(ZKey("selected"), ZVariant::FromString(ZString("Gone~Away")));
  ZXMLNode* list = state.GetOrAddSubItem(ZString("listbox"));
  list->SetAttribute(ZKey("selected"), ZVariant::FromString(ZString("999")));
  w.LoadState(state);
  EXPECT_EQ(w.tree->GetCurrent(), Folder("Bass")); // the pending current preset is shown
  ASSERT_TRUE(w.list->HasValidSelection());
  EXPECT_EQ(AttributeText(*w.list->GetPreset(w.list->GetSelected()), "name"), "Sub");
  // The state the window saves names its own items and loads back.
  ZXMLNode saved(ZString("state"));
  // Loads what the window has just written, to show that the names it saves are names it can find
  // again.
  w.SaveState(saved);
  w.LoadState(saved);
  EXPECT_EQ(w.tree->GetCurrent(), Folder("Bass"));
}

} // namespace

namespace {

// Drags a list row from one place to another with the mouse, row by row, and delivers the
// list's events.
void DragRow(ZPresetsWindow& w, int32_t from, int32_t to) {
  // Builds an event at the middle of a row's cell. The rectangle is asked for at the moment of
  // use, because rows change places during the drag.
  auto at = [&](int32_t row, int32_t kind) {
    const ZRect cell = w.list->GetItemRect(row);
    ZInputEvent e;
    e.kind = kind;
    e.x = (cell.left + cell.right) / 2 + w.list->windowPos.x;
    e.y = (cell.top + cell.bottom) / 2 + w.list->windowPos.y;
    return e;
  };
  ZInputEvent press = at(from, ZInputEventKind::MouseLeftDown);
  w.list->ProcessEvent(press);
  // Steps through the rows between, as a hand would: from 2 to 0 it visits 1 and then 0. The list
  // moves the row along step by step, so one jump would test something else. With from equal to
  // to, only press and release are sent.
  for (int32_t row = from; row != to;) {
    row += to > from ? 1 : -1;
    ZInputEvent move = at(row, ZInputEventKind::MouseMove);
    w.list->ProcessEvent(move);
  }
  // Released over the list itself, as the window hands a drag's release on.
  ZInputEvent release = at(to, ZInputEventKind::MouseLeftUp);
  w.list->FinishDragDrop(release);
  // The list queues the message that a row has moved, so the file is written only when the queue
  // runs.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

TEST_F(ZPresetsWindowTest, ARowDraggedInsideTheListMovesItsPresetAmongTheFoldersPresets) {
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(root, "A");
  AddFolder(root, "F1");
  AddPlainPreset(root, "B");
  AddPlainPreset(root, "C");
  Write(root);
  ZPresetsWindow& w = Open();
  w.UpdateWindowLayout();
  ASSERT_EQ(Rows(), (std::vector<std::string>{"A", "B", "C"}));
  // The list allows dragging inside itself only while this option is set; the window sets it anew
  // with each refill.
  EXPECT_TRUE(w.list->options & ZListBox::kItemMovable);
  DragRow(w, 0, 2);
  // The folder keeps its order among the other children; the file has the new order.
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"F1", "B", "C", "A"}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"B", "C", "A"}));
  // The selection goes with the preset that was dragged, now in the last row.
  EXPECT_EQ(w.list->GetSelected(), 2);
}

// A list position means a place in the file only where the rows follow the file: under
// view sorting rows stay put; rows that leave presets out (favourites, a search, a preset
// the owner cannot name) move the dragged preset itself, to just before the preset shown
// below the drop or after the last one shown, and every other preset keeps its place.
TEST_F(ZPresetsWindowTest, ARowMovesItsOwnPresetOnlyWhereTheDropHasAPlaceInTheFile) {
  // One file, the view switches, one drag and the outcome. rows is what the list shows before the
  // drag, and expected is the file's top level afterwards, folders included.
  struct Case {
    const char* what;
    // "*name" a favourite, "/name" a folder, "-" a preset without a name.
    std::vector<const char*> file;
    uint8_t sorted, favourites;
    const char* search;
    int32_t from, to;
    std::vector<std::string> rows, expected;
    bool movable;
  };
  // Two rules meet here. With all presets shown, the preset lands next to the row it passed: in A,
  // B, F1, C dragging A down one row puts it right behind B and ahead of F1. With some left out,
  // the preset below the drop decides: among the favourites A and C, dragging C up puts it before
  // A, giving C, A, B, D.
  const Case cases[] = {
      {"folders among the presets, dragged up", {"A", "/F1", "B", "C"}, 0, 0, "", 2, 0, {"A", "B", "C"},
       {"C", "A", "F1", "B"}, true},
      {"folders between neighbours, dragged down", {"A", "B", "/F1", "C"}, 0, 0, "", 0, 1, {"A", "B", "C"},
       {"B", "A", "F1", "C"}, true},
      {"view sorting", {"C", "A", "B"}, 1, 0, "", 0, 2, {"A", "B", "C"}, {"C", "A", "B"}, false},
      {"favourites, up", {"*A", "B", "*C", "D"}, 0, 1, "", 1, 0, {"A", "C"}, {"C", "A", "B", "D"}, true},
      {"favourites, to the end", {"*A", "B", "*C", "D"}, 0, 1, "", 0, 1, {"A", "C"}, {"B", "C", "A", "D"}, true},
      {"a search in a folder without sub-folders", {"Pad 1", "Lead", "Pad 2", "Bass"}, 0, 0, "pad", 1, 0,
       {"Pad 1", "Pad 2"}, {"Pad 2", "Pad 1", "Lead", "Bass"}, true},
      {"a preset the owner cannot name", {"A", "-", "B", "C"}, 0, 0, "", 0, 2, {"A", "B", "C"}, {"", "B", "C", "A"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh window for every case, so that switches and search text of the case before do not
    // carry over.
    presets.DestroyPresetsWindow();
    ZXMLNode root(ZString("zenvelopepresets"));
    for (const char* entry : c.file) {
      if (entry[0] == '/') {
        AddFolder(root, entry + 1);
      } else if (entry[0] == '-') {
        ZXMLNode* nameless = AddPlainPreset(root, nullptr);
        ASSERT_FALSE(nameless->HasAttribute(ZKey("name")));
      } else {
        ZXMLNode* p = AddPlainPreset(root, entry[0] == '*' ? entry + 1 : entry);
        ZVariant on;
        on.SetBool(true);
        if (entry[0] == '*') p->SetAttribute(ZKey("Favourite"), on);
      }
    }
    Write(root);
    ZPresetsWindow& w = Open();
    w.UpdateWindowLayout();
    // The switches are plain fields and do nothing by themselves. They are set before
    // SetSearchText, whose refill then applies switches and search together.
    w.sortedView = c.sorted;
    w.favouritesOnly = c.favourites;
    w.SetSearchText(ZString(c.search));
    ASSERT_EQ(Rows(), c.rows);
    EXPECT_EQ((w.list->options & ZListBox::kItemMovable) != 0, c.movable);
    DragRow(w, c.from, c.to);
    EXPECT_EQ(FileNames(), c.expected);
    // A move that reaches the window without a drag changes nothing either.
    if (!c.movable) {
      // The list refuses the drag by itself, so the handler is called directly to show that the
      // window also turns the move down.
      w.OnPresetMoved(c.from, c.to);
      EXPECT_EQ(FileNames(), c.expected);
    }
  }
}

TEST_F(ZPresetsWindowTest, TheListTakesAsManyColumnsAsTheWidestRowLeavesRoomFor) {
  ZXMLNode root(ZString("zenvelopepresets"));
  for (const char* name : {"P1", "P2", "P3", "P4", "P5", "Wider name"}) AddPlainPreset(root, name);
  Write(root);
  ZPresetsWindow& w = Open();
  // Wide enough for several columns. The refill comes after the layout because the number of
  // columns depends on the list's client width.
  w.size = ZPoint(1000, 500);
  w.UpdateWindowLayout();
  w.RefreshPresetList();
  int32_t widest = 0;
  for (int32_t i = 0; i < w.list->RowCount(); ++i) {
    ZContentRef content = w.list->GetItem(i)->GetContent(w.list, 0);
    // Measures the rows the same way for every one of them, so the expected widths come from real
    // font sizes and no fixed pixel counts are needed.
    ZMeasuringDrawer drawer(w.list);
    int32_t cw = 0, ch = 0;
    content->GetSize(content, drawer.Get(), cw, ch);
    widest = std::max(widest, cw);
  }
  ASSERT_GT(widest, 0);
  const int32_t width = int32_t(w.list->clientRect.Width());
  // 20 pixels are added to the widest row, and there are never more columns than rows. With a
  // client width of 700 and a widest row of 80, 700 / 100 gives 7, cut to the 6 rows, and each
  // column is 700 / 6 = 116 wide.
  const int32_t columns = std::min(width / (widest + 20), w.list->RowCount());
  // With one column the comparisons below would hold for almost any list, so the test insists on
  // more.
  ASSERT_GT(columns, 1) << width;
  EXPECT_TRUE(w.list->options & ZListBox::kComputeColumns);
  EXPECT_EQ(w.list->columnCount, columns);
  EXPECT_EQ(w.list->columnWidth, width / columns);
}

TEST_F(ZPresetsWindowTest, RowsOfSeveralFoldersAreNotMovable) {
  ZXMLNode root(ZString("zenvelopepresets"));
  ZXMLNode* bass = AddFolder(root, "Bass");
  AddPlainPreset(*bass, "Sub");
  AddPlainPreset(*AddFolder(*bass, "Deep"), "Low");
  AddPlainPreset(root, "Top");
  Write(root);
  ZPresetsWindow& w = Open();
  EXPECT_TRUE(w.list->options & ZListBox::kItemMovable);
  // A search lists the presets of the whole subtree, here of two folders.
  w.SetSearchText(ZString("o"));
  ASSERT_EQ(Rows(), (std::vector<std::string>{"Low", "Top"}));
  EXPECT_FALSE(w.list->options & ZListBox::kItemMovable);
  w.SetSearchText(ZString());
  EXPECT_TRUE(w.list->options & ZListBox::kItemMovable);
  // Auto-open lists a sub-folder's presets with its sub-folders' ones.
  w.autoOpen = 1;
  Select(Folder("Bass"));
  ASSERT_EQ(Rows(), (std::vector<std::string>{"Sub", "Low"}));
  EXPECT_FALSE(w.list->options & ZListBox::kItemMovable);
}

} // namespace
