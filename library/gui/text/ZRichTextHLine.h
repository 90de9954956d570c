// ZRichTextHLine.h
//
// A horizontal rule in rich text ("hline"): a line `Size` pixels thick in a standard
// colour at an alpha, with margins of HSpace and VSpace pixels (not scaled) around it. By
// default it spans its block's width less the margins, 1 pixel of the shape colour at
// 200/255 of its alpha, 13 pixels high.
//
//   auto* rule = new ZRichTextHLine;      // the defaults above
//
// GUI thread.
#pragma once

#include "library/gui/text/ZRichTextObject.h"

class ZRichTextHLine final : public ZRichTextObject {
public:
  ZRichTextHLine() { WidthSize = ZRichTextSize(ZRichTextSize::kPercent, 100); }

  ZRichTextObject* CloneObject() const override { return new ZRichTextHLine(*this); }
  void GetNaturalSize(const ZRichTextContext& context, int32_t* width, int32_t* height) const override;
  void PaintContent(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    bool inverted) override;

  int32_t Size = 1;
  // 0 text, 1 shape, 2 red, 3 green, 4 blue.
  int32_t Color = 1;
  uint8_t Alpha = 200;
  int32_t HSpace = 6;
  int32_t VSpace = 6;

protected:
  void LoadAttribute(const ZXMLAttribute& attribute) override;
};
