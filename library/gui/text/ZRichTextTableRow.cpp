/*
 * Distributes a row's width over its cells and takes the row's height from the tallest one.
 * Layout, Paint and the content-based path of Measure run ComputeFixedWidths and then
 * ComputePercentWidths, because the second needs the sum and the shares that the first leaves
 * behind. Both write into the cells, so even measuring can change ComputedWidth. Painting computes
 * the widths again but relies on the cell heights stored by Layout.
 */
#include "library/gui/text/ZRichTextTableRow.h"

#include "library/gui/fonts/ZSaturate.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/text/ZRichTextAttributes.h"
#include "library/gui/text/ZRichTextContext.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <memory>

namespace {

// Gives the smallest row width of which share percent is at least w: for w = 10 and share = 30 it
// is (1000 + 29) / 30 = 34, and 34 * 30 / 100 is 10 again, while 33 would give 9. The share is the
// divisor and must be positive.
int64_t CeilShare(int64_t w, int32_t share) { return (w * 100 + share - 1) / share; }

} // namespace

ZRichTextTableRow::ZRichTextTableRow(const ZRichTextTableRow& other)
    : ZRichTextElement(other), HeightSpec(other.HeightSpec), Padding(other.Padding), BorderAlpha(other.BorderAlpha),
      Border(other.Border), CellSpaces(other.CellSpaces) {
  for (const ZRichTextTableCell* cell : other.Cells) {
    // The copies keep the shares already handed out to them, since those are stored in WidthSpec.
    std::unique_ptr<ZRichTextElement> copy(cell->Clone());
    Cells.Add(static_cast<ZRichTextTableCell*>(copy.release()));
  }
}

ZRichTextTableRow::~ZRichTextTableRow() = default;

ZRichTextElement* ZRichTextTableRow::Clone() const { return new ZRichTextTableRow(*this); }

void ZRichTextTableRow::LoadAttributes(const ZXMLAttributeList* attributes) {
  if (!attributes) return;
  for (const ZXMLAttribute* a = attributes->First(); a; a = a->next) {
    if (ZRichTextAttributes::Is(*a, "height")) HeightSpec = ZRichTextSize::Parse(ZRichTextAttributes::Text(*a));
    else if (ZRichTextAttributes::Is(*a, "padding")) Padding = ZRichTextAttributes::Int16(*a);
    else if (ZRichTextAttributes::Is(*a, "cellspaces")) CellSpaces = ZRichTextAttributes::Int16(*a);
    else if (ZRichTextAttributes::Is(*a, "border")) Border = ZRichTextAttributes::Int16(*a);
    else if (ZRichTextAttributes::Is(*a, "borderalpha")) BorderAlpha = ZRichTextAttributes::Hex8(*a);
  }
}

int32_t ZRichTextTableRow::Inset(const ZRichTextContext& context) const {
  if (!context.Drawer) return 0;
  return ZSaturate32(int64_t(context.Drawer->ScaleX(Padding)) + context.Drawer->ScaleX(Border));
}

int32_t ZRichTextTableRow::ComputeFixedWidths(const ZRichTextContext& context) {
  int64_t sum = 0;
  int32_t percent = 0, sharing = 0;
  for (ZRichTextTableCell* cell : Cells) {
    const int64_t frame = 2 * int64_t(cell->Inset(context));
    if (cell->AutoSize) {
      int32_t used = 0;
      // The largest 32-bit width stands for no limit, so the result is what the content takes when
      // nothing forces it to wrap.
      cell->Measure(context, 0x7FFFFFFF, &used);
      cell->ComputedWidth = ZSaturate32(used + frame);
      sum += cell->ComputedWidth;
    } else if (cell->WidthSpec.IsPercent()) {
      percent = ZSaturate32(int64_t(percent) + cell->WidthSpec.Value);
      if (cell->WidthSpec.Value == 0) ++sharing;
    } else {
      cell->ComputedWidth = ZSaturate32(cell->WidthSpec.Resolve(context.Drawer, 0, false) + frame);
      sum += cell->ComputedWidth;
    }
  }
  if (sharing > 0) {
    // Percentages beyond 100 leave the sharing cells nothing, not a negative share.
    int32_t rest = std::max(0, 100 - percent);
    for (ZRichTextTableCell* cell : Cells) {
      if (cell->AutoSize || !cell->WidthSpec.IsPercent() || cell->WidthSpec.Value != 0) continue;
      // Dividing the remainder anew for each cell passes the rounding loss on to later cells:
      // three cells sharing 100 get 33, 33 and 34. The results replace the zeros in WidthSpec, so
      // a later call finds nothing left to hand out and the shares stay as they are.
      const int32_t share = rest / sharing;
      cell->WidthSpec.Value = share;
      rest -= share;
      --sharing;
    }
  }
  return ZSaturate32(sum);
}

void ZRichTextTableRow::ComputePercentWidths(const ZRichTextContext& context, int32_t width, int32_t fixed) {
  const int64_t n = Cells.Count();
  // A frame of 10, one gap of 10 and no fixed cells leave 180 of 200, so two 50% cells get 90
  // each. The value turns negative when the fixed parts need more than the row has; the percentage
  // cells are then 0 wide.
  const int64_t available = int64_t(width) - 2 * int64_t(Inset(context)) - fixed - (n - 1) * CellSpaces;
  for (ZRichTextTableCell* cell : Cells) {
    if (cell->AutoSize || !cell->WidthSpec.IsPercent()) continue;
    cell->ComputedWidth = ZSaturate32(std::max<int64_t>(0, available * cell->WidthSpec.Value / 100));
  }
}

int32_t ZRichTextTableRow::FixedHeight(const ZRichTextContext& context) const {
  return HeightSpec.Resolve(context.Drawer, 0, true);
}

int32_t ZRichTextTableRow::Layout(const ZRichTextContext& context, int32_t width, int32_t heightLimit) {
  ComputePercentWidths(context, width, ComputeFixedWidths(context));
  const int64_t frame = 2 * int64_t(Inset(context));
  int32_t content = 0;
  for (ZRichTextTableCell* cell : Cells) {
    content = std::max(content, cell->Layout(context, cell->ComputedWidth, ZSaturate32(heightLimit - frame)));
  }
  int64_t height = frame + content;
  if (HeightSpec.IsGiven()) {
    int64_t bound = 0;
    // A percentage is taken of the limit, while a fixed height is capped by it: 60 under a limit
    // of 40 counts as 40. Taller content still wins in the max below.
    if (HeightSpec.Kind == ZRichTextSize::kPercent) bound = int64_t(heightLimit) * HeightSpec.Value / 100;
    else bound = std::min<int64_t>(heightLimit, FixedHeight(context));
    height = std::max(height, bound);
  }
  Height = ZSaturate32(height);
  return Height;
}

int32_t ZRichTextTableRow::Measure(const ZRichTextContext& context, int32_t width, int32_t* usedWidth) {
  if (HasFixedHeight()) {
    if (usedWidth) *usedWidth = GetMinWidth(context);
    return FixedHeight(context);
  }
  const int64_t frame = 2 * int64_t(Inset(context));
  int64_t used = (int64_t(Cells.Count()) - 1) * CellSpaces + frame;
  int32_t content = 0;
  if (Cells.Count() > 0) {
    ComputePercentWidths(context, width, ComputeFixedWidths(context));
    int64_t request = 0;
    for (ZRichTextTableCell* cell : Cells) {
      int32_t w = 0;
      content = std::max(content, cell->Measure(context, cell->ComputedWidth, &w));
      // Fixed and autosize widths add up, but percentage cells compete: a row wide enough for the
      // most demanding of them suits the others too. A share of 0 is skipped, as no row width
      // could satisfy it.
      if (cell->AutoSize || !cell->WidthSpec.IsPercent()) used += cell->ComputedWidth;
      else if (cell->WidthSpec.Value > 0) request = std::max(request, CeilShare(w, cell->WidthSpec.Value));
    }
    used += request;
  } else {
    used = frame;
  }
  if (usedWidth) *usedWidth = ZSaturate32(used);
  return ZSaturate32(frame + content);
}

int32_t ZRichTextTableRow::GetMinWidth(const ZRichTextContext& context) {
  const int64_t fixed = ComputeFixedWidths(context);
  int64_t request = 0;
  for (ZRichTextTableCell* cell : Cells) {
    if (cell->AutoSize || !cell->WidthSpec.IsPercent() || cell->WidthSpec.Value <= 0) continue;
    request = std::max(request, CeilShare(cell->GetMinWidth(context), cell->WidthSpec.Value));
  }
  const int64_t spaces = Cells.Count() > 0 ? (int64_t(Cells.Count()) - 1) * CellSpaces : 0;
  return ZSaturate32(2 * int64_t(Inset(context)) + fixed + spaces + request);
}

int32_t ZRichTextTableRow::GetMinHeight(const ZRichTextContext& context) {
  if (HasFixedHeight()) return FixedHeight(context);
  int32_t content = 0;
  for (ZRichTextTableCell* cell : Cells) content = std::max(content, cell->GetMinHeight(context));
  return ZSaturate32(2 * int64_t(Inset(context)) + content);
}

void ZRichTextTableRow::Paint(const ZRichTextContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              bool inverted) {
  if (!context.Drawer) return;
  const int32_t borders = std::max(0, context.Drawer->ScaleX(Border));
  const bool state = PaintBackground(context, x1, y1, x2, y2, inverted, borders, BorderAlpha);
  // The rectangle may differ from the width of the last layout, so the widths are computed again.
  // Both edges are inclusive, hence the + 1.
  ComputePercentWidths(context, ZSaturate32(int64_t(x2) - x1 + 1), ComputeFixedWidths(context));
  const int64_t inset = Inset(context);
  int64_t x = x1 + inset;
  for (ZRichTextTableCell* cell : Cells) {
    // x is narrowed to 32 bits for the cell, so the loop ends at the first cell that starts beyond
    // that range.
    if (x > INT32_MAX) break;
    cell->Paint(context, int32_t(x), ZSaturate32(y1 + inset), ZSaturate32(x + cell->ComputedWidth - 1),
                ZSaturate32(y2 - inset), state);
    x += int64_t(cell->ComputedWidth) + CellSpaces;
  }
}

bool ZRichTextTableRow::IsWrapping() const {
  return std::any_of(Cells.begin(), Cells.end(), [](const ZRichTextTableCell* c) { return c->IsWrapping(); });
}
