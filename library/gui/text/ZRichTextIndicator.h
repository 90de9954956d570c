// ZRichTextIndicator.h
//
// A level bar in rich text ("indicator"): the span between Middle and Value (held to
// [Min, Max]) filled with a soft gradient of Color, an outline in BorderColor and a
// three-pixel marker at Middle.
//
//   auto* meter = new ZRichTextIndicator; // value=0.25 middle=0.5 width=100 height=8
//
// GUI thread.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/gui/text/ZRichTextObject.h"

class ZRichTextIndicator final : public ZRichTextObject {
public:
  ZRichTextObject* CloneObject() const override { return new ZRichTextIndicator(*this); }
  void PaintContent(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    bool inverted) override;

  ZColor Color = ZColor::FromValue(0xFFFF0000u);
  ZColor BorderColor = ZColor::FromValue(0xFF000000u);
  double Value = 0.0;
  double Min = 0.0;
  double Max = 1.0;
  double Middle = 0.0;

protected:
  // "color", "bordercolor", "value", "min", "max", "middle" (a comma counts as the point).
  void LoadAttribute(const ZXMLAttribute& attribute) override;
};
