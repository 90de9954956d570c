// The test binaries' main: every run gets its own user and global data roots in
// temporary folders, so no test touches the real data folders. A run that selects no
// test fails: a filter that matches nothing must not pass as an empty success.
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  ZTempFolder roots;
  std::filesystem::create_directories(roots.Path() + "/user");
  std::filesystem::create_directories(roots.Path() + "/global");
  setenv("SORVELIN_USER_DATA", (roots.Path() + "/user").c_str(), 1);
  setenv("SORVELIN_GLOBAL_DATA", (roots.Path() + "/global").c_str(), 1);
  const int result = RUN_ALL_TESTS();
  if (result == 0 && !GTEST_FLAG_GET(list_tests) && testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::fprintf(stderr, "No test matches the filter \"%s\".\n", GTEST_FLAG_GET(filter).c_str());
    return 1;
  }
  return result;
}
