// ZFontFolderLister.h
//
// How the installed-font scan finds font files: every regular file with the extension ttf
// or otf (any case) in a folder and its subfolders. Tests install a lister of their own
// to count the folders asked for or to present files that are not on the disk.
//
//   ZStringArray files;
//   ZFontFolderLister::Get().ListFontFiles("/usr/share/fonts", files);
//
// Installing is not synchronised: tests install before scanning and restore afterwards.
#pragma once

#include "library/core/string/ZString.h"

class ZStringArray;

class ZFontFolderLister {
public:
  virtual ~ZFontFolderLister();
  // Appends the full paths of the font files below `folder`; a missing folder adds
  // nothing. Special files (pipes, devices) and links to them are left out.
  virtual void ListFontFiles(const ZString& folder, ZStringArray& out);
  virtual bool DirectoryExists(const ZString& folder);

  // The installed lister (the file system's when none is).
  static ZFontFolderLister& Get();
  // Installs `lister` (null restores the file system's); returns the previous one.
  static ZFontFolderLister* Install(ZFontFolderLister* lister);
};
