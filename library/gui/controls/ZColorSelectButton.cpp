/*
 * Turns a click on a colour button into a run of the dialog handler's colour editor and writes the
 * outcome through the button's colour pointer. Both constructors subscribe the same click handler
 * and differ only in whose colour is edited.
 */
#include "library/gui/controls/ZColorSelectButton.h"

#include "library/io/ui/ZDialogHandler.h"

ZColorSelectButton::ZColorSelectButton(ZControl* parentControl, const ZString& controlId, ZColor* bound)
    : ZColorButton(parentControl, controlId, ZColorBinding{ZColor(), bound, false}) {
  clickEvent.Subscribe(this, &ZColorSelectButton::OnClick);
}

ZColorSelectButton::ZColorSelectButton(ZControl* parentControl, const ZString& controlId, ZColor initial)
    : ZColorButton(parentControl, controlId, ZColorBinding{initial, nullptr, true}) {
  clickEvent.Subscribe(this, &ZColorSelectButton::OnClick);
}

bool ZColorSelectButton::EditColor() {
  ZDialogHandler* handler = ZDialogHandler::Current();
  // Without a handler the colour stays as it is and no change event is posted.
  if (!handler) return false;
  // The dialog may show its edits on the button live; Cancel takes the colour back.
  const ZColor original = *color;
  ZColor edited = original;
  const bool accepted = handler->ChooseColor(this, edited);
  *color = accepted ? edited : original;
  Invalidate();
  // Posted after a cancel too, so listeners that followed live edits learn of the restored colour.
  // Accepting an unchanged colour also posts, yet the result is false.
  PostOnChange();
  return accepted && edited.GetValue() != original.GetValue();
}

void ZColorSelectButton::OnClick(const ZClickEventInfo&) { EditColor(); }
