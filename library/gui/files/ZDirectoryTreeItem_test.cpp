/*
 * Checks the directory tree node against real folders built by a fixture: sort order, sibling
 * links, paths, per-folder settings, emptiness, links and odd names. A typical test creates
 * entries on disk, builds a root on the fixture's folder, calls EnsureChildren and then compares
 * child names or fields. The children have to be loaded before they are looked up, because the
 * lookup helper does not read the disk.
 */
#include "library/gui/files/ZDirectoryTreeItem.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/files/testing/ZFolderFixture.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZFileFind.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Names in array order, which is the sorted order once EnsureChildren has succeeded.
std::vector<std::string> Names(const ZDirectoryTreeItem& item) {
  std::vector<std::string> names;
  for (const ZDirectoryTreeItem* child : item.children) names.push_back(Utf8Of(child->name));
  return names;
}

// Null when the name is missing or the item's children are not loaded yet.
ZDirectoryTreeItem* Child(ZDirectoryTreeItem& item, const char* name) {
  const int32_t i = item.FindChild(ZString(name));
  return i >= 0 ? item.children[i] : nullptr;
}

TEST(ZDirectoryTreeItemTest, ChildrenSortNaturallyFilesFirstAndHideDotFolders) {
  ZFolderFixture f;
  for (const char* name : {"Take 10", "take 9", "Take 2", "a", ".git"}) f.Folder(name);
  f.File("b.wav");
  f.File(".hidden.wav");
  ZDirectoryTreeItem folders(f.Z(), false, false, 0);
  folders.EnsureChildren();
  // Digits compare as numbers, so 2, 9, 10 rather than 10, 2, 9, and the lower-case "take 9" still
  // falls between its neighbours.
  EXPECT_EQ(Names(folders), (std::vector<std::string>{"a", "Take 2", "take 9", "Take 10"}));
  ZDirectoryTreeItem withFiles(f.Z(), true, false, 0);
  withFiles.EnsureChildren();
  // Both files precede the folders. ".hidden.wav" is listed although ".git" is not, since the
  // hidden test applies to folders.
  EXPECT_EQ(Names(withFiles), (std::vector<std::string>{".hidden.wav", "b.wav", "a", "Take 2", "take 9", "Take 10"}));
  // Sibling links follow the sorted order.
  ZDirectoryTreeItem* first = withFiles.children[0];
  EXPECT_EQ(first->previous, nullptr);
  EXPECT_EQ(first->next, withFiles.children[1]);
  EXPECT_EQ(withFiles.children[5]->next, nullptr);
  EXPECT_EQ(first->depth, 1);
}

TEST(ZDirectoryTreeItemTest, EntriesWithEqualKeysKeepTheOrderTheyWereListedIn) {
  // Case and leading zeros do not count: each group is one key.
  ZFolderFixture f;
  for (const char* name : {"zeta", "mix", "Take 2", "MIX", "take 02", "Mix", "alpha", "TAKE 002"}) f.Folder(name);
  std::vector<std::string> listed;
  ZFileFind find(f.Z(), true, false);
  // The order on disk is not known beforehand, so the expectation is built from a listing of the
  // same unchanged folder.
  for (ZFileFindEntry entry; find.Next(entry); entry = ZFileFindEntry()) listed.push_back(Utf8Of(entry.name));
  auto group = [&](const std::string& key) {
    std::vector<std::string> names;
    for (const std::string& n : listed)
      if (CompareFileNamesNatural(ZStringOfUtf8(n), ZStringOfUtf8(key)) == 0) names.push_back(n);
    return names;
  };
  // Expected are "alpha", the three spellings of "mix", the three of "take 2", then "zeta"; inside
  // a group the listing order decides. An unstable sort could fail here.
  std::vector<std::string> expected{"alpha"};
  for (const char* key : {"mix", "take 2"})
    for (const std::string& n : group(key)) expected.push_back(n);
  expected.push_back("zeta");
  ZDirectoryTreeItem item(f.Z(), false, false, 0);
  item.EnsureChildren();
  EXPECT_EQ(Names(item), expected);
}

TEST(ZDirectoryTreeItemTest, PathsJoinTheAncestorsBelowTheRoot) {
  ZFolderFixture f;
  f.Folder("a/b");
  ZDirectoryTreeItem root(f.Z(), false, false, 0);
  root.EnsureChildren();
  ZDirectoryTreeItem* a = Child(root, "a");
  ASSERT_NE(a, nullptr);
  a->EnsureChildren();
  ZDirectoryTreeItem* b = Child(*a, "b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Utf8Of(b->GetFullPath()), f.P("a/b"));
  EXPECT_EQ(Utf8Of(b->GetRelativePath()), "a/b");
  EXPECT_TRUE(root.GetRelativePath().IsEmpty());
  // Lookup ignores case, so "A" finds the folder "a" at index 0.
  EXPECT_EQ(root.FindChild(ZString("A")), 0);
  EXPECT_EQ(root.FindChild(ZString("missing")), -1);
}

// ".dirsettings" texts and the font and priority they give (priority of the entry 0).
TEST(ZDirectoryTreeItemTest, DirectorySettingsChooseFontAndPriority) {
  struct Case {
    const char* text;
    int32_t font;
    int8_t priority;
  };
  // An unknown or empty font name gives 0, while a missing attribute or text that does not parse
  // leaves -1, no override. The element's own name makes no difference.
  const Case cases[] = {
      {"<s font=\"bold\"/>", 1, 0},    {"<s font=\"Bold\"/>", 1, 0},      {"<s font=\"large4\"/>", 7, 0},
      {"<s font=\"heavy\"/>", 0, 0},   {"<s font=\"\"/>", 0, 0},           {"<s other=\"1\"/>", -1, 0},
      {"<x priority=\"1\"/>", -1, 1}, {"<x priority=\"0\" font=\"italic\"/>", 2, 0},
      {"<s font=", -1, 0},             {"not xml at all", -1, 0},
  };
  for (const Case& c : cases) {
    ZFolderFixture f;
    f.File("z/.dirsettings", c.text);
    ZReportRecorder reports;
    ZDirectoryTreeItem root(f.Z(), false, true, 0);
    root.EnsureChildren();
    ASSERT_EQ(root.children.Count(), 1);
    EXPECT_EQ(root.children[0]->font, c.font) << c.text;
    EXPECT_EQ(root.children[0]->priority, c.priority) << c.text;
    // Broken settings must stay silent: no case may produce a report.
    EXPECT_EQ(reports.Count(), 0u) << c.text;
  }
}

TEST(ZDirectoryTreeItemTest, BinaryDirectorySettingsAreRead) {
  ZFolderFixture f;
  f.Folder("z");
  ZXMLNode settings(ZString("settings"));
  settings.SetAttribute("font", ZVariant::FromString(ZString("small")));
  // Saved through the node class instead of written as text, to cover the other stored form.
  settings.SaveToFile(f.Z("z/.dirsettings"), true);
  ZDirectoryTreeItem root(f.Z(), false, true, 0);
  root.EnsureChildren();
  ASSERT_EQ(root.children.Count(), 1);
  EXPECT_EQ(root.children[0]->font, 3);
}

TEST(ZDirectoryTreeItemTest, PriorityPutsAFolderAfterItsSiblings) {
  ZFolderFixture f;
  f.Folder("b");
  f.Folder("c");
  f.File("a/.dirsettings", "<s priority=\"1\"/>");
  ZDirectoryTreeItem root(f.Z(), false, true, 0);
  root.EnsureChildren();
  // By name alone the order would be a, b, c. Priority 1 moves "a" behind the two folders at 0.
  EXPECT_EQ(Names(root), (std::vector<std::string>{"b", "c", "a"}));
}

// Settings files that are no regular file of at most 64 KiB are never read.
TEST(ZDirectoryTreeItemTest, OversizedLinkedOrSpecialSettingsFilesCountAsAbsent) {
  ZFolderFixture f;
  // The padding alone is 80 KiB, above the 64 KiB limit, and the text is otherwise valid: reading
  // it would give font 1.
  f.File("big/.dirsettings", "<s font=\"bold\" pad=\"" + std::string(80 * 1024, 'x') + "\"/>");
  f.Folder("fifo");
  // Opening a FIFO for reading normally blocks until a writer appears, so code that tried to read
  // this one could hang the test.
  ASSERT_EQ(::mkfifo(f.P("fifo/.dirsettings").c_str(), 0644), 0);
  f.File("real.xml", "<s font=\"bold\"/>");
  f.Folder("linked");
  // The target holds valid settings, so following the link would show up as font 1.
  f.Link("linked/.dirsettings", f.P("real.xml"));
  ZReportRecorder reports;
  ZDirectoryTreeItem root(f.Z(), false, true, 0);
  root.EnsureChildren();
  // "real.xml" is not among the three, because this root does not show files.
  ASSERT_EQ(root.children.Count(), 3);
  for (const ZDirectoryTreeItem* child : root.children) EXPECT_EQ(child->font, -1) << Utf8Of(child->name);
  EXPECT_EQ(reports.Count(), 0u);
}

TEST(ZDirectoryTreeItemTest, IsEmptyListsAtMostOnceAndStopsAtTheFirstVisibleFolder) {
  ZFolderFixture f;
  f.Folder("onlyDot/.cache");
  f.Folder("full/x");
  f.File("file.txt");
  ZDirectoryTreeItem root(f.Z(), true, false, 0);
  root.EnsureChildren();
  ZDirectoryTreeItem* onlyDot = Child(root, "onlyDot");
  ZDirectoryTreeItem* full = Child(root, "full");
  ZDirectoryTreeItem* file = Child(root, "file.txt");
  ASSERT_TRUE(onlyDot && full && file);
  // Taken after the root was loaded, so that its own folder and file listings do not enter the
  // differences below.
  const int64_t before = ZDirectoryTreeItem::ListingCount();
  EXPECT_TRUE(onlyDot->IsEmpty());
  EXPECT_TRUE(onlyDot->IsEmpty());
  EXPECT_EQ(ZDirectoryTreeItem::ListingCount() - before, 1);
  EXPECT_FALSE(full->IsEmpty());
  EXPECT_FALSE(file->IsEmpty());
  // One listing for "onlyDot" despite two calls, one for "full", and none for the file.
  EXPECT_EQ(ZDirectoryTreeItem::ListingCount() - before, 2);
}

TEST(ZDirectoryTreeItemTest, AnUnreadableFolderIsNotEmptyAndOpensWithNoChildren) {
  ZFolderFixture f;
  f.Folder("locked/inner");
  const ZFolderFixture::Permissions unreadable(f, "locked", 0);
  const ZString root = f.Z();
  // Runs under another user because root may read a folder whatever its permission bits say. The
  // returned number tells which check failed: 1 for the child count, 2 for emptiness, 3 for
  // children appearing after opening; 0 is success.
  const int result = ZFolderFixture::RunAsNobody([&] {
    ZDirectoryTreeItem item(root, false, false, 0);
    item.EnsureChildren();
    if (item.children.Count() != 1) return 1;
    ZDirectoryTreeItem* locked = item.children[0];
    if (locked->IsEmpty()) return 2;
    locked->EnsureChildren();
    return locked->children.Count() == 0 ? 0 : 3;
  });
  EXPECT_EQ(result, 0);
}

TEST(ZDirectoryTreeItemTest, LinksOpenOneLevelAtATime) {
  ZFolderFixture outside;
  outside.File("o/kept.wav");
  ZFolderFixture f;
  f.Folder("real/inner");
  f.Link("toReal", "real");
  f.Link("toOutside", outside.P("o"));
  // The target "." is the folder holding the link, so the loop contains itself.
  f.Link("loop", ".");
  f.Link("dangling", "nowhere");
  ZDirectoryTreeItem root(f.Z(), false, false, 0);
  root.EnsureChildren();
  // The dangling link is no folder: only a tree that shows files lists it.
  EXPECT_EQ(Names(root), (std::vector<std::string>{"loop", "real", "toOutside", "toReal"}));
  ZDirectoryTreeItem* toReal = Child(root, "toReal");
  toReal->EnsureChildren();
  EXPECT_EQ(Names(*toReal), (std::vector<std::string>{"inner"}));
  // Each expansion of the loop reads one level: the loop is inside itself again.
  ZDirectoryTreeItem* at = &root;
  for (int level = 0; level < 5; ++level) {
    at = Child(*at, "loop");
    ASSERT_NE(at, nullptr);
    EXPECT_FALSE(at->IsEmpty());
    at->EnsureChildren();
  }
  // Five steps through "loop" give depth 5, each level being a separate item with its own
  // children.
  EXPECT_EQ(at->depth, 5);
  ZDirectoryTreeItem withFiles(f.Z(), true, false, 0);
  withFiles.EnsureChildren();
  ZDirectoryTreeItem* dangling = Child(withFiles, "dangling");
  ASSERT_NE(dangling, nullptr);
  EXPECT_FALSE(dangling->isDirectory);
}

TEST(ZDirectoryTreeItemTest, NamesThatAreNoUtf8AreShownDisabled) {
  ZFolderFixture f;
  // The byte 0xFF never occurs in valid UTF-8, so the converted name must contain a replacement
  // character.
  f.Folder("bad\xff name");
  f.Folder("good");
  ZDirectoryTreeItem root(f.Z(), false, false, 0);
  root.EnsureChildren();
  ASSERT_EQ(root.children.Count(), 2);
  int disabled = 0;
  for (const ZDirectoryTreeItem* child : root.children)
    if (!(child->flags & ZDirectoryTreeItem::kEnabled)) {
      ++disabled;
      // These three bytes are U+FFFD in UTF-8.
      EXPECT_NE(Utf8Of(child->displayName).find("\xEF\xBF\xBD"), std::string::npos);
    }
  EXPECT_EQ(disabled, 1);
}

TEST(ZDirectoryTreeItemTest, TheWholeComputerListsTheDriveThenThePlaceFolders) {
  ZFolderFixture f;
  f.Folder("home/Documents");
  f.Folder("home/Downloads");
  // Both variables point into the fixture, so the result does not depend on the account running
  // the test.
  ZScopedEnvironment home("HOME", f.P("home").c_str());
  ZScopedEnvironment config("XDG_CONFIG_HOME", f.P("config").c_str());
  ZDirectoryTreeItem root(ZString(), false, true, 0);
  root.EnsureChildren();
  // The drive, home, Documents and Downloads. No desktop folder was created, so none is listed.
  ASSERT_EQ(root.children.Count(), 4);
  EXPECT_EQ(Utf8Of(root.children[0]->name), "/");
  EXPECT_EQ(Utf8Of(root.children[1]->name), f.P("home"));
  EXPECT_EQ(Utf8Of(root.children[1]->displayName), "home");
  EXPECT_EQ(Utf8Of(root.children[2]->displayName), "Documents");
  EXPECT_EQ(Utf8Of(root.children[3]->displayName), "Downloads");
  EXPECT_TRUE(root.children[3]->isSystemFolder);
  // Settings are on but the folder has no settings file, so the priority from the listing survives
  // and keeps Downloads last.
  EXPECT_EQ(root.children[3]->priority, 1);
  // The item's name is already a full path, and joining it to the empty root path must leave it as
  // it is.
  EXPECT_EQ(Utf8Of(root.children[2]->GetFullPath()), f.P("home/Documents"));
}

TEST(ZDirectoryTreeItemTest, ContentShowsTheDisplayNameWithTheFontOverride) {
  ZFolderFixture f;
  f.File("z/.dirsettings", "<s font=\"bold\"/>");
  ZDirectoryTreeItem root(f.Z(), false, true, 0);
  root.EnsureChildren();
  ZContentRef caption(ZString("Root"), 24);
  // The root returns the caption it is given, not its path.
  EXPECT_EQ(Utf8Of(root.GetContent(caption).GetText()), "Root");
  ZContentRef row = root.children[0]->GetContent(caption);
  EXPECT_EQ(Utf8Of(row.GetText()), "z");
  EXPECT_EQ(row->FontIndex, 1);
}

} // namespace
