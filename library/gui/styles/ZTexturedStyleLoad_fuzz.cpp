// Arbitrary bytes as a textured style's definition: with an even first byte the rest is a
// resource library, with an odd one a text XML definition tree given the library's
// pictures. Loading may only end in a ZException; afterwards the style still loads a sound
// definition and paints its sections.
#include "library/core/string/ZException.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/io/stream/ZMemoryStream.h"

#include <cstdint>
#include <string>

namespace {

const std::map<std::string, std::string>& Pictures() {
  static const std::map<std::string, std::string> pictures{
      {"p", TgaBytes(6, 18, 0xFF336699)}, {"m", MaskBytes(7, 7, 200)}, {"palpha", std::string(3, '\x01')}};
  return pictures;
}

const std::string& Sound() {
  static const std::string sound = StyleLibraryBytes(
      MinimalDefinition("", "<controlcheckbox iconon=\"m\" iconoff=\"m\" icongrayed=\"m\"/>"
                            "<button><image><normal><image id=\"p\" hcorner=\"2\"/></normal></image></button>"),
      Pictures());
  return sound;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (ZFont::InitializeLibrary(), true);
  (void)started;
  if (size == 0) return 0;
  ZTexturedStyle style;
  try {
    if (data[0] % 2 == 0) {
      ZMemoryStream in;
      in.Attach(data + 1, int32_t(size - 1));
      style.LoadResources(in);
    } else {
      const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
      style.SetResources(StyleLibrary(text, Pictures()));
    }
    style.LoadStyle(nullptr);
  } catch (const ZException&) {
  }
  // A failed load leaves the style reloadable.
  ZMemoryStream sound;
  sound.Attach(Sound().data(), int32_t(Sound().size()));
  style.LoadResources(sound);
  style.LoadStyle(nullptr);
  ZBitmap target(64, 24);
  ZDrawerToZBitmap drawer(&target);
  style.button.image.PaintForState(nullptr, drawer, 0, 0, 63, 23, 0x0F, true);
  return 0;
}
