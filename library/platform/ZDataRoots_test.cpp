/*
 * Checks which source decides the data roots: the override variables, the XDG and home defaults,
 * or an installed provider. Scoped variables keep each test's environment from reaching the next.
 */
#include "library/platform/ZDataRoots.h"

#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(ZDataRoots, EnvironmentOverridesReplaceRoots) {
  // The trailing slash is there to be removed: the root has to come back as /tmp/u-root, without
  // the vendor folder.
  ZScopedEnvironment user("SORVELIN_USER_DATA", "/tmp/u-root/");
  ZScopedEnvironment global("SORVELIN_GLOBAL_DATA", "/tmp/g-root");
  EXPECT_EQ(ZDataRoots::User(), "/tmp/u-root");
  EXPECT_EQ(ZDataRoots::Global(), "/tmp/g-root");
}

TEST(ZDataRoots, DefaultsFollowXdgAndVendorFolder) {
  ZScopedEnvironment user("SORVELIN_USER_DATA", nullptr);
  ZScopedEnvironment global("SORVELIN_GLOBAL_DATA", nullptr);
  {
    ZScopedEnvironment xdg("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(ZDataRoots::User(), "/data/home/VeltraneDigital");
  }
  {
    // Without XDG_DATA_HOME the user root falls back to .local/share under the home folder.
    ZScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
    ZScopedEnvironment home("HOME", "/home/someone");
    EXPECT_EQ(ZDataRoots::User(), "/home/someone/.local/share/VeltraneDigital");
  }
  EXPECT_EQ(ZDataRoots::Global(), "/usr/local/share/VeltraneDigital");
}

TEST(ZDataRoots, InstalledProviderReplacesEnvironment) {
  struct Fixed final : ZDataRoots {
    std::string UserRoot() override { return "/fixed/user"; }
    std::string GlobalRoot() override { return "/fixed/global"; }
  } fixed;
  ZDataRoots* previous = ZDataRoots::Install(&fixed);
  EXPECT_EQ(ZDataRoots::User(), "/fixed/user");
  EXPECT_EQ(ZDataRoots::Global(), "/fixed/global");
  // The provider is a local of this test, so it must be uninstalled before the test returns.
  ZDataRoots::Install(previous);
  EXPECT_NE(ZDataRoots::User(), "/fixed/user");
}

TEST(ZDataRoots, TestMainUsesTemporaryRoots) {
  const char* user = std::getenv("SORVELIN_USER_DATA");
  // Stops here on null, since building a std::string from it below would be undefined.
  ASSERT_NE(user, nullptr);
  EXPECT_NE(std::string(user).find("sorvelin-"), std::string::npos);
}

} // namespace
