/*
 * Fills a file's stamp from a single statx query.
 */
#include "library/platform/ZFileStamp.h"

#include "library/platform/ZPlatformText.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>

bool ZPlatformGetFileStamp(std::u16string_view path, ZFileStamp& stamp) {
  // Reset first, so that each failing return leaves the defaults, with size -1.
  stamp = ZFileStamp();
  std::string system;
  if (!ZPlatformToSystemText(path, system)) return false;
  struct statx sx;
  if (statx(AT_FDCWD, system.c_str(), 0, STATX_SIZE | STATX_MTIME | STATX_INO, &sx) != 0) return false;
  stamp.size = int64_t(sx.stx_size);
  stamp.writeSeconds = sx.stx_mtime.tv_sec;
  stamp.writeNanoseconds = sx.stx_mtime.tv_nsec;
  // Major number in the upper 32 bits, minor in the lower, so different devices never share a
  // value.
  stamp.device = (uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
  stamp.inode = sx.stx_ino;
  return true;
}
