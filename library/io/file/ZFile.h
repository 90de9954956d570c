// ZFile.h
//
// Static file-system operations. Paths are ZStrings in the framework's normal form: "/"
// as separator, absolute (a leading "/"; drive-letter "C:" and network "\\server" forms
// are still recognised as text), no trailing "/" except the root "/" itself.
//
// The path-text operations below never touch the disk, apart from GetCurrentDirectory.
//
//   ZFile::CombinePath("/home/u/a", "../x")          // "/home/u/x"
//   ZFile::GetRelativePath("/a/b/c", "/a/x/y")         // "../../b/c"
#pragma once

#include "library/core/string/ZString.h"

class ZFile {
public:
  // Absolute path in normal form: relative paths go behind the current directory, "\"
  // becomes "/", one trailing "/" is dropped (the root "/" stays).
  static ZString GetAbsolutePath(const ZString& path);
  static ZString GetCurrentDirectory();
  // Joins two parts, resolving leading ".." parts of the second against the first.
  static ZString CombinePath(const ZString& first, const ZString& second);
  // The folder part, without the separator ("/" for a file directly in the root).
  static ZString ExtractFilePath(const ZString& path);
  static ZString CombineWithFolderOf(const ZString& filePath, const ZString& second);
  static ZString GetFileName(const ZString& path);
  // Without the ".": "gz" for "archive.tar.gz"; empty when the name has no ".".
  static ZString GetFileExtension(const ZString& path);
  static ZString GetFileNameWithoutExtension(const ZString& path);
  // `path` relative to the folder `base` (letter case and accents ignored).
  static ZString GetRelativePath(const ZString& path, const ZString& base);
};
