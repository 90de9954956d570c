/*
 * Searches a folder tree for ttf and otf files through ZFile and keeps only the regular ones;
 * callers reach the lister through one process-wide slot that falls back to a built-in instance.
 */
#include "library/gui/fonts/ZFontFolderLister.h"

#include "library/core/string/ZStringArray.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZFileTypeList.h"
#include "library/io/file/ZPathUnits.h"
#include "library/platform/ZFileSystem.h"

namespace {

// Not owned: Install only swaps this pointer, so a lister must stay alive until another replaces
// it.
ZFontFolderLister* g_installed = nullptr;

const ZFileTypeList& FontFileTypes() {
  // Built on first use and never deleted, so the reference stays valid during static destruction.
  static const ZFileTypeList* types = [] {
    auto* list = new ZFileTypeList;
    list->Add("Font files", "ttf;otf");
    return list;
  }();
  return *types;
}

} // namespace

ZFontFolderLister::~ZFontFolderLister() = default;

void ZFontFolderLister::ListFontFiles(const ZString& folder, ZStringArray& out) {
  // An empty path would list the drives.
  if (folder.IsEmpty()) return;
  // Collected apart from `out`, so unfiltered paths never reach the caller's list.
  ZStringArray found;
  ZFile::GetFileList(false, true, ZString(), folder, true, found, &FontFileTypes());
  // Reading a pipe or a device would never end; only regular files are fonts.
  for (const ZString& path : found) {
    if (ZPlatformGetFileKind(PathUnits(path), true) == ZPlatformFileKind::kFile) out.Add(path);
  }
}

bool ZFontFolderLister::DirectoryExists(const ZString& folder) { return ZFile::DirectoryExists(folder); }

ZFontFolderLister& ZFontFolderLister::Get() {
  static ZFontFolderLister fileSystem;
  return g_installed ? *g_installed : fileSystem;
}

ZFontFolderLister* ZFontFolderLister::Install(ZFontFolderLister* lister) {
  ZFontFolderLister* previous = g_installed;
  g_installed = lister;
  return previous;
}
