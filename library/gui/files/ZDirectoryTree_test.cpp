/*
 * Runs a directory tree control against real folders and links on disk. A test lays out its
 * folders through the fixture f, builds the tree with MakeTree, drives it by method calls, and
 * reads the outcome back from Current(), the rows, the item flags and the disk. Questions, errors
 * and typed names go through a ZScriptedDialogHandler, which must exist before the call that opens
 * a dialog. Selection and change events wait in the GUI queue, so counts are checked after Pump().
 * The favourites tests add a menu and an XML file that is read back after each change.
 */
#include "library/gui/files/ZDirectoryTree.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZPopupRowMarkup.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/files/testing/ZFolderFixture.h"
#include "library/io/ui/testing/ZScriptedDialogHandler.h"
#include "library/io/file/ZFile.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

struct Events : ZEventReceiver {
  void OnSelect(const ZControlEventInfo&) { ++selections; }
  void OnChange(const ZControlEventInfo&) { ++changes; }
  int selections = 0;
  int changes = 0;
};

// Binary mode keeps the bytes as they are on disk, so two texts can be compared exactly. A file
// that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Holds what the tests share: the folder fixture, the tree under test and the event counters. The
// style metric set in SetUp is the one the row height starts from, so rows do not depend on the
// style's own value.
class ZDirectoryTreeTest : public ZControlPaintTest {
protected:
  void SetUp() override {
    ZControlPaintTest::SetUp();
    Style()->metrics[10] = 16;
  }
  // Builds the tree as a child of the test window and fills its rows at once. A second call only
  // points `tree` at a new control: the earlier one is not deleted here, and both report to the
  // same counters. Item pointers taken before such a call belong to the earlier tree.
  ZDirectoryTree* MakeTree(const ZString& rootPath, bool showFiles = false, bool settings = false) {
    tree = new ZDirectoryTree(window.get(), ZString("Tree"), rootPath, showFiles, settings);
    tree->pos = ZPoint(0, 0);
    tree->size = ZPoint(200, 180);
    tree->SetFlag(kFlagAutomaticSize, false);
    tree->selectEvent.Subscribe(&events, &Events::OnSelect);
    tree->changeEvent.Subscribe(&events, &Events::OnChange);
    tree->UpdateItems();
    return tree;
  }
  // Delivers what the tree has queued; without it the counters still lack the latest selections
  // and changes.
  void Pump() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
  // "(none)" tells a tree without a current item from one standing on the root of the whole
  // computer, whose full path is empty.
  std::string Current() { return tree->GetCurrent() ? Utf8Of(tree->GetCurrent()->GetFullPath()) : "(none)"; }

  ZFolderFixture f;
  ZDirectoryTree* tree = nullptr;
  Events events;
};

TEST_F(ZDirectoryTreeTest, RowHeightIsRaisedForDirectorySettings) {
  struct Case {
    int32_t metric;
    bool settings;
    int32_t height;
  };
  // The setting gives a minimum height rather than an addition: 16 is raised to 18, while 20 stays
  // 20. Without the setting 16 stays 16.
  for (const Case& c : {Case{16, true, 18}, Case{16, false, 16}, Case{20, true, 20}}) {
    Style()->metrics[10] = c.metric;
    auto* t = new ZDirectoryTree(window.get(), ZString("T"), f.Z(), false, c.settings);
    EXPECT_EQ(t->itemHeight, c.height) << c.metric << c.settings;
    delete t;
  }
}

TEST_F(ZDirectoryTreeTest, TheWholeComputerShowsAnItalicRootRow) {
  MakeTree(ZString());
  // Stops the test here if the drive row is absent, because rows 0 and 1 are both read below.
  ASSERT_GE(tree->RowCount(), 2);
  ZContentRef rootRow = tree->GetItemContent(tree->GetRow(0), 0);
  EXPECT_EQ(Utf8Of(rootRow.GetText()), "Root");
  EXPECT_EQ(rootRow->FontIndex, 2);
  EXPECT_EQ(Utf8Of(tree->GetRow(1)->name), "/");
}

TEST_F(ZDirectoryTreeTest, SelectPathOpensTheAncestorsOrStopsAtTheDeepestFolder) {
  f.Folder("a/b/c");
  f.Folder("x");
  MakeTree(f.Z());
  struct Case {
    std::string path;
    std::string selected;
  };
  // One tree takes the cases in turn, so each starts from the selection the one before it left. A
  // missing tail stops at the last folder that exists, and a path outside the root ends on the
  // root itself. The "-sibling" case begins with the same characters as the root but is another
  // folder, so comparing the bare prefix would not be enough.
  const Case cases[] = {
      {f.P("a/b/c"), f.P("a/b/c")},
      {f.P("a/b/missing"), f.P("a/b")},
      {f.P("a/b/c/missing/deeper"), f.P("a/b/c")},
      {"/", f.P()},
      {f.P() + "/../elsewhere", f.P()},
      {f.P() + "-sibling/a", f.P()},
  };
  for (const Case& c : cases) {
    tree->SelectPath(ZStringOfUtf8(c.path), true);
    EXPECT_EQ(Current(), c.selected) << c.path;
  }
  // The loop's events are still queued. They are delivered first and the counter is then cleared,
  // so the final count covers just the one SelectPath that follows.
  Pump();
  events.selections = 0;
  tree->SelectPath(f.Z("a/b/c"), true);
  ZDirectoryTreeItem* c = tree->GetCurrent();
  // The walk starts at the parent, so only the ancestors must be open; whether the selected folder
  // itself is open is left unchecked. It ends after the root, whose parent is null.
  for (ZDirectoryTreeItem* a = c->parent; a; a = a->parent) EXPECT_TRUE(a->flags & ZDirectoryTreeItem::kOpen);
  EXPECT_GE(tree->RowOf(c), 0);
  Pump();
  EXPECT_EQ(events.selections, 1);
}

TEST_F(ZDirectoryTreeTest, OpeningAFolderReadsItsChildrenIntoTheRows) {
  f.Folder("a/x");
  f.Folder("a/y");
  f.Folder("b");
  MakeTree(f.Z());
  ZDirectoryTreeItem* a = tree->FindItem(ZString("a"), false);
  ZDirectoryTreeItem* b = tree->FindItem(ZString("b"), false);
  ASSERT_TRUE(a && b);
  // Reading the children is separate from showing them: after Reload the folder is still closed
  // and the count stays at 3. Opening it adds x and y, which makes 5, with x in row 2 right below
  // a.
  a->Reload();
  EXPECT_EQ(tree->RowCount(), 3); // root, a, b
  tree->ToggleOpen(a);
  EXPECT_EQ(tree->RowCount(), 5);
  EXPECT_EQ(Utf8Of(tree->GetRow(2)->name), "x");
  // A folder without subfolders has nothing to open.
  tree->ToggleOpen(b);
  EXPECT_FALSE(b->flags & ZDirectoryTreeItem::kOpen);
}

TEST_F(ZDirectoryTreeTest, SelectPathAtTheWholeComputerGoesThroughTheDrive) {
  f.Folder("deep/er");
  MakeTree(ZString());
  // The path given is a full one, and the rows above it are the italic root and then "/". The
  // expected path also shows that neither of them adds an extra slash.
  tree->SelectPath(f.Z("deep/er"), false);
  EXPECT_EQ(Current(), f.P("deep/er"));
}

TEST_F(ZDirectoryTreeTest, RemovingTheCurrentItemMovesToTheNeighbourThePartNames) {
  f.Folder("a/a1/a11");
  f.Folder("a/a2");
  f.Folder("b");
  f.Folder("c/c1");
  MakeTree(f.Z());
  // The previous sibling's deepest last descendant, read on the way.
  tree->SelectPath(f.Z("b"), false);
  // RemoveItem takes the item out of the tree and leaves the folder on disk; the later step that
  // lands on b depends on this.
  tree->RemoveItem(tree->GetCurrent(), false);
  EXPECT_EQ(Current(), f.P("a/a2"));
  // Without subfolders the previous sibling itself.
  MakeTree(f.Z());
  // Here the previous sibling is a1, which has a subfolder, so the selection goes down to a11.
  tree->SelectPath(f.Z("a/a2"), false);
  tree->RemoveItem(tree->GetCurrent(), false);
  EXPECT_EQ(Current(), f.P("a/a1/a11"));
  tree->SelectPath(f.Z("c/c1"), false);
  // The current item is c1 but its parent c is removed, so the selection has to leave the whole
  // removed subtree. The previous sibling b has no subfolders and is taken itself.
  tree->RemoveItem(tree->GetCurrent()->parent, false);
  EXPECT_EQ(Current(), f.P("b"));
  // The first child: its parent.
  tree->SelectPath(f.Z("a"), false);
  tree->RemoveItem(tree->GetCurrent(), false);
  EXPECT_EQ(Current(), f.P());
}

TEST_F(ZDirectoryTreeTest, SavedStateRestoresOpenFoldersAndTheCurrentItem) {
  f.Folder("a/b/c");
  f.Folder("d/e");
  MakeTree(f.Z());
  tree->SelectPath(f.Z("a/b/c"), false);
  // The second selection leaves the folders opened by the first one open, so the saved state holds
  // two open branches but one current item.
  tree->SelectPath(f.Z("d/e"), false);
  ZXMLNode state(ZString("state"));
  tree->SaveState(state);
  MakeTree(f.Z());
  events.selections = 0;
  tree->LoadState(state);
  EXPECT_EQ(Current(), f.P("d/e"));
  ZDirectoryTreeItem* a = tree->FindItem(ZString("a/b"), false);
  ASSERT_NE(a, nullptr);
  // The variable holds the item a/b, and its parent is the folder a, so both levels of the branch
  // that is not current must be open again.
  EXPECT_TRUE(a->flags & ZDirectoryTreeItem::kOpen);
  EXPECT_TRUE(a->parent->flags & ZDirectoryTreeItem::kOpen);
  Pump();
  EXPECT_GE(events.selections, 1);
}

TEST_F(ZDirectoryTreeTest, ALinkLoopRestoresAndSelectsOneLevelPerStep) {
  f.Folder("a");
  // The link leads from a back to the fixture's root, so every pass through it adds two levels,
  // loop and a. The path has seven names, hence depth 7 below a root at 0. Resolving the link
  // would shorten the path to "a", and reading ahead through it would keep descending.
  f.Link("a/loop", "..");
  MakeTree(f.Z());
  const std::string deep = f.P("a/loop/a/loop/a/loop/a");
  tree->SelectPath(ZStringOfUtf8(deep), false);
  EXPECT_EQ(Current(), deep);
  ZXMLNode state(ZString("state"));
  tree->SaveState(state);
  MakeTree(f.Z());
  tree->LoadState(state);
  EXPECT_EQ(Current(), deep);
  EXPECT_EQ(tree->GetCurrent()->depth, 7);
}

TEST_F(ZDirectoryTreeTest, CreateMakesTheTrimmedFolderAndSelectsIt) {
  f.Folder("base/old");
  MakeTree(f.Z());
  tree->SelectPath(f.Z("base"), false);
  ZScriptedDialogHandler dialogs;
  // Typed texts are used up in order, one for each CreateDirectory call: the first has blanks to
  // trim, the second names a folder that already exists.
  dialogs.texts = {"  new  ", "old"};
  tree->CreateDirectory();
  EXPECT_TRUE(f.Exists("base/new"));
  EXPECT_EQ(Current(), f.P("base/new"));
  EXPECT_EQ(dialogs.prompts.at(0), "Enter new directory name");
  // An existing folder: no error, selected.
  tree->SelectPath(f.Z("base"), false);
  tree->CreateDirectory();
  EXPECT_EQ(Current(), f.P("base/old"));
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(ZDirectoryTreeTest, TypedNamesThatLeaveTheFolderCreateNothing) {
  f.Folder("lib/base");
  MakeTree(f.Z("lib"));
  tree->SelectPath(f.Z("lib/base"), false);
  // The root is lib while the current folder is lib/base, so "../x" would stay inside the tree and
  // still has to be refused. The blank name is empty once trimmed, and the last one hides a slash
  // behind a control character. A new handler for each name keeps the expected error count at one.
  for (const char* name : {"../x", "a/b", "..", ".", "   ", "x\x01/y"}) {
    ZScriptedDialogHandler dialogs;
    dialogs.texts = {name};
    tree->CreateDirectory();
    ASSERT_EQ(dialogs.errors.size(), 1u) << name;
    // rfind with position 0 tests for a prefix, so the message may go on after the quoted path.
    EXPECT_EQ(dialogs.errors[0].rfind("Could not create path \"", 0), 0u) << dialogs.errors[0];
  }
  // These are the places where accepted names would have landed: lib/x from "../x", a from "a/b",
  // and x if the control character were dropped and the rest used as a path.
  EXPECT_FALSE(f.Exists("lib/x"));
  EXPECT_FALSE(f.Exists("lib/base/a"));
  EXPECT_FALSE(f.Exists("lib/base/x"));
  EXPECT_EQ(Current(), f.P("lib/base"));
}

TEST_F(ZDirectoryTreeTest, RenameOntoASiblingShowsBothPathsAndKeepsTheTree) {
  f.Folder("one");
  f.Folder("two");
  MakeTree(f.Z());
  tree->SelectPath(f.Z("one"), false);
  ZScriptedDialogHandler dialogs;
  // The three attempts run in this order: a name already taken, a name that leaves the folder, and
  // a good name with blanks around it. The first two must leave "one" in place, because the third
  // renames that same item.
  dialogs.texts = {"two", "../escaped", " three "};
  tree->RenameCurrent();
  EXPECT_EQ(dialogs.prompts.at(0), "Rename directory \"one\" to");
  EXPECT_EQ(dialogs.initialTexts.at(0), "one");
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].rfind("Could not rename file \"" + f.P("one") + "\" to \"" + f.P("two") + "\".", 0), 0u)
      << dialogs.errors[0];
  EXPECT_EQ(Utf8Of(tree->GetCurrent()->name), "one");
  tree->RenameCurrent();
  ASSERT_EQ(dialogs.errors.size(), 2u);
  EXPECT_TRUE(f.Exists("one"));
  tree->RenameCurrent();
  EXPECT_TRUE(f.Exists("three"));
  EXPECT_FALSE(f.Exists("one"));
  EXPECT_EQ(Current(), f.P("three"));
}

TEST_F(ZDirectoryTreeTest, DeleteAsksWithNoAsDefaultAndRemovesTheSubtree) {
  f.File("doomed/sub/file.wav", "x");
  f.Folder("keep");
  MakeTree(f.Z());
  tree->SelectPath(f.Z("doomed"), false);
  ZScriptedDialogHandler dialogs;
  // The first answer declines and must leave everything on disk; the second confirms and removes
  // the folder with its contents.
  dialogs.answers = {false, true};
  tree->DeleteCurrent();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0], "Are you sure you want to delete directory<p><p singleline=1><cred>doomed</cred><p><p>and "
                                  "all subdirectories?");
  EXPECT_FALSE(dialogs.questionDefaults[0]);
  EXPECT_EQ(dialogs.questionCaptions[0], "Question");
  EXPECT_TRUE(f.Exists("doomed/sub/file.wav"));
  tree->DeleteCurrent();
  EXPECT_FALSE(f.Exists("doomed"));
  EXPECT_TRUE(f.Exists("keep"));
  EXPECT_EQ(tree->FindItem(ZString("doomed"), false), nullptr);
}

TEST_F(ZDirectoryTreeTest, DeletingAFolderRemovesLinksButNotTheirTargets) {
  ZFolderFixture outside;
  outside.File("o/precious.wav", "x");
  f.Folder("doomed");
  // The link target lies in a second fixture, outside the deleted tree. Deletion must remove the
  // link as an entry and not descend through it, or precious.wav would go too.
  f.Link("doomed/out", outside.P("o"));
  MakeTree(f.Z());
  tree->SelectPath(f.Z("doomed"), false);
  ZScriptedDialogHandler dialogs;
  dialogs.answers = {true};
  tree->DeleteCurrent();
  EXPECT_FALSE(f.Exists("doomed"));
  EXPECT_TRUE(outside.Exists("o/precious.wav"));
}

TEST_F(ZDirectoryTreeTest, TheRootRowOfTheWholeComputerIsNeverDeleted) {
  MakeTree(ZString());
  ASSERT_EQ(tree->GetCurrent(), tree->GetRoot());
  ZScriptedDialogHandler dialogs;
  // Both answers are yes, so an unexpected question would be agreed to. The refusal must therefore
  // come before any question, for the italic root row and for the drive row alike.
  dialogs.answers = {true, true};
  tree->DeleteCurrent();
  tree->SetCurrentItem(tree->GetRow(1), false); // the drive "/"
  tree->DeleteCurrent();
  EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(ZDirectoryTreeTest, ADeleteThatFailsKeepsTheItemAndShowsTheError) {
  f.Folder("shared/locked");
  f.File("shared/locked/inner.txt", "x");
  const ZString root = f.Z();
  const std::string lockedPath = f.P("shared/locked");
  // Nothing in the folder, nor the folder itself, may be removed.
  const ZFolderFixture::Permissions fixedShared(f, "shared", 0555), fixedLocked(f, "shared/locked", 0555);
  // Mode 0555 has no write bit, so entries cannot be removed from either folder. The superuser is
  // not held back by mode bits, which is why the body runs as another user. The number returned
  // tells which check failed: 1 for the error count, 2 for the current item.
  const int result = ZFolderFixture::RunAsNobody([&] {
    ZDirectoryTree* t = MakeTree(root);
    t->SelectPath(ZStringOfUtf8(lockedPath), false);
    ZScriptedDialogHandler dialogs;
    dialogs.answers = {true};
    t->DeleteCurrent();
    if (dialogs.errors.size() != 1) return 1;
    if (!t->GetCurrent() || Utf8Of(t->GetCurrent()->GetFullPath()) != lockedPath) return 2;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(f.Exists("shared/locked/inner.txt"));
}

TEST_F(ZDirectoryTreeTest, ButtonsDependOnTheRoot) {
  // Collects the ids of the direct children that are buttons, in child order, so the comparisons
  // below check order as well as presence.
  auto ids = [](ZControl* parent) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < parent->GetChildCount(); ++i)
      if (dynamic_cast<ZButton*>(parent->GetChild(i))) out.push_back(Utf8Of(parent->GetChild(i)->id));
    return out;
  };
  MakeTree(f.Z());
  tree->CreateButtons(nullptr, true);
  EXPECT_EQ(ids(tree), (std::vector<std::string>{"create", "rename", "delete"}));
  MakeTree(ZString());
  tree->CreateButtons(nullptr, false);
  EXPECT_EQ(ids(tree), (std::vector<std::string>{"create", "rename", "delete", "Root", "Home", "Desktop", "Documents",
                                                 "Downloads", "Drives", "Favourites"}));
  // There are fewer places than added buttons, since Drives and Favourites have no entry among
  // them. The empty first path stands for the whole computer.
  EXPECT_EQ(tree->places.Count(), 5);
  EXPECT_TRUE(tree->places[0].IsEmpty());
}

TEST_F(ZDirectoryTreeTest, APlaceButtonMovesTheRootWithItsPathAsCaption) {
  MakeTree(ZString());
  tree->CreateButtons(nullptr, true);
  // The place is replaced by the fixture's folder, so the test does not depend on which folders
  // the machine has. Place 0 is still empty and leads back to "Root". Each of the two moves counts
  // as one change.
  tree->places[1] = f.Z();
  tree->OnPlaceButton(1);
  EXPECT_EQ(Utf8Of(tree->GetRoot()->GetFullPath()), f.P());
  EXPECT_EQ(Utf8Of(tree->rootCaption.GetText()), f.P());
  tree->OnPlaceButton(0);
  EXPECT_EQ(Utf8Of(tree->rootCaption.GetText()), "Root");
  Pump();
  EXPECT_EQ(events.changes, 2);
}

TEST_F(ZDirectoryTreeTest, TheDescriptionElementMakesATreeOfTheWholeComputer) {
  ZXMLNode node;
  ZParseXML(node, "<w><directorytree id=\"Folders\"/></w>");
  window->LoadAttributes(node);
  ZDirectoryTree* made = nullptr;
  // The window creates the tree from the XML and hands back no pointer, so it is looked up among
  // the children by type.
  for (int32_t i = 0; i < window->GetChildCount(); ++i)
    if (auto* t = dynamic_cast<ZDirectoryTree*>(window->GetChild(i))) made = t;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Utf8Of(made->id), "Folders");
  EXPECT_TRUE(made->GetRoot()->GetFullPath().IsEmpty());
  EXPECT_TRUE(made->GetRoot()->UsesSettings());
  EXPECT_FALSE(made->GetRoot()->ShowsFiles());
}

// Drives the favourites menu without showing it: rows are read from the built menu, and choices
// are passed on as the command a row would give.
class ZFavouritesTest : public ZDirectoryTreeTest {
protected:
  // The rows' commands, -1 for a separator.
  std::vector<int32_t> MenuCommands() {
    std::vector<int32_t> commands;
    for (int32_t i = 0; i < tree->menu->RowCount(); ++i)
      commands.push_back(tree->menu->GetRow(i)->IsSeparator() ? -1 : tree->menu->GetRow(i)->command);
    return commands;
  }
  // The menu is rebuilt first, so a row number such as 0 refers to the favourites as they now
  // stand in the file.
  void Choose(int32_t command) {
    tree->BuildFavouritesMenu();
    tree->OnFavouriteChosen(command);
  }
  std::string File() { return Utf8Of(tree->GetFavouritesFile()); }
};

TEST_F(ZFavouritesTest, WithoutAFileTheMenuHasOnlyTheTwoCommands) {
  MakeTree(ZString());
  // The favourites file must lie below the test's own folder, because the tests here create and
  // overwrite it.
  EXPECT_EQ(File().rfind(roots.folder.Path(), 0), 0u) << File();
  tree->BuildFavouritesMenu();
  EXPECT_EQ(MenuCommands(), (std::vector<int32_t>{ZDirectoryTree::kAddFavourite, ZDirectoryTree::kRemoveFavourite}));
  // One-line rows: the text beside its icon, centred in the row (no description line).
  EXPECT_EQ(tree->menu->GetRow(0)->GetMarkup(), FormatPopupRowMarkup(ZString("Add selected directory to favourites"), 12, false));
  EXPECT_EQ(tree->menu->GetRow(1)->GetMarkup(),
            FormatPopupRowMarkup(ZString("Remove selected directory from favourites"), 13, false));
}

TEST_F(ZFavouritesTest, AddingTwiceIsRefusedAndTheMenuListsTheFolder) {
  f.Folder("fav");
  MakeTree(ZString());
  tree->SelectPath(f.Z("fav"), false);
  ZScriptedDialogHandler dialogs;
  Choose(ZDirectoryTree::kAddFavourite);
  Choose(ZDirectoryTree::kAddFavourite);
  ASSERT_EQ(dialogs.informations.size(), 1u);
  EXPECT_EQ(dialogs.informations[0], "Directory '" + f.P("fav") + "' already is in the Favourites.");
  tree->BuildFavouritesMenu();
  // A folder's command is its index in menuPaths, here 0. The separator appears only when there
  // are folders above it; the empty list has just the two commands.
  EXPECT_EQ(MenuCommands(), (std::vector<int32_t>{0, -1, ZDirectoryTree::kAddFavourite, ZDirectoryTree::kRemoveFavourite}));
  ASSERT_EQ(tree->menuPaths.Count(), 1);
  EXPECT_EQ(Utf8Of(tree->menuPaths[0]), f.P("fav"));
}

TEST_F(ZFavouritesTest, RemovingDeletesTheFirstDuplicateAndKeepsOtherElements) {
  f.Folder("fav");
  MakeTree(f.Z());
  tree->SelectPath(f.Z("fav"), false);
  // A file stream does not create missing folders, so the parent must exist before the file is
  // written.
  std::filesystem::create_directories(std::filesystem::path(File()).parent_path());
  // The temporary stream closes at the end of this statement, so the whole text is on disk before
  // the tree reads it. It holds the same path twice and an element the tree does not use.
  std::ofstream(File()) << "<FavouritePaths><Other keep=\"1\"/><Path>" << f.P("fav") << "</Path><Path>" << f.P("fav")
                        << "</Path></FavouritePaths>";
  ZScriptedDialogHandler dialogs;
  Choose(ZDirectoryTree::kRemoveFavourite);
  EXPECT_TRUE(dialogs.informations.empty());
  ZXMLNode saved;
  saved.LoadFromFile(tree->GetFavouritesFile());
  // One removal takes away one of the two equal entries, leaving 1. Adding the root folder
  // afterwards makes 2.
  EXPECT_EQ(saved.CountSubItemsDeep(ZString("Path")), 1);
  EXPECT_NE(saved.FindSubItem(ZString("Other")), nullptr);
  // Adding keeps the other element too.
  tree->SelectPath(f.Z(), false);
  Choose(ZDirectoryTree::kAddFavourite);
  saved.LoadFromFile(tree->GetFavouritesFile());
  EXPECT_EQ(saved.CountSubItemsDeep(ZString("Path")), 2);
  EXPECT_NE(saved.FindSubItem(ZString("Other")), nullptr);
}

TEST_F(ZFavouritesTest, RemovingAnAbsentFolderReportsAndLeavesTheFileAlone) {
  f.Folder("fav");
  f.Folder("other");
  MakeTree(f.Z());
  std::filesystem::create_directories(std::filesystem::path(File()).parent_path());
  // Only the case of the name differs, so this entry must not match "fav". The line breaks and
  // indents are there so that even a rewrite with equal content would show in the byte comparison.
  const std::string text = "<FavouritePaths>\n  <Path>" + f.P("FAV") + "</Path>\n</FavouritePaths>\n";
  std::ofstream(File()) << text;
  tree->SelectPath(f.Z("fav"), false);
  ZScriptedDialogHandler dialogs;
  Choose(ZDirectoryTree::kRemoveFavourite);
  ASSERT_EQ(dialogs.informations.size(), 1u);
  EXPECT_EQ(dialogs.informations[0], "Directory '" + f.P("fav") + "' is not present in the Favourites.");
  EXPECT_EQ(ReadAll(File()), text);
}

TEST_F(ZFavouritesTest, AVanishedFavouriteIsOfferedForRemoval) {
  f.Folder("gone");
  f.Folder("here");
  MakeTree(ZString());
  ZScriptedDialogHandler dialogs;
  tree->SelectPath(f.Z("gone"), false);
  Choose(ZDirectoryTree::kAddFavourite);
  tree->SelectPath(f.Z("here"), false);
  Choose(ZDirectoryTree::kAddFavourite);
  // This call removes a folder only while it is empty. It runs after the folder was added, so the
  // entry outlives its folder.
  std::filesystem::remove(f.P("gone"));
  // "No" comes first and must keep both entries; the same choice is then made again with "yes" and
  // leaves only "here".
  dialogs.answers = {false, true};
  Choose(0); // the sorted list: gone, here
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0],
            "Directory '" + f.P("gone") + "' doesn't exist. Do you want to remove it from the favourites?");
  EXPECT_TRUE(dialogs.questionDefaults[0]);
  tree->BuildFavouritesMenu();
  EXPECT_EQ(tree->menuPaths.Count(), 2);
  Choose(0);
  tree->BuildFavouritesMenu();
  ASSERT_EQ(tree->menuPaths.Count(), 1);
  EXPECT_EQ(Utf8Of(tree->menuPaths[0]), f.P("here"));
  // An existing favourite shows the whole computer opened down to it.
  MakeTree(f.Z("here"));
  // The tree now starts at the folder itself, so reaching the expected state needs a change of
  // root and not just a new selection.
  Choose(0);
  EXPECT_TRUE(tree->GetRoot()->GetFullPath().IsEmpty());
  EXPECT_EQ(Current(), f.P("here"));
}

TEST_F(ZFavouritesTest, ADamagedFileGivesAnEmptyList) {
  MakeTree(ZString());
  std::filesystem::create_directories(std::filesystem::path(File()).parent_path());
  std::ofstream(File()) << "<FavouritePaths><Path>unterminated";
  tree->BuildFavouritesMenu();
  EXPECT_EQ(tree->menuPaths.Count(), 0);
  // The two command rows remain although the file cannot be parsed, so a folder can still be
  // added.
  EXPECT_EQ(tree->menu->RowCount(), 2);
}

} // namespace
