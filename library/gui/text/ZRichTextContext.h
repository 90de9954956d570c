// ZRichTextContext.h
//
// What one layout, measuring or painting pass over a rich-text document needs: the
// document (whose image table serves pictures by number or id), the drawer that answers
// the style services (fonts, colours, metrics, scaling), the default font index and the
// default colour. A font index of -1 becomes 0; a colour whose alpha is 0 becomes the
// style's text colour.
//
//   ZRichTextContext context(&document, drawer, -1, ZColor());
//   document.Layout(context, 200, 100);
//
// A value made for one pass on the GUI thread. The drawer may be null (a document measured
// without a style): every measure is then 0 and nothing is painted.
#pragma once

#include "library/core/string/ZColor.h"

#include <cstdint>

class ZDrawer;
class ZFont;
class ZRichText;

class ZRichTextContext {
public:
  ZRichTextContext(ZRichText* document, ZDrawer* drawer, int32_t fontIndex, ZColor color);

  // The style font for a run's font index (-1: the default font); null without a drawer.
  ZFont* GetFont(int32_t index) const;
  // That font's line height, 0 when it has no face.
  int32_t LineHeight(int32_t index) const;
  ZColor StdColor(int32_t index) const;

  ZRichText* Document;
  ZDrawer* Drawer;
  int32_t FontIndex;
  ZColor Color;
  // The drawer's font for the default index (may be null, or a font without a face).
  ZFont* Font;
};
