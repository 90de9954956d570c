// The test binaries' main: every run gets its own user and global data roots in
// temporary folders, so no test touches the real data folders. A run that selects no
// test fails: a filter that matches nothing must not pass as an empty success. With
// SORVELIN_NO_SKIPS=1 (CI) a test that skips itself fails the run as well; with
// SORVELIN_NO_SKIPS=unbuilt (CI's build without a sanitizer or the guard) every skip fails
// it but those for the guard or a sanitizer where the build indeed has none
// (kGuardNotBuilt, kSanitizerNotBuilt), which are listed.
#include "library/platform/ZRealTimeGuard.h"
#include "library/platform/ZSanitizerBuild.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// What the test skipped itself for want of, where the build indeed lacks it; null for
// any other skip.
const char* SkippedForWantOf(const testing::TestResult& result) {
#ifdef SORVELIN_HEAP_SANITIZED
  constexpr bool kSanitized = true;
#else
  constexpr bool kSanitized = false;
#endif
  for (int i = 0; i < result.total_part_count(); ++i) {
    const testing::TestPartResult& part = result.GetTestPartResult(i);
    if (!part.skipped()) continue;
    if (!ZRealTimeGuard::kEnabled && std::strstr(part.message(), kGuardNotBuilt)) return "the guard";
    if (!kSanitized && std::strstr(part.message(), kSanitizerNotBuilt)) return "a sanitizer";
  }
  return nullptr;
}

// The skips the run may not have: all of them, or all but those for what is not built
// (listed).
int UnacceptedSkips(const testing::UnitTest& run, bool unbuiltAccepted) {
  int unaccepted = 0;
  for (int s = 0; s < run.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *run.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& test = *suite.GetTestInfo(t);
      if (!test.should_run() || !test.result()->Skipped()) continue;
      if (const char* what = unbuiltAccepted ? SkippedForWantOf(*test.result()) : nullptr) {
        std::printf("[ accepted ] skip without %s: %s.%s\n", what, suite.name(), test.name());
        continue;
      }
      ++unaccepted;
    }
  }
  return unaccepted;
}

} // namespace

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
  const std::string noSkips = std::getenv("SORVELIN_NO_SKIPS") ? std::getenv("SORVELIN_NO_SKIPS") : "";
  if (result == 0 && (noSkips == "1" || noSkips == "unbuilt") && run.skipped_test_count() > 0) {
    if (const int unaccepted = UnacceptedSkips(run, noSkips == "unbuilt"); unaccepted > 0) {
      std::fprintf(stderr, "%d tests skipped themselves where none may.\n", unaccepted);
      return 1;
    }
  }
  return result;
}
