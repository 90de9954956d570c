#include "library/platform/ZDataRoots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(ZDataRoots, EnvironmentOverridesReplaceRoots) {
  ScopedEnv user("SORVELIN_USER_DATA", "/tmp/u-root/");
  ScopedEnv global("SORVELIN_GLOBAL_DATA", "/tmp/g-root");
  EXPECT_EQ(ZDataRoots::User(), "/tmp/u-root");
  EXPECT_EQ(ZDataRoots::Global(), "/tmp/g-root");
}

TEST(ZDataRoots, DefaultsFollowXdgAndVendorFolder) {
  ScopedEnv user("SORVELIN_USER_DATA", nullptr);
  ScopedEnv global("SORVELIN_GLOBAL_DATA", nullptr);
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(ZDataRoots::User(), "/data/home/VeltraneDigital");
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", "/home/someone");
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
  ZDataRoots::Install(previous);
  EXPECT_NE(ZDataRoots::User(), "/fixed/user");
}

TEST(ZDataRoots, TestMainUsesTemporaryRoots) {
  const char* user = std::getenv("SORVELIN_USER_DATA");
  ASSERT_NE(user, nullptr);
  EXPECT_NE(std::string(user).find("sorvelin-"), std::string::npos);
}

} // namespace
