// ZSplitter.h
//
// The splitter grid ("splitter"): a table of columns and rows, each cell holding one
// child control, with dividers the user drags to trade space between neighbouring columns
// or rows. Column widths and row heights are doubles that serve as current sizes and as
// proportions: every layout pass scales them to fill the splitter, then repairs cells that
// fell below their minimal size. The sizes are saved with the control's state
// ("row{0}", "columns{0}").
//
//   auto* split = new ZSplitter(window, "Browser", false);
//   split->SetSize(2, 1);
//   split->SetCell(0, 0, folderTree);   // sizes from the controls' layout ratios
//   split->SetCell(1, 0, fileList);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"

#include <vector>

class ZSplitter : public ZControl {
public:
  // One row or column: {own size; size in use (the own one unless bound); changed flag;
  // minimal size}.
  struct Entry {
    Entry() = default;
    // A copy uses its own size unless the original was bound to an owner's.
    Entry(const Entry& o) : ownSize(o.ownSize), size(o.size == &o.ownSize ? &ownSize : o.size), changed(o.changed),
                            minimal(o.minimal) {}
    Entry& operator=(const Entry& o) {
      if (this != &o) {
        ownSize = o.ownSize;
        size = o.size == &o.ownSize ? &ownSize : o.size;
        changed = o.changed;
        minimal = o.minimal;
      }
      return *this;
    }
    double ownSize = 0.0;
    double* size = &ownSize;
    bool changed = true;
    int32_t minimal = 1;
  };
  struct Cell {
    int32_t minWidth = 1;
    int32_t minHeight = 1;
    ZControl* control = nullptr;
  };

  ZSplitter(ZControl* parent, const ZString& id, bool panel);
  ZSplitter(const ZSplitter&) = delete;
  ZSplitter& operator=(const ZSplitter&) = delete;

  // Resizes the grid (negative counts are 0, at most 256 each); controls of dropped cells
  // stay children.
  void SetSize(int32_t columns, int32_t rows);
  // Stores the control in the cell; a column or row without a size takes the control's
  // layout ratio. Cells outside the grid are ignored.
  ZControl* SetCell(int32_t column, int32_t row, ZControl* control);
  ZControl* GetCell(int32_t column, int32_t row) const;
  int32_t GetColumnCount() const { return columnCount_; }
  int32_t GetRowCount() const { return rowCount_; }
  double GetColumnSize(int32_t column) const;
  double GetRowSize(int32_t row) const;
  Entry& ColumnEntry(int32_t column) { return columns_[size_t(column)]; }
  Entry& RowEntry(int32_t row) { return rows_[size_t(row)]; }
  int32_t GetDraggedColumn() const { return draggedColumn_; }
  int32_t GetDraggedRow() const { return draggedRow_; }

  // The divider zones under a point in control coordinates (-1: none); with `grab` the
  // offsets from the zone starts are kept for a drag.
  void HitTestDivider(int32_t x, int32_t y, int32_t& column, int32_t& row, bool grab);
  // Cell, row and column minima from the cell controls' minimal sizes.
  void ComputeCellMinima();
  // Scales the entries' sizes to fill `available` pixels, then repairs entries that fell
  // below their minima when the others' surplus covers them.
  static void DistributeSizes(int32_t available, std::vector<Entry>& entries);

  void LoadAttributes(ZXMLNode& node) override;
  void GetPlasticBase(int32_t& width, int32_t& height) override;
  void GetResizable(uint8_t& directions) override;
  void ComputeGeometry() override;
  void Paint(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  void OnCollapsedChanged() override { PostOnChange(); }
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;

  // The gap on each side of a divider.
  int32_t spacing = 2;
  // False: a plain grid whose dividers the user cannot drag (no divider cursors either).
  bool interactive = true;

private:
  // Divider widths: V between columns, H between rows (the style's scaled metrics).
  int32_t DividerWidth() const;
  int32_t DividerHeight() const;
  // Start of the zone after column c (row r) in control coordinates.
  int32_t ColumnZoneStart(int32_t c) const;
  int32_t RowZoneStart(int32_t r) const;
  void DragPair(std::vector<Entry>& entries, int32_t index, int32_t position);

  std::vector<Cell> cells_;
  std::vector<Entry> columns_;
  std::vector<Entry> rows_;
  int32_t columnCount_ = 0;
  int32_t rowCount_ = 0;
  int32_t draggedColumn_ = -1;
  int32_t draggedRow_ = -1;
  int32_t grabX_ = 0;
  int32_t grabY_ = 0;
};
