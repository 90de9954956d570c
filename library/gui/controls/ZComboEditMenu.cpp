#include "library/gui/controls/ZComboEditMenu.h"

#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"

ZComboEditMenu::ZComboEditMenu(ZControl* owner) : ZPopupList(owner, ZString("ComboEditMenu")) {
  controlType = 23;
  SetFlag(kFlagDeactivationEndsModal, true);
}

void ZComboEditMenu::Show() {
  ZWindows* gui = ZWindows::Get();
  ZWindowSystem* service = gui ? gui->GetWindowSystem() : nullptr;
  Prepare(service ? service->GetCursorPos() : ZPoint());
  SetFlag(kFlagShownModally, true);
  SetFlag(kFlagModalWithoutLoop, true);
  modalResult = 0;
  // Mapped as a popup (override-redirect, the close-on-focus-loss flag kept): the window
  // manager gives it no focus of its own, so showing it loses none.
  ShowWindow();
  GrabPointer();
}
