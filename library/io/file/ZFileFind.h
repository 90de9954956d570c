// ZFileFind.h
//
// Lists one folder, entry by entry: folders and files as asked, files through an
// optional type filter, never "." or "..". An empty path lists the drives (on this system
// the single root "/") and then the user's home, desktop, documents and downloads
// folders, each by its full path.
//
//   ZFileFind find(folder, true, true, &ZFileTypeList::AudioFiles());
//   ZFileFindEntry entry;
//   while (find.Next(entry)) Use(entry.name, entry.isFolder);
//
// One enumerator belongs to one thread. The constructor throws ZException; Next does not.
#pragma once

#include "library/core/string/ZString.h"
#include "library/platform/ZFileSystem.h"

#include <cstdint>
#include <vector>

class ZFileTypeList;

// What the enumerator found out about an entry of a folder.
struct ZFileFindData {
  bool isFolder = false; // a folder, or a link to one
  bool isLink = false;
};

class ZFileFindEntry {
public:
  virtual ~ZFileFindEntry() = default;
  // Takes the folder and link flags of a folder entry; the name and the two special
  // flags stay. Returns the folder flag.
  virtual bool SetFromFindData(const ZFileFindData& data);

  // A folder entry's bare name; a drive ("/"); a user folder's full path.
  ZString name;
  uint8_t isFolder = 0;
  // Both set for the user folders of the drive list, never touched otherwise.
  uint8_t isSystemFolder = 0;
  uint8_t isPriority = 0;
  // A symbolic link: listings show it but never walk into it.
  uint8_t isLink = 0;
};

// Decides which folders a listing walks; one operation.
class ZFileFolderFilter {
public:
  virtual ~ZFileFolderFilter() = default;
  virtual bool Accept(const ZString& folder) const = 0;
};

class ZFileFind {
public:
  // A non-empty path that is no available folder throws "Could not access path \"{0}\"
  // to get file list." with the system's reason. A folder that cannot be read lists as
  // empty. An empty path without folders lists nothing. The filter is borrowed.
  ZFileFind(const ZString& path, bool includeFolders, bool includeFiles, const ZFileTypeList* filter = nullptr);
  ZFileFind(const ZFileFind&) = delete;
  ZFileFind& operator=(const ZFileFind&) = delete;

  // Fills the next entry and returns true, or returns false at the end. Hand the same
  // entry to every call.
  bool Next(ZFileFindEntry& entry);
  // False when the folder could not be read (it then lists as empty).
  bool IsReadable() const { return readable_; }

private:
  bool NextDrive(ZFileFindEntry& entry);
  bool NextInFolder(ZFileFindEntry& entry);

  ZString path_;
  bool includeFolders_;
  bool includeFiles_;
  const ZFileTypeList* filter_;
  // The drive list: the root first, then user folders 0 to 3; -1 when nothing follows.
  bool listingDrives_ = false;
  bool rootPending_ = false;
  int32_t specialStep_ = -1;
  std::vector<ZPlatformDirectoryEntry> entries_;
  size_t next_ = 0;
  bool readable_ = true;
};
