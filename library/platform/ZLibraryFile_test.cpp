#include "library/platform/ZLibraryFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ZLibraryFile, LinkedIntoTheProgramNamesTheProgram) {
  // The test binary links the platform library statically, so its code is the program's.
  const std::string path = ZLibraryFile::Path();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], '/');
  EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
}

} // namespace
