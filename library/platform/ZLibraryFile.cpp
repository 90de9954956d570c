#include "library/platform/ZLibraryFile.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace {

std::atomic<ZLibraryFile*> g_installed{nullptr};

std::string ProgramPath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer));
  if (n <= 0 || size_t(n) >= sizeof(buffer)) return std::string();
  return std::string(buffer, size_t(n));
}

// The object this function was linked into: its link map names a shared object; the
// program's own map has an empty name.
std::string SystemPath() {
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(reinterpret_cast<void*>(&SystemPath), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
      !map || !map->l_name || map->l_name[0] == 0) {
    return ProgramPath();
  }
  std::string name = map->l_name;
  if (name[0] == '/') return name;
  // A library loaded by a relative name: resolve it while the file is still there.
  char resolved[PATH_MAX];
  if (realpath(name.c_str(), resolved)) return resolved;
  return std::string();
}

} // namespace

std::string ZLibraryFile::Path() {
  ZLibraryFile* file = g_installed.load(std::memory_order_acquire);
  return file ? file->FilePath() : SystemPath();
}

ZLibraryFile* ZLibraryFile::Install(ZLibraryFile* file) {
  return g_installed.exchange(file, std::memory_order_acq_rel);
}
