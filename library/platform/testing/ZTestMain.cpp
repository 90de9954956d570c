// The test binaries' main: every run gets its own user and global data roots in
// temporary folders, so no test touches the real data folders.
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  ZTempFolder roots;
  std::filesystem::create_directories(roots.Path() + "/user");
  std::filesystem::create_directories(roots.Path() + "/global");
  setenv("SORVELIN_USER_DATA", (roots.Path() + "/user").c_str(), 1);
  setenv("SORVELIN_GLOBAL_DATA", (roots.Path() + "/global").c_str(), 1);
  return RUN_ALL_TESTS();
}
