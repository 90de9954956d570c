// ZUserFolders.h
//
// The user's standard folders: home, desktop, documents, downloads, music, videos and
// pictures. Home is $HOME (else the password database); the others come from the XDG
// user-dirs file ($XDG_CONFIG_HOME or ~/.config, "user-dirs.dirs") and default to
// "Desktop", "Documents", "Downloads", "Music", "Videos" and "Pictures" below home. Tests
// install a provider of their own.
//
//   std::string docs = ZUserFolders::Get(ZUserFolders::kDocuments);
//
// Thread-safe; may allocate and read the user-dirs file; never throws.
#pragma once

#include <string>

class ZUserFolders {
public:
  enum Folder { kHome, kDesktop, kDocuments, kDownloads, kMusic, kVideos, kPictures };

  virtual ~ZUserFolders() = default;
  // An absolute UTF-8 path without trailing "/" (the root "/" excepted), or empty.
  virtual std::string Path(Folder folder) = 0;

  // The current provider's folder.
  static std::string Get(Folder folder);
  // Installs `folders` (null restores the system's); returns the previous provider.
  static ZUserFolders* Install(ZUserFolders* folders);
};

// $HOME, else the password database's home folder, else "/tmp".
std::string ZPlatformHomeFolder();
