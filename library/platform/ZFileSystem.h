// ZFileSystem.h
//
// File-system services of the platform layer. Paths cross this boundary as UTF-16 in the
// framework's normal form ("/" separators) and as UTF-8 towards the system. A path that
// holds a zero unit or an unpaired surrogate names no file: the call fails with EINVAL
// rather than opening a shortened or altered name.
//
// Files are descriptors (-1 is none) with 64-bit offsets. Every call that can fail
// returns -1 or false and leaves the system's error code for ZSystemError::LastCode, so
// the caller can read it straight after the call.
//
//   int fd = ZPlatformFileOpen(u"/tmp/a.bin", ZPlatformOpenMode::kRead);
//   int64_t n = ZPlatformFileRead(fd, buffer, 65536);
//   ZPlatformFileClose(fd);
//
// Thread-safe; none of them throws. Calls that take paths allocate.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The process's current directory; empty when it cannot be read.
std::u16string ZPlatformCurrentDirectory();

enum class ZPlatformOpenMode {
  kRead,      // existing file, read only
  kReadWrite, // existing file, read and write
  kCreate,    // read and write, created when missing, emptied when present
};

// Opens a file; a folder fails with EISDIR.
int ZPlatformFileOpen(std::u16string_view path, ZPlatformOpenMode mode);
// Creates a new empty file under a unique hidden name in the folder of `path` (the file
// itself need not exist), opened for reading and writing. A file already at `path` lends
// it its mode and, where the system permits, its owner and group; otherwise it gets the
// usual permissions. Its path goes to `created`. Fails with EISDIR when `path` names a
// folder.
int ZPlatformFileCreateBeside(std::u16string_view path, std::u16string& created);
// The file a save to `path` must replace: `path` itself, or, when it is a symbolic link,
// the absolute path of the file it leads to (links followed to the end), so that the
// link stays and its file gets the new contents. False for a dangling link or a loop
// (errno ENOENT or ELOOP).
bool ZPlatformResolveSaveTarget(std::u16string_view path, std::u16string& target);
// Puts the finished file `temporary` in the place of `target`. Normally a rename over it;
// a target with further hard links is rewritten in place from the temporary file (which
// is then removed), so every link sees the new contents. On failure `temporary` stays.
bool ZPlatformReplaceFile(std::u16string_view temporary, std::u16string_view target);
// One read of up to `size` bytes: the count, 0 at the end, -1 on failure.
int64_t ZPlatformFileRead(int fd, void* buffer, int64_t size);
// One write of up to `size` bytes: the count taken, -1 on failure.
int64_t ZPlatformFileWrite(int fd, const void* data, int64_t size);
// Moves the position (origin 0 begin, 1 current, 2 end); the new position or -1.
int64_t ZPlatformFileSeek(int fd, int64_t offset, int origin);
// The size: the position at the end; the position is left where it was. -1 on failure.
int64_t ZPlatformFileSize(int fd);
// Sets the length (the file may grow).
bool ZPlatformFileTruncate(int fd, int64_t length);
bool ZPlatformFileClose(int fd);

enum class ZPlatformFileKind { kNone, kFile, kDirectory, kLink, kOther };

// What the path names. With followLinks a link reports what it points at (kNone when
// dangling); without it a link is kLink.
ZPlatformFileKind ZPlatformGetFileKind(std::u16string_view path, bool followLinks);
// True when both paths name the same existing file (links followed).
bool ZPlatformIsSameFile(std::u16string_view a, std::u16string_view b);
bool ZPlatformCreateDirectory(std::u16string_view path);
// Removes a file or a link (never what a link points at).
bool ZPlatformDeleteFile(std::u16string_view path);
// Removes an empty folder.
bool ZPlatformRemoveDirectory(std::u16string_view path);
// Renames a file or folder. Without `replace` an existing target fails with EEXIST. A
// file moved to another file system is copied and its source removed.
bool ZPlatformRename(std::u16string_view from, std::u16string_view to, bool replace);
// Makes `to` a link with the same target text as the link `from`, replacing a file or
// link already at `to`.
bool ZPlatformCopyLink(std::u16string_view from, std::u16string_view to);

// Times of an entry in seconds since 1970-01-01 00:00:00 UTC. The creation time is the
// birth time where the file system records one, else the last-write time.
struct ZPlatformFileTimes {
  int64_t creation = 0;
  int64_t lastWrite = 0;
  int64_t lastAccess = 0;
};
bool ZPlatformGetFileTimes(std::u16string_view path, ZPlatformFileTimes& times);

struct ZPlatformDirectoryEntry {
  std::u16string name;
  ZPlatformFileKind kind; // links are kLink, never followed
};
// The entries of a folder in the system's order, without "." and "..".
bool ZPlatformListDirectory(std::u16string_view path, std::vector<ZPlatformDirectoryEntry>& entries);
