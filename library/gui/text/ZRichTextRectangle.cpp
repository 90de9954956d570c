/*
 * Reads the two colours of the box and paints it; sizing and alignment come from ZRichTextObject,
 * which hands PaintContent the final corners.
 */
#include "library/gui/text/ZRichTextRectangle.h"

#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/text/ZRichTextAttributes.h"
#include "library/gui/text/ZRichTextContext.h"
#include "library/io/xml/ZXMLNode.h"

void ZRichTextRectangle::LoadAttribute(const ZXMLAttribute& a) {
  if (ZRichTextAttributes::Is(a, "color")) Color = ZColor::FromString(ZRichTextAttributes::Text(a));
  else if (ZRichTextAttributes::Is(a, "bordercolor")) BorderColor = ZColor::FromString(ZRichTextAttributes::Text(a));
}

void ZRichTextRectangle::PaintContent(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                      bool) {
  ZDrawer* drawer = context.Drawer;
  if (!drawer || x2 < x1 || y2 < y1) return;
  if (BorderColor.alpha != 0) {
    drawer->Rectangle(x1, y1, x2, y2, drawer->AdjustColor(BorderColor), 1);
    // A box one or two pixels wide or high has no inside left: columns 0 to 1 become 1 to 0, and
    // the test below skips the fill.
    ++x1, ++y1, --x2, --y2;
  }
  if (Color.alpha != 0 && x1 <= x2 && y1 <= y2) drawer->FillRectangle(x1, y1, x2, y2, drawer->AdjustColor(Color), 1);
}
