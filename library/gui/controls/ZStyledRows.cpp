#include "library/gui/controls/ZStyledRows.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZPlainLook.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/layout/ZLayoutStyle.h"
#include "library/gui/styles/ZStyle.h"

namespace {

constexpr int32_t kArrowIcon = 1;

} // namespace

void ZStyledRows::ListRow(ZControl* control, ZDrawer& drawer, const ZRect& rect, uint8_t rowFlags, bool current) {
  if (ZStyle* style = ZLayoutStyle::Of(control))
    style->PaintListRow(control, drawer, rect, rowFlags, current);
  else
    ZPlainLook::PaintListRow(control, drawer, rect, rowFlags, current);
}

void ZStyledRows::CheckMark(ZControl* control, ZDrawer& drawer, int32_t markState, const ZRect& rect) {
  if (ZStyle* style = ZLayoutStyle::Of(control))
    style->PaintCheckMark(drawer, markState, rect);
  else
    ZPlainLook::PaintCheckMark(drawer, markState, rect);
}

void ZStyledRows::TreeLine(ZControl* control, ZDrawer& drawer, ZPoint from, ZPoint to) {
  if (ZStyle* style = ZLayoutStyle::Of(control))
    style->PaintTreeLine(control, drawer, from, to);
  else
    ZPlainLook::PaintTreeLine(control, drawer, from, to);
}

void ZStyledRows::TreeCross(ZControl* control, ZDrawer& drawer, const ZRect& rect, ZPoint centre, bool open) {
  if (ZStyle* style = ZLayoutStyle::Of(control))
    style->PaintTreeCross(control, drawer, rect, centre.x, centre.y, open);
  else
    ZPlainLook::PaintTreeBox(control, drawer, rect, centre, open);
}

void ZStyledRows::MenuBarItem(ZControl* control, ZDrawer& drawer, const ZRect& rect, bool selected, bool enabled) {
  if (ZStyle* style = ZLayoutStyle::Of(control))
    style->PaintMenuBarItem(control, drawer, rect, selected, enabled);
  else
    ZPlainLook::PaintMenuBarItem(control, drawer, rect, selected, enabled);
}

ZAlphaMask* ZStyledRows::SubmenuArrow(ZControl* control) {
  ZStyle* style = ZLayoutStyle::Of(control);
  ZAlphaMask* arrow = style ? style->GetStdIcon(kArrowIcon, control, 0) : nullptr;
  return arrow && !arrow->IsEmpty() ? arrow : nullptr;
}

int32_t ZStyledRows::SubmenuArrowWidth(ZControl* control) {
  const ZAlphaMask* arrow = SubmenuArrow(control);
  return arrow ? arrow->Width : ZPlainLook::SubmenuArrowWidth(control);
}

void ZStyledRows::PaintSubmenuArrow(ZControl* control, ZDrawer& drawer, const ZRect& strip) {
  ZAlphaMask* arrow = SubmenuArrow(control);
  if (!arrow) {
    ZPlainLook::PaintSubmenuArrow(control, drawer, strip);
    return;
  }
  drawer.DrawImageFitted(strip, arrow, ZRect(0, 0, arrow->Width - 1, arrow->Height - 1), 0, drawer.GetStdColor(1), 1,
                         -1, -1);
}
