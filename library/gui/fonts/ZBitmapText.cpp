// The text kernels of the bitmap: a plain text laid out in a rectangle, and the glyphs of
// a layout painted through the alpha-mask kernel of the same blend operator (one instance
// per operation, chosen once per call by the drawer). Glyphs are clipped by the bitmap's
// clip rectangle, not by the layout rectangle.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/ZPlainTextSource.h"
#include "library/gui/fonts/ZSaturate.h"
#include "library/gui/fonts/ZTextLayout.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"

template <class Op>
void ZBitmap::AlignedTextOut(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZString& text, ZFont& font,
                             uint8_t flags, const Op& op) {
  if (!font.Face) return;
  ZPlainTextSource source(text, &font);
  PaintLayoutGlyphs<Op>(ZTextLayout(left, top, right, bottom, &source, flags), op);
}

template <class Op>
void ZBitmap::PaintLayoutGlyphs(ZTextLayout layout, const Op& op) {
  ZLayoutGlyph glyph;
  while (layout.NextGlyph(&glyph)) {
    const ZAlphaMask* mask = glyph.Mask;
    if (!mask) continue;
    AlphaMaskBlt<Op>(glyph.MaskX, glyph.MaskY, ZSaturate32(int64_t(glyph.MaskX) + mask->Width - 1),
                     ZSaturate32(int64_t(glyph.MaskY) + mask->Height - 1), *mask, 0, 0, op);
  }
}

#define Z_INSTANTIATE(Op)                                                                                        \
  template void ZBitmap::AlignedTextOut<Op>(int32_t, int32_t, int32_t, int32_t, const ZString&, ZFont&, uint8_t, \
                                            const Op&);                                                          \
  template void ZBitmap::PaintLayoutGlyphs<Op>(ZTextLayout, const Op&);
Z_FOR_EACH_BLEND_OP(Z_INSTANTIATE)
#undef Z_INSTANTIATE
