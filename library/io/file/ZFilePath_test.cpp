#include "library/io/file/ZFile.h"
#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct PathCase {
  const char* a;
  const char* b;
  const char* expected;
};

TEST(ZFilePath, CombinePath) {
  const PathCase cases[] = {
      {"C:/a/b", "../../x", "C:/x"},
      {"C:/a/b", "..", "C:/a/"},
      {"C:/", "../x", "x"},
      {"../", "../x", "../../x"},
      {"", "..", ".."},
      {"/", "/x", "/x"},
      {"/", "x", "/x"},
      {"C:/a", "/", "C:/a"},
      {"C:\\data\\", "x", "C:\\data\\/x"},
      {"C:/a", "\\x", "C:/a/\\x"},
      {"/home/u/a", "../x", "/home/u/x"},
      {"/home/u", "./x//y", "/home/u/./x//y"},
      {"/a", "../../x", "/../x"},
  };
  for (const PathCase& c : cases) EXPECT_EQ(ZFile::CombinePath(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(ZFilePath, AbsolutePath) {
  const PathCase cases[] = {
      {"", nullptr, ""},
      {"\\\\server\\share\\dir\\", nullptr, "//server/share/dir"},
      {"C:\\", nullptr, "C:"},
      {"D:relative", nullptr, "D:relative"},
      {"C:/data//", nullptr, "C:/data/"},
      {"/", nullptr, "/"},
      {"/home/u/", nullptr, "/home/u"},
      {"//server/share", nullptr, "//server/share"},
  };
  for (const PathCase& c : cases) EXPECT_EQ(ZFile::GetAbsolutePath(c.a), c.expected) << c.a;
  ZString cwd = ZFile::GetCurrentDirectory();
  ASSERT_FALSE(cwd.IsEmpty());
  EXPECT_EQ(cwd.At(0), u'/');
  ZString expected(cwd);
  if (expected != ZString("/")) expected.Append("/");
  expected.Append("rel/x");
  EXPECT_EQ(ZFile::GetAbsolutePath("rel\\x\\"), expected);
}

TEST(ZFilePath, CurrentDirectoryOfRootIsRoot) {
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
  ASSERT_EQ(chdir("/"), 0);
  ZString root = ZFile::GetCurrentDirectory();
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(root, "/");
}

TEST(ZFilePath, NameParts) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
    const char* stem;
  } cases[] = {
      {"archive.tar.gz", "", "archive.tar.gz", "gz", "archive.tar"},
      {"C:/dir.d/file", "C:/dir.d", "file", "", "file"},
      {"/x/.directoryicon", "/x", ".directoryicon", "directoryicon", ""},
      {"C:\\data/x.txt", "C:", "data/x.txt", "txt", "data/x"},
      {"/file.wav", "/", "file.wav", "wav", "file"},
      {"noext", "", "noext", "", "noext"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZFile::ExtractFilePath(c.path), c.folder) << c.path;
    EXPECT_EQ(ZFile::GetFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ZFile::GetFileExtension(c.path), c.extension) << c.path;
    EXPECT_EQ(ZFile::GetFileNameWithoutExtension(c.path), c.stem) << c.path;
  }
  EXPECT_EQ(ZFile::CombineWithFolderOf("/a/b/preset.xml", "other.xml"), "/a/b/other.xml");
  EXPECT_EQ(ZFile::CombineWithFolderOf("/preset.xml", "other.xml"), "/other.xml");
}

TEST(ZFilePath, ChangeExtension) {
  const PathCase cases[] = {
      {"C:/a/Mod.dll", "zrf", "C:/a/Mod.zrf"},
      {"C:/a.b/Mod", "zrf", "C:/a.b/Mod.zrf"},
      {"C:/a/Mod.", "zrf", "C:/a/Mod.zrf"},
      {"/usr/lib/Sorvelin.so", "zrf", "/usr/lib/Sorvelin.zrf"},
      // A backslash ends the folder part even when a "/" follows it.
      {"C:\\a.b/Mod", "zrf", "C:\\a.zrf"},
      {"archive.tar.gz", "", "archive.tar."},
      {"noext", "txt", "noext.txt"},
  };
  for (const PathCase& c : cases) EXPECT_EQ(ZFile::ChangeExtension(c.a, c.b), c.expected) << c.a;
  EXPECT_EQ(ZFile::ChangeExtension("/a/Mod.so", ZString(u"zrf")), "/a/Mod.zrf");
}

TEST(ZFilePath, RelativePath) {
  const PathCase cases[] = {
      {"C:/a/b/c", "C:/a/x/y", "../../b/c"},
      {"C:/a/b", "C:/a", "b"},
      {"C:/A/b", "c:/a", "b"},
      {"D:/x", "C:/a", "D:/x"},
      {"C:/a", "c:/A", ""},
      {"C:/a", "", "C:/a"},
      {"/home/u/a/b", "/home/u/x", "../a/b"},
      {"/a/b", "/c", "../a/b"},
  };
  for (const PathCase& c : cases) EXPECT_EQ(ZFile::GetRelativePath(c.a, c.b), c.expected) << c.a << " from " << c.b;
}

} // namespace
