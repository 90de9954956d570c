// ZDataRoots.h
//
// The two data roots: the per-user root ($XDG_DATA_HOME or ~/.local/share, joined with
// the vendor folder) and the global root (/usr/local/share joined with the vendor folder).
// SORVELIN_USER_DATA and SORVELIN_GLOBAL_DATA replace them; tests point both at
// temporary folders or install a provider of their own.
#pragma once

#include <cstdint>
#include <string>

class ZDataRoots {
public:
  virtual ~ZDataRoots() = default;
  // Absolute paths with "/" separators and no trailing "/" (the root "/" excepted).
  virtual std::string UserRoot() = 0;
  virtual std::string GlobalRoot() = 0;

  static constexpr const char* kVendorFolder = "VeltraneDigital";

  // The current provider's roots. May allocate.
  static std::string User();
  static std::string Global();
  // Installs `roots` (null restores the environment-based provider); returns the previous.
  static ZDataRoots* Install(ZDataRoots* roots);

  // A number that changes whenever the folders may have changed: a provider of data roots
  // or user folders installed, or (in tests) the environment they read changed. Folder
  // tables filled once per process refill when it moves; it never moves in a host.
  static uint32_t Generation();
  static void NoteChange();
};
