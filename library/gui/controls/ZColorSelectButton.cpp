#include "library/gui/controls/ZColorSelectButton.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/io/ui/ZDialogHandler.h"

#include <algorithm>

ZColorSelectButton::ZColorSelectButton(ZControl* parentControl, const ZString& controlId, ZColor* bound)
    : ZButton(parentControl, controlId, ZContentRef(ZString(), 24)), color(bound) {
  clickEvent.Subscribe(this, &ZColorSelectButton::OnClick);
}

bool ZColorSelectButton::EditColor() {
  ZDialogHandler* handler = ZDialogHandler::Current();
  if (!color || !handler) return false;
  // The dialog may show its edits on the button live; Cancel takes the colour back.
  const ZColor original = *color;
  ZColor edited = original;
  const bool accepted = handler->ChooseColor(this, edited);
  *color = accepted ? edited : original;
  Invalidate();
  PostOnChange();
  return accepted && edited.GetValue() != original.GetValue();
}

void ZColorSelectButton::OnClick(const ZClickEventInfo&) { EditColor(); }

void ZColorSelectButton::Paint(ZControlDrawer& drawer) {
  ZButton::Paint(drawer);
  if (!color) return;
  // The swatch inside the button, clear of its frame.
  const int32_t inset = int32_t(std::max<int64_t>(3, std::min(clientRect.Width(), clientRect.Height()) / 6));
  const ZRect r(clientRect.left + inset, clientRect.top + inset, clientRect.right - inset, clientRect.bottom - inset);
  if (r.right < r.left || r.bottom < r.top) return;
  drawer.FillRectangle(r.left, r.top, r.right, r.bottom, *color, 1);
  drawer.Rectangle(r.left, r.top, r.right, r.bottom, drawer.GetStdColor(0), 1);
}
