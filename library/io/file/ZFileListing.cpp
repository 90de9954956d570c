// Folder listings of ZFile: names collected below a folder, the sorted front end and the
// entries the file browser hides.
#include "library/io/file/ZFile.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/file/ZFileFind.h"
#include "library/io/file/ZFileTypeList.h"

void ZFile::GetFileListRecursed(bool includeFolders, bool includeFiles, const ZString& folder,
                                const ZString& prefix, bool recurse, ZStringArray& out, const ZFileTypeList* filter,
                                const ZFileFolderFilter* folderFilter) {
  // A folder that cannot be listed ends only its own part of the listing.
  ZGuardVoid("ZFile::GetFileListRecursed", [&] {
    if (folderFilter && !folderFilter->Accept(folder)) return;
    ZFileFind find(folder, includeFolders || recurse, includeFiles, filter);
    ZFileFindEntry entry;
    while (find.Next(entry)) {
      const ZString name = CombinePath(prefix, entry.name);
      if (!entry.isFolder) {
        out.Add(name);
        continue;
      }
      if (includeFolders) out.Add(name);
      // Links are listed but never walked into.
      if (recurse && !entry.isLink) {
        GetFileListRecursed(includeFolders, includeFiles, CombinePath(folder, entry.name), name, recurse, out,
                            filter, folderFilter);
      }
    }
  });
}

void ZFile::GetFileList(bool includeFolders, bool includeFiles, const ZString& base, const ZString& path,
                        bool recurse, ZStringArray& out, const ZFileTypeList* filter,
                        const ZFileFolderFilter* folderFilter) {
  const ZString absolute = GetAbsolutePath(path);
  const ZString prefix = base.IsEmpty() ? absolute : GetRelativePath(absolute, GetAbsolutePath(base));
  if (DirectoryExists(absolute)) {
    GetFileListRecursed(includeFolders, includeFiles, absolute, prefix, recurse, out, filter, folderFilter);
    out.SortWith(CompareFileNamesNatural);
    return;
  }
  if (Exists(absolute) && includeFiles && (!filter || filter->Matches(absolute))) out.Add(prefix);
}

bool ZFile::IsHiddenEntry(const ZString& folder, const ZString& name) {
  // The drive list hides nothing.
  if (folder.IsEmpty()) return false;
  // This system marks hidden entries by the leading "." alone.
  return name.IsEmpty() || name.At(0) == u'.';
}
