/*
 * Fills a grid from left to right and top to bottom with a cursor (row_, column_), and keeps each
 * control's spans packed in its layoutData. Measure works out minimal column widths and row
 * heights. Place starts from the controls' current sizes, shares spare width, and with
 * verticalFill also height, by layoutRatio, and then positions the controls. Its first steps still
 * read the row heights and plasticOnly flags of the previous pass, so Measure has to run before
 * it. Plastic controls derive one dimension from the other, so rows holding only those get their
 * height after the column widths are known.
 */
#include "library/gui/layout/ZGridLayout.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/layout/ZLayoutStyle.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Converts the outer height to a client height, asks the control for the width that goes with it,
// and converts that back to an outer width. PlasticHeight does the same with the axes exchanged.
int32_t PlasticWidth(const ZControl* c, int32_t height) {
  auto* m = const_cast<ZControl*>(c);
  return ZLayoutStyle::ClientToOuter(c, 0, m->ComputePlasticSize(1, ZLayoutStyle::OuterToClient(c, 1, height)));
}

int32_t PlasticHeight(const ZControl* c, int32_t width) {
  auto* m = const_cast<ZControl*>(c);
  return ZLayoutStyle::ClientToOuter(c, 1, m->ComputePlasticSize(0, ZLayoutStyle::OuterToClient(c, 0, width)));
}

// Packs the horizontal span into the low 16 bits and the vertical one into the high 16 bits; spans
// 3 and 2 give 0x00020003. The casts through 16 bits keep the sign bits of a negative horizontal
// span out of the vertical half.
void SetSpans(ZControl* c, int32_t horizontal, int32_t vertical) {
  uint32_t word = uint32_t(uint16_t(int16_t(std::clamp(horizontal, -32768, 32767)))) |
                  (uint32_t(uint16_t(int16_t(std::clamp(vertical, -32768, 32767)))) << 16);
  c->layoutData = int32_t(word);
}

} // namespace

ZGridLayout::ZGridLayout(ZControl* owner, int32_t columns)
    : ZLayout(owner), columns_(std::clamp(columns, 1, kMaxColumns)) {
  AddRow();
  row_ = 0;
}

int32_t ZGridLayout::HorizontalSpan(const ZControl* c) { return int16_t(uint32_t(c->layoutData) & 0xFFFF); }

int32_t ZGridLayout::VerticalSpan(const ZControl* c) { return int16_t(uint32_t(c->layoutData) >> 16); }

void ZGridLayout::AddRow() {
  rows_.push_back(Row{});
  // Cells are stored row by row, so growing at the end leaves the index of existing cells
  // unchanged.
  cells_.resize(rows_.size() * size_t(columns_), nullptr);
  column_ = 0;
  row_ = int32_t(rows_.size()) - 1;
}

// The cursor may stop one row past the end, and that row is added only when another cell is
// needed. In a single row of 3 columns, one step from column 2 leaves row_ 1 and column_ 0 with
// still one row.
void ZGridLayout::Advance(int32_t cells) {
  for (int32_t i = 0; i < cells; ++i) {
    if (row_ == Rows()) AddRow();
    if (++column_ >= columns_) {
      column_ = 0;
      ++row_;
    }
  }
}

ZControl* ZGridLayout::Cell(int32_t row, int32_t column) const {
  if (row < 0 || column < 0 || column >= columns_) return nullptr;
  size_t index = size_t(row) * size_t(columns_) + size_t(column);
  return index < cells_.size() ? cells_[index] : nullptr;
}

// A hidden control is treated as an empty cell by measuring, placing and stretching alike.
ZControl* ZGridLayout::Counted(int32_t row, int32_t column) const {
  ZControl* c = Cell(row, column);
  return c && c->IsVisible() ? c : nullptr;
}

// Cuts a span at the last column: span 4 at column 2 of 4 gives 2. A zero or negative span passes
// through, so callers compare with 2 or raise it to 1.
int32_t ZGridLayout::EffectiveSpan(const ZControl* c, int32_t column) const {
  return std::min(HorizontalSpan(c), columns_ - column);
}

// A row of plastic controls only is as tall as its tallest at its column's width.
void ZGridLayout::PlasticRowHeights(const std::vector<int64_t>& width) {
  for (int32_t r = 0; r < Rows(); ++r) {
    Row& row = rows_[size_t(r)];
    if (!row.plasticOnly) continue;
    int32_t h = 0;
    for (int32_t c = 0; c < columns_; ++c) {
      ZControl* cell = Counted(r, c);
      if (cell && cell->HasFlag(kFlagPlastic) && VerticalSpan(cell) < 2)
        h = std::max(h, PlasticHeight(cell, Clamp32(width[size_t(c)])));
    }
    row.height = h;
  }
}

void ZGridLayout::LoadAttributes(ZXMLNode& node) {
  ZLayout::LoadAttributes(node);
  if (node.HasAttribute("columns")) {
    columns_ = std::clamp(node.GetCachedAttribute().GetInt32(), 1, kMaxColumns);
    // A new column count changes what each cell index means, so the cells are emptied and the
    // cursor starts over. Controls added earlier would lose their cells, so the attribute has to
    // be read before the children are added.
    cells_.assign(rows_.size() * size_t(columns_), nullptr);
    row_ = 0;
    column_ = 0;
  }
  if (node.HasAttribute("verticalfill")) verticalFill = node.GetCachedAttribute().GetBool();
}

void ZGridLayout::Add(ZControl* control) {
  if (!control) return;
  if (row_ == Rows()) AddRow();
  size_t index = size_t(row_) * size_t(columns_) + size_t(column_);
  if (index < cells_.size()) {
    if (cells_[index]) RemoveControl(cells_[index]);
    cells_[index] = control;
  }
  AddControl(control);
  SetSpans(control, 1, 1);
  // The cursor already stands behind the control when its span is set later, which is why the span
  // code advances by count - 1.
  Advance(1);
}

void ZGridLayout::RemoveControl(ZControl* control) {
  ZLayout::RemoveControl(control);
  for (ZControl*& cell : cells_)
    if (cell == control) {
      // The cell is emptied but stays in the grid, so the other controls keep their places.
      cell = nullptr;
      break;
    }
}

void ZGridLayout::SetSpan(ZControl* control, int32_t count, int32_t advance) {
  if (!control) return;
  SetSpans(control, count, VerticalSpan(control));
  // A span past the last column is clipped: the cursor never leaves the row for it.
  if (advance && count >= 2) Advance(std::max(0, std::min(count - 1, columns_ - column_)));
}

void ZGridLayout::LoadControlAttributes(ZControl* control, ZXMLNode& node) {
  if (!control) return;
  if (node.HasAttribute("hspan")) {
    int32_t value = node.GetCachedAttribute().GetInt32();
    // Advance 0 leaves the cursor to the next line; moving it in both places would skip the cells
    // twice.
    SetSpan(control, value, 0);
    if (value > 1) Advance(std::max(0, std::min(value - 1, columns_ - column_)));
  }
  if (node.HasAttribute("vspan")) SetSpans(control, HorizontalSpan(control), node.GetCachedAttribute().GetInt32());
}

int32_t ZGridLayout::RowSpacing() const {
  return Count() == 0 ? 0 : std::max(0, ZLayoutStyle::Metric(At(0), 4) + space);
}

int32_t ZGridLayout::ColumnSpacing() const {
  return Count() == 0 ? 0 : std::max(0, ZLayoutStyle::Metric(At(0), 5) + space);
}

void ZGridLayout::Measure(ZControl*, ZLayoutMeasure& m, const ZLayoutSizeGetter& g) {
  const int32_t rows = Rows();
  // 1.
  for (int32_t r = 0; r < rows; ++r) {
    Row& row = rows_[size_t(r)];
    row.height = 0;
    row.plasticOnly = true;
    for (int32_t c = 0; c < columns_; ++c) {
      ZControl* cell = Counted(r, c);
      // A control that spans several rows does not set the height of any single one.
      if (!cell || VerticalSpan(cell) >= 2) continue;
      row.height = std::max(row.height, g.Height(cell));
      if (!cell->HasFlag(kFlagPlastic)) row.plasticOnly = false;
    }
  }
  // 2.
  std::vector<int64_t> width(size_t(columns_), 0), ratio(size_t(columns_), 0);
  std::vector<bool> used(size_t(columns_), false);
  int32_t smallest = INT32_MAX, largest = 0;
  bool any = false;
  for (int32_t r = 0; r < rows; ++r) {
    if (rows_[size_t(r)].plasticOnly) continue;
    for (int32_t c = 0; c < columns_; ++c) {
      ZControl* cell = Counted(r, c);
      if (!cell) continue;
      int32_t s = EffectiveSpan(cell, c);
      if (s < 2) {
        if (!cell->HasFlag(kFlagPlastic)) {
          width[size_t(c)] = std::max<int64_t>(width[size_t(c)], g.Width(cell));
          ratio[size_t(c)] = std::max<int64_t>(ratio[size_t(c)], cell->layoutRatio.x);
        } else {
          // A plastic control's width follows from its row's height, so the heights of step 1 must
          // be complete here.
          width[size_t(c)] = std::max<int64_t>(width[size_t(c)], PlasticWidth(cell, rows_[size_t(r)].height));
        }
      }
      used[size_t(c)] = true;
      smallest = std::min(smallest, s);
      largest = std::max(largest, s);
      any = true;
    }
  }
  if (!any) return;
  // 3.
  for (int32_t s = std::max(2, smallest); s <= largest; ++s) {
    for (int32_t c = 0; c < columns_; ++c) {
      for (int32_t r = 0; r < rows; ++r) {
        if (rows_[size_t(r)].plasticOnly) continue;
        ZControl* cell = Counted(r, c);
        if (!cell || EffectiveSpan(cell, c) != s) continue;
        int64_t need = g.Width(cell);
        int64_t before = 0, fixedWidths = 0, ratios = 0, total = 0;
        int32_t firstRatio = -1;
        for (int32_t k = c; k < c + s; ++k) {
          total += width[size_t(k)];
          if (ratio[size_t(k)] > 0) {
            if (firstRatio < 0) firstRatio = k;
            ratios += ratio[size_t(k)];
          } else {
            fixedWidths += width[size_t(k)];
          }
          if (firstRatio < 0) before += width[size_t(k)];
        }
        // Columns with a ratio absorb the need and the others keep their width. For a need of 200,
        // a fixed column of 50 before them and ratios 1 and 2, the minimums become 150 x 1 / 3 =
        // 50 and 150 x 2 / 3 = 100.
        if (firstRatio >= 0) {
          if (before < need)
            for (int32_t k = c; k < c + s; ++k)
              if (ratio[size_t(k)] > 0)
                width[size_t(k)] = std::max(width[size_t(k)], ratio[size_t(k)] * (need - fixedWidths) / ratios);
        } else if (total < need) {
          // Without any width there is no proportion to share by, so the first column takes the
          // whole need.
          if (total == 0) {
            width[size_t(c)] = need;
            ratio[size_t(c)] = std::max<int64_t>(ratio[size_t(c)], cell->layoutRatio.x);
          } else {
            // The missing width is shared in proportion to the present widths, and dividing by
            // what remains leaves no rounding rest. Widths 10 and 20 with a need of 45 miss 15:
            // the first gets 10 x 15 / 30 = 5, the second 20 x 10 / 20 = 10.
            int64_t missing = need - total, remaining = total;
            for (int32_t k = c; k < c + s && remaining > 0; ++k) {
              int64_t add = width[size_t(k)] * missing / remaining;
              remaining -= width[size_t(k)];
              missing -= add;
              width[size_t(k)] += add;
            }
          }
        }
      }
    }
  }
  // 4.
  int64_t ratioSum = 0;
  for (int64_t v : ratio) ratioSum += v;
  if (ratioSum > 0) {
    // Finds the smallest common total at which the ratio columns all reach their widths. Widths 60
    // and 50 with ratios 2 and 1 ask for 90 and 150, so 150 is used and the widths become 100 and
    // 50.
    int64_t scale = 0;
    for (int32_t c = 0; c < columns_; ++c)
      if (ratio[size_t(c)] > 0) scale = std::max(scale, width[size_t(c)] * ratioSum / ratio[size_t(c)]);
    for (int32_t c = 0; c < columns_; ++c)
      if (ratio[size_t(c)] > 0) width[size_t(c)] = ratio[size_t(c)] * scale / ratioSum;
  }
  // 5.
  PlasticRowHeights(width);
  // 6.
  int32_t rowSpacing = RowSpacing(), columnSpacing = ColumnSpacing();
  int64_t w = 0, usedCount = 0, h = 0;
  for (int32_t c = 0; c < columns_; ++c) {
    w += width[size_t(c)];
    usedCount += used[size_t(c)];
  }
  w += std::max<int64_t>(0, usedCount - 1) * columnSpacing;
  for (const Row& row : rows_)
    if (row.height > 0) h += int64_t(row.height) + rowSpacing;
  // Each row with a height added a spacing, so the last one is taken off again: rows of 20 and 30
  // with spacing 4 give 24 + 34 - 4 = 54. The limit covers a grid without such rows.
  h = std::max<int64_t>(0, h - rowSpacing);
  // 7.
  m.consumedY = Clamp32(int64_t(m.consumedY) + h + rowSpacing);
  m.minClientY = Clamp32(int64_t(m.minClientY) - h - rowSpacing);
  m.leftEdge = m.rightEdge = 0;
  // EdgeOf receives the remainder while it may still be negative, so the limit to 0 has to follow.
  m.topEdge = ZLayoutMeasure::EdgeOf(rowSpacing, m.minClientY);
  m.minClientY = std::max(0, m.minClientY);
  m.minClientX = std::max(m.minClientX, Clamp32(w));
}

ZRect ZGridLayout::Place(ZControl*, const ZRect& rect) {
  const int32_t rows = Rows();
  if (rows == 0) return rect;
  const size_t n = size_t(columns_);
  std::vector<int64_t> fixed(n, 0), ratio(n, 0), width(n, 0);
  std::vector<int32_t> cover(n, 0);
  // 1.
  for (int32_t r = 0; r < rows; ++r) {
    if (rows_[size_t(r)].plasticOnly) continue;
    for (int32_t c = 0; c < columns_; ++c) {
      ZControl* cell = Counted(r, c);
      if (!cell) continue;
      int32_t s = EffectiveSpan(cell, c);
      if (s < 2) {
        if (cell->HasFlag(kFlagPlastic)) {
          fixed[size_t(c)] = std::max<int64_t>(fixed[size_t(c)], PlasticWidth(cell, rows_[size_t(r)].height));
        } else if (cell->layoutRatio.x == 0) {
          // A control without a ratio keeps its current width plus its border on both sides: 80
          // with a border of 3 needs 86.
          int64_t w = cell->IsCollapsed() ? std::max(cell->size.x, cell->collapsedSize.x) : cell->size.x;
          fixed[size_t(c)] = std::max(fixed[size_t(c)], w + 2 * int64_t(cell->effectiveBorder.x));
        } else {
          ratio[size_t(c)] = std::max<int64_t>(ratio[size_t(c)], cell->layoutRatio.x);
        }
      }
      // Columns that no visible control covers get no spacing after them when the columns are laid
      // out.
      for (int32_t k = c; k < c + std::max(s, 0); ++k) ++cover[size_t(k)];
    }
  }
  // 2.
  for (int32_t c = 0; c < columns_; ++c) {
    for (int32_t r = 0; r < rows; ++r) {
      ZControl* cell = Counted(r, c);
      if (!cell) continue;
      int32_t s = EffectiveSpan(cell, c);
      if (s < 2) continue;
      int64_t need = cell->HasFlag(kFlagPlastic) ? PlasticWidth(cell, rows_[size_t(r)].height) : cell->minSize.x;
      int64_t fixedSum = 0, nonRatioFixed = 0, ratios = 0, largestRatio = 0;
      for (int32_t k = c; k < c + s; ++k) {
        fixedSum += fixed[size_t(k)];
        if (ratio[size_t(k)] > 0)
          ratios += ratio[size_t(k)];
        else
          nonRatioFixed += fixed[size_t(k)];
        largestRatio = std::max(largestRatio, ratio[size_t(k)]);
      }
      if (cell->layoutRatio.x == 0 && fixedSum < need) {
        if (ratios == 0) {
          // The shortfall is split evenly and the first column takes the remainder: 10 over 3
          // columns adds 4, 3 and 3.
          int64_t missing = need - fixedSum;
          for (int32_t k = c; k < c + s; ++k) fixed[size_t(k)] += missing / s;
          fixed[size_t(c)] += missing % s;
        } else {
          for (int32_t k = c; k < c + s; ++k)
            if (ratio[size_t(k)] > 0)
              fixed[size_t(k)] = std::max(fixed[size_t(k)], ratio[size_t(k)] * (need - nonRatioFixed) / ratios);
        }
      }
      // A spanning control with a larger ratio than its columns hands it to its first column, so
      // the span can still take spare width.
      if (cell->layoutRatio.x > largestRatio) ratio[size_t(c)] = cell->layoutRatio.x;
    }
  }
  // 3.
  std::vector<int64_t> rowRatio(size_t(rows), 0);
  for (int32_t r = 0; r < rows; ++r) {
    Row& row = rows_[size_t(r)];
    // The heights and flags of the previous pass were needed up to here; now they are rebuilt from
    // the current sizes.
    row.height = 0;
    row.plasticOnly = true;
    for (int32_t c = 0; c < columns_; ++c) {
      ZControl* cell = Counted(r, c);
      if (!cell || VerticalSpan(cell) >= 2) continue;
      int64_t h = int64_t(cell->IsCollapsed() ? cell->collapsedSize.y : cell->size.y) + 2 * int64_t(cell->effectiveBorder.y);
      row.height = std::max(row.height, Clamp32(h));
      rowRatio[size_t(r)] = std::max<int64_t>(rowRatio[size_t(r)], cell->layoutRatio.y);
      if (!cell->HasFlag(kFlagPlastic)) row.plasticOnly = false;
    }
  }
  int32_t rowSpacing = RowSpacing(), columnSpacing = ColumnSpacing();
  // 4.
  if (verticalFill) {
    int64_t available = rect.Height();
    int64_t present = 0, ratioSum = 0;
    for (int32_t r = 0; r < rows; ++r) {
      if (rowRatio[size_t(r)] == 0 && rows_[size_t(r)].height > 0) {
        available -= rows_[size_t(r)].height;
        ++present;
      } else if (rowRatio[size_t(r)] > 0) {
        ++present;
        ratioSum += rowRatio[size_t(r)];
      }
    }
    available -= std::max<int64_t>(0, present - 1) * rowSpacing;
    available = std::max<int64_t>(0, available);
    for (int32_t r = 0; r < rows && ratioSum > 0; ++r) {
      if (rowRatio[size_t(r)] <= 0) continue;
      // Each share is taken from what is left, with the ratio sum shrinking alongside, so the last
      // row receives the rounding rest: 100 at ratios 1, 1, 1 gives 33, 33 and 34.
      int64_t share = rowRatio[size_t(r)] * available / ratioSum;
      rows_[size_t(r)].height = Clamp32(share);
      available -= share;
      ratioSum -= rowRatio[size_t(r)];
    }
  }
  // 5.
  int64_t covered = 0, ratioSum = 0;
  int64_t available = rect.Width();
  for (int32_t c = 0; c < columns_; ++c) {
    covered += cover[size_t(c)] > 0;
    if (ratio[size_t(c)] > 0)
      ratioSum += ratio[size_t(c)];
    else
      available -= fixed[size_t(c)];
  }
  available -= (std::max<int64_t>(1, covered) - 1) * columnSpacing;
  available = std::max<int64_t>(0, available);
  for (int32_t c = 0; c < columns_; ++c) {
    if (ratio[size_t(c)] > 0 && ratioSum > 0) {
      // The fixed width acts as a lower limit, and what a column takes beyond its share is missing
      // for those after it. With 300 available, ratios 1 and 1 and a first minimum of 200, the
      // widths are 200 and 100.
      int64_t share = std::max(fixed[size_t(c)], ratio[size_t(c)] * available / ratioSum);
      width[size_t(c)] = share;
      available = std::max<int64_t>(0, available - share);
      ratioSum -= ratio[size_t(c)];
    } else {
      width[size_t(c)] = fixed[size_t(c)];
    }
  }
  // 6.
  PlasticRowHeights(width);
  // 7.
  std::vector<int64_t> left(n, 0);
  int64_t x = rect.left;
  for (int32_t c = 0; c < columns_; ++c) {
    left[size_t(c)] = x;
    x += width[size_t(c)];
    if (cover[size_t(c)] > 0) x += columnSpacing;
  }
  int64_t y = rect.top;
  for (int32_t r = 0; r < rows; ++r) {
    int32_t h = rows_[size_t(r)].height;
    // A row without height takes neither room nor spacing.
    if (h <= 0) continue;
    for (int32_t c = 0; c < columns_; ++c) {
      ZControl* cell = Counted(r, c);
      if (!cell) continue;
      int32_t s = std::max(1, EffectiveSpan(cell, c));
      int32_t last = c + s - 1;
      // Rectangles include their last column, hence the - 1: a column at 10 that is 20 wide ends
      // at 29.
      int64_t right = left[size_t(last)] + width[size_t(last)] - 1;
      int32_t spanRows = std::min(std::max(1, VerticalSpan(cell)), rows - r);
      int64_t height = 0;
      for (int32_t k = r; k < r + spanRows; ++k) height += rows_[size_t(k)].height;
      // A vertical span also covers the spacing between its rows: 20 and 30 with spacing 4 make
      // 54.
      height += int64_t(spanRows - 1) * rowSpacing;
      cell->PlaceInRect(ZRect(Clamp32(left[size_t(c)]), Clamp32(y), Clamp32(right), Clamp32(y + height - 1)));
    }
    y += int64_t(h) + rowSpacing;
  }
  // 8.
  if (verticalFill) return ZRect();
  return ZRect(rect.left, Clamp32(y), rect.right, rect.bottom);
}

void ZGridLayout::GetStretch(uint8_t& directions) {
  directions = 0;
  for (int32_t r = 0; r < Rows(); ++r)
    for (int32_t c = 0; c < columns_; ++c) {
      ZControl* cell = Counted(r, c);
      if (!cell) continue;
      uint8_t own = 0;
      cell->GetResizable(own);
      // Bit 1 stands for horizontal and bit 2 for vertical stretch. A control must have a ratio
      // and be resizable in that direction; the vertical bit also needs verticalFill, since row
      // ratios share out height only then.
      if (cell->layoutRatio.x > 0 && (own & 1)) directions |= 1;
      if (verticalFill && cell->layoutRatio.y > 0 && (own & 2)) directions |= 2;
    }
}
