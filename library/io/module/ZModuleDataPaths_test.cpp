/*
 * Runs the path functions against two roots inside a temporary folder and checks both the returned
 * path and what appears on disk. The fixture points the user and global roots there through
 * environment variables, then acquires a module whose data folder is "Mod". Each test prepares
 * files under one root or both, calls a static or a member form, and looks for folders made or
 * defaults copied. The report recorder shows that a default or folder that cannot be had stays
 * silent.
 */
#include "library/io/module/ZModule.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/file/testing/ZFileTesting.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/module/testing/ZModuleTesting.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

ZString Text(const std::string& utf8) { return ZString(utf8.c_str()); }

// User and global roots in a temporary folder, and the module "Mod" acquired.
class ZModuleDataPaths : public testing::Test {
protected:
  // The body runs after the member initialisers, so both roots and the factory are in place before
  // the module is acquired. The folder name is set first, as the acquisition settles it.
  ZModuleDataPaths() {
    ZTestModule::dataFolder = "Mod";
    module = ZModuleAcquire("Sorvelin");
  }
  // Releasing in the destructor's body ends the module while the factory, the roots and the
  // temporary folder still exist.
  ~ZModuleDataPaths() override { ZModuleDecRef(module); }

  // The order of these members matters: the root strings are built from this folder's path, and
  // the environment entries below read those strings.
  ZTempFolder data;
  std::string user = data.Path() + "/user";
  std::string global = data.Path() + "/global";
  ZScopedEnvironment userRoot{"SORVELIN_USER_DATA", user.c_str()};
  ZScopedEnvironment globalRoot{"SORVELIN_GLOBAL_DATA", global.c_str()};
  ZTestModuleFactory factory;
  ZReportRecorder reports;
  ZModule* module = nullptr;
};

TEST_F(ZModuleDataPaths, UserFoldersExistingMissingOrFromTheGlobalRoot) {
  fs::create_directories(user + "/Have");
  EXPECT_EQ(ZModule::GetDataPath_User("Have", true), Text(user + "/Have"));
  // GetDataPath_User returns on the existing folder before it reaches GetDataPath_Global, which
  // would have made this one.
  EXPECT_FALSE(fs::exists(global + "/Have")) << "an existing user folder creates nothing";

  // The fallback returns the global path and makes both of its levels, while the user root is left
  // untouched.
  EXPECT_EQ(ZModule::GetDataPath_User("Presets/Factory", true), Text(global + "/Presets/Factory"));
  EXPECT_TRUE(fs::is_directory(global + "/Presets/Factory"));
  EXPECT_FALSE(fs::exists(user + "/Presets"));

  EXPECT_EQ(ZModule::GetDataPath_User("Presets/Mine", false), Text(user + "/Presets/Mine"));
  EXPECT_TRUE(fs::is_directory(user + "/Presets/Mine"));
  // An empty sub-path names the root itself, without a trailing separator.
  EXPECT_EQ(ZModule::GetDataPath_User("", false), Text(user));
}

TEST_F(ZModuleDataPaths, TheDefaultIsCopiedFromTheGlobalFolderOnce) {
  fs::create_directories(global + "/Mod");
  WriteFileBytes(global + "/Mod/Settings.xml", "factory");
  // FileUserPath resolves the folder first, which creates it, and only then looks at copyDefault.
  // So user/Mod appears even though no file is copied.
  EXPECT_EQ(module->GetDataPath_File_User("Settings.xml", false), Text(user + "/Mod/Settings.xml"));
  EXPECT_FALSE(fs::exists(user + "/Mod/Settings.xml")) << "no copy unless asked";
  EXPECT_TRUE(fs::is_directory(user + "/Mod")) << "the folder part is made";

  EXPECT_EQ(module->GetDataPath_File_User("Settings.xml", true), Text(user + "/Mod/Settings.xml"));
  EXPECT_EQ(ReadFileBytes(user + "/Mod/Settings.xml"), "factory");
  // The user's file exists by now, so the next call returns before the copy. A later change of the
  // default must not overwrite what the user has.
  WriteFileBytes(global + "/Mod/Settings.xml", "changed");
  module->GetDataPath_File_User("Settings.xml", true);
  EXPECT_EQ(ReadFileBytes(user + "/Mod/Settings.xml"), "factory");

  EXPECT_EQ(module->GetDataPath_File_Global("Settings.xml"), Text(global + "/Mod/Settings.xml"));
  EXPECT_EQ(reports.Count(), 0u);
}

TEST_F(ZModuleDataPaths, AFolderDefaultIsCopiedWithItsTree) {
  fs::create_directories(global + "/Mod/Skins/Dark");
  WriteFileBytes(global + "/Mod/Skins/Dark/skin.xml", "dark");
  // The name may stand for a folder: user/Mod/Skins is missing, so the global Skins is copied with
  // Dark and its file below it.
  EXPECT_EQ(module->GetDataPath_File_User("Skins", true), Text(user + "/Mod/Skins"));
  EXPECT_EQ(ReadFileBytes(user + "/Mod/Skins/Dark/skin.xml"), "dark");
}

TEST_F(ZModuleDataPaths, AMissingDefaultLeavesTheFileMissing) {
  EXPECT_EQ(module->GetDataPath_File_User("None.xml", true), Text(user + "/Mod/None.xml"));
  EXPECT_FALSE(fs::exists(user + "/Mod/None.xml"));
  // GetDataPath_Global builds the source path of the copy and creates its folder on the way, even
  // when the file to copy is not there.
  EXPECT_TRUE(fs::is_directory(global + "/Mod")) << "asking for the default makes the global folder";
  EXPECT_EQ(reports.Count(), 0u);
}

TEST_F(ZModuleDataPaths, RootFormsWorkInTheRootsThemselves) {
  fs::create_directories(global);
  WriteFileBytes(global + "/Shared.xml", "shared");
  // The root form passes an empty folder name. Resolving that creates the user root, so the copy
  // has a place to land.
  EXPECT_EQ(ZModule::GetRootDataPath_File_User("Shared.xml", true), Text(user + "/Shared.xml"));
  EXPECT_EQ(ReadFileBytes(user + "/Shared.xml"), "shared");
  EXPECT_EQ(ZModule::GetRootDataPath_File_Global("Shared.xml"), Text(global + "/Shared.xml"));
}

TEST_F(ZModuleDataPaths, AGlobalRootThatCannotBeWrittenIsNoError) {
  // A file where the global root's folder should be: creating anything below it fails.
  WriteFileBytes(data.Path() + "/blocked", "x");
  const std::string blocked = data.Path() + "/blocked/root";
  // Only the global root is replaced; the user root keeps the fixture's value, and the module
  // acquired earlier sees the new root too.
  ZScopedEnvironment unwritable("SORVELIN_GLOBAL_DATA", blocked.c_str());
  EXPECT_EQ(ZModule::GetDataPath_Global("Mod"), Text(blocked + "/Mod"));
  EXPECT_EQ(ZModule::GetDataPath_User("Missing", true), Text(blocked + "/Missing"));
  // Both making the global folder and copying from it fail here, yet the caller still gets the
  // user path and finds the file missing when opening it.
  EXPECT_EQ(module->GetDataPath_File_User("Settings.xml", true), Text(user + "/Mod/Settings.xml"));
  EXPECT_FALSE(fs::exists(user + "/Mod/Settings.xml"));
  EXPECT_EQ(reports.Count(), 0u);
}

} // namespace
