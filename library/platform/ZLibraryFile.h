// ZLibraryFile.h
//
// Where the framework's own code was loaded from: the shared object that holds it when
// it is a library (the plug-in), or the program itself when it is linked into one (tools
// and tests). The module object names its data folder and finds its resource file by it.
// Tests install a provider of their own.
//
//   std::string path = ZLibraryFile::Path();    // "/usr/lib/vst3/.../Sorvelin.so"
//
// Thread-safe; allocates; never throws.
#pragma once

#include <string>

class ZLibraryFile {
public:
  virtual ~ZLibraryFile() = default;
  // An absolute UTF-8 path, or empty when the system cannot tell.
  virtual std::string FilePath() = 0;

  // The installed provider's path, or the system's answer.
  static std::string Path();
  // Installs `file` (null restores the system's) and returns the previous one (null when
  // it was the system's). The caller keeps ownership.
  static ZLibraryFile* Install(ZLibraryFile* file);
};
