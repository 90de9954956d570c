// ZStyledRows.h
//
// What lists, trees, popup menus and menu bars paint of their rows through the style of
// the control's window: row backgrounds, check marks, tree lines and crosses, menu bar
// titles and the submenu arrow (the style's standard icon 1, "right"). A style without
// pictures for them paints the plain look (ZPlainLook, through the base style), and so
// does a control without a style.
//
//   ZStyledRows::ListRow(list, drawer, cell, rowFlags, current);
//   ZStyledRows::CheckMark(list, drawer, rowFlags & 3, box);
//
// GUI thread; painting never throws.
#pragma once

#include "library/gui/graphics/ZPoint.h"
#include "library/gui/graphics/ZRect.h"

#include <cstdint>

class ZAlphaMask;
class ZControl;
class ZDrawer;

class ZStyledRows {
public:
  // Row flags: bits 0-1 check state, 4 enabled, 8 selected.
  static void ListRow(ZControl* control, ZDrawer& drawer, const ZRect& rect, uint8_t rowFlags, bool current);
  // Mark state 0 off, 1 on, 2 grayed; the drawer's state bit 0 tells enabled.
  static void CheckMark(ZControl* control, ZDrawer& drawer, int32_t markState, const ZRect& rect);
  static void TreeLine(ZControl* control, ZDrawer& drawer, ZPoint from, ZPoint to);
  static void TreeCross(ZControl* control, ZDrawer& drawer, const ZRect& rect, ZPoint centre, bool open);
  static void MenuBarItem(ZControl* control, ZDrawer& drawer, const ZRect& rect, bool selected, bool enabled);

  // The style's submenu arrow picture, or null when it has none.
  static ZAlphaMask* SubmenuArrow(ZControl* control);
  // The arrow's width: the picture's, else the plain arrow's.
  static int32_t SubmenuArrowWidth(ZControl* control);
  // The arrow fitted into the strip at a row's right edge, in the style's colour 1.
  static void PaintSubmenuArrow(ZControl* control, ZDrawer& drawer, const ZRect& strip);
};
