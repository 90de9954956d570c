// ZRichTextTableRow.h
//
// A row of a rich-text table ("tr", and the two-cell rows of list items): cells side by
// side. Cells with a fixed width (pixels, metric) or autosize take theirs first; the width
// left after the row's frame and cell spacing goes to the percentage cells, and cells
// without a width share what the percentages leave. A given height is a least height (a
// percentage of the limit stretches the row).
//
//   auto* row = new ZRichTextTableRow;
//   row->Cells.Add(new ZRichTextTableCell);
//   row->Layout(context, 300, 40);
//
// Owns its cells. GUI thread.
#pragma once

#include "library/core/containers/ZOwnedArray.h"
#include "library/gui/text/ZRichTextElement.h"
#include "library/gui/text/ZRichTextSize.h"
#include "library/gui/text/ZRichTextTableCell.h"

#include <cstdint>

class ZRichTextTableRow final : public ZRichTextElement {
public:
  ZRichTextTableRow() = default;
  ~ZRichTextTableRow() override;

  ZRichTextElement* Clone() const override;
  int32_t Layout(const ZRichTextContext& context, int32_t width, int32_t heightLimit) override;
  int32_t Measure(const ZRichTextContext& context, int32_t width, int32_t* usedWidth) override;
  int32_t GetMinWidth(const ZRichTextContext& context) override;
  int32_t GetMinHeight(const ZRichTextContext& context) override;
  void Paint(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;
  bool IsWrapping() const override;

  void LoadAttributes(const ZXMLAttributeList* attributes);
  // The fixed and autosize cells' widths (stored in them) and their sum; hands out the
  // shares of the cells without a width.
  int32_t ComputeFixedWidths(const ZRichTextContext& context);
  // The percentage cells' widths at the row width.
  void ComputePercentWidths(const ZRichTextContext& context, int32_t width, int32_t fixed);
  int32_t Inset(const ZRichTextContext& context) const;

  ZOwnedArray<ZRichTextTableCell> Cells;
  ZRichTextSize HeightSpec;
  int16_t Padding = 0;
  uint8_t BorderAlpha = 255;
  int16_t Border = 0;
  int16_t CellSpaces = 0;

private:
  ZRichTextTableRow(const ZRichTextTableRow& other);
  // The given height that is not a percentage (metric, or the scaled value).
  int32_t FixedHeight(const ZRichTextContext& context) const;
  bool HasFixedHeight() const { return HeightSpec.IsGiven() && !HeightSpec.IsPercent(); }
};
