/*
 * Acquires a module under a temporary user root and checks that the returned folder bears the
 * module's name and exists on disk.
 */
#include "library/io/module/ZModuleUserDataPath.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/module/ZModule.h"
#include "library/io/module/testing/ZModuleTesting.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The folder follows the module's own name (not its data folder name) and is made.
TEST(GetModuleUserDataPath, TheUserFolderOfTheModulesName) {
  ZTempFolder data;
  const std::string user = data.Path() + "/user";
  ZScopedEnvironment userRoot("SORVELIN_USER_DATA", user.c_str());
  ZScopedEnvironment globalRoot("SORVELIN_GLOBAL_DATA", (data.Path() + "/global").c_str());
  ZTestModuleFactory factory;
  // The two names differ on purpose: using the data folder name would give user/Other instead of
  // user/Sorvelin.
  ZTestModule::dataFolder = "Other";
  ZModule* module = ZModuleAcquire("Sorvelin");
  EXPECT_EQ(Utf8Of(GetModuleUserDataPath(*module)), user + "/Sorvelin");
  EXPECT_TRUE(std::filesystem::is_directory(user + "/Sorvelin"));
  ZModuleDecRef(module);
  // A static member outlives the test, so the name is cleared for later ones.
  ZTestModule::dataFolder = nullptr;
}

} // namespace
