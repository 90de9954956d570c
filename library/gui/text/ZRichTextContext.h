// ZRichTextContext.h
//
// What painting or measuring a rich-text document needs: the document, the drawer that
// answers the style services, the font index and the colour. A font index of -1 becomes 0;
// a colour whose alpha is 0 becomes the style's text colour.
//
//   ZRichTextContext context(&document, drawer, -1, ZColor());
//
// A value made for one painting or measurement on the GUI thread.
#pragma once

#include "library/core/string/ZColor.h"

#include <cstdint>

class ZDrawer;
class ZFont;
class ZRichText;

class ZRichTextContext {
public:
  ZRichTextContext(ZRichText* document, ZDrawer* drawer, int32_t fontIndex, ZColor color);

  ZRichText* Document;
  ZDrawer* Drawer;
  int32_t FontIndex;
  ZColor Color;
  // The drawer's font for the index (may be null, or a font without a face).
  ZFont* Font;
};
