/*
 * Paints a rectangle in a colour whose alpha is worked out at each paint from the swatch's colour,
 * its opacity and the drawer's state colour. Text is drawn over it when there is some.
 */
#include "library/gui/controls/ZColorSwatch.h"

#include "library/gui/controls/ZControlDrawer.h"

ZColorSwatch::ZColorSwatch(ZControl* parent, const ZString& id) : ZTextControl(parent, id, ZContentRef(ZString(), 24)) {
  controlType = 1;
}

ZColor ZColorSwatch::FillColor(ZDrawer& drawer) const {
  ZColor c = colour;
  int32_t a;
  if (colour.alpha != 0) {
    // Adding 1 before the shift keeps full values full: 256 * 255 >> 8 is 255. Half values give
    // 129 * 128 >> 8, which is 64.
    a = ((colour.alpha + 1) * opacity) >> 8;
  } else {
    c = drawer.GetStdColor(styleColour);
    a = ((c.alpha + 1) * opacity) >> 8;
  }
  // The drawer's colour 1 carries the control's disabled or faded state.
  c.alpha = uint8_t(((a + 1) * drawer.GetStdColor(1).alpha) >> 8);
  return c;
}

void ZColorSwatch::Paint(ZControlDrawer& drawer) {
  // The inset is taken from each side, so an inset of 2 makes the fill 4 narrower and 4 lower.
  ZRect r(clientRect.left + inset, clientRect.top + inset, clientRect.right - inset, clientRect.bottom - inset);
  ZColor c = FillColor(drawer);
  if (cornerRadius != 0)
    drawer.FillRoundRectangle(r.left, r.top, r.right, r.bottom, cornerRadius, c, 1);
  else
    drawer.FillRectangle(r.left, r.top, r.right, r.bottom, c, 1);
  ZContentRef content = GetContent();
  // With empty text the base painting is skipped altogether, leaving only the fill.
  if (content.Get() && !content.GetText().IsEmpty()) ZTextControl::Paint(drawer);
}

int32_t ZColorSwatch::GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) {
  if (handCursor) return 4;
  if (IsWindow() || HasFlag(kFlagPassiveContainer)) return ZTextControl::GetCursorAt(x, y, cursor);
  return 4;
}
