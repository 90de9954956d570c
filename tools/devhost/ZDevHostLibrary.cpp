/*
 * Opens a shared library on construction and closes it on destruction, so a pointer obtained from
 * Symbol must not be used after the object is gone.
 */
#include "tools/devhost/ZDevHostLibrary.h"

#include "tools/devhost/ZDevHostPlugin.h"

#include <dlfcn.h>
#include <sys/stat.h>

ZDevHostLibrary::ZDevHostLibrary(const std::string& path) : path_(path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) throw ZDevHostError("cannot find " + path);
  // Refuses a folder before dlopen sees it; stat follows links, so a link to a library passes.
  if (!S_ISREG(info.st_mode)) throw ZDevHostError(path + " is not a library file");
  // A path without "/" would make dlopen search the system's folders instead.
  std::string local = path.find('/') == std::string::npos ? "./" + path : path;
  handle_ = ::dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    // Fetched once and kept, because dlerror clears its message when called.
    const char* why = ::dlerror();
    throw ZDevHostError("cannot load " + path + ": " + (why ? why : "unknown reason"));
  }
}

ZDevHostLibrary::~ZDevHostLibrary() {
  if (handle_) ::dlclose(handle_);
}

void* ZDevHostLibrary::Symbol(const char* name) const { return ::dlsym(handle_, name); }
