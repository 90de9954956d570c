// ZRichTextTableCell.h
//
// A cell of a rich-text table row ("td"): a block container with a width specification
// (a share of the row by default, or pixels, a percentage, a style metric, or its
// content's width with autosize), padding and border insets, a vertical alignment and the
// background attributes.
//
//   auto* cell = new ZRichTextTableCell;
//   cell->LoadAttributes(attributes);     // width, valign, padding, autosize, border...
//
// GUI thread.
#pragma once

#include "library/gui/text/ZRichTextLine.h"
#include "library/gui/text/ZRichTextSize.h"

#include <cstdint>

class ZRichTextTableCell final : public ZRichTextLine {
public:
  ZRichTextTableCell() = default;

  ZRichTextElement* Clone() const override { return new ZRichTextTableCell(*this); }
  int32_t Layout(const ZRichTextContext& context, int32_t width, int32_t heightLimit) override;
  int32_t Measure(const ZRichTextContext& context, int32_t width, int32_t* usedWidth) override;
  int32_t GetMinWidth(const ZRichTextContext& context) override;
  int32_t GetMinHeight(const ZRichTextContext& context) override;
  void Paint(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;

  void LoadAttributes(const ZXMLAttributeList* attributes);
  // Scaled padding + scaled border.
  int32_t Inset(const ZRichTextContext& context) const;

  int32_t ComputedWidth = 0;
  ZRichTextSize WidthSpec = ZRichTextSize(ZRichTextSize::kPercent, 0);
  int16_t Padding = 2;
  uint8_t BorderAlpha = 255;
  int16_t Border = 0;
  // 0 top, 1 centre, 2 bottom.
  int32_t VAlign = 0;
  uint8_t AutoSize = 0;

private:
  ZRichTextTableCell(const ZRichTextTableCell&) = default;
};
