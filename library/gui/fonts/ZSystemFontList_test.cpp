/*
 * Runs the installed-font scan on folders filled with chosen font files and checks the list, the
 * lookups and the cache file that result. A scan runs once per library start, so tests call
 * roots.Restart() before they expect another; the cache file survives the restart and shapes the
 * second scan. Counting objects put in place of the folder lister and of FreeType show which
 * folders were asked for and how many font files were opened. They count only while they exist, so
 * where a test creates them decides which scans they see.
 */
#include "library/gui/fonts/ZSystemFontList.h"

#include "library/core/string/ZStringArray.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/ZFontFolderLister.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/testing/ZFileTesting.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fstream>
#include <map>

namespace {

std::string Message(const std::function<void()>& body) { return Utf8Of(CatchZException(body).GetMessage()); }

// Lists through the file system and counts the folders asked for.
class CountingLister final : public ZFontFolderLister {
public:
  // Installed for exactly its own lifetime: the destructor puts back the lister found here, so
  // nested instances must end in reverse order.
  CountingLister() : previous_(ZFontFolderLister::Install(this)) {}
  ~CountingLister() override { ZFontFolderLister::Install(previous_); }
  void ListFontFiles(const ZString& folder, ZStringArray& out) override {
    ++listed[Utf8Of(folder)];
    // The qualified name reaches the base class's listing; a plain call would dispatch back to
    // this override and recurse without end.
    ZFontFolderLister::ListFontFiles(folder, out);
  }
  std::map<std::string, int> listed;

private:
  ZFontFolderLister* previous_;
};

// The returned element belongs to the root's tree, so the root must outlive its use.
ZXMLNode* LoadCache(ZXMLNode& root, const std::string& path) {
  root.LoadFromFile(ZStringOfUtf8(path));
  return root.GetFirstChild();
}

TEST(SystemFontList, ProductFontsHideTheSystemFolders) {
  ZFontTestRoots roots({"Roboto-Regular.ttf"});
  CountingLister lister;
  ZFont::ScanSystemFontsOnce();
  // One font file in the product folder is enough: the scan asks for the system's folders only
  // when that folder yields none.
  ASSERT_EQ(lister.listed.size(), 1u);
  EXPECT_EQ(lister.listed.begin()->first, roots.FontsFolder());
  ZSystemFontList& list = ZFont::GetInstalledFonts();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(Utf8Of(list[0].FaceName), "Roboto");
  // Once scanned, never again until the library restarts.
  ZFont::ScanSystemFontsOnce();
  EXPECT_EQ(lister.listed.size(), 1u);
}

TEST(SystemFontList, WithoutProductFontsTheSystemAndUserFoldersAreListed) {
  ZFontTestRoots roots({});
  CountingLister lister;
  ZFont::ScanSystemFontsOnce();
  ZStringArray folders;
  ZSystemFontList::GetSystemFontFolders(folders);
  ASSERT_EQ(folders.Count(), 4);
  EXPECT_EQ(Utf8Of(folders[0]), "/usr/share/fonts");
  EXPECT_EQ(Utf8Of(folders[1]), "/usr/local/share/fonts");
  // The product folder is still asked first; its empty answer is what leads on to the system's
  // folders. The user's two folders are not checked here, since they are listed only when they
  // exist.
  EXPECT_EQ(lister.listed.count(roots.FontsFolder()), 1u);
  EXPECT_EQ(lister.listed.count("/usr/share/fonts"), 1u);
  EXPECT_EQ(lister.listed.count("/usr/local/share/fonts"), 1u);
  // This machine's own Roboto is found there.
  ZFontRecord r;
  // With acceptOtherStyle false this throws unless the machine has a Roboto that is neither bold
  // nor italic.
  ZFont::FindSystemFont("Roboto", false, false, false, r);
  EXPECT_EQ(Utf8Of(ZFile::GetFileExtension(r.Path)), "ttf");
}

TEST(SystemFontList, SortsByNameThenItalicThenBold) {
  // Neither this order nor the order of the sorted paths (Bold, BoldItalic, Italic, Medium,
  // Regular) is the expected one, so only the sort by face can satisfy the test.
  ZFontTestRoots roots(
      {"Roboto-BoldItalic.ttf", "Roboto-Italic.ttf", "Roboto-Bold.ttf", "Roboto-Regular.ttf", "Roboto-Medium.ttf"});
  ZSystemFontList& list = ZFont::GetInstalledFonts();
  list.ScanOnce();
  ASSERT_EQ(list.Count(), 5);
  // The style word "Bold Italic" is none of regular, italic and bold: it names a face.
  const char* order[5][2] = {
      {"Roboto", "00"}, {"Roboto", "01"}, {"Roboto", "10"}, {"Roboto Bold Italic", "11"}, {"Roboto Medium", "00"}};
  // The second string holds italic, then bold: "01" is the bold face and "10" the italic one, so
  // bold comes before italic.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Utf8Of(list[i].FaceName), order[i][0]) << i;
    EXPECT_EQ(list[i].Italic, order[i][1][0] == '1') << i;
    EXPECT_EQ(list[i].Bold, order[i][1][1] == '1') << i;
  }
}

TEST(SystemFontList, LookupIgnoresCaseAndAccentsAndFallsBackToTheFirstFace) {
  ZFontTestRoots roots({"Roboto-Regular.ttf", "Roboto-Medium.ttf"});
  ZFontRecord r;
  // The name matches the Roboto run, which holds only the regular face. No face is bold and
  // italic, so acceptOtherStyle yields the first of the run; Roboto Medium has another name and is
  // not considered.
  ZFont::FindSystemFont(ZString(u"r\u00f4BOTO"), true, true, true, r);
  EXPECT_EQ(Utf8Of(r.FaceName), "Roboto");
  EXPECT_FALSE(r.Bold);
  EXPECT_FALSE(r.Italic);
  EXPECT_EQ(Utf8Of(ZFile::GetFileName(r.Path)), "Roboto-Regular.ttf");
  EXPECT_EQ(Message([&] { ZFont::FindSystemFont("Roboto", true, true, false, r); }),
            "Font Roboto was not found in the system with correct styles.");
  // A style word other than regular, italic or bold belongs to the name.
  ZFont::FindSystemFont("Roboto Medium", false, false, false, r);
  EXPECT_EQ(Utf8Of(ZFile::GetFileName(r.Path)), "Roboto-Medium.ttf");
  // Names are compared whole, and acceptOtherStyle relaxes the style but not the name.
  EXPECT_EQ(Message([&] { ZFont::FindSystemFont("Medium", false, false, true, r); }),
            "Font Medium was not found in the system.");
}

TEST(SystemFontList, CacheListsEveryRecordWithStylesOnlyWhenTrue) {
  ZFontTestRoots roots({"Roboto-Regular.ttf", "Roboto-BoldItalic.ttf"});
  ZFont::ScanSystemFontsOnce();
  ZXMLNode root;
  ZXMLNode* font = LoadCache(root, roots.CachePath());
  EXPECT_EQ(Utf8Of(root.GetName()), "ZSystemFontCacheAll");
  ASSERT_EQ(root.GetChildCount(), 2);
  // In the order the records were made: the sorted file list.
  EXPECT_EQ(Utf8Of(font->GetName()), "Font");
  ZString path;
  font->GetAttributeString(path, "Path", ZString());
  // "Roboto-BoldItalic.ttf" sorts before "Roboto-Regular.ttf", so its element comes first.
  EXPECT_EQ(Utf8Of(path), roots.FontsFolder() + "/Roboto-BoldItalic.ttf");
  ZXMLAttribute* a = font->GetAttributes().First();
  ASSERT_EQ(font->GetAttributeCount(), 4);
  EXPECT_EQ(Utf8Of(a->name.GetKey()), "Path");
  EXPECT_EQ(Utf8Of(a->next->name.GetKey()), "Face");
  EXPECT_EQ(Utf8Of(a->next->value.ToString()), "Roboto Bold Italic");
  EXPECT_EQ(Utf8Of(a->next->next->name.GetKey()), "I");
  EXPECT_EQ(Utf8Of(a->next->next->next->name.GetKey()), "B");
  EXPECT_EQ(a->next->next->value.GetInt32(), 1);
  ZXMLNode* regular = font->GetNext();
  // Only Path and Face remain, because this face is neither italic nor bold.
  EXPECT_EQ(regular->GetAttributeCount(), 2);
  EXPECT_FALSE(regular->HasAttribute("I"));
}

TEST(SystemFontList, CachedFilesAreNotOpenedAgainAndDeletedOnesVanish) {
  ZFontTestRoots roots({"Roboto-Regular.ttf", "Roboto-Bold.ttf"});
  ZFont::ScanSystemFontsOnce();
  roots.Restart();
  {
    // Created after the first scan, so it counts only the files opened by the second.
    ZCountingFreeType ft;
    ZFont::ScanSystemFontsOnce();
    // Each cache entry matched a listed file and took it off the list of files still to open.
    EXPECT_EQ(ft.fileFaces, 0);
    EXPECT_EQ(ZFont::GetInstalledFonts().Count(), 2);
  }
  std::filesystem::remove(roots.FontsFolder() + "/Roboto-Bold.ttf");
  roots.Restart();
  // This counter stays in place for the last two scans, so the 1 expected after the third start is
  // the newly added italic file alone.
  ZCountingFreeType ft;
  ZFont::ScanSystemFontsOnce();
  EXPECT_EQ(ft.fileFaces, 0);
  ZSystemFontList& list = ZFont::GetInstalledFonts();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_FALSE(list[0].Bold);
  // Nothing new was learnt, so the file keeps the entry until the next rewrite.
  ZXMLNode root;
  LoadCache(root, roots.CachePath());
  EXPECT_EQ(root.GetChildCount(), 2);
  roots.AddFont("Roboto-Italic.ttf");
  roots.Restart();
  ZFont::ScanSystemFontsOnce();
  EXPECT_EQ(ft.fileFaces, 1);
  ZXMLNode rewritten;
  LoadCache(rewritten, roots.CachePath());
  // Regular and Italic: the entry of the deleted bold file was dropped from the tree while the
  // cache was read, and opening the italic file caused the save.
  EXPECT_EQ(rewritten.GetChildCount(), 2);
}

TEST(SystemFontList, ARescanReplacesTheListAndAnotherOwnersEngineGetsFreshRoots) {
  {
    ZFontTestRoots first({"Roboto-Regular.ttf", "Roboto-Bold.ttf"});
    // Another owner keeps the engine running past these roots.
    ZFont::InitializeLibrary();
    ZFont::ScanSystemFontsOnce();
    EXPECT_EQ(ZFont::GetInstalledFonts().Count(), 2);
    std::filesystem::remove(first.FontsFolder() + "/Roboto-Bold.ttf");
    // Unlike ScanOnce, this ignores the scanned mark. The old records must be cleared first:
    // appending the one file left to the two known records would give 3.
    ZFont::ReScanSystemFonts();
    EXPECT_EQ(ZFont::GetInstalledFonts().Count(), 1);
  }
  ZFontTestRoots second({"Roboto-Regular.ttf"});
  ZFontRecord record;
  // Scans by itself if needed. A record kept from the first roots would carry a path outside the
  // second folder.
  ZFont::FindSystemFont(ZString("Roboto"), false, false, true, record);
  EXPECT_TRUE(std::filesystem::exists(Utf8Of(record.Path)));
  // A search limited to position 0 can match only at the start, so 0 means that the path begins
  // with the second folder.
  EXPECT_EQ(Utf8Of(record.Path).rfind(second.FontsFolder(), 0), 0u);
  // Pairs with the extra InitializeLibrary in the inner block.
  ZFont::FinalizeLibrary();
}

TEST(SystemFontList, TwoFilesOfOneFaceBothCountTheCachedFirst) {
  ZFontTestRoots roots({"Roboto-Regular.ttf"});
  ZFont::ScanSystemFontsOnce();
  // "A-Copy.ttf" sorts before "Roboto-Regular.ttf", so path order alone would put the copy first.
  // Cached records are added before new files are opened, and equal faces keep that order through
  // the sort, so the lookup meets the cached file first.
  roots.AddFont("Roboto-Regular.ttf", "A-Copy.ttf");
  roots.Restart();
  ZSystemFontList& list = ZFont::GetInstalledFonts();
  list.ScanOnce();
  ASSERT_EQ(list.Count(), 2);
  ZFontRecord r;
  ZFont::FindSystemFont("Roboto", false, false, false, r);
  EXPECT_EQ(Utf8Of(ZFile::GetFileName(r.Path)), "Roboto-Regular.ttf");
}

// The cache is outside input: it names only files just listed, and damage costs nothing.
class DamagedCache : public testing::TestWithParam<std::string> {};

TEST_P(DamagedCache, NeverOpensWhatWasNotListed) {
  ZFontTestRoots roots({"Roboto-Regular.ttf"});
  {
    std::ofstream out(roots.CachePath(), std::ios::binary);
    out << GetParam();
  }
  ZCountingFreeType ft;
  ZSystemFontList& list = ZFont::GetInstalledFonts();
  list.ScanOnce();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(Utf8Of(list[0].Path), roots.FontsFolder() + "/Roboto-Regular.ttf");
  EXPECT_EQ(Utf8Of(list[0].FaceName), "Roboto");
  // The listed file was opened to learn it, and the cache rewritten whole.
  EXPECT_EQ(ft.fileFaces, 1);
  ZXMLNode root;
  LoadCache(root, roots.CachePath());
  EXPECT_EQ(Utf8Of(root.GetName()), "ZSystemFontCacheAll");
  // The child is the new record's: entries for unlisted paths were deleted, and a root of another
  // name was cleared before the save.
  EXPECT_EQ(root.GetChildCount(), 1);
}

// The length 12 is given because the text starts with a zero byte, where a plain C string would
// end. The last two values are well-formed: one has the right root but unlisted paths, the other a
// foreign root.
INSTANTIATE_TEST_SUITE_P(SystemFontList, DamagedCache,
                         testing::Values(std::string("\x00ZBX garbage", 12), std::string("random bytes \x01\x02\x03"),
                                         "<ZSystemFontCacheAll><Font Path=\"/etc/passwd\" Face=\"Roboto\"/>"
                                         "<Font Path=\"/dev/zero\" Face=\"Roboto\" B=\"1\"/></ZSystemFontCacheAll>",
                                         "<Other><Font Path=\"x.ttf\" Face=\"Roboto\"/></Other>"));

TEST(SystemFontList, CacheEntryForAListedFileKeepsTheListedPath) {
  ZFontTestRoots roots({"Roboto-Regular.ttf"});
  const std::string listed = roots.FontsFolder() + "/Roboto-Regular.ttf";
  std::string upper = listed;
  // Swaps the last four characters, giving a path that equals the listed one only when case is
  // ignored.
  upper.replace(upper.size() - 4, 4, ".TTF");
  {
    // The same path but for case, and the path itself with a face name of its own.
    std::ofstream out(roots.CachePath());
    out << "<ZSystemFontCacheAll><Font Path=\"" << upper << "\" Face=\"Wrong\"/><Font Path=\"" << listed
        << "\" Face=\"Cached Name\"/></ZSystemFontCacheAll>";
  }
  ZCountingFreeType ft;
  ZSystemFontList& list = ZFont::GetInstalledFonts();
  list.ScanOnce();
  ASSERT_EQ(list.Count(), 1);
  // The upper-case entry passes the case-blind search but fails the exact comparison and is
  // dropped. The second entry matches, and its face name is used without opening the file to check
  // it.
  EXPECT_EQ(Utf8Of(list[0].FaceName), "Cached Name");
  EXPECT_EQ(Utf8Of(list[0].Path), listed);
  EXPECT_EQ(ft.fileFaces, 0);
}

TEST(SystemFontList, SpecialFilesAndNonFontsAreNotListed) {
  ZFontTestRoots roots({"Roboto-Regular.ttf"});
  // Opening a pipe that has no writer can block, so a scan that tried this one could hang.
  ASSERT_EQ(mkfifo((roots.FontsFolder() + "/pipe.ttf").c_str(), 0600), 0);
  std::ofstream(roots.FontsFolder() + "/notes.txt") << "not a font";
  std::ofstream(roots.FontsFolder() + "/broken.otf") << "not a font either";
  std::filesystem::create_directories(roots.FontsFolder() + "/sub");
  roots.AddFont("Roboto-Bold.ttf", "sub/Roboto-Bold.ttf");
  ZCountingFreeType ft;
  ZSystemFontList& list = ZFont::GetInstalledFonts();
  list.ScanOnce();
  // The broken file is tried and left out; the pipe is never opened.
  EXPECT_EQ(ft.fileFaces, 3);
  ASSERT_EQ(list.Count(), 2);
  // Both faces are named Roboto and upright, so the bold one sorts second.
  EXPECT_TRUE(list[1].Bold);
}

} // namespace
