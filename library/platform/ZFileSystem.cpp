#include "library/platform/ZFileSystem.h"

#include "library/platform/ZPlatformText.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// UTF-8 form of a path for the system; false (EINVAL) for text that names no file.
bool ToSystemPath(std::u16string_view path, std::string& out) { return ZPlatformToSystemText(path, out); }

int SystemOrigin(int origin) {
  switch (origin) {
  case 0:
    return SEEK_SET;
  case 1:
    return SEEK_CUR;
  case 2:
    return SEEK_END;
  default:
    return -1;
  }
}

int OpenSystemPath(const std::string& path, int flags) {
  int fd;
  // Without O_NONBLOCK opening a pipe for reading would wait for a writer.
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  // A folder opens for reading on this system, but it is no file.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// A unique hidden name beside `path`: ".<name>.~<16 hex digits>". The name part is cut so
// the result stays within the system's 255-byte name limit.
std::string NameBeside(const std::string& path) {
  static std::atomic<uint64_t> counter{0};
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() > 200) {
    size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t mix = (uint64_t(now.tv_nsec) << 20) ^ uint64_t(now.tv_sec) ^ (uint64_t(getpid()) << 40);
  mix ^= counter.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15ull;
  char suffix[24];
  snprintf(suffix, sizeof suffix, ".~%016llx", static_cast<unsigned long long>(mix));
  return folder + "." + name + suffix;
}

int CreateBeside(const std::string& path, std::string& created) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    created = NameBeside(path);
    const int fd = OpenSystemPath(created, O_RDWR | O_CREAT | O_EXCL);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// rename that refuses to replace an existing target unless asked to.
int RenameSystemPath(const std::string& from, const std::string& to, bool replace) {
  if (replace) return ::rename(from.c_str(), to.c_str());
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return -1;
  // File systems without the no-replace flag: test, then rename.
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
}

bool WriteAll(int fd, const char* data, int64_t size) {
  while (size > 0) {
    const int64_t n = ZPlatformFileWrite(fd, data, size);
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

// Copies the bytes and the permission bits of one open file into another.
bool CopyContents(int in, int out) {
  struct stat st;
  if (fstat(in, &st) != 0) return false;
  std::unique_ptr<char[]> buffer(new char[65536]);
  for (;;) {
    const int64_t n = ZPlatformFileRead(in, buffer.get(), 65536);
    if (n == 0) break;
    if (n < 0 || !WriteAll(out, buffer.get(), n)) return false;
  }
  return fchmod(out, st.st_mode & 07777) == 0;
}

// Moves a regular file to another file system: copy beside the target, rename into place,
// remove the source. On failure no partial target is left.
bool MoveAcross(const std::string& from, const std::string& to, bool replace) {
  const int in = OpenSystemPath(from, O_RDONLY);
  if (in < 0) return false;
  std::string temp;
  const int out = CreateBeside(to, temp);
  bool ok = out >= 0 && CopyContents(in, out);
  int error = errno;
  if (out >= 0 && !ZPlatformFileClose(out) && ok) {
    ok = false;
    error = errno;
  }
  ::close(in);
  if (ok && RenameSystemPath(temp, to, replace) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    if (out >= 0) ::unlink(temp.c_str());
    errno = error;
    return false;
  }
  return ::unlink(from.c_str()) == 0;
}

ZPlatformFileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return ZPlatformFileKind::kFile;
  if (S_ISDIR(mode)) return ZPlatformFileKind::kDirectory;
  if (S_ISLNK(mode)) return ZPlatformFileKind::kLink;
  return ZPlatformFileKind::kOther;
}

} // namespace

std::u16string ZPlatformCurrentDirectory() {
  // getcwd with no buffer sizes the result itself, so long folders are not cut.
  std::unique_ptr<char, void (*)(void*)> cwd(getcwd(nullptr, 0), free);
  if (!cwd) return std::u16string();
  return ZPlatformUtf8ToUtf16(cwd.get());
}

int ZPlatformFileOpen(std::u16string_view path, ZPlatformOpenMode mode) {
  std::string system;
  if (!ToSystemPath(path, system)) return -1;
  int flags = O_RDONLY;
  if (mode == ZPlatformOpenMode::kReadWrite) flags = O_RDWR;
  if (mode == ZPlatformOpenMode::kCreate) flags = O_RDWR | O_CREAT | O_TRUNC;
  return OpenSystemPath(system, flags);
}

int ZPlatformFileCreateBeside(std::u16string_view path, std::u16string& created) {
  std::string system, temp;
  if (!ToSystemPath(path, system)) return -1;
  struct stat st;
  if (::stat(system.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  const int fd = CreateBeside(system, temp);
  if (fd < 0) return -1;
  created = ZPlatformUtf8ToUtf16(temp);
  if (::stat(system.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    // Owner first: changing it clears set-id bits, which the mode then restores. Only the
    // super-user may give a file away; a member of the file's group may still keep that.
    if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, uid_t(-1), st.st_gid) != 0) {
      // Another user's group: the new file is the saver's, as any new file would be.
    }
    if (fchmod(fd, st.st_mode & 07777) != 0) {
      // Not expected for a file we own; it keeps the usual permissions then.
    }
  }
  return fd;
}

bool ZPlatformResolveSaveTarget(std::u16string_view path, std::u16string& target) {
  std::string system;
  if (!ToSystemPath(path, system)) return false;
  struct stat st;
  if (::lstat(system.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    target.assign(path);
    return true;
  }
  std::unique_ptr<char, void (*)(void*)> resolved(realpath(system.c_str(), nullptr), free);
  if (!resolved) return false;
  target = ZPlatformUtf8ToUtf16(resolved.get());
  return true;
}

bool ZPlatformReplaceFile(std::u16string_view temporary, std::u16string_view target) {
  std::string from, to;
  if (!ToSystemPath(temporary, from) || !ToSystemPath(target, to)) return false;
  struct stat st;
  const bool existing = ::lstat(to.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  // Writing a file clears its set-user and set-group bits unless the writer may set them
  // (the super-user may): the temporary file took them from the target, the writes took
  // them away, and they are given back once the contents are final.
  const bool setIds = existing && (st.st_mode & (S_ISUID | S_ISGID)) != 0;
  if (!existing || st.st_nlink < 2) {
    if (setIds && ::chmod(from.c_str(), st.st_mode & 07777) != 0) {
      // Not expected for a file we made; it keeps its mode without those bits then.
    }
    return RenameSystemPath(from, to, true) == 0;
  }
  // A rename would give this name a new file and leave the other links with the old one.
  const int in = OpenSystemPath(from, O_RDONLY);
  if (in < 0) return false;
  const int out = OpenSystemPath(to, O_WRONLY | O_TRUNC);
  bool ok = out >= 0;
  std::unique_ptr<char[]> buffer(ok ? new char[65536] : nullptr);
  while (ok) {
    const int64_t n = ZPlatformFileRead(in, buffer.get(), 65536);
    if (n == 0) break;
    ok = n > 0 && WriteAll(out, buffer.get(), n);
  }
  if (ok && setIds && fchmod(out, st.st_mode & 07777) != 0) {
    // Another user's file: its owner's rights alone could set the bits again.
  }
  int error = errno;
  if (out >= 0 && !ZPlatformFileClose(out) && ok) {
    ok = false;
    error = errno;
  }
  ::close(in);
  if (ok) ::unlink(from.c_str());
  errno = error;
  return ok;
}

int64_t ZPlatformFileRead(int fd, void* buffer, int64_t size) {
  if (size < 0) {
    errno = EINVAL;
    return -1;
  }
  ssize_t n;
  do {
    n = ::read(fd, buffer, size_t(size));
  } while (n < 0 && errno == EINTR);
  return n;
}

int64_t ZPlatformFileWrite(int fd, const void* data, int64_t size) {
  if (size < 0) {
    errno = EINVAL;
    return -1;
  }
  ssize_t n;
  do {
    n = ::write(fd, data, size_t(size));
  } while (n < 0 && errno == EINTR);
  return n;
}

int64_t ZPlatformFileSeek(int fd, int64_t offset, int origin) {
  const int whence = SystemOrigin(origin);
  if (whence < 0) {
    errno = EINVAL;
    return -1;
  }
  return ::lseek(fd, off_t(offset), whence);
}

int64_t ZPlatformFileSize(int fd) {
  const off_t here = ::lseek(fd, 0, SEEK_CUR);
  if (here < 0) return -1;
  const off_t end = ::lseek(fd, 0, SEEK_END);
  if (end < 0) return -1;
  if (::lseek(fd, here, SEEK_SET) < 0) return -1;
  return end;
}

bool ZPlatformFileTruncate(int fd, int64_t length) {
  int r;
  do {
    r = ::ftruncate(fd, off_t(length));
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

bool ZPlatformFileClose(int fd) {
  // On this system the descriptor is released even when close reports EINTR.
  return ::close(fd) == 0 || errno == EINTR;
}

ZPlatformFileKind ZPlatformGetFileKind(std::u16string_view path, bool followLinks) {
  std::string system;
  if (!ToSystemPath(path, system)) return ZPlatformFileKind::kNone;
  struct stat st;
  const int r = followLinks ? ::stat(system.c_str(), &st) : ::lstat(system.c_str(), &st);
  return r == 0 ? KindOf(st.st_mode) : ZPlatformFileKind::kNone;
}

bool ZPlatformIsSameFile(std::u16string_view a, std::u16string_view b) {
  std::string first, second;
  if (!ToSystemPath(a, first) || !ToSystemPath(b, second)) return false;
  struct stat sa, sb;
  if (::stat(first.c_str(), &sa) != 0 || ::stat(second.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool ZPlatformCreateDirectory(std::u16string_view path) {
  std::string system;
  return ToSystemPath(path, system) && ::mkdir(system.c_str(), 0777) == 0;
}

bool ZPlatformDeleteFile(std::u16string_view path) {
  std::string system;
  return ToSystemPath(path, system) && ::unlink(system.c_str()) == 0;
}

bool ZPlatformRemoveDirectory(std::u16string_view path) {
  std::string system;
  return ToSystemPath(path, system) && ::rmdir(system.c_str()) == 0;
}

bool ZPlatformRename(std::u16string_view from, std::u16string_view to, bool replace) {
  std::string source, target;
  if (!ToSystemPath(from, source) || !ToSystemPath(to, target)) return false;
  if (RenameSystemPath(source, target, replace) == 0) return true;
  if (errno != EXDEV) return false;
  struct stat st;
  if (::lstat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    errno = EXDEV;
    return false;
  }
  if (!replace && ::lstat(target.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return MoveAcross(source, target, replace);
}

bool ZPlatformCopyLink(std::u16string_view from, std::u16string_view to) {
  std::string source, target;
  if (!ToSystemPath(from, source) || !ToSystemPath(to, target)) return false;
  std::string text(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink(source.c_str(), text.data(), text.size());
    if (n < 0) return false;
    if (size_t(n) < text.size()) {
      text.resize(size_t(n));
      break;
    }
    text.resize(text.size() * 2);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = NameBeside(target);
    if (::symlink(text.c_str(), temp.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (::rename(temp.c_str(), target.c_str()) == 0) return true;
    const int error = errno;
    ::unlink(temp.c_str());
    errno = error;
    return false;
  }
  return false;
}

bool ZPlatformGetFileTimes(std::u16string_view path, ZPlatformFileTimes& times) {
  std::string system;
  if (!ToSystemPath(path, system)) return false;
  struct statx sx;
  if (statx(AT_FDCWD, system.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  times.lastWrite = sx.stx_mtime.tv_sec;
  times.lastAccess = sx.stx_atime.tv_sec;
  times.creation = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
  return true;
}

bool ZPlatformListDirectory(std::u16string_view path, std::vector<ZPlatformDirectoryEntry>& entries) {
  std::string system;
  if (!ToSystemPath(path, system)) return false;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(system.c_str()), ::closedir);
  if (!dir) return false;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (!entry) return errno == 0;
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    ZPlatformFileKind kind = ZPlatformFileKind::kOther;
    switch (entry->d_type) {
    case DT_REG:
      kind = ZPlatformFileKind::kFile;
      break;
    case DT_DIR:
      kind = ZPlatformFileKind::kDirectory;
      break;
    case DT_LNK:
      kind = ZPlatformFileKind::kLink;
      break;
    case DT_UNKNOWN: {
      struct stat st;
      kind = fstatat(dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? KindOf(st.st_mode)
                                                                                   : ZPlatformFileKind::kNone;
      break;
    }
    default:
      break;
    }
    if (kind != ZPlatformFileKind::kNone) entries.push_back({ZPlatformUtf8ToUtf16(name), kind});
  }
}
