// Arbitrary bytes as rich-text mark-up (the first byte picks the single-line default and
// the inverse state): reading may only end in a ZException, and whatever was read is
// measured, laid out at widths 0, 1 and 800, copied and painted into a small bitmap with
// a clip rectangle, which nothing may write past.
#include "library/core/string/ZException.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/text/ZRichText.h"
#include "library/gui/text/ZRichTextContext.h"
#include "library/io/stream/ZMemoryStream.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// A style with a loaded face (when the machine has it: without one everything measures
// 0, which is worth reading too), a colour per index, metrics and icons.
class FuzzDrawer final : public ZDrawerToZBitmap {
public:
  explicit FuzzDrawer(ZBitmap* target) : ZDrawerToZBitmap(target) {
    icon_.SetSize(ZPoint(9, 7));
    icon_.Fill(200);
    picture_ = std::make_unique<ZBitmap>(5, 3);
  }
  ZFont* GetStdFont(int32_t index) override { return Fonts()[index & 1].get(); }
  ZColor GetStdColor(int32_t index) override { return ZColor::FromValue(0xFF102030u * uint32_t(index + 3)); }
  ZColor AdjustColor(ZColor color) override { return color; }
  int32_t GetStdMetric(int32_t index) override { return index * 3; }
  int32_t ScaleX(int32_t v) override { return v; }
  int32_t ScaleY(int32_t v) override { return v; }
  ZAlphaMask* GetStdIcon(int32_t) override { return &icon_; }
  ZBitmap* GetStdBitmap(int32_t) override { return picture_.get(); }

private:
  static std::unique_ptr<ZFont>* Fonts() {
    static std::unique_ptr<ZFont> fonts[2];
    static const bool loaded = [] {
      ZFont::InitializeLibrary();
      std::ifstream file("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
                         std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      for (int i = 0; i < 2; ++i) {
        fonts[i] = std::make_unique<ZFont>();
        ZMemoryStream in;
        in.Attach(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()));
        try {
          fonts[i]->LoadFromStream(in, i == 1, false, i == 1 ? -20 : -11, 0);
        } catch (const ZException&) {
        }
      }
      // Faces close before the font engine's own statics end.
      std::atexit([] {
        for (auto& font : fonts) font.reset();
        ZFont::FinalizeLibrary();
      });
      return true;
    }();
    (void)loaded;
    return fonts;
  }

  ZAlphaMask icon_;
  std::unique_ptr<ZBitmap> picture_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t options = size > 0 ? data[0] : 0;
  ZString markup;
  if (size > 1) markup.AssignAnsi(reinterpret_cast<const char*>(data + 1), int32_t(size - 1));
  ZRichText document((options & 1) != 0);
  try {
    document.SetMarkup(markup);
  } catch (const ZException&) {
  }
  ZBitmap target(40, 30);
  target.SetClipRect(ZRect(2, 2, 37, 27));
  FuzzDrawer drawer(&target);
  ZRichTextContext context(&document, &drawer, -1, ZColor());
  for (int32_t width : {0, 1, 800}) {
    int32_t used = 0;
    document.Layout(context, width, 1000);
    document.Measure(context, width, &used);
  }
  document.GetMinWidth(context);
  document.GetMinHeight(context);
  ZRichText copy(document);
  copy.Paint(&drawer, 0, 0, 39, 29, (options & 2) != 0, -1, ZColor());
  document.Paint(&drawer, -5, 3, 30, 100, false, 1, ZColor::FromValue(0x80FF0000u));
  for (int32_t x = 0; x < 40; ++x) {
    if (target.Pixels[x] != 0xFFFFFFFFu || target.Pixels[x + 29 * 40] != 0xFFFFFFFFu) __builtin_trap();
  }
  return 0;
}
