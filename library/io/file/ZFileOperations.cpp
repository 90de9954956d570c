// File and folder operations of ZFile: queries, creation, deletion, renaming, copying and
// the tree walk.
#include "library/io/file/ZFile.h"

#include "library/core/module/ZSystemServices.h"
#include "library/core/string/ZDateTime.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/file/ZPathUnits.h"
#include "library/io/stream/ZFileStream.h"
#include "library/platform/ZFileSystem.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochSeconds = 62135596800;
constexpr int32_t kCopyPiece = 65536;

// The operation's text with the paths, then the system's description of the failure.
// Called straight after the failing call, before anything can change the error.
[[noreturn]] void ThrowFileError(const char* text, const ZString& path, const ZString* second = nullptr) {
  const ZString description = GetLastErrorDescription();
  ZFormatter formatter = Format(text);
  formatter.Arg(path);
  if (second) formatter.Arg(*second);
  ZString message = formatter.GetResult();
  if (!description.IsEmpty()) {
    message.Append(" ");
    message.Append(description);
  }
  throw ZException(message);
}

bool IsBareDrive(const ZString& path) { return path.Length() == 2 && path.At(1) == u':'; }

// A trailing "/" would make the system look through a link, so walks start without it.
ZString WithoutTrailingSlashes(const ZString& path) {
  int32_t length = path.Length();
  while (length > 1 && path.At(length - 1) == u'/') --length;
  return length == path.Length() ? path : path.Mid(0, length);
}

ZPlatformFileKind KindOf(const ZString& path, bool followLinks) {
  return ZPlatformGetFileKind(PathUnits(path), followLinks);
}

ZDateTime FromUnixSeconds(int64_t seconds) {
  ZDateTime result;
  result.SetSeconds(std::max<int64_t>(0, seconds + kUnixEpochSeconds));
  return result;
}

// Copies a tree; `outerTarget` is the copy being made, skipped when it lies inside the
// source so a folder copied into itself does not copy itself again and again.
void CopyTree(const ZString& source, const ZString& target, const ZString& outerTarget) {
  if (source.IsEmpty()) return;
  const ZPlatformFileKind kind = KindOf(source, false);
  if (kind == ZPlatformFileKind::kLink) {
    if (!ZPlatformCopyLink(PathUnits(source), PathUnits(target))) {
      const ZString error = GetCRTErrorText();
      throw ZException(Format("File \"{0}\" could not be created. Make sure there is no write-protected file already "
                              "existing.\nError: \"{1}\".")
                           .Arg(target)
                           .Arg(error),
                       ZException::kCannotOpen);
    }
    return;
  }
  if (kind != ZPlatformFileKind::kDirectory) {
    ZFile::CopyFile(source, target);
    return;
  }
  ZFile::CreatePath(target);
  std::vector<ZPlatformDirectoryEntry> entries;
  ZPlatformListDirectory(PathUnits(source), entries);
  std::vector<ZString> names;
  names.reserve(entries.size());
  for (const ZPlatformDirectoryEntry& entry : entries) names.push_back(PathFromUnits(entry.name));
  std::stable_sort(names.begin(), names.end(),
                   [](const ZString& a, const ZString& b) { return CompareTextNatural(a, b) < 0; });
  for (const ZString& name : names) {
    const ZString from = ZFile::CombinePath(source, name);
    if (ZPlatformIsSameFile(PathUnits(from), PathUnits(outerTarget))) continue;
    CopyTree(from, ZFile::CombinePath(target, name), outerTarget);
  }
}

} // namespace

bool ZFile::Exists(const ZString& path) { return path.IsEmpty() || KindOf(path, false) != ZPlatformFileKind::kNone; }

bool ZFile::DirectoryExists(const ZString& path) {
  if (path.IsEmpty() || IsBareDrive(path)) return true;
  return KindOf(path, true) == ZPlatformFileKind::kDirectory;
}

bool ZFile::IsFile(const ZString& path) {
  if (path.IsEmpty() || IsBareDrive(path)) return false;
  const ZPlatformFileKind kind = KindOf(path, true);
  return kind == ZPlatformFileKind::kFile || kind == ZPlatformFileKind::kOther;
}

bool ZFile::IsDirectoryAvailable(const ZString& path) {
  if (path.IsEmpty()) return true;
  // This system has no drive letters: a bare drive names no volume.
  if (IsBareDrive(path)) return false;
  return DirectoryExists(path);
}

int64_t ZFile::GetFileSize(const ZString& path) {
  try {
    ZFileStream stream(path, ZFileStream::kRead);
    return stream.GetSize();
  } catch (const ZException&) {
    return -1;
  }
}

void ZFile::GetFileTimes(const ZString& path, ZDateTime* creation, ZDateTime* lastWrite, ZDateTime* lastAccess) {
  ZPlatformFileTimes times;
  if (!ZPlatformGetFileTimes(PathUnits(path), times)) ThrowFileError("Cannot retrieve file time of  \"{0}\".", path);
  if (creation) *creation = FromUnixSeconds(times.creation);
  if (lastWrite) *lastWrite = FromUnixSeconds(times.lastWrite);
  if (lastAccess) *lastAccess = FromUnixSeconds(times.lastAccess);
}

void ZFile::CreateDirectory(const ZString& path) {
  if (DirectoryExists(path)) return;
  if (!ZPlatformCreateDirectory(PathUnits(path))) ThrowFileError("Could not create path \"{0}\".", path);
}

void ZFile::CreatePath(const ZString& path) {
  if (DirectoryExists(path)) return;
  for (int32_t i = 0; i < path.Length(); ++i) {
    if (path.At(i) != u'/') continue;
    const ZString prefix = path.Mid(0, i);
    if (!prefix.IsEmpty() && !IsBareDrive(prefix)) CreateDirectory(prefix);
  }
  CreateDirectory(path);
  if (!DirectoryExists(path)) ThrowFileError("Could not create path \"{0}\".", path);
}

void ZFile::DeleteFile(const ZString& path) {
  if (!ZPlatformDeleteFile(PathUnits(path))) ThrowFileError("Could not delete file \"{0}\".", path);
}

void ZFile::RemoveDirectory(const ZString& path) {
  if (!ZPlatformRemoveDirectory(PathUnits(path))) ThrowFileError("Could not remove directory \"{0}\".", path);
}

void ZFile::RenameFile(const ZString& oldPath, const ZString& newPath) {
  // Only identical texts name the same entry: names differing in case or accents are
  // different files here.
  if (oldPath == newPath) return;
  if (!ZPlatformRename(PathUnits(oldPath), PathUnits(newPath), false)) {
    ThrowFileError("Could not rename file \"{0}\" to \"{1}\".", oldPath, &newPath);
  }
}

void ZFile::ForEachEntry(const ZFileWalk& walk) {
  if (walk.path.IsEmpty() || !walk.callback) return;
  const ZString path = WithoutTrailingSlashes(walk.path);
  // The entry itself is looked at, so a link to a folder is reported, never entered.
  if (KindOf(path, false) != ZPlatformFileKind::kDirectory) {
    walk.callback(path, walk.user, 0);
    return;
  }
  // A folder that cannot be read lists as empty; removing it then reports why.
  std::vector<ZPlatformDirectoryEntry> entries;
  ZPlatformListDirectory(PathUnits(path), entries);
  for (const ZPlatformDirectoryEntry& entry : entries) {
    const ZString full = CombinePath(path, PathFromUnits(entry.name));
    if (entry.kind == ZPlatformFileKind::kDirectory) {
      ForEachEntry(ZFileWalk{full, walk.callback, walk.user, false});
    } else {
      walk.callback(full, walk.user, 0);
    }
  }
  if (!walk.skipTopFolder) walk.callback(path, walk.user, 1);
}

void ZFile::DeleteEntry(const ZString& path, intptr_t, uint8_t isFolder) {
  if (isFolder)
    RemoveDirectory(path);
  else
    DeleteFile(path);
}

void ZFile::DeleteFileOrDirectory(const ZString& path) { ForEachEntry(ZFileWalk{path, &ZFile::DeleteEntry, 0, false}); }

void ZFile::CopyFile(const ZString& source, const ZString& target) {
  // Copying a file onto itself would change nothing.
  if (ZPlatformIsSameFile(PathUnits(source), PathUnits(target))) return;
  ZFileStream in(source, ZFileStream::kRead);
  ZFileStream out(target, ZFileStream::kReadWrite | ZFileStream::kCreate);
  std::unique_ptr<uint8_t[]> piece(new uint8_t[kCopyPiece]);
  for (;;) {
    const int32_t n = in.Read(piece.get(), kCopyPiece);
    if (n <= 0) break;
    out.Write(piece.get(), n);
    if (n < kCopyPiece) break;
  }
  out.Close();
  in.Close();
}

void ZFile::CopyFileOrDirectory(const ZString& source, const ZString& target) {
  CopyTree(WithoutTrailingSlashes(source), target, target);
}
