/*
 * Checks the folder table against environments, user folders and directories that each test
 * supplies for itself. The scoped objects come before the first request, because the values are
 * read when the table is filled. Later tests change the environment without those objects to show
 * that the table is kept, and let several threads race for the fill.
 */
#include "library/io/module/ZSystemFolderPath.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/file/testing/ZFakeUserFolders.h"
#include "library/io/file/ZUserFolderPath.h"
#include "library/io/file/testing/ZFileTesting.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

ZString Text(const std::string& utf8) { return ZString(utf8.c_str()); }

TEST(ZSystemFolderPath, DataRootsEndInTheVendorFolder) {
  ZTempFolder data;
  ZScopedEnvironment noUser("SORVELIN_USER_DATA", nullptr);
  ZScopedEnvironment noGlobal("SORVELIN_GLOBAL_DATA", nullptr);
  // With neither replacement variable set, the user root comes from XDG_DATA_HOME and the global
  // one from a fixed system folder, each with the vendor folder appended.
  ZScopedEnvironment xdg("XDG_DATA_HOME", data.Path().c_str());
  const std::string user = data.Path() + "/VeltraneDigital";
  // Only the own temporary folder is created; the global root is only named.
  EXPECT_EQ(GetSystemFolderPath(kSystemFolderGlobalData), "/usr/local/share/VeltraneDigital");
  EXPECT_EQ(GetSystemFolderPath(kSystemFolderGlobalLibrary), "/usr/local/share/VeltraneDigital/LIB");
  EXPECT_EQ(GetSystemFolderPath(kSystemFolderUserData), Text(user));
  // Has to come before the request for the own temporary folder, which creates the user root as
  // its parent.
  EXPECT_FALSE(std::filesystem::exists(user));
  EXPECT_EQ(GetSystemFolderPath(kSystemFolderOwnTemp), Text(user + "/!temp"));
  EXPECT_TRUE(std::filesystem::is_directory(user + "/!temp"));
  // The table stays filled while the folder is deleted, so its return shows that creation does not
  // depend on a fill.
  std::filesystem::remove_all(user);
  GetSystemFolderPath(kSystemFolderOwnTemp);
  EXPECT_TRUE(std::filesystem::is_directory(user + "/!temp")) << "created on every request";
}

TEST(ZSystemFolderPath, ReplacedRootsAndUserFolders) {
  ZTempFolder data;
  // The trailing slash must not reach the result: "/u/" is expected as "/u", and TMPDIR below
  // likewise.
  ZScopedEnvironment user("SORVELIN_USER_DATA", (data.Path() + "/u/").c_str());
  ZScopedEnvironment global("SORVELIN_GLOBAL_DATA", (data.Path() + "/g").c_str());
  ZScopedEnvironment tmp("TMPDIR", "/var/tmp/");
  ZFakeUserFolders folders("/home/ann", "/home/ann/Desk", "/home/ann/Docs", "/home/ann/Down");
  // Replaced roots are used without a vendor folder, and "LIB" and "!temp" follow them. The fake
  // has no music folder, so that entry is empty, while the shared documents repeat the documents
  // folder.
  const struct {
    int32_t index;
    std::string expected;
  } cases[] = {
      {kSystemFolderGlobalData, data.Path() + "/g"},
      {kSystemFolderUserData, data.Path() + "/u"},
      {kSystemFolderGlobalLibrary, data.Path() + "/g/LIB"},
      {kSystemFolderHome, "/home/ann"},
      {kSystemFolderSharedDocuments, "/home/ann/Docs"},
      {kSystemFolderDocuments, "/home/ann/Docs"},
      {kSystemFolderDesktop, "/home/ann/Desk"},
      {kSystemFolderDownloads, "/home/ann/Down"},
      {kSystemFolderMusic, ""},
      {kSystemFolderTemp, "/var/tmp"},
      {kSystemFolderSystem, ""},
      {kSystemFolderOwnTemp, data.Path() + "/u/!temp"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetSystemFolderPath(c.index), Text(c.expected)) << c.index;
}

TEST(ZSystemFolderPath, IndexesOutsideTheTableThrow) {
  // The nearest invalid index on either side of 0 to 21, and the lowest value the type can hold.
  for (int32_t index : {-1, 22, INT32_MIN}) {
    const ZException e = CatchZException([&] { GetSystemFolderPath(index); });
    EXPECT_EQ(e.GetMessage(), "Index out of range.") << index;
    EXPECT_EQ(e.GetCode(), ZException::kInvalidArgument) << index;
  }
}

TEST(ZSystemFolderPath, AnOwnTemporaryFolderThatCannotBeMadeThrows) {
  ZTempFolder data;
  // A regular file stands where a parent folder is needed, so creating "file/u/!temp" fails
  // whatever rights the test runs with.
  WriteFileBytes(data.Path() + "/file", "x");
  ZScopedEnvironment user("SORVELIN_USER_DATA", (data.Path() + "/file/u").c_str());
  EXPECT_THROW(GetSystemFolderPath(kSystemFolderOwnTemp), ZException);
}

TEST(ZSystemFolderPath, TheTableIsReadOnceAndAgainOnlyAfterAReset) {
  ZTempFolder data;
  const std::string first = data.Path() + "/first", second = data.Path() + "/second";
  ZScopedEnvironment user("SORVELIN_USER_DATA", first.c_str());
  ZScopedEnvironment home("HOME", data.Path().c_str());
  ZScopedEnvironment config("XDG_CONFIG_HOME", data.Path().c_str());
  // Both HOME and the configuration folder point at the temporary folder, so this file is the one
  // read and "$HOME/Docs1" resolves inside it.
  WriteFileBytes(data.Path() + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs1\"\n");
  EXPECT_EQ(GetSystemFolderPath(kSystemFolderUserData), Text(first));
  EXPECT_EQ(GetSystemFolderPath(kSystemFolderDocuments), Text(data.Path() + "/Docs1"));

  // Changes behind the framework's back are not looked at again: the environment and the
  // user-dirs file were read when the table was filled.
  setenv("SORVELIN_USER_DATA", second.c_str(), 1);
  WriteFileBytes(data.Path() + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs2\"\n");
  EXPECT_EQ(GetSystemFolderPath(kSystemFolderUserData), Text(first));
  // Creation is repeated on each request, but the path comes from the table, so the folder appears
  // under the first root although the variable already names the second.
  EXPECT_EQ(GetSystemFolderPath(kSystemFolderOwnTemp), Text(first + "/!temp"));
  // The other way to ask for a user folder has to agree with the table, so it keeps the old value
  // too.
  EXPECT_EQ(GetUserFolderPath(ZUserFolder::kDocuments), Text(data.Path() + "/Docs1"));

  ResetSystemFolderTable();
  EXPECT_EQ(GetSystemFolderPath(kSystemFolderUserData), Text(second));
  // The shared documents are copied from the documents entry during the fill, so this also shows
  // that the user-dirs file was read again.
  EXPECT_EQ(GetSystemFolderPath(kSystemFolderSharedDocuments), Text(data.Path() + "/Docs2"));
}

TEST(ZSystemFolderPathThreads, ThreadsAskingAtOnceSeeOneCompleteTable) {
  ZTempFolder data;
  ZScopedEnvironment user("SORVELIN_USER_DATA", (data.Path() + "/u").c_str());
  ZScopedEnvironment global("SORVELIN_GLOBAL_DATA", (data.Path() + "/g").c_str());
  std::vector<ZString> expected;
  // Collected by one thread before the race, as the reference for the comparisons.
  for (int32_t i = 0; i < kSystemFolderCount; ++i) expected.push_back(GetSystemFolderPath(i));
  for (int round = 0; round < 20; ++round) {
    // Without the reset the threads would only read a finished table; now they compete to fill it
    // in each round.
    ResetSystemFolderTable();
    std::vector<std::thread> threads;
    // One counter per thread, so no two threads write the same element and no lock is needed.
    std::vector<int> mismatches(8, 0);
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&, t] {
        for (int32_t i = 0; i < kSystemFolderCount; ++i) {
          // Each thread starts at another entry: thread 3 asks for 3 to 21 and then 0 to 2.
          // Different entries are thus requested while the fill may be running.
          const int32_t index = (i + t) % kSystemFolderCount;
          if (!(GetSystemFolderPath(index) == expected[size_t(index)])) ++mismatches[size_t(t)];
        }
      });
    }
    // The threads hold references to the counters, which may be read only once all have finished.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(mismatches[size_t(t)], 0) << "round " << round << " thread " << t;
  }
}

} // namespace
