// The bitmap drawer's text operation. An empty body until the fonts and the text layout
// land: their change replaces this file with the real operation (library/gui/fonts/).
#include "library/gui/drawer/ZDrawerToZBitmap.h"

void ZDrawerToZBitmap::DrawAlignedText(ZFont*, int32_t, int32_t, int32_t, int32_t, const ZString*, uint8_t, ZColor,
                                       int32_t) {}
