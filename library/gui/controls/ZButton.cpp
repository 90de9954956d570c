#include "library/gui/controls/ZButton.h"

#include "library/gui/controls/ZInputEvent.h"

ZButton::ZButton(ZControl* parent, const ZString& id, const ZContentRef& caption) : ZTextControl(parent, id, caption) {
  controlType = 8;
}

int32_t ZButton::ProcessEvent(ZInputEvent& event) {
  constexpr int32_t kReturn = 0x0D, kSpace = 0x20;
  bool key = event.kind == ZInputEventKind::KeyDown && (event.key == kReturn || event.key == kSpace);
  if (IsReallyEnabled() && (event.kind == ZInputEventKind::MouseLeftUp || key)) {
    Press();
    return 1;
  }
  return ZTextControl::ProcessEvent(event);
}

void ZButton::Press() {
  if (commandId != 0 && window && window->HasFlag(kFlagShownModally)) window->EndModal(commandId);
  PostOnChange();
}
