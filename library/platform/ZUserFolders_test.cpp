/*
 * Checks the paths ZUserFolders::Get returns with a user-dirs file in a temporary config folder,
 * with that folder empty, and with a provider installed. The first two tests expect different
 * homes from the same static call, so within one process they rely on the environment being read
 * anew and on no other provider being installed.
 */
#include "library/platform/ZUserFolders.h"

#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(ZUserFolders, UserDirsFileNamesTheFolders) {
  ZTempFolder config;
  // The stream is a temporary, so the file is flushed and closed when this statement ends, before
  // Get reads it.
  std::ofstream(config.Path() + "/user-dirs.dirs") << "# written by the desktop\n"
                                                       "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                       "XDG_DOCUMENTS_DIR=\"/data/My \\\"Docs\\\"/\"\n"
                                                       "XDG_DOWNLOAD_DIR=\"relative/ignored\"\n"
                                                       "XDG_MUSIC_DIR=\"$HOME/Musik\"\n"
                                                       "XDG_DOCUMENTS_DIR_OLD=\"/not/this\"\n";
  ZScopedEnvironment home("HOME", "/home/ann");
  ZScopedEnvironment xdg("XDG_CONFIG_HOME", config.Path().c_str());
  EXPECT_EQ(ZUserFolders::Get(ZUserFolders::kHome), "/home/ann");
  EXPECT_EQ(ZUserFolders::Get(ZUserFolders::kDesktop), "/home/ann/Schreibtisch");
  // The value loses its escaping backslashes and its trailing slash. Matching only the start of
  // the key would let the later XDG_DOCUMENTS_DIR_OLD line win.
  EXPECT_EQ(ZUserFolders::Get(ZUserFolders::kDocuments), "/data/My \"Docs\"");
  // A value in neither accepted form falls back to the default below home.
  EXPECT_EQ(ZUserFolders::Get(ZUserFolders::kDownloads), "/home/ann/Downloads");
  EXPECT_EQ(ZUserFolders::Get(ZUserFolders::kMusic), "/home/ann/Musik");
}

TEST(ZUserFolders, DefaultsWithoutUserDirsFile) {
  ZTempFolder empty;
  ZScopedEnvironment home("HOME", "/home/bob/");
  ZScopedEnvironment xdg("XDG_CONFIG_HOME", empty.Path().c_str());
  EXPECT_EQ(ZUserFolders::Get(ZUserFolders::kHome), "/home/bob");
  EXPECT_EQ(ZUserFolders::Get(ZUserFolders::kDesktop), "/home/bob/Desktop");
  EXPECT_EQ(ZUserFolders::Get(ZUserFolders::kDocuments), "/home/bob/Documents");
  EXPECT_EQ(ZUserFolders::Get(ZUserFolders::kDownloads), "/home/bob/Downloads");
  EXPECT_EQ(ZUserFolders::Get(ZUserFolders::kMusic), "/home/bob/Music");
  EXPECT_EQ(ZUserFolders::Get(ZUserFolders::kVideos), "/home/bob/Videos");
  EXPECT_EQ(ZUserFolders::Get(ZUserFolders::kPictures), "/home/bob/Pictures");
}

TEST(ZUserFolders, InstalledProviderReplacesSystem) {
  struct Fixed final : ZUserFolders {
    std::string Path(Folder folder) override { return "/fixed/" + std::to_string(folder); }
  } fixed;
  ZUserFolders* previous = ZUserFolders::Install(&fixed);
  // kDocuments is the third enumerator, value 2.
  EXPECT_EQ(ZUserFolders::Get(ZUserFolders::kDocuments), "/fixed/2");
  // `fixed` is a local, so the previous provider goes back before it is destroyed; later Get calls
  // would otherwise follow a dangling pointer.
  ZUserFolders::Install(previous);
  EXPECT_NE(ZUserFolders::Get(ZUserFolders::kDocuments), "/fixed/2");
}

} // namespace
