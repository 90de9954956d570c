// ZUserFolderPath.h
//
// The user's standard folders as the file listing and the icons use them, in the
// framework's normal path form: entries of the system folder table (ZSystemFolderPath),
// read once per process.
//
//   ZString home = GetUserFolderPath(ZUserFolder::kHome);
//
// Any thread; allocates; never throws.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

enum class ZUserFolder : int32_t {
  kHome = 2,
  kDocuments = 4,
  kDesktop = 12,
  kDownloads = 16,
  kMusic = 17,
  kVideos = 18,
  kPictures = 19,
};

ZString GetUserFolderPath(ZUserFolder folder);
