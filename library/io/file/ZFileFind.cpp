/*
 * Lists either the drives with the user folders or the contents of one folder. The constructor
 * chooses between them by whether the path is empty, and for a folder reads all entries at once.
 * Next then hands out one entry per call, so later changes on disk show only in what is looked up
 * at that moment: where a link leads, or whether a user folder exists.
 */
#include "library/io/file/ZFileFind.h"

#include "library/io/file/ZFile.h"
#include "library/io/file/ZFileError.h"
#include "library/io/file/ZFileTypeList.h"
#include "library/io/file/ZPathUnits.h"
#include "library/io/file/ZUserFolderPath.h"

#include <cerrno>

namespace {

// The user folders of the drive list, in their order.
constexpr ZUserFolder kUserFolders[] = {ZUserFolder::kHome, ZUserFolder::kDesktop, ZUserFolder::kDocuments,
                                        ZUserFolder::kDownloads};

} // namespace

bool ZFileFindEntry::SetFromFindData(const ZFileFindData& data) {
  isFolder = data.isFolder;
  isLink = data.isLink;
  return isFolder;
}

ZFileFind::ZFileFind(const ZString& path, bool includeFolders, bool includeFiles, const ZFileTypeList* filter)
    : path_(path), includeFolders_(includeFolders), includeFiles_(includeFiles), filter_(filter) {
  if (path_.IsEmpty()) {
    // Leaves listingDrives_ false and entries_ empty, so the first Next already returns false.
    if (!includeFolders_) return;
    listingDrives_ = true;
    rootPending_ = true;
    specialStep_ = 0;
    return;
  }
  if (!ZFile::IsDirectoryAvailable(path_)) {
    // Something that is there but no folder leaves no error of its own to report.
    if (ZPlatformGetFileKind(PathUnits(path_), true) != ZPlatformFileKind::kNone) errno = ENOTDIR;
    ThrowFileError("Could not access path \"{0}\" to get file list.", path_);
  }
  readable_ = ZPlatformListDirectory(PathUnits(path_), entries_);
}

bool ZFileFind::Next(ZFileFindEntry& entry) { return listingDrives_ ? NextDrive(entry) : NextInFolder(entry); }

bool ZFileFind::NextDrive(ZFileFindEntry& entry) {
  if (rootPending_) {
    rootPending_ = false;
    entry.name = ZString("/");
    entry.isFolder = 1;
    return true;
  }
  while (specialStep_ >= 0) {
    const ZString folder = GetUserFolderPath(kUserFolders[specialStep_]);
    // Moves on before the check below, so that "continue" reaches the next folder. The steps run
    // 0, 1, 2, 3, -1; the 3 is the last index of kUserFolders and must change with it.
    specialStep_ = specialStep_ == 3 ? -1 : specialStep_ + 1;
    // A standard folder that this user does not have is not offered.
    if (folder.IsEmpty() || !ZFile::DirectoryExists(folder)) continue;
    entry.name = folder;
    entry.isFolder = 1;
    entry.isSystemFolder = 1;
    entry.isPriority = 1;
    return true;
  }
  return false;
}

bool ZFileFind::NextInFolder(ZFileFindEntry& entry) {
  while (next_ < entries_.size()) {
    const ZPlatformDirectoryEntry& found = entries_[next_++];
    ZFileFindData data;
    data.isLink = found.kind == ZPlatformFileKind::kLink;
    data.isFolder = found.kind == ZPlatformFileKind::kDirectory;
    // Set before the filter runs, so a skipped entry also overwrites the caller's name.
    entry.name = PathFromUnits(found.name);
    // A link shows as what it points at; a dangling one as a file.
    if (data.isLink) {
      data.isFolder = ZPlatformGetFileKind(PathUnits(ZFile::CombinePath(path_, entry.name)), true) ==
                      ZPlatformFileKind::kDirectory;
    }
    if (entry.SetFromFindData(data)) {
      // Folders bypass the type filter, which sees only the bare names of files.
      if (includeFolders_) return true;
    } else if (includeFiles_ && (!filter_ || filter_->Matches(entry.name))) {
      return true;
    }
  }
  // Frees the list early. next_ is never below the size of an empty list, so further calls keep
  // returning false.
  entries_.clear();
  entries_.shrink_to_fit();
  return false;
}
