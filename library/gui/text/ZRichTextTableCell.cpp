/*
 * Wraps a block container in a scaled frame: layout and measuring take the frame off the width
 * handed to ZRichTextLine and add it back to the result. Layout leaves the total in Height, which
 * Paint reads to place the content, so a cell has to be laid out before it is painted. Sums are
 * formed in 64 bits and then saturated, so extreme attribute values do not wrap around.
 */
#include "library/gui/text/ZRichTextTableCell.h"

#include "library/gui/fonts/ZSaturate.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/text/ZRichTextAttributes.h"
#include "library/gui/text/ZRichTextContext.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

int32_t ZRichTextTableCell::Inset(const ZRichTextContext& context) const {
  if (!context.Drawer) return 0;
  return ZSaturate32(int64_t(context.Drawer->ScaleX(Padding)) + context.Drawer->ScaleX(Border));
}

void ZRichTextTableCell::LoadAttributes(const ZXMLAttributeList* attributes) {
  if (!attributes) return;
  for (const ZXMLAttribute* a = attributes->First(); a; a = a->next) {
    if (ZRichTextAttributes::Is(*a, "width")) WidthSpec = ZRichTextSize::Parse(ZRichTextAttributes::Text(*a));
    else if (ZRichTextAttributes::Is(*a, "valign")) VAlign = ZRichTextAttributes::VAlign(*a);
    else if (ZRichTextAttributes::Is(*a, "padding")) Padding = ZRichTextAttributes::Int16(*a);
    else if (ZRichTextAttributes::Is(*a, "autosize")) AutoSize = ZRichTextAttributes::Int(*a) != 0 ? 1 : 0;
    else if (ZRichTextAttributes::Is(*a, "border")) Border = ZRichTextAttributes::Int16(*a);
    else if (ZRichTextAttributes::Is(*a, "borderalpha")) BorderAlpha = ZRichTextAttributes::Hex8(*a);
  }
  LoadFillAttributes(attributes);
}

int32_t ZRichTextTableCell::Layout(const ZRichTextContext& context, int32_t width, int32_t heightLimit) {
  const int32_t frame = ZSaturate32(2 * int64_t(Inset(context)));
  const int32_t content =
      ZRichTextLine::Layout(context, ZSaturate32(int64_t(width) - frame), ZSaturate32(int64_t(heightLimit) - frame));
  Height = ZSaturate32(int64_t(frame) + content);
  return Height;
}

int32_t ZRichTextTableCell::Measure(const ZRichTextContext& context, int32_t width, int32_t* usedWidth) {
  const int32_t frame = ZSaturate32(2 * int64_t(Inset(context)));
  // Without blocks the cell is just its frame, and ZRichTextLine is not asked.
  if (Blocks.Count() == 0) {
    if (usedWidth) *usedWidth = frame;
    return frame;
  }
  int32_t used = 0;
  const int32_t h = ZRichTextLine::Measure(context, ZSaturate32(int64_t(width) - frame), &used);
  if (usedWidth) *usedWidth = ZSaturate32(int64_t(used) + frame);
  return ZSaturate32(int64_t(h) + frame);
}

int32_t ZRichTextTableCell::GetMinWidth(const ZRichTextContext& context) {
  int32_t w = ZRichTextLine::GetMinWidth(context);
  // A percentage depends on the row's width, which is unknown here, so only the other kinds of
  // width can raise the minimum above the content's.
  if (!WidthSpec.IsPercent()) w = std::max(w, WidthSpec.Resolve(context.Drawer, 0, false));
  return ZSaturate32(int64_t(w) + 2 * int64_t(Inset(context)));
}

int32_t ZRichTextTableCell::GetMinHeight(const ZRichTextContext& context) {
  return ZSaturate32(int64_t(ZRichTextLine::GetMinHeight(context)) + 2 * int64_t(Inset(context)));
}

void ZRichTextTableCell::Paint(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               bool inverted) {
  if (!context.Drawer) return;
  const int32_t borders = std::max(0, context.Drawer->ScaleX(Border));
  const bool state = PaintBackground(context, x1, y1, x2, y2, inverted, borders, BorderAlpha);
  const int64_t inset = Inset(context), top = y1 + inset;
  int64_t y = top;
  // Height includes both insets and y2 is inclusive. With y1 = 0, y2 = 59, no inset and Height =
  // 10, centring gives (59 - 10 + 2) / 2 = 25 and the bottom 59 - 10 + 1 = 50. Content taller than
  // the cell starts at top, not above it.
  if (VAlign == 1) y = std::max(top, (int64_t(y1) + y2 + 2 * inset - Height + 2) / 2);
  else if (VAlign == 2) y = std::max(top, int64_t(y2) + inset - Height + 1);
  PaintBlocks(context, ZSaturate32(x1 + inset), ZSaturate32(y), ZSaturate32(x2 - inset), state);
}
