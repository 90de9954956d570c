/*
 * Exercises ZFile's queries, folder creation, deletion, renaming, copying and tree walk on real
 * entries in a temporary folder. Results are mostly checked through std::filesystem or by reading
 * the bytes back, so a fault in ZFile cannot hide itself. Failures are compared by their full
 * message, which ties the tests to the system's own error texts. Links get special attention:
 * walks, deletions and tree copies must treat them as entries and leave their targets alone.
 */
#include "library/io/file/ZFile.h"

#include "library/core/string/ZDateTime.h"
#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/file/testing/ZFileTesting.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/time.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reduces a failing call to its message, so that path, wording and system error are compared in
// one step.
ZString MessageOf(const std::function<void()>& body) { return CatchZException(body).GetMessage(); }

class ZFileOperationsTest : public ::testing::Test {
protected:
  std::string P(const std::string& name) const { return folder_.Path() + "/" + name; }
  // Each test gets a fresh fixture and with it its own folder, so names can be reused between
  // tests.
  ZTempFolder folder_;
};

TEST_F(ZFileOperationsTest, Queries) {
  WriteFileBytes(P("f.txt"), "x");
  fs::create_directory(P("d"));
  // The target is never created. Exists looks at the link itself and says yes, while
  // DirectoryExists and IsFile follow it and find nothing.
  fs::create_symlink(P("gone"), P("dangling"));
  fs::create_directory_symlink(P("d"), P("dirlink"));
  struct Case {
    std::string path;
    bool exists, directory, file, available;
  } cases[] = {
      {"", true, true, false, true},
      {"Q:", false, true, false, false},
      {P("f.txt"), true, false, true, false},
      {P("d"), true, true, false, true},
      {P("missing"), false, false, false, false},
      {P("dangling"), true, false, false, false},
      {P("dirlink"), true, true, false, true},
  };
  // The empty path counts as an existing folder. "Q:" passes DirectoryExists by its form alone,
  // without a look at the disk, but IsDirectoryAvailable refuses it because no such volume can be
  // reached.
  for (const Case& c : cases) {
    const ZString path = ZStringOfUtf8(c.path);
    EXPECT_EQ(ZFile::Exists(path), c.exists) << c.path;
    EXPECT_EQ(ZFile::DirectoryExists(path), c.directory) << c.path;
    EXPECT_EQ(ZFile::IsFile(path), c.file) << c.path;
    EXPECT_EQ(ZFile::IsDirectoryAvailable(path), c.available) << c.path;
  }
}

TEST_F(ZFileOperationsTest, CreatePathMakesEveryMissingFolder) {
  ZFile::CreatePath(ZStringOfUtf8(P("a/b/c")));
  EXPECT_TRUE(fs::is_directory(P("a/b/c")));
  // Repeating the call is harmless, since CreatePath returns as soon as the folder exists.
  ZFile::CreatePath(ZStringOfUtf8(P("a/b/c")));
  // The loop creates "a/x" when it reaches the final "/", and the closing CreateDirectory then
  // finds it present.
  ZFile::CreatePath(ZStringOfUtf8(P("a/x/")));
  EXPECT_TRUE(fs::is_directory(P("a/x")));

  WriteFileBytes(P("file"), "");
  // The message names "file", not "file/sub": CreatePath works from the left and stops at the
  // first part it cannot make.
  EXPECT_EQ(MessageOf([&] { ZFile::CreatePath(ZStringOfUtf8(P("file/sub"))); }),
            ZStringOfUtf8("Could not create path \"" + P("file") + "\". File exists"));
  // CreateDirectory makes one level only, so a missing parent is an error here.
  EXPECT_EQ(MessageOf([&] { ZFile::CreateDirectory(ZStringOfUtf8(P("none/sub"))); }),
            ZStringOfUtf8("Could not create path \"" + P("none/sub") + "\". No such file or directory"));
}

TEST_F(ZFileOperationsTest, DeleteAndRemoveFailuresNameTheSystemError) {
  fs::create_directories(P("full/sub"));
  struct Case {
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {[&] { ZFile::DeleteFile(ZStringOfUtf8(P("missing"))); },
       "Could not delete file \"" + P("missing") + "\". No such file or directory"},
      {[&] { ZFile::DeleteFileOrDirectory(ZStringOfUtf8(P("missing"))); },
       "Could not delete file \"" + P("missing") + "\". No such file or directory"},
      {[&] { ZFile::RemoveDirectory(ZStringOfUtf8(P("full"))); },
       "Could not remove directory \"" + P("full") + "\". Directory not empty"},
      {[&] { ZFile::DeleteFile(ZStringOfUtf8(P("full"))); },
       "Could not delete file \"" + P("full") + "\". Is a directory"},
  };
  // The missing path handed to DeleteFileOrDirectory is not a folder, so the walk reports it as a
  // file and the error is DeleteFile's. RemoveDirectory does not empty a folder first.
  for (const Case& c : cases) EXPECT_EQ(MessageOf(c.call), ZStringOfUtf8(c.message));
}

// A tree with a read-only file, an empty folder and a link to a folder outside it.
TEST_F(ZFileOperationsTest, DeleteTreeLeavesLinkTargetsAlone) {
  fs::create_directories(P("outside"));
  WriteFileBytes(P("outside/keep.txt"), "keep");
  fs::create_directories(P("tree/empty"));
  fs::create_directories(P("tree/deep/er"));
  WriteFileBytes(P("tree/readonly.txt"), "r");
  // Removing a name needs write permission on its folder, not on the file, so mode 0444 must not
  // stop the deletion.
  chmod(P("tree/readonly.txt").c_str(), 0444);
  WriteFileBytes(P("tree/deep/er/x"), "x");
  fs::create_directory_symlink(P("outside"), P("tree/deep/link"));

  std::vector<std::pair<std::string, int>> seen;
  ZFile::ForEachEntry(ZFileWalk{ZStringOfUtf8(P("tree")),
                                [](const ZString& path, intptr_t user, uint8_t isFolder) {
                                  // The walk passes user through untouched, which lets a callback
                                  // without captures reach the vector through the integer.
                                  reinterpret_cast<decltype(seen)*>(user)->push_back({Utf8Of(path), isFolder});
                                },
                                reinterpret_cast<intptr_t>(&seen), false});
  // Gives the position at which a path was reported, or -1 if it never was, so that order can be
  // compared.
  auto at = [&](const std::string& path) {
    for (size_t i = 0; i < seen.size(); ++i) {
      if (seen[i].first == P(path)) return int(i);
    }
    return -1;
  };
  // Seven reports: the folders tree, empty, deep and er, the files readonly.txt and x, and the
  // link.
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen.back(), std::make_pair(P("tree"), 1));
  // Contents must come before their folder because RemoveDirectory fails on one that is not empty.
  // The order among siblings is left open.
  EXPECT_LT(at("tree/deep/er/x"), at("tree/deep/er"));
  EXPECT_LT(at("tree/deep/er"), at("tree/deep"));
  EXPECT_LT(at("tree/deep/link"), at("tree/deep"));
  EXPECT_EQ(seen[size_t(at("tree/deep/link"))].second, 0) << "a link is reported, not entered";
  EXPECT_EQ(at("outside/keep.txt"), -1);

  ZFile::DeleteFileOrDirectory(ZStringOfUtf8(P("tree")));
  EXPECT_FALSE(fs::exists(P("tree")));
  EXPECT_EQ(ReadFileBytes(P("outside/keep.txt")), "keep");

  // A link given as the path itself goes, its target stays, also when written with "/".
  fs::create_directory_symlink(P("outside"), P("top"));
  ZFile::DeleteFileOrDirectory(ZStringOfUtf8(P("top")));
  // is_symlink examines the link itself, so the result does not depend on the target.
  EXPECT_FALSE(fs::is_symlink(P("top")));
  fs::create_directory_symlink(P("outside"), P("top"));
  // With the slashes left on, the lookup would go through the link and the walk would enter
  // "outside". ForEachEntry strips them first.
  ZFile::DeleteFileOrDirectory(ZStringOfUtf8(P("top") + "//"));
  EXPECT_FALSE(fs::is_symlink(P("top")));
  EXPECT_EQ(ReadFileBytes(P("outside/keep.txt")), "keep");
}

TEST_F(ZFileOperationsTest, WalkCanSkipTopFolderAndReportsFilesOnce) {
  fs::create_directories(P("w/s"));
  WriteFileBytes(P("w/s/f"), "");
  std::vector<std::string> seen;
  auto record = [](const ZString& path, intptr_t user, uint8_t isFolder) {
    reinterpret_cast<std::vector<std::string>*>(user)->push_back(Utf8Of(path) + (isFolder ? "/" : ""));
  };
  ZFile::ForEachEntry(ZFileWalk{ZStringOfUtf8(P("w")), record, reinterpret_cast<intptr_t>(&seen), true});
  // skipTopFolder covers only the folder given. Nested calls pass false, so "w/s" is still
  // reported, after its file.
  EXPECT_EQ(seen, (std::vector<std::string>{P("w/s/f"), P("w/s") + "/"}));
  seen.clear();
  // A path that is not a folder is reported even with skipTopFolder set.
  ZFile::ForEachEntry(ZFileWalk{ZStringOfUtf8(P("w/s/f")), record, reinterpret_cast<intptr_t>(&seen), true});
  EXPECT_EQ(seen, (std::vector<std::string>{P("w/s/f")}));
  seen.clear();
  // An empty path returns before any callback, so it can never come to mean the whole drive list.
  ZFile::ForEachEntry(ZFileWalk{"", record, reinterpret_cast<intptr_t>(&seen), false});
  EXPECT_TRUE(seen.empty());
}

TEST_F(ZFileOperationsTest, Rename) {
  WriteFileBytes(P("a.txt"), "a");
  WriteFileBytes(P("b.txt"), "b");
  // RenameFile tells the platform not to replace, so an existing target is an error and keeps its
  // contents.
  EXPECT_EQ(MessageOf([&] { ZFile::RenameFile(ZStringOfUtf8(P("a.txt")), ZStringOfUtf8(P("b.txt"))); }),
            ZStringOfUtf8("Could not rename file \"" + P("a.txt") + "\" to \"" + P("b.txt") + "\". File exists"));
  EXPECT_EQ(ReadFileBytes(P("b.txt")), "b");

  ZFile::RenameFile(ZStringOfUtf8(P("a.txt")), ZStringOfUtf8(P("A.txt")));
  EXPECT_EQ(ReadFileBytes(P("A.txt")), "a");
  // Holds only where the file system tells "a.txt" from "A.txt".
  EXPECT_FALSE(fs::exists(P("a.txt")));
  // Names that differ only in accents are different files here.
  ZFile::RenameFile(ZStringOfUtf8(P("A.txt")), ZStringOfUtf8(P("\xc3\x81.txt")));
  EXPECT_EQ(ReadFileBytes(P("\xc3\x81.txt")), "a");
  // Identical texts: nothing happens, even for a missing file.
  ZFile::RenameFile(ZStringOfUtf8(P("nothing")), ZStringOfUtf8(P("nothing")));

  fs::create_directory(P("dir"));
  // RenameFile moves folders as well, despite its name.
  ZFile::RenameFile(ZStringOfUtf8(P("dir")), ZStringOfUtf8(P("moved")));
  EXPECT_TRUE(fs::is_directory(P("moved")));
}

TEST_F(ZFileOperationsTest, CopyFileKeepsEveryByte) {
  // The sizes sit around the 65536-byte piece. A file of exactly one piece needs a second read
  // that returns nothing, and 65537 leaves a single byte for the second round.
  for (size_t size : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(200001)}) {
    std::string bytes(size, '\0');
    // i * 31 alone repeats every 256 bytes, so all pieces would look alike. The i / 7 part moves
    // by 9362 or 9363 from one piece to the next, which makes a swapped or repeated piece visible.
    for (size_t i = 0; i < size; ++i) bytes[i] = char(i * 31 + i / 7);
    WriteFileBytes(P("src"), bytes);
    // Longer than the smallest sources, so leftovers of the old contents would show.
    WriteFileBytes(P("dst"), "old contents");
    ZFile::CopyFile(ZStringOfUtf8(P("src")), ZStringOfUtf8(P("dst")));
    EXPECT_EQ(ReadFileBytes(P("dst")), bytes) << size;
  }
  // Only "src" and "dst" may remain: the copy leaves no helper file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 2);
}

TEST_F(ZFileOperationsTest, CopyOntoItselfLosesNothing) {
  const std::string bytes(100000, 'q');
  fs::create_directory(P("d"));
  WriteFileBytes(P("d/f"), bytes);
  ZFile::CopyFile(ZStringOfUtf8(P("d/f")), ZStringOfUtf8(P("d/f")));
  // The texts differ but name one file, so the check has to compare the files themselves. It runs
  // before the target is opened for writing, which would otherwise destroy the source.
  ZFile::CopyFile(ZStringOfUtf8(P("d/f")), ZStringOfUtf8(P("d/../d/./f")));
  EXPECT_EQ(ReadFileBytes(P("d/f")), bytes);
  // Here the tree copy reaches "d/f" with itself as target, and CopyFile's own check protects it.
  ZFile::CopyFileOrDirectory(ZStringOfUtf8(P("d")), ZStringOfUtf8(P("d")));
  EXPECT_EQ(ReadFileBytes(P("d/f")), bytes);
}

TEST_F(ZFileOperationsTest, CopyFailuresAreTheStreamErrors) {
  WriteFileBytes(P("src"), "s");
  // Declared outside the try so that a call that does not throw leaves it empty and fails the
  // comparison below.
  ZString missing;
  try {
    ZFile::CopyFile(ZStringOfUtf8(P("missing")), ZStringOfUtf8(P("dst")));
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetCode(), 257);
    missing = e.GetMessage();
  }
  EXPECT_EQ(missing,
            ZStringOfUtf8("File \"" + P("missing") +
                          "\" could not be opened. Make sure that it exists.\nError: \"No such file or directory\"."));
  // CopyFile does not create the target's parent folders; only the tree copy makes folders.
  EXPECT_EQ(
      MessageOf([&] { ZFile::CopyFile(ZStringOfUtf8(P("src")), ZStringOfUtf8(P("no/dst"))); }),
      ZStringOfUtf8(
          "File \"" + P("no/dst") +
          "\" could not be created. Make sure there is no write-protected file already existing.\nError: \"No such "
          "file or directory\"."));
}

TEST_F(ZFileOperationsTest, CopyTreeCopiesLinksAsLinks) {
  fs::create_directories(P("src/sub/deeper"));
  WriteFileBytes(P("src/a.txt"), "a");
  WriteFileBytes(P("src/sub/deeper/b.txt"), "b");
  fs::create_directory(P("outside"));
  WriteFileBytes(P("outside/o.txt"), "o");
  fs::create_directory_symlink("../outside", P("src/link"));

  // Neither "copy" nor "copy/of" exists yet; CopyTree makes them through CreatePath.
  ZFile::CopyFileOrDirectory(ZStringOfUtf8(P("src")), ZStringOfUtf8(P("copy/of/src")));
  EXPECT_EQ(ReadFileBytes(P("copy/of/src/a.txt")), "a");
  EXPECT_EQ(ReadFileBytes(P("copy/of/src/sub/deeper/b.txt")), "b");
  ASSERT_TRUE(fs::is_symlink(P("copy/of/src/link")));
  // The link's text is copied unchanged. From its new place it leads to "copy/of/outside", which
  // does not exist, so the test reads the link instead of following it.
  EXPECT_EQ(fs::read_symlink(P("copy/of/src/link")), "../outside");

  // Copying a folder into itself copies what was there once.
  ZFile::CopyFileOrDirectory(ZStringOfUtf8(P("src")), ZStringOfUtf8(P("src/sub/inner")));
  EXPECT_EQ(ReadFileBytes(P("src/sub/inner/a.txt")), "a");
  EXPECT_EQ(ReadFileBytes(P("src/sub/inner/sub/deeper/b.txt")), "b");
  // "inner" already exists when "src/sub" is listed, because the target is created first. CopyTree
  // recognises it as the outer target and skips it; otherwise each level would copy the next.
  EXPECT_FALSE(fs::exists(P("src/sub/inner/sub/inner")));

  // An empty source returns before the target folder is created.
  ZFile::CopyFileOrDirectory("", ZStringOfUtf8(P("never")));
  EXPECT_FALSE(fs::exists(P("never")));
}

TEST_F(ZFileOperationsTest, FileSize) {
  WriteFileBytes(P("small"), "12345");
  fs::create_directory(P("dir"));
  std::ofstream(P("huge")).close();
  // 5 GiB + 3 is 5368709123, beyond 32 bits; cut to 32 bits it would read 1073741827. Resizing
  // sets the length without writing the data.
  fs::resize_file(P("huge"), (uint64_t(5) << 30) + 3);
  EXPECT_EQ(ZFile::GetFileSize(ZStringOfUtf8(P("small"))), 5);
  EXPECT_EQ(ZFile::GetFileSize(ZStringOfUtf8(P("huge"))), (int64_t(5) << 30) + 3);
  EXPECT_EQ(ZFile::GetFileSize(ZStringOfUtf8(P("missing"))), -1);
  // GetFileSize turns the stream's exception into -1, so a folder and a missing file look the same
  // to the caller.
  EXPECT_EQ(ZFile::GetFileSize(ZStringOfUtf8(P("dir"))), -1);
  // A plain blocking open of a pipe for reading waits until someone writes, which would hang the
  // test here.
  ASSERT_EQ(mkfifo(P("pipe").c_str(), 0600), 0);
  EXPECT_EQ(ZFile::GetFileSize(ZStringOfUtf8(P("pipe"))), -1) << "and no wait for a writer";
}

TEST_F(ZFileOperationsTest, FileTimesAreUtc) {
  WriteFileBytes(P("t"), "");
  // 2001-02-03 04:05:06 UTC written, 2002-01-01 00:00:00 UTC read.
  const timeval times[2] = {{1009843200, 0}, {981173106, 500000}};
  // utimes takes the access time first and the modification time second.
  ASSERT_EQ(utimes(P("t").c_str(), times), 0);
  ZDateTime creation, written, read;
  ZFile::GetFileTimes(ZStringOfUtf8(P("t")), &creation, &written, &read);
  EXPECT_EQ(written.ToString(), "2001-02-03 04:05:06");
  // The half second set above is dropped, since the conversion works in whole seconds: 981173106 +
  // 62135596800 = 63116769906 since year 1.
  EXPECT_EQ(written.time.microseconds, 0);
  EXPECT_EQ(read.ToString(), "2002-01-01 00:00:00");
  // utimes cannot set this time, so only a plausible year is checked.
  EXPECT_GT(creation.date.year, 2000);
  // Each output is optional, and a null pointer is skipped.
  ZFile::GetFileTimes(ZStringOfUtf8(P("t")), nullptr, nullptr, nullptr);
  EXPECT_EQ(MessageOf([&] { ZFile::GetFileTimes(ZStringOfUtf8(P("missing")), nullptr, &written, nullptr); }),
            ZStringOfUtf8("Cannot retrieve file time of  \"" + P("missing") + "\". No such file or directory"));
}

} // namespace
