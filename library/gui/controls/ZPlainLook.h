// ZPlainLook.h
//
// The plain look of what lists, trees, menus and scroll bars ask of the style (list rows,
// check boxes, tree lines and boxes, menu bar titles, the submenu arrow, the scroll bar and
// its metrics), drawn in the style's colours 0 (text) and 1 (shapes) with the drawer's
// basic shapes, so every control stays visible and legible with any style. The base style
// paints its row, tree, check mark and menu bar services with it (ZStyledRows asks the
// window's style); the metrics the style leaves at 0 get usable sizes here too.
//
//   ZPlainLook::PaintListRow(list, drawer, cell, rowFlags, current);
//   int32_t h = ZPlainLook::Metric(list, ZPlainLook::kListRowHeight);
//
// GUI thread; painting never throws.
#pragma once

#include "library/gui/graphics/ZPoint.h"
#include "library/gui/graphics/ZRect.h"

#include <cstdint>

class ZControl;
class ZDrawer;
class ZScrollBar;

class ZPlainLook {
public:
  // Style metric indexes.
  enum : int32_t {
    kLabelSpace = 7,
    kListRowHeight = 8,
    kListCheckBoxSize = 9,
    kTreeRowHeight = 10,
    kTreeCheckBoxSize = 11,
    kMaxIconWidth = 18,
  };

  // The style's metric of the control's window (unscaled), or the plain look's size for
  // the list and tree metrics the style leaves at 0.
  static int32_t Metric(const ZControl* control, int32_t index);
  // Whether the control's window style draws the toolkit's controls itself from their
  // facets (the textured styles): the plain look then stays out of its way.
  static bool StyleDrawsControls(const ZControl* control);
  // The style's scaling of a length for the control (the length itself without a style).
  static int32_t ScaleX(const ZControl* control, int32_t length);
  static int32_t ScaleY(const ZControl* control, int32_t length);

  // Row flags: bits 0-1 check state, 4 enabled, 8 selected.
  static void PaintListRow(ZControl* control, ZDrawer& drawer, const ZRect& rect, uint8_t rowFlags, bool current);
  static void PaintCheckBox(ZControl* control, ZDrawer& drawer, uint8_t rowFlags, const ZRect& rect);
  // The same for a mark state (0 off, 1 on, 2 grayed), enabled by the drawer's state bit 0.
  static void PaintCheckMark(ZDrawer& drawer, int32_t markState, const ZRect& rect);
  // An axis-parallel connector line of a tree.
  static void PaintTreeLine(ZControl* control, ZDrawer& drawer, ZPoint from, ZPoint to);
  static void PaintTreeBox(ZControl* control, ZDrawer& drawer, const ZRect& rect, ZPoint centre, bool open);
  // A menu bar title: the selected one on the shape colour.
  static void PaintMenuBarItem(ZControl* control, ZDrawer& drawer, const ZRect& rect, bool selected, bool enabled);
  // The submenu arrow fitted into the strip at a row's right edge; its width.
  static void PaintSubmenuArrow(ZControl* control, ZDrawer& drawer, const ZRect& strip);
  static int32_t SubmenuArrowWidth(const ZControl* control);
  // The frame of a popup window.
  static void PaintPopupFrame(ZControl* control, ZDrawer& drawer);

  // Scroll bars: the thickness across the bar, the arrow length and least thumb length along the bar, and the bar.
  static int32_t ScrollBarThickness(const ZScrollBar* bar);
  static int32_t ScrollBarArrowLength(const ZScrollBar* bar);
  static int32_t ScrollBarMinimalThumb(const ZScrollBar* bar);
  static void PaintScrollBar(ZScrollBar* bar, ZDrawer& drawer);
};
