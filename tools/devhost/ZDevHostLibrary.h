// ZDevHostLibrary.h
//
// A shared library the development host has loaded (dlopen with RTLD_NOW | RTLD_LOCAL),
// unloaded when the object goes. Opening throws ZDevHostError with the loader's reason.
#pragma once

#include <string>

class ZDevHostLibrary {
public:
  explicit ZDevHostLibrary(const std::string& path);
  ~ZDevHostLibrary();
  ZDevHostLibrary(const ZDevHostLibrary&) = delete;
  ZDevHostLibrary& operator=(const ZDevHostLibrary&) = delete;

  // The exported symbol's address, or null.
  void* Symbol(const char* name) const;
  void* Handle() const { return handle_; }
  const std::string& Path() const { return path_; }

private:
  std::string path_;
  void* handle_ = nullptr;
};
