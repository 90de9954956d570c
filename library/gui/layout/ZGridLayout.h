// ZGridLayout.h
//
// A table at the top of the area it is given: controls fill the cells row by row, a cell
// may span columns ("hspan") and rows ("vspan"), columns are as wide as their widest cells
// and rows as high as their highest, and layout ratios share the free width among the
// columns (with "verticalfill" the free height among the rows too).
//
//   auto* grid = new ZGridLayout(panel, 2);
//   grid->Add(label);            // row 0, column 0
//   grid->Add(knob);             // row 0, column 1
//
// GUI thread only.
#pragma once

#include "library/gui/layout/ZLayout.h"

#include <cstdint>
#include <vector>

class ZGridLayout : public ZLayout {
public:
  // Columns beyond this are not kept (an absurd "columns" from a description).
  static constexpr int32_t kMaxColumns = 1024;

  ZGridLayout(ZControl* owner, int32_t columns);

  void LoadAttributes(ZXMLNode& node) override;
  void LoadControlAttributes(ZControl* control, ZXMLNode& node) override;
  void Add(ZControl* control) override;
  void RemoveControl(ZControl* control) override;
  void SetSpan(ZControl* control, int32_t count, int32_t advance) override;
  ZRect Place(ZControl* owner, const ZRect& rect) override;
  void Measure(ZControl* owner, ZLayoutMeasure& m, const ZLayoutSizeGetter& getter) override;
  void GetStretch(uint8_t& directions) override;

  int32_t Columns() const { return columns_; }
  int32_t Rows() const { return int32_t(rows_.size()); }
  // The control in a cell, null for an empty cell or one outside the table.
  ZControl* Cell(int32_t row, int32_t column) const;
  int32_t RowHeight(int32_t row) const { return rows_[size_t(row)].height; }
  int32_t CurrentRow() const { return row_; }
  int32_t CurrentColumn() const { return column_; }
  // The spans kept in a control's layout data.
  static int32_t HorizontalSpan(const ZControl* control);
  static int32_t VerticalSpan(const ZControl* control);

  bool verticalFill = false;

private:
  struct Row {
    int32_t height = 0;
    bool plasticOnly = false;
  };

  void AddRow();
  void Advance(int32_t cells);
  int32_t RowSpacing() const;
  int32_t ColumnSpacing() const;
  // A cell that counts: present and visible.
  ZControl* Counted(int32_t row, int32_t column) const;
  int32_t EffectiveSpan(const ZControl* c, int32_t column) const;
  void PlasticRowHeights(const std::vector<int64_t>& width);

  int32_t columns_;
  int32_t row_ = 0;
  int32_t column_ = 0;
  std::vector<Row> rows_;
  std::vector<ZControl*> cells_;
};
