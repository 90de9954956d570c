// Aligned text of the bitmap drawer: laid out with ZTextLayout and painted glyph by glyph
// through the mask kernels. Empty until the fonts and the text layout are in place.
#include "library/gui/drawer/ZDrawerToZBitmap.h"

void ZDrawerToZBitmap::AlignedTextOut(ZFont*, int32_t, int32_t, int32_t, int32_t, const ZString&, uint8_t, ZColor,
                                      int32_t) {}
