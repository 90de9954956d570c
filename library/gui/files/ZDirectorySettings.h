// ZDirectorySettings.h
//
// The optional ".dirsettings" file a folder may hold (placed by hand or by an installer,
// never written here): attributes of its root element choose the font style of the
// folder's row ("font", a control font name) and move the folder after its siblings
// ("priority", a boolean). Folders come from anywhere (shared folders, USB sticks), so only
// a regular file of at most 64 KiB is read; anything else counts as absent.
//
//   ZDirectorySettings settings;
//   settings.priority = entryPriority;
//   settings.ReadFolder(folderPath);      // never throws
//   if (settings.font >= 0) UseFont(settings.font);
//
// GUI thread (any thread would do: no shared state).
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZXMLNode;

struct ZDirectorySettings {
  static constexpr int64_t kMaxFileBytes = 64 * 1024;

  // Control font style 0..7, -1 when the file sets none.
  int32_t font = -1;
  // 0 or 1; replaced only when the file has "priority".
  int8_t priority = 0;

  // Reads `folder`/.dirsettings. A missing, oversized, non-regular or damaged file leaves
  // the values as they were (attributes read before a failure stay); a failure other than
  // a framework exception is reported with "Load directory settings". Never throws.
  void ReadFolder(const ZString& folder);
  // Reads the bytes of a settings file in any XML form; throws ZException when they are
  // no document (the values stay as they were).
  void ReadBytes(const void* data, int32_t size);
  // Takes "font" and "priority" from a loaded root element.
  void ReadAttributes(ZXMLNode& root);
};
