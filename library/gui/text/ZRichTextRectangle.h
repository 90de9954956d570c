// ZRichTextRectangle.h
//
// A coloured box in rich text ("rectangle"), sized by its width and height attributes:
// filled with Color (opaque red by default) and, when BorderColor is not transparent,
// outlined in it with the fill one pixel inside. Both colours are adapted to the style.
//
//   auto* box = new ZRichTextRectangle;   // then width=20 height=10 from the mark-up
//
// GUI thread.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/gui/text/ZRichTextObject.h"

class ZRichTextRectangle : public ZRichTextObject {
public:
  ZRichTextObject* CloneObject() const override { return new ZRichTextRectangle(*this); }
  void PaintContent(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    bool inverted) override;

  ZColor Color = ZColor::FromValue(0xFFFF0000u);
  ZColor BorderColor = ZColor::FromValue(0x00FFFFFFu);

protected:
  // "color", "bordercolor".
  void LoadAttribute(const ZXMLAttribute& attribute) override;
};
