#include "library/gui/controls/ZSplitter.h"

#include "library/core/string/ZFormatter.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kDividerColumns = 23; // "VSplitterSize"
constexpr int32_t kDividerRows = 22;    // "HSplitterSize"
// Saved sizes are proportions; larger ones only overflow the pixel arithmetic.
constexpr double kLargestSavedSize = 1e9;
constexpr int32_t kMaxCount = 256;

// The integer part, saturated to int32 (sizes may come from saved states).
int32_t Whole(double v) {
  if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return int32_t(v);
}

int32_t Sum(int64_t a, int64_t b) { return int32_t(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX)); }

ZStyle* WindowStyle(const ZControl* c) {
  ZStyle* style = c->GetStyle();
  return style ? style->GetWindowStyle(c->window) : nullptr;
}

ZHashedString RowKey(int32_t i) { return ZHashedString(ZFormatter(ZString("row{0}")).Arg(i).GetResult()); }
ZHashedString ColumnKey(int32_t i) { return ZHashedString(ZFormatter(ZString("columns{0}")).Arg(i).GetResult()); }

} // namespace

ZSplitter::ZSplitter(ZControl* parent, const ZString& controlId, bool panel) : ZControl(parent, controlId) {
  controlType = panel ? 3 : 1;
  SetFlag(kFlagTabStop, false);
  // The cells place the children; their positions say nothing of the minimal size.
  SetFlag(kFlagChildrenRaiseMinimal, false);
}

void ZSplitter::SetSize(int32_t columns, int32_t rows) {
  // A description may ask for any count: more dividers than a screen has pixels are no
  // grid anyone can use, and would only exhaust the memory.
  columns = std::clamp(columns, 0, kMaxCount);
  rows = std::clamp(rows, 0, kMaxCount);
  std::vector<Cell> table(size_t(columns) * size_t(rows));
  for (int32_t r = 0; r < std::min(rows, rowCount_); ++r)
    for (int32_t c = 0; c < std::min(columns, columnCount_); ++c)
      table[size_t(r) * size_t(columns) + size_t(c)] = cells_[size_t(r) * size_t(columnCount_) + size_t(c)];
  cells_ = std::move(table);
  columnCount_ = columns;
  rowCount_ = rows;
  columns_.resize(size_t(columns));
  rows_.resize(size_t(rows));
  Refresh();
}

ZControl* ZSplitter::SetCell(int32_t column, int32_t row, ZControl* control) {
  // Cells outside the grid are ignored, as every table index is.
  if (column < 0 || row < 0 || column >= columnCount_ || row >= rowCount_) return control;
  cells_[size_t(row) * size_t(columnCount_) + size_t(column)].control = control;
  if (control) {
    Entry& c = columns_[size_t(column)];
    if (*c.size <= 1e-10) {
      *c.size = control->layoutRatio.x;
      c.changed = true;
    }
    Entry& r = rows_[size_t(row)];
    if (*r.size <= 1e-10) {
      *r.size = control->layoutRatio.y;
      r.changed = true;
    }
  }
  return control;
}

ZControl* ZSplitter::GetCell(int32_t column, int32_t row) const {
  if (column < 0 || row < 0 || column >= columnCount_ || row >= rowCount_) return nullptr;
  return cells_[size_t(row) * size_t(columnCount_) + size_t(column)].control;
}

double ZSplitter::GetColumnSize(int32_t column) const {
  return column >= 0 && column < columnCount_ ? *columns_[size_t(column)].size : 0.0;
}

double ZSplitter::GetRowSize(int32_t row) const { return row >= 0 && row < rowCount_ ? *rows_[size_t(row)].size : 0.0; }

int32_t ZSplitter::DividerWidth() const {
  ZStyle* style = WindowStyle(this);
  return style ? std::max(style->GetMetric(kDividerColumns), 0) : 0;
}

int32_t ZSplitter::DividerHeight() const {
  ZStyle* style = WindowStyle(this);
  return style ? std::max(style->GetMetric(kDividerRows), 0) : 0;
}

void ZSplitter::ComputeCellMinima() {
  for (Entry& e : columns_) e.minimal = 0;
  for (Entry& e : rows_) e.minimal = 0;
  for (int32_t r = 0; r < rowCount_; ++r) {
    for (int32_t c = 0; c < columnCount_; ++c) {
      Cell& cell = cells_[size_t(r) * size_t(columnCount_) + size_t(c)];
      if (cell.control) {
        cell.minWidth = Sum(cell.control->minSize.x, 2 * int64_t(cell.control->effectiveBorder.x));
        cell.minHeight = Sum(cell.control->minSize.y, 2 * int64_t(cell.control->effectiveBorder.y));
      } else {
        cell.minWidth = 1;
        cell.minHeight = 1;
      }
      columns_[size_t(c)].minimal = std::max(columns_[size_t(c)].minimal, cell.minWidth);
      rows_[size_t(r)].minimal = std::max(rows_[size_t(r)].minimal, cell.minHeight);
    }
  }
  for (Entry& e : columns_) e.minimal = Sum(e.minimal, 1);
  for (Entry& e : rows_) e.minimal = Sum(e.minimal, 1);
}

void ZSplitter::DistributeSizes(int32_t available, std::vector<Entry>& entries) {
  if (available <= 0 || entries.empty()) return;
  const double a = available;
  // 1. Sizes are pixel counts: none below its minimum.
  double total = 0.0;
  for (Entry& e : entries) {
    if (!(*e.size >= e.minimal)) *e.size = e.minimal;
    e.changed = true;
    total += std::max(*e.size, 1.0);
  }
  // 2. Scaled to fill the space.
  if (std::fabs(total - a) > 1e-10) {
    for (Entry& e : entries) {
      double v = *e.size * a / total;
      if (!(v <= a)) v = a;
      if (!(v >= 1.0)) v = 1.0;
      *e.size = v;
      e.changed = true;
    }
  }
  // 3. The entries above their minima pay for those below, when they can.
  int64_t missing = 0, surplus = 0;
  for (Entry& e : entries) {
    int64_t d = Whole(*e.size - e.minimal);
    if (d < 0) missing -= d;
    if (d > 0) surplus += d;
  }
  if (missing <= 0 || missing > surplus) return;
  for (Entry& e : entries) {
    int64_t d = Whole(*e.size - e.minimal);
    if (d < 0) {
      *e.size = e.minimal;
      e.changed = true;
    } else if (d > 0 && missing > 0) {
      int64_t give = std::min(d, missing);
      *e.size -= double(give);
      missing -= give;
    }
  }
}

void ZSplitter::LoadAttributes(ZXMLNode& node) {
  ZControl::LoadAttributes(node);
  if (node.HasAttribute("background")) controlType = node.GetCachedAttribute().GetBool() ? 4 : 1;
  int32_t columns = node.HasAttribute("columns") ? node.GetCachedAttribute().GetInt32() : 1;
  int32_t rows = node.HasAttribute("rows") ? node.GetCachedAttribute().GetInt32() : 1;
  SetSize(columns, rows);
  if (columnCount_ < 1 || rowCount_ < 1) return;
  // The description's children fill the cells row by row; surplus ones stay outside.
  int32_t cell = 0;
  const int32_t cellCount = columnCount_ * rowCount_;
  for (ZControl* child : children) {
    if (cell >= cellCount) break;
    SetCell(cell % columnCount_, cell / columnCount_, child);
    ++cell;
  }
}

void ZSplitter::GetPlasticBase(int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
  if (columnCount_ < 1 || rowCount_ < 1) return;
  ComputeCellMinima();
  int64_t w = int64_t(columnCount_ - 1) * (DividerWidth() + 2 * spacing);
  int64_t h = int64_t(rowCount_ - 1) * (DividerHeight() + 2 * spacing);
  for (const Entry& e : columns_) w += e.minimal;
  for (const Entry& e : rows_) h += e.minimal;
  width = int32_t(std::clamp<int64_t>(w, 0, INT32_MAX));
  height = int32_t(std::clamp<int64_t>(h, 0, INT32_MAX));
}

void ZSplitter::GetResizable(uint8_t& directions) {
  directions = 0;
  for (const Cell& cell : cells_) {
    if (!cell.control || !cell.control->IsVisible()) continue;
    if (cell.control->layoutRatio.x > 0) directions |= 1;
    if (cell.control->layoutRatio.y > 0) directions |= 2;
  }
}

void ZSplitter::ComputeGeometry() {
  ZControl::ComputeGeometry();
  const int32_t stepX = DividerWidth() + 2 * spacing, stepY = DividerHeight() + 2 * spacing;
  ComputeCellMinima();
  const ZRect& cl = clientRect;
  DistributeSizes(Sum(int64_t(cl.right) - cl.left + 1, -int64_t(columnCount_ - 1) * stepX), columns_);
  DistributeSizes(Sum(int64_t(cl.bottom) - cl.top + 1, -int64_t(rowCount_ - 1) * stepY), rows_);
  if (columnCount_ < 1 || rowCount_ < 1) return;
  int32_t x = 0;
  for (int32_t c = 0; c < columnCount_; ++c) {
    const int32_t right = Whole(double(x) - 1.0 + *columns_[size_t(c)].size);
    int32_t y = 0;
    for (int32_t r = 0; r < rowCount_; ++r) {
      const int32_t bottom = Whole(double(y) - 1.0 + *rows_[size_t(r)].size);
      if (ZControl* control = cells_[size_t(r) * size_t(columnCount_) + size_t(c)].control)
        control->PlaceInRect(ZRect(x, y, right, bottom));
      y = Sum(int64_t(bottom) + stepY, 1);
    }
    x = Sum(int64_t(right) + stepX, 1);
  }
}

int32_t ZSplitter::ColumnZoneStart(int32_t c) const {
  int64_t o = clientRect.left + int64_t(c) * (DividerWidth() + 2 * spacing);
  for (int32_t j = 0; j <= c; ++j) o += Whole(*columns_[size_t(j)].size);
  return int32_t(std::clamp<int64_t>(o, INT32_MIN, INT32_MAX));
}

int32_t ZSplitter::RowZoneStart(int32_t r) const {
  int64_t o = clientRect.top + int64_t(r) * (DividerHeight() + 2 * spacing);
  for (int32_t j = 0; j <= r; ++j) o += Whole(*rows_[size_t(j)].size);
  return int32_t(std::clamp<int64_t>(o, INT32_MIN, INT32_MAX));
}

void ZSplitter::Paint(ZControlDrawer& drawer) {
  ZStyle* style = WindowStyle(this);
  if (!style || columnCount_ < 1 || rowCount_ < 1) return;
  const int32_t v = DividerWidth(), h = DividerHeight();
  for (int32_t c = 0; c + 1 < columnCount_; ++c) {
    const int32_t left = ColumnZoneStart(c) + spacing;
    style->PaintSplitter(this, drawer, ZRect(left, clientRect.top, left + v - 1, clientRect.bottom), 2,
                         c == draggedColumn_);
  }
  for (int32_t r = 0; r + 1 < rowCount_; ++r) {
    const int32_t top = RowZoneStart(r) + spacing;
    style->PaintSplitter(this, drawer, ZRect(clientRect.left, top, clientRect.right, top + h - 1), 1,
                         r == draggedRow_);
  }
}

void ZSplitter::HitTestDivider(int32_t x, int32_t y, int32_t& column, int32_t& row, bool grab) {
  column = -1;
  row = -1;
  if (!interactive || columnCount_ < 1 || rowCount_ < 1) return;
  if (x < clientRect.left || x > clientRect.right || y < clientRect.top || y > clientRect.bottom) return;
  const int32_t zoneX = DividerWidth() + 2 * spacing, zoneY = DividerHeight() + 2 * spacing;
  for (int32_t c = 0; c + 1 < columnCount_; ++c) {
    const int32_t o = ColumnZoneStart(c);
    if (x >= o && int64_t(x) < int64_t(o) + zoneX) {
      column = c;
      if (grab) grabX_ = x - o;
      break;
    }
  }
  for (int32_t r = 0; r + 1 < rowCount_; ++r) {
    const int32_t o = RowZoneStart(r);
    if (y >= o && int64_t(y) < int64_t(o) + zoneY) {
      row = r;
      if (grab) grabY_ = y - o;
      break;
    }
  }
}

void ZSplitter::DragPair(std::vector<Entry>& entries, int32_t index, int32_t position) {
  Entry& a = entries[size_t(index)];
  Entry& b = entries[size_t(index) + 1];
  const int64_t total = Whole(*a.size + *b.size);
  int64_t width = std::min<int64_t>(position, total - b.minimal);
  width = std::max<int64_t>(width, a.minimal);
  *a.size = double(width);
  *b.size = double(total - width);
  a.changed = true;
  b.changed = true;
}

int32_t ZSplitter::ProcessEvent(ZInputEvent& event) {
  using namespace ZInputEventKind;
  const int32_t px = event.x - windowPos.x, py = event.y - windowPos.y;
  switch (event.kind) {
  case MouseLeftDown: {
    int32_t column = -1, row = -1;
    HitTestDivider(px, py, column, row, true);
    if (column < 0 && row < 0) return 1;
    draggedColumn_ = column;
    draggedRow_ = row;
    Invalidate();
    return 1;
  }
  case MouseLeftUp:
    draggedColumn_ = -1;
    draggedRow_ = -1;
    Invalidate();
    return 1;
  case MouseMove: {
    const bool captured = captureChild == nullptr && (IsWindow() || (parent && parent->captureChild == this));
    if (!captured) return 1;
    bool dragged = false;
    if (draggedColumn_ >= 0 && draggedColumn_ + 1 < columnCount_) {
      int64_t m = int64_t(px) - grabX_ - clientRect.left;
      for (int32_t j = 0; j < draggedColumn_; ++j)
        m -= Whole(*columns_[size_t(j)].size + DividerWidth() + 2 * spacing);
      DragPair(columns_, draggedColumn_, int32_t(std::clamp<int64_t>(m, INT32_MIN, INT32_MAX)));
      dragged = true;
    }
    if (draggedRow_ >= 0 && draggedRow_ + 1 < rowCount_) {
      int64_t m = int64_t(py) - grabY_ - clientRect.top;
      for (int32_t j = 0; j < draggedRow_; ++j) m -= Whole(*rows_[size_t(j)].size + DividerHeight() + 2 * spacing);
      DragPair(rows_, draggedRow_, int32_t(std::clamp<int64_t>(m, INT32_MIN, INT32_MAX)));
      dragged = true;
    }
    if (dragged) Refresh();
    return 1;
  }
  default: return ZControl::ProcessEvent(event);
  }
}

int32_t ZSplitter::GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) {
  int32_t column = draggedColumn_, row = draggedRow_;
  if (column < 0 && row < 0) HitTestDivider(x, y, column, row, false);
  if (column >= 0) return row >= 0 ? 10 : 12;
  if (row >= 0) return 11;
  return ZControl::GetCursorAt(x, y, cursor);
}

bool ZSplitter::SaveState(ZXMLNode& node) {
  ZControl::SaveState(node);
  ZVariant v;
  for (int32_t i = 0; i < rowCount_; ++i) {
    v.SetDouble(*rows_[size_t(i)].size);
    node.SetAttribute(RowKey(i), v);
  }
  for (int32_t i = 0; i < columnCount_; ++i) {
    v.SetDouble(*columns_[size_t(i)].size);
    node.SetAttribute(ColumnKey(i), v);
  }
  return true;
}

void ZSplitter::LoadState(ZXMLNode& node) {
  ZControl::LoadState(node);
  // Saved sizes are outside input: one that is not a usable proportion keeps the size.
  auto load = [&](Entry& e, const ZHashedString& key) {
    if (node.HasAttribute(key)) {
      double v = node.GetCachedAttribute().GetDouble();
      if (std::isfinite(v) && v >= 0.0) *e.size = std::min(v, kLargestSavedSize);
    }
    e.changed = true;
  };
  for (int32_t i = 0; i < rowCount_; ++i) load(rows_[size_t(i)], RowKey(i));
  for (int32_t i = 0; i < columnCount_; ++i) load(columns_[size_t(i)], ColumnKey(i));
}
