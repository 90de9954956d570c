// ZFileIcon.h
//
// The icon ZFile::GetIcon picks for a folder or file: which picture it is and how many
// of its pixels make one unit on screen. Built-in pictures are named by their role; a
// folder's own picture is the path of its ".directoryicon" PNG file. Turning either into
// pixels is the drawing code's business.
//
//   const ZFileIcon* icon = ZFile::GetIcon(path);
//   if (icon->role == ZFileIcon::kCustom) LoadPicture(icon->picture);
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

struct ZFileIcon {
  enum Role : uint8_t {
    kCustom,          // a ".directoryicon" in the folder or above it
    kHomeFolder,
    kDocumentsFolder,
    kDownloadsFolder,
    kDesktopFolder,
    kFolder,
    kAudioFile,
    kImageFile,
    kTextFile,
    kFile,
  };

  Role role;
  // The built-in picture's name ("home", "documents", "downloads", "desktop", "folder",
  // "audio", "image", "text", "file"), or the full path of the ".directoryicon" file.
  ZString picture;
  // Pixels per unit on screen: 2 for the built-in 32-pixel pictures and for folder
  // pictures wider than 19 pixels, else 1.
  uint8_t scale;
};
