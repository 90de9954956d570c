// Arbitrary bytes as a style's resource library: loading it and then the style (fonts,
// metrics, colours, message pictures) may only end in a ZException; whatever loaded then
// answers its lookups, decodes its pictures and masks and icons, and paints a caption.
#include "library/core/string/ZException.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdint>

namespace {

class ZFuzzStyle : public ZStyle {
public:
  ZPoint& GetControlBorders(ZPoint& out, int32_t type, bool inner) override {
    return out = ZPoint(GetMetric(type % 50), inner ? -GetMetric(49 - type % 50) : GetMetric(24));
  }
  int32_t GetCaptionHeight(int32_t type, int32_t, bool window) override { return GetMetric(type) + (window ? 0 : 1); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (ZFont::InitializeLibrary(), true);
  (void)started;
  ZMemoryStream in;
  in.Attach(data, int32_t(size));
  ZFuzzStyle style;
  try {
    style.LoadResources(in);
    style.LoadStyle(nullptr);
  } catch (const ZException&) {
  }
  if (!style.Resources) return 0;
  ZBitmap picture;
  ZAlphaMask mask;
  for (const char* name : {"bitmapyes", "mask", "picture", "zstyle"}) {
    style.LoadResourcePicture(picture, name, true);
    style.LoadResourceMask(mask, name, true);
  }
  for (int32_t i = -1; i <= 138; i += 7) style.GetStdIcon(i, nullptr, 0);
  for (int32_t i = 0; i < 16; ++i) style.GetCursor(i, nullptr, 0);
  ZColor c;
  for (int32_t i = -1; i <= 5; ++i) style.GetColor(c, i, nullptr, 0x0F);
  ZXMLNode settings;
  try {
    style.StoreSettings(settings);
    style.HasSameSettings(settings);
    style.ApplySettings(settings);
  } catch (const ZException&) {
  }
  return 0;
}
