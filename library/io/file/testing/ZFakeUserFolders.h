// Test stand-in for the user's standard folders: installs itself, restores on exit.
// Music, videos and pictures are empty.
#pragma once

#include "library/platform/ZUserFolders.h"

#include <string>

class ZFakeUserFolders final : public ZUserFolders {
public:
  ZFakeUserFolders(std::string home, std::string desktop, std::string documents, std::string downloads)
      : paths_{std::move(home), std::move(desktop), std::move(documents), std::move(downloads)},
        previous_(ZUserFolders::Install(this)) {}
  ~ZFakeUserFolders() override { ZUserFolders::Install(previous_); }
  std::string Path(Folder folder) override { return folder <= kDownloads ? paths_[folder] : std::string(); }

private:
  std::string paths_[kDownloads + 1];
  ZUserFolders* previous_;
};
