// ZLinearLayout.h
//
// A column ("vertical") or a row ("horizontal") of controls that takes the whole area it
// is given. Ratio controls (layout ratio not 0) share what the fixed controls leave, in
// proportion to their ratios; fixed controls take their size plus borders; "space" on a
// control adds room after it. The column and row routines here also serve the side bars
// (ZSideLayout) and the corner layout's edges.
//
//   auto* column = new ZLinearLayout(panel, 1);   // vertical
//   column->Add(knob);
//   column->Add(label);
//
// GUI thread only.
#pragma once

#include "library/gui/layout/ZLayout.h"

#include <cstdint>

class ZLinearLayout : public ZLayout {
public:
  enum Direction : int32_t { kRow = 0, kColumn = 1 };

  // What the column and row routines sum over the visible controls.
  struct Sums {
    int64_t ratio = 0;
    int64_t fixed = 0;
    int64_t plasticRatio = 0;
    int64_t plasticFixed = 0;
    int32_t visible = 0;
  };

  ZLinearLayout(ZControl* owner, int32_t direction);

  void LoadControlAttributes(ZControl* control, ZXMLNode& node) override;
  ZRect Place(ZControl* owner, const ZRect& rect) override;
  void Measure(ZControl* owner, ZLayoutMeasure& m, const ZLayoutSizeGetter& getter) override;
  void GetStretch(uint8_t& directions) override;

  // The shared routines, over `layout`'s controls with its spacing.
  static Sums ColumnSums(ZLayout& layout, int32_t width, const ZLayoutSizeGetter& getter);
  static Sums RowSums(ZLayout& layout, int32_t height, const ZLayoutSizeGetter& getter);
  static int32_t MinimalColumnLength(ZLayout& layout, int64_t total, int64_t ratio, const ZLayoutSizeGetter& getter);
  static int32_t MinimalRowLength(ZLayout& layout, int64_t total, int64_t ratio, const ZLayoutSizeGetter& getter);
  static void PlaceColumn(ZLayout& layout, const ZRect& rect, int64_t fixed, int64_t ratio, bool reverse);
  static void PlaceRow(ZLayout& layout, const ZRect& rect, int64_t fixed, int64_t ratio, bool reverse);
  // The "space" attribute into the control's layout data.
  static void LoadSpace(ZControl* control, ZXMLNode& node);

  bool reverse = false;
  int32_t direction;
};
