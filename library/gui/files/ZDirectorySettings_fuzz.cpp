// Arbitrary bytes as a folder's ".dirsettings" (text XML or any binary form) and as the
// favourites file: a document that does not load leaves the defaults (no font, the
// entry's priority) and an empty favourites list; one that loads gives a font index of
// 0..7 or none and a priority of 0 or 1.
#include "library/core/string/ZException.h"
#include "library/gui/files/ZDirectorySettings.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > size_t(ZDirectorySettings::kMaxFileBytes)) return 0;
  ZDirectorySettings settings;
  settings.priority = 1;
  try {
    settings.ReadBytes(data, int32_t(size));
  } catch (const ZException&) {
    if (settings.font != -1 || settings.priority != 1) std::abort();
  }
  if (settings.font < -1 || settings.font > 7 || (settings.priority != 0 && settings.priority != 1)) std::abort();

  // The favourites menu reads the "Path" children of whatever loads.
  ZXMLNode favourites(ZString("FavouritePaths"));
  try {
    ZMemoryStream stream;
    stream.Attach(static_cast<const void*>(data), int32_t(size));
    favourites.Load(stream);
  } catch (const ZException&) {
    favourites.Clear();
  }
  ZXMLSubItemIterator it;
  for (it.Start(&favourites, ZString("Path")); it.Next();) (void)it.Current()->GetValue().ToString();
  return 0;
}
