// ZFile::GetIcon: folder pictures found on disk, built-in pictures by role.
#include "library/io/file/ZFileIcon.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZFileTypeList.h"
#include "library/io/file/ZPathUnits.h"
#include "library/io/file/ZUserFolderPath.h"
#include "library/io/stream/ZFileStream.h"
#include "library/platform/ZFileSystem.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr const char* kFolderIconName = ".directoryicon";

// The built-in pictures, indexed by role (kCustom has none).
const ZFileIcon kBuiltIn[] = {
    {ZFileIcon::kCustom, ZString(), 1},
    {ZFileIcon::kHomeFolder, ZString("home"), 2},
    {ZFileIcon::kDocumentsFolder, ZString("documents"), 2},
    {ZFileIcon::kDownloadsFolder, ZString("downloads"), 2},
    {ZFileIcon::kDesktopFolder, ZString("desktop"), 2},
    {ZFileIcon::kFolder, ZString("folder"), 2},
    {ZFileIcon::kAudioFile, ZString("audio"), 2},
    {ZFileIcon::kImageFile, ZString("image"), 2},
    {ZFileIcon::kTextFile, ZString("text"), 2},
    {ZFileIcon::kFile, ZString("file"), 2},
};

// Folder pictures by the exact path of their file (names differ by case on this system).
// Filled on the GUI thread only; kept for the whole run.
std::map<std::u16string, std::unique_ptr<ZFileIcon>>& FolderIcons() {
  static std::map<std::u16string, std::unique_ptr<ZFileIcon>> icons;
  return icons;
}

// The width in the header of a PNG file; anything else is no PNG picture.
uint32_t PngWidth(const ZString& path) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  unsigned char header[24];
  int32_t got = 0;
  ZFileStream stream(path, ZFileStream::kRead);
  while (got < int32_t(sizeof header)) {
    const int32_t n = stream.Read(header + got, int32_t(sizeof header) - got);
    if (n <= 0) break;
    got += n;
  }
  const bool png = got == int32_t(sizeof header) && std::equal(kSignature, kSignature + 8, header) &&
                   header[12] == 'I' && header[13] == 'H' && header[14] == 'D' && header[15] == 'R';
  if (!png) throw ZException("Error loading a PNG file.");
  return uint32_t(header[16]) << 24 | uint32_t(header[17]) << 16 | uint32_t(header[18]) << 8 | header[19];
}

// Folders come from anywhere: only a regular file of a picture's size is read (a FIFO or
// device could block or never end); anything else counts as absent.
bool IsReadablePicture(const ZString& path) {
  if (ZPlatformGetFileKind(PathUnits(path), false) != ZPlatformFileKind::kFile) return false;
  const int64_t size = ZFile::GetFileSize(path);
  return size > 0 && size <= 1024 * 1024;
}

// The nearest ".directoryicon" in the folder or a folder above it, or null.
const ZFileIcon* FindFolderIcon(const ZString& folder) {
  ZString test = folder;
  for (;;) {
    const ZString candidate = ZFile::CombinePath(test, kFolderIconName);
    if (IsReadablePicture(candidate)) {
      auto& icons = FolderIcons();
      const std::u16string key = PathUnits(candidate);
      auto found = icons.find(key);
      if (found != icons.end()) return found->second.get();
      const uint8_t scale = PngWidth(candidate) > 19 ? 2 : 1;
      auto icon = std::make_unique<ZFileIcon>(ZFileIcon{ZFileIcon::kCustom, candidate, scale});
      return icons.emplace(key, std::move(icon)).first->second.get();
    }
    const ZString parent = ZFile::ExtractFilePath(test);
    // The root is its own parent.
    if (parent.IsEmpty() || parent == test) return nullptr;
    test = parent;
  }
}

ZFileIcon::Role FolderRole(const ZString& folder) {
  static const struct {
    ZUserFolder folder;
    ZFileIcon::Role role;
  } kUserFolders[] = {
      {ZUserFolder::kHome, ZFileIcon::kHomeFolder},
      {ZUserFolder::kDocuments, ZFileIcon::kDocumentsFolder},
      {ZUserFolder::kDownloads, ZFileIcon::kDownloadsFolder},
      {ZUserFolder::kDesktop, ZFileIcon::kDesktopFolder},
  };
  for (const auto& user : kUserFolders) {
    if (CompareTextNoCase(folder, GetUserFolderPath(user.folder)) == 0) return user.role;
  }
  return ZFileIcon::kFolder;
}

ZFileIcon::Role FileRole(const ZString& path) {
  if (ZFileTypeList::AudioFiles().Matches(path)) return ZFileIcon::kAudioFile;
  if (ZFileTypeList::ImageFiles().Matches(path)) return ZFileIcon::kImageFile;
  if (ZFileTypeList::TextFiles().Matches(path)) return ZFileIcon::kTextFile;
  return ZFileIcon::kFile;
}

} // namespace

const ZFileIcon* ZFile::GetIcon(const ZString& path) {
  if (!DirectoryExists(path)) return &kBuiltIn[FileRole(path)];
  // The drive list (the empty path) has no folder on disk to carry a picture.
  if (!path.IsEmpty() && IsDirectoryAvailable(path)) {
    if (const ZFileIcon* custom = FindFolderIcon(path)) return custom;
  }
  return &kBuiltIn[FolderRole(path)];
}
