/*
 * Checks the URI list reader through Parse, which exercises PathOfURI on each line. The cases
 * cover decoded paths, URIs that must vanish from the result, and both limits. Everything runs on
 * literal or generated text, so no X display is needed.
 */
#include "library/platform/x11/ZDropURIList.h"

#include <gtest/gtest.h>

namespace {

TEST(ZDropURIList, TakesLocalFileURIsDecoded) {
  auto paths = ZDropURIList::Parse("# from a file manager\r\nfile:///tmp/a%20b.wav\r\n"
                                   "file://localhost/home/u/Caf%C3%A9.txt\r\nFILE:///x\n");
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0], "/tmp/a b.wav");
  EXPECT_EQ(paths[1], "/home/u/Caf\xC3\xA9.txt");
  EXPECT_EQ(paths[2], "/x");
}

TEST(ZDropURIList, LeavesOutWhatNamesNoLocalFile) {
  const char* rejected[] = {"http://example.com/a", "file://otherhost/a", "file:relative", "file:///bad%zz",
                            "file:///cut%4",        "file:///nul%00byte", "file:///q?x=1", "file://"};
  for (const char* uri : rejected) EXPECT_TRUE(ZDropURIList::Parse(uri).empty()) << uri;
}

TEST(ZDropURIList, PathsBeyondTheLimitAreLeftOut) {
  // The leading slash counts too: 1024 letters make 1025 units, one too many, and one letter fewer
  // gives exactly 1024.
  std::string longPath = "file:///" + std::string(ZDropURIList::kMaxPathUnits, 'a');
  EXPECT_TRUE(ZDropURIList::Parse(longPath).empty());
  std::string fits = "file:///" + std::string(ZDropURIList::kMaxPathUnits - 1, 'a');
  EXPECT_EQ(ZDropURIList::Parse(fits).size(), 1u);
  std::string many;
  for (int i = 0; i < ZDropURIList::kMaxPaths + 10; ++i) many += "file:///f\n";
  EXPECT_EQ(ZDropURIList::Parse(many).size(), size_t(ZDropURIList::kMaxPaths));
}

} // namespace
