#include "library/io/module/ZSystemFolderPath.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/file/testing/ZFakeUserFolders.h"
#include "library/io/file/testing/ZFileTesting.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

ZString Text(const std::string& utf8) { return ZString(utf8.c_str()); }

TEST(ZSystemFolderPath, DataRootsEndInTheVendorFolder) {
  ZTempFolder data;
  ZScopedEnvironment noUser("SORVELIN_USER_DATA", nullptr);
  ZScopedEnvironment noGlobal("SORVELIN_GLOBAL_DATA", nullptr);
  ZScopedEnvironment xdg("XDG_DATA_HOME", data.Path().c_str());
  const std::string user = data.Path() + "/VeltraneDigital";
  // Only the own temporary folder is created; the global root is only named.
  EXPECT_EQ(GetSystemFolderPath(kSystemFolderGlobalData), "/usr/local/share/VeltraneDigital");
  EXPECT_EQ(GetSystemFolderPath(kSystemFolderGlobalLibrary), "/usr/local/share/VeltraneDigital/LIB");
  EXPECT_EQ(GetSystemFolderPath(kSystemFolderUserData), Text(user));
  EXPECT_FALSE(std::filesystem::exists(user));
  EXPECT_EQ(GetSystemFolderPath(kSystemFolderOwnTemp), Text(user + "/!temp"));
  EXPECT_TRUE(std::filesystem::is_directory(user + "/!temp"));
  std::filesystem::remove_all(user);
  GetSystemFolderPath(kSystemFolderOwnTemp);
  EXPECT_TRUE(std::filesystem::is_directory(user + "/!temp")) << "created on every request";
}

TEST(ZSystemFolderPath, ReplacedRootsAndUserFolders) {
  ZTempFolder data;
  ZScopedEnvironment user("SORVELIN_USER_DATA", (data.Path() + "/u/").c_str());
  ZScopedEnvironment global("SORVELIN_GLOBAL_DATA", (data.Path() + "/g").c_str());
  ZScopedEnvironment tmp("TMPDIR", "/var/tmp/");
  ZFakeUserFolders folders("/home/ann", "/home/ann/Desk", "/home/ann/Docs", "/home/ann/Down");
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
  for (int32_t index : {-1, 22, INT32_MIN}) {
    const ZException e = CatchZException([&] { GetSystemFolderPath(index); });
    EXPECT_EQ(e.GetMessage(), "Index out of range.") << index;
    EXPECT_EQ(e.GetCode(), ZException::kInvalidArgument) << index;
  }
}

TEST(ZSystemFolderPath, AnOwnTemporaryFolderThatCannotBeMadeThrows) {
  ZTempFolder data;
  WriteFileBytes(data.Path() + "/file", "x");
  ZScopedEnvironment user("SORVELIN_USER_DATA", (data.Path() + "/file/u").c_str());
  EXPECT_THROW(GetSystemFolderPath(kSystemFolderOwnTemp), ZException);
}

} // namespace
