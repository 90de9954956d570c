/*
 * Runs the listing code against real folders, files and links made in a temporary folder. Found
 * drives ZFileFind directly and sorts what it yields, while Names keeps the order GetFileList
 * produced, so ordering is checked only through the latter. The cases cover filters, relative
 * names, links, folders that fail during a walk, the drive list and hidden names. One test also
 * follows an entry into ZFileItem.
 */
#include "library/io/file/ZFile.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/file/ZFileFind.h"
#include "library/io/file/ZFileItem.h"
#include "library/io/file/ZFileTypeList.h"
#include "library/io/file/testing/ZFakeUserFolders.h"
#include "library/io/file/testing/ZFileTesting.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Keeps the array's order, so a comparison with the result also checks the sorting.
std::vector<std::string> Names(const ZStringArray& array) {
  std::vector<std::string> names;
  for (const ZString& s : array) names.push_back(Utf8Of(s));
  return names;
}

class ZFileListingTest : public ::testing::Test {
protected:
  // P("") ends in "/", so tests that list Z("") also pass a trailing slash.
  std::string P(const std::string& name) const { return folder_.Path() + "/" + name; }
  ZString Z(const std::string& name) const { return ZStringOfUtf8(P(name)); }
  void Touch(const std::string& name) const { WriteFileBytes(P(name), ""); }

  // Every entry of one ZFileFind, as "name" or "name/" for folders, in sorted order.
  std::vector<std::string> Found(const ZString& path, bool folders, bool files,
                                 const ZFileTypeList* filter = nullptr) const {
    ZFileFind find(path, folders, files, filter);
    ZFileFindEntry entry;
    std::vector<std::string> names;
    while (find.Next(entry)) names.push_back(Utf8Of(entry.name) + (entry.isFolder ? "/" : ""));
    // Sorted by bytes to make the expectation independent of the order in which the system lists
    // entries.
    std::sort(names.begin(), names.end());
    return names;
  }

  ZTempFolder folder_;
};

TEST_F(ZFileListingTest, DotEntriesOtherThanSelfAndParentAreListed) {
  fs::create_directory(P(".git"));
  Touch(".a");
  Touch("..b");
  Touch("x");
  // "..b" comes first because "." is a lower byte than "a". The folder's own "." and ".." must be
  // absent.
  EXPECT_EQ(Found(Z(""), true, true), (std::vector<std::string>{"..b", ".a", ".git/", "x"}));
}

TEST_F(ZFileListingTest, FolderAndFileSelectionWithFilter) {
  // The folder's name ends like an audio file, which shows that selection goes by kind before
  // name.
  fs::create_directories(P("loops.wav/deep"));
  Touch("a.wav");
  Touch("b.txt");
  Touch("loops.wav/deep/c.WAV");
  const ZFileTypeList& audio = ZFileTypeList::AudioFiles();
  EXPECT_EQ(Found(Z(""), false, true, &audio), (std::vector<std::string>{"a.wav"}));
  EXPECT_EQ(Found(Z(""), true, false, &audio), (std::vector<std::string>{"loops.wav/"}));
  EXPECT_EQ(Found(Z(""), true, true, &audio), (std::vector<std::string>{"a.wav", "loops.wav/"}));

  ZStringArray files;
  // Folders are not wanted here but must still be found to be walked, so GetFileListRecursed asks
  // for them whenever recurse is set and leaves them out of the result.
  ZFile::GetFileList(false, true, Z(""), Z(""), true, files, &audio);
  EXPECT_EQ(Names(files), (std::vector<std::string>{"a.wav", "loops.wav/deep/c.WAV"}));
  ZStringArray all;
  ZFile::GetFileList(true, true, Z(""), Z(""), true, all, &audio);
  // "loops.wav/deep" has no audio ending and is still listed: the filter restricts files, not
  // folders.
  EXPECT_EQ(Names(all), (std::vector<std::string>{"a.wav", "loops.wav", "loops.wav/deep", "loops.wav/deep/c.WAV"}));
}

TEST_F(ZFileListingTest, NaturalOrderForFoldersAndFilesTogether) {
  Touch("file10.txt");
  Touch("file2.txt");
  fs::create_directory(P("b"));
  Touch("B1.txt");
  ZStringArray out;
  ZFile::GetFileList(true, true, Z(""), Z(""), false, out);
  // The numbers compare as 2 < 10, and "b" precedes "B1.txt", which plain byte order would
  // reverse. Folders get no group of their own.
  EXPECT_EQ(Names(out), (std::vector<std::string>{"b", "B1.txt", "file2.txt", "file10.txt"}));
}

TEST_F(ZFileListingTest, NamesRelativeToTheBaseOrFull) {
  fs::create_directory(P("p"));
  fs::create_directory(P("p/sub"));
  Touch("p/a.txt");
  Touch("p/sub/b.txt");
  struct Case {
    std::string base, path;
    bool recurse;
    std::vector<std::string> names;
  } cases[] = {
      {P("p"), P("p"), true, {"a.txt", "sub", "sub/b.txt"}},
      {P(""), P("p/sub"), false, {"p/sub/b.txt"}},
      {"", P("p"), false, {P("p/a.txt"), P("p/sub")}},
      {P("p"), P("p/a.txt"), false, {"a.txt"}},
      {P("p/sub"), P("p/a.txt"), false, {"../a.txt"}},
      {P("p"), P("missing"), true, {}},
  };
  // An empty base gives full paths. A path naming a file yields that one name, with "../" when the
  // base is a sibling folder, and a missing path adds nothing and does not throw.
  for (const Case& c : cases) {
    ZStringArray out;
    ZFile::GetFileList(true, true, ZStringOfUtf8(c.base), ZStringOfUtf8(c.path), c.recurse, out);
    EXPECT_EQ(Names(out), c.names) << c.base << " " << c.path;
  }
}

TEST_F(ZFileListingTest, SingleFileIsAppendedWithoutSorting) {
  Touch("one.txt");
  ZStringArray out;
  out.Add("z");
  out.Add("a");
  ZFile::GetFileList(true, true, ZString(), Z("one.txt"), false, out);
  // Only the folder branch of GetFileList sorts, and it sorts the whole array. The single-file
  // branch appends, so "z" stays before "a".
  EXPECT_EQ(Names(out), (std::vector<std::string>{"z", "a", P("one.txt")}));

  ZFile::GetFileList(true, false, ZString(), Z("one.txt"), false, out);
  ZFile::GetFileList(true, true, ZString(), Z("one.txt"), false, out, &ZFileTypeList::AudioFiles());
  // Neither call added anything: the first excludes files, the second has a filter that "one.txt"
  // does not match.
  EXPECT_EQ(out.Count(), 3);
}

TEST_F(ZFileListingTest, LinksAreListedButNeverWalked) {
  fs::create_directories(P("tree/real"));
  Touch("tree/real/f.txt");
  // This link points back at its own parent, so following it would list the same tree again at
  // every level.
  fs::create_directory_symlink(P("tree"), P("tree/loop"));
  fs::create_symlink(P("tree/real/f.txt"), P("tree/link.txt"));
  fs::create_symlink(P("gone"), P("tree/dangling"));
  // The link to a folder counts as a folder, while the dangling one has no target to look at and
  // is listed as a plain entry.
  EXPECT_EQ(Found(Z("tree"), true, true), (std::vector<std::string>{"dangling", "link.txt", "loop/", "real/"}));

  ZStringArray out;
  ZFile::GetFileList(true, true, Z("tree"), Z("tree"), true, out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"dangling", "link.txt", "loop", "real", "real/f.txt"}));
}

// Removes one folder just as the listing is about to walk it, as if another program
// deleted it meanwhile, and skips another.
class VanishingFolder final : public ZFileFolderFilter {
public:
  VanishingFolder(std::string victim, std::string skipped) : victim_(std::move(victim)), skipped_(std::move(skipped)) {}
  // GetFileListRecursed calls this before it opens the folder but after the parent has yielded its
  // name. Removing the victim here therefore makes the ZFileFind constructor throw inside that
  // folder's own guard.
  bool Accept(const ZString& folder) const override {
    if (Utf8Of(folder) == skipped_) return false;
    if (Utf8Of(folder) == victim_) fs::remove_all(victim_);
    return true;
  }

private:
  std::string victim_, skipped_;
};

TEST_F(ZFileListingTest, FailingAndSkippedFoldersLoseOnlyTheirOwnEntries) {
  for (const char* name : {"r/a", "r/b", "r/c", "r/d"}) fs::create_directories(P(name));
  for (const char* name : {"r/a/1", "r/b/2", "r/c/3", "r/d/4", "r/top"}) Touch(name);
  VanishingFolder filter(P("r/b"), P("r/c"));
  ZStringArray out;
  ZFile::GetFileList(false, true, Z("r"), Z("r"), true, out, nullptr, &filter);
  // "b" is lost to the error and "c" to the refusal. Their siblings and "top" remain because each
  // recursive call has its own guard.
  EXPECT_EQ(Names(out), (std::vector<std::string>{"a/1", "d/4", "top"}));
}

TEST_F(ZFileListingTest, FolderThatIsNotAvailableThrows) {
  Touch("file");
  struct Case {
    std::string path, reason;
  } cases[] = {{P("missing"), "No such file or directory"}, {P("file"), "Not a directory"}};
  for (const Case& c : cases) {
    // The constructor itself throws, before any Next. GetFileList avoids this for a missing path
    // by testing DirectoryExists first.
    const ZException e = CatchZException([&] { ZFileFind find(ZStringOfUtf8(c.path), true, true); });
    EXPECT_EQ(e.GetMessage(),
              ZStringOfUtf8("Could not access path \"" + c.path + "\" to get file list. " + c.reason));
  }
}

TEST_F(ZFileListingTest, DriveListGivesRootThenUserFolders) {
  for (const char* name : {"home", "desk", "docs"}) fs::create_directory(P(name));
  // The fourth folder is never created, and the list below must leave it out.
  ZFakeUserFolders user(P("home"), P("desk"), P("docs"), P("no-downloads"));
  ZFileFind find(ZString(), true, true);
  ZFileFindEntry entry;
  struct Expected {
    std::string name;
    uint8_t special;
  } expected[] = {{"/", 0}, {P("home"), 1}, {P("desk"), 1}, {P("docs"), 1}};
  for (const Expected& e : expected) {
    ASSERT_TRUE(find.Next(entry));
    EXPECT_EQ(Utf8Of(entry.name), e.name);
    EXPECT_EQ(entry.isFolder, 1);
    EXPECT_EQ(entry.isSystemFolder, e.special);
    EXPECT_EQ(entry.isPriority, e.special);
    if (e.special) {
      // The shown name is the part after the last "/", for example "desk". The root is not a
      // system folder and is left out of this check.
      EXPECT_EQ(Utf8Of(ZFileItem(entry).displayName), e.name.substr(e.name.rfind('/') + 1));
    }
  }
  EXPECT_FALSE(find.Next(entry));
  // The drive list holds folders only, so asking for files alone gives nothing.
  EXPECT_TRUE(Found(ZString(), false, true).empty());
}

TEST_F(ZFileListingTest, ItemCopiesTheEntry) {
  ZFileFindEntry entry;
  entry.name = ZString("Some Folder");
  entry.isFolder = 1;
  ZFileItem item(entry);
  EXPECT_EQ(item.path, ZString("Some Folder"));
  EXPECT_EQ(item.displayName, ZString("Some Folder"));
  EXPECT_EQ(item.isFolder, 1);
  // With kind 0 the item's destructor leaves treeData alone.
  EXPECT_EQ(item.treeKind, 0);
  EXPECT_EQ(item.treeData, nullptr);
}

TEST(ZFileListing, HiddenEntries) {
  struct Case {
    const char* folder;
    const char* name;
    bool hidden;
  } cases[] = {
      {"/home/u", ".config", true}, {"/home/u", "", true},      {"/", ".hidden", true},
      {"/home/u", "Music", false},  {"/home/u", "a.b", false},  {"", ".dot", false},
  };
  // In the drive list, where the folder is empty, even ".dot" is visible. Elsewhere an empty name
  // counts as hidden, and a "." further in, as in "a.b", does not.
  for (const Case& c : cases) EXPECT_EQ(ZFile::IsHiddenEntry(c.folder, c.name), c.hidden) << c.folder << c.name;
}

} // namespace
