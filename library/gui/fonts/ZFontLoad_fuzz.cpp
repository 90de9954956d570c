// Arbitrary bytes as a font stream: loading may only end in a ZException, and whatever
// loaded is measured, laid out and drawn (every code unit kind, surrogates included)
// without a crash or a write outside the target.
#include "library/core/string/ZException.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/ZTextLayout.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/stream/ZMemoryStream.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (ZFont::InitializeLibrary(), true);
  (void)started;
  ZMemoryStream in;
  in.Attach(data, int32_t(size));
  ZFont font;
  const double height = size > 0 ? -double(4 + data[0] % 40) : -13;
  try {
    font.LoadFromStream(in, size > 1 && (data[1] & 1), size > 1 && (data[1] & 2), height, 0);
  } catch (const ZException&) {
  }
  if (!font.Face) __builtin_trap();
  // Lone surrogates cannot be written as literals: they are put in as units.
  static const char16_t kText[] = {u'A',   u'B', u' ',   u'a',   u'b',   u'\t',  u'W', 0x00E9, 0x0100, u'\n', 0x4E2D,
                                   0xD800, u'x', 0xDC00, 0xD83D, 0xDE00, 0x0001, u' ', u'e',   u'n',   u'd',  0};
  const ZString text(kText);
  int32_t w = 0, h = 0;
  font.GetTextExtent(text, w, h);
  font.FitWords(text, 30, &w);
  font.FitCharacters(text, 30, &w);
  ZBitmap target(48, 24);
  target.SetClipRect(ZRect(2, 2, 45, 21));
  ZDrawerToZBitmap drawer(&target, nullptr, 0, nullptr);
  drawer.TextShadowAlpha = 255;
  for (uint8_t flags : {0, 0x03, 0x19}) {
    drawer.AlignedTextOut(&font, 0, 0, 47, 23, &text, flags, ZColor::FromValue(0xC0336699u), 1);
  }
  drawer.AlignedTextOut(&font, 0, 0, 47, 23, &text, 0, ZColor::FromValue(0xFF000000u), 12);
  for (int32_t x = 0; x < 48; ++x) {
    if (target.Pixels[x] != 0xFFFFFFFFu || target.Pixels[x + 23 * 48] != 0xFFFFFFFFu) __builtin_trap();
  }
  ZAlphaMask turned;
  font.RenderTextToAlphaMask(ZString(u"AB\u00e9"), &turned, true);
  return 0;
}
