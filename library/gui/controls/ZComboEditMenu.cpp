#include "library/gui/controls/ZComboEditMenu.h"

ZComboEditMenu::ZComboEditMenu(ZControl* owner) : ZPopupList(owner, ZString("ComboEditMenu")) {
  controlType = 23;
  SetFlag(kFlagDeactivationEndsModal, true);
}

void ZComboEditMenu::Show() { ShowModalNoLoop(); }
