// Text on the drawing interface: the front every drawer shares (origin, shadow, catch-all)
// and the bitmap drawer's operation behind it.
#include "library/core/string/ZException.h"
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZDrawerObserver.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/ZSaturate.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZDrawer.h"

void ZDrawer::AlignedTextOut(ZFont* font, int32_t left, int32_t top, int32_t right, int32_t bottom, const ZString* text,
                             uint8_t flags, ZColor color, int32_t blendOp) {
  ZGuardVoid("ZDrawer::AlignedTextOut", [&] {
    if (color.alpha == 0 || !font || !font->Face || !text) return;
    // Adding in 64 bits and then saturating keeps a coordinate near the 32-bit limit from wrapping
    // round to the other side.
    const int32_t l = ZSaturate32(int64_t(left) + OriginX), t = ZSaturate32(int64_t(top) + OriginY);
    const int32_t r = ZSaturate32(int64_t(right) + OriginX), b = ZSaturate32(int64_t(bottom) + OriginY);
    // The shadow, one pixel right and down in the inverted colour, only under larger text
    // and only when its alpha reaches 1.
    const uint32_t s = uint32_t(TextShadowAlpha) * (uint32_t(color.alpha) + 1);
    // The shadow's alpha sits in the second byte of s: a TextShadowAlpha of 128 with a colour
    // alpha of 127 gives 128 * 128 = 16384, which is an alpha of 64.
    if (font->Face->LineHeight > 10 && (s & 0xFF00u) != 0) {
      const ZColor shadow = ZColor::FromValue((s >> 8) << 24 | (~color.GetValue() & 0x00FFFFFFu));
      // Drawn before the text, so that the text lies on top where both cover a pixel.
      DrawAlignedText(font, ZSaturate32(int64_t(l) + 1), ZSaturate32(int64_t(t) + 1), ZSaturate32(int64_t(r) + 1),
                      ZSaturate32(int64_t(b) + 1), text, flags, shadow, blendOp);
    }
    DrawAlignedText(font, l, t, r, b, text, flags, color, blendOp);
  });
}

void ZDrawerToZBitmap::DrawAlignedText(ZFont* font, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                       const ZString* text, uint8_t flags, ZColor color, int32_t blendOp) {
  // The lambda reads the parameters by reference, so the description can only be made while this
  // call runs. The rectangle already includes the origin, which ZDrawer::AlignedTextOut added.
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kText;
    o.bounds = ZDrawerOperation::Box(left, top, right, bottom);
    o.text = text;
    o.font = font;
    o.flags = flags;
    o.color = color;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::AlignedTextOut", [&] {
    if (!font || !font->Face || !text || !HasDrawableTarget()) return;
    // Turns the operation's number into a type, so the choice falls once per text and not per
    // glyph or pixel. A number outside 1 to 26 draws nothing.
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->AlignedTextOut<Op>(left, top, right, bottom, *text, *font, flags, Op(color));
    });
  });
}
