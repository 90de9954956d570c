// The test binaries' main: every run gets its own user and global data roots in
// temporary folders, so no test touches the real data folders. A run that selects no
// test fails: a filter that matches nothing must not pass as an empty success. With
// SORVELIN_NO_SKIPS=1 (CI) a test that skips itself fails the run as well.
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// This compiler's sanitizer runtime takes a dynamic TLS block that malloc happened to
// place 16 bytes into a page for one carrying an old C library's header in front, and the
// leak check at exit then reads a range that does not exist and fails (depending only on
// the heap's layout). Only the plug-in library loaded by the host tests has dynamic TLS,
// and it holds no pointers, so the leak check loses nothing without it.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  ZTempFolder roots;
  std::filesystem::create_directories(roots.Path() + "/user");
  std::filesystem::create_directories(roots.Path() + "/global");
  setenv("SORVELIN_USER_DATA", (roots.Path() + "/user").c_str(), 1);
  setenv("SORVELIN_GLOBAL_DATA", (roots.Path() + "/global").c_str(), 1);
  const int result = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (result == 0 && !GTEST_FLAG_GET(list_tests) && run.test_to_run_count() == 0) {
    std::fprintf(stderr, "No test matches the filter \"%s\".\n", GTEST_FLAG_GET(filter).c_str());
    return 1;
  }
  const char* noSkips = std::getenv("SORVELIN_NO_SKIPS");
  if (result == 0 && noSkips && std::string(noSkips) == "1" && run.skipped_test_count() > 0) {
    std::fprintf(stderr, "%d tests skipped themselves where none may.\n", run.skipped_test_count());
    return 1;
  }
  return result;
}
