// ZFileStamp.h
//
// What tells one version of a file from the next without reading it: size, last-write
// time to the nanosecond, device and inode. A file saved through a temporary file and a
// rename gets a new inode, so even a rewrite within one timer tick and of the same size
// shows as a change.
//
//   ZFileStamp seen;
//   ZPlatformGetFileStamp(path, seen);
//   ...
//   ZFileStamp now;
//   if (!ZPlatformGetFileStamp(path, now) || now != seen) Reload();
//
// Any thread; one status query, no allocation beyond the path conversion.
#pragma once

#include <cstdint>
#include <string_view>

struct ZFileStamp {
  int64_t size = -1;
  int64_t writeSeconds = 0;
  int64_t writeNanoseconds = 0;
  uint64_t device = 0;
  uint64_t inode = 0;

  bool operator==(const ZFileStamp& other) const = default;
};

// Fills the stamp of the file the path names (links followed); false, with the stamp
// reset to its defaults, when the entry cannot be queried.
bool ZPlatformGetFileStamp(std::u16string_view path, ZFileStamp& stamp);
